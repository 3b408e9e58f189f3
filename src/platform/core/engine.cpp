#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/prefetch.h"

namespace hc {
namespace {

Engine* g_current = nullptr;

std::map<std::string, Templates::Builder>& TemplateTable() {
  static std::map<std::string, Templates::Builder> table;
  return table;
}

std::map<int, Scenes::Builder>& SceneTable() {
  static std::map<int, Scenes::Builder> table;
  return table;
}

Engine::Clock& ClockOrDefault() {
  static Engine::Clock idle;
  return g_current ? g_current->clock() : idle;
}

}  // namespace

// --- Time ------------------------------------------------------------------------------------

float Time::deltaTime() { return ClockOrDefault().deltaTime; }
float Time::unscaledDeltaTime() { return ClockOrDefault().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(ClockOrDefault().time); }
float Time::unscaledTime() { return static_cast<float>(ClockOrDefault().unscaledTime); }
float Time::timeSinceLevelLoad() {
  const auto& c = ClockOrDefault();
  return static_cast<float>(c.time - c.levelLoadTime);
}
float Time::timeScale() { return ClockOrDefault().timeScale; }
void Time::SetTimeScale(float scale) { ClockOrDefault().timeScale = std::max(0.0f, scale); }
uint64_t Time::frameCount() { return ClockOrDefault().frame; }
double Time::timeAsDouble() { return ClockOrDefault().time; }
double Time::realtimeAsDouble() { return ClockOrDefault().unscaledTime; }

// --- World -----------------------------------------------------------------------------------

World::World() {
  _pendingStart.reserve(kRunListCapacity);
  _updates.reserve(kRunListCapacity);
  _lateUpdates.reserve(kRunListCapacity);
}

World::~World() { DestroyAll(); }

GameObject* World::NewObject(std::string name, Transform* parent, bool active) {
  auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), active));
  GameObject* raw = object.get();
  raw->_id = _nextId++;
  _objects.push_back(std::move(object));
  if (parent) {
    raw->_transform.ReplaceParent(parent);
    parent->_children.push_back(&raw->_transform);
    raw->_transform.MarkDirty();
  }
  bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
  raw->_activeInHierarchy = parentActive && active;
  return raw;
}

void World::Destroy(GameObject* object) {
  if (!object || object->_pendingDestroy) return;
  object->_pendingDestroy = true;
  _destroyQueue.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->_pendingDestroy) return;
  component->_pendingDestroy = true;
  _componentDestroyQueue.push_back(component);
}

void World::OnComponentRunning(Component* c) {
  if (!c->_started) _pendingStart.emplace_back(c);
  if (c->_callbacks & Component::kUpdate) _updates.push_back(c);
  if (c->_callbacks & Component::kLateUpdate) _lateUpdates.push_back(c);
}

void World::OnComponentStopped(Component* c) {
  // Cleared in place, compacted after the frame, so lists stay valid while they are walked.
  if (c->_callbacks & Component::kUpdate) {
    auto it = std::find(_updates.begin(), _updates.end(), c);
    if (it != _updates.end()) *it = nullptr;
  }
  if (c->_callbacks & Component::kLateUpdate) {
    auto it = std::find(_lateUpdates.begin(), _lateUpdates.end(), c);
    if (it != _lateUpdates.end()) *it = nullptr;
  }
  _listsNeedCompact = true;
}

void World::OnObjectDeactivated(GameObject* object) {
  if (Engine::Exists()) Engine::Current().routines().StopAll(object);
}

void World::RunStarts() {
  // Components enabled during a Start get theirs in the same pass.
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Component* c = _pendingStart[i].Get();
    if (!c || c->_started || !c->_running || c->_pendingDestroy) continue;
    c->_started = true;
    c->Start();
  }
  std::erase_if(_pendingStart, [](const Ref<Component>& r) {
    Component* c = r.Get();
    return !c || c->_started;
  });
}

