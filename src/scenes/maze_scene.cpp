// The maze scene: the follow camera, the game controller set to build mazes, the touch surface
// the ball takes its swipes from, and the HUD (view 0: level label, timer, energy bar, the
// joystick, the tool and ability buttons, the goal arrow, the damage flash and the ability choice
// before play; view 1: the home screen, tap to play, and the way back to the board).
#include "scenes/maze_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/game_audio.h"
#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "board/time_controller.h"
#include "effects/game_materials.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "frame/scene_manager.h"
#include "frame/texts.h"
#include "levels/items_manager.h"
#include "levels/level.h"
#include "levels/levels.h"
#include "levels/maze_spawner.h"
#include "levels/settings.h"
#include "maze/ball_abilities.h"
#include "maze/compas_ability_controller.h"
#include "maze/maze_camera.h"
#include "maze/maze_energy.h"
#include "maze/maze_keys.h"
#include "maze/maze_layout.h"
#include "maze/maze_pause.h"
#include "maze/maze_statics.h"
#include "maze/maze_tool_rules.h"
#include "maze/roller_ball.h"
#include "maze/time_freeze.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/routine.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"
#include "platform/ui/ui_system.h"
#include "scenes/board_hud.h"
#include "scenes/front_end.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes.h"
#include "scenes/ui_build.h"

