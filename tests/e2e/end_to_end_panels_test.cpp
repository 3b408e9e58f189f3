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
  void TearDown() override {
    AdManager::SetSimulatedAdSeconds(0);
    HeadlessGameTest::TearDown();
  }

  // A fresh engine and an empty store, for the next case of a table.
  void Restart() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    SetUp();
  }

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
