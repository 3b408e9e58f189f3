#pragma once
// The engine: the world of scene objects, the frame loop, time, routines, scenes, templates and
// the pluggable systems (window and input, physics, navigation, rendering, audio).
//
// One frame, in this order (tests depend on it; change it only with them):
//   1. systems' BeginFrame: window events, pointer and keyboard input, UI event routing
//   2. Start for every component that is running and not yet started
//   3. Update
//   4. routines resumed
//   5. LateUpdate
//   6. systems' Simulate: navigation agents, then the physics step with its trigger and contact
//      callbacks
//   7. systems' Render
//   8. deferred destroys, then a pending scene load advances (it completes on the frame after
//      it was asked for, so a load always spans at least one frame)

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

// A piece of the engine that takes part in every frame. Systems run in ascending order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void Simulate(float /*deltaTime*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // The scene's objects are about to be replaced (a scene load); drop per-scene state.
  virtual void OnSceneUnload() {}
};

// Frame timing, read anywhere during a frame.
class Time {
 public:
  static float deltaTime();          // scaled seconds of this frame
  static float unscaledDeltaTime();  // real seconds of this frame
  static float time();               // scaled seconds since start
  static float unscaledTime();       // real seconds since start
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float timeSinceLevelLoad();  // scaled seconds since the last scene load
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static double timeAsDouble();
  static double realtimeAsDouble();
};

// Every scene object of the running program, with the lifecycle bookkeeping.
class World {
 public:
  World();
  ~World();
  GameObject* NewObject(std::string name, Transform* parent, bool active);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  // Destroys every object not marked to survive loads.
  void DestroyForLoad();
  void DestroyAll();

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  GameObject* Find(const std::string& name) const;  // an active object by name
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  // engine loop
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  // Calls one callback of every started, running component of a run list.
  static void RunEach(const std::vector<Component*>& list, void (Component::*callback)());
  void FlushDestroys();

  // bookkeeping called by objects
  void OnComponentRunning(Component* c);
  void OnComponentStopped(Component* c);
  void OnObjectDeactivated(GameObject* object);

 private:
  void DestroyNow(GameObject* object);
  void Compact();

  std::vector<std::unique_ptr<GameObject>> _objects;
  // The run lists start with room for a scene's worth of components, so an effect shown for the
  // first time in a busy frame (a burst of hits) does not grow them mid-play.
  static constexpr size_t kRunListCapacity = 2048;
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Component*> _updates;
  std::vector<Component*> _lateUpdates;
  std::vector<GameObject*> _destroyQueue;
  std::vector<Component*> _componentDestroyQueue;
  uint64_t _nextId = 1;
  bool _listsNeedCompact = false;    // the run lists hold gaps of stopped components
  bool _objectsNeedCompact = false;  // the object list holds destroyed objects
};

// A stored template object: a builder that makes the object (and its children) when asked.
class Templates {
 public:
  using Builder = std::function<GameObject*(Transform* parent)>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  // Makes a copy of the named template, or returns null (and logs) when there is none.
  static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  static void Clear();
};

// Scene builders by index (0 bootstrap, 1 game), the role of authored scene files.
class Scenes {
 public:
  using Builder = std::function<void()>;
  static void Register(int index, Builder builder);
  static bool Has(int index);
  static void Clear();
};

// Progress of a background scene load.
struct SceneLoad {
  int index = -1;
  bool isDone = false;
  uint64_t requestedFrame = 0;
};

struct EngineConfig {
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool Exists();

  // Runs one frame with the given real frame time in seconds.
  void Step(float dt);
  // Runs frames of a fixed step until the predicate holds or maxFrames pass; true if it held.
  bool StepUntil(const std::function<bool()>& done, float dt, int maxFrames);
  void StepFrames(int frames, float dt);

  // Scenes: the load runs in the background. The old scene goes at the end of the next frame and
  // the new one is built at the start of the frame after, before anything runs or draws in it;
  // the load is done from then on.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  // Loads at once (for start-up and tests): replaces the objects and builds the scene.
  void LoadSceneNow(int index);
  int activeSceneIndex() const { return _sceneIndex; }
  // Raised after a scene has been built; argument: the scene index.
  void AddSceneLoadedListener(void* owner, std::function<void(int)> listener);
  void RemoveSceneLoadedListener(void* owner);

  // Systems, looked up by the type they were added as.
  template <typename T>
  T* GetSystem() const;
  template <typename T>
  T* AddSystem(std::unique_ptr<T> system, int order);
  template <typename T, typename... Args>
  T* EmplaceSystem(int order, Args&&... args) {
    return AddSystem<T>(std::make_unique<T>(std::forward<Args>(args)...), order);
  }

  World& world() { return _world; }
  RoutineScheduler& routines() { return _routines; }
  const EngineConfig& config() const { return _config; }
  bool headless() const { return _config.headless; }

  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // time state (read through Time)
  struct Clock {
    double time = 0;
    double unscaledTime = 0;
    double levelLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frame = 0;
  };
  Clock& clock() { return _clock; }

  // Standard system orders.
  static constexpr int kOrderWindow = 0;
  static constexpr int kOrderInput = 10;
  static constexpr int kOrderUi = 20;
  static constexpr int kOrderNavigation = 100;
  static constexpr int kOrderPhysics = 110;
  static constexpr int kOrderAnimation = 120;
  static constexpr int kOrderAudio = 200;
  static constexpr int kOrderRender = 300;

 private:
  void AdvanceSceneLoad();
  void UnloadScene();
  void BuildScene(int index);

  struct SystemSlot {
    std::type_index type;
    int order;
    std::unique_ptr<EngineSystem> system;
  };

  EngineConfig _config;
  World _world;
  RoutineScheduler _routines;
  Clock _clock;
  std::vector<SystemSlot> _systems;
  std::shared_ptr<SceneLoad> _pendingLoad;
  std::shared_ptr<SceneLoad> _loadToBuild;  // unloaded at the end of the last frame
  std::vector<std::pair<void*, std::function<void(int)>>> _sceneLoaded;
  int _sceneIndex = -1;
  bool _quitRequested = false;
};

// --- templates -------------------------------------------------------------------------------

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& object : _objects) {
    if (object->isPendingDestroy()) continue;
    if (!includeInactive && !object->activeInHierarchy()) continue;
    if (T* found = object->GetComponent<T>()) {
      if (includeInactive || found->enabled()) return found;
    }
  }
  return nullptr;
}

template <typename T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& object : _objects) {
    if (object->isPendingDestroy()) continue;
    if (!includeInactive && !object->activeInHierarchy()) continue;
    object->GetComponents<T>(out);
  }
}

template <typename T>
T* Engine::GetSystem() const {
  for (const auto& slot : _systems)
    if (slot.type == std::type_index(typeid(T))) return static_cast<T*>(slot.system.get());
  return nullptr;
}

template <typename T>
T* Engine::AddSystem(std::unique_ptr<T> system, int order) {
  static_assert(std::is_base_of_v<EngineSystem, T>, "systems derive from EngineSystem");
  T* raw = system.get();
  std::erase_if(_systems, [](const SystemSlot& s) { return s.type == std::type_index(typeid(T)); });
  SystemSlot slot{std::type_index(typeid(T)), order, std::move(system)};
  auto at = _systems.begin();
  while (at != _systems.end() && at->order <= order) ++at;
  _systems.insert(at, std::move(slot));
  return raw;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().world().FindObjectOfType<T>(includeInactive);
}

}  // namespace hc
