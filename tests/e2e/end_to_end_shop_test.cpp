// The front end's shop, settings and level select, from boot with fingers only: coins bought
// looks that the crowd then wears, switches that survive a restart, and any level one tap away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/bgm.h"
#include "board/game.h"
#include "board/tile.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "effects/game_materials.h"
#include "levels/coins_manager.h"
#include "levels/items_manager.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "levels/settings.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/prefs.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"
#include "test_support/game_harness.h"
#include "ui/panel_manager.h"
#include "ui/panel_skins.h"

namespace hc {
namespace {

constexpr const char* kShop = "Panel-Skins";

// The corridor whose +5 opens the route when slid in.
std::shared_ptr<Level> Corridor() { return CorridorLevel(); }

std::vector<std::shared_ptr<Level>> Levels(int n) {
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < n; ++i) levels.push_back(Corridor());
  return levels;
}

bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::length(a - b) < 1e-3f; }

class FrontEndTest : public HeadlessGameTest {
 protected:
  void TearDown() override {
    Settings::Unload();
    HeadlessGameTest::TearDown();
  }

  // A fresh engine; the store stays when keepStore is set (the player quit and came back).
  void Restart(bool keepStore) {
    TearDown();
    if (!keepStore)
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    SetUp();
  }

  GameObject* Find(const std::string& name) { return engine->world().Find(name); }

  // Boots with these levels and the shipped set's looks, and waits for the board.
  Game* BootToBoard(std::vector<std::shared_ptr<Level>> levels) {
    BootOptions options;
    options.headless = true;
    BootGame(*engine, options);
    auto set = std::make_shared<LevelSet>();
    set->levels = std::move(levels);
    set->skins = Levels::ActiveLevelSet().skins;
    LevelSet::SetCurrent(set);
    Levels::SetLevelIndex(0);
    const bool up =
        engine->StepUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, kFrame, 600);
    if (!up) return nullptr;
    engine->StepFrames(90, kFrame);
    return Game::Instance();
  }

  // The control's object once it shows, takes input and stands on top; null if it never does.
  template <typename T = Button>
  T* WaitFor(const std::string& name, float seconds = 5.0f) {
    T* found = nullptr;
    RunUntil(
        [&] {
          GameObject* go = Find(name);
          T* c = go ? go->GetComponent<T>() : nullptr;
          if (!c || !c->IsInteractable()) return false;
          const UiRect r = go->GetComponent<RectTransform>()->screenRect();
          Graphic* hit = EventSystem::RaycastUi({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
          for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            if (t == go->transform()) return (found = c) != nullptr;
          return false;
        },
        seconds);
    return found;
  }

  void TapObject(GameObject* go) {
    const UiRect r = go->GetComponent<RectTransform>()->screenRect();
    Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  }

  // Taps the home view's shop button and waits for the shop's unlock button.
  PanelSkins* OpenShop() {
    Button* shop = WaitFor("ButtonSkins");
    if (!shop) return nullptr;
    TapButton(shop);
    if (!WaitFor("ButtonUnlockRandom")) return nullptr;
    return Find(kShop)->GetComponent<PanelSkins>();
  }

  // Runs until a new controller's board is up; `before` is taken before the load was asked for.
  bool WaitForNextBoard(Ref<Game> before) {
    return RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f);
  }

  // The shop's unlock events in analytics.jsonl, as "service event" lines.
  std::vector<std::string> ShopEventsLogged() {
    std::vector<std::string> found;
    std::ifstream in(dir.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      const nlohmann::json j = nlohmann::json::parse(line);
      const std::string event = j.value("event", "");
      if (event.rfind("Shop_ItemUnlocked_", 0) == 0) found.push_back(j.value("service", "") + " " + event);
    }
    return found;
  }

  // Instances of the last frame's plan drawn in this colour.
  static int InstancesDrawnIn(const glm::vec4& color) {
    const RenderSystem* render = RenderSystem::Current();
    int n = 0;
    for (const MeshBatch& b : render->batches())
      for (uint32_t i = 0; i < b.instanceCount; ++i)
        if (Near(render->instances()[b.firstInstance + i].color, color)) ++n;
    return n;
  }

  // Leaves the home view, slides the corridor's tile in and presses start.
  void StartRun(Game* game) {
    TapScreenCentre();
    const glm::vec2 at = ScreenPointOf({1, 1});
    const float width = glm::length(ScreenPointOf({0, 1}) - at);
    Swipe(at, {-width * 0.8f, 0});
    engine->StepFrames(15, kFrame);
    Button* start = Find("ButtonPlay")->GetComponent<Button>();
    ASSERT_TRUE(start->interactable);
    TapButton(start);
    ASSERT_TRUE(game->DidPlayGame());
  }
};

