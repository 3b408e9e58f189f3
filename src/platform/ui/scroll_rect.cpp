#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/scroll_view.h"

namespace hc {

namespace {
// Share of the newest frame in the smoothed drag speed.
constexpr float kVelocityWeight = 0.6f;
}  // namespace

glm::vec2 ScrollRect::maxOffset() const {
  const RectTransform* c = content.Get();
  const RectTransform* own = GetComponent<RectTransform>();
  if (!c || !own) return glm::vec2(0.0f);
  return glm::max(c->sizeDelta - own->rectSize(), glm::vec2(0.0f)) * Axes();
}

glm::vec2 ScrollRect::Clamp(glm::vec2 offset) const { return glm::clamp(offset, glm::vec2(0.0f), maxOffset()); }

float ScrollRect::CanvasScale() const {
  // Screen pixels per canvas unit where the content lies; pointer deltas come in pixels.
  const float s = RectTransform::ChildFrameOf(transform()).scale.y;
  return s != 0 ? s : 1.0f;
}

void ScrollRect::SetOffset(glm::vec2 offset) {
  _offset = Clamp(offset);
  _velocity = glm::vec2(0.0f);
  Layout();
}

float ScrollRect::verticalNormalizedPosition() const {
  const float max = maxOffset().y;
  return max > 0 ? _offset.y / max : 0.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetOffset({_offset.x, std::clamp(v, 0.0f, 1.0f) * maxOffset().y});
}

void ScrollRect::CenterOn(const RectTransform& target) {
  const RectTransform* c = content.Get();
  const RectTransform* own = GetComponent<RectTransform>();
  if (!c || !own) return;
  Layout();  // the content's place must be current to measure the target in it
  const UiRect in = c->screenRect();
  const UiRect t = target.screenRect();
  const float scale = CanvasScale();
  const glm::vec2 centre((t.x - in.x + t.width * 0.5f) / scale, (t.y - in.y + t.height * 0.5f) / scale);
  SetOffset((centre - own->rectSize() * 0.5f) * Axes() + _offset * (glm::vec2(1.0f) - Axes()));
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  _dragging = true;
  _velocity = glm::vec2(0.0f);
  _frameTravel = glm::vec2(0.0f);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!_dragging) return;
  // The finger moving up brings what lies below into view: the offset grows as y falls.
  const glm::vec2 before = _offset;
  _offset = Clamp(_offset - e.delta / CanvasScale() * Axes());
  _frameTravel += _offset - before;
  Layout();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  if (!_dragging) return;
  _dragging = false;
  // Moves of the release frame count towards the flick too.
  const float dt = Time::unscaledDeltaTime();
  if (dt > 0 && _frameTravel != glm::vec2(0.0f)) _velocity += (_frameTravel / dt - _velocity) * kVelocityWeight;
  _frameTravel = glm::vec2(0.0f);
  _velocity = glm::clamp(_velocity, glm::vec2(-maxSpeed), glm::vec2(maxSpeed));
  if (glm::length(_velocity) < stopSpeed) _velocity = glm::vec2(0.0f);
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  // A view that scrolls only sideways takes the usual wheel as sideways too.
  glm::vec2 notches = e.scrollDelta;
  if (!vertical && horizontal && notches.x == 0) notches.x = -notches.y;
  // Turning the wheel away from the user moves the content down, towards its top.
  SetOffset(_offset + glm::vec2(notches.x, -notches.y) * wheelStep * Axes());
}

void ScrollRect::Awake() {
  if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
  Layout();
}

void ScrollRect::WatchPress() {
  // Presses reach the controls under the finger, not the view: it learns of them here, in the
  // frame they begin, before coasting on.
  EventSystem* events = EventSystem::Current();
  GameObject* pressed = events && events->pressActive() ? events->currentPressObject() : nullptr;
  if (pressed == _press.Get()) return;
  _press = pressed;
  _caught = false;
  if (!pressed || !isCoasting()) return;
  for (const Transform* t = pressed->transform(); t; t = t->parent()) {
    if (t != transform()) continue;
    _velocity = glm::vec2(0.0f);
    _caught = true;
    return;
  }
}

void ScrollRect::Update() {
  WatchPress();
  const float dt = Time::unscaledDeltaTime();
  if (_dragging) {
    if (dt > 0) _velocity += (_frameTravel / dt - _velocity) * kVelocityWeight;
    _frameTravel = glm::vec2(0.0f);
  } else if (_velocity != glm::vec2(0.0f) && dt > 0) {
    const glm::vec2 next = _offset + _velocity * dt;
    _offset = Clamp(next);
    // An end stops the coast on its axis at once.
    for (int a = 0; a < 2; ++a)
      if (_offset[a] != next[a]) _velocity[a] = 0;
    _velocity *= std::pow(decelerationRate, dt);
    if (glm::length(_velocity) < stopSpeed) _velocity = glm::vec2(0.0f);
  } else {
    // The content may have shrunk or the view grown.
    _offset = Clamp(_offset);
  }
  Layout();
}

void ScrollRect::Layout() {
  RectTransform* c = content.Get();
  if (!c) return;
  for (int a = 0; a < 2; ++a) {
    c->pivot[a] = 0;
    if (Axes()[a] > 0) {
      c->anchorMin[a] = c->anchorMax[a] = 0;
      c->anchoredPosition[a] = -_offset[a];
    } else {
      c->anchorMin[a] = 0;
      c->anchorMax[a] = 1;
      c->sizeDelta[a] = 0;
      c->anchoredPosition[a] = 0;
    }
  }
}

}  // namespace hc