void World::RunEach(const std::vector<Component*>& list, void (Component::*callback)()) {
  // The list may grow during the pass (a component that starts running now is called from the
  // next frame on), so the pass covers the ones there when it began. A component's first lines
  // hold its flags and, usually, what its callback reads first: asked for a few ahead.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 4 < count) Prefetch(list[i + 4], 2 * kCacheLine);
    Component* c = list[i];
    if (c && c->_started && c->_running) (c->*callback)();
  }
}

void World::RunUpdates() { RunEach(_updates, &Component::Update); }

void World::RunLateUpdates() { RunEach(_lateUpdates, &Component::LateUpdate); }

void World::DestroyNow(GameObject* object) {
  // Children first, deepest first, like a scene tree leaving.
  std::vector<Transform*> children = object->_transform._children;
  // Marked first, so that its children going leave its list of children alone: one by one they
  // would each search it, and a parent of thousands would take a time in their square.
  object->_leavingNow = true;
  for (Transform* child : children) DestroyNow(child->gameObject());
  object->_pendingDestroy = true;
  if (object->_activeInHierarchy) {
    object->_activeInHierarchy = false;
    object->DeactivateComponents();
  }
  if (Engine::Exists()) Engine::Current().routines().StopAll(object);
  for (auto& c : object->_components) {
    if (c->_awake) {
      c->OnDestroy();
      c->OnAfterDestroy();
    }
    c->_token->alive = false;
    if (Engine::Exists()) Engine::Current().routines().StopAll(c.get());
  }
  if (Transform* parent = object->_transform._parent; parent && !parent->gameObject()->_leavingNow)
    std::erase(parent->_children, &object->_transform);
  for (Transform* child : object->_transform._children) child->ReplaceParent(nullptr);
  object->_transform._children.clear();
  object->_transform.ReplaceParent(nullptr);
  object->_token->alive = false;
  ++GameObject::_objectsGone;
  _objectsNeedCompact = true;
}

void World::FlushDestroys() {
  // Destroys can queue more destroys (OnDestroy callbacks); run until the queues stay empty.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    std::vector<Component*> components;
    components.swap(_componentDestroyQueue);
    for (Component* c : components) {
      GameObject* owner = c->_owner;
      if (!owner || owner->_token->alive == false) continue;
      if (c->_running) {
        c->_running = false;
        OnComponentStopped(c);
        c->OnDisable();
      }
      if (Engine::Exists()) Engine::Current().routines().StopAll(c);
      if (c->_awake) {
        c->OnDestroy();
        c->OnAfterDestroy();
      }
      c->_token->alive = false;
      std::erase_if(owner->_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    std::vector<GameObject*> objects;
    objects.swap(_destroyQueue);
    for (GameObject* o : objects)
      if (o->_token->alive) DestroyNow(o);
  }
  Compact();
}

void World::Compact() {
  // A component that stops (a pooled member put away) leaves a gap only in the run lists; the
  // object list, a look at every object in the scene, is swept only after a destroy.
  if (_listsNeedCompact) {
    _listsNeedCompact = false;
    std::erase(_updates, nullptr);
    std::erase(_lateUpdates, nullptr);
  }
  if (_objectsNeedCompact) {
    _objectsNeedCompact = false;
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return !o->_token->alive; });
  }
}

void World::DestroyImmediate(GameObject* object) {
  if (!object || !object->_token->alive) return;
  DestroyNow(object);
  Compact();
}

void World::DestroyForLoad() {
  std::vector<GameObject*> roots;
  for (auto& o : _objects)
    if (!o->_transform._parent && !o->_survivesLoad && o->_token->alive) roots.push_back(o.get());
  for (GameObject* o : roots)
    if (o->_token->alive) DestroyNow(o);
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  Compact();
}

void World::DestroyAll() {
  // The scene leaves before the services that outlive scenes, as it does on a load: what a
  // scene object does as it goes (a result panel paying out its coins and moving the progress
  // on when the game is closed over it) still finds the services it writes through.
  std::vector<GameObject*> roots;
  for (int pass = 0; pass < 2; ++pass) {
    roots.clear();
    for (auto& o : _objects)
      if (!o->_transform._parent && o->_token->alive && o->_survivesLoad == (pass == 1)) roots.push_back(o.get());
    for (GameObject* o : roots)
      if (o->_token->alive) DestroyNow(o);
  }
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _pendingStart.clear();
  _listsNeedCompact = _objectsNeedCompact = true;
  Compact();
}

