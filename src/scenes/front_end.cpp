#include "scenes/front_end.h"

#include "board/autoplay.h"
#include "board/game.h"
#include "frame/texts.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/show_hide_animator.h"
#include "platform/ui/ui_switcher.h"
#include "platform/ui/ui_system.h"
#include "scenes/front_end_panels.h"
#include "scenes/ui_build.h"
#include "ui/coins_animation.h"
#include "ui/coins_text.h"
#include "ui/keyboard_control.h"
#include "ui/panel_level_completed.h"
#include "ui/panel_level_failed.h"
#include "ui/panel_manager.h"
#include "ui/panel_skins.h"
#include "ui/pause_menu.h"
#include "ui/save_problem_notice.h"
#include "ui/show_main_hud_on_gesture_any_key.h"
#include "ui/take_screenshot.h"
#include "ui/ui_mystery_box_progress.h"

namespace hc {

namespace {

constexpr int kPanelsSortOrder = 10;
// This many coin images are built for the fly-over whatever the reward is, so the constant sets
// how rich it looks and not what the player earns.
constexpr int kFlyingCoins = 10;
constexpr const char* kMysteryBoxNumber = "MysteryBoxNumber";
constexpr float kMarkerSize = 104;

// One marker of the mystery-box row: a disc with a soft ring and the level's number.
GameObject* BuildMysteryBoxNumber(Transform* parent) {
  // Unlike the children below, which come from CreateUiObject, the root is created inactive and
  // gets its RectTransform by hand. It is returned still inactive, with the number component's
  // references filled in.
  GameObject* marker = GameObject::CreateInactive(kMysteryBoxNumber, parent);
  RectTransform* rect = marker->AddComponent<RectTransform>();
  rect->sizeDelta = {kMarkerSize, kMarkerSize};
  AddImage(marker, UiSprite::kCircle, {1, 1, 1, 0.55f})->raycastTarget = false;
  GameObject* inner = CreateUiObject("Inner", marker->transform());
  // An inset of 10 on each side leaves an 84 wide disc inside the 104 wide one, and the
  // half-transparent rim that stays visible is the ring.
  inner->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  Image* innerImage = AddImage(inner, UiSprite::kCircle, UiLook::white);
  innerImage->raycastTarget = false;
  GameObject* number = CreateUiObject("Number", marker->transform());
  number->GetComponent<RectTransform>()->Stretch();
  Text* text = AddLabel(number, "1", 52, UiLook::ink);
  UIMysteryBoxProgressNumber* n = marker->AddComponent<UIMysteryBoxProgressNumber>();
  n->root = rect;
  n->text = text;
  // Only the inner disc is handed over as an image, so the ring is not among the component's
  // references.
  n->imageInner = innerImage;
  return marker;
}

// The row of five markers of the current group of levels, with the box the group leads to.
void AddMysteryBoxProgress(GameObject* homeView) {
  // The check keeps a second build of the front end from registering the same template name again.
  // The template must exist before the row below refers to it by name.
  if (!Templates::Has(kMysteryBoxNumber)) Templates::Register(kMysteryBoxNumber, BuildMysteryBoxNumber);
  GameObject* row = AddUiBox(homeView, "MysteryBoxProgress", {0.5f, 1.0f}, {-60, -300}, {640, kMarkerSize});
  LayoutGroup* layout = row->AddComponent<LayoutGroup>();
  // Five markers of 104 with four gaps of 22 take 608, which fits the row's width of 640. A larger
  // marker or gap has to be checked against that width.
  layout->spacing = 22;
  UIMysteryBoxProgress* progress = row->AddComponent<UIMysteryBoxProgress>();
  progress->numberTemplate = kMysteryBoxNumber;
  progress->colorNext = UiLook::green;  // levels behind the player
  progress->colorDone = UiLook::white;  // the current level and those ahead
  GameObject* box = AddUiBox(homeView, "MysteryBox", {0.5f, 1.0f}, {330, -300}, {120, 120});
  AddImage(box, UiSprite::kGift, UiLook::orange)->raycastTarget = false;
}

// The home view's round buttons in a row at the top left, level with the balance at the top
// right: settings, the shop of looks and the level select. They sit in the top band of the
// reference layout, which every screen shape keeps clear of the board.
constexpr float kHomeButtonSize = kMinTapSize;
constexpr float kHomeButtonGap = 12;

void AddHomeButtons(GameObject* homeView) {
  struct Entry {
    const char* name;
    UiSprite icon;
    glm::vec4 color;
  };
  const Entry entries[] = {{"ButtonSettings", UiSprite::kGear, UiLook::sky},
                           {"ButtonSkins", UiSprite::kShirt, UiLook::orange},
                           {"ButtonLevelSelect", UiSprite::kGrid, UiLook::green}};
  float x = 24;
  for (const Entry& e : entries) {
    PillButton b = AddRoundButton(homeView, e.name, {0.0f, 0.0f}, {x, 40}, kHomeButtonSize, e.color, e.icon);
    if (std::string(e.name) == "ButtonSkins") {
      b.object->AddComponent<ButtonSkins>();
    } else {
      const char* panel = std::string(e.name) == "ButtonSettings" ? PanelNames::Settings : PanelNames::Levels;
      b.button->onClick.AddListener(b.button, 0, [panel] {
        if (PanelManager* panels = PanelManager::Instance()) panels->showPanel(panel);
      });
    }
    x += kHomeButtonSize + kHomeButtonGap;
  }
}

// A stretched child of `parent`.
GameObject* AddFill(GameObject* parent, const std::string& name) {
  GameObject* go = CreateUiObject(name, parent->transform());
  go->GetComponent<RectTransform>()->Stretch();
  return go;
}

void BuildCompletedPanel(GameObject* parent, GameObject* flyLayer, CoinCounter counter) {
  GameObject* root = AddPanelRoot(parent, "Panel-Level-Completed");
  PanelLevelCompleted* panel = root->AddComponent<PanelLevelCompleted>();

  GameObject* result = AddFill(root, "ResultView");
  // Three stars over the title.
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * 190.0f;
    const float y = i == 1 ? 150.0f : 190.0f;
    const float size = i == 1 ? 190.0f : 150.0f;
    GameObject* star = AddUiBox(result, "Star", {0.5f, 0.0f}, {x, y + size * 0.5f}, {size, size});
    Image* image = AddImage(star, UiSprite::kStar, UiLook::gold);
    image->raycastTarget = false;
    panel->stars.emplace_back(image);
  }
  AddTitle(result, Tr(TextId::CompletedTitle), 460);

