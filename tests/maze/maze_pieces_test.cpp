// The maze's pieces in the maze scene: the trap hole's cycle, the door's triggers, the goal's
// cage, the ball's dash, deaths, teleport and joystick, and the ragdoll switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/game_events.h"
#include "maze/ball_abilities.h"
#include "maze/maze_energy.h"
#include "maze/maze_fixture.h"
#include "maze/traps.h"
#include "platform/animation/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hc {
namespace {

// The tests drive the pieces through their own entry points (trigger callbacks, swipes, global
// events) and step the engine by set times, so each state is read at a known moment. Boot can
// return null, which is why the tests assert on it before they touch the scene.
class MazePieces : public HeadlessMazeTest {
 protected:
  Game* Boot(std::shared_ptr<Level> level) {
    Game* game = BootToMaze({std::move(level)});
    // Counts failures from boot on, so a test can tell a level that failed once from one that
    // failed again.
    if (game) GameEvents::Instance()->onLevelFailed.AddListener(this, 0, [this](int) { ++failures; });
    return game;
  }
  // A stand-in for the ball in a volume's callbacks: a collider on an object tagged "Player".
  Collider* Visitor(const char* tag = "Player") {
    GameObject* go = GameObject::Create("Visitor");
    go->SetTag(tag);
    // Fifty units down, the sphere is out of reach of the maze's own volumes, so the trigger calls
    // made by hand are the ones that count.
    go->transform()->SetPosition({0, -50, 0});
    return go->AddComponent<SphereCollider>();
  }
  static SlidingFloor* Hole() {
    GameObject* go = Engine::Current().world().Find("TrapHole");
    return go ? go->GetComponent<SlidingFloor>() : nullptr;
  }
  int failures = 0;
};

// One entry runs the whole cycle: the hole waits in Triggered, opens, stays open for some seconds
// and shuts by itself. The exit right after the entry does not cancel it.
TEST_F(MazePieces, TrapHoleRunsItsCycleOnceTriggered) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G.e", "S.o"}, 0)), nullptr);
  SlidingFloor* hole = Hole();
  ASSERT_NE(hole, nullptr);
  Collider* visitor = Visitor();
  hole->OnTriggerEnter(visitor);
  hole->OnTriggerExit(visitor);  // gone before it opens: the cycle runs on, nobody drowns
  using S = SlidingFloor::Status;
  struct Phase {
    float at;  // seconds after the trigger
    S status;
  };
  const Phase phases[] = {{0.1f, S::Triggered}, {2.1f, S::Openning}, {2.4f, S::Opened},
                          {7.1f, S::Opened},    {7.35f, S::Closing}, {7.6f, S::Closed}};
  float now = 0;
  for (const Phase& p : phases) {
    // Phase times count from the trigger, so only the difference is stepped: from 2.1 to 2.4 that
    // is 0.3 s. The rows must stay in rising order.
    StepSeconds(p.at - now);
    now = p.at;
    EXPECT_EQ(hole->status(), p.status) << "at " << p.at << " s";
  }
  EXPECT_FALSE(hole->didPlayerDrown());
  EXPECT_EQ(failures, 0);
}

TEST_F(MazePieces, TrapHoleIgnoresOthersAndDoesNotRestartWhileOpen) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G.e", "S.o"}, 0)), nullptr);
  SlidingFloor* hole = Hole();
  hole->OnTriggerEnter(Visitor("Untagged"));
  StepSeconds(0.1f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed) << "only the ball sets it off";
  Collider* visitor = Visitor();
  hole->OnTriggerEnter(visitor);
  hole->OnTriggerExit(visitor);
  StepSeconds(2.5f);
  ASSERT_EQ(hole->status(), SlidingFloor::Status::Opened);
  // This value runs down, not up: 0.1 s later it must read 0.1 less, which a restarted cycle would
  // upset. The tolerance of 0.02 leaves room for one frame of 1/60 s.
  const float left = hole->timeElapsed();
  hole->OnTriggerEnter(visitor);  // entering an open hole starts nothing new
  EXPECT_TRUE(hole->playerInside());
  StepSeconds(0.1f);
  EXPECT_NEAR(hole->timeElapsed(), left - 0.1f, 0.02f);
}