using EndToEndShop = FrontEndTest;
using EndToEndSettings = FrontEndTest;
using EndToEndLevelSelect = FrontEndTest;
using EndToEndPanelInput = FrontEndTest;

// A panel put away, left under the one opened over it or on its way out, takes no tap: the
// finger reaches what the player sees there instead.
TEST_F(EndToEndPanelInput, APanelPutAwayTakesNoTap) {
  struct Case {
    const char* what;
    std::vector<const char*> opens;  // buttons tapped in turn, each once it takes input
    const char* close;
    const char* spot;  // the control of an opened panel whose place is tapped after the close
    float tapAfter;    // seconds after the close
  };
  const Case cases[] = {
      {"settings, then levels over it, closed: the switches under it",
       {"ButtonSettings", "ButtonLevels"},
       "ButtonCloseLevels",
       "ToggleSound",
       1.0f},
      {"settings, then levels, closed: the switches, during the close",
       {"ButtonSettings", "ButtonLevels"},
       "ButtonCloseLevels",
       "ToggleMusic",
       0.1f},
      {"the shop while it closes: its unlock", {"ButtonSkins"}, "ButtonCloseSkins", "ButtonUnlockRandom", 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(false);
    CoinsManager::SetCoins(300);
    ASSERT_NE(BootToBoard(Levels(1)), nullptr);
    UiRect spot{};
    for (const char* open : c.opens) {
      Button* b = WaitFor(open);
      ASSERT_NE(b, nullptr) << open;
      if (GameObject* go = Find(c.spot); go && go->activeInHierarchy())
        spot = go->GetComponent<RectTransform>()->screenRect();
      TapButton(b);
    }
    Button* close = WaitFor(c.close);
    ASSERT_NE(close, nullptr);
    if (spot.width == 0) spot = Find(c.spot)->GetComponent<RectTransform>()->screenRect();
    TapButton(close);
    StepSeconds(c.tapAfter);
    Tap({spot.x + spot.width * 0.5f, spot.y + spot.height * 0.5f});
    // An unlock started now would switch taps off for its highlight, then die with the panel.
    EXPECT_TRUE(EventSystem::Current()->enabled()) << "no unlock started";
    StepSeconds(6.0f);
    const Settings& settings = Settings::Instance();
    EXPECT_TRUE(settings.audio && settings.music) << "no switch flipped";
    EXPECT_EQ(CoinsManager::Coins(), 300) << "nothing bought";
    EXPECT_EQ(ItemsManager::Instance()->GetAllItemsUnlockedByType(ItemType::Colors), (std::vector<int>{0}));
    EXPECT_FALSE(PanelManager::Instance()->HasAnyPanelOpened());
  }
}

TEST_F(EndToEndShop, UnlockPaysOnceRunsTheHighlightAndTheReloadedCrowdWearsTheNewColour) {
  CoinsManager::SetCoins(300);
  Game* game = BootToBoard(Levels(2));
  ASSERT_NE(game, nullptr);
  const LevelSet& set = Levels::ActiveLevelSet();
  PanelSkins* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->textUnlockRandomValue->text, "300");

  TapButton(Find("ButtonUnlockRandom")->GetComponent<Button>());
  ASSERT_TRUE(shop->isUnlocking());
  EXPECT_FALSE(EventSystem::Current()->enabled()) << "no tap reaches a control during the highlight";
  EXPECT_EQ(CoinsManager::Coins(), 300) << "the payment waits for the highlight's end";
  // A tap on close mid-highlight changes nothing.
  TapObject(Find("ButtonCloseSkins"));
  EXPECT_TRUE(shop->isUnlocking());
  ASSERT_TRUE(RunUntil([&] { return !shop->isUnlocking(); }, 6.0f));
  EXPECT_TRUE(EventSystem::Current()->enabled());

  ItemsManager* items = ItemsManager::Instance();
  // Five locked looks visited in order for 16 steps: the highlight stops on the first of them.
  EXPECT_EQ(items->GetAllItemsUnlockedByType(ItemType::Colors), (std::vector<int>{0, 1}));
  EXPECT_EQ(items->GetSelectedIndex(ItemType::Colors), 1);
  EXPECT_EQ(CoinsManager::Coins(), 0);
  // Once to each of the two sinks: level 1, item 1.
  const std::vector<std::string> events = ShopEventsLogged();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0], events[1]);
  for (const std::string& e : events) EXPECT_TRUE(e.ends_with(" Shop_ItemUnlocked_01_001")) << e;
  EXPECT_EQ(shop->textUnlockRandomValue->text, "400") << "the next entry of the price list";
  SkinSlot* chosen = shop->SlotAt(ItemType::Colors, 1);
  EXPECT_TRUE(chosen->isActive && chosen->isSelected && chosen->selected->activeSelf());
  EXPECT_FALSE(shop->SlotAt(ItemType::Colors, 0)->selected->activeSelf());

  Button* close = WaitFor("ButtonCloseSkins");
  ASSERT_NE(close, nullptr);
  Ref<Game> before(game);
  TapButton(close);
  ASSERT_TRUE(WaitForNextBoard(before)) << "closing after an unlock reloads the level";
  game = Game::Instance();
  engine->StepFrames(90, kFrame);
  StartRun(game);
  ASSERT_TRUE(RunUntil([game] { return game->GetPlayerGo(0)->mob->Count() > 0; }, 5.0f)) << "the members spawn";
  engine->StepFrames(2, kFrame);

  const glm::vec4 chosenColor = set.GetColorFor(ItemType::Colors, 1);
  const glm::vec4 firstColor = set.GetColorFor(ItemType::Colors, 0);
  const Mob* ours = game->GetPlayerGo(0)->mob.Get();
  ASSERT_GT(ours->Count(), 0);
  // Every member, the flag, the portal and the glow are drawn in the new colour; nothing in the
  // old one, and the enemy keeps its own.
  EXPECT_GE(InstancesDrawnIn(chosenColor), ours->Count() + 2);
  EXPECT_EQ(InstancesDrawnIn(firstColor), 0);
  EXPECT_GT(InstancesDrawnIn(GameMaterials::TeamColor(1)), 0);
  EXPECT_FALSE(Near(GameMaterials::TeamColor(1), chosenColor));
}

