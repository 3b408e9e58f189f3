#include "platform/ui/show_hide_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"

namespace hc {

namespace {
// Cubic ease-out: quick at first, settling softly into place.
float EaseOut(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}
}  // namespace

void ShowHideAnimator::SetBool(const std::string& name, bool value) {
  if (name != VISIBLE) {
    Log::Warning("ShowHideAnimator: unknown parameter " + name);
    return;
  }
  if (value == _visible) return;
  // Turning round mid-way carries on from the pose shown now, so the panel never jumps.
  const float shown = Shown();
  _visible = value;
  _progress = _visible ? 1.0f - std::cbrt(1.0f - shown) : std::cbrt(shown);
  _animating = true;
}

float ShowHideAnimator::Shown() const {
  // Showing eases out towards shown; hiding eases out towards hidden.
  return _visible ? EaseOut(_progress) : 1.0f - EaseOut(1.0f - _progress);
}

bool ShowHideAnimator::GetBool(const std::string& name) const { return name == VISIBLE && _visible; }

void ShowHideAnimator::Awake() {
  _group = GetComponent<CanvasGroup>();
  if (!_group) _group = gameObject()->AddComponent<CanvasGroup>();
  // A change made before the object first woke keeps its animation; otherwise the object starts
  // in the pose its parameter asks for.
  if (!_animating) _progress = _visible ? 1.0f : 0.0f;
  ApplyPose();
}

void ShowHideAnimator::OnDisable() {
  // A hidden panel taken away mid-hide must not come back half shown.
  if (!_visible) {
    _progress = 0;
    _animating = false;
    ApplyPose();
  }
}

void ShowHideAnimator::Update() {
  if (!_animating) return;
  const float duration = _visible ? showTime : hideTime;
  const float step = duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f;
  _progress = std::clamp(_progress + (_visible ? step : -step), 0.0f, 1.0f);
  if (_progress == (_visible ? 1.0f : 0.0f)) _animating = false;
  ApplyPose();
}

void ShowHideAnimator::ApplyPose() {
  const float shown = Shown();
  if (CanvasGroup* group = _group.Get()) group->alpha = shown;
  const float scale = fadeOnly ? 1.0f : hiddenScale + (1.0f - hiddenScale) * shown;
  transform()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

}  // namespace hc
