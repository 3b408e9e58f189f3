/*
 * Runs a scene change as one coroutine: fade the overlay in, load, wait for the load to finish,
 * fade back out. The routine's handle is shared by the whole class and spans both fades, which is
 * how LoadScene and IsLoading know a change is under way. The templates registered at the end let
 * Instance build the event hub and the loader when the scene holds none.
 */
#include "frame/scene_manager.h"

#include <algorithm>

#include "frame/game_events.h"

namespace hc {
namespace {
std::string CallerText(const std::source_location& where) {
  std::string file = where.file_name();
  if (auto slash = file.find_last_of('/'); slash != std::string::npos) file = file.substr(slash + 1);
  // Coroutine frames give unreadable function names; the file and line say where the call was.
  return Format("{0}:{1}", file, static_cast<int>(where.line()));
}
}  // namespace

// The default caller is evaluated at the call site, so the log names the code that asked for the
// load.
void SceneManager::LoadScene(int levelIndex, std::source_location caller) {
  const std::string trace = CallerText(caller);
  Log::Debug(Format("Loading Scene With Index {0} [{1}]...", levelIndex, trace));
  if (_LoadSceneAsyncCo.IsRunning()) {
    Log::Debug(Format("Canceling consecutive scene launches {0} [{1}]...", levelIndex, trace));
    return;
  }
  _LoadSceneAsyncCo = StartRoutine(LoadSceneAsyncCo(levelIndex));
}

void SceneManager::OnDestroy() {
  // Were the loader torn down mid-load, a set handle would refuse every later load.
  _LoadSceneAsyncCo.Stop();
  _LoadSceneAsyncCo = {};
}

void SceneManager::SetOverlay(float alpha) {
  if (CanvasGroup* group = overlay.Get()) group->alpha = alpha;
}

Routine SceneManager::Fade(float from, float to, float t) {
  float elapsed = 0.0f;
  while (elapsed < t) {
    SetOverlay(from + (to - from) * std::clamp(elapsed / t, 0.0f, 1.0f));
    co_await NextFrame();
    // Unscaled time keeps the fade moving even while the time scale is zero.
    elapsed += Time::unscaledDeltaTime();
  }
  // The loop can stop short of the end value, and a t of zero skips it altogether, so the exact
  // value is set here.
  SetOverlay(to);
}

Routine SceneManager::LoadSceneAsyncCo(int levelIndex) {
  if (CanvasGroup* group = overlay.Get()) {
    group->blocksRaycasts = true;
    group->interactable = true;
  }
  co_await Fade(0.0f, 1.0f, duration);
  std::shared_ptr<SceneLoad> load = Engine::Current().LoadSceneAsync(levelIndex);
  while (!load->isDone) co_await NextFrame();
  co_await Fade(1.0f, 0.0f, duration);
  if (CanvasGroup* group = overlay.Get()) {
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  if (GameObject* loading = loadingObject.Get()) loading->SetActive(false);
  _LoadSceneAsyncCo = {};
}

void RegisterFrameTemplates() {
  Templates::Register(GameEvents::TYPE_NAME, [](Transform* parent) {
    GameObject* object = GameObject::Create(GameEvents::TYPE_NAME, parent);
    object->AddComponent<GameEvents>();
    return object;
  });
  Templates::Register(SceneManager::TYPE_NAME, [](Transform* parent) {
    // Built inactive because OnBeforeAwake reads dontDestroyOnLoad; set any later, the loader and
    // its running routine would go with the old scene.
    GameObject* object = GameObject::CreateInactive(SceneManager::TYPE_NAME, parent);
    auto* loader = object->AddComponent<SceneManager>();
    loader->dontDestroyOnLoad = true;
    GameObject* overlayObject = GameObject::Create("Overlay", object->transform());
    auto* group = overlayObject->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;
    loader->overlay = group;
    object->SetActive(true);
    return object;
  });
}

}  // namespace hc
