/*
 * Multiplies the speed factors into targetSpeed and moves the engine's time scale towards it in
 * Update, while the Immediate setters write a scale at once. Timed boosters and curves run as
 * routines that change one factor and pass through the same recalculation. RushStreaks works apart
 * from this: it compares the ball's position between frames and switches the trails on or off.
 */
#include "maze/speed_controller.h"

#include <algorithm>
#include <utility>

#include "maze/roller_ball.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/particle_system.h"

namespace hc {

void SpeedController::UpdateSpeed() { targetSpeed = mult * speed * speedMax * boosterSpeed * boosterMax; }

void SpeedController::WriteTimeScale(float scale) {
  Time::SetTimeScale(scale);
  // Read back rather than copied from scale, so OnDestroy compares against the value the engine
  // really holds.
  _written = Time::timeScale();
}

void SpeedController::Update() {
  const float now = Time::timeScale();
  if (now == 0.0f && _written != 0.0f) return;  // stopped by someone else
  // At smoothness 1 a 0.02 s frame closes 2% of the gap. The clamp keeps a long frame from
  // overshooting the target.
  const float k = std::clamp(Time::unscaledDeltaTime() * smoothness, 0.0f, 1.0f);
  WriteTimeScale(now + (targetSpeed - now) * k);
}

void SpeedController::OnDestroy() {
  // The next scene starts at normal speed, unless someone else holds time still.
  if (_written >= 0.0f && Time::timeScale() == _written) Time::SetTimeScale(1.0f);
}

void SpeedController::SetStageSpeed(float v) {
  speed = v;
  UpdateSpeed();
}

void SpeedController::SetStageSpeedImmediate(float v) {
  speed = v;
  WriteTimeScale(boosterSpeed * v * mult);
  UpdateSpeed();
}

void SpeedController::SetMult(float v) {
  mult = v;
  UpdateSpeed();
}

void SpeedController::SetMultImmediate(float v) {
  mult = v;
  UpdateSpeed();
  WriteTimeScale(targetSpeed);
}

void SpeedController::SetMultCurve(Curve curve, float t) {
  _multCurveCo.Stop();
  if (!curve) return;
  _multCurveCo = StartRoutine(MultCurveCo(std::move(curve), t));
}

Routine SpeedController::MultCurveCo(Curve curve, float t) {
  co_await Tween(t, Clock::Real, curve, [&](float k) { SetMultImmediate(k); });
  SetMultImmediate(curve(1.0f));
}

void SpeedController::SetBoosterSpeed(float v, float time, std::function<void()> onBoosterFinished) {
  // Needed for the untimed case too: a timed booster left running would later put the factor back
  // to 1.
  _SetBoosterSpeedCo.Stop();
  if (time <= 0) {
    boosterSpeed = v;
    UpdateSpeed();
    return;
  }
  _SetBoosterSpeedCo = StartRoutine(BoosterCo(v, time, std::move(onBoosterFinished)));
}

Routine SpeedController::BoosterCo(float v, float time, std::function<void()> onBoosterFinished) {
  for (float elapsed = 0; elapsed < time; elapsed += Time::unscaledDeltaTime()) {
    boosterSpeed = v;
    UpdateSpeed();
    co_await NextFrame();
  }
  boosterSpeed = 1;
  UpdateSpeed();
  if (onBoosterFinished) onBoosterFinished();
}

void SpeedController::SetBoosterSpeedImmediate(float v) {
  _SetBoosterSpeedCo.Stop();
  boosterSpeed = v;
  WriteTimeScale(speed * v * mult);
  UpdateSpeed();
}

// ---------------------------------------------------------------------------------------------
// RushStreaks

void RushStreaks::Update() {
  const RollerBall* b = ball.Get();
  if (!b) return;
  const glm::vec3 at = b->transform()->position();
  const float dt = Time::deltaTime();
  // With minSpeed 2 and a 0.02 s frame the ball must cover more than 0.04 units. _placed keeps the
  // first frame from measuring a jump from the origin.
  const bool moving = _placed && dt > 0.0f && glm::length(at - _last) > minSpeed * dt;
  // Stored even while time is held, so a move made then does not count as speed afterwards.
  _last = at;
  _placed = true;
  // A held maze keeps the trail as it stands (the pause holds its specks too).
  if (dt <= 0.0f) return;
  const bool on = moving && b->rushFactor() > 1.0f && !b->isDead();
  if (on == _on) return;
  _on = on;
  for (Ref<ParticleSystem>& trail : trails)
    if (ParticleSystem* p = trail.Get()) {
      if (on)
        p->Play();
      else
        p->Stop();
    }
}

}  // namespace hc
