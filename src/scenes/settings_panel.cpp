// The settings panel and the level map as scene data: a card of five switches with the way to
// the level map, a restart and a rate button under them; and a scrolled grid of every level.
#include "crowds/pool_system.h"
#include "frame/texts.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_system.h"
#include "scenes/front_end_panels.h"
#include "scenes/ui_build.h"
#include "ui/button_rate_us.h"
#include "ui/level_select_gui.h"
#include "ui/panel_manager.h"
#include "ui/panel_settings.h"
#include "ui/panel_skins.h"

namespace hc {

namespace {

constexpr const char* kLevelSlot = "LevelSelectSlot";
// Eight rows share the height seven rows of a finger's size once had, so the card keeps its place
// under the title and above the home view's mode button; the switch in a row (104 high) is what a
// finger hits.
constexpr int kRows = 8;
constexpr float kRowHeight = 7 * kMinTapSize / kRows;
constexpr float kSlotSize = 160;
constexpr float kLevelsCardTop = 530;        // canvas units from the top
constexpr float kLevelsCardBottomGap = 210;  // canvas units left under the card
constexpr glm::vec4 kTrackOff{0.78f, 0.77f, 0.85f, 1.0f};

// A switch: a pill track, green with the knob on the right when on, grey with it on the left.
Toggle* AddSwitch(GameObject* parent, const std::string& name, glm::vec2 position) {
  GameObject* root = AddUiBox(parent, name, {1.0f, 0.5f}, position, {200, 104});
  // Fully clear, but it covers the whole 200 by 104 box. The track and knob images all opt out of
  // raycasts, so this is the image left to take the press for the Toggle on the same object.
  Image* hit = AddImage(root, UiSprite::kNone, {1, 1, 1, 0});
  (void)hit;
  GameObject* on = CreateUiObject("On", root->transform());
  on->GetComponent<RectTransform>()->Stretch();
  AddImage(on, UiSprite::kRoundedRect, UiLook::green)->raycastTarget = false;
  GameObject* onKnob = AddUiBox(on, "Knob", {1.0f, 0.5f}, {-10, 0}, {84, 84});
  AddImage(onKnob, UiSprite::kCircle, UiLook::white)->raycastTarget = false;
  GameObject* off = CreateUiObject("Off", root->transform());
  off->GetComponent<RectTransform>()->Stretch();
  AddImage(off, UiSprite::kRoundedRect, kTrackOff)->raycastTarget = false;
  GameObject* offKnob = AddUiBox(off, "Knob", {0.0f, 0.5f}, {10, 0}, {84, 84});
  AddImage(offKnob, UiSprite::kCircle, UiLook::white)->raycastTarget = false;
  Toggle* toggle = root->AddComponent<Toggle>();
  // On and Off are complete looks, each with its own track and knob, so changing state needs no
  // knob movement or recolouring.
  toggle->graphic = on;
  toggle->offGraphic = off;
  return toggle;
}

// One row of the card: an icon, a name and a switch.
Toggle* AddSettingRow(GameObject* card, const std::string& name, const std::string& label, UiSprite icon, int row) {
  // Rows stack downwards without gaps: row 0 starts at 70, row 4 at 70 + 4 * 150 = 670 and ends at
  // 820.
  const float y = 70 + kRowHeight * static_cast<float>(row);  // the row's top edge
  GameObject* rowGo = AddUiBox(card, name + "Row", {0.5f, 0.0f}, {0, y}, {800, kRowHeight});
  GameObject* iconGo = AddUiBox(rowGo, "Icon", {0.0f, 0.5f}, {0, 0}, {96, 96});
  AddImage(iconGo, icon, UiLook::ink)->raycastTarget = false;
  GameObject* labelGo = CreateUiObject("Name", rowGo->transform());
  // The side margins keep the text clear of its neighbours: 130 passes the 96-wide icon on the
  // left, 220 the 200-wide switch on the right.
  labelGo->GetComponent<RectTransform>()->Stretch(130, 0, 220, 0);
  Text* text = AddLabel(labelGo, label, 58, UiLook::ink);
  text->alignX = UiAlignX::kLeft;
  return AddSwitch(rowGo, name, {0, 0});
}

// One slot of the level map: a rounded body with the level's number; a gold rim behind it on
// the current level, a check badge once won with the best stars under the number, a padlock
// while locked. Everything sits on a face the refusal bump shakes.
GameObject* BuildLevelSlot(Transform* parent) {
  GameObject* root = GameObject::CreateInactive(kLevelSlot, parent);
  root->AddComponent<RectTransform>()->sizeDelta = {kSlotSize, kSlotSize};
  GameObject* face = CreateUiObject("Face", root->transform());
  face->GetComponent<RectTransform>()->Stretch();
  GameObject* rim = CreateUiObject("Current", face->transform());
  rim->GetComponent<RectTransform>()->Stretch(-12, -12, -12, -12);
  AddImage(rim, UiSprite::kRoundedRect, UiLook::gold, 48)->raycastTarget = false;
  GameObject* bodyGo = CreateUiObject("Body", face->transform());
  bodyGo->GetComponent<RectTransform>()->Stretch();
  Image* body = AddImage(bodyGo, UiSprite::kRoundedRect, UiLook::sky, 40);
  GameObject* number = CreateUiObject("Number", face->transform());
  number->GetComponent<RectTransform>()->Stretch(0, 0, 0, 24);
  Text* label = AddLabel(number, "1", 76, UiLook::white, 5);

  GameObject* lock = AddUiBox(face, "Locked", {1.0f, 1.0f}, {6, 6}, {64, 64});
  AddImage(lock, UiSprite::kCircle, UiLook::white)->raycastTarget = false;
  GameObject* lockIcon = CreateUiObject("Icon", lock->transform());
  lockIcon->GetComponent<RectTransform>()->Stretch(14, 12, 14, 14);
  AddImage(lockIcon, UiSprite::kLock, UiLook::ink)->raycastTarget = false;

  GameObject* won = AddUiBox(face, "Won", {1.0f, 0.0f}, {10, -10}, {64, 64});
  AddImage(won, UiSprite::kCircle, UiLook::white)->raycastTarget = false;
  GameObject* check = CreateUiObject("Icon", won->transform());
  check->GetComponent<RectTransform>()->Stretch(12, 12, 12, 12);
  AddImage(check, UiSprite::kCheck, UiLook::green)->raycastTarget = false;

  Button* button = root->AddComponent<Button>();
  button->targetGraphic = body;
  root->AddComponent<SimpleGridSlot>();
  LevelMapSlot* slot = root->AddComponent<LevelMapSlot>();
  slot->face = face->GetComponent<RectTransform>();
  slot->body = body;
  slot->number = label;
  slot->lockMark = lock;
  slot->currentMark = rim;
  slot->wonMark = won;
  slot->colorOpen = UiLook::sky;
  slot->colorWon = UiLook::green;
  slot->colorCurrent = UiLook::orange;
  for (int i = 0; i < LevelMapSlot::MAX_STARS; ++i) {
    GameObject* star = AddUiBox(face, "Star", {0.5f, 1.0f}, {(i - 1) * 40.0f, -14}, {38, 38});
    Image* image = AddImage(star, UiSprite::kStar, UiLook::gold);
    image->raycastTarget = false;
    slot->stars.emplace_back(image);
  }
  return root;
}

// Looks the manager up on each call, and does nothing if there is none.
void OpenPanel(const char* name) {
  if (PanelManager* panels = PanelManager::Instance()) panels->showPanel(name);
}

}  // namespace

void BuildSettingsPanel(GameObject* parent) {
  GameObject* root = AddPanelRoot(parent, PanelNames::Settings);
  AddTitle(root, Tr(TextId::SettingsTitle), 320);
  // The rows, the two buttons under them, and margins.
  GameObject* card = AddCard(root, 530, {940, 70 + kRowHeight * kRows + 40 + kMinTapSize + 70});
  PillButton close = AddRoundButton(card, "ButtonCloseSettings", {1.0f, 0.0f}, {30, -30}, kMinTapSize, UiLook::orange,
                                    UiSprite::kCross);
  close.object->AddComponent<ButtonClosePanel>();

  PanelSettings* panel = root->AddComponent<PanelSettings>();
  panel->toggleSound = AddSettingRow(card, "ToggleSound", Tr(TextId::SettingSound), UiSprite::kSpeaker, 0);
  panel->toggleMusic = AddSettingRow(card, "ToggleMusic", Tr(TextId::SettingMusic), UiSprite::kMusicNote, 1);
  panel->toggleMusicInPlay =
      AddSettingRow(card, "ToggleMusicInPlay", Tr(TextId::SettingMusicInPlay), UiSprite::kMusicNote, 2);
  panel->toggleVibration =
      AddSettingRow(card, "ToggleVibration", Tr(TextId::SettingVibration), UiSprite::kVibration, 3);
  panel->toggleUseJoystick = AddSettingRow(card, "ToggleJoystick", Tr(TextId::SettingJoystick), UiSprite::kHand, 4);
  panel->toggleLookAtCenter =
      AddSettingRow(card, "ToggleLookAtCenter", Tr(TextId::SettingCentreView), UiSprite::kTriangle, 5);
  panel->toggleReducedMotion =
      AddSettingRow(card, "ToggleReducedMotion", Tr(TextId::SettingLessMotion), UiSprite::kArrow, 6);

  // The text size: a pill on the row's right that steps through the sizes.
  {
    const float y = 70 + kRowHeight * 7;
    GameObject* rowGo = AddUiBox(card, "TextSizeRow", {0.5f, 0.0f}, {0, y}, {800, kRowHeight});
    GameObject* iconGo = AddUiBox(rowGo, "Icon", {0.0f, 0.5f}, {0, 0}, {96, 96});
    AddLabel(iconGo, Tr(TextId::SettingTextSizeIcon), 64, UiLook::ink);
    GameObject* labelGo = CreateUiObject("Name", rowGo->transform());
    labelGo->GetComponent<RectTransform>()->Stretch(130, 0, 220, 0);
    AddLabel(labelGo, Tr(TextId::SettingTextSize), 58, UiLook::ink)->alignX = UiAlignX::kLeft;
    PillButton size = AddPillButton(rowGo, "ButtonTextSize", {1.0f, 0.5f}, {0, 0}, {200, kMinTapSize}, UiLook::skyDeep,
                                    TrFormat<TextId::SettingTextSizeValue>(100));
    panel->buttonTextSize = size.button;
    panel->textSizeLabel = size.label;
  }

  const float buttonsTop = 70 + kRowHeight * kRows + 40;
  PillButton levels = AddPillButton(card, "ButtonLevels", {0.5f, 0.0f}, {-195, buttonsTop}, {370, kMinTapSize},
                                    UiLook::skyDeep, Tr(TextId::LevelsTitle), UiSprite::kGrid);
  levels.button->onClick.AddListener(levels.button, 0, [] { OpenPanel(PanelNames::Levels); });
  PillButton restart = AddPillButton(card, "ButtonReloadGame", {0.5f, 0.0f}, {195, buttonsTop}, {370, kMinTapSize},
                                     UiLook::orangeDeep, Tr(TextId::RestartGame), UiSprite::kRefresh);
  restart.object->AddComponent<ButtonReloadGame>();
  restart.label->fontSize = 44;
  levels.label->fontSize = 44;
  GameObject* rateGo = GameObject::CreateInactive("RateHolder", card->transform());
  rateGo->AddComponent<RectTransform>()->Stretch();
  PillButton rate = AddPillButton(rateGo, "ButtonRateUs", {0.5f, 0.0f}, {0, buttonsTop + 150}, {500, 110}, UiLook::gold,
                                  Tr(TextId::RateUs), UiSprite::kStar);
  rate.label->fontSize = 44;
  rate.object->AddComponent<ButtonRateUs>()->hidePanels = true;
  rateGo->SetActive(true);
}

void BuildLevelSelectPanel(GameObject* parent) {
  if (!Templates::Has(kLevelSlot)) Templates::Register(kLevelSlot, BuildLevelSlot);
  GameObject* root = AddPanelRoot(parent, PanelNames::Levels);
  AddTitle(root, Tr(TextId::LevelsTitle), 320);
  // The card runs from under the title to near the bottom edge, so a taller screen shows more
  // of the map.
  GameObject* card = AddCard(root, kLevelsCardTop, {940, 1180});
  RectTransform* cardRect = card->GetComponent<RectTransform>();
  cardRect->anchorMin = {0.5f, 0.0f};
  cardRect->anchorMax = {0.5f, 1.0f};
  cardRect->sizeDelta.y = -(kLevelsCardTop + kLevelsCardBottomGap);
  GameObject* header = AddUiBox(card, "Progress", {0.5f, 0.0f}, {0, 58}, {640, 80});
  Text* progress = AddLabel(header, TrFormat<TextId::LevelNumber>(1), 52, {0.55f, 0.52f, 0.66f, 1});

  // The map scrolls inside the card and is clipped to it. The clear backdrop makes the gaps
  // between the slots take a drag too.
  GameObject* view = CreateUiObject("LevelsView", card->transform());
  // Below the header box (58 to 138 units from the card top), so no slot scrolls under its text.
  view->GetComponent<RectTransform>()->Stretch(24, 146, 24, 28);
  AddImage(view, UiSprite::kNone, {1, 1, 1, 0});
  // Of 200 slots a handful show: the others are skipped (a slot's badges and rim reach at most
  // 16 units past it).
  view->AddComponent<RectMask>()->cullMargin = 24;
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  GameObject* grid = CreateUiObject("LevelsGrid", view->transform());
  scroll->content = grid->GetComponent<RectTransform>();
  GridLayout* layout = grid->AddComponent<GridLayout>();
  layout->columns = 4;
  layout->cellSize = {kSlotSize, kSlotSize};
  layout->spacing = {46, 40};
  Spawner* spawner = grid->AddComponent<Spawner>();
  spawner->templateName = kLevelSlot;

  // After the view, so that it draws over the map and takes its taps first.
  PillButton close =
      AddRoundButton(card, "ButtonCloseLevels", {1.0f, 0.0f}, {30, -30}, kMinTapSize, UiLook::orange, UiSprite::kCross);
  close.object->AddComponent<ButtonClosePanel>();
  LevelSelectGUI* gui = root->AddComponent<LevelSelectGUI>();
  gui->levelsSpawner = spawner;
  gui->scroll = scroll;
  gui->textProgress = progress;
}

}  // namespace hc
