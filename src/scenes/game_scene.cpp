// Scene 1, the game scene: the board camera, the game controller with its templates and swatch,
// the board's touch surface, and the HUD (view 0: level label, timer and start button; view 1:
// the home screen, tap to play).
#include "scenes/game_scene.h"

#include "audio/game_audio.h"
#include "board/board_keys.h"
#include "board/button_start_simulation.h"
#include "board/custom_camera_controller.h"
#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "board/time_controller.h"
#include "effects/game_materials.h"
#include "frame/game_events.h"
#include "frame/texts.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/core/format.h"
#include "platform/core/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_switcher.h"
#include "platform/ui/ui_system.h"
#include "scenes/board_hud.h"
#include "scenes/crowd_templates.h"
#include "scenes/daily_button.h"
#include "scenes/front_end.h"
#include "scenes/hint_hud.h"
#include "scenes/maze_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_build.h"

namespace hc {

namespace {

constexpr glm::vec4 kInk{0.24f, 0.22f, 0.36f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

GameObject* MakeCamera() {
  GameObject* go = GameObject::CreateInactive("Main Camera");
  go->SetTag("MainCamera");
  Camera* camera = go->AddComponent<Camera>();
  camera->orthographic = true;
  camera->backgroundColor = BoardPalette::background;
  camera->nearClipPlane = 1.0f;
  camera->farClipPlane = 400.0f;
  CustomCameraController* controller = go->AddComponent<CustomCameraController>();
  // High above the near edge of the board, looking down at about 55 degrees: screen right is
  // world +x and screen up is world +z, as the swipe mapping expects.
  controller->FollowOffset = {0.0f, 60.0f, -42.0f};
  controller->transformFollow = false;
  controller->transformLookAt = false;
  go->transform()->SetPosition(controller->FollowOffset);
  go->transform()->LookAt(glm::vec3(0.0f));
  go->SetActive(true);
  return go;
}

GameMaterials::Swatch PastelSwatch() {
  GameMaterials::Swatch s;
  s.colorFloor = BoardPalette::floor;
  s.colorWall = BoardPalette::wall;
  s.colorTraps = BoardPalette::traps;
  s.colorBonuses = BoardPalette::bonuses;
  s.colorBackgroundDefault = BoardPalette::background;
  s.teamColors = {{0.6f, 0.6f, 0.66f, 1.0f},
                  BoardPalette::playerTeam,
                  BoardPalette::enemyTeam,
                  {0.4f, 0.8f, 0.5f, 1.0f},
                  {0.85f, 0.45f, 0.9f, 1.0f}};
  return s;
}

struct Hud {
  UISwitcher* switcher = nullptr;
  CanvasGroup* group = nullptr;
  GameObject* startButton = nullptr;
  TimeController* timer = nullptr;
  Button* homeButton = nullptr;
  GameObject* homeView = nullptr;
};

Hud MakeHud() {
  Hud hud;
  GameObject* canvas = CreateUiObject("HUD");
  canvas->SetActive(false);
  canvas->AddComponent<Canvas>();
  canvas->GetComponent<RectTransform>()->Stretch();
  hud.group = canvas->AddComponent<CanvasGroup>();

  // --- view 0: gameplay
  GameObject* play = CreateUiObject("HUD-Gameplay", canvas->transform());
  play->GetComponent<RectTransform>()->Stretch();
  play->AddComponent<SafeArea>();

  AddLevelLabel(play, Tr(TextId::LevelNumber), 120, 120, 84);
  hud.timer = AddTimerBar(play, 262, 70, 50);

  GameObject* startGo = CreateUiObject("ButtonPlay", play->transform());
  startGo->SetActive(false);
  startGo->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -210}, {600, 180});
  Image* startImage = startGo->AddComponent<Image>();
  startImage->sprite = UiSprite::kRoundedRect;
  startImage->color = UiLook::green;
  Button* start = startGo->AddComponent<Button>();
  start->interactable = false;
  Text* startText = AddText(startGo, "StartText", Tr(TextId::HomeStart), 86, kWhite);
  startText->shadowOffset = {0, 6};
  startText->shadowColor = {0.1f, 0.3f, 0.2f, 0.35f};
  startGo->AddComponent<ButtonStartSimulation>();
  startGo->SetActive(true);
  hud.startButton = startGo;
  MakeUndoButton(play->transform());
  MakePauseButton(play->transform());
  MakeHintHud(play);
  MakeFirstSlideHintHud(play);
  MakePieceTipHud(play->transform());
  // Light: a fight is dozens of deaths, and the teams' colours must stay apart under it.
  AddDamageOverlay(play, 0.14f);

