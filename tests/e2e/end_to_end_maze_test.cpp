// The maze mode played through the real input path: finger flicks injected at screen points go
// through the input system and the event system to the touch surface, and the ball rolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/board_scene_fixture.h"
#include "board/time_controller.h"
#include "frame/game_events.h"
#include "maze/ball_abilities.h"
#include "maze/compas_ability_controller.h"
#include "maze/dynamite_ability.h"
#include "maze/maze_autoplay.h"
#include "maze/maze_energy.h"
#include "maze/maze_fixture.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/animation/animator.h"
#include "platform/core/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"

namespace hc {
namespace {

// Drives whole maze levels through injected flicks and taps, stepping simulated time, then checks
// where the ball rests and what the game reported. The fixture boots one level, starts listening
// for panel requests and failures, and only then taps the home view away, so the two records cover
// play from its first frame. Each test draws its maze as text rows, top row first, so the start in
// the last row is cell (0, 0). Results are compared with the whole panel list and the failure
// count, which also catches a level that ends twice. Later fixtures boot the game themselves to
// cover mode switching and autoplay.
class EndToEndMaze : public HeadlessMazeTest {
 protected:
  // Boots, taps the home view away and records the panels asked for.
  Game* Play(std::shared_ptr<Level> level) {
    // A null game is passed on to the test, whose own ASSERT_NE ends it there.
    Game* game = BootToMaze({std::move(level)});
    if (!game) return nullptr;
    // Listeners are keyed by owner and a number. The fixture takes 0 and the tests use higher
    // numbers, so a test can remove its own listener without dropping this one.
    game->onShowPanel.AddListener(this, 0, [this](const std::string& p) { panels.push_back(p); });
    // The event's argument is ignored. Counting instead of setting a flag lets a test require
    // exactly one failure.
    GameEvents::Instance()->onLevelFailed.AddListener(this, 0, [this](int) { ++failures; });
    TapScreenCentre();
    // This is EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(game->hudSwitcher->value, 0) << "tap to play shows the gameplay HUD";
    return game;
  }

  std::vector<std::string> panels;
  int failures = 0;
};

TEST_F(EndToEndMaze, ThreeSwipesCollectTheEnergyDropTheCageAndReachTheGoal) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "...",  //
                                       "S.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  ASSERT_NE(Ball(), nullptr);
  EXPECT_EQ(BallCell(), CellCoord(0, 0));
  // The flag is declared outside the listener so it can be read after the roll. Only the energy
  // event sets it, independently of what the HUD shows.
  bool full = false;
  GameEvents::Instance()->onEnergyFull.AddListener(this, 1, [&] { full = true; });