namespace hc {

namespace {

constexpr glm::vec4 kInk{0.20f, 0.24f, 0.38f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kCell = 4.0f;

glm::vec3 CellCentre(CellCoord c) {
  return {kCell * static_cast<float>(c.x) - 2.0f, 0.0f, kCell * static_cast<float>(c.y) - 2.0f};
}

// The spawner numbers a cell's sides 0 +z, 1 +x, 2 -z, 3 -x; the level's directions run 0 y-1,
// 1 x+1, 2 y+1, 3 x-1 (y is world z).
int LevelDirectionOfSpawnerSide(int side) {
  constexpr int kDirs[4] = {2, 1, 0, 3};
  return kDirs[side & 3];
}

// Flags the sides the layout closes, each physical side once: a cell owns its +x and +z sides,
// and the cells of the first column and row also their outer -x and -z sides.
void FlagCell(const MazeLayout& layout, int row, int column, MazeCell& cell) {
  const CellCoord c{column, row};
  cell.WallRight = layout.Side(c, 1) != MazeSide::Open;
  cell.WallFront = layout.Side(c, 2) != MazeSide::Open;
  cell.WallLeft = column == 0 && layout.Side(c, 3) != MazeSide::Open;
  cell.WallBack = row == 0 && layout.Side(c, 0) != MazeSide::Open;
  cell.IsGoal = false;
}

void ShowSide(Wall* wall, MazeSide side) {
  switch (side) {
    case MazeSide::Laser:
      wall->ShowLaser();
      break;
    case MazeSide::Flame:
      wall->ShowFlameThrower();
      break;
    case MazeSide::Door:
      wall->ShowSlidingDoor();
      break;
    case MazeSide::Edge:
      wall->ShowEdge();
      break;
    default:
      wall->ShowDefault();
      break;
  }
}

void ShowCell(Floor* floor, const MazeLayout& layout, CellCoord c) {
  if (layout.hasGoal && c == layout.goal) return floor->ShowAsGoal();
  switch (layout.Cell(c)) {
    case MazeCellKind::Spikes:
      return floor->ShowAsSpikes();
    case MazeCellKind::Hole:
      return floor->ShowAsTrapHole();
    default:
      return floor->ShowAsDefault();
  }
}

GameMaterials::Swatch ZoneSwatch(glm::vec4 floor, glm::vec4 wall, glm::vec4 background) {
  GameMaterials::Swatch s;
  s.colorFloor = floor;
  s.colorWall = wall;
  s.colorSlidingWall = MazePalette::door;
  s.colortrapHole = MazePalette::trapHole;
  s.colorTraps = MazePalette::spikes;
  s.colorBonuses = MazePalette::energy;
  s.colorBackgroundDefault = background;
  return s;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                  glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  GameObject* go = CreateUiObject(name, parent->transform());
  go->GetComponent<RectTransform>()->Place(anchor, position, size);
  Image* image = go->AddComponent<Image>();
  image->sprite = UiSprite::kRoundedRect;
  image->color = color;
  Button* button = go->AddComponent<Button>();
  Text* text = AddText(go, name + "Text", label, size.y * 0.45f, kWhite);
  text->shadowOffset = {0, 5};
  text->shadowColor = {0.1f, 0.15f, 0.3f, 0.35f};
  return button;
}

// The ball reads its steering from the settings when the scene starts; the prompts say the same.
bool UsesJoystick() { return Settings::Instance().UsesJoysticks(); }

// The home view's prompt names the steering the settings hold now, so a change in the settings
// panel shows at once.
class SteeringPrompt : public Component {
 public:
  static constexpr const char* kJoystick = Tr(TextId::MazePromptJoystick);
  static constexpr const char* kSwipes = Tr(TextId::MazePromptSwipes);
  void Update() override {
    if (Text* label = GetComponent<Text>()) label->text = UsesJoystick() ? kJoystick : kSwipes;
  }
};

// A level restarted (retry on the pause overlay or on the failed panel) is replayed at once: the
// scene that comes up skips its home view. The request outlives the scene that made it, so it
// lives beside the engine's systems (and goes with the engine).
class ReplayRequest : public EngineSystem {
 public:
  bool requested = false;
  static ReplayRequest* Get() {
    Engine& engine = Engine::Current();
    if (ReplayRequest* r = engine.GetSystem<ReplayRequest>()) return r;
    return engine.EmplaceSystem<ReplayRequest>(Engine::kOrderNavigation - 2);
  }
};

class ReplayAtOnce : public Component {
 public:
  Ref<Game> game;
  void OnEnable() override {
    if (GameEvents* events = GameEvents::Instance())
      events->onLevelRestarted.AddListener(this, &ReplayAtOnce::OnRestart);
  }
  void OnDisable() override {
    if (GameEvents::HasInstance())
      GameEvents::Instance()->onLevelRestarted.RemoveListener(this, &ReplayAtOnce::OnRestart);
  }
  void Update() override {
    Game* g = game.Get();
    ReplayRequest* request = Engine::Current().GetSystem<ReplayRequest>();
    if (_restarting || !request || !request->requested || !g || !g->levelRoot()) return;
    request->requested = false;
    if (UISwitcher* views = g->hudSwitcher.Get(); views && views->value != 0) g->ShowMainHud();
  }

 private:
  void OnRestart(int) {
    ReplayRequest::Get()->requested = true;
    _restarting = true;  // this scene is on its way out: the next one plays
  }
  bool _restarting = false;
};

// Switches the mode and plays it from its own stored level.
void SwitchMode(PlayMode mode) {
  // While a load runs the switch would change the mode without the reload that shows it.
  if (Levels::Mode() == mode || SceneManager::IsLoading()) return;
  Levels::SetMode(mode);
  if (SceneManager* loader = SceneManager::Instance()) loader->LoadScene(GAME_SCENE_INDEX);
}

// ---------------------------------------------------------------------------------------------
// the ability button, the ability choice, the goal arrow and the compass rules

UiSprite AbilitySprite(Abilities ability) { return ability == Abilities::Ghost ? UiSprite::kFigure : UiSprite::kStar; }
const char* AbilityTitle(Abilities ability) {
  return Tr(ability == Abilities::Ghost ? TextId::AbilityGhost : TextId::AbilityPush);
}
// The name the ability's objects and stored key go by, kept apart from the title a player reads.
const char* AbilityKeyName(Abilities ability) { return ability == Abilities::Ghost ? "GHOST" : "PUSH"; }

// The one line that says what an ability does, over the ability button the first time the
// ability is offered (a stored key per ability remembers it was said).
const char* AbilityExplanation(Abilities ability) {
  return Tr(ability == Abilities::Ghost ? TextId::AbilityGhostLine : TextId::AbilityPushLine);
}
std::string AbilityExplainedKey(Abilities ability) {
  return std::string("_abilityExplained") + AbilityKeyName(ability);
}

class AbilityHint : public Component {
 public:
  Ref<Text> text;
  float seconds = 4.0f;
  // Says it once per ability, ever; false when it was said before.
  bool ShowFirstTime(Abilities ability) {
    const std::string key = AbilityExplainedKey(ability);
    Text* t = text.Get();
    if (!t || Prefs::GetInt(key) != 0) return false;
    Prefs::SetInt(key, 1);
    t->text = AbilityExplanation(ability);
    t->gameObject()->SetActive(true);
    _hide.Stop();
    _hide = StartRoutine(HideCo());
    return true;
  }

 private:
  Routine HideCo() {
    co_await Wait(seconds);
    if (Text* t = text.Get()) t->gameObject()->SetActive(false);
  }
  RoutineHandle _hide;
};

// The ability button, bottom left across from the tool slot: the chosen ability's icon, a ring
// that fills back over the cooldown, and a glow once it can be used again.
AbilitySlot* AddAbilitySlot(GameObject* play) {
  GameObject* slotGo = CreateUiObject("AbilitySlot", play->transform());
  slotGo->SetActive(false);
  slotGo->GetComponent<RectTransform>()->Place({0.0f, 1.0f}, {60, -260}, {210, 210});
  GameObject* glowGo = CreateUiObject("Ready", slotGo->transform());
  glowGo->GetComponent<RectTransform>()->Stretch(-18, -18, -18, -18);
  Image* glow = glowGo->AddComponent<Image>();
  glow->sprite = UiSprite::kCircle;
  glow->color = {1.0f, 0.95f, 0.55f, 0.55f};
  glow->raycastTarget = false;
  glowGo->SetActive(false);
  GameObject* backGo = CreateUiObject("Back", slotGo->transform());
  backGo->GetComponent<RectTransform>()->Stretch();
  Image* back = backGo->AddComponent<Image>();
  back->sprite = UiSprite::kCircle;
  back->color = {1, 1, 1, 0.8f};
  Button* button = slotGo->AddComponent<Button>();
  // The hit area is the slot's own rectangle: an invisible image over the whole button.
  Image* hit = slotGo->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  GameObject* barGo = CreateUiObject("Cooldown", slotGo->transform());
  barGo->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  Image* ring = barGo->AddComponent<Image>();
  ring->sprite = UiSprite::kCircle;
  ring->color = {0.45f, 0.78f, 1.0f, 0.55f};
  ring->fillMethod = UiFill::kRadial;
  ring->raycastTarget = false;
  GameObject* iconGo = CreateUiObject("Icon", slotGo->transform());
  iconGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {120, 120});
  Image* icon = iconGo->AddComponent<Image>();
  icon->sprite = AbilitySprite(Abilities::Push);
  icon->color = kInk;
  icon->raycastTarget = false;
  AbilitySlot* slot = slotGo->AddComponent<AbilitySlot>();
  slot->slot = back;
  slot->icon = icon;
  slot->slider = ring;
  slot->button = button;
  slot->bar = barGo;
  slot->highhlight = glowGo;
  GameObject* hintGo = CreateUiObject("AbilityHint", play->transform());
  // Under the slot, below the lowest place the camera leaves the ball in (maze_camera.h); two
  // lines fit, so a narrow screen wraps the line instead of losing its end.
  hintGo->GetComponent<RectTransform>()->Place({0.0f, 1.0f}, {40, -100}, {1000, 130});
  Text* hint = AddText(hintGo, "AbilityHintText", "", 50, kWhite);
  hint->alignX = UiAlignX::kLeft;
  hint->wrap = true;
  hint->outlineWidth = 6;
  hint->outlineColor = kInk;
  hint->raycastTarget = false;
  hint->gameObject()->SetActive(false);
  slotGo->AddComponent<AbilityHint>()->text = hint;
  slotGo->SetActive(true);
  return slot;
}

// Ends the continue prompt at the first touch, without taking that touch from the maze: the
// finger that starts rolling the ball is the one that sends the prompt away.
class HideChoiceOnTouch : public Component {
 public:
  Ref<GameObject> choice;
  void Update() override {
    if (!Input::GetPointerDown()) return;
    if (GameObject* c = choice.Get()) c->SetActive(false);
  }
};

// Holds the level's clock while the ability choice waits for a tap.
class HoldClockWhileShown : public Component {
 public:
  void OnEnable() override { Raise(true); }
  void OnDisable() override { Raise(false); }