// A freeze shuts the hole until the freeze ends; full energy shuts it for the rest of the level.
// Both act inside Invoke, so the status is read without stepping a frame.
TEST_F(MazePieces, TimeFreezeClosesAnOpenHoleAndFullEnergyStopsItForGood) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G.e", "S.o"}, 0)), nullptr);
  SlidingFloor* hole = Hole();
  Collider* visitor = Visitor();
  hole->OnTriggerEnter(visitor);
  hole->OnTriggerExit(visitor);
  StepSeconds(2.5f);
  ASSERT_EQ(hole->status(), SlidingFloor::Status::Opened);
  GameEvents::Instance()->onTimeFreezeChanged.Invoke(true);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed);
  hole->OnTriggerEnter(visitor);
  // Longer than the 2.4 s after which a triggered hole is open, so a cycle started in spite of the
  // freeze would show.
  StepSeconds(3.0f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed) << "paused while time is frozen";
  GameEvents::Instance()->onTimeFreezeChanged.Invoke(false);
  hole->OnTriggerExit(visitor);
  hole->OnTriggerEnter(visitor);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Triggered) << "a new entry after the freeze";
  GameEvents::Instance()->onEnergyFull.Invoke();
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed);
  // The same event put the hole back to work above; after full energy it must not.
  GameEvents::Instance()->onTimeFreezeChanged.Invoke(false);
  hole->OnTriggerExit(visitor);
  hole->OnTriggerEnter(visitor);
  StepSeconds(3.0f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed) << "full energy shuts the holes for the level";
}