  FlickRight();  // along the bottom row over the energy, to the border
  EXPECT_EQ(BallCell(), CellCoord(2, 0));
  EXPECT_TRUE(full) << "the only pickup fills the energy";
  // From (2, 0) the dash runs up the right column to the top border at (2, 2), which puts the ball
  // in the goal's row.
  FlickUp();
  EXPECT_EQ(BallCell(), CellCoord(2, 2));
  // Full energy alone must not end the level. No panel may be asked for until the ball reaches the
  // goal.
  EXPECT_TRUE(panels.empty());
  FlickLeft();  // through the dropped cage onto the goal
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  // Comparing the whole list also rejects a second panel or a failed one asked for alongside.
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Completed"});
  EXPECT_EQ(failures, 0);
}

// The joystick is the shipped default: a finger held down and pulled steers the ball while it
// stays down, and the ball stops when it lifts.
TEST_F(EndToEndMaze, AHeldJoystickRollsTheBallWhileTheFingerIsDown) {
  // Set before Play, so the joystick is already chosen when the maze is built.
  Settings::Instance().useJoysticks = true;
  Game* game = Play(MazeLevelFromRows({"...",  //
                                       "...",  //
                                       "S.G"},
                                      60));
  ASSERT_NE(game, nullptr);
  ASSERT_NE(Ball(), nullptr);
  const glm::vec3 start = Ball()->transform()->position();
  // The press starts low on the screen, leaving room for a pull of 120 pixels upwards. Screen y
  // grows downwards, so up is negative.
  const glm::vec2 from{Screen::width() * 0.5f, Screen::height() * 0.7f};
  Input::InjectPointerDown(from);
  // The press gets a frame of its own before any movement, so the input system sees a finger go
  // down and then drag, not a single jump.
  engine->Step(kFrame);
  for (int i = 1; i <= 6; ++i) {
    // Six frames move the finger from 20 to 120 pixels above the press, each offset measured from
    // the starting point and not from the last one.
    Input::InjectPointerMove(from + glm::vec2(0, -20.0f * static_cast<float>(i)));
    engine->Step(kFrame);
  }
  // No pointer event is sent here. The ball has to keep rolling just because the finger is still
  // down.
  StepSeconds(0.8f);
  const glm::vec3 held = Ball()->transform()->position();
  EXPECT_GT(held.z - start.z, 1.0f) << "pulling the stick up rolls the ball up the screen";
  // The finger lifts exactly where the last move left it, so the release adds no movement of its
  // own.
  Input::InjectPointerUp(from + glm::vec2(0, -120.0f));
  StepSeconds(1.0f);
  // The resting point is taken a second after the lift, which allows the ball to run out. The next
  // half second then shows whether it still creeps.
  const glm::vec3 lifted = Ball()->transform()->position();
  StepSeconds(0.5f);
  EXPECT_LT(glm::length(Ball()->transform()->position() - lifted), 0.05f) << "the ball stops with the finger up";
}

TEST_F(EndToEndMaze, ATakenToolFillsTheHudSlotAndATapOnTheSlotUsesItUp) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "...",  //
                                       "Ste"},
                                      60));
  ASSERT_NE(game, nullptr);
  // The current maze set gets an icon entry for Dynamite before the roll takes the tool, as the
  // checks below expect the slot to show an icon once it is filled.
  LevelSet::CurrentMaze().toolsIcons = {{"Dynamite", Tools::Dynamite, "icon_tool_dynamite", "Tool_Dynamite"}};
  GameObject* slotGo = Engine::Current().world().Find("ToolSlot");
  ASSERT_NE(slotGo, nullptr);
  ToolSlot* slot = slotGo->GetComponent<ToolSlot>();
  EXPECT_EQ(slot->tool, Tools::None);
  EXPECT_FALSE(slot->imageIcon->gameObject()->activeSelf()) << "an empty slot shows no icon";
  std::vector<Tools> used;
  // Uses are kept in order, so the empty tap and the real one can be told apart in a single
  // comparison further down.
  GameEvents::Instance()->onToolUsed.AddListener(this, 2, [&](Tools t) { used.push_back(t); });

  // The event is raised even for an empty slot, with Tools::None. That is why the list checked
  // later has two entries and not one.
  TapButton(slot->button());  // nothing held: the tap reports no tool
  FlickRight();               // over the tool and the energy to the border
  EXPECT_EQ(BallCell(), CellCoord(2, 0));
  EXPECT_EQ(slot->tool, Tools::Dynamite);
  EXPECT_TRUE(slot->imageIcon->gameObject()->activeSelf());
  // The maze holds a single tool, so finding no object of this name proves that this pickup was
  // removed.
  EXPECT_EQ(Engine::Current().world().Find("MazeToolPickup"), nullptr) << "the item is gone from the maze";

  TapButton(slot->button());
  EXPECT_EQ(used, (std::vector<Tools>{Tools::None, Tools::Dynamite}));
  EXPECT_EQ(slot->tool, Tools::None) << "a tool is used up";
  EXPECT_EQ(BallCell(), CellCoord(2, 0)) << "a tap on the slot does not roll the ball";
  // The first roll already filled the energy, so the cage is down and going up and then left
  // reaches the goal at (0, 2).
  FlickUp();
  FlickLeft();
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  // The listener refers to the local list, so it has to go before the list does.
  GameEvents::Instance()->onToolUsed.RemoveListener(this, 2);
}

TEST_F(EndToEndMaze, AWallOnlyDynamiteBreaksIsPassedWithTheToolUsedFromTheHud) {
  // A corridor: start, the energy, the dynamite, a stone wall, the goal. Rolling alone never
  // gets past the wall.
  Game* game = Play(MazeLevelFromRows({"Set.G"}, 60, {{{2, 0}, 1, LevelEntityType::Wall}}));
  ASSERT_NE(game, nullptr);
  ToolSlot* slot = Engine::Current().world().Find("ToolSlot")->GetComponent<ToolSlot>();
  std::vector<Wall*> broken;
  GameEvents::Instance()->onWallDestroyed.AddListener(this, 3, [&](Wall* w) { broken.push_back(w); });

  // The roll takes the energy at (1, 0) and the dynamite at (2, 0), then meets the wall on the
  // right side of that cell. With the energy full, only the wall is left between the ball and the
  // goal.
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(2, 0)) << "the stone wall stops the ball";
  ASSERT_EQ(slot->tool, Tools::Dynamite);
  // The tool is now held but not used. This second flick shows that carrying dynamite does not
  // open the wall.
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(2, 0));
  EXPECT_FALSE(game->DidFinishGame());

  TapButton(slot->button());
  EXPECT_NE(Engine::Current().world().Find("MazeDynamite"), nullptr) << "the charge is lit by the ball";
  // The two waits bracket the fuse: nothing may break after 0.5 s, and the wall must be gone by
  // 2.5 s.
  StepSeconds(0.5f);
  EXPECT_TRUE(broken.empty()) << "the fuse is still burning";
  StepSeconds(2.0f);
  EXPECT_EQ(broken.size(), 1u) << "the one stone wall round the ball breaks; border walls stay";
  EXPECT_EQ(Engine::Current().world().Find("MazeDynamite"), nullptr) << "the spent charge is gone";
  // The ball has not moved from (2, 0), so one dash crosses the gap and (3, 0) to the goal at (4,
  // 0).
  FlickRight();
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Completed"});
  EXPECT_EQ(failures, 0);
  GameEvents::Instance()->onWallDestroyed.RemoveListener(this, 3);
}