 private:
  static void Raise(bool shown) {
    if (GameEvents::HasInstance()) GameEvents::Instance()->onTutorialShown.Invoke(shown);
  }
};

// The ability choice, over the play view until it is settled: a skill per ability with its
// selection mark; the level's offer decides whether it waits, is skipped, or only shows the
// continue prompt. The ability button takes up every stored choice.
HudSkills* AddAbilityChoice(GameObject* play, Game* game, AbilitySlot* abilitySlot) {
  GameObject* root = CreateUiObject("HUD-Skills", play->transform());
  root->SetActive(false);
  root->GetComponent<RectTransform>()->Stretch();
  HudSkills* choice = root->AddComponent<HudSkills>();

  GameObject* prevent = CreateUiObject("PreventClicks", root->transform());
  prevent->GetComponent<RectTransform>()->Stretch();
  prevent->AddComponent<Image>()->color = {0.16f, 0.14f, 0.26f, 0.45f};
  prevent->AddComponent<HoldClockWhileShown>();
  GameObject* textGo = CreateUiObject("SelectSkill", root->transform());
  textGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -330}, {1000, 130});
  Text* text = AddText(textGo, "SelectSkillText", Tr(TextId::ChooseSkill), 92, kWhite);
  text->outlineWidth = 7;
  text->outlineColor = kInk;

  const Abilities abilities[] = {Abilities::Push, Abilities::Ghost};
  for (int i = 0; i < 2; ++i) {
    const Abilities ability = abilities[i];
    GameObject* skillGo = CreateUiObject(std::string("Skill") + AbilityKeyName(ability), root->transform());
    skillGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {i == 0 ? -230.0f : 230.0f, 0}, {380, 420});
    // The skill's own image only takes the tap; the mark is a halo drawn behind the card.
    skillGo->AddComponent<Image>()->color = {1, 1, 1, 0};
    skillGo->AddComponent<Button>();
    GameObject* markGo = CreateUiObject("Selected", skillGo->transform());
    markGo->GetComponent<RectTransform>()->Stretch(-16, -16, -16, -16);
    Image* mark = markGo->AddComponent<Image>();
    mark->sprite = UiSprite::kRoundedRect;
    mark->cornerRadius = 62;
    mark->color = UiLook::gold;
    mark->raycastTarget = false;
    GameObject* cardGo = CreateUiObject("Card", skillGo->transform());
    cardGo->GetComponent<RectTransform>()->Stretch();
    Image* card = cardGo->AddComponent<Image>();
    card->sprite = UiSprite::kRoundedRect;
    card->cornerRadius = 48;
    card->color = UiLook::card;
    card->raycastTarget = false;
    GameObject* iconGo = CreateUiObject("Icon", skillGo->transform());
    iconGo->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 60}, {200, 200});
    Image* icon = iconGo->AddComponent<Image>();
    icon->sprite = AbilitySprite(ability);
    icon->color = ability == Abilities::Ghost ? glm::vec4{0.55f, 0.62f, 0.95f, 1.0f} : UiLook::orange;
    icon->raycastTarget = false;
    GameObject* nameGo = CreateUiObject("Name", skillGo->transform());
    nameGo->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -40}, {360, 90});
    AddText(nameGo, "NameText", AbilityTitle(ability), 64, kInk);
    SkillSelect* skill = skillGo->AddComponent<SkillSelect>();
    skill->ability = ability;
    skill->icon = icon;
    skill->selected = mark;
    choice->skills.emplace_back(skill);
  }

  GameObject* promptGo = CreateUiObject("ClickToContinue", root->transform());
  promptGo->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -520}, {900, 110});
  Text* prompt = AddText(promptGo, "ClickToContinueText",
                         Tr(UsesJoystick() ? TextId::MazeStartJoystick : TextId::MazeStartSwipes), 60, kWhite);
  prompt->outlineWidth = 5;
  prompt->outlineColor = kInk;
  promptGo->SetActive(false);
  GameObject* triggerGo = GameObject::Create("TriggerGo", root->transform());
  triggerGo->AddComponent<HideChoiceOnTouch>()->choice = root;
  triggerGo->SetActive(false);

  choice->textSelectSkillGo = textGo;
  choice->imagePreventClicks = prevent;
  choice->triggerGo = triggerGo;
  choice->clickToContinue = promptGo;
  // The choice comes up with the play view, which the game controller has shown already; ask
  // again only when it has not (so the level is announced ready once).
  choice->showMainHud = [gameRef = Ref<Game>(game)] {
    Game* g = gameRef.Get();
    UISwitcher* views = g ? g->hudSwitcher.Get() : nullptr;
    if (g && views && views->value != 0) g->ShowMainHud();
  };
  // The button shows the stored ability and uses it; a level that offers none has no button.
  abilitySlot->gameObject()->SetActive(false);
  choice->onAbilityStored = [slotRef = Ref<AbilitySlot>(abilitySlot)](Abilities ability) {
    AbilitySlot* s = slotRef.Get();
    if (!s) return;
    s->powerUp = ability;
    if (Image* icon = s->icon.Get()) icon->sprite = AbilitySprite(ability);
    s->gameObject()->SetActive(true);
    if (AbilityHint* hint = s->GetComponent<AbilityHint>()) hint->ShowFirstTime(ability);
  };
  root->SetActive(true);
  return choice;
}

// A small arrow under the minimap, turned towards the goal as seen from above.
CampassController* AddGoalArrow(GameObject* play) {
  GameObject* arrowGo = CreateUiObject("GoalArrow", play->transform());
  arrowGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-70, 770}, {110, 110});
  Image* back = arrowGo->AddComponent<Image>();
  back->sprite = UiSprite::kCircle;
  back->color = {1, 1, 1, 0.75f};
  back->raycastTarget = false;
  GameObject* needleGo = CreateUiObject("Arrow", arrowGo->transform());
  needleGo->GetComponent<RectTransform>()->Stretch(18, 18, 18, 18);
  Image* needle = needleGo->AddComponent<Image>();
  needle->sprite = UiSprite::kArrow;
  needle->color = MazePalette::energy;
  needle->raycastTarget = false;
  CampassController* compass = arrowGo->AddComponent<CampassController>();
  compass->arrow = needle;
  return compass;
}

