// The maze's flow around play: the pause button opens the overlay both modes share and holds the
// whole maze while it is up, retry replays the level at once, and the game reopens in the mode
// the player last played; the HUD says how play stands: the failed panel says why, the timer
// warns in its last seconds and says when it stopped, and the energy bar counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/time_controller.h"
#include "frame/game_events.h"
#include "frame/game_pause.h"
#include "maze/maze_energy.h"
#include "maze/maze_fixture.h"
#include "maze/maze_layout.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "ui/panel_level_failed.h"

namespace hc {
namespace {

class EndToEndMazeFlow : public HeadlessMazeTest {
 protected:
  Button* ButtonNamed(const std::string& name) {
    GameObject* go = engine->world().Find(name);
    return go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
  }

  void Tap(const std::string& name) {
    ASSERT_TRUE(RunUntil(
        [&] {
          Button* b = ButtonNamed(name);
          return b && b->IsInteractable();
        },
        5.0f))
        << name << " never came up";
    TapButton(ButtonNamed(name));
  }
};

TEST_F(EndToEndMazeFlow, ThePauseButtonHoldsTheRollingBallTheDoorAndTheTrapHole) {
  // The ball dashes along the bottom row towards the hole at its end; the door stands on the top
  // row, away from the path, cycling.
  Game* game = Play(MazeLevelFromRows({"G......e",  //
                                       "S......o"},
                                      60, {{{4, 1}, 1, LevelEntityType::WallSlidingDoor}}));
  ASSERT_NE(game, nullptr);
  Transform* panel = engine->world().Find("SlidingDoor")->transform()->Find("Panel");
  SlidingFloor* hole = engine->world().Find("TrapHole")->GetComponent<SlidingFloor>();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(hole, nullptr);

  Swipe({Screen::width() * 0.5f, Screen::height() * 0.5f}, {160, 0});
  StepSeconds(0.2f);
  Tap("ButtonPause");
  ASSERT_TRUE(RunUntil([] { return GamePause::Holds(GamePause::kPlayer); }, 1.0f)) << "the pause holds";
  const glm::vec3 ball = Ball()->transform()->position();
  ASSERT_GT(BallCell().x, 0) << "the ball was rolling when paused";
  ASSERT_LT(BallCell().x, 7);
  const float timeLeft = game->timeController->timeLeft;
  std::vector<float> door;
  for (int i = 0; i < 30; ++i) {
    StepSeconds(0.1f);
    door.push_back(panel->localPosition().y);
  }
  EXPECT_LT(glm::length(Ball()->transform()->position() - ball), 0.01f) << "the ball holds where it was";
  EXPECT_LT(*std::max_element(door.begin(), door.end()) - *std::min_element(door.begin(), door.end()), 0.01f)
      << "the door holds still over a whole cycle";
  EXPECT_EQ(game->timeController->timeLeft, timeLeft);

  Tap("ButtonResume");
  StepSeconds(1.5f);
  ASSERT_EQ(BallCell(), CellCoord(7, 0)) << "the dash goes on after resume";
  ASSERT_EQ(hole->status(), SlidingFloor::Status::Triggered);
  Tap("ButtonPause");
  StepSeconds(4.0f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Triggered) << "the hole's warning waits through the pause";
  EXPECT_FALSE(Ball()->isDrowning());
  EXPECT_FALSE(game->DidFinishGame());

  Tap("ButtonResume");
  StepSeconds(2.5f);
  EXPECT_TRUE(Ball()->isDrowning()) << "the round goes on once resumed";
}

TEST_F(EndToEndMazeFlow, RetryFromThePauseReplaysTheLevelAtOnce) {
  Game* game = Play(MazeLevelFromRows({"G.e",  //
                                       "S.."},
                                      60));
  ASSERT_NE(game, nullptr);
  FlickRight();
  ASSERT_EQ(BallCell(), CellCoord(2, 0));
  Tap("ButtonPause");
  Tap("ButtonPauseRetry");
  // The new scene's ball stands on the start again (the old one stays where it rolled).
  ASSERT_TRUE(
      RunUntil([&] { return Game::HasInstance() && Ball() != nullptr && BallCell() == CellCoord(0, 0); }, 10.0f));
  StepSeconds(0.5f);
  EXPECT_EQ(Game::Instance()->hudSwitcher->value, 0) << "the replay opens on play, not on the home view";
  EXPECT_EQ(BallCell(), CellCoord(0, 0));
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(2, 0)) << "and the ball rolls without a tap first";
}

TEST_F(EndToEndMazeFlow, TheGameReopensInTheModeLastPlayed) {
  ASSERT_NE(Play(MazeLevelFromRows({"G.e", "S.."}, 60)), nullptr);
  EXPECT_EQ(Levels::StoredMode(), PlayMode::Maze);
  TearDown();
  SetUp();
  BootOptions options;
  options.headless = true;
  options.lastModePlayed = true;  // a start that names no mode
  BootGame(*engine, options);
  EXPECT_EQ(Levels::Mode(), PlayMode::Maze);
  ASSERT_TRUE(RunUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; }, 10.0f));
  EXPECT_NE(Ball(), nullptr) << "the maze scene is the one built";
}