// Close tapped again while the reload it asked for runs: still one reload, logged once.
TEST_F(EndToEndShop, CloseTappedTwiceAfterAnUnlockReloadsOnce) {
  CoinsManager::SetCoins(300);
  Game* game = BootToBoard(Levels(2));
  ASSERT_NE(game, nullptr);
  PanelSkins* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  TapButton(Find("ButtonUnlockRandom")->GetComponent<Button>());
  ASSERT_TRUE(RunUntil([&] { return !shop->isUnlocking(); }, 6.0f));
  Button* close = WaitFor("ButtonCloseSkins");
  ASSERT_NE(close, nullptr);
  Ref<Game> before(game);
  TapButton(close);
  ASSERT_TRUE(before) << "the reload takes a fade";
  TapButton(close);
  Step(10);
  TapButton(close);
  ASSERT_TRUE(WaitForNextBoard(before));
  engine->StepFrames(60, kFrame);
  int restarts = 0, quits = 0;
  std::ifstream in(dir.path() / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const std::string event = nlohmann::json::parse(line).value("event", "");
    restarts += event == "level_restart";
    quits += event == "level_quit";
  }
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(Levels::LevelIndex(), 0);
}

TEST_F(EndToEndShop, TooFewCoinsShowsTheHintAndSpendsNothing) {
  CoinsManager::SetCoins(299);
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  PanelSkins* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  TapButton(Find("ButtonUnlockRandom")->GetComponent<Button>());
  EXPECT_FALSE(shop->isUnlocking());
  EXPECT_TRUE(shop->infoAnimation->showing());
  EXPECT_TRUE(Find("NotEnoughCoins")->activeSelf());
  EXPECT_EQ(CoinsManager::Coins(), 299);
  EXPECT_EQ(ItemsManager::Instance()->GetAllItemsUnlockedByType(ItemType::Colors), (std::vector<int>{0}));
  EXPECT_TRUE(ShopEventsLogged().empty());
  // A video pays the remote reward, and the unlock button takes taps again.
  TapButton(WaitFor("ButtonWatchCoins"));
  EXPECT_TRUE(RunUntil([] { return CoinsManager::Coins() == 299 + 50; }, 2.0f));
  EXPECT_TRUE(shop->buttonUnlock->interactable);
  // The hint goes by itself, and closing without an unlock only hides the panel.
  EXPECT_TRUE(RunUntil([&] { return !Find("NotEnoughCoins"); }, 3.0f));
  Ref<Game> before(Game::Instance());
  TapButton(WaitFor("ButtonCloseSkins"));
  EXPECT_TRUE(RunUntil([&] { return !Find(kShop); }, 2.0f));
  EXPECT_TRUE(before) << "no reload";
}

