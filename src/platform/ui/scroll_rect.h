#pragma once
// A free-scrolling view over content larger than itself, clipped to its own rectangle.
//
// The content is one rectangle under the view; the view places it (top-left corner at the
// view's top-left, moved by the scroll offset) and leaves its size to whoever fills it. On an
// axis that does not scroll the content is stretched over the view. Dragging follows the finger;
// a release at speed keeps the content coasting, slowing by decelerationRate each second, until
// it stops or meets an end. The mouse wheel moves it by wheelStep a notch. The offset stays
// between 0 and the content's overhang: there is no overscroll. Coasting runs on real time, so
// it goes on while the game is paused.
//
// A finger put down on the view while it coasts stops it there; that press is a catch, and the
// controls in the view can ask for it (pressCaughtCoast) so that it does not count as a tap.
//
// The view carries a RectMask (added when missing): what lies outside it neither draws nor
// takes the pointer, so a control scrolled out of the view cannot be pressed.

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace hc {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // The scrolled rectangle; its size (sizeDelta on a scrolling axis) is the content's size.
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  // Share of the coasting speed left after one second (0 stops at release, 1 never slows).
  float decelerationRate = 0.135f;
  // Coasting ends under this speed, canvas units per second.
  float stopSpeed = 20.0f;
  // Release speeds are capped at this, canvas units per second.
  float maxSpeed = 12000.0f;
  // Canvas units moved by one notch of the wheel.
  float wheelStep = 150.0f;

  // Canvas units scrolled from the content's top-left corner (x right, y down).
  glm::vec2 offset() const { return _offset; }
  // The largest offset: how far the content overhangs the view (0 when it fits).
  glm::vec2 maxOffset() const;
  // Jumps to an offset (clamped), ending any coasting.
  void SetOffset(glm::vec2 offset);
  // Vertical position: 0 at the top, 1 at the bottom (0 when the content fits).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  // Scrolls so that a rectangle under the content sits in the middle of the view (as near as the
  // ends allow), at once.
  void CenterOn(const RectTransform& target);

  // Canvas units per real second the content coasts at (0 when still or held).
  glm::vec2 velocity() const { return _velocity; }
  bool isDragging() const { return _dragging; }
  bool isCoasting() const { return !_dragging && _velocity != glm::vec2(0.0f); }
  // True from a press that stopped the coast until the frame after its release.
  bool pressCaughtCoast() const { return _caught; }

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

  void Awake() override;
  void Update() override;

 private:
  glm::vec2 Axes() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }
  glm::vec2 Clamp(glm::vec2 offset) const;
  float CanvasScale() const;
  void Layout();
  void WatchPress();

  glm::vec2 _offset{0.0f};
  glm::vec2 _velocity{0.0f};     // while dragging: the smoothed finger speed; after: coasting
  glm::vec2 _frameTravel{0.0f};  // canvas units dragged during this frame
  bool _dragging = false;
  Ref<GameObject> _press;  // the object of the press seen last frame
  bool _caught = false;
};

}  // namespace hc