TEST_F(EndToEndMazeFlow, TheFailedPanelSaysHowTheBallWasLost) {
  using enum LevelEntityType;
  struct Case {
    const char* name;
    std::shared_ptr<Level> level;
    bool roll;  // a flick right from the start
    FailReason reason;
    const char* title;
  };
  const Case cases[] = {
      {"spikes", MazeLevelFromRows({"Ge.", "S^."}, 60), true, FailReason::Spikes, "SPIKED"},
      {"flames", MazeLevelFromRows({"Ge.", "S.."}, 60, {{{1, 0}, 2, WallFlameThrower}}), true, FailReason::Flames,
       "BURNED"},
      {"drowned", MazeLevelFromRows({"Ge", "So"}, 60), true, FailReason::Drowned, "DROWNED"},
      {"time up", MazeLevelFromRows({"Ge.", "S.."}, 2), false, FailReason::TimeUp, "TIME'S UP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    Game* game = Play(c.level);
    ASSERT_NE(game, nullptr);
    if (c.roll) FlickRight(0.5f);
    PanelLevelFailed* panel = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          GameObject* go = engine->world().Find("Panel-Level-Failed");
          panel = go && go->activeInHierarchy() ? go->GetComponentInChildren<PanelLevelFailed>() : nullptr;
          return panel != nullptr;
        },
        8.0f));
    EXPECT_EQ(game->failReason(), c.reason);
    EXPECT_EQ(panel->title->text, c.title);
  }
}

TEST_F(EndToEndMazeFlow, TheTimerWarnsInItsLastTenSeconds) {
  Game* game = Play(MazeLevelFromRows({"Ge.", "S.."}, 12));
  ASSERT_NE(game, nullptr);
  TimeController* timer = game->timeController.Get();
  const glm::vec4 calm = timer->text->color;
  StepSeconds(1.0f);
  EXPECT_FALSE(timer->warning()) << "00:10 and more is calm";
  EXPECT_EQ(timer->text->color, calm);
  StepSeconds(2.5f);
  EXPECT_TRUE(timer->warning()) << "00:09 and less warns";
  EXPECT_EQ(timer->text->color, timer->warningColor);
  EXPECT_EQ(timer->slider->color, timer->warningColor);
}

TEST_F(EndToEndMazeFlow, TheEnergyBarCountsWhatIsCollectedOfWhatIsNeeded) {
  Game* game = Play(MazeLevelFromRows({"G...", "Se.e"}, 60));
  ASSERT_NE(game, nullptr);
  Text* label = engine->world().Find("Energy")->GetComponent<EnergyBar>()->label.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "ENERGY 0 / 2");
  const MazeEnergy* energy = game->levelRoot()->GetComponent<MazeEnergy>();
  FlickRight(0.0f);  // over the first pickup and on
  ASSERT_TRUE(RunUntil([&] { return energy->collected() == 1; }, 2.0f));
  EXPECT_EQ(label->text, "ENERGY 1 / 2");
  StepSeconds(1.5f);
  EXPECT_EQ(label->text, "GOAL OPEN");
}

