// The game loop a player lives in, from boot with fingers only: a level won or lost ends on its
// result panel, the panel pays and shows the coins, and its buttons carry the player on (next
// level, retry, skip by a rewarded video), with the ads granted at once or through the simulated
// ad screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/tile.h"
#include "levels/coins_manager.h"
#include "levels/levels.h"
#include "platform/core/prefs.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/ad_manager.h"
#include "services/ad_screen.h"
#include "test_support/game_harness.h"
#include "ui/coins_animation.h"
#include "ui/coins_text.h"
#include "ui/panel_level_completed.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

constexpr const char* kCompleted = "Panel-Level-Completed";
constexpr const char* kFailed = "Panel-Level-Failed";

std::shared_ptr<Level> Corridor(LevelEntityType piece, int count) { return CorridorLevel(piece, count); }
std::shared_ptr<Level> Winnable() { return Corridor(LevelEntityType::Goal, 5); }
std::shared_ptr<Level> Losing() { return Corridor(LevelEntityType::Trap, 3); }

class EndToEndPanels : public HeadlessGameTest {
 protected:
  // Boots with these levels, the first current, and taps the home screen away; ads go through
  // the simulated ad screen of adSeconds when that is above 0.
  Game* Boot(std::vector<std::shared_ptr<Level>> levels, float adSeconds = 0) {
    Game* game = BootToBoard(std::move(levels), adSeconds);
    if (game) TapScreenCentre();
    return game;
  }

  // After a tap that asks for an ad of adSeconds: the ad screen covers the game for its time,
  // and nothing has been decided while it shows. Answers whether it showed.
  bool AdShowsFor(float adSeconds) {
    AdScreen* screen = AdScreen::Instance();
    if (!screen || !screen->isShowing()) return false;
    StepSeconds(adSeconds * 0.4f);
    return screen->isShowing() && screen->isCountdownRunning();
  }

  // Closes the simulated ad as soon as its cross shows; false if it never does.
  bool CloseAdEarly() {
    AdScreen* screen = AdScreen::Instance();
    if (!screen) return false;
    const bool closable = RunUntil([screen] { return screen->buttonClose->IsInteractable(); }, 10.0f);
    if (closable) TapButton(screen->buttonClose.Get());
    return closable && !screen->isShowing();
  }

  // Slides the corridor's tile in with a finger, presses start and waits for a result panel.
  void PlayCorridor(Game* game) {
    const CellCoord cell{1, 1};
    ASSERT_NE(game->FindTileAt(cell), nullptr);
    const glm::vec2 at = ScreenPointOf(cell);
    const float width = glm::length(ScreenPointOf({0, 1}) - at);
    Swipe(at, {-width * 0.8f, 0});
    engine->StepFrames(15, kFrame);
    Button* start = engine->world().Find("ButtonPlay")->GetComponent<Button>();
    ASSERT_TRUE(start->interactable) << "the slide opened the route";
    TapButton(start);
    ASSERT_TRUE(game->DidPlayGame());
    ASSERT_TRUE(RunUntil([] { return PanelManager::Instance()->HasAnyPanelOpened(); }, 30.0f)) << "no result panel";
  }

