#pragma once
// The board's touch surface: turns the pointer presses that hit no UI into named gestures.
//
// Swipes are named after the way the board moves under the finger, opposite to the finger's own
// motion: a finger moving right raises onSwipeLeft, one moving up raises onSwipeDown. The game
// controller binds them crosswise, so the picked tile follows the finger. Every drag event that
// still lies within timeThreshold of the drag's start and has travelled distanceThreshold along
// its main axis raises a swipe, so one quick flick may raise the same swipe several times.

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace hc {

enum class SwipeKind { None, Left, Right, Up, Down };

class GestureRecogniser : public Component, public IPointerReceiver {
 public:
  // A swipe must happen within this time (real seconds) after the drag began.
  float timeThreshold = 0.1f;
  // The least travel along the main axis (screen pixels) that counts as a swipe.
  float distanceThreshold = 0.1f;

  Event<> onSwipeLeft, onSwipeRight, onSwipeUp, onSwipeDown;
  Event<float> onMoveLeft, onMoveRight, onMoveUp, onMoveDown;
  Event<const PointerEventData&> onBeginDrag, onDrag, onEndDrag, onClick, onPointerDownImmediate, onPointerUp;

  // True while a pointer is down.
  bool anyKey() const { return _isPointerDown; }

  // The swipe a travel of `delta` screen pixels (y down) makes, by the naming above.
  static SwipeKind ClassifySwipe(glm::vec2 delta, float distanceThreshold);

  // Controls may be bound to these.
  void SwipeLeft() { onSwipeLeft.Invoke(); }
  void SwipeRight() { onSwipeRight.Invoke(); }
  void SwipeUp() { onSwipeUp.Invoke(); }
  void SwipeDown() { onSwipeDown.Invoke(); }
  void MoveLeft(float d) { onMoveLeft.Invoke(d); }
  void MoveRight(float d) { onMoveRight.Invoke(d); }
  void MoveUp(float d) { onMoveUp.Invoke(d); }
  void MoveDown(float d) { onMoveDown.Invoke(d); }

  // pointer events from the event system
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // Registers with the event system as a scene receiver while enabled.
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _timeDragStarted = 0.0f;
  glm::vec3 _positionoDragStarted{0.0f};
  bool _eventWasDrag = false;
  bool _isPointerDown = false;
};

}  // namespace hc