// Where the highlight stops, by which looks are already unlocked: the 16th locked slot visited
// in index order; a single locked look is unlocked at once.
TEST_F(EndToEndShop, TheHighlightStopsOnTheSixteenthLockedSlotVisited) {
  struct Case {
    std::vector<int> unlocked;
    int expected;
    bool highlight;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, 5, true},      // two locked (4, 5): the second
      {{0, 2, 4}, 1, true},         // three locked (1, 3, 5): the first
      {{0, 1}, 5, true},            // four locked (2..5): the fourth
      {{0, 1, 2, 3, 4}, 5, false},  // one locked: at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.unlocked));
    CoinsManager::SetCoins(100000);
    ASSERT_NE(BootToBoard(Levels(1)), nullptr);
    ItemsManager* items = ItemsManager::Instance();
    for (int i : c.unlocked) items->unlockables.SetItemUnlocked(ItemType::Colors, i, true);
    items->Save();
    const std::vector<int> prices = RemoteConfig::GetIntList(RemoteConfig::k_price_unlock_skin);
    const int price = prices[std::min(c.unlocked.size(), prices.size() - 1)];
    PanelSkins* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->textUnlockRandomValue->text, std::to_string(price));
    TapButton(Find("ButtonUnlockRandom")->GetComponent<Button>());
    EXPECT_EQ(shop->isUnlocking(), c.highlight);
    ASSERT_TRUE(RunUntil([&] { return !shop->isUnlocking(); }, 6.0f));
    EXPECT_TRUE(items->IsUnlocked(ItemType::Colors, c.expected));
    EXPECT_EQ(items->GetSelectedIndex(ItemType::Colors), c.expected);
    EXPECT_EQ(static_cast<int>(items->GetAllItemsUnlockedByType(ItemType::Colors).size()),
              static_cast<int>(c.unlocked.size()) + 1);
    EXPECT_EQ(CoinsManager::Coins(), 100000 - price);
    Restart(false);
  }
}

TEST_F(EndToEndShop, WithEverythingUnlockedTheFooterCheersAndAShortBalanceStillGetsTheHint) {
  CoinsManager::SetCoins(10);
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  ItemsManager* items = ItemsManager::Instance();
  for (int i = 0; i < 6; ++i) items->unlockables.SetItemUnlocked(ItemType::Colors, i, true);
  PanelSkins* shop = nullptr;
  TapButton(WaitFor("ButtonSkins"));
  ASSERT_TRUE(RunUntil([&] { return Find("AllUnlocked") && Find("AllUnlocked")->activeInHierarchy(); }, 3.0f));
  shop = Find(kShop)->GetComponent<PanelSkins>();
  EXPECT_EQ(shop->switcherFooter->value, 2);
  shop->OnUnlockRandom();
  EXPECT_TRUE(shop->infoAnimation->showing());
  CoinsManager::SetCoins(5000);
  const int triggers = shop->infoAnimation->triggers;
  shop->OnUnlockRandom();
  EXPECT_FALSE(shop->isUnlocking());
  EXPECT_EQ(shop->infoAnimation->triggers, triggers);
  EXPECT_EQ(CoinsManager::Coins(), 5000);

  // Choosing another unlocked look selects it at once; closing then only hides the shop.
  Ref<Game> before(Game::Instance());
  TapObject(shop->SlotAt(ItemType::Colors, 3)->gameObject());
  EXPECT_EQ(items->GetSelectedIndex(ItemType::Colors), 3);
  EXPECT_TRUE(shop->SlotAt(ItemType::Colors, 3)->selected->activeSelf());
  EXPECT_FALSE(shop->SlotAt(ItemType::Colors, 0)->selected->activeSelf());
  TapButton(WaitFor("ButtonCloseSkins"));
  EXPECT_TRUE(RunUntil([&] { return !Find(kShop); }, 2.0f));
  EXPECT_TRUE(before);
}

