#include "audio/game_audio.h"
#include "frame/game_systems_starter.h"
#include "frame/scene_manager.h"
#include "levels/levels.h"
#include "scenes/game_scene.h"
#include "scenes/scenes.h"

namespace hc {
namespace {

// Scene 0: the starter, and the scene loader that lives on across every later load.
void BuildBootstrapScene() {
  SceneManager::Instance();
  GameObject* boot = GameObject::CreateInactive("GameSystemsStarter");
  boot->AddComponent<GameSystemsStarter>()->waitAndGotogame = true;
  boot->SetActive(true);
}

}  // namespace

void RegisterGameContent() {
  RegisterFrameTemplates();
  RegisterProgressionTemplates();
  RegisterAudioTemplates();
  Scenes::Register(BOOTSTRAP_SCENE_INDEX, BuildBootstrapScene);
  RegisterBoardTemplates();
  Scenes::Register(GAME_SCENE_INDEX, BuildGameScene);
}

}  // namespace hc