  // The card is the reward group, a clear gap under the title's letters.
  GameObject* card = AddCard(result, 630, {860, 470});
  GameObject* caption = AddUiBox(card, "Caption", {0.5f, 0.0f}, {0, 90}, {760, 90});
  AddLabel(caption, Tr(TextId::CompletedReward), 60, {0.55f, 0.52f, 0.66f, 1});
  GameObject* coinIcon = AddUiBox(card, "RewardCoin", {0.5f, 0.0f}, {-190, 280}, {170, 170});
  AddImage(coinIcon, UiSprite::kCoin, UiLook::gold)->raycastTarget = false;
  GameObject* amount = AddUiBox(card, "Reward", {0.5f, 0.0f}, {90, 280}, {380, 190});
  Text* amountText = AddLabel(amount, TrFormat<TextId::CoinsGained>(20), 140, UiLook::gold, 8);
  CoinsText* youGot = amount->AddComponent<CoinsText>();
  youGot->textCoins = amountText;
  youGot->format = Tr(TextId::CoinsGained);

  const int doubled = RemoteConfig::GetInt(RemoteConfig::k_double_reward_level_completed);
  PillButton dbl = AddPillButton(result, "ButtonDouble", {0.5f, 0.0f}, {0, 1240}, {800, 176}, UiLook::green,
                                 TrFormat<TextId::CompletedClaim>(doubled), UiSprite::kVideo);
  PillButton next =
      AddPillButton(result, "ButtonContinue", {0.5f, 0.0f}, {0, 1470}, {620, 150}, UiLook::sky, Tr(TextId::Continue));

  auto* switcherGo = GameObject::CreateInactive("Views", root->transform());
  UISwitcher* switcher = switcherGo->AddComponent<UISwitcher>();
  switcher->views = {result};
  switcher->value = 0;
  switcherGo->SetActive(true);