TEST_F(EndToEndMaze, AWallIsHoppedWithTheTeleportUsedFromTheHudAndAPressOnTheFloorBeyond) {
  // A corridor: start, the teleport, the energy, a stone wall, a floor cell and the goal.
  Game* game = Play(MazeLevelFromRows({"SPe.G"}, 60, {{{2, 0}, 1, LevelEntityType::Wall}}));
  ASSERT_NE(game, nullptr);
  ToolSlot* slot = Engine::Current().world().Find("ToolSlot")->GetComponent<ToolSlot>();
  // The dash takes the teleport at (1, 0) and the energy at (2, 0), so the goal is already open
  // when the hop is made.
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(2, 0)) << "the stone wall stops the ball";
  ASSERT_EQ(slot->tool, Tools::Teleport);

  TapButton(slot->button());
  // The slot empties on the tap itself, before a target has been pressed.
  EXPECT_EQ(slot->tool, Tools::None);
  // Cells are 4 units wide, with the centre of cell (0, 0) at x = -2. Cell 3 is therefore centred
  // at x = 12 - 2 = 10.
  const glm::vec3 beyond(4.0f * 3 - 2.0f, 0.0f, -2.0f);  // the centre of cell (3, 0)
  // The world point is projected through the main camera, so the tap lands on that cell whatever
  // the view or screen size. The conversion to two components drops the depth.
  Tap(glm::vec2(Camera::main()->WorldToScreenPoint(beyond)));
  StepSeconds(1.0f);
  EXPECT_EQ(BallCell(), CellCoord(3, 0)) << "the ball hopped over the wall";
  EXPECT_FALSE(game->DidFinishGame());
  FlickRight();
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Completed"});
  EXPECT_EQ(failures, 0);
}

TEST_F(EndToEndMaze, AFreezeFromTheHudHoldsTheCountdown) {
  Game* game = Play(MazeLevelFromRows({"G.e", "SF."}, 60));
  ASSERT_NE(game, nullptr);
  ToolSlot* slot = Engine::Current().world().Find("ToolSlot")->GetComponent<ToolSlot>();
  TimeController* timer = Engine::Current().world().Find("Timer")->GetComponent<TimeController>();
  // The roll stays on the bottom row and misses the energy in the top right corner. Full energy
  // stops the timer by itself and would hide what the freeze does.
  FlickRight();
  ASSERT_EQ(slot->tool, Tools::FreezeTime);
  TapButton(slot->button());
  // Read after the tap, so the time spent rolling and tapping does not count against the freeze.
  const float left = timer->timeLeft;
  StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(timer->timeLeft, left);
  // The freeze has to last through the first 3 s and then end early enough for the clock to lose
  // over half a second by 6 s.
  StepSeconds(3.0f);
  EXPECT_LT(timer->timeLeft, left - 0.5f) << "and lets it go after";
}

TEST_F(EndToEndMaze, TheCageStopsTheBallUntilTheEnergyIsFull) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "...",  //
                                       "S.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  FlickUp();
  EXPECT_EQ(BallCell(), CellCoord(0, 1)) << "the laser below the goal stops the dash";
  // The detour goes to (2, 1), then (2, 2), then left towards the goal. It never touches the
  // energy at (2, 0), so the cage stays up and is tried from its second open side.
  FlickRight();
  FlickUp();
  FlickLeft();
  EXPECT_EQ(BallCell(), CellCoord(1, 2)) << "the laser beside the goal stops it too";
  EXPECT_FALSE(game->DidFinishGame());
}

