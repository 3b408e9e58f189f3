#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace hc {

namespace {
// Distance (canvas units) under which a snap is finished.
constexpr float kSnapDone = 0.5f;
// Share of the newest frame in the smoothed drag speed.
constexpr float kVelocityWeight = 0.6f;
}  // namespace

int ScrollView::pageCount() const {
  RectTransform* c = content.Get();
  if (!c) return 0;
  int n = 0;
  for (const Transform* child : c->transform()->children())
    if (child->gameObject()->activeSelf()) ++n;
  return n;
}

float ScrollView::PageWidth() const {
  RectTransform* own = GetComponent<RectTransform>();
  // At least 1, because offsets are divided by this width to find a page.
  return own ? std::max(own->rectSize().x, 1.0f) : 1.0f;
}

float ScrollView::MaxOffset() const { return float(std::max(pageCount() - 1, 0)) * PageWidth(); }

float ScrollView::horizontalNormalizedPosition() const {
  float max = MaxOffset();
  return max > 0 ? _offset / max : 0.0f;
}

void ScrollView::SetHorizontalNormalizedPosition(float v) {
  _offset = std::clamp(v, 0.0f, 1.0f) * MaxOffset();
  _snapping = false;
  _page = std::clamp(int(std::lround(_offset / PageWidth())), 0, std::max(pageCount() - 1, 0));
  _target = float(_page) * PageWidth();
  Layout();
}

void ScrollView::SetPage(int page, bool animate) {
  _dragging = false;
  _wheel = 0;
  ChangePage(page);
  if (!animate) {
    _offset = _target;
    _snapping = false;
  }
  Layout();
}

void ScrollView::ChangePage(int page) {
  page = std::clamp(page, 0, std::max(pageCount() - 1, 0));
  _target = float(page) * PageWidth();
  // Set before the early return: a drag released slowly at 1.3 pages goes back to page 1, which
  // needs a snap but no event.
  _snapping = std::abs(_target - _offset) > 0;
  if (page == _page) return;
  _page = page;
  onPageChanged.Invoke(page);
}

void ScrollView::OnScroll(const PointerEventData& e) {
  if (!scrollingEnabled || _dragging) return;
  // Sideways turns count as they come; the usual wheel turns towards the user for the next page.
  _wheel += e.scrollDelta.x != 0 ? e.scrollDelta.x : -e.scrollDelta.y;
  const int pages = static_cast<int>(_wheel);  // whole notches, towards zero
  if (pages == 0) return;
  SetPage(_page + pages);
}

void ScrollView::OnBeginDrag(const PointerEventData&) {
  if (!scrollingEnabled) return;
  _dragging = true;
  _snapping = false;
  _frameTravel = 0;
  _velocity = 0;
}

void ScrollView::OnDrag(const PointerEventData& e) {
  if (!_dragging) return;
  // The finger moving left brings the next page in: the offset grows as x falls.
  float scale = RectTransform::ChildFrameOf(transform()).scale.x;
  // Pixels become canvas units: at scale 0.5, a move of -30 pixels adds 60 units.
  float travel = scale != 0 ? -e.delta.x / scale : 0.0f;
  float before = _offset;
  _offset = std::clamp(_offset + travel, 0.0f, MaxOffset());
  // Only the travel left after clamping counts, so pulling against either end builds up no speed.
  _frameTravel += _offset - before;
  Layout();
}

void ScrollView::OnEndDrag(const PointerEventData&) {
  if (!_dragging) return;
  _dragging = false;
  // Moves of the release frame count towards the flick too.
  float dt = Time::unscaledDeltaTime();
  // Zero travel is skipped, since blending it in would cut the speed by 60% just before the flick
  // test.
  if (dt > 0 && _frameTravel != 0) _velocity += (_frameTravel / dt - _velocity) * kVelocityWeight;
  _frameTravel = 0;

  float pos = _offset / PageWidth();
  int page;
  if (_velocity > flickSpeed) {
    // The margin treats an offset a hair short of a page as on it: 0.9995 goes to page 2, not 1.
    // ChangePage clamps a step past either end.
    page = int(std::floor(pos + 1e-3f)) + 1;
  } else if (_velocity < -flickSpeed) {
    page = int(std::ceil(pos - 1e-3f)) - 1;
  } else {
    page = int(std::lround(pos));
  }
  ChangePage(page);
  if (!_snapping) Layout();
}

void ScrollView::Awake() {
  // Pages beside the one shown must neither draw nor catch the pointer.
  if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
  Layout();
}

void ScrollView::Update() {
  float dt = Time::unscaledDeltaTime();
  if (_dragging) {
    if (dt > 0) _velocity += (_frameTravel / dt - _velocity) * kVelocityWeight;
    _frameTravel = 0;
  } else {
    // Pages may have been added or removed; keep the view on a page that exists.
    int last = std::max(pageCount() - 1, 0);
    if (_page > last) ChangePage(last);
    _target = float(_page) * PageWidth();
    if (_snapping || std::abs(_target - _offset) > 0) {
      // The exponential keeps the easing independent of the frame rate: at sharpness 12, a frame
      // of 1/60 s covers 1 - e^-0.2, about 18% of what remains.
      _offset += (_target - _offset) * (1.0f - std::exp(-snapSharpness * dt));
      _snapping = std::abs(_target - _offset) > kSnapDone;
      if (!_snapping) _offset = _target;
    }
  }
  Layout();
}

void ScrollView::Layout() {
  RectTransform* c = content.Get();
  if (!c) return;
  c->anchorMin = glm::vec2(0.0f);
  c->anchorMax = glm::vec2(1.0f);
  c->sizeDelta = glm::vec2(0.0f);
  c->anchoredPosition = glm::vec2(-_offset, 0.0f);
  float w = PageWidth();
  int i = 0;
  for (Transform* child : c->transform()->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    if (RectTransform* page = child->gameObject()->GetComponent<RectTransform>()) {
      page->anchorMin = glm::vec2(0.0f);
      page->anchorMax = glm::vec2(1.0f);
      page->sizeDelta = glm::vec2(0.0f);
      page->anchoredPosition = glm::vec2(float(i) * w, 0.0f);
    }
    // An active child without a RectTransform still takes a slot, in step with pageCount.
    ++i;
  }
}

}  // namespace hc