  // The fly-over: coins leave the reward and land on the counter.
  GameObject* flyRoot = AddFill(flyLayer, "CoinsFly");
  flyRoot->SetActive(false);
  CanvasGroup* flyGroup = flyRoot->AddComponent<CanvasGroup>();
  CoinsAnimation* fly = flyRoot->AddComponent<CoinsAnimation>();
  fly->coinsAnimationCg = flyGroup;
  fly->coinsGeneral = counter.coins;
  fly->source = coinIcon->GetComponent<RectTransform>();
  fly->target = counter.icon;
  fly->startRadius = 70;
  fly->endRadius = 20;
  fly->minTime = 0.55f;
  fly->maxTime = 0.9f;
  fly->timeBefore = 0.15f;
  fly->timeAfter = 0.3f;
  for (int i = 0; i < kFlyingCoins; ++i) {
    GameObject* coin = AddUiBox(flyRoot, "FlyingCoin", {0.0f, 0.0f}, {0, 0}, {104, 104});
    // The flight writes the colour (white, fading at take-off and landing); the tint keeps the gold.
    Image* image = AddImage(coin, UiSprite::kCoin, UiLook::white);
    image->tint = UiLook::gold;
    image->raycastTarget = false;
    fly->images.emplace_back(image);
  }

  panel->switcher = switcher;
  panel->textYouGot = youGot;
  panel->buttonDouble = dbl.button;
  panel->buttonContinue = next.button;
  panel->coinsAnimation = fly;
}

void BuildFailedPanel(GameObject* parent) {
  GameObject* root = AddPanelRoot(parent, "Panel-Level-Failed");
  PanelLevelFailed* panel = root->AddComponent<PanelLevelFailed>();
  // The title and the icon say why the level was lost; the panel sets both as it opens.
  Text* title = AddTitle(root, Tr(TextId::FailedTitle), 460);
  GameObject* reasonIcon = AddUiBox(root, "ReasonIcon", {0.5f, 0.0f}, {0, 760}, {260, 260});
  Image* icon = AddImage(reasonIcon, UiSprite::kHeart, {0.95f, 0.45f, 0.5f, 1});
  icon->raycastTarget = false;

  GameObject* choice = AddFill(root, "ChoiceView");
  PillButton retry = AddPillButton(choice, "ButtonRetry", {0.5f, 0.0f}, {0, 1140}, {800, 176}, UiLook::green,
                                   Tr(TextId::Retry), UiSprite::kRefresh);
  PillButton skip = AddPillButton(choice, "ButtonSkip", {0.5f, 0.0f}, {0, 1380}, {800, 160}, UiLook::orange,
                                  Tr(TextId::SkipLevel), UiSprite::kVideo);
  GameObject* busy = AddFill(root, "BusyView");
  GameObject* busyText = AddUiBox(busy, "Busy", {0.5f, 0.0f}, {0, 1240}, {800, 140});
  AddLabel(busyText, Tr(TextId::Busy), 110, UiLook::white, 7);

  auto* switcherGo = GameObject::CreateInactive("Views", root->transform());
  UISwitcher* switcher = switcherGo->AddComponent<UISwitcher>();
  switcher->views = {choice, busy};
  switcher->value = 0;
  switcherGo->SetActive(true);

  panel->switcher = switcher;
  panel->buttonReload = retry.button;
  panel->buttonSkip = skip.button;
  panel->title = title;
  panel->icon = icon;
}

// "Panel-Pause": a tap anywhere resumes; the buttons resume, retry, go home or open the settings.
void BuildPausePanel(GameObject* parent, PauseMenu* menu) {
  GameObject* root = AddPanelRoot(parent, PauseMenu::PANEL);
  // Under everything else of the panel, so the buttons take their own taps.
  GameObject* tapGo = AddFill(root, "TapToResume");
  AddImage(tapGo, UiSprite::kNone, {0, 0, 0, 0});
  Button* tap = tapGo->AddComponent<Button>();
  tap->pressedScale = 1.0f;
  AddTitle(root, Tr(TextId::PausedTitle), 460);
  GameObject* icon = AddUiBox(root, "PauseIcon", {0.5f, 0.0f}, {0, 700}, {200, 200});
  AddImage(icon, UiSprite::kPause, UiLook::white)->raycastTarget = false;
  PillButton resume = AddPillButton(root, "ButtonResume", {0.5f, 0.0f}, {0, 960}, {800, 176}, UiLook::green,
                                    Tr(TextId::Resume), UiSprite::kPlay);
  PillButton retry = AddPillButton(root, "ButtonPauseRetry", {0.5f, 0.0f}, {0, 1180}, {800, 160}, UiLook::sky,
                                   Tr(TextId::Retry), UiSprite::kRefresh);
  PillButton home = AddPillButton(root, "ButtonPauseHome", {0.5f, 0.0f}, {0, 1380}, {800, 160}, UiLook::orange,
                                  Tr(TextId::Home), UiSprite::kHome);
  PillButton settings = AddPillButton(root, "ButtonPauseSettings", {0.5f, 0.0f}, {0, 1580}, {800, 160}, UiLook::lilac,
                                      Tr(TextId::SettingsTitle), UiSprite::kGear);
  menu->tapToResume = tap;
  menu->buttonResume = resume.button;
  menu->buttonRetry = retry.button;
  menu->buttonHome = home.button;
  menu->buttonSettings = settings.button;
  menu->settingsPanel = PanelNames::Settings;
}

// "Panel-Quit": asked on the home view's back key; quit ends the program, stay closes the panel.
void BuildQuitPanel(GameObject* parent) {
  GameObject* root = AddPanelRoot(parent, KeyboardControl::QUIT_PANEL);
  AddTitle(root, Tr(TextId::QuitTitle), 560);
  PillButton stay = AddPillButton(root, "ButtonStay", {0.5f, 0.0f}, {0, 900}, {800, 176}, UiLook::green,
                                  Tr(TextId::PlayOn), UiSprite::kPlay);
  PillButton quit = AddPillButton(root, "ButtonQuit", {0.5f, 0.0f}, {0, 1120}, {800, 160}, UiLook::orange,
                                  Tr(TextId::Quit), UiSprite::kCross);
  stay.object->AddComponent<ButtonClosePanel>();
  quit.button->onClick.AddListener(quit.button, 0, [] {
    Log::Info("Quit chosen on the home view");
    if (Engine::Exists()) Engine::Current().RequestQuit();
  });
}

}  // namespace

