/*
 * Turns the event system's press, drag and release calls into events of its own, and picks quick
 * flicks out of ordinary drags. A press clears the drag mark, a drag event sets it, and a click is
 * passed on only while the mark is clear. The start of a drag records the time and position that
 * later drag events are measured against.
 */
#include "board/gesture_recogniser.h"

#include <cmath>

#include "platform/core/engine.h"

namespace hc {

// A travel of (30, -10) gives dx 30 and dy 10, so it is Left; equal travel on both axes falls to
// the vertical branch.
SwipeKind GestureRecogniser::ClassifySwipe(glm::vec2 delta, float distanceThreshold) {
  // Screen pixels grow downward; the gesture rules count up as positive.
  const float dx = delta.x, dy = -delta.y;
  if (std::abs(dx) > std::abs(dy)) {
    if (std::abs(dx) < distanceThreshold) return SwipeKind::None;
    return dx > 0 ? SwipeKind::Left : SwipeKind::Right;
  }
  // Here dy is 0 only if dx is 0 too, so no travel gives None even with a threshold of 0.
  if (std::abs(dy) < distanceThreshold || dy == 0) return SwipeKind::None;
  return dy > 0 ? SwipeKind::Down : SwipeKind::Up;
}

void GestureRecogniser::OnPointerDown(const PointerEventData& e) {
  onPointerDownImmediate.Invoke(e);
  _eventWasDrag = false;
  _timeDragStarted = Time::unscaledTime();
  _isPointerDown = true;
}

void GestureRecogniser::OnPointerUp(const PointerEventData& e) {
  // Cleared before the event, so its listeners already see anyKey() return false.
  _isPointerDown = false;
  onPointerUp.Invoke(e);
}

void GestureRecogniser::OnPointerClick(const PointerEventData& e) {
  if (!_eventWasDrag) onClick.Invoke(e);
}

void GestureRecogniser::OnBeginDrag(const PointerEventData& e) {
  _timeDragStarted = Time::unscaledTime();
  _positionoDragStarted = {e.position.x, e.position.y, 0.0f};
  onBeginDrag.Invoke(e);
}

void GestureRecogniser::OnDrag(const PointerEventData& e) {
  // Set even when the movement is too slow or too short for a swipe, so it still holds back the
  // click.
  _eventWasDrag = true;
  if (Time::unscaledTime() - _timeDragStarted <= timeThreshold) {
    const glm::vec2 d = e.position - glm::vec2(_positionoDragStarted);
    switch (ClassifySwipe(d, distanceThreshold)) {
      case SwipeKind::Left:
        onSwipeLeft.Invoke();
        break;
      case SwipeKind::Right:
        onSwipeRight.Invoke();
        break;
      case SwipeKind::Up:
        onSwipeUp.Invoke();
        break;
      case SwipeKind::Down:
        onSwipeDown.Invoke();
        break;
      case SwipeKind::None:
        break;
    }
  }
  onDrag.Invoke(e);
}

void GestureRecogniser::OnEndDrag(const PointerEventData& e) { onEndDrag.Invoke(e); }

void GestureRecogniser::OnEnable() {
  if (EventSystem* events = EventSystem::Current()) events->AddReceiver(this);
}

void GestureRecogniser::OnDisable() {
  if (EventSystem* events = EventSystem::Current()) events->RemoveReceiver(this);
}

}  // namespace hc
