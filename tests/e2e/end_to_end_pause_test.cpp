// A level holds still while the player is not playing it, and tells how it ended: ads and
// panels over the board hold the countdown and the crowds (the panels' own reveals run on), the
// pause button opens the pause overlay, the first-run hand holds the countdown, a hint once paid
// for stays free for the level, the failed panel says why, and the outcome is heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "board/game.h"
#include "board/tile.h"
#include "board/time_controller.h"
#include "crowds/character.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "maze/maze_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/app_focus.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/ad_manager.h"
#include "services/ad_screen.h"
#include "test_support/game_harness.h"
#include "ui/hint_button.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

class EndToEndPause : public HeadlessGameTest {
 protected:
  // Boots with these levels and taps the home screen away; the first-run lesson is left out
  // unless a case asks for it. Ads are simulated for `adSeconds` (0: granted at once).
  Game* Boot(std::vector<std::shared_ptr<Level>> levels, bool tutorial = false, float adSeconds = 0) {
    BootHeadless(std::move(levels));
    AdManager::SetSimulatedAdSeconds(adSeconds);
    Settings::Instance().showTutorial = tutorial;
    const bool up =
        engine->StepUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, kFrame, 600);
    if (!up) return nullptr;
    engine->StepFrames(90, kFrame);
    TapScreenCentre();
    return Game::Instance();
  }

  Button* ButtonNamed(const std::string& name) {
    GameObject* go = engine->world().Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }

  // Whether a tap on the centre of this object's rectangle would reach it (or a child of it).
  bool OnTop(const std::string& name) {
    GameObject* go = engine->world().Find(name);
    if (!go) return false;
    const UiRect r = go->GetComponent<RectTransform>()->screenRect();
    Graphic* hit = EventSystem::RaycastUi({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (t == go->transform()) return true;
    return false;
  }

  // Taps the named button once it shows, takes input and stands on top.
  void TapWhenReady(const std::string& name) {
    ASSERT_TRUE(RunUntil(
        [&] {
          Button* b = ButtonNamed(name);
          return b && b->IsInteractable() && OnTop(name);
        },
        5.0f))
        << name << " never came up";
    TapButton(ButtonNamed(name));
  }

  void SlideCorridorTile() {
    const CellCoord cell{1, 1};
    const glm::vec2 at = ScreenPointOf(cell);
    const float width = glm::length(ScreenPointOf({0, 1}) - at);
    Swipe(at, {-width * 0.8f, 0});
    engine->StepFrames(15, kFrame);
  }

  TimeController* Timer(Game* game) { return game->timeController.Get(); }

  // The analytics lines written so far.
  std::vector<nlohmann::json> Analytics() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  bool PauseShowing() { return engine->world().Find("Panel-Pause") != nullptr && OnTop("ButtonResume"); }

  // Starts the corridor's run with fingers: the tile slid in, start tapped.
  void StartRun(Game* game) {
    SlideCorridorTile();
    TapWhenReady("ButtonPlay");
    ASSERT_TRUE(game->DidPlayGame());
  }

  glm::vec3 CrowdPosition(Game* game) {
    Mob* mob = game->GetPlayerGo(0)->mob.Get();
    return mob && !mob->characters.empty() ? mob->characters.front()->transform()->position() : glm::vec3(0.0f);
  }
};

TEST_F(EndToEndPause, TheOutcomeIsHeard) {
  struct Case {
    const char* what;
    LevelEntityType piece;
    Sfx::SfxID stinger;
  } cases[] = {{"a win", LevelEntityType::Goal, Sfx::SfxID::LevelCompleted},
               {"a loss", LevelEntityType::Trap, Sfx::SfxID::LevelFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Game* game = Boot({CorridorLevel(c.piece, c.piece == LevelEntityType::Goal ? 5 : 3)});
    ASSERT_NE(game, nullptr);
    SlideCorridorTile();
    TapWhenReady("ButtonPlay");
    bool heard = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          heard = heard || !Sfx::Instance()->findAllActiveObjects(c.stinger).empty();
          return PanelManager::Instance()->HasAnyPanelOpened();
        },
        30.0f));
    EXPECT_TRUE(heard);
  }
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

