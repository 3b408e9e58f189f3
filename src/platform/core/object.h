#pragma once
// Scene objects: GameObject (name, tag, layer, active flag, transform, owned components) and
// Component (the base of all behaviour). Objects belong to the engine's world; Destroy is
// deferred to the end of the frame. Anything that may outlive its target holds a Ref<T>.
//
// Lifecycle of a component, in order:
//   Awake      once, when the component is added to an object that is active in the hierarchy,
//              or when its object first becomes active.
//   OnEnable   each time the component becomes enabled and its object active.
//   Start      once, before its first Update, at the start of the next frame.
//   Update / LateUpdate   every frame while enabled and active (only when the class overrides them).
//   OnDisable  each time it stops being enabled and active (also before destruction).
//   OnDestroy  once, when the object or the component is destroyed, if it was ever awake.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace hc {

class GameObject;
class Component;
class Collider;
struct Collision;
class World;
class Routine;
class RoutineHandle;

// Shared liveness flag of an object or component; a Ref reads it before handing out the target.
struct LifeToken {
  bool alive = true;
};

// Weak handle to a GameObject or Component. Reads as empty once its target is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // defined below, once GameObject and Component are complete
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _target(other._target), _token(other._token) {}

  T* Get() const { return _token && _token->alive ? _target : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() {
    _target = nullptr;
    _token.reset();
  }

 private:
  template <typename U>
  friend class Ref;
  T* _target = nullptr;
  std::shared_ptr<const LifeToken> _token;
};

// Position, rotation and scale relative to the parent, with the world matrix cached.
class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}

  GameObject* gameObject() const { return _owner; }
  Transform* parent() const { return _parent; }
  const std::vector<Transform*>& children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
  // Depth-first search of the descendants by object name.
  Transform* Find(const std::string& name) const;

  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetSiblingIndex(int index);

  // local pose
  const glm::vec3& localPosition() const { return _localPosition; }
  const glm::quat& localRotation() const { return _localRotation; }
  const glm::vec3& localScale() const { return _localScale; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);
  // Local position, rotation and scale at once, each set only where it differs; the children
  // are told once. Answers whether anything changed.
  bool SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;

  // world pose
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 forward() const;  // +z
  glm::vec3 right() const;    // +x
  glm::vec3 up() const;       // +y
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;

  // Bumped every time the world pose of this transform may have changed: the changes counted
  // on this transform and on every one above it, so a move of a parent shows in its children
  // without telling each of them.
  uint32_t version() const {
    uint32_t v = _version;
    for (const Transform* p = _parent; p; p = p->_parent) v += p->_version;
    return v;
  }

 private:
  friend class GameObject;
  friend class World;
  // Counts a change of this transform's local pose or parent and marks its world matrix and its
  // descendants' for recomputing. Inline for the usual case, a transform already marked.
  void MarkDirty() {
    ++_version;
    if (!_dirty) MarkDirtyBelow();
  }
  void MarkDirtyBelow();
  // Takes a new parent (or none) so that version() still only grows.
  void ReplaceParent(Transform* parent);
  uint32_t AncestorsVersion() const { return _parent ? _parent->version() : 0; }

  // What a move writes and marks comes first, so that (with the transform at the start of its
  // object, see GameObject) moving a figure's bone touches one cache line: the local pose, the
  // counters and where the children are.
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
  uint32_t _version = 0;  // changes of this transform itself; see version()
  // The world matrix needs recomputing. A matrix is only recomputed after its parent's, so the
  // descendants of a dirty transform are dirty too, and marking stops at one already marked.
  mutable bool _dirty = true;
  std::vector<Transform*> _children;
  Transform* _parent = nullptr;
  GameObject* _owner;
  mutable glm::mat4 _world{1.0f};
};

// What a contact callback is told about the other body.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 point{0.0f};
};

class Component {
 public:
  Component() : _token(std::make_shared<LifeToken>()) {}
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return _owner; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  // Enabling only matters while the object is active in the hierarchy.
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // lifecycle (public so the engine can tell which ones a class overrides)
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // physics
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Engine hooks for base classes of the game's frame (singletons): run just before Awake and
  // just after OnDestroy, so derived classes can override Awake and OnDestroy freely.
  virtual void OnBeforeAwake() {}
  virtual void OnAfterDestroy() {}

  // timed routines (see platform/core/routine.h); they stop when this component's object goes
  // inactive or is destroyed
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  const std::shared_ptr<LifeToken>& lifeToken() const { return _token; }

 private:
  friend class GameObject;
  friend class World;
  enum Callbacks : uint8_t { kUpdate = 1, kLateUpdate = 2 };

  GameObject* _owner = nullptr;
  std::shared_ptr<LifeToken> _token;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  bool _running = false;  // OnEnable called and OnDisable not yet
  bool _pendingDestroy = false;
  uint8_t _callbacks = 0;
};

// Aligned to a cache line, with the transform first (see Transform's fields).
class alignas(64) GameObject {
 public:
  // Creates an object in the current world, optionally under a parent (local pose kept at zero).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // Creates an inactive object, for builders that add components before the first activation.
  static GameObject* CreateInactive(const std::string& name, Transform* parent = nullptr);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer) {
    if (layer == _layer) return;
    _layer = layer;
    ++_layerChanges;
  }
  // Grows whenever any object changes layer, so that a system keeping objects per layer (the
  // physics queries) can tell its counts are out of date without being told by each object.
  static uint32_t layerChanges() { return _layerChanges; }
  // Grows whenever any object is destroyed. A component that keeps plain pointers to other
  // objects (an animator's bones) checks its references again only when this has moved; pooled
  // crowds deactivate rather than destroy, so in play it rarely does.
  static uint64_t objectsGone() { return _objectsGone; }

  Transform* transform() { return &_transform; }
  const Transform* transform() const { return &_transform; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Objects marked here survive scene loads (only meaningful on root objects).
  bool survivesLoad() const { return _survivesLoad; }
  bool isPendingDestroy() const { return _pendingDestroy; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  void GetComponents(std::vector<T*>& out) const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return _token; }
  uint64_t id() const { return _id; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend void DontDestroyOnLoad(GameObject* object);
  GameObject(std::string name, bool active);
  Component* Attach(std::unique_ptr<Component> component, uint8_t callbacks);
  void RefreshActive(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  static inline uint32_t _layerChanges = 0;
  static inline uint64_t _objectsGone = 0;

  Transform _transform;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<LifeToken> _token;
  uint64_t _id = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _survivesLoad = false;
  bool _pendingDestroy = false;
  bool _leavingNow = false;  // inside World::DestroyNow, with its children
};

// Deferred destruction of an object (with its children) or of a single component.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Marks a root object (and so its children) to survive scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---------------------------------------------------------------------------------------------
// inline members and templates

inline Transform* Component::transform() const { return _owner->transform(); }

template <typename T>
Ref<T>::Ref(T* target) : _target(target) {
  if (target) _token = target->lifeToken();
}

namespace detail {
// A class overrides a callback when &T::Name no longer names Component's own member.
template <typename T>
constexpr uint8_t CallbacksOf() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= 1;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= 2;
  return mask;
}
}  // namespace detail

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes Component types");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T*>(Attach(std::move(component), detail::CallbacksOf<T>()));
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : _components)
    if (!c->_pendingDestroy)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : _components)
    if (!c->_pendingDestroy)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : _transform.children())
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents<T>(out);
  for (Transform* child : _transform.children()) child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}

}  // namespace hc