TEST_F(EndToEndMaze, RollingOntoSpikesFailsTheLevelOnce) {
  Game* game = Play(MazeLevelFromRows({"G....",  //
                                       "S.^.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  FlickRight();
  // The wait runs well past the hit on the spikes at (2, 0), so a second failure from the same
  // contact would show in the count.
  StepSeconds(2.5f);
  EXPECT_TRUE(Ball()->isDead());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
  // The dead ball does not roll on, and another flick changes nothing.
  const glm::vec3 at = Ball()->transform()->position();
  FlickLeft();
  EXPECT_LT(glm::length(Ball()->transform()->position() - at), 0.01f);
  EXPECT_EQ(failures, 1);
}

TEST_F(EndToEndMaze, ATrapHoleOpeningUnderTheBallDrownsIt) {
  // The pickup is out of reach: full energy would stop the holes.
  Game* game = Play(MazeLevelFromRows({"Ge",  //
                                       "So"},
                                      60));
  ASSERT_NE(game, nullptr);
  // The short wait is enough to reach the hole but ends within its warning, so the Triggered state
  // can still be seen.
  FlickRight(0.5f);  // onto the hole, against the border
  ASSERT_EQ(BallCell(), CellCoord(1, 0));
  SlidingFloor* hole = Engine::Current().world().Find("TrapHole")->GetComponent<SlidingFloor>();
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Triggered);
  EXPECT_FALSE(Ball()->isDrowning()) << "the warning comes first";
  // Opening and failing are checked apart: the hole opens and the ball starts to drown first, and
  // the failure is reported only after the next wait.
  StepSeconds(2.5f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Opened);
  EXPECT_TRUE(Ball()->isDrowning());
  StepSeconds(2.5f);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
  // The ragdoll's body is measured here and not the ball's root. The search is told to include
  // inactive objects.
  EXPECT_LT(Ball()->GetComponentInChildren<Ragdoll>(true)->transform()->Find("Body")->position().y, -1.0f)
      << "the ball sank through the open hole";
}

TEST_F(EndToEndMaze, ASlidingDoorHoldsDownWhileTheBallIsNear) {
  // The door stands beside the top-left cell; the ball rolls up beside it and back down.
  Game* game = Play(MazeLevelFromRows({"..e",  //
                                       "S.G"},
                                      60, {{{0, 1}, 1, LevelEntityType::WallSlidingDoor}}));
  ASSERT_NE(game, nullptr);
  GameObject* door = Engine::Current().world().Find("SlidingDoor");
  ASSERT_NE(door, nullptr);
  Animator* anim = door->GetComponent<Animator>();
  Transform* panel = door->transform()->Find("Panel");
  // Steps the game in tenths of a second and records the panel's height after each. The sample
  // count is cut to a whole number, so 2.55 s would give 25 samples.
  auto panelPath = [&](float seconds) {
    std::vector<float> heights;
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      StepSeconds(0.1f);
      heights.push_back(panel->localPosition().y);
    }
    return heights;
  };
  // The distance between the highest and lowest sample. The list must not be empty, since the end
  // iterator returned for an empty range cannot be read.
  auto moved = [](const std::vector<float>& h) {
    return *std::max_element(h.begin(), h.end()) - *std::min_element(h.begin(), h.end());
  };
  // A full cycle is sampled so that both ends of the travel are seen. A shorter window could fall
  // where the panel rests and look like a held door.
  EXPECT_GT(moved(panelPath(kSlidingDoorCycle)), 1.0f) << "far from the ball the door keeps sliding";

  FlickUp();  // beside the door
  ASSERT_EQ(BallCell(), CellCoord(0, 1));
  StepSeconds(kSlidingDoorCycle);  // a shut door goes on until it is down
  // The hold works by stopping the animator, so the panel stays at the height it had reached. That
  // is why the door must be down before it is held.
  EXPECT_EQ(anim->speed, 0.0f);
  EXPECT_LT(panel->localPosition().y, -2.0f) << "held down";
  EXPECT_LT(moved(panelPath(kSlidingDoorCycle)), 0.01f) << "the door holds still while the ball is near";

  FlickDown();  // away to the start
  ASSERT_EQ(BallCell(), CellCoord(0, 0));
  // Leaving sets the speed back to 1. The height check after it shows that the panel really moves
  // again.
  EXPECT_EQ(anim->speed, 1.0f);
  EXPECT_GT(moved(panelPath(kSlidingDoorCycle)), 1.0f) << "the door slides again once the ball has left";
}

TEST_F(EndToEndMaze, TheTimerFailsTheLevelAtZero) {
  Game* game = Play(MazeLevelFromRows({"G.e",  //
                                       "S.."},
                                      2));
  ASSERT_NE(game, nullptr);
  // The limit is 2 s and the run goes about 1.5 s past it, so a timer that kept failing the level
  // after zero would be caught.
  StepSeconds(3.5f);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Failed"});
}

TEST_F(EndToEndMaze, FullEnergyStopsTheTimerWhereItStoodAndSaysSo) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "S.e"},
                                      3));
  ASSERT_NE(game, nullptr);
  // The dash has to reach the energy at (2, 0) inside the 3 s limit. A longer wait here would let
  // the level fail before the timer could stop.
  FlickRight(1.2f);
  ASSERT_TRUE(game->levelRoot()->GetComponent<MazeEnergy>()->full());
  // Four more seconds exceed the whole limit, so a clock still running would certainly fail the
  // level.
  StepSeconds(4.0f);
  EXPECT_EQ(failures, 0) << "the countdown stopped with the energy full";
  TimeController* timer = game->timeController.Get();
  EXPECT_TRUE(timer->gameObject()->activeInHierarchy()) << "the stopped timer stays in sight";
  EXPECT_TRUE(timer->stopped());
  EXPECT_GT(timer->timeLeft, 1.0f);
  // The cast cuts the remaining time to whole seconds, so 1.7 s left is shown as one second.
  EXPECT_EQ(timer->text->text, TimeController::FormatTime(static_cast<int>(timer->timeLeft)) + " STOPPED");
  // Less than ten seconds are left, which makes a running timer warn. Only the stop can explain
  // the calm state.
  EXPECT_FALSE(timer->warning()) << "a stopped countdown no longer warns";
}