// A rewarded video over the board: the level's clock waits for it, so a hint bought with three
// seconds left does not lose the level, and the clock goes on after it.
TEST_F(EndToEndPause, AnAdOverTheBoardHoldsTheClock) {
  auto level = CorridorLevel();
  level->time = 3;
  Game* game = Boot({level}, false, 4.0f);
  ASSERT_NE(game, nullptr);
  TapWhenReady("ButtonHint");
  ASSERT_TRUE(AdScreen::Instance()->isShowing());
  const float before = Timer(game)->timeLeft;
  ASSERT_TRUE(RunUntil([] { return !AdScreen::Instance()->isShowing(); }, 6.0f));
  EXPECT_FALSE(game->DidFinishGame()) << "the ad lost the level";
  EXPECT_NEAR(Timer(game)->timeLeft, before, 0.05f);
  StepSeconds(1.0f);
  EXPECT_LT(Timer(game)->timeLeft, before - 0.9f) << "the clock goes on after the ad";
}

// The pause button: the clock and the walking crowds hold while the overlay shows; game time and
// the time scale run on for the panels; a tap beside the buttons resumes.
TEST_F(EndToEndPause, ThePauseButtonHoldsTheClockAndTheCrowdsUntilResumed) {
  Game* game = Boot({CorridorLevel()});
  ASSERT_NE(game, nullptr);
  TapWhenReady("ButtonPause");
  ASSERT_TRUE(RunUntil([this] { return PauseShowing(); }, 1.0f)) << "no pause overlay";
  const float clock = Timer(game)->timeLeft;
  const float gameTime = Time::time();
  StepSeconds(2.0f);
  EXPECT_EQ(Timer(game)->timeLeft, clock);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_GT(Time::time(), gameTime + 1.9f) << "game time runs on for the panels";
  TapWhenReady("ButtonResume");
  StepSeconds(0.5f);
  EXPECT_LT(Timer(game)->timeLeft, clock);
  EXPECT_FALSE(PauseShowing());

  // Paused mid-run, the crowd stands where it was.
  StartRun(game);
  StepSeconds(0.9f);
  TapWhenReady("ButtonPause");
  ASSERT_TRUE(RunUntil([this] { return PauseShowing(); }, 1.0f));
  const glm::vec3 at = CrowdPosition(game);
  StepSeconds(2.0f);
  EXPECT_EQ(CrowdPosition(game), at) << "the crowd walked on under the overlay";
  EXPECT_FALSE(game->DidFinishGame());
  Tap({Screen::width() * 0.5f, Screen::height() * 0.97f});
  StepSeconds(0.5f);
  EXPECT_NE(CrowdPosition(game), at) << "a tap beside the buttons resumes";
  EXPECT_FALSE(PauseShowing());
}

// Any panel over a level holds it as the overlay does, and closing it lets the level go on.
TEST_F(EndToEndPause, AnyPanelOverTheBoardHoldsTheClock) {
  Game* game = Boot({CorridorLevel()});
  ASSERT_NE(game, nullptr);
  PanelManager* panels = PanelManager::Instance();
  ASSERT_NE(panels->showPanel("Panel-Settings"), nullptr);
  const float clock = Timer(game)->timeLeft;
  StepSeconds(1.0f);
  EXPECT_EQ(Timer(game)->timeLeft, clock);
  panels->hidePanels();
  StepSeconds(0.5f);
  EXPECT_LT(Timer(game)->timeLeft, clock);
}

