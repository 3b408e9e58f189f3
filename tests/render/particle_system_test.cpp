/*
 * Drives particle emitters through emission, bursts, stopping, pausing and gravity, checking
 * counts and state flags rather than anything drawn. Most tests configure an emitter, call Play
 * and advance it by hand in fixed steps, so timing depends only on the chosen dt. The last one
 * lets the engine's own frames do the stepping.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace hc {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem* Emitter() {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->startLifetime = 100;  // nothing dies during these tests unless asked
    ps->maxParticles = 100000;
    return ps;
  }
  static void Run(ParticleSystem* ps, float seconds, float dt) {
    // The slack stops a sum landing within a millionth below the target from adding a step. A span
    // that dt does not divide is overshot: 2 s at 0.7 takes three steps, 2.1 s.
    for (float t = 0; t < seconds - 1e-6f; t += dt) ps->Simulate(dt);
  }
  Engine engine;
};

TEST_F(ParticleSystemTest, AConstantRateEmitsRateTimesDurationAtAnyFrameRate) {
  struct Case {
    float rate, duration, dt;
    int expected;
  };
  // whole particles only: 7.5 a second for one second gives 7
  const Case cases[] = {
      {10, 2, 1.0f / 60, 20}, {10, 2, 1.0f / 30, 20}, {7.5f, 1, 1.0f / 60, 7}, {100, 0.5f, 0.1f, 50}, {3, 1, 0.7f, 3}};
  for (const Case& c : cases) {
    ParticleSystem* ps = Emitter();
    ps->rateOverTime = c.rate;
    ps->duration = c.duration;
    ps->Play();
    // The extra second shows that nothing is emitted past the duration, even when a step straddles
    // it, as 0.7 to 1.4 does.
    Run(ps, c.duration + 1, c.dt);
    EXPECT_EQ(ps->emittedCount(), c.expected) << c.rate << "/s for " << c.duration << " s at dt " << c.dt;
    EXPECT_FALSE(ps->isPlaying()) << "a one-shot emitter stops after its duration";
    EXPECT_EQ(ps->particleCount(), c.expected);
  }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAfterTheStartDelay) {
  ParticleSystem* ps = Emitter();
  ps->rateOverTime = 0;
  ps->duration = 1;
  ps->startDelay = 0.5f;
  // Listed out of time order on purpose of coverage: the burst at 0 must still fire first, giving
  // 3 and then 10.
  ps->bursts = {{0.5f, 7}, {0.0f, 3}};
  ps->Play();
  Run(ps, 0.45f, 0.05f);
  EXPECT_EQ(ps->emittedCount(), 0) << "nothing before the delay";
  Run(ps, 0.1f, 0.05f);
  EXPECT_EQ(ps->emittedCount(), 3);
  Run(ps, 2, 0.05f);
  EXPECT_EQ(ps->emittedCount(), 10);

  ps->looping = true;
  // Clearing also restarts the emitted count and the delay, so the total below is 33, not 43.
  ps->StopAndClear();
  ps->Play();
  Run(ps, 0.5f + 3 + 0.01f, 0.01f);  // the delay, then three whole cycles and the start of a fourth
  EXPECT_EQ(ps->emittedCount(), 3 * 10 + 3);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLivingParticlesPlayOut) {
  ParticleSystem* ps = Emitter();
  ps->rateOverTime = 20;
  ps->duration = 5;
  ps->startLifetime = 1;
  ps->Play();
  Run(ps, 1, 0.1f);
  ps->Stop();
  const int emitted = ps->emittedCount();
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isStopped());
  // Longer than the one-second lifetime, so even a particle born just before Stop has died.
  Run(ps, 1.5f, 0.1f);
  EXPECT_EQ(ps->emittedCount(), emitted);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PauseHoldsTheClockAndTheCapHoldsTheCount) {
  ParticleSystem* ps = Emitter();
  ps->rateOverTime = 10;
  ps->duration = 10;
  ps->maxParticles = 5;
  ps->Play();
  Run(ps, 0.3f, 0.1f);
  ps->Pause();
  EXPECT_FALSE(ps->isPlaying());
  const float at = ps->time();
  Run(ps, 1, 0.1f);
  EXPECT_EQ(ps->time(), at);
  ps->Play();  // resumes
  // Uncapped, 2.3 s at 10 a second would give about 23 particles.
  Run(ps, 2, 0.1f);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAndTheEngineDrivesEmitters) {
  // Created inactive so that the settings are in place before activation triggers playOnAwake.
  GameObject* o = GameObject::CreateInactive("Fountain");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = true;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 4}};
  ps->startSpeed = 0;
  ps->gravityModifier = 1;
  ps->startLifetime = 10;
  o->SetActive(true);
  // Half a second from rest at 9.81 falls about 1.2 units, just past the limit checked below.
  engine.StepFrames(30, 1.0f / 60);
  ASSERT_EQ(ps->particleCount(), 4);
  for (const Particle& p : ps->particles()) EXPECT_LT(p.position.y, -1.0f);
}

}  // namespace
}  // namespace hc
