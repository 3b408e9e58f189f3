// The maze's tools at work in the maze scene: a freeze stops the traps and the countdown and lets
// them go on after, the teleport area picks only plain floor, a rush speeds the ball up for a
// while; and the freeze reactions on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/time_controller.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "maze/maze_fixture.h"
#include "maze/maze_tool_rules.h"
#include "maze/teleport_area.h"
#include "maze/time_freeze.h"
#include "maze/tools_controller.h"
#include "maze/traps.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"
#include "platform/ui/ui_switcher.h"

namespace hc {
namespace {

// Tests boot a maze level with Play, raise a tool's event with Use, let time pass and read the
// scene's state.
class MazeTools : public HeadlessMazeTest {
 protected:
  void TearDown() override {
    HeadlessMazeTest::TearDown();
    // The tint weight is reached through static calls and would outlast a test that ends in
    // mid-freeze, so it is cleared once the base has taken the scene down.
    ScreenTint::SetWeight(0);
  }
  // Boots, taps the home view away (the countdown runs from then on).
  Game* Play(std::shared_ptr<Level> level) {
    Game* game = BootToMaze({std::move(level)});
    if (!game) return nullptr;
    TapScreenCentre();
    return game;
  }
  static void Use(Tools tool) { GameEvents::Instance()->onToolUsed.Invoke(tool); }
  template <typename T>
  static T* Find(const char* name) {
    GameObject* go = Engine::Current().world().Find(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The view is the value of the wall's switcher: the teleport test takes 0 for stone and 1 for
  // lasers. Walls without a switcher or on an inactive object are left out.
  static std::vector<Wall*> WallsShowing(int view) {
    std::vector<Wall*> all, out;
    Engine::Current().world().FindObjectsOfType(all);
    for (Wall* w : all)
      if (w->switcher && w->switcher->value == view && w->gameObject()->activeInHierarchy()) out.push_back(w);
    return out;
  }
  // Where a world point shows on the screen.
  static glm::vec2 OnScreen(glm::vec3 world) { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); }
  // Cells are 4 units wide and a cell's y runs along world z. The start cell (0, 0) is centred on
  // (-2, 0, -2); cell (2, 0) has x = 4 * 2 - 2 = 6, so (6, 0, -2).
  static glm::vec3 Centre(CellCoord c) { return {4.0f * c.x - 2.0f, 0.0f, 4.0f * c.y - 2.0f}; }
};

TEST_F(MazeTools, AFreezeStopsTheTrapHoleTheDoorTheWaterAndTheCountdownAndAllGoOnAfter) {
  // The hole on the right of the start; a sliding door on the top row, far from the ball. The
  // energy stays where it is: full energy would stop the hole for good.
  ASSERT_NE(Play(MazeLevelFromRows({"G.e",  //
                                    "S.o"},
                                   60, {{{1, 1}, 1, LevelEntityType::WallSlidingDoor}})),
            nullptr);
  SlidingFloor* hole = Find<SlidingFloor>("TrapHole");
  TimeController* timer = Find<TimeController>("Timer");
  Animator* door = Find<Animator>("SlidingDoor");
  MaterialTimeFreeze* water = Find<MaterialTimeFreeze>("Water");
  ASSERT_TRUE(hole && timer && door && water);
  GameObject* visitorGo = GameObject::Create("Visitor");
  // The visitor plays the ball's part by its tag. It sits far below the maze, so the hole meets it
  // only through the trigger calls made by hand.
  visitorGo->SetTag("Player");
  visitorGo->transform()->SetPosition({0, -50, 0});
  Collider* visitor = visitorGo->AddComponent<SphereCollider>();
  const glm::vec4 flowing = water->speed();
  ASSERT_GT(flowing.x, 0.0f);

  hole->OnTriggerEnter(visitor);
  // An entry first makes the hole Triggered; 2.2 s later it is opening, so the freeze lands in the
  // middle of a cycle.
  StepSeconds(2.2f);
  ASSERT_EQ(hole->status(), SlidingFloor::Status::Openning);
  Use(Tools::FreezeTime);
  StepSeconds(0.5f);
  const float frozenAt = timer->timeLeft;
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed) << "a freeze shuts the hole";
  EXPECT_TRUE(hole->paused());
  EXPECT_FLOAT_EQ(door->speed, 0.0f);
  EXPECT_EQ(water->speed(), glm::vec4(0.0f)) << "the water stands still";
  EXPECT_FLOAT_EQ(ScreenTint::weight(), 1.0f) << "the cold wash is on";
  // A fresh entry would start a cycle at any other time. The 3 s wait is longer than the 2.2 s in
  // which the first cycle came to its opening.
  hole->OnTriggerExit(visitor);
  hole->OnTriggerEnter(visitor);
  StepSeconds(3.0f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Closed) << "no cycle starts while frozen";
  EXPECT_FLOAT_EQ(timer->timeLeft, frozenAt) << "the countdown stands still";