namespace {

// A white pill hung from the top-right corner, `x` canvas units in: an icon at its left, a number
// at its right. Answers the icon and the number's label.
struct CountPill {
  GameObject* pill = nullptr;
  GameObject* icon = nullptr;
  Text* number = nullptr;
};
CountPill AddCountPill(GameObject* parent, const std::string& name, float x, float width, UiSprite sprite,
                       const std::string& iconName, const std::string& text) {
  CountPill c;
  c.pill = AddUiBox(parent, name, {1.0f, 0.0f}, {x, 40}, {width, kMinTapSize});
  AddImage(c.pill, UiSprite::kRoundedRect, {1, 1, 1, 0.92f})->raycastTarget = false;
  c.icon = AddUiBox(c.pill, iconName, {0.0f, 0.5f}, {16, 0}, {92, 92});
  c.icon->GetComponent<RectTransform>()->pivot = {0.0f, 0.5f};
  AddImage(c.icon, sprite, UiLook::gold)->raycastTarget = false;
  GameObject* number = CreateUiObject("Number", c.pill->transform());
  number->GetComponent<RectTransform>()->Stretch(120, 0, 28, 0);
  c.number = AddLabel(number, text, 64, UiLook::ink);
  c.number->alignX = UiAlignX::kRight;
  return c;
}

}  // namespace

CoinCounter AddCoinCounter(GameObject* parent) {
  const CountPill pill = AddCountPill(parent, "CoinCounter", -24, 300, UiSprite::kCoin, "CoinIcon", "0");
  CoinCounter c;
  c.coins = pill.pill->AddComponent<Coins>();
  c.coins->textCoins = pill.number;
  c.icon = pill.icon->GetComponent<RectTransform>();
  return c;
}