  // The panel's button once it shows, takes input and stands on top; null if it never does.
  Button* WaitForButton(const std::string& name, float seconds = 5.0f) {
    Button* found = nullptr;
    RunUntil(
        [&] {
          GameObject* go = engine->world().Find(name);
          Button* b = go ? go->GetComponent<Button>() : nullptr;
          if (!b || !b->IsInteractable()) return false;
          const UiRect r = go->GetComponent<RectTransform>()->screenRect();
          Graphic* hit = EventSystem::RaycastUi({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
          for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            if (t == go->transform()) return (found = b) != nullptr;
          return false;
        },
        seconds);
    return found;
  }

  bool Showing(const char* panel) { return engine->world().Find(panel) != nullptr; }

  // Runs until the game scene was loaded again and its board is up.
  bool WaitForNextBoard(Game* game) {
    // A new controller may take the old one's address: tell them apart by a handle.
    Ref<Game> before(game);
    return RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f);
  }

  std::vector<nlohmann::json> Analytics() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  bool Logged(const std::string& event) {
    for (const auto& line : Analytics())
      if (line.value("event", "") == event) return true;
    return false;
  }
};

TEST_F(EndToEndPanels, WinPaysTheBaseRewardOnTheCounterAndContinueGoesToTheNextLevel) {
  Game* game = Boot({Winnable(), Winnable()});
  ASSERT_NE(game, nullptr);
  PlayCorridor(game);
  EXPECT_TRUE(Showing(kCompleted));
  EXPECT_EQ(CoinsManager::Coins(), 0) << "nothing is paid before the grant";
  StepSeconds(4.0f);  // the grant after 2 s of real time, and the coins fly to the counter
  EXPECT_EQ(CoinsManager::Coins(), 20);
  Text* counter = engine->world().Find("CoinCounter")->GetComponentInChildren<CoinsText>()->textCoins.Get();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->text, "20") << "the counter counted the landed coins";
  Button* next = WaitForButton("ButtonContinue");
  ASSERT_NE(next, nullptr);
  TapButton(next);
  ASSERT_TRUE(WaitForNextBoard(game));
  EXPECT_EQ(Levels::LevelIndex(), 1);
  EXPECT_EQ(CoinsManager::Coins(), 20) << "paid once";
  Prefs::Close();
  Prefs::Open(dir.path());
  EXPECT_EQ(Prefs::GetInt("_challengeLevelIndex", -1), 1) << "the next level is stored";
  EXPECT_EQ(Prefs::GetInt("_coins", -1), 20);
}

TEST_F(EndToEndPanels, FailedPanelRetriesTheSameLevelAndSkipsByVideo) {
  struct Case {
    const char* button;
    int levelAfter;
    const char* event;
    bool video;
  } cases[] = {{"ButtonRetry", 0, "level_restart", false}, {"ButtonSkip", 1, "level_skip", true}};
  for (float adSeconds : {0.0f, 1.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (adSeconds > 0 ? " with the simulated ad" : ""));
      Restart();
      Game* game = Boot({Losing(), Winnable()}, adSeconds);
      ASSERT_NE(game, nullptr);
      PlayCorridor(game);
      EXPECT_TRUE(Showing(kFailed));
      Button* button = WaitForButton(c.button);
      ASSERT_NE(button, nullptr);
      TapButton(button);
      if (c.video && adSeconds > 0) {
        ASSERT_TRUE(AdShowsFor(adSeconds)) << "the skip waits for the ad";
        EXPECT_EQ(Levels::LevelIndex(), 0);
        EXPECT_FALSE(Logged(c.event));
      }
      ASSERT_TRUE(WaitForNextBoard(game));
      EXPECT_EQ(Levels::LevelIndex(), c.levelAfter);
      EXPECT_TRUE(Logged(c.event));
    }
  }
}