// A roll over tools while one is held: the same kind counts one more in the slot, another kind
// stays on its cell and the held one stays in the slot, so nothing is lost unseen.
TEST_F(EndToEndMazeFlow, AToolRolledOverWhileOneIsHeldCountsOrStaysOnItsCell) {
  struct Case {
    const char* name;
    const char* row;  // the bottom row, rolled along from the start
    Tools held;
    int count;
    int left;  // tool markers left in the maze
  };
  const Case cases[] = {
      {"one tool", "St..", Tools::Dynamite, 1, 0},
      {"the same tool twice", "Stt.", Tools::Dynamite, 2, 0},
      {"another tool after", "StF.", Tools::Dynamite, 1, 1},
      {"another tool first", "SFt.", Tools::FreezeTime, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    Game* game = Play(MazeLevelFromRows({"G..e", c.row}, 60));
    ASSERT_NE(game, nullptr);
    ToolSlot* slot = engine->world().Find("ToolSlot")->GetComponent<ToolSlot>();
    FlickRight(0.0f);
    ASSERT_TRUE(RunUntil([] { return BallCell() == CellCoord(3, 0); }, 1.2f));
    EXPECT_EQ(slot->tool, c.held);
    EXPECT_EQ(slot->count, c.count);
    EXPECT_EQ(slot->textCount->gameObject()->activeSelf(), c.count > 1) << "the count shows above 1";
    if (c.count > 1) {
      EXPECT_EQ(slot->textCount->text, std::to_string(c.count));
    }
    std::vector<PickUpable*> markers;
    game->levelRoot()->GetComponentsInChildren<PickUpable>(markers, false);
    int tools = 0;
    for (const PickUpable* m : markers) tools += m->tool != Tools::None && m->gameObject()->name() == "MazeToolPickup";
    EXPECT_EQ(tools, c.left);
    ASSERT_TRUE(slot->textName->gameObject()->activeInHierarchy()) << "the pickup names the held tool";
    EXPECT_EQ(slot->textName->text, ToolSlot::NameOf(c.held));
    StepSeconds(2.0f);
    EXPECT_FALSE(slot->textName->gameObject()->activeInHierarchy()) << "for a moment only";

    TapButton(slot->button());  // one used: one fewer held
    EXPECT_EQ(slot->count, c.count - 1);
    EXPECT_EQ(slot->tool, c.count > 1 ? c.held : Tools::None);
  }
}

// An ability is offered only where it can change how the maze ends, and says in one line what it
// does the first time it is.
TEST_F(EndToEndMazeFlow, AnAbilityIsOfferedOnlyWhereItCanMatterAndExplainedTheFirstTime) {
  using enum LevelEntityType;
  struct Case {
    const char* name;
    std::shared_ptr<Level> level;
    bool push, ghost;
  };
  const Case cases[] = {
      {"open floor", MazeLevelFromRows({"G.e", "S.."}), false, false},
      {"spikes", MazeLevelFromRows({"G.e", "S^."}), true, true},
      {"flames", MazeLevelFromRows({"G.e", "S.."}, 0, {{{1, 0}, 2, WallFlameThrower}}), true, true},
      {"a trap hole", MazeLevelFromRows({"G.e", "So."}), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MazeLayout layout = MazeLayout::FromLevel(*c.level);
    EXPECT_EQ(HudSkills::CanChangeOutcome(Abilities::Push, layout), c.push);
    EXPECT_EQ(HudSkills::CanChangeOutcome(Abilities::Ghost, layout), c.ghost);
  }

  // A PUSH offered on a maze with nothing to push: no button.
  auto offering = [](std::shared_ptr<Level> level) {
    level->specialAbilities = {Abilities::Push};
    level->time = 60;
    return level;
  };
  ASSERT_NE(Play(offering(MazeLevelFromRows({"G.e", "S.."}))), nullptr);
  StepSeconds(0.5f);
  EXPECT_EQ(ButtonNamed("AbilitySlot"), nullptr) << "nothing to push: PUSH is not offered";

  // With spikes it is, and the first time it says what it does; the next level does not again.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    TearDown();
    SetUp();
    ASSERT_NE(Play(offering(MazeLevelFromRows({"G.e", "S.^"}))), nullptr);
    StepSeconds(0.5f);
    ASSERT_NE(ButtonNamed("AbilitySlot"), nullptr);
    Transform* hintAt = engine->world().Find("HUD-Gameplay")->transform()->Find("AbilityHint");
    Text* hint = hintAt ? hintAt->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->gameObject()->activeInHierarchy(), visit == 0);
    if (visit == 0) {
      EXPECT_NE(hint->text.find("PUSH"), std::string::npos);
      StepSeconds(4.0f);
      EXPECT_FALSE(hint->gameObject()->activeInHierarchy()) << "said for a moment";
    }
  }
}

}  // namespace
}  // namespace hc
