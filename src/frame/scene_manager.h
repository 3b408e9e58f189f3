#pragma once
// The scene loader: replaces the loaded scene with another behind a full-screen fade overlay,
// and refuses a second load while one runs. It must survive scene loads, since its routine runs
// on itself.
//
// A scene change in progress ignores every further request whole, not only its load: whoever
// asks for a change (a reload, a skip, the next level, a mode switch) checks IsLoading() first
// and then neither raises events, stores progress nor loads. A second tap on a button that
// reloads therefore logs one restart for one reload.

#include <source_location>

#include "frame/singleton_component.h"
#include "platform/ui/canvas_group.h"

namespace hc {

class SceneManager : public SingletonComponent<SceneManager> {
 public:
  static constexpr const char* TYPE_NAME = "SceneManager";

  Ref<CanvasGroup> overlay;
  float duration = 0.5f;
  Ref<GameObject> loadingObject;

  // Starts replacing the loaded scene by scene levelIndex (a scene index).
  void LoadScene(int levelIndex, std::source_location caller = std::source_location::current());
  // True from the request of a load until its fade back in has ended.
  static bool IsLoading() { return _LoadSceneAsyncCo.IsRunning(); }

  void OnDestroy() override;

 private:
  Routine LoadSceneAsyncCo(int levelIndex);
  Routine Fade(float from, float to, float t);
  void SetOverlay(float alpha);

  static inline RoutineHandle _LoadSceneAsyncCo;
};

// Registers the stored templates of the frame services (the hub and the scene loader).
void RegisterFrameTemplates();

}  // namespace hc