// A maze level that offers these abilities.
std::shared_ptr<Level> Offering(std::shared_ptr<Level> level, std::vector<Abilities> abilities) {
  // Replaces the level's ability list in place and hands back the same level, so the call can be
  // nested inside Play.
  level->specialAbilities = std::move(abilities);
  return level;
}

// The ability choice of the play view, shown or not.
GameObject* AbilityChoice() {
  GameObject* play = Engine::Current().world().Find("HUD-Gameplay");
  // The search includes inactive children, so a hidden choice is still returned. Null therefore
  // means there is no choice at all, and callers check visibility separately.
  HudSkills* choice = play ? play->GetComponentInChildren<HudSkills>(true) : nullptr;
  return choice ? choice->gameObject() : nullptr;
}

// An inactive button counts as missing, so a null result is how the tests assert that a button is
// not on offer.
Button* FindButton(const std::string& name) {
  GameObject* go = Engine::Current().world().Find(name);
  return go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
}

TEST_F(EndToEndMaze, AGhostChosenBeforePlayCarriesTheBallOverSpikesAndItsButtonWaitsOutTheCooldown) {
  // The other ability is stored first, so finding Ghost later proves that the tap on the choice
  // changed the setting.
  Settings::Instance().LastSelectedAbility = Abilities::Push;
  Game* game = Play(Offering(MazeLevelFromRows({"G....",  //
                                                "S.^.e"},
                                               60),
                             {Abilities::Push, Abilities::Ghost}));
  ASSERT_NE(game, nullptr);
  GameObject* choice = AbilityChoice();
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->activeInHierarchy()) << "two abilities offered: the choice waits";
  // Taken before the flick, so the comparison covers all the time the swipe takes while the choice
  // is up.
  const float timeLeft = game->timeController->timeLeft;
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(0, 0)) << "the maze takes no swipe while the choice is up";
  EXPECT_FLOAT_EQ(game->timeController->timeLeft, timeLeft) << "nor does its clock run";

  Button* ghost = FindButton("SkillGHOST");
  ASSERT_NE(ghost, nullptr);
  TapButton(ghost);
  EXPECT_FALSE(choice->activeInHierarchy());
  EXPECT_EQ(Settings::Instance().LastSelectedAbility, Abilities::Ghost);
  Button* slotButton = FindButton("AbilitySlot");
  ASSERT_NE(slotButton, nullptr) << "the ability button is on the HUD";
  AbilitySlot* slot = slotButton->GetComponent<AbilitySlot>();
  EXPECT_EQ(slot->powerUp, Abilities::Ghost);
  std::vector<Abilities> used;
  int hits = 0;
  GameEvents::Instance()->onPowerUpUsed.AddListener(this, 4, [&](Abilities a) { used.push_back(a); });
  // Hits are counted apart from death, so the test also notices spikes that hurt the ghost without
  // killing it.
  GameEvents::Instance()->onHit.AddListener(this, 4, [&] { ++hits; });

  TapButton(slotButton);
  ASSERT_EQ(used, std::vector<Abilities>{Abilities::Ghost});
  EXPECT_TRUE(Ball()->GetComponent<BallAbilities>()->isGhost());
  Transform* shellAt = Ball()->transform()->Find("Model")->Find("Body")->Find("Shell");
  MeshRenderer* shell = shellAt->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->material()->transparent) << "a ghost is drawn see-through";
  EXPECT_EQ(BallCell(), CellCoord(0, 0)) << "a tap on the button does not roll the ball";
  // The ghost must last long enough to cross the spikes at (2, 0). The roll's own waiting time
  // also counts towards the ghost time and the cooldown.
  FlickRight();  // over the spikes, a ghost, onto the energy
  EXPECT_EQ(BallCell(), CellCoord(4, 0));
  EXPECT_FALSE(Ball()->isDead());
  EXPECT_EQ(hits, 0);
  // A tap during the cooldown must raise no event, so the list keeps its single entry.
  TapButton(slotButton);  // still cooling down
  EXPECT_EQ(used.size(), 1u);
  // This moment lies between two limits: the ghost has ended but the cooldown has not. A change to
  // either duration, or to how long a flick waits, may need new waits here.
  StepSeconds(1.6f);
  EXPECT_FALSE(Ball()->GetComponent<BallAbilities>()->isGhost()) << "the ghost time is over";
  EXPECT_FALSE(shell->material()->transparent);
  EXPECT_FALSE(slot->ready());
  StepSeconds(2.0f);  // five seconds since the use
  EXPECT_TRUE(slot->ready());
  TapButton(slotButton);
  EXPECT_EQ(used.size(), 2u) << "ready again after the cooldown";

  // The goal is at (0, 1), so from (4, 0) the ball goes up one row and then left along the top.
  FlickUp();
  FlickLeft();
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(panels, std::vector<std::string>{"Panel-Level-Completed"});
  EXPECT_EQ(failures, 0);
  // Both listeners refer to locals of this test and must be removed before it returns.
  GameEvents::Instance()->onPowerUpUsed.RemoveListener(this, 4);
  GameEvents::Instance()->onHit.RemoveListener(this, 4);
}

