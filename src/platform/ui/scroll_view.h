#pragma once
// A horizontal scroll view of whole pages with snapping, and the mask that clips it.
//
// The pages are the active children of `content`, one viewport wide each; the view lays them
// out side by side and moves them together. Dragging follows the finger; on release the view
// snaps to the nearest page, or, when the finger was flicked faster than flickSpeed, to the next
// page in the flick's direction. The snap eases out on real time, so it runs while the game is
// paused. The mouse wheel turns pages too: a notch towards the user (or to the right) goes to the
// next page, away (or left) to the one before; touchpad fractions add up to whole notches.
// onPageChanged reports the page the view is going to as soon as it is decided (at
// release, or when SetPage is called), once per change.

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace hc {

// Clips the drawing and the hit testing of everything under its object to its rectangle.
class RectMask : public Component {
 public:
  // When 0 or more: an object under the mask whose rectangle, grown by this many canvas units on
  // every side, lies wholly outside the mask is skipped with everything under it, neither drawn
  // nor hit tested. For content that stays within that margin of its own rectangles (the slots
  // of a long scrolled list), so that what is scrolled away costs nothing. Negative: no culling.
  float cullMargin = -1;
};

class ScrollView : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Holds the pages; the view sets its layout (stretched over the view) and its position.
  Ref<RectTransform> content;
  // Whether dragging scrolls; SetPage works either way.
  bool scrollingEnabled = true;
  // Release speed (canvas units per real second) above which a drag counts as a flick.
  float flickSpeed = 800.0f;
  // How fast the snap closes in: the remaining distance shrinks by e^-snapSharpness per second.
  float snapSharpness = 12.0f;
  Event<int> onPageChanged;

  int pageCount() const;
  // The page shown, or being snapped to.
  int currentPage() const { return _page; }
  // Goes to a page (clamped into range), raising onPageChanged when it changes; with animate
  // false the view jumps there at once.
  void SetPage(int page, bool animate = true);
  void NextPage() { SetPage(_page + 1); }
  void PrevPage() { SetPage(_page - 1); }
  bool isSnapping() const { return _snapping; }
  bool isDragging() const { return _dragging; }

  // Scroll position: 0 shows the first page, 1 the last (0 with fewer than two pages).
  float horizontalNormalizedPosition() const;
  // Jumps to a position (clamped to 0..1) without snapping or raising events.
  void SetHorizontalNormalizedPosition(float v);
  // Scroll offset in canvas units (page i at i * page width).
  float scrollOffset() const { return _offset; }

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

  void Awake() override;
  void Update() override;

 private:
  float PageWidth() const;
  float MaxOffset() const;
  void Layout();
  void ChangePage(int page);

  float _offset = 0;  // canvas units
  float _target = 0;
  int _page = 0;
  bool _dragging = false;
  bool _snapping = false;
  float _frameTravel = 0;  // canvas units dragged during this frame
  float _velocity = 0;     // canvas units per real second, smoothed
  float _wheel = 0;        // notches turned towards the next page, not yet a whole one
};

}  // namespace hc
