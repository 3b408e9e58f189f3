#include "audio/game_audio.h"
#include "frame/scene_manager.h"
#include "frame/texts.h"
#include "levels/levels.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/game_scene.h"
#include "scenes/maze_scene.h"
#include "scenes/scenes.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"
#include "services/game_systems_starter.h"

namespace hc {
namespace {

// The splash the player sees for the half second before the game scene: the board's sky and the
// game's name, so start-up never shows an empty black window.
void BuildSplash() {
  GameObject* cameraGo = GameObject::CreateInactive("SplashCamera");
  Camera* camera = cameraGo->AddComponent<Camera>();
  camera->orthographic = true;
  camera->backgroundColor = BoardPalette::background;
  cameraGo->SetActive(true);

  GameObject* canvas = CreateUiObject("Splash");
  canvas->AddComponent<Canvas>();
  canvas->GetComponent<RectTransform>()->Stretch();
  GameObject* titleGo = CreateUiObject("Title", canvas->transform());
  titleGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -40}, {1000, 220});
  Text* title = titleGo->AddComponent<Text>();
  title->text = Tr(TextId::GameTitle);
  title->fontSize = 150;
  title->color = {1.0f, 1.0f, 1.0f, 1.0f};
  title->outlineWidth = 9;
  title->outlineColor = {0.24f, 0.22f, 0.36f, 1.0f};

  // While it shows, the glyphs of every text the game writes (counts, labels, panels) are baked
  // and every kind of draw is made once, so that no frame of play waits for either.
  if (RenderSystem* render = RenderSystem::Current()) {
    std::string glyphs;
    for (char c = ' '; c <= '~'; ++c) glyphs += c;
    render->BakeGlyphsAhead(glyphs + "\u00D7\u00F7\u2192\u00B2");
    render->WarmUpDrawing();
  }
}

// Scene 0: the starter, the splash, and the scene loader that lives on across every later load.
void BuildBootstrapScene() {
  SceneManager::Instance();
  BuildSplash();
  GameObject* boot = GameObject::CreateInactive("GameSystemsStarter");
  auto* starter = boot->AddComponent<GameSystemsStarter>();
  starter->waitAndGotogame = true;
  starter->serviceTemplates = {AnalyticsManager::TYPE_NAME, AdManager::TYPE_NAME};
  boot->SetActive(true);
}

}  // namespace

void RegisterGameContent() {
  RegisterFrameTemplates();
  RegisterProgressionTemplates();
  RegisterAudioTemplates();
  RegisterAnalyticsTemplates();
  RegisterAdTemplates();
  Scenes::Register(BOOTSTRAP_SCENE_INDEX, BuildBootstrapScene);
  RegisterBoardTemplates();
  RegisterMazeTemplates();
  // The game scene is the board's or the maze's, by the mode played; the next start reopens it.
  Scenes::Register(GAME_SCENE_INDEX, [] {
    Levels::StoreMode(Levels::Mode());
    Levels::Mode() == PlayMode::Maze ? BuildMazeScene() : BuildGameScene();
  });
}

}  // namespace hc
