#pragma once
// One eased change over time, written once: a routine that hands `apply` the eased fraction of
// the time gone, once a frame, on the game clock (scaled: pauses and slow motion reach it) or
// the real one (panels, effects that must run while the game is frozen). The wait between steps
// is one frame; the first step is on the frame the tween begins, at fraction 0.
//
//   co_await Tween(0.25f, Clock::Game, Ease::SineOut, [&](float k) {
//     if (!target) return false;  // gone: the tween ends without another step
//     target->transform()->SetLocalScale(glm::vec3(k));
//     return true;
//   });
//   if (target) target->transform()->SetLocalScale(glm::vec3(1.0f));  // the end value is ours
//
// The tween never calls apply with the fraction 1: each caller writes its own end value, which
// is often not the eased end (the exact target, a state switched off, a callback).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace hc {

// Which clock a tween runs on.
enum class Clock { Game, Real };

// Named easings: f(0) = 0, and f(1) = 1 except for the arc, which rises and comes back.
namespace Ease {
inline float Linear(float k) { return k; }
// Fast at first, settling at the end: a quarter sine wave.
inline float SineOut(float k) { return std::sin(k * std::numbers::pi_v<float> * 0.5f); }
// Up and back down again over the whole tween: half a sine wave, 1 at the middle.
inline float SineArc(float k) { return std::sin(k * std::numbers::pi_v<float>); }
}  // namespace Ease

// Calls apply(ease(elapsed / seconds)) once a frame while less than `seconds` have passed on the
// clock, starting `startAt` of the way in (a fade resumed from where it stands). apply may
// answer false to end the tween at once (its target has gone); an apply answering nothing runs
// to the end. With seconds <= 0 it calls nothing.
template <typename EaseFn, typename Apply>
Routine Tween(float seconds, Clock clock, EaseFn ease, Apply apply, float startAt = 0.0f) {
  for (float elapsed = startAt * seconds; elapsed < seconds;
       elapsed += clock == Clock::Game ? Time::deltaTime() : Time::unscaledDeltaTime()) {
    const float k = ease(std::clamp(elapsed / seconds, 0.0f, 1.0f));
    if constexpr (std::is_void_v<decltype(apply(k))>) {
      apply(k);
    } else if (!apply(k)) {
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace hc
