/*
 * Keeps the scene tree and runs component callbacks as objects and components switch on and off.
 * Transforms store local poses and build world matrices when read; a change marks the subtree
 * dirty and raises a version count. Activity flows down the same tree: SetActive and SetParent
 * both end in RefreshActive, which starts or stops an object's components and then visits its
 * children. Callbacks can change the tree or the component list in the middle of a walk, so flags
 * are set before callbacks run and checked again afterwards.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/engine.h"

namespace hc {

// --- Transform -------------------------------------------------------------------------------

Transform* Transform::Find(const std::string& name) const {
  // Each child is tested before its own descendants, and its whole branch before the next sibling.
  // The starting transform is not tested, and inactive objects are found too.
  for (Transform* child : _children) {
    if (child->gameObject()->name() == name) return child;
    if (Transform* deeper = child->Find(name)) return deeper;
  }
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent || parent == this) return;
  // The world pose has to be read before the link changes, because afterwards it would be worked
  // out through the new parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  if (_parent) std::erase(_parent->_children, this);
  ReplaceParent(parent);
  if (_parent) _parent->_children.push_back(this);
  if (worldPositionStays) {
    if (_parent) {
      _localPosition = _parent->InverseTransformPoint(worldPos);
      _localRotation = glm::inverse(_parent->rotation()) * worldRot;
      glm::vec3 ps = _parent->lossyScale();
      // Divides by the size of the parent's scale and puts the sign back, with a floor against
      // division by zero. World scale 6 under a parent of -2 gives 6 / 2 * -1 = -3, and -3 * -2 is
      // 6 again. A parent scale of 0 gives 0.
      _localScale = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  // Needed even when the local pose is unchanged, since a new parent alone alters the world
  // matrix.
  MarkDirty();
  // The object may now sit under a parent of different activity; a root counts as having an active
  // one.
  _owner->RefreshActive(_parent ? _parent->gameObject()->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
  return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetAsLastSibling() {
  if (!_parent) return;
  std::erase(_parent->_children, this);
  _parent->_children.push_back(this);
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  std::erase(_parent->_children, this);
  // The clamp follows the removal, so the size excludes this transform: with three siblings in
  // all, index 9 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(_parent->_children.size()));
  _parent->_children.insert(_parent->_children.begin() + index, this);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
  _localRotation = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  _localScale = s;
  MarkDirty();
}
bool Transform::SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  bool changed = false;
  if (_localPosition != position) {
    _localPosition = position;
    changed = true;
  }
  // Compared with the stored, normalized value, so passing a rotation that isn't unit length
  // counts as a change.
  if (_localRotation != rotation) {
    _localRotation = glm::normalize(rotation);
    changed = true;
  }
  if (_localScale != scale) {
    _localScale = scale;
    changed = true;
  }
  if (changed) MarkDirty();
  return changed;
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(glm::quat(glm::radians(degrees))); }
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(_localRotation)); }

// A root's position is its local one: no need to build the matrix for it.
glm::vec3 Transform::position() const { return _parent ? glm::vec3(localToWorldMatrix()[3]) : _localPosition; }

glm::quat Transform::rotation() const {
  glm::quat r = _localRotation;
  // Each ancestor multiplies from the left, giving root * ... * parent * local, without touching
  // the cached matrix.
  for (const Transform* p = _parent; p; p = p->_parent) r = p->_localRotation * r;
  return r;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = _localScale;
  // A plain product per axis that ignores rotation, so it is not exact when a rotated child sits
  // under an unevenly scaled parent.
  for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::SetPosition(const glm::vec3& p) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(const glm::quat& r) {
  // World rotation is parent * local, so the local one is the parent's inverse times r.
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * r : r);
  MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  // Both at once, so the children are told once.
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * r : r);
  MarkDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // When up is nearly parallel to dir their cross product vanishes; with the default up, looking
  // straight up or down uses +z instead.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // Our forward is +z, so build the basis directly rather than through a -z look matrix.
  glm::vec3 right = glm::normalize(glm::cross(up, dir));
  glm::vec3 realUp = glm::cross(dir, right);
  // The columns are where local x, y and z end up. Looking along +z with up +y gives right = y × z
  // = +x, the identity.
  glm::mat3 basis(right, realUp, dir);
  SetRotation(glm::quat_cast(basis));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (_dirty) {
    // Translation × rotation × scale, written out: the rotation's columns scaled, the position
    // last (the same numbers the three matrices multiplied would give).
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    const glm::mat4 local(glm::vec4(r[0] * _localScale.x, 0.0f), glm::vec4(r[1] * _localScale.y, 0.0f),
                          glm::vec4(r[2] * _localScale.z, 0.0f), glm::vec4(_localPosition, 1.0f));
    // Asking the parent for its matrix refreshes every dirty ancestor first, so a clean transform
    // never sits below a dirty one.
    _world = _parent ? _parent->localToWorldMatrix() * local : local;
    _dirty = false;
  }
  return _world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1));
}

// Rotation alone: scale and position leave a direction unaffected.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }

void Transform::ReplaceParent(Transform* parent) {
  // The old chain's count moves into this transform's own, less the new chain's: the sum
  // version() gives stays where it was (and the MarkDirty that follows raises it).
  _version += AncestorsVersion();
  _parent = parent;
  // With own count 5 and an old chain of 7, the sum is 12; under a new chain of 4 the own count
  // becomes 8, and 8 + 4 is 12 again. A larger new chain wraps the unsigned count, and the sum
  // still comes out right.
  _version -= AncestorsVersion();
}

void Transform::MarkDirtyBelow() {
  // Objects move every frame, usually several times (the agent, the facing, the pose): once
  // marked, a subtree is not walked again until its matrices are read.
  struct Mark {
    static void Down(Transform* t) {
      // A dirty transform already has dirty descendants, so the walk can stop here.
      if (t->_dirty) return;
      t->_dirty = true;
      for (Transform* child : t->_children) Down(child);
    }
  };
  _dirty = true;
  for (Transform* child : _children) Mark::Down(child);
}

// --- Component -------------------------------------------------------------------------------

Component::~Component() { _token->alive = false; }

const std::string& Component::name() const { return _owner->name(); }
const std::string& Component::tag() const { return _owner->tag(); }
bool Component::CompareTag(const std::string& tag) const { return _owner->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return _enabled && _owner && _owner->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // On an inactive object just the flag is kept; ActivateComponents reads it when the object comes
  // on.
  if (!_owner || !_owner->activeInHierarchy() || _pendingDestroy) return;
  World& world = Engine::Current().world();
  if (enabled && !_running) {
    // Reached when a component is enabled before its turn in the Awake pass, for instance from a
    // sibling's Awake.
    if (!_awake) {
      _awake = true;
      OnBeforeAwake();
      Awake();
    }
    _running = true;
    world.OnComponentRunning(this);
    OnEnable();
  } else if (!enabled && _running) {
    // Cleared before OnDisable, so a nested call that disables again does not run the callback
    // twice.
    _running = false;
    world.OnComponentStopped(this);
    OnDisable();
  }
}

// --- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(std::string name, bool active)
    : _transform(this), _name(std::move(name)), _token(std::make_shared<LifeToken>()), _activeSelf(active) {}

GameObject::~GameObject() {
  if (_token->alive) ++_objectsGone;
  // Each Ref shares this token, so it reads as empty even after the object's memory is gone.
  _token->alive = false;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return Engine::Current().world().NewObject(name, parent, true);
}

GameObject* GameObject::CreateInactive(const std::string& name, Transform* parent) {
  return Engine::Current().world().NewObject(name, parent, false);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks) {
  Component* c = component.get();
  c->_owner = this;
  c->_callbacks = callbacks;
  _components.push_back(std::move(component));
  // On an inactive object the component just waits in the list, and ActivateComponents wakes it
  // later.
  if (_activeInHierarchy && !_pendingDestroy) {
    c->_awake = true;
    c->OnBeforeAwake();
    c->Awake();
    // Awake may have switched the object off or destroyed the component.
    if (c->_enabled && _activeInHierarchy && !c->_running && !c->_pendingDestroy) {
      // Skipped if Awake already got the component running by toggling SetEnabled, so OnEnable is
      // not called twice.
      c->_running = true;
      Engine::Current().world().OnComponentRunning(c);
      c->OnEnable();
    }
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* parent = _transform.parent();
  // Under an inactive parent just the object's own flag changes, and RefreshActive returns early.
  RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf;
  // Descendants depend on this object's state, so with no change here the whole subtree can be
  // left alone.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  // Children may be re-parented by callbacks; walk a copy. A figure's handful of children fits
  // on the stack, so dying members do not allocate.
  const std::vector<Transform*>& live = _transform.children();
  constexpr size_t kInline = 16;
  Transform* inlineCopy[kInline];
  std::vector<Transform*> heapCopy;
  Transform** children = inlineCopy;
  if (live.size() > kInline) {
    heapCopy = live;
    children = heapCopy.data();
  } else {
    std::copy(live.begin(), live.end(), inlineCopy);
  }
  const size_t count = live.size();
  // Skips children that callbacks moved elsewhere, and passes the current flag rather than now,
  // because a callback may have switched this object again.
  for (size_t i = 0; i < count; ++i)
    if (children[i]->parent() == &_transform) children[i]->gameObject()->RefreshActive(_activeInHierarchy);
}

void GameObject::ActivateComponents() {
  World& world = Engine::Current().world();
  // Awake for every component first, then OnEnable, so siblings can find each other set up.
  for (size_t i = 0; i < _components.size(); ++i) {
    // Indexed, with the size read each round, because Awake may add components and make the vector
    // reallocate.
    Component* c = _components[i].get();
    if (!c->_awake && !c->_pendingDestroy) {
      c->_awake = true;
      c->OnBeforeAwake();
      c->Awake();
      // A nested RefreshActive has already stopped what was running, so going on would start
      // components on an inactive object.
      if (!_activeInHierarchy) return;
    }
  }
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    // Components added during the Awake pass were started by Attach and are passed over here.
    if (c->_enabled && !c->_running && !c->_pendingDestroy) {
      c->_running = true;
      world.OnComponentRunning(c);
      c->OnEnable();
      if (!_activeInHierarchy) return;
    }
  }
}

void GameObject::DeactivateComponents() {
  World& world = Engine::Current().world();
  world.OnObjectDeactivated(this);
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    // Components that never reached OnEnable get no OnDisable.
    if (c->_running) {
      c->_running = false;
      world.OnComponentStopped(c);
      c->OnDisable();
    }
  }
}

void Destroy(GameObject* object) {
  if (object) Engine::Current().world().Destroy(object);
}

void Destroy(Component* component) {
  if (component) Engine::Current().world().Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only a root survives by itself; marking a child marks its root, as engines commonly do.
  Transform* t = object->transform();
  while (t->parent()) t = t->parent();
  t->gameObject()->_survivesLoad = true;
}

}  // namespace hc