TEST_F(EndToEndShop, AFreeUnlockSelectsTheLookAndReloadsWithoutPayment) {
  CoinsManager::SetCoins(0);
  Game* game = BootToBoard(Levels(1));
  ASSERT_NE(game, nullptr);
  PanelSkins* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  Ref<Game> before(game);
  shop->SlotAt(ItemType::Colors, 4)->OnInactiveSkinCLicked();
  ItemsManager* items = ItemsManager::Instance();
  EXPECT_TRUE(items->IsUnlocked(ItemType::Colors, 4));
  EXPECT_EQ(items->GetSelectedIndex(ItemType::Colors), 4);
  EXPECT_EQ(CoinsManager::Coins(), 0);
  EXPECT_FALSE(shop->SlotAt(ItemType::Colors, 0)->selected->activeSelf());
  EXPECT_TRUE(WaitForNextBoard(before));
  EXPECT_EQ(GameMaterials::TeamColor(0), Levels::ActiveLevelSet().GetColorFor(ItemType::Colors, 4));
}

TEST_F(EndToEndSettings, MusicSwitchedOffStaysOffAfterAQuitAndMutesTheMusicMixer) {
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  TapButton(WaitFor("ButtonSettings"));
  Toggle* music = WaitFor<Toggle>("ToggleMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isOn());
  TapObject(music->gameObject());
  EXPECT_FALSE(music->isOn());
  float db = 0;
  ASSERT_TRUE(SettingsAudio::musicMixer && SettingsAudio::musicMixer());
  ASSERT_TRUE(SettingsAudio::musicMixer()->GetFloat("MusicAttenuation", db));
  EXPECT_FLOAT_EQ(db, -100.0f);

  Restart(true);
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  ASSERT_TRUE(SettingsAudio::musicMixer && SettingsAudio::musicMixer());
  ASSERT_TRUE(SettingsAudio::musicMixer()->GetFloat("MusicAttenuation", db));
  EXPECT_FLOAT_EQ(db, -100.0f);
  TapButton(WaitFor("ButtonSettings"));
  music = WaitFor<Toggle>("ToggleMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->isOn());
  Toggle* sound = WaitFor<Toggle>("ToggleSound");
  EXPECT_TRUE(sound->isOn()) << "only the switch flipped changed";

  // Closed and opened again, one flip is still one change: music back on.
  TapButton(WaitFor("ButtonCloseSettings"));
  ASSERT_TRUE(RunUntil([&] { return !Find("Panel-Settings"); }, 2.0f));
  TapButton(WaitFor("ButtonSettings"));
  music = WaitFor<Toggle>("ToggleMusic");
  TapObject(music->gameObject());
  EXPECT_TRUE(music->isOn());
  EXPECT_TRUE(Settings::Instance().music);
  ASSERT_TRUE(SettingsAudio::musicMixer()->GetFloat("MusicAttenuation", db));
  EXPECT_FLOAT_EQ(db, 0.0f);
}

// Every switch of the panel, flipped by a tap from its default: saved at once and applied to the
// audio side.
TEST_F(EndToEndSettings, EverySwitchIsSavedTheMomentItFlips) {
  struct Case {
    const char* toggle;
    bool Settings::*member;
    bool byDefault = true;
  };
  const Case cases[] = {{"ToggleSound", &Settings::audio},
                        {"ToggleMusic", &Settings::music},
                        {"ToggleVibration", &Settings::vibration},
                        {"ToggleJoystick", &Settings::useJoysticks},
                        {"ToggleLookAtCenter", &Settings::useLookAtTarget},
                        {"ToggleMusicInPlay", &Settings::musicInPlay},
                        {"ToggleReducedMotion", &Settings::reducedMotion, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    ASSERT_NE(BootToBoard(Levels(1)), nullptr);
    TapButton(WaitFor("ButtonSettings"));
    Toggle* toggle = WaitFor<Toggle>(c.toggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->isOn(), c.byDefault);
    TapObject(toggle->gameObject());
    // What the store holds now, read afresh.
    Settings::Unload();
    const Settings& stored = Settings::Instance();
    for (const Case& other : cases)
      EXPECT_EQ(stored.*other.member, other.member == c.member ? !other.byDefault : other.byDefault) << other.toggle;
    float sfx = 1;
    ASSERT_TRUE(SettingsAudio::sfxMixer && SettingsAudio::sfxMixer());
    ASSERT_TRUE(SettingsAudio::sfxMixer()->GetFloat("SfxAttenuation", sfx));
    EXPECT_FLOAT_EQ(sfx, c.member == &Settings::audio ? -100.0f : 0.0f);
    EXPECT_EQ(SettingsAudio::vibrationEnabled, c.member != &Settings::vibration);
    Restart(false);
  }
}

// The music plays on from the home view into play while the music-in-play switch is on; off, play
// is quiet as it always was and the home view still plays it. Flipping the switch during play
// applies at once.
TEST_F(EndToEndSettings, MusicPlaysDuringPlayUnlessItsSwitchIsOff) {
  for (const bool inPlay : {true, false}) {
    SCOPED_TRACE(inPlay ? "music in play" : "home view only");
    Settings::Instance().musicInPlay = inPlay;
    Settings::Instance().Save();
    ASSERT_NE(BootToBoard(Levels(2)), nullptr);
    AudioSource* music = Bgm::Instance()->audioSource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying()) << "the home view";
    TapScreenCentre();
    StepSeconds(2.0f);
    EXPECT_EQ(music->isPlaying(), inPlay) << "during play";
    if (inPlay) {
      EXPECT_FLOAT_EQ(music->volume, 1.0f);
    }
    Settings::Instance().musicInPlay = !inPlay;
    Bgm::ReapplyView();
    StepSeconds(2.0f);
    EXPECT_EQ(music->isPlaying(), !inPlay) << "after the switch flipped in play";
    Restart(false);
  }
}

TEST_F(EndToEndSettings, RestartGoesBackThroughStartUpToTheBoard) {
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  // Held by a handle: the controller goes away with the first scene.
  Ref<Game> before(Game::Instance());
  TapButton(WaitFor("ButtonSettings"));
  TapButton(WaitFor("ButtonReloadGame"));
  EXPECT_TRUE(RunUntil([this] { return engine->activeSceneIndex() == 0; }, 2.0f)) << "the bootstrap scene again";
  EXPECT_TRUE(RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
}

TEST_F(EndToEndSettings, PanelsAndHudRootsKeepToTheSafeArea) {
  ASSERT_NE(BootToBoard(Levels(1)), nullptr);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Screen::SetSafeArea({0, h * 0.05f, w, h * 0.9f});
  Step(2);
  auto fits = [&](const char* root) {
    SCOPED_TRACE(root);
    GameObject* go = Find(root);
    ASSERT_NE(go, nullptr);
    const UiRect r = go->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.y, h * 0.05f, 1.0f);
    EXPECT_NEAR(r.height, h * 0.9f, 1.0f);
  };
  fits("HUD-Home");
  fits("PanelsSafeArea");
  TapScreenCentre();
  Step(30);
  fits("HUD-Gameplay");
  Screen::ResetSafeArea();
}

TEST_F(EndToEndLevelSelect, TappingLevelThreePlaysItAndStoresIt) {
  Game* game = BootToBoard(Levels(5));
  ASSERT_NE(game, nullptr);
  Levels::SetLastLevelIndex(4);  // all five reached: only a reached level can be chosen
  TapButton(WaitFor("ButtonLevelSelect"));
  ASSERT_NE(WaitFor("LevelSelectSlot"), nullptr);
  GameObject* third = nullptr;
  for (Transform* t : Find("LevelsGrid")->transform()->children())
    if (SimpleGridSlot* slot = t->gameObject()->GetComponent<SimpleGridSlot>(); slot && slot->GetUserData<int>() == 2)
      third = t->gameObject();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetComponentInChildren<Text>(true)->text, "3");
  int slots = 0;
  for (Transform* t : Find("LevelsGrid")->transform()->children())
    if (t->gameObject()->activeSelf() && t->gameObject()->GetComponent<SimpleGridSlot>()) ++slots;
  EXPECT_EQ(slots, 5) << "one slot per level";
  Ref<Game> before(game);
  TapObject(third);
  ASSERT_TRUE(WaitForNextBoard(before));
  EXPECT_EQ(Game::Instance()->levelIndex(), 2);
  EXPECT_EQ(Levels::LevelIndex(), 2);
  EXPECT_EQ(Prefs::GetInt(Levels::LEVEL_INDEX_KEY, -1), 2);
}

}  // namespace
}  // namespace hc