  // 0.5 + 3 + 2 makes 5.5 s since the use, which leaves the water and the tint half a second to
  // ease back.
  StepSeconds(2.0f);  // the freeze (5 s) is over
  EXPECT_FALSE(hole->paused());
  EXPECT_FLOAT_EQ(door->speed, 1.0f);
  EXPECT_EQ(water->speed(), flowing);
  EXPECT_FLOAT_EQ(ScreenTint::weight(), 0.0f);
  const float thawedAt = timer->timeLeft;
  hole->OnTriggerExit(visitor);
  hole->OnTriggerEnter(visitor);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Triggered) << "a new entry starts the cycle again";
  StepSeconds(2.2f);
  EXPECT_EQ(hole->status(), SlidingFloor::Status::Openning);
  EXPECT_NEAR(timer->timeLeft, thawedAt - 2.2f, 0.05f) << "the countdown runs again";
}

// The ball enters the door's trigger before the freeze and leaves during it. That exit must not
// set the animator going again: the speed returns to 1 only after the 5 s, which the 5.2 s step
// passes.
TEST_F(MazeTools, ADoorHeldByAFreezeStaysStillWhenTheBallMovesOffAndSlidesAfterTheThaw) {
  ASSERT_NE(Play(MazeLevelFromRows({"G.e", "S.."}, 60, {{{1, 1}, 1, LevelEntityType::WallSlidingDoor}})), nullptr);
  Animator* door = Find<Animator>("SlidingDoor");
  ASSERT_NE(door, nullptr);
  SlidingWallProximityTrigger* side = door->GetComponentInChildren<SlidingWallProximityTrigger>();
  GameObject* visitorGo = GameObject::Create("Visitor");
  visitorGo->SetTag("Player");
  visitorGo->transform()->SetPosition({0, -50, 0});
  Collider* visitor = visitorGo->AddComponent<SphereCollider>();
  side->OnTriggerEnter(visitor);
  Use(Tools::FreezeTime);
  side->OnTriggerExit(visitor);
  EXPECT_FLOAT_EQ(door->speed, 0.0f) << "the ball left, but time is still frozen";
  StepSeconds(5.2f);
  EXPECT_FLOAT_EQ(door->speed, 1.0f);
}

// The second use comes at 4 s and moves the thaw to 9 s. At 8 s the listener has heard a single
// true, so the second use raises no event of its own; by 9.2 s the false has followed.
TEST_F(MazeTools, AFreezeDuringAFreezeStartsItsTimeAgain) {
  ASSERT_NE(Play(MazeLevelFromRows({"G.e", "S.o"}, 60)), nullptr);
  std::vector<bool> changes;
  // The listener holds a reference to a local vector, so it is removed under the same pair, this
  // and 0, before the test returns.
  GameEvents::Instance()->onTimeFreezeChanged.AddListener(this, 0, [&](bool v) { changes.push_back(v); });
  Use(Tools::FreezeTime);
  StepSeconds(4.0f);
  Use(Tools::FreezeTime);
  StepSeconds(4.0f);  // 8 s after the first: the first alone would have ended at 5
  EXPECT_EQ(changes, std::vector<bool>{true});
  StepSeconds(1.2f);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  GameEvents::Instance()->onTimeFreezeChanged.RemoveListener(this, 0);
}

TEST_F(MazeTools, ALevelLeftDuringAFreezeStartsTheNextOneThawedWithoutTheWash) {
  Game* game = Play(MazeLevelFromRows({"G.e", "S.o"}, 60));
  ASSERT_NE(game, nullptr);
  Use(Tools::FreezeTime);
  StepSeconds(0.5f);
  ASSERT_FLOAT_EQ(ScreenTint::weight(), 1.0f);
  // By id: the new level's game may well be made in the memory the old one left.
  const uint64_t oldGame = game->gameObject()->id();
  game->ReloadThisLevel();
  ASSERT_TRUE(RunUntil(
      [&] {
        // HasInstance is asked first because there may be no game at all between the two levels.
        // The levelRoot test makes the wait last until the new game has its level.
        return Game::HasInstance() && Game::Instance()->gameObject()->id() != oldGame && Game::Instance()->levelRoot();
      },
      10.0f));
  EXPECT_FLOAT_EQ(ScreenTint::weight(), 0.0f);
  TapScreenCentre();
  TimeController* timer = Find<TimeController>("Timer");
  ASSERT_NE(timer, nullptr);
  const float left = timer->timeLeft;
  StepSeconds(1.0f);
  EXPECT_LT(timer->timeLeft, left - 0.5f) << "the new level's countdown runs";
}

// The taps that must not hop come first, since an accepted one uses the tool up and turns the area
// off.
TEST_F(MazeTools, TheTeleportAreaHopsOnlyToPlainFloorUnderTheFinger) {
  // A stone wall on the right of the start, the goal (caged by lasers until the energy is taken)
  // above it, a trap hole at the end of the row.
  ASSERT_NE(Play(MazeLevelFromRows({"G.e",  //
                                    "S.o"},
                                   60, {{{0, 0}, 1, LevelEntityType::Wall}})),
            nullptr);
  RollerBall* ball = Ball();
  TeleportArea* area = ball->GetComponentInChildren<TeleportArea>(true);
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->enabled()) << "off until the tool is used";
  Use(Tools::Teleport);
  ASSERT_TRUE(area->enabled());
  StepSeconds(0.6f);
  BaseMeshColor* bubble = area->meshColorSphere.Get();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy()) << "the bubble shows while the area waits";
  EXPECT_NEAR(bubble->writtenColor().a, 1.0f, 1e-3f) << "faded in";
  // The slot has emptied; over it a line says what the waiting tool wants, until the hop.
  ToolsController* tools = Find<ToolsController>("ToolsController");
  ASSERT_TRUE(tools && tools->slotMain && tools->slotMain->textName);
  Text* prompt = tools->slotMain->textName.Get();
  EXPECT_TRUE(prompt->gameObject()->activeInHierarchy());
  EXPECT_EQ(prompt->text, "TAP A CELL");

  const std::vector<Wall*> stone = WallsShowing(0), lasers = WallsShowing(1);
  ASSERT_EQ(stone.size(), 1u);
  ASSERT_FALSE(lasers.empty());
  // The cage's side nearest the camera, so nothing stands in front of it.
  Wall* laser = *std::min_element(lasers.begin(), lasers.end(), [](Wall* a, Wall* b) {
    return a->transform()->position().z < b->transform()->position().z;
  });
  struct Case {
    const char* what;
    glm::vec3 at;
    TeleportArea::Pick pick;
  };
  // Aims above the wall's position, so that the tap lands on its body rather than on the floor at
  // its foot.
  const glm::vec3 up(0, 1.1f, 0);
  const Case refused[] = {
      {"the stone wall", stone[0]->transform()->position() + up, TeleportArea::Pick::Refused},
      {"a laser of the cage", laser->transform()->position() + up, TeleportArea::Pick::Ignored},
      {"a trap hole", Centre({2, 0}), TeleportArea::Pick::Refused},
  };
  const glm::vec3 start = ball->transform()->position();
  for (const Case& c : refused) {
    Tap(OnScreen(c.at));
    // A real hop is well up in the air at 0.35 s and over by 0.75 s, so after 0.6 s a ball that
    // had set off would be seen away from start.
    StepSeconds(0.6f);
    EXPECT_EQ(area->lastPick(), c.pick) << c.what;
    EXPECT_TRUE(area->enabled()) << c.what << ": the area waits for another press";
    EXPECT_LT(glm::distance(ball->transform()->position(), start), 0.01f) << c.what;
    EXPECT_TRUE(prompt->gameObject()->activeInHierarchy()) << c.what << ": the line stays";
  }
  Tap(OnScreen(Centre({1, 0})));
  EXPECT_EQ(area->lastPick(), TeleportArea::Pick::Accepted);
  EXPECT_FALSE(area->enabled()) << "one hop per use";
  EXPECT_FALSE(bubble->gameObject()->activeInHierarchy());
  StepSeconds(0.1f);
  EXPECT_FALSE(prompt->gameObject()->activeInHierarchy()) << "the line goes with the hop";
  // 0.1 + 0.25 s puts the ball high in its hop; the 0.4 s after that make 0.75 s, by when it has
  // landed at its old height.
  StepSeconds(0.25f);
  EXPECT_GT(ball->transform()->position().y, start.y + 1.0f) << "the hop arcs up on its way";
  StepSeconds(0.4f);
  EXPECT_EQ(BallCell(), CellCoord(1, 0)) << "past the wall";
  EXPECT_NEAR(ball->transform()->position().y, start.y, 1e-4f);
  // Cell (1, 1) is plain floor too, so the ball stays because the area is off, not because the
  // target is refused.
  Tap(OnScreen(Centre({1, 1})));
  StepSeconds(0.6f);
  EXPECT_EQ(BallCell(), CellCoord(1, 0)) << "a press after the hop does nothing";
}