// The maze's rule for the needle over the ball: it shows the way once the energy is full (the
// goal's cage is down), and goes when the level ends.
class MazeCompassRules : public Component {
 public:
  void OnEnable() override {
    if (GameEvents* events = GameEvents::Instance()) {
      events->onEnergyFull.AddListener(this, &MazeCompassRules::OnEnergyFull);
      events->onLevelCompleted.AddListener(this, &MazeCompassRules::OnLevelEnded);
      events->onLevelFailed.AddListener(this, &MazeCompassRules::OnLevelEnded);
    }
  }
  void OnDisable() override {
    if (!GameEvents::HasInstance()) return;
    GameEvents* events = GameEvents::Instance();
    events->onEnergyFull.RemoveListener(this, &MazeCompassRules::OnEnergyFull);
    events->onLevelCompleted.RemoveListener(this, &MazeCompassRules::OnLevelEnded);
    events->onLevelFailed.RemoveListener(this, &MazeCompassRules::OnLevelEnded);
  }
  void OnEnergyFull() { Raise(true); }
  void OnLevelEnded(int) { Raise(false); }

 private:
  static void Raise(bool shown) {
    if (GameEvents::HasInstance()) GameEvents::Instance()->onCompassToolChanged.Invoke(shown);
  }
};

// The needle over the ball: a slim bar with a tip, pointing along its forward axis.
void AddCompassNeedle(GameObject* ballGo) {
  static const auto shaft = MeshBuilder::Box({0.22f, 0.12f, 1.3f});
  static const auto tip = MeshBuilder::Box({0.55f, 0.12f, 0.4f});
  GameObject* compassGo = GameObject::CreateInactive("Compass", ballGo->transform());
  compassGo->transform()->SetLocalPosition({0, 2.6f, 0});
  GameObject* needle = GameObject::Create("Needle", compassGo->transform());
  for (auto [mesh, z] : {std::pair{shaft, 0.3f}, std::pair{tip, 1.05f}}) {
    GameObject* part = GameObject::Create("NeedlePart", needle->transform());
    part->transform()->SetLocalPosition({0, 0, z});
    MeshRenderer* renderer = part->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetMaterial(MazeMaterials().energy);
  }
  MeshColorEx* tint = needle->AddComponent<MeshColorEx>();
  tint->color = MazePalette::energy;
  CompasAbilityController* compass = compassGo->AddComponent<CompasAbilityController>();
  compass->meshColor = tint;
  compassGo->SetActive(true);
}

// Keeps the minimap's box where maze_camera.h says (top left, under the energy bar, at the
// proportions of the part of the maze it shows), with a frame drawn round it and the goal's arrow
// beside it; every frame, so a turned or resized window moves them too.
class MinimapLayout : public Component {
 public:
  static constexpr float kBorder = 8;  // canvas units

  Ref<Camera> minimap;
  Ref<RectTransform> hudBottom;  // the box goes under it
  Ref<RectTransform> frame;      // drawn round the box
  Ref<RectTransform> arrow;
  float windowAspect = 1;  // width over depth of what the minimap shows

  void LateUpdate() override {
    Camera* camera = minimap.Get();
    RectTransform* frameRect = frame.Get();
    if (!camera || !frameRect) return;
    const glm::vec2 screen(static_cast<float>(std::max(Screen::width(), 1)),
                           static_cast<float>(std::max(Screen::height(), 1)));
    const float bottom = hudBottom.Get() ? hudBottom->screenRect().yMax() : 0.0f;
    const UiRect box = PlaceMinimap(screen, bottom, windowAspect);
    camera->rect = {box.x / screen.x, box.y / screen.y, box.width / screen.x, box.height / screen.y};
    const float border = kBorder * frameRect->frame().scale.x;
    PlaceAt(frameRect, {box.x - border, box.y - border}, {box.xMax() + border, box.yMax() + border});
    if (RectTransform* arrowRect = arrow.Get()) {
      const glm::vec2 size = arrowRect->rectSize() * arrowRect->frame().scale;
      const glm::vec2 at(box.xMax() + border * 3, box.yMax() - size.y);
      PlaceAt(arrowRect, at, at + size);
    }
  }

 private:
  // Covers the screen rectangle from `topLeft` to `bottomRight` (pixels).
  static void PlaceAt(RectTransform* rect, glm::vec2 topLeft, glm::vec2 bottomRight) {
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.0f};
    const glm::vec2 from = rect->ScreenToParentLayout(topLeft), to = rect->ScreenToParentLayout(bottomRight);
    rect->sizeDelta = to - from;
    rect->SetPivotPosition(from);
  }
};

// The minimap's frame: four bars round its box (the UI draws over the minimap, so the frame
// leaves the inside open; the minimap's camera clears the box to its own backing colour).
GameObject* AddMinimapFrame(GameObject* play) {
  GameObject* frameGo = CreateUiObject("MinimapFrame", play->transform());
  const float t = MinimapLayout::kBorder;
  struct Bar {
    glm::vec2 anchorMin, anchorMax, pivot, size;
  };
  const Bar bars[] = {{{0, 0}, {1, 0}, {0.5f, 0}, {0, t}},
                      {{0, 1}, {1, 1}, {0.5f, 1}, {0, t}},
                      {{0, 0}, {0, 1}, {0, 0.5f}, {t, 0}},
                      {{1, 0}, {1, 1}, {1, 0.5f}, {t, 0}}};
  for (const Bar& bar : bars) {
    GameObject* barGo = CreateUiObject("Bar", frameGo->transform());
    RectTransform* rect = barGo->GetComponent<RectTransform>();
    rect->anchorMin = bar.anchorMin;
    rect->anchorMax = bar.anchorMax;
    rect->pivot = bar.pivot;
    rect->sizeDelta = bar.size;
    rect->anchoredPosition = {0, 0};
    Image* image = barGo->AddComponent<Image>();
    image->color = {1, 1, 1, 0.9f};
    image->raycastTarget = false;
  }
  return frameGo;
}

struct MazeHud {
  UISwitcher* switcher = nullptr;
  CanvasGroup* group = nullptr;
  TimeController* timer = nullptr;
  Button* homeButton = nullptr;
  PlayerInput* joystick = nullptr;
  GameObject* homeView = nullptr;
  ToolsController* tools = nullptr;
  AbilitySlot* ability = nullptr;
  GameObject* play = nullptr;
  MinimapLayout* minimap = nullptr;
};

