// The maze's rules that keep a level fair, played through the real input path: the goal asks for
// the energy however the ball arrives, a hop touches only where it lands, a level that asks for
// no energy starts open, and the ball never leaves the grid.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/time_controller.h"
#include "frame/game_events.h"
#include "levels/levels.h"
#include "maze/ball_abilities.h"
#include "maze/maze_autoplay.h"
#include "maze/maze_energy.h"
#include "maze/maze_fixture.h"
#include "maze/traps.h"
#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace hc {
namespace {

class EndToEndMazeFair : public HeadlessMazeTest {
 public:
  using HeadlessMazeTest::FlickLeft;
  using HeadlessMazeTest::FlickRight;

  Game* Play(std::shared_ptr<Level> level) {
    Game* game = BootToMaze({std::move(level)});
    if (!game) return nullptr;
    GameEvents::Instance()->onLevelFailed.AddListener(this, 0, [this](int) { ++failures; });
    TapScreenCentre();
    return game;
  }

  // The centre of a cell of a one-row maze on the screen.
  static glm::vec2 ScreenPointOfCell(int x) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(glm::vec3(4.0f * static_cast<float>(x) - 2.0f, 0.0f, -2.0f)));
  }

  // A hop with the teleport tool onto cell x of a one-row maze.
  void HopTo(int x) {
    GameEvents::Instance()->onToolUsed.Invoke(Tools::Teleport);
    StepSeconds(0.6f);  // the area fades in
    Tap(ScreenPointOfCell(x));
    StepSeconds(1.0f);
  }

  // The stick held over to one side for a while, then let go.
  void Roll(float dx) {
    const glm::vec2 from{Screen::width() * 0.5f, Screen::height() * 0.7f};
    Input::InjectPointerDown(from);
    engine->Step(kFrame);
    for (int i = 1; i <= 6; ++i) {
      Input::InjectPointerMove(from + glm::vec2(dx * static_cast<float>(i) / 6.0f, 0.0f));
      engine->Step(kFrame);
    }
    StepSeconds(1.6f);
    Input::InjectPointerUp(from + glm::vec2(dx, 0.0f));
    StepSeconds(0.5f);
  }

  // Taps a control of the front end by its object's name, once it is up.
  bool TapNamed(const std::string& name) {
    GameObject* go = nullptr;
    RunUntil(
        [&] {
          go = Engine::Current().world().Find(name);
          return go && go->activeInHierarchy();
        },
        3.0f);
    if (!go || !go->activeInHierarchy()) return false;
    StepSeconds(0.6f);  // the panel's slide in
    const UiRect r = go->GetComponent<RectTransform>()->screenRect();
    Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    StepSeconds(0.6f);
    return true;
  }

  int failures = 0;
};