TEST_F(EndToEndMaze, ASingleOfferedPushIsStoredWithoutAChoiceAndKnocksTheSpikesNextToTheBallOff) {
  // Ghost is stored although the level offers only Push, so the later check shows that starting
  // the level replaced the stored choice.
  Settings::Instance().LastSelectedAbility = Abilities::Ghost;
  Game* game = Play(Offering(MazeLevelFromRows({"G....",  //
                                                "S^..e"},
                                               60),
                             {Abilities::Push}));
  ASSERT_NE(game, nullptr);
  ASSERT_NE(AbilityChoice(), nullptr);
  EXPECT_FALSE(AbilityChoice()->activeInHierarchy()) << "one ability: no choice";
  EXPECT_EQ(Settings::Instance().LastSelectedAbility, Abilities::Push);
  Button* slotButton = FindButton("AbilitySlot");
  ASSERT_NE(slotButton, nullptr);
  EXPECT_EQ(slotButton->GetComponent<AbilitySlot>()->powerUp, Abilities::Push);
  // The spikes are at (1, 0), right beside the start. The push has to come before the roll, which
  // would otherwise run straight onto them.
  TapButton(slotButton);
  FlickRight();  // where the spikes were, onto the energy
  EXPECT_EQ(BallCell(), CellCoord(4, 0));
  EXPECT_FALSE(Ball()->isDead());
  FlickUp();
  FlickLeft();
  StepSeconds(1.0f);
  EXPECT_TRUE(game->DidFinishGame());
  EXPECT_EQ(failures, 0);
}

TEST_F(EndToEndMaze, NoAbilityOfferedKeepsOnlyTheContinuePromptWhichTheFirstSwipeSendsAway) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "S.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  GameObject* choice = AbilityChoice();
  ASSERT_NE(choice, nullptr);
  // The prompt belongs to the same object as the ability choice, so the object is up even though
  // there is no ability to pick.
  ASSERT_TRUE(choice->activeInHierarchy()) << "the first level keeps its prompt";
  EXPECT_TRUE(choice->transform()->Find("ClickToContinue")->gameObject()->activeSelf());
  EXPECT_EQ(FindButton("AbilitySlot"), nullptr) << "no ability, no button";
  // Unlike the ability choice, which swallows a swipe, the prompt lets it through. One flick both
  // closes the prompt and moves the ball to (2, 0).
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(2, 0)) << "the swipe that ends the prompt rolls the ball too";
  EXPECT_FALSE(choice->activeInHierarchy());
}

