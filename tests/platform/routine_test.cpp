/*
 * Runs coroutine routines on a component and checks them against an Engine that the test steps by
 * hand. Small coroutines report through pointers to the test's locals: a counter, a flag or a list
 * of steps. Each test creates its Engine first, then a host object, starts routines on it and
 * compares those locals after steps of 0.1 s. The expected numbers include the part of a routine
 * that already runs inside StartRoutine, before any step.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/engine.h"

namespace hc {
namespace {

class Host : public Component {};

// Counts before each suspension, so the counter is 1 after the start and 2 after one step. The
// loop has no end: only a stop from outside finishes it.
Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await NextFrame();
  }
}

Routine WaitThenSet(float seconds, bool realtime, bool* done) {
  if (realtime)
    co_await WaitRealtime(seconds);
  else
    co_await Wait(seconds);
  *done = true;
}

TEST(Routine, RunsToItsFirstSuspensionWhenStarted) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  int frames = 0;
  host->StartRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, 1);
  engine.Step(0.1f);
  EXPECT_EQ(frames, 2);
}

TEST(Routine, ScaledWaitsStandStillAtTimeScaleZeroWhileRealtimeWaitsRun) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  bool scaledDone = false, realDone = false;
  host->StartRoutine(WaitThenSet(0.5f, false, &scaledDone));
  host->StartRoutine(WaitThenSet(0.5f, true, &realDone));
  // Both routines are already suspended, so the new scale has to act on waits in progress. Ten
  // steps give 1 s of unscaled time, twice the wait, and no game time.
  Time::SetTimeScale(0);
  engine.StepFrames(10, 0.1f);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  Time::SetTimeScale(1);
  engine.StepFrames(4, 0.1f);
  EXPECT_FALSE(scaledDone) << "0.4 s of game time is not yet 0.5 s";
  engine.Step(0.1f);
  EXPECT_TRUE(scaledDone) << "resumes on the first frame at which the time has passed";
}

TEST(Routine, StopsWhenTheOwnerGoesInactiveOrIsDestroyedOrByHandle) {
  Engine engine;
  struct Case {
    const char* how;
  };
  for (const char* how : {"inactive", "destroyed", "handle"}) {
    GameObject* object = GameObject::Create("host");
    Host* host = object->AddComponent<Host>();
    int frames = 0;
    RoutineHandle handle = host->StartRoutine(CountFrames(&frames));
    engine.Step(0.1f);
    ASSERT_EQ(frames, 2) << how;
    if (std::string(how) == "inactive") object->SetActive(false);
    if (std::string(how) == "destroyed") Destroy(object);
    if (std::string(how) == "handle") handle.Stop();
    engine.StepFrames(3, 0.1f);
    // The limit of 3 leaves room for one last resume after the stop. A routine that kept running
    // would reach 2 + 3 = 5.
    EXPECT_LE(frames, 3) << how;
    EXPECT_FALSE(handle.IsRunning()) << how;
    // A routine stopped by deactivation does not come back with the object.
    if (std::string(how) == "inactive") {
      object->SetActive(true);
      int before = frames;
      engine.StepFrames(2, 0.1f);
      EXPECT_EQ(frames, before);
    }
  }
}

Routine Inner(std::vector<int>* steps) {
  steps->push_back(1);
  co_await Wait(0.2f);
  steps->push_back(2);
}

Routine Outer(std::vector<int>* steps) {
  steps->push_back(0);
  co_await Inner(steps);
  steps->push_back(3);
  co_await Inner(steps);
  steps->push_back(4);
}

TEST(Routine, AwaitingARoutineRunsItToItsEndFirst) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<int> steps;
  RoutineHandle handle = host->StartRoutine(Outer(&steps));
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  // Two steps cover the first 0.2 s wait. In the frame where Inner ends, Outer resumes, adds 3 and
  // enters the second Inner, which adds 1, so no frame is lost between them.
  engine.StepFrames(2, 0.1f);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 1}));
  engine.StepFrames(2, 0.1f);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
  EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, StoppingAnOuterRoutineStopsTheOneItAwaits) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<int> steps;
  RoutineHandle handle = host->StartRoutine(Outer(&steps));
  handle.Stop();
  // Five steps would be enough for both waits, so an Inner that survived the stop would show up as
  // a 2.
  engine.StepFrames(5, 0.1f);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
}

TEST(Routine, UntilChecksOncePerFrame) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  int checks = 0;
  bool open = false, passed = false;
  // The pointers are parameters, not captures: parameters are copied into the coroutine's frame,
  // while captures would stay in the lambda object, a temporary that is gone after this statement.
  host->StartRoutine([](int* checks, bool* open, bool* passed) -> Routine {
    co_await Until([=] {
      ++*checks;
      return *open;
    });
    *passed = true;
  }(&checks, &open, &passed));
  engine.StepFrames(3, 0.1f);
  // Three steps, three checks: the start itself adds none.
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(passed);
  open = true;
  engine.Step(0.1f);
  EXPECT_TRUE(passed);
}

// Holds `Size` ints of its own across frames and reports whether they came through intact.
template <size_t Size>
Routine HoldOwnState(int id, int frames, std::vector<int>* intact) {
  // The array lives across suspensions, so it is part of the coroutine's frame and Size sets how
  // big that frame is. Filling it with the id makes an overlap with another routine visible.
  std::array<int, Size> own;
  own.fill(id);
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  if (std::all_of(own.begin(), own.end(), [id](int v) { return v == id; })) intact->push_back(id);
}

// Frames and tasks are recycled between routines: a fight restarts a routine on every hit. A
// recycled block must never be handed to two routines at once, nor be too small for the next.
TEST(Routine, RecycledFramesKeepEachRoutinesOwnState) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<int> intact;
  std::vector<int> expected;
  int id = 0;
  for (int round = 0; round < 20; ++round) {
    // Some are stopped at once, as a restarted check is; their blocks go back for the next.
    RoutineHandle stopped = host->StartRoutine(HoldOwnState<8>(++id, 1, &intact));
    stopped.Stop();
    host->StartRoutine(HoldOwnState<4>(++id, 2, &intact));
    expected.push_back(id);
    // Waits of 1, 2 or 3 frames keep some routines alive into later rounds, while new ones ask for
    // blocks.
    host->StartRoutine(HoldOwnState<64>(++id, 1 + round % 3, &intact));
    expected.push_back(id);
    host->StartRoutine(HoldOwnState<1000>(++id, 1, &intact));  // beyond the recycled sizes
    expected.push_back(id);
    engine.Step(0.1f);
  }
  engine.StepFrames(4, 0.1f);
  // Routines finish in an order set by their waits, but ids were handed out rising, so sorting is
  // enough to reveal a lost or doubled one. The stopped ids are in neither list.
  std::sort(intact.begin(), intact.end());
  EXPECT_EQ(intact, expected);
}

}  // namespace
}  // namespace hc