// Start, floor, a goal without a cage, floor, the one pickup. Each way of moving takes the ball
// over the goal to the pickup with the energy still empty, then back with it full.
TEST_F(EndToEndMazeFair, TheGoalCompletesOnlyWithTheEnergyWhateverWayTheBallArrives) {
  struct Way {
    const char* name;
    bool joystick;
    std::function<void(EndToEndMazeFair&)> prepare;
    std::function<void(EndToEndMazeFair&)> there, back;
    bool winsOnTheWayBack;
  };
  const Way ways[] = {
      {"dash", false, [](EndToEndMazeFair&) {}, [](EndToEndMazeFair& t) { t.FlickRight(); },
       [](EndToEndMazeFair& t) { t.FlickLeft(); }, true},
      {"roll", true, [](EndToEndMazeFair&) {}, [](EndToEndMazeFair& t) { t.Roll(150); },
       [](EndToEndMazeFair& t) { t.Roll(-150); }, true},
      {"rush", false, [](EndToEndMazeFair&) { Ball()->Rush(1.8f, 30.0f); }, [](EndToEndMazeFair& t) { t.FlickRight(); },
       [](EndToEndMazeFair& t) { t.FlickLeft(); }, true},
      {"ghost", false,
       [](EndToEndMazeFair&) {
         BallAbilities* abilities = Ball()->GetComponent<BallAbilities>();
         abilities->ghostTime = 30.0f;
         abilities->Ghost();
       },
       [](EndToEndMazeFair& t) { t.FlickRight(); }, [](EndToEndMazeFair& t) { t.FlickLeft(); }, true},
      {"push", false, [](EndToEndMazeFair&) { Ball()->GetComponent<BallAbilities>()->Push(); },
       [](EndToEndMazeFair& t) { t.FlickRight(); }, [](EndToEndMazeFair& t) { t.FlickLeft(); }, true},
      // A hop over the goal touches nothing on the way, full energy or not.
      {"teleport", false, [](EndToEndMazeFair&) {},
       [](EndToEndMazeFair& t) {
         t.HopTo(3);
         t.FlickRight();
       },
       [](EndToEndMazeFair& t) { t.HopTo(1); }, false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TearDown();
    SetUp();
    Settings::Instance().useJoysticks = way.joystick;
    Game* game = Play(MazeLevelFromRows({"S.g.e"}, 60));
    ASSERT_NE(game, nullptr);
    way.prepare(*this);
    way.there(*this);
    EXPECT_EQ(BallCell(), CellCoord(4, 0));
    EXPECT_TRUE(game->levelRoot()->GetComponent<MazeEnergy>()->full());
    EXPECT_FALSE(game->DidFinishGame()) << "over the goal with the energy empty";
    way.back(*this);
    StepSeconds(0.5f);
    EXPECT_EQ(game->DidFinishGame(), way.winsOnTheWayBack);
    EXPECT_EQ(failures, 0);
  }
}

TEST_F(EndToEndMazeFair, AHopOverSpikesLandsUnhurtAndAHopOntoTheFarSideOfThemStillCounts) {
  Game* game = Play(MazeLevelFromRows({"S^.e.g"}, 60));
  ASSERT_NE(game, nullptr);
  HopTo(2);
  EXPECT_EQ(BallCell(), CellCoord(2, 0));
  EXPECT_FALSE(Ball()->isDead()) << "the spikes below the hop never touched the ball";
  EXPECT_EQ(failures, 0);
  // The ball touches the maze again where it lands: the pickup beyond, then the goal.
  FlickRight();
  EXPECT_TRUE(game->levelRoot()->GetComponent<MazeEnergy>()->full());
  EXPECT_TRUE(game->DidFinishGame());
}

// A level that asks for no energy: the cage is down, the bar full and the countdown away from the
// start, whichever piece started first.
TEST_F(EndToEndMazeFair, ALevelWhoseNeedIsAlreadyMetStartsWithTheCageOpenAndNoCountdown) {
  Game* game = Play(MazeLevelFromRows({"S.G"}, 3));
  ASSERT_NE(game, nullptr);
  GoalTrigger* goal = Engine::Current().world().FindObjectOfType<GoalTrigger>();
  ASSERT_NE(goal, nullptr);
  for (const Ref<GameObject>& wall : goal->walls) EXPECT_FALSE(wall->activeSelf()) << "the cage is down";
  EXPECT_EQ(goal->walls.size(), 4u);
  StepSeconds(4.0f);
  EXPECT_EQ(failures, 0) << "no countdown runs out on a level that is already open";
  EXPECT_FALSE(game->timeController->gameObject()->activeSelf());
  FlickRight();
  EXPECT_TRUE(game->DidFinishGame()) << "through the open cage onto the goal";
}

// The joystick switch, turned off in the settings over the home view, reaches the level already
// built behind it: the prompt says swipe, and a swipe dashes the ball.
TEST_F(EndToEndMazeFair, TheJoystickSwitchAppliesAtOnceToTheLevelBehindTheHomeView) {
  Settings::Instance().useJoysticks = true;
  ASSERT_NE(BootToMaze({MazeLevelFromRows({"S...e", "g...."}, 60)}), nullptr);
  Text* prompt = Engine::Current().world().Find("PromptText")->GetComponent<Text>();
  EXPECT_NE(prompt->text.find("hold and drag"), std::string::npos) << prompt->text;
  ASSERT_TRUE(TapNamed("ButtonSettings"));
  ASSERT_TRUE(TapNamed("ToggleJoystick"));
  ASSERT_FALSE(Settings::Instance().useJoysticks);
  ASSERT_TRUE(TapNamed("ButtonCloseSettings"));
  StepSeconds(0.5f);
  EXPECT_NE(prompt->text.find("swipe"), std::string::npos) << prompt->text;
  TapScreenCentre();
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(4, 1)) << "a swipe dashes the ball to the border";
}

// A level file without border walls: the game closes the grid's edge as the solver reads it, so
// a dash towards the edge ends on the last cell instead of rolling into the void.
TEST_F(EndToEndMazeFair, TheGridsEdgeIsAWallEvenWhereTheFileWritesNone) {
  std::shared_ptr<Level> level = MazeLevelFromRows({"....", "S.eg"}, 60);
  std::erase_if(level->entities, [](const auto& e) { return e->type == LevelEntityType::WallEdge; });
  ASSERT_NE(Play(level), nullptr);
  FlickUp();
  EXPECT_EQ(BallCell(), CellCoord(0, 1));
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(3, 1));
  FlickDown();
  EXPECT_EQ(BallCell(), CellCoord(3, 0));
  EXPECT_NEAR(Ball()->transform()->position().y, 0.05f, 0.1f) << "on the floor, not falling";
  EXPECT_EQ(failures, 0);
}

// The level moves on in one place: autoplay after a win, or the development key over the completed
// panel, never both those and the panel going away.
TEST_F(EndToEndMazeFair, AutoplayBeginsEveryLevelInTurn) {
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < 6; ++i) levels.push_back(MazeLevelFromRows({"S.e.G"}, 60));
  ASSERT_NE(BootToMaze(levels), nullptr);
  MazeAutoplay* autoplay = StartMazeAutoplay();
  autoplay->resultPause = 0.5f;
  ASSERT_TRUE(RunUntil([&] { return autoplay->runs().size() >= 5; }, 120.0f));
  std::vector<std::string> begun;
  std::ifstream in(dir.path() / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record.value("service", "") == "analytics" && record.value("event", "") == "level_begin")
      begun.push_back(record["params"].value("level_name", ""));
  }
  begun.resize(std::min<size_t>(begun.size(), 5));
  EXPECT_EQ(begun, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(EndToEndMazeFair, TheNextLevelKeyOverTheCompletedPanelMovesOnOnce) {
  developmentKeys = true;
  Game* game = BootToMaze(
      {MazeLevelFromRows({"S.e.G"}, 60), MazeLevelFromRows({"S.e.G"}, 60), MazeLevelFromRows({"S.e.G"}, 60)});
  ASSERT_NE(game, nullptr);
  TapScreenCentre();
  FlickRight();
  ASSERT_TRUE(game->DidFinishGame());
  StepSeconds(1.0f);
  Input::InjectKeyDown(Key::kF4);
  Step();
  Input::InjectKeyUp(Key::kF4);
  Ref<Game> before(game);
  ASSERT_TRUE(RunUntil([&] { return !before && Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
  EXPECT_EQ(Levels::LevelIndex(), 1);
}

}  // namespace
}  // namespace hc