GameObject* World::Find(const std::string& name) const {
  for (const auto& o : _objects)
    if (o->_token->alive && !o->_pendingDestroy && o->_activeInHierarchy && o->_name == name) return o.get();
  return nullptr;
}

// --- Templates and scenes --------------------------------------------------------------------

void Templates::Register(const std::string& name, Builder builder) { TemplateTable()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return TemplateTable().count(name) > 0; }
void Templates::Clear() { TemplateTable().clear(); }

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
  auto it = TemplateTable().find(name);
  if (it == TemplateTable().end()) {
    Log::Error("No template named " + name);
    return nullptr;
  }
  return it->second(parent);
}

void Scenes::Register(int index, Builder builder) { SceneTable()[index] = std::move(builder); }
bool Scenes::Has(int index) { return SceneTable().count(index) > 0; }
void Scenes::Clear() { SceneTable().clear(); }

// --- Engine ----------------------------------------------------------------------------------

Engine::Engine(EngineConfig config) : _config(config) {
  if (g_current) Log::Error("A second engine was created while one exists; the newer one is current");
  g_current = this;
}

Engine::~Engine() {
  _routines.StopEverything();
  _world.DestroyAll();
  _routines.StopEverything();
  // Systems go in reverse order, so rendering and audio close before the window.
  while (!_systems.empty()) _systems.pop_back();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::Exists() { return g_current != nullptr; }

void Engine::Step(float dt) {
  Clock& c = _clock;
  c.frame += 1;
  c.unscaledDeltaTime = dt;
  c.deltaTime = dt * c.timeScale;
  c.unscaledTime += dt;
  c.time += c.deltaTime;

  if (_loadToBuild) {
    const std::shared_ptr<SceneLoad> load = std::move(_loadToBuild);
    BuildScene(load->index);
    load->isDone = true;
  }
  for (auto& s : _systems) s.system->BeginFrame();
  _world.RunStarts();
  _world.RunUpdates();
  _routines.Resume(c.frame, c.time, c.unscaledTime);
  _world.RunLateUpdates();
  for (auto& s : _systems) s.system->Simulate(c.deltaTime);
  for (auto& s : _systems) s.system->Render();
  for (auto& s : _systems) s.system->EndFrame();
  _world.FlushDestroys();
  AdvanceSceneLoad();
}

bool Engine::StepUntil(const std::function<bool()>& done, float dt, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(dt);
  }
  return done();
}

void Engine::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->index = index;
  load->requestedFrame = _clock.frame;
  _pendingLoad = load;
  return load;
}

void Engine::AdvanceSceneLoad() {
  if (!_pendingLoad || _pendingLoad->requestedFrame >= _clock.frame) return;
  // Taking the old scene down and building the new one are each about as much work as a
  // level's start: they go in two frames rather than one.
  _loadToBuild = std::move(_pendingLoad);
  UnloadScene();
}

void Engine::LoadSceneNow(int index) {
  _pendingLoad.reset();
  _loadToBuild.reset();
  UnloadScene();
  BuildScene(index);
}

void Engine::UnloadScene() {
  for (auto& s : _systems) s.system->OnSceneUnload();
  _world.DestroyForLoad();
  _clock.levelLoadTime = _clock.time;
}

void Engine::BuildScene(int index) {
  _sceneIndex = index;
  auto it = SceneTable().find(index);
  if (it == SceneTable().end()) {
    Log::Error("No scene with index " + std::to_string(index));
  } else {
    it->second();
  }
  auto listeners = _sceneLoaded;
  for (auto& [owner, listener] : listeners) listener(index);
}

void Engine::AddSceneLoadedListener(void* owner, std::function<void(int)> listener) {
  _sceneLoaded.emplace_back(owner, std::move(listener));
}

void Engine::RemoveSceneLoadedListener(void* owner) {
  std::erase_if(_sceneLoaded, [owner](const auto& entry) { return entry.first == owner; });
}

}  // namespace hc
