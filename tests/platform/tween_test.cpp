// The one tween: its steps, its two clocks, an early end and a resumed start.
#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

namespace hc {
namespace {

// Adds nothing to Component; the tests need one to start routines on.
class Host : public Component {};

// Stores each k the tween hands out and sets ended once the tween is over, whether it ran out or
// was stopped. A negative stopAfter never stops it.
Routine Record(float seconds, Clock clock, std::vector<float>* steps, bool* ended, int stopAfter = -1,
               float startAt = 0.0f) {
  co_await Tween(
      seconds, clock, Ease::Linear,
      [&](float k) {
        // Checked before storing, so exactly stopAfter values are kept and the call after them
        // ends the tween.
        if (stopAfter >= 0 && static_cast<int>(steps->size()) == stopAfter) return false;
        steps->push_back(k);
        return true;
      },
      startAt);
  *ended = true;
}

TEST(Tween, StepsOnceAFrameFromZeroAndLeavesTheEndToItsCaller) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<float> steps;
  bool ended = false;
  host->StartRoutine(Record(0.4f, Clock::Game, &steps, &ended));
  ASSERT_EQ(steps.size(), 1u) << "the first step is on the frame the tween begins";
  engine.StepFrames(5, 0.1f);
  EXPECT_TRUE(ended);
  // At 0.1 s a frame, 0.4 s gives 0, 0.25, 0.5 and 0.75. The final 1 is never passed to the
  // callback.
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 0.25f * static_cast<float>(i), 1e-5f) << i;
}

TEST(Tween, TheGameClockStandsStillAtTimeScaleZeroWhileTheRealOneRuns) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<float> game, real;
  bool gameEnded = false, realEnded = false;
  host->StartRoutine(Record(0.3f, Clock::Game, &game, &gameEnded));
  host->StartRoutine(Record(0.3f, Clock::Real, &real, &realEnded));
  // Set after both routines have started, so each has already had its first step at 0.
  Time::SetTimeScale(0);
  engine.StepFrames(5, 0.1f);
  Time::SetTimeScale(1);
  EXPECT_FALSE(gameEnded);
  EXPECT_TRUE(realEnded);
  // Any steps taken during the standstill must repeat 0.
  for (float k : game) EXPECT_EQ(k, 0.0f);
}

TEST(Tween, AnApplyAnsweringFalseEndsItAtOnceAndAResumedOneStartsWhereItStands) {
  Engine engine;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<float> stopped, resumed;
  bool stoppedEnded = false, resumedEnded = false;
  host->StartRoutine(Record(1.0f, Clock::Game, &stopped, &stoppedEnded, 2));
  host->StartRoutine(Record(1.0f, Clock::Game, &resumed, &resumedEnded, -1, 0.5f));
  engine.StepFrames(3, 0.1f);
  EXPECT_TRUE(stoppedEnded);
  EXPECT_EQ(stopped.size(), 2u);
  ASSERT_FALSE(resumed.empty());
  EXPECT_FLOAT_EQ(resumed.front(), 0.5f);
  engine.StepFrames(6, 0.1f);
  EXPECT_TRUE(resumedEnded);
  // From 0.5 in steps of 0.1: 0.5, 0.6, 0.7, 0.8 and 0.9, with the end again left out.
  EXPECT_EQ(resumed.size(), 5u);
}

}  // namespace
}  // namespace hc