// The overlay's other ways out: retry and home leave the level for the game scene again, and the
// settings opened from it come back to it when closed.
TEST_F(EndToEndPause, TheOverlayRetriesGoesHomeAndComesBackFromTheSettings) {
  struct Case {
    const char* button;
    const char* event;  // analytics, or null for none
  } cases[] = {{"ButtonPauseRetry", "level_restart"}, {"ButtonPauseHome", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Restart();
    Game* game = Boot({CorridorLevel()});
    ASSERT_NE(game, nullptr);
    TapWhenReady("ButtonPause");
    TapWhenReady(c.button);
    Ref<Game> before(game);
    ASSERT_TRUE(RunUntil([before] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
    TapScreenCentre();
    const float clock = Timer(Game::Instance())->timeLeft;
    StepSeconds(0.5f);
    EXPECT_LT(Timer(Game::Instance())->timeLeft, clock) << "the new level runs";
    bool logged = false;
    for (const auto& line : Analytics()) logged = logged || line.value("event", "") == "level_restart";
    EXPECT_EQ(logged, c.event != nullptr);
  }

  Game* game = Game::Instance();
  TapWhenReady("ButtonPause");
  TapWhenReady("ButtonPauseSettings");
  ASSERT_TRUE(RunUntil([this] { return OnTop("ButtonCloseSettings"); }, 2.0f)) << "no settings panel";
  const float clock = Timer(game)->timeLeft;
  TapWhenReady("ButtonCloseSettings");
  EXPECT_TRUE(RunUntil([this] { return PauseShowing(); }, 2.0f)) << "closing the settings goes back to the overlay";
  StepSeconds(1.0f);
  EXPECT_EQ(Timer(game)->timeLeft, clock) << "still paused";
}

// Losing the focus while a level is played opens the overlay: the player comes back to a paused
// level, not to one that ran on or lost.
TEST_F(EndToEndPause, LosingTheFocusInPlayOpensTheOverlay) {
  Game* game = Boot({CorridorLevel()});
  ASSERT_NE(game, nullptr);
  AppFocus::Report(false);
  AppFocus::Report(true);
  ASSERT_TRUE(RunUntil([this] { return PauseShowing(); }, 1.0f));
  const float clock = Timer(game)->timeLeft;
  StepSeconds(1.0f);
  EXPECT_EQ(Timer(game)->timeLeft, clock);
  TapWhenReady("ButtonResume");
  StepSeconds(0.5f);
  EXPECT_LT(Timer(game)->timeLeft, clock);
}

// The failed panel says why the level was lost, and so does the "level_fail" event, beside the
// parameters it always had.
TEST_F(EndToEndPause, TheFailedPanelAndTheEventTellWhy) {
  struct Case {
    const char* what;
    bool byTime;
    const char* title;
    UiSprite icon;
    const char* reason;
  } cases[] = {{"time up", true, "TIME'S UP", UiSprite::kClock, "time_up"},
               {"defeated", false, "DEFEATED", UiSprite::kSwords, "defeated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    auto level = CorridorLevel(LevelEntityType::Trap, 3);
    if (c.byTime) level->time = 2;
    Game* game = Boot({level});
    ASSERT_NE(game, nullptr);
    if (!c.byTime) StartRun(game);
    ASSERT_TRUE(RunUntil([this] { return OnTop("ButtonRetry"); }, 30.0f)) << "no failed panel";
    Transform* panel = engine->world().Find("Panel-Level-Failed")->transform();
    EXPECT_EQ(panel->Find("Title")->gameObject()->GetComponentInChildren<Text>()->text, c.title);
    Transform* icon = panel->Find("ReasonIcon");
    ASSERT_NE(icon, nullptr) << "no icon of the reason";
    EXPECT_EQ(icon->gameObject()->GetComponent<Image>()->sprite, c.icon);
    int fails = 0;
    for (const auto& line : Analytics()) {
      if (line.value("event", "") != "level_fail") continue;
      ++fails;
      const nlohmann::json& params = line["params"];
      EXPECT_EQ(params.value("reason", ""), c.reason) << line.dump();
      EXPECT_TRUE(params.contains(line["service"] == "analytics" ? "level" : "level_name")) << line.dump();
    }
    EXPECT_EQ(fails, 2) << "one line from each service";
  }
}

// The first level's hand holds the clock from the level's start until the player has slid a tile.
TEST_F(EndToEndPause, TheFirstRunHandHoldsTheClock) {
  Game* game = Boot({CorridorLevel()}, true);
  ASSERT_NE(game, nullptr);
  HintHand* hand = engine->world().Find("FirstSlideHand")->GetComponent<HintHand>();
  ASSERT_TRUE(RunUntil([hand] { return hand->showing(); }, 2.0f)) << "no first-run hand";
  StepSeconds(3.0f);
  const float clock = Timer(game)->timeLeft;
  EXPECT_EQ(clock, Timer(game)->timeTotal) << "the clock ran before the hand or under it";
  SlideCorridorTile();
  StepSeconds(1.0f);
  EXPECT_LT(Timer(game)->timeLeft, clock - 0.9f);
}

// One video buys the hint for the rest of the level: the next tap shows it at once.
TEST_F(EndToEndPause, APaidHintStaysFreeForTheLevel) {
  Game* game = Boot({CorridorLevel()}, false, 1.0f);
  ASSERT_NE(game, nullptr);
  HintButton* hint = engine->world().Find("ButtonHint")->GetComponent<HintButton>();
  TapWhenReady("ButtonHint");
  ASSERT_TRUE(AdScreen::Instance()->isShowing());
  ASSERT_TRUE(RunUntil([hint] { return hint->hintsShown() == 1; }, 3.0f));
  StepSeconds(4.0f);  // the hand has done its cycles
  TapWhenReady("ButtonHint");
  EXPECT_FALSE(AdScreen::Instance()->isShowing()) << "a second video for the same hint";
  StepSeconds(0.1f);
  EXPECT_EQ(hint->hintsShown(), 2);
}

// The last ten seconds tick, one tick a second, and only they do.
TEST_F(EndToEndPause, TheLastTenSecondsTick) {
  auto level = CorridorLevel();
  level->time = 14;
  Game* game = Boot({level});
  ASSERT_NE(game, nullptr);
  int ticks = 0, ticksBefore = 0;
  bool playing = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        const bool now = !Sfx::Instance()->findAllActiveObjects(Sfx::SfxID::Tick).empty();
        if (now && !playing) (Timer(game)->timeLeft >= 10.0f ? ticksBefore : ticks)++;
        playing = now;
        return game->DidFinishGame();
      },
      20.0f));
  EXPECT_EQ(ticksBefore, 0);
  EXPECT_EQ(ticks, 10);
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

// The maze shares the overlay and the reasons: its pause request holds its countdown, and its
// countdown at zero reads as a time-up.
class EndToEndPauseMaze : public HeadlessMazeTest {};

TEST_F(EndToEndPauseMaze, TheMazeCountdownWaitsOnTheSameOverlayAndRunsOutAsATimeUp) {
  Game* game = BootToMaze({MazeLevelFromRows({"G..",  //
                                              "...",  //
                                              "S.e"},
                                             3)});
  ASSERT_NE(game, nullptr);
  TapScreenCentre();
  TimeController* timer = game->timeController.Get();
  ASSERT_NE(timer, nullptr);
  GameEvents::Instance()->onPauseRequested.Invoke();
  Step();
  const float clock = timer->timeLeft;
  StepSeconds(4.0f);
  EXPECT_EQ(timer->timeLeft, clock);
  EXPECT_FALSE(game->DidFinishGame());
  GameObject* resume = engine->world().Find("ButtonResume");
  ASSERT_NE(resume, nullptr) << "no pause overlay in the maze";
  TapButton(resume->GetComponent<Button>());
  ASSERT_TRUE(RunUntil([game] { return game->DidFinishGame(); }, 5.0f));
  EXPECT_EQ(game->failReason(), FailReason::TimeUp);
  ASSERT_TRUE(RunUntil([this] { return engine->world().Find("Panel-Level-Failed") != nullptr; }, 5.0f));
  EXPECT_EQ(engine->world()
                .Find("Panel-Level-Failed")
                ->transform()
                ->Find("Title")
                ->gameObject()
                ->GetComponentInChildren<Text>()
                ->text,
            "TIME'S UP");
}

}  // namespace
}  // namespace hc