MazeHud MakeMazeHud(GestureRecogniser* gestures) {
  MazeHud hud;
  GameObject* canvas = CreateUiObject("HUD");
  canvas->SetActive(false);
  canvas->AddComponent<Canvas>();
  canvas->GetComponent<RectTransform>()->Stretch();
  hud.group = canvas->AddComponent<CanvasGroup>();

  GameObject* play = CreateUiObject("HUD-Gameplay", canvas->transform());
  play->GetComponent<RectTransform>()->Stretch();
  AddLevelLabel(play, Tr(TextId::MazeNumber), 110, 110, 78, kInk);
  hud.timer = AddTimerBar(play, 240, 66, 48, kInk);
  // The pause button opens the overlay both modes share (resume, retry, home, settings).
  MakePauseButton(play->transform());

  GameObject* energyGo = CreateUiObject("Energy", play->transform());
  energyGo->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 325}, {520, 56});
  Image* energyBack = energyGo->AddComponent<Image>();
  energyBack->sprite = UiSprite::kRoundedRect;
  energyBack->color = {1, 1, 1, 0.75f};
  energyBack->raycastTarget = false;
  GameObject* energyFillGo = CreateUiObject("Fill", energyGo->transform());
  energyFillGo->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
  Image* energyFill = energyFillGo->AddComponent<Image>();
  energyFill->sprite = UiSprite::kRoundedRect;
  energyFill->color = MazePalette::energy;
  energyFill->fillMethod = UiFill::kHorizontal;
  energyFill->fillAmount = 0;
  energyFill->raycastTarget = false;
  // A soft glow round the bar once the energy is full.
  GameObject* glowGo = CreateUiObject("Highlight", energyGo->transform());
  glowGo->GetComponent<RectTransform>()->Stretch(-10, -10, -10, -10);
  Image* glow = glowGo->AddComponent<Image>();
  glow->sprite = UiSprite::kRoundedRect;
  glow->color = {1.0f, 0.95f, 0.55f, 0.45f};
  glow->raycastTarget = false;
  glowGo->transform()->SetSiblingIndex(0);
  glowGo->SetActive(false);
  EnergyBar* bar = energyGo->AddComponent<EnergyBar>();
  bar->slider = energyFill;
  bar->highhlight = glowGo;
  bar->label = AddText(energyGo, "EnergyText", Tr(TextId::Energy), 38, kInk);

  // The joystick: shown under the finger while it drags (when the settings ask for it).
  GameObject* stickArea = CreateUiObject("JoystickArea", play->transform());
  stickArea->GetComponent<RectTransform>()->Stretch();
  GameObject* stick = CreateUiObject("Joystick", stickArea->transform());
  RectTransform* stickRect = stick->GetComponent<RectTransform>();
  stickRect->anchorMin = stickRect->anchorMax = {0, 0};
  stickRect->sizeDelta = {300, 300};
  stickRect->anchoredPosition = {540, 1500};
  CanvasGroup* stickGroup = stick->AddComponent<CanvasGroup>();
  stickGroup->blocksRaycasts = false;
  Image* base = stick->AddComponent<Image>();
  base->sprite = UiSprite::kCircle;
  base->color = {1, 1, 1, 0.35f};
  base->raycastTarget = false;
  GameObject* thumbGo = CreateUiObject("Thumb", stick->transform());
  thumbGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {130, 130});
  Image* thumb = thumbGo->AddComponent<Image>();
  thumb->sprite = UiSprite::kCircle;
  thumb->color = {1, 1, 1, 0.8f};
  thumb->raycastTarget = false;
  GameObject* inputGo = GameObject::CreateInactive("PlayerInput", play->transform());
  hud.joystick = inputGo->AddComponent<PlayerInput>();
  hud.joystick->parentRectTrs = stickArea->GetComponent<RectTransform>();
  hud.joystick->thisRectTrs = stickRect;
  hud.joystick->bgImg = base;
  hud.joystick->thumbImg = thumb;
  hud.joystick->group = stickGroup;
  hud.joystick->gestureRecogniser = gestures;
  hud.joystick->speed = 12;
  inputGo->SetActive(true);

  // The tool slot, bottom right under the thumb: empty until a tool is picked up; a tap uses it.
  GameObject* slotGo = CreateUiObject("ToolSlot", play->transform());
  slotGo->SetActive(false);
  slotGo->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {-60, -260}, {210, 210});
  Image* slotBack = slotGo->AddComponent<Image>();
  slotBack->sprite = UiSprite::kCircle;
  slotBack->color = {1, 1, 1, 0.8f};
  slotGo->AddComponent<Button>();
  GameObject* iconGo = CreateUiObject("Icon", slotGo->transform());
  iconGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {120, 120});
  Image* icon = iconGo->AddComponent<Image>();
  icon->color = MazePalette::laser;
  icon->raycastTarget = false;
  GameObject* countGo = CreateUiObject("Count", slotGo->transform());
  countGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-20, 10}, {70, 70});
  Text* count = AddText(countGo, "CountText", "1", 48, kInk);
  // The held tool's name, over the slot for a moment after each pickup.
  GameObject* nameGo = CreateUiObject("ToolName", slotGo->transform());
  nameGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-10, -70}, {420, 80});
  Text* name = AddText(nameGo, "ToolNameText", "", 54, kWhite);
  name->alignX = UiAlignX::kRight;
  name->outlineWidth = 6;
  name->outlineColor = kInk;
  name->raycastTarget = false;
  name->gameObject()->SetActive(false);
  ToolSlot* slot = slotGo->AddComponent<ToolSlot>();
  slot->imageIcon = icon;
  slot->textCount = count;
  slot->textName = name;
  slot->hotArea = slotBack;
  slotGo->SetActive(true);
  GameObject* toolsGo = GameObject::CreateInactive("ToolsController", play->transform());
  hud.tools = toolsGo->AddComponent<ToolsController>();
  hud.tools->slotMain = slot;
  hud.tools->playerInput = hud.joystick;
  hud.tools->gestureRecognizer = gestures;
  hud.tools->consumeOnUse = true;
  toolsGo->AddComponent<MazeToolRules>()->dynamiteTemplate = MazeTemplates::Dynamite;
  toolsGo->SetActive(true);
  hud.ability = AddAbilitySlot(play);
  CampassController* goalArrow = AddGoalArrow(play);
  hud.minimap = play->AddComponent<MinimapLayout>();
  hud.minimap->hudBottom = energyGo->GetComponent<RectTransform>();
  hud.minimap->frame = AddMinimapFrame(play)->GetComponent<RectTransform>();
  hud.minimap->arrow = goalArrow->GetComponent<RectTransform>();
  hud.play = play;

  GameObject* home = CreateUiObject("HUD-Home", canvas->transform());
  home->GetComponent<RectTransform>()->Stretch();
  Image* veil = home->AddComponent<Image>();
  veil->color = {1.0f, 1.0f, 1.0f, 0.18f};
  hud.homeButton = home->AddComponent<Button>();
  hud.homeButton->pressedScale = 1.0f;
  hud.homeView = home;
  // The title sits under the front end's top bar (coins and buttons), as on the board's home.
  GameObject* titleGo = CreateUiObject("Title", home->transform());
  titleGo->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 190}, {1000, 180});
  Text* title = AddText(titleGo, "TitleText", Tr(TextId::MazeTitle), 130, kWhite);
  title->outlineWidth = 9;
  title->outlineColor = kInk;
  // Between the level markers and the BOARD button in the corner: the steering line is long
  // enough to reach over the button.
  GameObject* promptGo = CreateUiObject("Prompt", home->transform());
  promptGo->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -172}, {900, 120});
  Text* prompt =
      AddText(promptGo, "PromptText", UsesJoystick() ? SteeringPrompt::kJoystick : SteeringPrompt::kSwipes, 60, kInk);
  prompt->gameObject()->AddComponent<SteeringPrompt>();
  MakePromptPlayable(promptGo, glm::max(Font::Default().Measure(SteeringPrompt::kJoystick, prompt->fontSize),
                                        Font::Default().Measure(SteeringPrompt::kSwipes, prompt->fontSize)));
  prompt->shadowOffset = {0, 4};
  prompt->shadowColor = {1, 1, 1, 0.6f};
  AddBoardModeButton(home);

  GameObject* switcherGo = GameObject::CreateInactive("HUD-Switcher", canvas->transform());
  hud.switcher = switcherGo->AddComponent<UISwitcher>();
  hud.switcher->views = {play, home};
  hud.switcher->value = 1;
  return hud;
}