// Beside the balance, the stars won so far: each level's best, added up.
void AddStarTotal(GameObject* homeView) {
  AddCountPill(homeView, "StarTotal", -352, 250, UiSprite::kStar, "StarIcon", Format("{0}", Levels::TotalBestStars()));
}

// Under the title, one line on a dark pill when progress cannot be saved. The line is one of the
// home view's own pieces, so the board makes room for it while it shows; the notice that shows it
// sits beside it on an object of no size, which the board ignores.
void AddSaveProblemNotice(GameObject* homeView) {
  GameObject* line = AddUiBox(homeView, "SaveProblemLine", {0.5f, 0.0f}, {0, 372}, {1040, 72});
  AddImage(line, UiSprite::kRoundedRect, UiLook::dim, 36)->raycastTarget = false;
  GameObject* textBox = CreateUiObject("Line", line->transform());
  textBox->GetComponent<RectTransform>()->Stretch(24, 0, 24, 0);
  Text* text = AddLabel(textBox, "", 34, UiLook::white);
  line->SetActive(false);
  GameObject* holder = AddUiBox(homeView, "SaveProblemNotice", {0.5f, 0.0f}, {0, 372}, {0, 0});
  SaveProblemNotice* notice = holder->AddComponent<SaveProblemNotice>();
  notice->line = line;
  notice->text = text;
}

// Returns the root inactive, so that a caller can add its panel component and set the references
// first. The ShowHideAnimator is what the manager holds for each panel, and the name is the key
// BuildFrontEnd finds it by.
GameObject* AddPanelRoot(GameObject* parent, const std::string& name) {
  GameObject* root = GameObject::CreateInactive(name, parent->transform());
  RectTransform* rect = root->AddComponent<RectTransform>();
  rect->Stretch();
  root->AddComponent<CanvasGroup>();
  root->AddComponent<ShowHideAnimator>();
  return root;
}

Text* AddTitle(GameObject* parent, const std::string& text, float y) {
  // The longest titles ("LEVEL COMPLETE!") would run to the screen's edges at full size: they
  // shrink until they keep a clear margin on both sides of the narrowest canvas.
  constexpr float kFullSize = 118, kMostWidth = 940;
  float size = kFullSize;
  const float width = Font::Default().Measure(text, kFullSize).x + 2 * 9;
  if (width > kMostWidth) size = kFullSize * kMostWidth / width;
  GameObject* box = AddUiBox(parent, "Title", {0.5f, 0.0f}, {0, y}, {1040, 190});
  Text* title = AddLabel(box, text, size, UiLook::white, 9);
  title->shadowOffset = {0, 8};
  title->shadowColor = {0, 0, 0, 0.25f};
  return title;
}

GameObject* AddCard(GameObject* parent, float y, glm::vec2 size) {
  GameObject* card = AddUiBox(parent, "Card", {0.5f, 0.0f}, {0, y}, size);
  // The pivot on the top edge makes y the card's top: the completed panel's card starts at 600, is
  // 470 tall and ends at 1070, clear of the button centred at 1240.
  card->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
  AddImage(card, UiSprite::kRoundedRect, UiLook::card, 64)->raycastTarget = false;
  return card;
}

void MakePromptPlayable(GameObject* prompt, glm::vec2 textSize) {
  // The line's text moves into a box of its own size, which takes the focus.
  GameObject* box = CreateUiObject("PromptPlay", prompt->transform());
  box->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, textSize + glm::vec2(16, 8));
  std::vector<Transform*> lines;
  for (Transform* child : prompt->transform()->children())
    if (child != box->transform()) lines.push_back(child);
  for (Transform* line : lines) line->SetParent(box->transform(), false);
  FocusTarget* play = box->AddComponent<FocusTarget>();
  play->onPress.AddListener(play, 0, [] {
    if (Game::HasInstance()) Game::Instance()->ShowMainHud();
  });
}