// One touch could be read twice, as a press for the area and as a flick for the ball. A dash up
// from (1, 0) would carry the ball towards (1, 1), so the cell check catches it even if the dash
// is over within the 1.5 s.
TEST_F(MazeTools, ATeleportPressThatGoesOnIntoASwipeHopsWithoutADash) {
  ASSERT_NE(Play(MazeLevelFromRows({"G.e",  //
                                    "S.."},
                                   60, {{{0, 0}, 1, LevelEntityType::Wall}})),
            nullptr);
  Use(Tools::Teleport);
  StepSeconds(0.3f);
  Swipe(OnScreen(Centre({1, 0})), {0, -160});  // pressed on the cell, flicked up the screen
  StepSeconds(1.5f);
  EXPECT_EQ(BallCell(), CellCoord(1, 0));
  EXPECT_FALSE(Ball()->isDashing());
}

TEST_F(MazeTools, ARushSpeedsTheBallUpForItsTime) {
  ASSERT_NE(Play(MazeLevelFromRows({"G.........", "S........."}, 60)), nullptr);
  RollerBall* ball = Ball();
  // The way covered in 0.2 s of a dash under way.
  auto travelled = [&] {
    FlickRight(0.1f);
    const float x0 = ball->transform()->position().x;
    StepSeconds(0.2f);
    const float d = ball->transform()->position().x - x0;
    StepSeconds(2.0f);  // to the border
    return d;
  };
  const float plain = travelled();
  EXPECT_NEAR(plain, 4.0f, 0.5f);
  // Brings the ball back to the left end before the use, so both runs cover the same floor and no
  // rush time is spent on the way.
  Flick({-160, 0}, 3.0f);
  Use(Tools::Rush);
  EXPECT_FLOAT_EQ(ball->rushFactor(), 1.8f);
  const float rushed = travelled();
  EXPECT_NEAR(rushed / plain, 1.8f, 0.2f);
  StepSeconds(2.0f);  // over 4 s after the use
  EXPECT_FLOAT_EQ(ball->rushFactor(), 1.0f);
}