TEST_F(EndToEndMaze, ABallHurtBySpikesFlashesTheScreenBeforeTheLevelFails) {
  Game* game = Play(MazeLevelFromRows({"G....",  //
                                       "S.^.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  std::vector<std::string> order;
  // Both events write to one list, which is what makes their order checkable.
  GameEvents::Instance()->onHit.AddListener(this, 5, [&] { order.push_back("hit"); });
  GameEvents::Instance()->onLevelFailed.AddListener(this, 5, [&](int) { order.push_back("failed"); });
  GameObject* flashGo = Engine::Current().world().Find("DamageOverlay");
  ASSERT_NE(flashGo, nullptr);
  UIDamageOverlay* flash = flashGo->GetComponent<UIDamageOverlay>();
  EXPECT_FLOAT_EQ(flash->alpha(), 0.0f);
  // No wait after the flick: RunUntil stops as soon as an event arrives, so the flash is read
  // close to its peak and before it fades.
  FlickRight(0.0f);
  ASSERT_TRUE(RunUntil([&] { return !order.empty(); }, 2.0f));
  // The run stops once the list has an entry, so finding both means that the hit and the failure
  // came in the same step.
  EXPECT_EQ(order, (std::vector<std::string>{"hit", "failed"}));
  EXPECT_GT(flash->alpha(), 0.8f);
  StepSeconds(2.0f);
  EXPECT_LT(flash->alpha(), 0.05f) << "the flash fades once the hits stop";
  GameEvents::Instance()->onHit.RemoveListener(this, 5);
  // Number 5 removes only this test's listener. The fixture's failure counter on the same event is
  // registered under 0 and stays.
  GameEvents::Instance()->onLevelFailed.RemoveListener(this, 5);
}

TEST_F(EndToEndMaze, FullEnergyShowsTheNeedleOverTheBallAndTheHudArrowPointsAtTheGoal) {
  Game* game = Play(MazeLevelFromRows({"G..",  //
                                       "...",  //
                                       "S.e"},
                                      60));
  ASSERT_NE(game, nullptr);
  Transform* compass = Ball()->transform()->Find("Compass");
  ASSERT_NE(compass, nullptr);
  ASSERT_NE(compass->Find("Needle"), nullptr);
  GameObject* needle = compass->Find("Needle")->gameObject();
  EXPECT_FALSE(needle->activeSelf()) << "no needle before the energy is full";
  GameObject* arrowGo = Engine::Current().world().Find("GoalArrow");
  ASSERT_NE(arrowGo, nullptr);
  Image* arrow = arrowGo->transform()->Find("Arrow")->gameObject()->GetComponent<Image>();
  // Gives the arrow a few frames to turn before its angle is read.
  StepSeconds(0.1f);
  // Start (0,0) to goal (0,2): straight up the maze, +z, 90 degrees; the image turns clockwise.
  EXPECT_NEAR(arrow->rotation, -90.0f, 0.5f);

  FlickRight();  // onto the energy at (2,0)
  ASSERT_TRUE(game->levelRoot()->GetComponent<MazeEnergy>()->full());
  // The needle needs a moment to appear after the energy fills, so it is not checked straight
  // after the roll.
  StepSeconds(0.6f);
  EXPECT_TRUE(needle->activeSelf());
  EXPECT_TRUE(Ball()->GetComponentInChildren<CompasAbilityController>()->isVisible());
  // From (2,0) to (0,2): up and to the left, about 135 degrees (the ball stops a little short of
  // its cell's centre against the border).
  const glm::vec3 toGoal = game->GetGoalPos() - Ball()->transform()->position();
  // The exact angle comes from the ball's real position. With 8 units left and 8 up, atan2 gives
  // 135 degrees, and the sign flips because the image turns clockwise. The wider check after it
  // guards against both sides sharing a mistake.
  EXPECT_NEAR(arrow->rotation, -glm::degrees(std::atan2(toGoal.z, toGoal.x)), 0.01f);
  EXPECT_NEAR(arrow->rotation, -135.0f, 3.0f);
  // The direction is read from the needle's parent, the object that is turned towards the goal.
  const glm::vec3 forward = needle->transform()->parent()->forward();
  // Height is dropped and both directions are scaled to length 1, so the dot product is the cosine
  // of the angle between them. Above 0.99 means within about 8 degrees.
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)), glm::normalize(glm::vec2(toGoal.x, toGoal.z))),
            0.99f)
      << "the needle points at the goal";

  FlickUp();
  FlickLeft();  // onto the goal
  StepSeconds(1.0f);
  ASSERT_TRUE(game->DidFinishGame());
  EXPECT_FALSE(needle->activeSelf()) << "the needle fades out and goes when the level ends";
}

// Uses the shared maze fixture without a Play helper, because the test boots in board mode and has
// to arrange both level sets first.
class EndToEndModes : public HeadlessMazeTest {};