void BuildFrontEnd(Game* game, GameObject* homeView) {
  // --- home view: the balance and the markers of the current group of five levels
  if (homeView) {
    CoinCounter balance = AddCoinCounter(homeView);
    // Tapping the balance opens the shop too, where coins are spent.
    GameObject* balanceGo = balance.coins->gameObject();
    balanceGo->AddComponent<Button>();
    balanceGo->AddComponent<ButtonStore>();
    AddStarTotal(homeView);
    AddHomeButtons(homeView);
    AddMysteryBoxProgress(homeView);
    AddSaveProblemNotice(homeView);
    if (game) {
      // A touch that reaches the board (not a control) also leaves the home screen.
      ShowMainHudOngestureAnyKey* starter = homeView->AddComponent<ShowMainHudOngestureAnyKey>();
      starter->gestureRecogniser = game->gestureRecognizer;
    }
  }

  // --- the panels, above the HUD
  GameObject* canvasGo = CreateUiObject("Panels");
  canvasGo->SetActive(false);
  canvasGo->GetComponent<RectTransform>()->Stretch();
  canvasGo->AddComponent<Canvas>()->sortOrder = kPanelsSortOrder;

  GameObject* overlay = AddFill(canvasGo, "Overlay");
  // Catches every touch meant for the board, and holds the board still under a panel.
  AddImage(overlay, UiSprite::kNone, UiLook::dim)->holdsBehind = true;
  CanvasGroup* overlayGroup = overlay->AddComponent<CanvasGroup>();

  GameObject* safe = AddFill(canvasGo, "PanelsSafeArea");
  safe->AddComponent<SafeArea>();
  // The panels' own coin counter sits where the home view's does; the coins fly onto it.
  GameObject* top = AddFill(safe, "PanelsTop");
  CoinCounter counter = AddCoinCounter(top);
  top->SetActive(false);
  BuildCompletedPanel(safe, safe, counter);
  BuildFailedPanel(safe);
  // The pause overlay hears its requests on the canvas, which stays active. Its panel lies under
  // the settings and the level select, which it opens over itself.
  PauseMenu* pause = canvasGo->AddComponent<PauseMenu>();
  BuildPausePanel(safe, pause);
  BuildShopPanel(safe);
  BuildSettingsPanel(safe);
  BuildLevelSelectPanel(safe);
  BuildQuitPanel(safe);

  GameObject* managerGo = GameObject::CreateInactive(PanelManager::TYPE_NAME, canvasGo->transform());
  PanelManager* manager = managerGo->AddComponent<PanelManager>();
  manager->overlay = overlayGroup;
  for (const char* name : {"Panel-Level-Completed", "Panel-Level-Failed", PanelNames::Skins, PanelNames::Settings,
                           PanelNames::Levels, PauseMenu::PANEL, KeyboardControl::QUIT_PANEL})
    if (Transform* panel = safe->transform()->Find(name))
      manager->panels.emplace_back(panel->gameObject()->GetComponent<ShowHideAnimator>());
  managerGo->SetActive(true);
  // Keys and controllers: the back key and the focus ring over the panels and the home view.
  KeyboardControl* keys = canvasGo->AddComponent<KeyboardControl>();
  keys->ring = CreateFocusRing();
  keys->homeView = homeView;
  canvasGo->SetActive(true);

  // Development aids: F9 saves a screenshot; the build label never shows in play.
  GameObject::Create("TakeScreenshot")->AddComponent<TakeScreenshot>();
  GameObject* devLabel = AddUiBox(canvasGo, "DevBuildLabel", {0.0f, 1.0f}, {20, -20}, {300, 50});
  AddLabel(devLabel, Tr(TextId::DevelopmentBuild), 32, UiLook::white);
  devLabel->AddComponent<DevOnly>();

  if (game) {
    Ref<PanelManager> panels(manager);
    Ref<GameObject> topRef(top);
    Ref<CanvasGroup> hudRef(game->hudGroup.Get());
    game->onShowPanel.AddListener(manager, 0, [panels, topRef, hudRef](const std::string& title) {
      if (GameObject* t = topRef.Get()) t->SetActive(true);
      // A result panel ends the play: the play view's controls (start, hint, undo, timer) would
      // only show through the dimming under the panel's own buttons and counter.
      if (CanvasGroup* hud = hudRef.Get()) hud->alpha = 0.0f;
      if (PanelManager* m = panels.Get()) m->showPanel(title);
    });
  }
}

}  // namespace hc