// --- the freeze reactions on their own

class TimeFreezeReactions : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    hub = GameObject::Create("GameEvents")->AddComponent<GameEvents>();
  }
  void TearDown() override {
    HeadlessEngineTest::TearDown();
    ScreenTint::SetWeight(0);
  }
  GameEvents* hub = nullptr;
};

// The speed eases over 0.25 s and the tint over its own 0.5 s, both in a straight line. At 0.125 s
// the speed is half-way, 0.2 to 0 giving 0.1 and 0.4 to 0.2 giving 0.3, while the tint is at 0.25.
TEST_F(TimeFreezeReactions, TheScrollSpeedAndTheTintEaseOverTheirTimeOnRealTime) {
  GameObject* go = GameObject::CreateInactive("Lava");
  MeshRenderer* ren = go->AddComponent<MeshRenderer>();
  MaterialPropertyBlock tinted;
  tinted.SetColor("_BaseColor", {1, 0, 0, 1});
  // Set before the freeze component writes to the same renderer, to show later that its writes
  // keep the other properties.
  ren->SetPropertyBlock(tinted);
  MaterialTimeFreeze* still = go->AddComponent<MaterialTimeFreeze>();
  still->ren = ren;
  still->defaultSpeed = {0.2f, 0.4f, 0.6f, 0.9f};
  // The fourth values, 0.9 and 0.5, show that an ease does not carry them: the rows below expect 0
  // there, though the first write holds the default whole.
  still->freezeSpeed = {0.0f, 0.2f, 0.0f, 0.5f};
  TimeFreezePostProcessingEffect* wash = go->AddComponent<TimeFreezePostProcessingEffect>();
  wash->time = 0.5f;
  go->SetActive(true);
  EXPECT_EQ(still->speed(), still->defaultSpeed) << "written when created";
  // On game time at this scale 0.125 real seconds would count as about 0.03, and the rows below
  // would not be met.
  Time::SetTimeScale(0.25f);  // the eases do not slow with the game
  struct Row {
    float after;  // real seconds since the event
    glm::vec4 speed;
    float weight;
  };
  hub->onTimeFreezeChanged.Invoke(true);
  Step();
  float now = 1.0f / 60;
  const Row freezing[] = {{0.125f, {0.1f, 0.3f, 0.3f, 0.0f}, 0.25f},
                          {0.25f, {0.0f, 0.2f, 0.0f, 0.0f}, 0.5f},
                          {0.6f, {0.0f, 0.2f, 0.0f, 0.0f}, 1.0f}};
  for (const Row& s : freezing) {
    // Steps only the difference between two rows, adding 0.5 to round to whole frames: from 0.25
    // to 0.6 s that is 0.35 * 60 = 21 frames.
    Step(static_cast<int>((s.after - now) * 60 + 0.5f));
    now = s.after;
    const glm::vec4 v = still->speed();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], s.speed[k], 0.04f) << "at " << s.after << " component " << k;
    EXPECT_NEAR(wash->weight(), s.weight, 0.04f) << "at " << s.after;
    EXPECT_NEAR(ScreenTint::weight(), s.weight, 0.04f) << "at " << s.after;
  }
  MaterialPropertyBlock kept;
  ren->GetPropertyBlock(kept);
  EXPECT_EQ(kept.GetColor("_BaseColor"), glm::vec4(1, 0, 0, 1)) << "the renderer's other overrides stay";
  hub->onTimeFreezeChanged.Invoke(false);
  Step(40);
  EXPECT_EQ(still->speed(), glm::vec4(0.2f, 0.4f, 0.6f, 0.0f)) << "back to the default, the fourth at 0";
  EXPECT_FLOAT_EQ(ScreenTint::weight(), 0.0f);
  hub->onTimeFreezeChanged.Invoke(true);
  // Ten frames, about 0.17 s, leave the tint part of the way up, so switching the object off has
  // something to clear.
  Step(10);
  go->SetActive(false);
  EXPECT_FLOAT_EQ(ScreenTint::weight(), 0.0f) << "a wash switched off takes its tint with it";
  Time::SetTimeScale(1.0f);
}