  // --- view 1: home
  GameObject* home = CreateUiObject("HUD-Home", canvas->transform());
  home->GetComponent<RectTransform>()->Stretch();
  home->AddComponent<SafeArea>();
  Image* veil = home->AddComponent<Image>();
  veil->color = {1.0f, 1.0f, 1.0f, 0.18f};
  hud.homeButton = home->AddComponent<Button>();
  hud.homeView = home;
  hud.homeButton->pressedScale = 1.0f;
  GameObject* titleGo = CreateUiObject("Title", home->transform());
  // Title and prompt keep to the top and bottom edges, clear of the rows of a tall board, and the
  // title ends above where the panels opened from the home view put their own titles.
  titleGo->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 160}, {1000, 180});
  Text* title = AddText(titleGo, "TitleText", Tr(TextId::GameTitle), 110, kWhite);
  title->outlineWidth = 9;
  title->outlineColor = kInk;
  GameObject* promptGo = CreateUiObject("Prompt", home->transform());
  promptGo->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -130}, {900, 120});
  Text* prompt = AddText(promptGo, "PromptText", Tr(TextId::HomeTapToPlay), 76, kInk);
  MakePromptPlayable(promptGo, Font::Default().Measure(prompt->text, prompt->fontSize));
  prompt->shadowOffset = {0, 4};
  prompt->shadowColor = {1, 1, 1, 0.6f};
  AddMazeModeButton(home);
  AddDailyButton(home);

  // The switcher sits apart from the canvas so that every view wakes (the start button hears the
  // first path trace while the home view is up) before the switcher picks the home view.
  GameObject* switcherGo = GameObject::CreateInactive("HUD-Switcher", canvas->transform());
  hud.switcher = switcherGo->AddComponent<UISwitcher>();
  hud.switcher->views = {play, home};
  hud.switcher->value = 1;
  return hud;
}

}  // namespace

void BuildGameScene() {
  GameEvents::Instance();
  GameObject* cameraGo = MakeCamera();

  GestureRecogniser* gestures = MakeTouchSurface();

  Hud hud = MakeHud();

  GameObject* gameGo = GameObject::CreateInactive(Game::TYPE_NAME);
  GameMaterials* materials = gameGo->AddComponent<GameMaterials>();
  const BoardMaterialSet& m = BoardMaterials();
  materials->materialsFloor = {m.floor};
  materials->materialsWalls = {m.wall};
  materials->materialsTraps = {m.traps};
  materials->materialsBonuses = {m.bonuses};
  materials->swatches = {PastelSwatch()};

  Game* game = gameGo->AddComponent<Game>();
  gameGo->AddComponent<BoardKeys>();
  game->hudGroup = hud.group;
  game->gameMaterials = materials;
  game->cineCamera = cameraGo;
  game->gestureRecognizer = gestures;
  game->hudSwitcher = hud.switcher;
  game->buttonPlayGo = hud.startButton;
  game->timeController = hud.timer;
  game->layerDrag = LayerMask::Bit(LayerMask::Ground);
  game->clipBgMusic = GameSounds::Music();
  game->tileTemplate = BoardTemplates::Tile;
  game->playerTemplate = BoardTemplates::Player;
  game->targetTemplate = BoardTemplates::Target;
  game->pillonTemplate = BoardTemplates::Pillon;
  game->pillon2Template = BoardTemplates::Pillon2;
  game->wallTemplate = BoardTemplates::Wall;
  game->lineTemplate = BoardTemplates::Line;
  game->crossTemplate = BoardTemplates::Cross;
  for (int i = 0; i < 4; ++i) {
    const size_t k = static_cast<size_t>(i);
    game->tileGroundEdges[k] = Format(BoardTemplates::GroundEdge, i);
    game->tileGroundCorners[k] = Format(BoardTemplates::GroundCorner, i);
    game->tileGroundEdgeEnds[k] = Format(BoardTemplates::GroundEdgeEnd, i);
    game->tileInnerCorners[k] = Format(BoardTemplates::InnerCorner, i);
  }
  game->tileInnerHole = BoardTemplates::InnerHole;
  InstallCrowds(game);
  hud.homeButton->onClick.AddListener(game, &Game::ShowMainHud);
  BuildFrontEnd(game, hud.homeView);
  // Everything the home view lays over the screen (its veil aside) keeps the board out from under it.
  for (Transform* piece : hud.homeView->transform()->children()) game->hudCovers.emplace_back(piece->gameObject());

  // The HUD wakes with both views up, then the controller, which must hear the switcher's first
  // view change.
  hud.group->gameObject()->SetActive(true);
  gameGo->SetActive(true);
  hud.switcher->gameObject()->SetActive(true);
  GameObject::Create("SettingsLoader")->AddComponent<SettingsLoader>();
}

}  // namespace hc
