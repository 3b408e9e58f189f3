#pragma once
// The game's speed: one controller drives the global time scale towards
//
//   target = mult × speed × speedMax × boosterSpeed × boosterMax
//
// easing towards it each frame at `smoothness` per second of real time. `speed` is the stage's
// own pace, `mult` a factor that a curve may animate (a slow-motion moment), `boosterSpeed` a
// temporary boost that ends by itself. At most one booster runs: a new one replaces the old,
// whose callback then never runs.
//
// A time scale of 0 that the controller did not write is someone else's stop (the app in the
// background, a screen of the app-events SDK): the controller leaves it alone until it ends.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "frame/singleton_component.h"
#include "platform/core/routine.h"

namespace hc {

class ParticleSystem;
class RollerBall;

// The rush's streaks: while the ball's rush lasts and the ball is on the move, emitters at its
// sides shed bright specks that stay where they were shed, so the moving ball draws two speed
// lines behind it; they stop the moment the rush ends (or the ball stands) and fade out.
class RushStreaks : public Component {
 public:
  Ref<RollerBall> ball;
  std::vector<Ref<ParticleSystem>> trails;
  float minSpeed = 2.0f;  // world units per second below which the ball counts as standing

  void Update() override;
  bool emitting() const { return _on; }

 private:
  bool _on = false;
  bool _placed = false;
  glm::vec3 _last{0.0f};
};

class SpeedController : public SingletonComponent<SpeedController> {
 public:
  static constexpr const char* TYPE_NAME = "SpeedController";
  // A curve over 0..1 (the share of its duration that has passed) giving the factor then.
  using Curve = std::function<float(float)>;

  float mult = 1;
  float smoothness = 1;  // easing rate towards the target, per second of real time
  float speedMax = 1;
  float boosterMax = 1;
  float speed = 1;
  float boosterSpeed = 1;
  float targetSpeed = 1;

  void SetStageSpeed(float v);
  void SetStageSpeedImmediate(float v);
  float GetSpeed() const { return speed; }
  // A booster of factor v for `time` seconds of real time, then `onBoosterFinished`; with a time
  // of 0 or less the factor stays for good (and nothing is called).
  void SetBoosterSpeed(float v, float time, std::function<void()> onBoosterFinished = {});
  void SetBoosterSpeedImmediate(float v);
  float GetBoosterSpeed() const { return boosterSpeed; }
  void SetMult(float v);
  void SetMultImmediate(float v);
  // Plays `curve` on mult over t seconds of real time, ending on curve(1).
  void SetMultCurve(Curve curve, float t);
  float GetMult() const { return mult; }
  // Recomputes targetSpeed from the factors.
  void UpdateSpeed();

  bool boosterRunning() const { return _SetBoosterSpeedCo.IsRunning(); }

  void Update() override;
  void OnDestroy() override;

 private:
  Routine BoosterCo(float v, float time, std::function<void()> onBoosterFinished);
  Routine MultCurveCo(Curve curve, float t);
  void WriteTimeScale(float scale);

  RoutineHandle _SetBoosterSpeedCo;
  RoutineHandle _multCurveCo;
  float _written = -1;  // the time scale this controller set last (-1: none yet)
};

}  // namespace hc
