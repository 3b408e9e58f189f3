/*
 * Checks how a stage speed, a multiplier and a booster combine into one target, and how the
 * engine's time scale gets there. The target is their product times speedMax; immediate setters
 * write the scale at once, and otherwise it eases towards the target frame by frame. A booster may
 * run for a time and call back at its end, unless another one takes its place first. The time
 * scale is global, so the fixture sets it to 1 before and after a case.
 */
#include "maze/speed_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class SpeedControllerTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    Time::SetTimeScale(1.0f);
    speeds = GameObject::Create(SpeedController::TYPE_NAME)->AddComponent<SpeedController>();
    Step();
  }
  void TearDown() override {
    HeadlessEngineTest::TearDown();
    Time::SetTimeScale(1.0f);
  }
  SpeedController* speeds = nullptr;
};

TEST_F(SpeedControllerTest, ASecondBoosterReplacesTheFirstAndOnlyItsCallbackRuns) {
  int firstDone = 0, secondDone = 0;
  speeds->SetBoosterSpeed(2.0f, 1.0f, [&] { ++firstDone; });
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(speeds->GetBoosterSpeed(), 2.0f);
  // Set at 0.5 s, so it runs until 1.5 s. The checks fall at 1.25 s, past the first booster's end
  // at 1 s, and at 1.75 s.
  speeds->SetBoosterSpeed(3.0f, 1.0f, [&] { ++secondDone; });
  StepSeconds(0.75f);  // past the first booster's end
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 0);
  EXPECT_FLOAT_EQ(speeds->GetBoosterSpeed(), 3.0f);
  EXPECT_FLOAT_EQ(speeds->targetSpeed, 3.0f);
  StepSeconds(0.5f);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_FLOAT_EQ(speeds->GetBoosterSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(speeds->targetSpeed, 1.0f);
  EXPECT_FALSE(speeds->boosterRunning());
}

TEST_F(SpeedControllerTest, ABoosterWithoutADurationStaysForGood) {
  for (float duration : {0.0f, -2.0f}) {
    int done = 0;
    speeds->SetBoosterSpeed(1.0f, 5.0f, [&] { ++done; });  // replaced at once below
    speeds->SetBoosterSpeed(1.5f, duration, [&] { ++done; });
    StepSeconds(6.0f);
    EXPECT_FLOAT_EQ(speeds->GetBoosterSpeed(), 1.5f) << duration;
    EXPECT_FLOAT_EQ(speeds->targetSpeed, 1.5f) << duration;
    EXPECT_EQ(done, 0) << duration;
    // Puts the booster back to 1 for the next round; with no duration and no callback, nothing is
    // left running.
    speeds->SetBoosterSpeed(1.0f, 0.0f);
  }
}

TEST_F(SpeedControllerTest, ImmediateChangesSetTheTimeScaleAtOnceAndTheRestEaseTowardsTheTarget) {
  speeds->speedMax = 2.0f;  // counts in the target, not in the immediate stage and booster writes
  speeds->UpdateSpeed();
  struct Case {
    const char* name;
    std::function<void(SpeedController&)> change;
    float scaleAtOnce;  // negative: unchanged
    float target;
  };
  // With speedMax = 2, a stage speed of 0.5 writes 0.5 at once but aims at 0.5 * 2 = 1. The
  // immediate multiplier includes speedMax in its write: 0.25 * 2 = 0.5. An eased multiplier of 3
  // aims at 6.
  const Case cases[] = {
      {"stage immediate", [](SpeedController& s) { s.SetStageSpeedImmediate(0.5f); }, 0.5f, 1.0f},
      {"mult immediate", [](SpeedController& s) { s.SetMultImmediate(0.25f); }, 0.5f, 0.5f},
      {"booster immediate", [](SpeedController& s) { s.SetBoosterSpeedImmediate(0.25f); }, 0.25f, 0.5f},
      {"stage eased", [](SpeedController& s) { s.SetStageSpeed(0.25f); }, -1.0f, 0.5f},
      {"mult eased", [](SpeedController& s) { s.SetMult(3.0f); }, -1.0f, 6.0f},
  };
  for (const Case& c : cases) {
    speeds->mult = speeds->speed = speeds->boosterSpeed = 1.0f;
    speeds->smoothness = 4.0f;
    speeds->UpdateSpeed();
    Time::SetTimeScale(1.0f);
    c.change(*speeds);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.scaleAtOnce >= 0 ? c.scaleAtOnce : 1.0f) << c.name;
    EXPECT_FLOAT_EQ(speeds->targetSpeed, c.target) << c.name;
    const float before = Time::timeScale();
    // With a frame of 1/60 s the share is 4 / 60, so the first case goes from 0.5 to 0.5 + 0.5 * 4
    // / 60 = 0.533.
    Step();
    // One frame moves the scale a share of dt × smoothness of the way.
    EXPECT_NEAR(Time::timeScale(), before + (c.target - before) * kFrame * 4.0f, 1e-4f) << c.name;
    StepSeconds(5.0f);
    EXPECT_NEAR(Time::timeScale(), c.target, 1e-3f) << c.name;
  }
}

TEST_F(SpeedControllerTest, AnImmediateBoosterStopsTheRunningOneWithoutItsCallback) {
  int done = 0;
  speeds->SetBoosterSpeed(2.0f, 0.5f, [&] { ++done; });
  Step();
  speeds->SetBoosterSpeedImmediate(0.5f);
  StepSeconds(1.0f);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(speeds->GetBoosterSpeed(), 0.5f);
}

TEST_F(SpeedControllerTest, AMultCurvePlaysOverItsDurationAndEndsOnItsLastValue) {
  speeds->smoothness = 0.0f;  // only the curve moves the scale
  // k runs from 0 to 1 over the duration: halfway gives 1 - 0.75 * 0.5 = 0.625, the end 0.25.
  speeds->SetMultCurve([](float k) { return 1.0f - 0.75f * k; }, 1.0f);
  StepSeconds(0.5f);
  EXPECT_NEAR(speeds->GetMult(), 0.625f, 0.02f);
  EXPECT_NEAR(Time::timeScale(), speeds->GetMult(), 1e-6f);
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(speeds->GetMult(), 0.25f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
}

TEST_F(SpeedControllerTest, SomeoneElsesStopOfTimeIsLeftAlone) {
  speeds->smoothness = 10.0f;
  Time::SetTimeScale(0.0f);  // the app went to the background
  // At smoothness 10 a second would bring the scale almost back to 1, so staying at 0 shows that
  // the easing holds off.
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  Time::SetTimeScale(1.0f);  // and came back
  speeds->SetMult(0.5f);
  StepSeconds(2.0f);
  EXPECT_NEAR(Time::timeScale(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace hc