TEST_F(EndToEndModes, TheHomeButtonsSwitchModesEachKeepingItsOwnLevel) {
  BootOptions options;
  options.headless = true;
  BootGame(*engine, options);
  // The last argument is the board's level index. It differs from the maze's index of 1, so a
  // mix-up between the modes would show.
  UseLevels({LevelFromRows({"P.E"}), LevelFromRows({"P.E"}), LevelFromRows({"P..E"})}, 2);
  auto maze = std::make_shared<LevelSet>();
  maze->levels = {MazeLevelFromRows({"G.e", "S.."}), MazeLevelFromRows({"G.e", "S.."})};
  LevelSet::SetCurrentMaze(maze);
  // The level index is stored for the current mode, so the mode is switched to Maze to set it and
  // then back. Without the switch, the 1 would overwrite the board's 2.
  Levels::SetMode(PlayMode::Maze);
  Levels::SetLevelIndex(1);
  Levels::SetMode(PlayMode::Board);
  // A scene counts as built only when both the game and its level root exist. The instance is
  // checked first, so it is not used while a scene is being replaced.
  auto built = [] { return Game::HasInstance() && Game::Instance()->levelRoot() != nullptr; };
  ASSERT_TRUE(RunUntil(built, 10.0f));
  StepSeconds(1.5f);
  ASSERT_EQ(Ball(), nullptr) << "the board comes first";

  GameObject* toMaze = Engine::Current().world().Find("ButtonMazeMode");
  ASSERT_NE(toMaze, nullptr);
  TapButton(toMaze->GetComponent<Button>());
  // The old board scene also passes the built check, so the ball is what shows that the maze has
  // arrived.
  ASSERT_TRUE(RunUntil([&] { return built() && Ball() != nullptr; }, 10.0f));
  EXPECT_EQ(Levels::Mode(), PlayMode::Maze);
  EXPECT_EQ(Game::Instance()->levelIndex(), 1) << "the maze resumes at its own level";
  // Read straight from the stored preferences while the maze is active, which shows that the
  // switch left the board's entry alone.
  EXPECT_EQ(Prefs::GetInt(Levels::LEVEL_INDEX_KEY), 2) << "the board's level is kept";

  StepSeconds(1.5f);
  GameObject* toBoard = Engine::Current().world().Find("ButtonBoardMode");
  ASSERT_NE(toBoard, nullptr);
  TapButton(toBoard->GetComponent<Button>());
  // Having no ball is not enough, since that could also be true during the change. The players
  // show that the board is really populated.
  ASSERT_TRUE(RunUntil([&] { return built() && Ball() == nullptr && !Game::Instance()->GetPlayers().empty(); }, 10.0f));
  StepSeconds(1.0f);
  EXPECT_EQ(Levels::Mode(), PlayMode::Board);
  EXPECT_EQ(Game::Instance()->levelIndex(), 2);
}

// Autoplay plans the level and flicks it through the pointer stream: a door it must wait for,
// a tap that stops the ball short of spikes.
class EndToEndMazeAutoplay : public HeadlessMazeTest, public ::testing::WithParamInterface<int> {};

// Runs once for each parameter, which is an index into the array of levels below.
TEST_P(EndToEndMazeAutoplay, WinsAHandMadeMaze) {
  using enum LevelEntityType;
  // The parameter list at the end of the file must match this array: a new level needs its index
  // added there, and an index past the end would read outside the array.
  const std::shared_ptr<Level> levels[] = {
      MazeLevelFromRows({"G.e", "S.."}, 60, {{{1, 0}, 1, WallSlidingDoor}, {{1, 0}, 2, Wall}}),
      MazeLevelFromRows({"..G..", "S.e^."}, 60, {{{1, 0}, 2, Wall}, {{3, 0}, 2, Wall}, {{4, 0}, 2, Wall}}),
      // A long open corridor: the tap before the spikes comes after more than 8 s of rolling.
      MazeLevelFromRows({"gS" + std::string(42, '.') + "e^"}, 60),
  };
  ASSERT_NE(BootToMaze({levels[GetParam()]}), nullptr);
  MazeAutoplay* autoplay = StartMazeAutoplay();
  // Autoplay stops after the first result, so the run read below is the one for this level.
  autoplay->continueAfterResult = false;
  // Runs are recorded when a level ends, won or lost. The limit is generous because the long
  // corridor alone takes more than 8 s to roll along.
  ASSERT_TRUE(RunUntil([&] { return !autoplay->runs().empty(); }, 60.0f));
  const MazeAutoplay::LevelRun& run = autoplay->runs().front();
  // The run's detail is printed if the check fails, to show how the attempt went.
  EXPECT_EQ(run.outcome, MazeAutoplay::Outcome::Completed) << run.detail;
  // A win must come from recorded moves, not from a level that counted as complete without play.
  EXPECT_FALSE(run.moves.empty());
}

// Each value becomes a separate test, so one failing maze does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndMazeAutoplay, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace hc
