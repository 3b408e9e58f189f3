#pragma once
// What a time freeze looks like: the pieces that answer onTimeFreezeChanged while enabled.
//
//   MaterialTimeFreeze              eases a renderer's texture scroll "_Speed" to its frozen
//                                   value and back
//   TimeFreezeListener              holds an animation and particle effects still while frozen
//   TimeFreezePostProcessingEffect  washes the screen with a cold tint (the full-screen tint of
//                                   the renderer), its weight easing 0 -> 1 on freeze, 1 -> 0 on thaw
//
// The eases run on real time, so they play while game time is slowed.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Animator;
class Camera;
class ParticleSystem;
class Renderer;

class MaterialTimeFreeze : public Component {
 public:
  Ref<Renderer> ren;
  glm::vec4 defaultSpeed{0.1f, 0.25f, 0.0f, 0.0f};
  glm::vec4 freezeSpeed{0.0f, 0.25f, 0.0f, 0.0f};
  float timeAnim = 0.25f;  // seconds of real time

  // The "_Speed" the renderer's block holds now.
  glm::vec4 speed() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTimeFreezeChanged(bool frozen);

 private:
  void WriteSpeed(const glm::vec4& value);
  Routine AnimateSpeed(glm::vec4 from, glm::vec4 to);
  RoutineHandle _anim;
};

class TimeFreezeListener : public Component {
 public:
  Ref<Animator> anim;
  std::vector<Ref<ParticleSystem>> particleSystems;

  bool frozen() const { return _frozen; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTimeFreezeChanged(bool frozen);

 private:
  bool _frozen = false;
  std::vector<Ref<ParticleSystem>> _pausedByUs;  // only these play on at the thaw
};

class TimeFreezePostProcessingEffect : public Component {
 public:
  float time = 0.25f;  // seconds of real time for the weight to run 0 -> 1 or back
  Ref<Camera> thisCamera;
  // The stand-in for a post-processing volume: the cold colour laid over the scene at full
  // weight (its alpha is how strong the wash is then).
  glm::vec4 tint{0.45f, 0.74f, 1.0f, 0.45f};

  float weight() const { return _weight; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTimeFreezeChanged(bool frozen);

 private:
  void SetWeight(float w);
  Routine AnimateWeight(float from, float to);
  RoutineHandle _anim;
  float _weight = 0.0f;
};

}  // namespace hc