// A door never rises into the ball, and never traps it either: with the ball on or beside it,
// it holds still only once it lies down; shut, sinking or rising it goes on. A freeze's end
// leaves a held door held.
TEST_F(MazePieces, ADoorHoldsOnlyWhenDownWithTheBallBesideItAndAlwaysCyclesOtherwise) {
  ASSERT_NE(Boot(MazeLevelFromRows({"..e", "S.G"}, 0, {{{1, 1}, 1, LevelEntityType::WallSlidingDoor}})), nullptr);
  GameObject* doorGo = Engine::Current().world().Find("SlidingDoor");
  ASSERT_NE(doorGo, nullptr);
  Animator* anim = doorGo->GetComponent<Animator>();
  // Down is where the player sees it: the panel sunk into the floor.
  Transform* panel = doorGo->transform()->Find("Panel");
  auto lowered = [panel] { return panel->localPosition().y < -2.3f; };
  std::vector<SlidingWallProximityTrigger*> sides;
  doorGo->GetComponentsInChildren<SlidingWallProximityTrigger>(sides);
  ASSERT_EQ(sides.size(), 2u);
  Collider* visitor = Visitor();
  Collider* other = Visitor("Untagged");
  struct Case {
    const char* state;
    float arriveAt;  // seconds into the door's round
    bool holdsAtOnce;
  };
  const Case cases[] = {
      {"shut", 0.2f, false}, {"sinking", 0.85f, false}, {"down", 1.3f, true}, {"rising", 1.85f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Play takes a share of the clip, not seconds, so the arrival time is divided by the length of
    // the round. Each case thus starts at its own point, wherever the last one left the door.
    anim->Play("Cycle", 0, c.arriveAt / kSlidingDoorCycle);
    Step();
    sides[0]->OnTriggerEnter(other);
    Step();
    EXPECT_EQ(anim->speed, 1.0f) << "only the ball holds the door";
    sides[0]->OnTriggerEnter(visitor);
    Step();
    // Compares two truths: the speed must be 0 at once if the door is already down, and must not
    // be 0 if it is shut, sinking or rising.
    EXPECT_EQ(anim->speed == 0.0f, c.holdsAtOnce);
    // A whole round brings the door to its low point from each start; one caught rising at 1.85 s
    // goes up first and comes round again.
    StepSeconds(kSlidingDoorCycle);
    EXPECT_TRUE(lowered()) << "down within one round, and held there";
    EXPECT_EQ(anim->speed, 0.0f);
    GameEvents::Instance()->onTimeFreezeChanged.Invoke(true);
    StepSeconds(0.5f);
    GameEvents::Instance()->onTimeFreezeChanged.Invoke(false);
    StepSeconds(0.5f);
    EXPECT_TRUE(lowered()) << "the freeze's end does not raise it under the ball";
    EXPECT_EQ(anim->speed, 0.0f);
    // Through the doorway to the other side: still beside it.
    sides[1]->OnTriggerEnter(visitor);
    // The far side is entered before the near one is left. In the other order neither side would
    // hold the ball for a moment, and the door could start again.
    sides[0]->OnTriggerExit(visitor);
    StepSeconds(0.5f);
    EXPECT_TRUE(lowered());
    sides[1]->OnTriggerExit(visitor);
    sides[0]->OnTriggerExit(other);
    StepSeconds(1.0f);
    EXPECT_EQ(anim->speed, 1.0f) << "the ball gone, the door cycles again";
    EXPECT_FALSE(lowered());
  }
}

// The level has one pickup, so a single Collect makes 1 of 1, a share of 1.0. The walls must be
// off when that call returns, with no frame stepped.
TEST_F(MazePieces, TheCageDropsWhenTheEnergyIsFull) {
  Game* game = Boot(MazeLevelFromRows({"G.e", "S.."}, 0));
  ASSERT_NE(game, nullptr);
  GoalTrigger* goal = game->GetGoalGo()->GetComponentInChildren<GoalTrigger>();
  ASSERT_NE(goal, nullptr);
  ASSERT_EQ(goal->walls.size(), 4u) << "four laser walls cage the goal";
  for (auto& wall : goal->walls) EXPECT_TRUE(wall->activeSelf());
  std::vector<float> shares;
  GameEvents::Instance()->onEnergyChanged.AddListener(this, 1, [&](float s) { shares.push_back(s); });
  game->levelRoot()->GetComponent<MazeEnergy>()->Collect();
  EXPECT_EQ(shares, std::vector<float>{1.0f});
  for (auto& wall : goal->walls) EXPECT_FALSE(wall->activeSelf());
}

// Two pickups are needed: the shares are 1/2 = 0.5, then 2/2 = 1.0, and a third Collect stays at
// 1.0 instead of 1.5. The share is raised on each Collect, the full event only when the amount is
// first reached.
TEST_F(MazePieces, EnergyRaisesItsShareAndFullOnce) {
  Game* game = Boot(MazeLevelFromRows({"G.e", "Se."}, 0));
  ASSERT_NE(game, nullptr);
  MazeEnergy* energy = game->levelRoot()->GetComponent<MazeEnergy>();
  ASSERT_EQ(energy->needed, 2);
  std::vector<float> shares;
  int fulls = 0;
  GameEvents::Instance()->onEnergyChanged.AddListener(this, 1, [&](float s) { shares.push_back(s); });
  GameEvents::Instance()->onEnergyFull.AddListener(this, 2, [&] { ++fulls; });
  energy->Collect();
  energy->Collect();
  energy->Collect();
  EXPECT_EQ(shares, (std::vector<float>{0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(fulls, 1);
}

TEST_F(MazePieces, ADashAgainstANearWallStopsAtOnceAndASecondSwipeReplacesTheFirst) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G..e", "S..."}, 0)), nullptr);
  TapScreenCentre();
  RollerBall* ball = Ball();
  ball->OnSwipeRight();  // to the far border, where it rests less than 1.5 units from the wall
  StepSeconds(1.0f);
  ASSERT_FALSE(ball->isDashing());
  const glm::vec3 start = ball->transform()->position();
  ball->OnSwipeRight();
  // A swipe starts the dash even with the wall right ahead; the wall takes effect when the next
  // frame runs.
  EXPECT_TRUE(ball->isDashing());
  Step(1);
  EXPECT_FALSE(ball->isDashing()) << "the wall ahead stops the dash in the next frame";
  EXPECT_LT(glm::length(ball->transform()->position() - start), 0.01f);

  ball->OnSwipeLeft();
  // Six frames are 0.1 s, too short to cross the row, so the next swipe comes in the middle of a
  // dash.
  Step(6);
  EXPECT_TRUE(ball->isDashing());
  ball->OnSwipeUp();  // nothing is queued: the new direction holds at once
  EXPECT_EQ(ball->dashDirectionIndex(), 0);
  ball->OnTap(PointerEventData{});
  EXPECT_FALSE(ball->isDashing());
}

// Each kind of death has its own flag, so a second death by spikes is ignored while fire still
// takes effect. Three calls of two kinds must add up to one failure.
TEST_F(MazePieces, DeathsAreOneShotPerKind) {
  Game* game = Boot(MazeLevelFromRows({"G..e", "S..."}, 0));
  ASSERT_NE(game, nullptr);
  RollerBall* ball = Ball();
  Animator* anim = ball->animator.Get();
  ball->diefromSpikes();
  ball->diefromSpikes();
  EXPECT_TRUE(anim->GetBool("spikes"));
  ball->diefromFire(ball->transform()->position() + glm::vec3(2, 0, 0));
  EXPECT_TRUE(anim->GetBool("fire")) << "fire after spikes still runs (a different flag)";
  EXPECT_EQ(failures, 1) << "the controller fails the level once";
  Ragdoll* ragdoll = ball->GetComponentInChildren<Ragdoll>(true);
  // The ragdoll switch moves three things together: the bodies go to physics while the character
  // controller and the animator are turned off. DisableRagdoll must put all three back, or the
  // ball would be left half in each state.
  EXPECT_TRUE(ragdoll->isRagdoll());
  EXPECT_FALSE(ragdoll->mainCharacterCtrls[0]->enabled());
  EXPECT_FALSE(ragdoll->bodies[0]->isKinematic);
  EXPECT_FALSE(anim->enabled());
  ragdoll->DisableRagdoll();
  EXPECT_TRUE(ragdoll->mainCharacterCtrls[0]->enabled());
  EXPECT_TRUE(ragdoll->bodies[0]->isKinematic);
  EXPECT_TRUE(anim->enabled());
}

// The jet sits on the upper side of (2, 0) and burns in that cell, so a dash along row 0 from (0,
// 0) meets it before the last cell at x 3.
TEST_F(MazePieces, AFlameJetBurnsTheBallOnce) {
  Game* game = Boot(MazeLevelFromRows({"G..e", "S..."}, 0, {{{2, 0}, 2, LevelEntityType::WallFlameThrower}}));
  ASSERT_NE(game, nullptr);
  TapScreenCentre();
  Ball()->OnSwipeRight();
  StepSeconds(1.0f);
  EXPECT_TRUE(Ball()->animator->GetBool("fire"));
  EXPECT_FALSE(Ball()->animator->GetBool("spikes"));
  EXPECT_LT(BallCell().x, 3) << "the jet stopped the ball in its cell";
  StepSeconds(2.0f);
  EXPECT_EQ(failures, 1);
}

// The rows hold no 'S'. The level is set after BootGame but before a frame is stepped, and 3 s
// give the scene time to come up. The Game object then exists, but with no level root, no ball and
// no started game.
TEST_F(MazePieces, ALevelWithoutAStartBuildsNothing) {
  auto level = MazeLevelFromRows({"G..e", "...."}, 0);
  BootOptions options;
  options.headless = true;
  options.mode = PlayMode::Maze;
  BootGame(*engine, options);
  auto set = std::make_shared<LevelSet>();
  set->levels = {level};
  LevelSet::SetCurrentMaze(set);
  Levels::SetLevelIndex(0);
  StepSeconds(3.0f);
  ASSERT_TRUE(Game::HasInstance());
  EXPECT_EQ(Game::Instance()->levelRoot(), nullptr);
  EXPECT_FALSE(Game::Instance()->DidStartGame());
  EXPECT_EQ(Ball(), nullptr);
}

TEST_F(MazePieces, TeleportKeepsTheBallsHeightAndEndsOnTheTarget) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G..e", "S..."}, 0)), nullptr);
  RollerBall* ball = Ball();
  const float height = ball->transform()->position().y;
  bool ended = false;
  // The height of 5 must be ignored: the ball takes over x and z and keeps its own y.
  const glm::vec3 target(6.0f, 5.0f, -2.0f);
  ball->teleport(target, [&] { ended = true; });
  StepSeconds(1.5f);
  EXPECT_TRUE(ended);
  EXPECT_NEAR(ball->transform()->position().x, 6.0f, 1e-4f);
  EXPECT_NEAR(ball->transform()->position().z, -2.0f, 1e-4f);
  EXPECT_NEAR(ball->transform()->position().y, height, 1e-4f);
}

// OnDrag sets _horizontal, where the finger points, at once; horizontal follows it by speed times
// frame time of the distance left. From 0 with speed 2, one frame of 1/60 s gives 1 * 2 / 60,
// about 0.033.
TEST_F(MazePieces, JoystickEasesByRealTime) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G..e", "S..."}, 0)), nullptr);
  TapScreenCentre();
  GameObject* go = Engine::Current().world().Find("PlayerInput");
  ASSERT_NE(go, nullptr);
  PlayerInput* input = go->GetComponent<PlayerInput>();
  input->speed = 2;
  PointerEventData e;
  e.position = {270, 700};
  input->OnBeginDrag(e);
  e.position = {270 + 400, 700};  // far right of the stick: full right
  input->OnDrag(e);
  EXPECT_FLOAT_EQ(input->_horizontal, 1.0f);
  const float before = input->horizontal;
  Step(1);
  EXPECT_NEAR(input->horizontal, before + (1.0f - before) * 2.0f / 60.0f, 1e-4f);
  input->OnEndDrag(e);
  EXPECT_FALSE(input->isDragging());
  EXPECT_EQ(input->pointerId(), -1);
  input->ResetInput();
  EXPECT_EQ(input->horizontal, 0.0f);
}

// Long frames ease the stick all the way at most, never past the finger.
TEST_F(MazePieces, JoystickNeverOvershootsTheFingerOnLongFrames) {
  ASSERT_NE(Boot(MazeLevelFromRows({"G..e", "S..."}, 0)), nullptr);
  TapScreenCentre();
  PlayerInput* input = Engine::Current().world().Find("PlayerInput")->GetComponent<PlayerInput>();
  // Speed times frame time is the share of the distance covered in a frame. Above 1 it would carry
  // the stick past the finger, as a speed over 10 would at 0.1 s, so the share has to be capped.
  for (const float frame : {1.0f / 60.0f, 1.0f / 20.0f, 0.1f}) {
    SCOPED_TRACE(frame);
    // Back to 0, or a pass would begin near the finger and have little distance left to overshoot.
    input->ResetInput();
    PointerEventData e;
    e.position = {270, 700};
    input->OnBeginDrag(e);
    e.position = {270 + 400, 700};
    input->OnDrag(e);
    for (int i = 0; i < 5; ++i) {
      engine->Step(frame);
      EXPECT_LE(input->horizontal, 1.0f);
    }
    input->OnEndDrag(e);
  }
}

// A trap hole that opens under a ghost lets it float; once the ghost time is over, the ball on
// the open hole drowns.
TEST_F(MazePieces, AHoleThatOpenedUnderAGhostDrownsTheBallOnceTheGhostEnds) {
  ASSERT_NE(Boot(MazeLevelFromRows({"Ge", "So"}, 0)), nullptr);
  TapScreenCentre();
  BallAbilities* abilities = Ball()->GetComponent<BallAbilities>();
  // The ghost has to end between the two checks: the hole is seen open after about 0.5 + 2.5 = 3.0
  // s, the drowning after about 4.5 s. The ball does not enter anew in between, so the hole must
  // act on a ball already inside it.
  abilities->ghostTime = 3.5f;
  abilities->Ghost();
  FlickRight(0.5f);
  ASSERT_EQ(BallCell(), CellCoord(1, 0));
  StepSeconds(2.5f);
  ASSERT_EQ(Hole()->status(), SlidingFloor::Status::Opened);
  EXPECT_FALSE(Ball()->isDrowning()) << "a ghost floats over the open hole";
  StepSeconds(1.5f);  // the ghost is over, the hole still open
  EXPECT_FALSE(abilities->isGhost());
  EXPECT_TRUE(Ball()->isDrowning());
}

}  // namespace
}  // namespace hc