// One emitter plays and one is idle when the freeze comes, because the listener has to tell them
// apart: resuming its whole list at the thaw would start the idle one.
TEST_F(TimeFreezeReactions, AnimationsAndPlayingParticlesHoldStillAndOnlyThoseGoOn) {
  GameObject* go = GameObject::CreateInactive("Torch");
  Animator* anim = go->AddComponent<Animator>();
  ParticleSystem* playing = GameObject::Create("Sparks", go->transform())->AddComponent<ParticleSystem>();
  ParticleSystem* idle = GameObject::Create("Smoke", go->transform())->AddComponent<ParticleSystem>();
  playing->looping = true;
  idle->playOnAwake = false;
  TimeFreezeListener* listener = go->AddComponent<TimeFreezeListener>();
  listener->anim = anim;
  listener->particleSystems = {playing, idle};
  go->SetActive(true);
  playing->Play();
  Step(5);
  ASSERT_TRUE(playing->isPlaying());
  ASSERT_FALSE(idle->isPlaying());

  hub->onTimeFreezeChanged.Invoke(true);
  EXPECT_FLOAT_EQ(anim->speed, 0.0f);
  EXPECT_TRUE(playing->isPaused());
  const float clock = playing->time();
  Step(30);
  EXPECT_FLOAT_EQ(playing->time(), clock) << "a paused emitter's clock stands";
  hub->onTimeFreezeChanged.Invoke(false);
  EXPECT_FLOAT_EQ(anim->speed, 1.0f);
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_FALSE(idle->isPlaying()) << "what was not playing is not started by the thaw";
  Step(5);
  EXPECT_GT(playing->time(), clock);
}

}  // namespace
}  // namespace hc