// The play view's parts that answer the ability, the hits and the goal's way: the flash, the
// choice before play (over everything else of the view) and the compass rules.
void AddMazeAbilityHud(const MazeHud& hud, Game* game) {
  AddDamageOverlay(hud.play, 0.32f);
  AddAbilityChoice(hud.play, game, hud.ability);
  GameObject::Create("MazeCompassRules")->AddComponent<MazeCompassRules>();
}

// The ball's parts for the ability and the compasses: what the ability does, the needle over
// it, and the HUD's goal arrow set to follow it.
void AddBallAbilityParts(Game& game, GameObject* ballGo) {
  ballGo->AddComponent<BallAbilities>();
  AddCompassNeedle(ballGo);
  if (CanvasGroup* hud = game.hudGroup.Get())
    if (CampassController* arrow = hud->GetComponentInChildren<CampassController>(true)) arrow->player = ballGo;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// the level

GameObject* BuildMazeLevel(Game& game, int levelIndex, const Level& level) {
  const MazeLayout layout = MazeLayout::FromLevel(level);
  if (layout.width <= 0 || layout.height <= 0 || !layout.hasStart) {
    Log::Error(Format("Maze level {0} has no grid or no start cell", levelIndex + 1));
    return nullptr;
  }
  GameObject* root = GameObject::CreateInactive("MazeLevel");
  MazeEnergy* energy = root->AddComponent<MazeEnergy>();
  root->AddComponent<MazePauseHold>();
  energy->needed = layout.energyNeeded;
  root->SetActive(true);

  // The spawner lays out the floors and walls; its cell (column, row) centre stands at the
  // board's MapToWorld of that cell.
  GameObject* spawnerGo = GameObject::CreateInactive("Maze", root->transform());
  spawnerGo->transform()->SetLocalPosition({-2.0f, 0.0f, -2.0f});
  MazeSpawner* spawner = spawnerGo->AddComponent<MazeSpawner>();
  spawner->Floor = MazeTemplates::Floor;
  spawner->Wall = MazeTemplates::Wall;
  spawner->Pillar = "";  // the corner posts go into the merged chunks too
  spawner->CellWidth = spawner->CellHeight = kCell;
  spawner->AddGaps = false;
  spawner->FullRandom = true;  // the level's walls replace the generated ones; leave the seed alone
  spawner->Algorithm = MazeGenerationAlgorithm::OldestTree;
  // The plain floors and the stone walls: few bodies and meshes, per chunk of cells.
  GameObject* staticsGo = GameObject::Create("MazeStatics", spawnerGo->transform());
  MazeStatics* statics = staticsGo->AddComponent<MazeStatics>();
  {
    const MazePieceMeshes meshes = MazeMergedMeshes();
    const MazeMaterialSet& m = MazeMaterials();
    statics->cellSize = kCell;
    statics->floorMesh = meshes.floor;
    statics->floorMeshOffset = meshes.floorOffset;
    statics->wallMesh = meshes.wall;
    statics->wallMeshOffset = meshes.wallOffset;
    statics->floorMaterial = m.floor;
    statics->wallMaterial = m.wall;
    statics->postMesh = meshes.post;
    statics->postMeshOffset = meshes.postOffset;
    statics->postMaterial = m.edge;
  }
  // Laid out while the spawner is still switched off: every piece takes its place and its view
  // first, and its body goes into the physics once, where it stands, when the spawner comes on.
  spawner->Generate(
      layout.width, layout.height,
      [&](int row, int column, MazeCell& cell) {
        FlagCell(layout, row, column, cell);
        // The spawner takes the floor template named now for this cell.
        const CellCoord c{column, row};
        const bool plain = layout.Cell(c) == MazeCellKind::Floor && !(layout.hasGoal && c == layout.goal);
        // A plain cell is no piece of its own: it goes into the merged chunks below.
        spawner->Floor = plain ? "" : MazeTemplates::Floor;
        if (plain) statics->AddFloor(c, {spawner->CellX(column), 0.0f, spawner->CellZ(row)});
      },
      [&](int side, int row, int column, const MazeCell&) -> std::string {
        const MazeSide kind = layout.Side({column, row}, LevelDirectionOfSpawnerSide(side));
        if (kind == MazeSide::Stone) return MazeTemplates::MergedStoneWall;
        if (kind == MazeSide::Edge) return MazeTemplates::EdgeWall;
        return MazeTemplates::Wall;
      });

  std::vector<Ref<GameObject>> cage;
  for (const Ref<GameObject>& wallRef : spawner->walls) {
    GameObject* wallGo = wallRef.Get();
    const MazeSpawner::WallCoord* at = wallGo ? spawner->WallCoordOf(wallGo) : nullptr;
    Wall* wall = wallGo ? wallGo->GetComponent<Wall>() : nullptr;
    if (!at || !wall) continue;
    const CellCoord c{at->column, at->row};
    const int d = LevelDirectionOfSpawnerSide(at->direction);
    ShowSide(wall, layout.Side(c, d));
    if (layout.IsCage(c, d)) cage.emplace_back(wallGo);
    if (layout.Side(c, d) == MazeSide::Stone) {
      // Sides 0 and 2 (+z, -z) lie along x.
      const bool alongX = (at->direction & 1) == 0;
      statics->AddWall(wallGo, c, wallGo->transform()->localPosition(), alongX);
    }
  }
  // The corner posts, as the spawner would place them: at each cell's lower corner, a row and a
  // column more than there are cells.
  for (int row = 0; row <= layout.height; ++row)
    for (int column = 0; column <= layout.width; ++column)
      statics->AddPost({std::min(column, layout.width - 1), std::min(row, layout.height - 1)},
                       {spawner->CellX(column) - kCell * 0.5f, 0.0f, spawner->CellZ(row) - kCell * 0.5f});
  statics->Build();
  GameObject* goalGo = nullptr;
  for (const Ref<GameObject>& floorRef : spawner->floors) {
    GameObject* floorGo = floorRef.Get();
    const MazeSpawner::CellCoordinates* at = floorGo ? spawner->FloorCoordOf(floorGo) : nullptr;
    Floor* floor = floorGo ? floorGo->GetComponent<Floor>() : nullptr;
    if (!at || !floor) continue;
    const CellCoord c{at->column, at->row};
    ShowCell(floor, layout, c);
    if (layout.hasGoal && c == layout.goal) goalGo = floorGo;
  }
  spawnerGo->SetActive(true);
  if (goalGo)
    if (GoalTrigger* goal = goalGo->GetComponentInChildren<GoalTrigger>()) goal->walls = cage;
  game.SetGoalGo(goalGo);

  for (CellCoord c : layout.energy) {
    GameObject* pickup = Templates::Instantiate(MazeTemplates::Energy, root->transform());
    pickup->transform()->SetPosition(CellCentre(c));
    pickup->GetComponent<EnergyPickup>()->energy = energy;
  }
  // Each tool item shows and holds the kind the level gives it, for the tool slot.
  // The HUD may still be hidden behind the home view: look among inactive objects too.
  ToolsController* tools = nullptr;
  if (CanvasGroup* hud = game.hudGroup.Get()) tools = hud->GetComponentInChildren<ToolsController>(true);
  for (size_t i = 0; i < layout.tools.size(); ++i) {
    GameObject* item = Templates::Instantiate(MazeTemplates::Tool, root->transform());
    item->transform()->SetPosition(CellCentre(layout.tools[i]));
    ShowToolKind(item, layout.toolKinds[i]);
    item->GetComponent<ToolPickup>()->tools = tools;
  }
  for (CellCoord c : layout.flameCells) {
    GameObject* jet = Templates::Instantiate(MazeTemplates::FlameJet, root->transform());
    jet->transform()->SetPosition(CellCentre(c));
  }

  GameObject* ballGo = Templates::Instantiate(MazeTemplates::Ball, root->transform());
  ballGo->transform()->SetPosition(CellCentre(layout.start) + glm::vec3(0, 0.05f, 0));
  RollerBall* ball = ballGo->GetComponent<RollerBall>();
  ball->ViewCamera = game.cineCamera;
  statics->ball = ball;
  // The ball's middle stays in sight: what stands in front of it fades.
  ballGo->AddComponent<KeepInSight>()->offset = {0.0f, 0.75f, 0.0f};
  AddBallAbilityParts(game, ballGo);
  if (GameObject* minimap = Engine::Current().world().Find("MinimapCamera")) ball->mMinimapCamTrs = minimap;
  // The joystick lives in the play view, which is still hidden behind the home view here.
  if (CanvasGroup* hud = game.hudGroup.Get()) ball->playerInput = hud->GetComponentInChildren<PlayerInput>(true);
  ball->camDirection = {0.0f, 11.0f, -6.5f};
  ball->hasBounds = true;
  ball->bounds = BoundsOfMaze(layout.width, layout.height);
  if (CanvasGroup* hud = game.hudGroup.Get())
    if (MinimapLayout* minimap = hud->GetComponentInChildren<MinimapLayout>(true)) {
      const MazeBounds window = MinimapWindow(CellCentre(layout.start), ball->bounds);
      minimap->windowAspect = window.width() / std::max(window.depth(), 1.0f);
    }
  {
    // The home view's overview: the maze's middle, far enough back for its width and depth to fit
    // a portrait screen (50 degrees of vertical view).
    const glm::vec3 first = CellCentre({0, 0});
    const glm::vec3 last = CellCentre({std::max(layout.width - 1, 0), std::max(layout.height - 1, 0)});
    const float width = std::abs(last.x - first.x) + kCell, depth = std::abs(last.z - first.z) + kCell;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(std::max(Screen::height(), 1));
    const float tanHalf = std::tan(glm::radians(25.0f));
    const float distance = 1.25f * std::max(width * 0.5f / (tanHalf * aspect), depth * 0.5f / tanHalf);
    ball->hasOverview = true;
    ball->overviewCentre = (first + last) * 0.5f;
    ball->overviewDistanceScale = distance / glm::length(ball->camDirection);
  }
  // The ball wears the looks the player chose in the shop: the colour, and the hat and glasses
  // whose templates the game holds.
  if (ItemsManager* items = ItemsManager::Instance()) {
    const LevelSet& set = Levels::ActiveLevelSet();
    const int colour = items->GetSelectedIndex(ItemType::Colors);
    if (set.GetSkin(ItemType::Colors, colour)) ball->SetColor(set.GetColorFor(ItemType::Colors, colour));
    for (ItemType type : {ItemType::Hats, ItemType::Glasses}) {
      const Skin* skin = set.GetSkin(type, items->GetSelectedIndex(type));
      if (!skin || skin->templateName.empty() || !Templates::Has(skin->templateName)) continue;
      if (type == ItemType::Hats)
        ball->SetHat(skin->templateName);
      else
        ball->SetGlasses(skin->templateName);
    }
  }
  return root;
}

// ---------------------------------------------------------------------------------------------
// the scene

void AddMazeModeButton(GameObject* homeView) {
  // In the bottom-right corner, clear of the board's rows and of the prompt's words.
  Button* button = AddButton(homeView, "ButtonMazeMode", Tr(TextId::MazeModeButton), {1.0f, 1.0f}, {-30, -30},
                             {250, kMinTapSize}, UiLook::blue);
  button->onClick.AddListener(button, 0, [] { SwitchMode(PlayMode::Maze); });
}

void AddBoardModeButton(GameObject* homeView) {
  Button* button = AddButton(homeView, "ButtonBoardMode", Tr(TextId::BoardModeButton), {1.0f, 1.0f}, {-30, -30},
                             {250, kMinTapSize}, UiLook::orange);
  button->onClick.AddListener(button, 0, [] { SwitchMode(PlayMode::Board); });
}

namespace {

// The frozen look: a cold wash over the whole maze while time stands still (the traps' water
// and doors stop on their own).
void AddTimeFreezeLook(GameObject* cameraGo) {
  TimeFreezePostProcessingEffect* look = cameraGo->AddComponent<TimeFreezePostProcessingEffect>();
  look->thisCamera = cameraGo->GetComponent<Camera>();
  look->time = 0.35f;
}

}  // namespace

void BuildMazeScene() {
  GameEvents::Instance();
  GameObject* cameraGo = GameObject::CreateInactive("Main Camera");
  cameraGo->SetTag("MainCamera");
  Camera* camera = cameraGo->AddComponent<Camera>();
  camera->fieldOfView = 50.0f;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 300.0f;
  camera->backgroundColor = MazePalette::background;
  cameraGo->transform()->SetPosition({0, 40, -20});
  cameraGo->transform()->LookAt(glm::vec3(0.0f));
  AddTimeFreezeLook(cameraGo);
  cameraGo->SetActive(true);

  // The minimap's camera hangs high above the ball, looking straight down, and draws into the
  // top-right corner under the HUD's bars.
  GameObject* minimapGo = GameObject::CreateInactive("MinimapCamera");
  minimapGo->transform()->SetPosition({0, 60, 0});
  minimapGo->transform()->SetEulerAngles({90, 0, 0});
  Camera* minimap = minimapGo->AddComponent<Camera>();
  minimap->orthographic = true;
  minimap->orthographicSize = 11.0f;
  minimap->nearClipPlane = 1.0f;
  minimap->farClipPlane = 120.0f;
  minimap->backgroundColor = MazePalette::edge;
  minimap->overlay = true;
  // Its box on the screen is kept by the HUD's MinimapLayout.
  minimap->depth = 1.0f;
  minimapGo->SetActive(true);

  GestureRecogniser* gestures = MakeTouchSurface();

  MazeHud hud = MakeMazeHud(gestures);

  GameObject* gameGo = GameObject::CreateInactive(Game::TYPE_NAME);
  GameMaterials* materials = gameGo->AddComponent<GameMaterials>();
  const MazeMaterialSet& m = MazeMaterials();
  materials->materialsFloor = {m.floor};
  materials->materialsWalls = {m.wall};
  materials->materialsSlidingWalls = {m.slidingWalls};
  materials->materialsTrapHoles = {m.trapHoles};
  materials->materialsTraps = {m.spikes};
  materials->materialsBonuses = {m.energy};
  materials->cameraMain = camera;
  materials->swatches = {
      ZoneSwatch(MazePalette::floor, MazePalette::wall, MazePalette::background),
      ZoneSwatch({0.96f, 0.93f, 0.97f, 1.0f}, {0.80f, 0.72f, 0.90f, 1.0f}, {0.86f, 0.82f, 0.95f, 1.0f}),
      ZoneSwatch({0.95f, 0.97f, 0.90f, 1.0f}, {0.62f, 0.82f, 0.70f, 1.0f}, {0.80f, 0.93f, 0.84f, 1.0f})};

  Game* game = gameGo->AddComponent<Game>();
  game->hudGroup = hud.group;
  game->gameMaterials = materials;
  game->cineCamera = cameraGo;
  game->gestureRecognizer = gestures;
  game->hudSwitcher = hud.switcher;
  game->timeController = hud.timer;
  game->clipBgMusic = GameSounds::Music();
  game->buildLevel = BuildMazeLevel;
  AddMazeAbilityHud(hud, game);
  MazeKeys* keys = gameGo->AddComponent<MazeKeys>();
  keys->tools = hud.tools;
  keys->ability = hud.ability;
  gameGo->AddComponent<ReplayAtOnce>()->game = game;
  hud.homeButton->onClick.AddListener(game, &Game::ShowMainHud);
  // The same front end as the board's: result panels, coins, shop, settings and level select.
  BuildFrontEnd(game, hud.homeView);
  // The minimap is part of play: the home view shows the maze whole.
  hud.switcher->onValueChanged.AddListener(minimap, 0, [minimapRef = Ref<Camera>(minimap)](int view) {
    if (Camera* cam = minimapRef.Get()) cam->SetEnabled(view == 0);
  });
  minimap->SetEnabled(hud.switcher->value == 0);
  hud.minimap->minimap = minimap;

  hud.group->gameObject()->SetActive(true);
  gameGo->SetActive(true);
  hud.switcher->gameObject()->SetActive(true);
}

}  // namespace hc