// A rewarded video closed before its end pays nothing and changes no level, and its panel
// still takes the player on.
TEST_F(EndToEndPanels, AVideoClosedEarlyPaysNothingAndThePanelStaysUsable) {
  struct Case {
    const char* what;
    bool won;
    const char* video;  // the button that asks for the video
    const char* then;   // the button that carries on afterwards
    int coins;          // paid in all, with the base reward of a win
    int levelAfter;
  } cases[] = {
      {"the failed panel's skip", false, "ButtonSkip", "ButtonRetry", 0, 0},
      {"the completed panel's double", true, "ButtonDouble", "ButtonContinue", 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Game* game = Boot({Winnable(), Winnable()}, 2.0f);
    ASSERT_NE(game, nullptr);
    if (c.won)
      game->CompleteGame(0, nullptr);
    else
      game->FailGame(0);
    StepSeconds(2.6f);  // a win's base reward is granted by now
    Button* video = WaitForButton(c.video);
    ASSERT_NE(video, nullptr);
    TapButton(video);
    ASSERT_TRUE(AdShowsFor(2.0f));
    ASSERT_TRUE(CloseAdEarly());
    StepSeconds(3.0f);  // past the ad's own end
    EXPECT_EQ(CoinsManager::Coins(), c.coins);
    EXPECT_EQ(Levels::LevelIndex(), 0);
    EXPECT_FALSE(Logged("level_skip"));
    Button* then = WaitForButton(c.then, 1.0f);
    ASSERT_NE(then, nullptr) << "the panel still takes the player on";
    TapButton(then);
    ASSERT_TRUE(WaitForNextBoard(game));
    EXPECT_EQ(Levels::LevelIndex(), c.levelAfter);
    EXPECT_EQ(CoinsManager::Coins(), c.coins) << "nothing more paid";
  }
}

TEST_F(EndToEndPanels, TheLastLevelOffersNoSkip) {
  Game* game = Boot({Losing()});
  ASSERT_NE(game, nullptr);
  PlayCorridor(game);
  ASSERT_NE(WaitForButton("ButtonRetry"), nullptr);
  EXPECT_EQ(engine->world().Find("ButtonSkip"), nullptr);
}

// Whatever the moment of the taps, a won level pays the base reward, or the double total after a
// claim, and pays it once.
TEST_F(EndToEndPanels, AWinPaysExactlyOnceWhateverTheTimingOfTheTaps) {
  struct Case {
    const char* what;
    float doubleAt;    // seconds after the panel opened, < 0 for never
    float continueAt;  // likewise
    float adSeconds;
    int coins;
  } cases[] = {
      {"wait for the grant, then continue", -1, 3.0f, 0, 20},
      {"continue as soon as it shows, before the grant", -1, 2.0f, 0, 20},
      {"double before the grant", 1.1f, -1, 0, 100},
      {"double after the grant", 2.6f, -1, 0, 100},
      {"double with a simulated ad running over the grant", 1.1f, -1, 1.5f, 100},
      {"double with a simulated ad after the grant", 2.6f, -1, 1.0f, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Game* game = Boot({Winnable(), Winnable()}, c.adSeconds);
    ASSERT_NE(game, nullptr);
    game->CompleteGame(0, nullptr);
    ASSERT_TRUE(RunUntil([this] { return Showing(kCompleted); }, 2.0f));
    float opened = 0;
    auto tapAt = [&](const char* name, float at) {
      if (at < 0) return;
      StepSeconds(at - opened);
      opened = at;
      Button* b = WaitForButton(name, 1.0f);
      ASSERT_NE(b, nullptr) << name;
      TapButton(b);
    };
    if (c.doubleAt >= 0) {
      tapAt("ButtonDouble", c.doubleAt);
      if (c.adSeconds > 0) {
        ASSERT_TRUE(AdShowsFor(c.adSeconds)) << "the claim waits for the ad";
      }
    }
    tapAt("ButtonContinue", c.continueAt);
    ASSERT_TRUE(WaitForNextBoard(game));
    StepSeconds(1.0f);
    EXPECT_EQ(CoinsManager::Coins(), c.coins);
    EXPECT_EQ(Levels::LevelIndex(), 1);
  }
}

// What a player saw of the completed panel, frame by frame, from its opening to the next board.
struct PanelWatch {
  int coins = -1;                // the stored balance once the next board is up and every ad has ended
  bool adShown = false;          // the rewarded ad screen came up
  int counterAboveBalance = 0;   // frames on which the panel's counter showed more than the balance
  std::string lastCounter;       // the counter's text on the panel's last frame
  int balanceAtLastFrame = -1;   // the stored balance then
  std::string rewardAfterGrant;  // the reward card's amount 0.5 s after the automatic grant, "" if hidden
  std::string lastReward;        // the last amount the reward card showed before the panel went
  float lastRewardShownFor = 0;  // for how long it showed, seconds
  bool nextBoard = false;
};

// Plays one won level's completed panel with fingers: each tap lands at `at` seconds after the
// panel opened, on the centre of the button's place whether or not the button shows then.
class EndToEndCompletedPanel : public EndToEndPanels {
 protected:
  struct FingerTap {
    const char* button;  // "double" or "continue"
    float at;
  };

  PanelWatch Play(const std::vector<FingerTap>& taps, float adSeconds) {
    PanelWatch w;
    Game* game = Boot({Winnable(), Winnable()});
    if (!game) return w;
    // Start-up sets the ad length from its own options: set it for this game after.
    AdManager::SetSimulatedAdSeconds(adSeconds);
    game->CompleteGame(0, nullptr);
    if (!RunUntil([this] { return Showing(kCompleted); }, 2.0f)) return w;
    PanelLevelCompleted* panel = engine->world().Find(kCompleted)->GetComponent<PanelLevelCompleted>();
    const Ref<PanelLevelCompleted> alive(panel);
    const Ref<Button> dbl = panel->buttonDouble, next = panel->buttonContinue;
    const Ref<CoinsText> counter = panel->coinsAnimation->coinsGeneral, reward = panel->textYouGot;
    const Ref<Game> before(game);
    std::vector<FingerTap> due = taps;
    float t = 0, grantedAt = -1, shownSince = 0;
    std::string shown;
    while (t < 20.0f && !(!before && Game::HasInstance() && Game::Instance()->levelRoot())) {
      for (auto it = due.begin(); it != due.end();) {
        if (it->at > t) {
          ++it;
          continue;
        }
        const Ref<Button>& b = std::string(it->button) == "double" ? dbl : next;
        if (b) {
          const UiRect r = b->GetComponent<RectTransform>()->screenRect();
          Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
          t += 2 * kFrame;
        }
        it = due.erase(it);
      }
      Step();
      t += kFrame;
      if (AdScreen::HasInstance() && AdScreen::Instance()->isShowing()) w.adShown = true;
      if (!alive) continue;
      if (grantedAt < 0 && CoinsManager::Coins() > 0) grantedAt = t;
      const std::string now = RewardShown(reward);
      if (now != shown) shown = now, shownSince = t;
      if (grantedAt >= 0 && t - grantedAt < 0.5f) w.rewardAfterGrant = now;
      if (!now.empty()) {
        w.lastReward = now;
        w.lastRewardShownFor = t - shownSince;
      }
      if (counter && counter->textCoins) {
        w.lastCounter = counter->textCoins->text;
        w.balanceAtLastFrame = CoinsManager::Coins();
        if (std::stoi(w.lastCounter) > CoinsManager::Coins()) ++w.counterAboveBalance;
      }
    }
    w.nextBoard = !before && Game::HasInstance() && Game::Instance()->levelRoot();
    // A late answer of the ad must not pay anything more.
    StepSeconds(adSeconds + 1.0f);
    w.coins = CoinsManager::Coins();
    return w;
  }

  // The reward card's amount as the player sees it, or "" when the card or the amount is hidden.
  static std::string RewardShown(const Ref<CoinsText>& reward) {
    if (!reward || !reward->gameObject()->activeInHierarchy() || !reward->textCoins) return "";
    if (reward->transform()->lossyScale().x < 0.5f) return "";
    return reward->textCoins->text;
  }
};

// Continue and the double claim, tapped in either order, at any moment of the grant, with ads of
// any length: the level pays the base or the double, once, and always moves on. Once continue is
// tapped the claim no longer starts an ad; a claim already running holds the move on until the
// ad answers.
TEST_F(EndToEndCompletedPanel, ContinueAndDoubleInAnyOrderPayTheBaseOrTheDoubleOnce) {
  struct Order {
    const char* what;
    std::vector<FingerTap> taps;
    bool claims;  // the claim counts: 100 and an ad, else 20 and none
  } orders[] = {
      {"continue while the coins fly, then double", {{"continue", 2.6f}, {"double", 2.8f}}, false},
      {"continue before the grant, then double", {{"continue", 2.05f}, {"double", 2.15f}}, false},
      {"continue after the coins landed, then double at once", {{"continue", 4.5f}, {"double", 4.5f}}, false},
      {"double before the grant, then continue", {{"double", 1.1f}, {"continue", 2.1f}}, true},
      {"double while the coins fly, then continue", {{"double", 2.6f}, {"continue", 2.7f}}, true},
      {"double after the coins landed", {{"double", 4.5f}}, true},
  };
  for (float adSeconds : {0.0f, 2.0f, 3.0f, 6.0f}) {
    for (const Order& o : orders) {
      SCOPED_TRACE(std::string(o.what) + ", ad of " + std::to_string(adSeconds) + " s");
      Restart();
      const PanelWatch w = Play(o.taps, adSeconds);
      EXPECT_TRUE(w.nextBoard) << "the level moved on";
      EXPECT_EQ(w.coins, o.claims ? 100 : 20);
      EXPECT_EQ(Levels::LevelIndex(), 1);
      if (adSeconds > 0) {
        EXPECT_EQ(w.adShown, o.claims);
      }
    }
  }
}

// The panel's counter never runs ahead of the stored balance, and it shows the balance when the
// panel goes, even when a claim pays while the grant's coins are still landing.
TEST_F(EndToEndCompletedPanel, TheCounterSettlesOnTheStoredBalance) {
  const std::vector<FingerTap> claims[] = {
      {{"double", 2.45f}}, {{"double", 2.6f}}, {{"double", 4.5f}}, {{"continue", 2.6f}}};
  for (const auto& taps : claims) {
    SCOPED_TRACE(std::string(taps[0].button) + " at " + std::to_string(taps[0].at));
    Restart();
    const PanelWatch w = Play(taps, 0.0f);
    ASSERT_TRUE(w.nextBoard);
    EXPECT_EQ(w.counterAboveBalance, 0) << "frames with the counter above the balance";
    EXPECT_EQ(w.lastCounter, std::to_string(w.balanceAtLastFrame));
  }
}

// The reward card keeps its amount after the grant, and a double claim shows the doubled amount
// for a moment before the level moves on.
TEST_F(EndToEndCompletedPanel, TheRewardCardKeepsTheAmountAndShowsTheDoubledOne) {
  PanelWatch w = Play({{"continue", 4.5f}}, 0.0f);
  ASSERT_TRUE(w.nextBoard);
  EXPECT_EQ(w.rewardAfterGrant, "+20");
  EXPECT_EQ(w.lastReward, "+20");
  for (float adSeconds : {0.0f, 2.0f}) {
    SCOPED_TRACE("ad of " + std::to_string(adSeconds) + " s");
    Restart();
    w = Play({{"double", 3.0f}}, adSeconds);
    ASSERT_TRUE(w.nextBoard);
    EXPECT_EQ(w.rewardAfterGrant, "+20");
    EXPECT_EQ(w.lastReward, "+100");
    EXPECT_GE(w.lastRewardShownFor, 0.5f) << "the doubled amount shows for a moment";
  }
}

TEST_F(EndToEndPanels, ClosingTheGameOverTheCompletedPanelKeepsTheProgressAndTheCoins) {
  Game* game = Boot({Winnable(), Winnable()});
  ASSERT_NE(game, nullptr);
  PlayCorridor(game);
  ASSERT_TRUE(Showing(kCompleted));
  StepSeconds(0.5f);  // before the grant
  ASSERT_EQ(CoinsManager::Coins(), 0);
  // Quit: the engine closes with the panel open.
  engine.reset();
  Prefs::Close();
  Levels::UnloadRecords();

  Prefs::Open(dir.path());
  EXPECT_EQ(Prefs::GetInt("_coins", -1), 20) << "the pending reward was stored";
  EXPECT_EQ(Prefs::GetInt("_challengeLevelIndex", -1), 1);
  // Start again: the next level is the current one.
  engine = std::make_unique<Engine>();
  BootOptions options;
  options.headless = true;
  BootGame(*engine, options);
  ASSERT_TRUE(RunUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
  EXPECT_EQ(Game::Instance()->levelIndex(), 1);
  EXPECT_EQ(CoinsManager::Coins(), 20);
}

// Killed on the completed panel at any instant: what the file holds then pays each level it
// counts as won exactly once (the reward and the record that the level is paid are one write), and
// the next start goes on past a paid level instead of paying it again.
TEST_F(EndToEndPanels, AKillOnTheCompletedPanelNeverPaysTheLevelTwice) {
  const std::filesystem::path store = dir.path() / Prefs::FILE_NAME;
  auto paidFor = [](const nlohmann::json& file) {
    const int index = file.value("_challengeLevelIndex", 0);
    return index + (file.contains("_paidLevelIndex") && file["_paidLevelIndex"] == index ? 1 : 0);
  };
  Game* game = Boot({Winnable(), Winnable(), Winnable()});
  ASSERT_NE(game, nullptr);
  game->CompleteGame(0, nullptr);
  ASSERT_TRUE(RunUntil([this] { return Showing(kCompleted); }, 2.0f));
  std::string killedWith, torn;
  for (int frame = 0; frame < 300; ++frame) {
    Step();
    // Each frame's writes land before the look (the writer thread replaces the file whole, so a
    // read never meets half a file): the file as a kill right then would leave it.
    Prefs::WaitForWrites();
    std::ifstream in(store);
    if (!in) continue;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded()) {
      if (torn.empty()) torn = text.empty() ? "(an empty file)" : text;
      continue;
    }
    if (torn.empty() && file.value("_coins", 0) != 20 * paidFor(file)) torn = text;
    if (killedWith.empty() && file.value("_coins", 0) > 0) killedWith = text;
  }
  EXPECT_EQ(torn, "") << "a file whose coins disagree with the levels it counts as paid";
  ASSERT_FALSE(killedWith.empty()) << "the grant was stored";
  // The kill: no goodbye from the panel, the file as it stood right after the grant.
  engine.reset();
  Prefs::Close();
  Levels::UnloadRecords();
  std::ofstream(store, std::ios::trunc) << killedWith;

  // Start again on the same levels, from what the file holds.
  Prefs::Open(dir.path());
  engine = std::make_unique<Engine>();
  auto set = std::make_shared<LevelSet>();
  set->levels = {Winnable(), Winnable(), Winnable()};
  LevelSet::SetCurrent(set);
  BootOptions options;
  options.headless = true;
  BootGame(*engine, options);
  ASSERT_TRUE(RunUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
  StepSeconds(1.5f);
  TapScreenCentre();
  game = Game::Instance();
  EXPECT_EQ(game->levelIndex(), 1) << "the paid level is not played again";
  EXPECT_EQ(CoinsManager::Coins(), 20);
  game->CompleteGame(0, nullptr);
  ASSERT_TRUE(RunUntil([this] { return Showing(kCompleted); }, 2.0f));
  Button* next = WaitForButton("ButtonContinue");
  ASSERT_NE(next, nullptr);
  StepSeconds(3.0f);
  TapButton(next);
  ASSERT_TRUE(WaitForNextBoard(game));
  EXPECT_EQ(Levels::LevelIndex(), 2);
  EXPECT_EQ(CoinsManager::Coins(), 40) << "two levels won, each paid once";
}

// On a tall phone with a notch, every control of the result panels stands inside the safe area
// and is a comfortable touch target.
TEST_F(EndToEndPanels, ResultPanelsKeepTheirButtonsInsideTheSafeArea) {
  struct Case {
    glm::ivec2 screen;
    UiRect safe;
  } cases[] = {{{540, 960}, {0, 0, 540, 960}}, {{1080, 2340}, {0, 90, 1080, 2160}}};
  for (const Case& c : cases) {
    for (const char* panel : {kCompleted, kFailed}) {
      SCOPED_TRACE(std::string(panel) + " at " + std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
      Restart();
      Screen::SetSize(c.screen.x, c.screen.y);
      Screen::SetSafeArea(c.safe);
      Game* game = Boot({Winnable(), Winnable()});
      ASSERT_NE(game, nullptr);
      if (panel == kCompleted)
        game->CompleteGame(0, nullptr);
      else
        game->FailGame(0);
      ASSERT_NE(WaitForButton(panel == kCompleted ? "ButtonContinue" : "ButtonRetry"), nullptr);
      StepSeconds(0.5f);
      const float scale = std::min(c.screen.x / 1080.0f, c.screen.y / 1920.0f);
      std::vector<Button*> buttons;
      engine->world().Find(panel)->GetComponentsInChildren<Button>(buttons);
      ASSERT_FALSE(buttons.empty());
      for (Button* b : buttons) {
        const UiRect r = b->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(r.x, c.safe.x) << b->gameObject()->name();
        EXPECT_GE(r.y, c.safe.y) << b->gameObject()->name();
        EXPECT_LE(r.xMax(), c.safe.xMax()) << b->gameObject()->name();
        EXPECT_LE(r.yMax(), c.safe.yMax()) << b->gameObject()->name();
        EXPECT_GE(r.height, 130.0f * scale) << b->gameObject()->name() << " is too small to hit";
      }
    }
  }
  Screen::ResetSafeArea();
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
}  // namespace hc
