#include "maze/time_freeze.h"

#include <algorithm>

#include "frame/game_events.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"

namespace hc {

namespace {

template <typename T>
void Listen(T* self, bool on) {
  if (on) {
    if (GameEvents* events = GameEvents::Instance())
      events->onTimeFreezeChanged.AddListener(self, &T::OnTimeFreezeChanged);
  } else if (GameEvents::HasInstance()) {
    GameEvents::Instance()->onTimeFreezeChanged.RemoveListener(self, &T::OnTimeFreezeChanged);
  }
}

}  // namespace

// =============================================================================================
// MaterialTimeFreeze

void MaterialTimeFreeze::Awake() { WriteSpeed(defaultSpeed); }
void MaterialTimeFreeze::OnEnable() { Listen(this, true); }
void MaterialTimeFreeze::OnDisable() { Listen(this, false); }

glm::vec4 MaterialTimeFreeze::speed() const {
  const Renderer* r = ren.Get();
  if (!r) return glm::vec4(0.0f);
  MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  return block.GetVector("_Speed");
}

void MaterialTimeFreeze::WriteSpeed(const glm::vec4& value) {
  Renderer* r = ren.Get();
  if (!r) return;
  // Read, change, write back: the renderer keeps its other overrides (its tint).
  MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  block.SetVector("_Speed", value);
  r->SetPropertyBlock(block);
}

void MaterialTimeFreeze::OnTimeFreezeChanged(bool frozen) {
  _anim.Stop();
  const glm::vec4& to = frozen ? freezeSpeed : defaultSpeed;
  // Heard on the way out (the scene going away): no routine, the end value at once.
  if (!isActiveAndEnabled()) return WriteSpeed(glm::vec4(glm::vec3(to), 0.0f));
  _anim = StartRoutine(frozen ? AnimateSpeed(defaultSpeed, freezeSpeed) : AnimateSpeed(freezeSpeed, defaultSpeed));
}

Routine MaterialTimeFreeze::AnimateSpeed(glm::vec4 from, glm::vec4 to) {
  co_await Tween(timeAnim, Clock::Real, Ease::Linear,
                 [&](float k) { WriteSpeed(glm::vec4(glm::mix(glm::vec3(from), glm::vec3(to), k), 0.0f)); });
  WriteSpeed(glm::vec4(glm::vec3(to), 0.0f));
}

// =============================================================================================
// TimeFreezeListener

void TimeFreezeListener::OnEnable() { Listen(this, true); }

void TimeFreezeListener::OnDisable() {
  Listen(this, false);
  // A listener switched off in the middle of a freeze would never hear the thaw.
  if (_frozen) OnTimeFreezeChanged(false);
}

void TimeFreezeListener::OnTimeFreezeChanged(bool frozen) {
  if (frozen == _frozen) return;
  _frozen = frozen;
  if (Animator* a = anim.Get()) a->speed = frozen ? 0.0f : 1.0f;
  if (frozen) {
    _pausedByUs.clear();
    for (const Ref<ParticleSystem>& ref : particleSystems)
      if (ParticleSystem* ps = ref.Get(); ps && ps->isPlaying()) {
        ps->Pause();
        _pausedByUs.push_back(ref);
      }
    return;
  }
  for (const Ref<ParticleSystem>& ref : _pausedByUs)
    if (ParticleSystem* ps = ref.Get(); ps && ps->isPaused()) ps->Play();
  _pausedByUs.clear();
}

// =============================================================================================
// TimeFreezePostProcessingEffect

void TimeFreezePostProcessingEffect::OnEnable() { Listen(this, true); }

void TimeFreezePostProcessingEffect::OnDisable() {
  Listen(this, false);
  // The tint belongs to the whole screen and outlives this scene: take ours off.
  _anim.Stop();
  if (_weight > 0.0f) SetWeight(0.0f);
}

void TimeFreezePostProcessingEffect::SetWeight(float w) {
  _weight = std::clamp(w, 0.0f, 1.0f);
  ScreenTint::Set(tint, _weight);
}

void TimeFreezePostProcessingEffect::OnTimeFreezeChanged(bool frozen) {
  _anim.Stop();
  // A wash that is not running shows nothing (and leaves no tint behind for the next scene).
  if (!isActiveAndEnabled()) return SetWeight(0.0f);
  _anim = StartRoutine(frozen ? AnimateWeight(0.0f, 1.0f) : AnimateWeight(1.0f, 0.0f));
}

Routine TimeFreezePostProcessingEffect::AnimateWeight(float from, float to) {
  co_await Tween(time, Clock::Real, Ease::Linear, [&](float k) { SetWeight(from + (to - from) * k); });
  SetWeight(to);
}

}  // namespace hc
