/*
 * Resolves anchored rectangles into layout coordinates and screen pixels, and keeps the ordered
 * list of enabled canvases. A rectangle's frame is built from its parent's, so frame() and
 * ChildFrameOf() call each other up the hierarchy until a canvas or the bare screen supplies the
 * root. Nothing is cached: changed anchors, scales or screen sizes count at the next query, and
 * the cost grows with depth. Layout rectangles stay unscaled, while scale and offset carry the
 * mapping to pixels.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/screen.h"

namespace hc {

// A negative scale swaps the corners, so the minimum and absolute difference keep the width and
// height non-negative.
UiRect UiFrame::screen() const {
  glm::vec2 a = ToScreen({local.x, local.y});
  glm::vec2 b = ToScreen({local.xMax(), local.yMax()});
  return UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  // Margins of 10 left and 30 right in a parent 200 wide give a sizeDelta of -40 and a shift of
  // -10, so the rectangle runs from 10 to 170.
  sizeDelta = glm::vec2(-(left + right), -(top + bottom));
  // With the pivot in the middle, the centre moves by half the difference of opposite margins.
  anchoredPosition = glm::vec2((left - right) * 0.5f, (top - bottom) * 0.5f);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  // Sharing one value for anchor and pivot aligns matching points: anchor x = 1, position 0 and
  // width 50 in a parent 200 wide cover 150 to 200.
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

UiFrame RectTransform::FrameIn(const UiFrame& parent) const {
  const UiRect& p = parent.local;
  glm::vec2 pMin(p.x, p.y);
  glm::vec2 pSize(p.width, p.height);
  glm::vec2 aMin = pMin + anchorMin * pSize;
  glm::vec2 aSize = (anchorMax - anchorMin) * pSize;
  // With both anchors equal the anchor box is empty, and sizeDelta is the size itself.
  glm::vec2 size = aSize + sizeDelta;
  glm::vec2 pivotPoint = aMin + aSize * pivot + anchoredPosition;
  glm::vec2 min = pivotPoint - size * pivot;

  // Own scale about the pivot: screen = parent(pivot + k * (x - pivot)).
  glm::vec3 s = transform()->localScale();
  // The look scale enters the frame but not the local rectangle, so a pressed control shrinks
  // together with its children without changing their layout.
  glm::vec2 k = glm::vec2(s.x, s.y) * lookScale;
  UiFrame f;
  f.local = UiRect{min.x, min.y, size.x, size.y};
  f.scale = parent.scale * k;
  // Keeps the pivot fixed on screen: with an unscaled parent at offset 0, pivot x = 100 and k =
  // 0.95, the offset is 5 and the pivot maps to 5 + 95 = 100.
  f.offset = parent.offset + parent.scale * (1.0f - k) * pivotPoint;
  return f;
}

namespace {
// The anchor box of a rectangle inside its parent's layout rectangle.
void AnchorBox(const RectTransform& rect, const UiRect& parent, glm::vec2& min, glm::vec2& size) {
  glm::vec2 pMin(parent.x, parent.y);
  glm::vec2 pSize(parent.width, parent.height);
  min = pMin + rect.anchorMin * pSize;
  size = (rect.anchorMax - rect.anchorMin) * pSize;
}
}  // namespace

glm::vec2 RectTransform::pivotPosition() const {
  glm::vec2 min, size;
  AnchorBox(*this, ChildFrameOf(transform()->parent()).local, min, size);
  return min + size * pivot + anchoredPosition;
}

// The inverse of pivotPosition(): it solves the same sum for anchoredPosition and leaves anchors,
// pivot and size alone.
void RectTransform::SetPivotPosition(glm::vec2 point) {
  glm::vec2 min, size;
  AnchorBox(*this, ChildFrameOf(transform()->parent()).local, min, size);
  anchoredPosition = point - min - size * pivot;
}

// The result is in the space SetPivotPosition() takes, so a pointer position can be passed on to
// it.
glm::vec2 RectTransform::ScreenToParentLayout(glm::vec2 screenPoint) const {
  return ChildFrameOf(transform()->parent()).ToLayout(screenPoint);
}

UiFrame RectTransform::ChildFrameOf(const Transform* t) {
  // The nearest canvas or rect transform at or above t decides; objects without either pass
  // their parent's frame through.
  for (; t; t = t->parent()) {
    GameObject* object = t->gameObject();
    // Checked before the RectTransform, so a canvas on the same object ends the climb.
    if (Canvas* canvas = object->GetComponent<Canvas>()) return canvas->rootFrame();
    if (RectTransform* rect = object->GetComponent<RectTransform>()) return rect->frame();
  }
  // Outside any canvas: the screen itself, in pixels.
  UiFrame screen;
  screen.local = UiRect{0, 0, float(Screen::width()), float(Screen::height())};
  return screen;
}

UiFrame RectTransform::frame() const {
  // A canvas' own rectangle is the whole screen, whatever its anchors say.
  if (Canvas* canvas = GetComponent<Canvas>()) return canvas->rootFrame();
  return FrameIn(ChildFrameOf(transform()->parent()));
}

glm::vec2 RectTransform::rectSize() const {
  UiFrame f = frame();
  return {f.local.width, f.local.height};
}

UiRect RectTransform::screenRect() const { return frame().screen(); }

// ---------------------------------------------------------------------------------------------

namespace {
std::vector<Canvas*>& Registry() {
  // Created on first use, so it does not depend on the initialization order of other globals.
  static std::vector<Canvas*> all;
  return all;
}
uint64_t g_enableCounter = 0;
}  // namespace

float Canvas::ScaleFactorFor(ScaleMode mode, glm::vec2 screenSize) {
  float byWidth = screenSize.x / kReferenceWidth;
  float byHeight = screenSize.y / kReferenceHeight;
  float scale = 1.0f;
  switch (mode) {
    case ScaleMode::kExpand:
      // The smaller ratio fits the whole reference area: ratios 0.5 and 0.8 give 0.5, leaving
      // spare canvas units vertically.
      scale = std::min(byWidth, byHeight);
      break;
    case ScaleMode::kMatchWidth:
      scale = byWidth;
      break;
    case ScaleMode::kMatchHeight:
      scale = byHeight;
      break;
  }
  // A degenerate screen must not make every layout divide by zero.
  return std::max(scale, 1e-4f);
}

float Canvas::scaleFactor() const {
  return ScaleFactorFor(scaleMode, glm::vec2(float(Screen::width()), float(Screen::height())));
}

glm::vec2 Canvas::size() const { return glm::vec2(float(Screen::width()), float(Screen::height())) / scaleFactor(); }

UiFrame Canvas::rootFrame() const {
  UiFrame f;
  glm::vec2 s = size();
  f.local = UiRect{0, 0, s.x, s.y};
  // The offset keeps its default, and the local size times this scale gives back the screen size.
  f.scale = glm::vec2(scaleFactor());
  return f;
}

const std::vector<Canvas*>& Canvas::All() {
  // Sort orders may change at any time; an insertion sort costs one pass when nothing moved.
  auto& all = Registry();
  auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortOrder < b->sortOrder || (a->sortOrder == b->sortOrder && a->_enableOrder < b->_enableOrder);
  };
  // The returned reference is the live registry, so enabling or disabling a canvas while looping
  // over it changes the list being read.
  for (size_t i = 1; i < all.size(); ++i)
    for (size_t j = i; j > 0 && before(all[j], all[j - 1]); --j) std::swap(all[j], all[j - 1]);
  return all;
}

void Canvas::OnEnable() {
  // Taken anew at each enable, so a canvas switched off and on again sorts after others with the
  // same sortOrder.
  _enableOrder = ++g_enableCounter;
  Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

// ---------------------------------------------------------------------------------------------

void SafeAreaAnchors(const UiRect& safeArea, glm::vec2 screenSize, glm::vec2& anchorMin, glm::vec2& anchorMax) {
  // Raising each side to at least 1 avoids dividing by zero on an empty screen. A safe area from y
  // = 100 to 1900 on a 2000-pixel screen gives anchors 0.05 and 0.95.
  glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
  anchorMin = glm::vec2(safeArea.x, safeArea.y) / size;
  anchorMax = glm::vec2(safeArea.xMax(), safeArea.yMax()) / size;
}

// The anchors are fractions of the whole screen, so the parent rectangle has to cover the screen
// for the fit to be right. With zero offsets the rectangle equals its anchor box, whatever its
// pivot.
void FitToSafeArea(RectTransform& rect, const UiRect& safeArea, glm::vec2 screenSize) {
  SafeAreaAnchors(safeArea, screenSize, rect.anchorMin, rect.anchorMax);
  rect.anchoredPosition = glm::vec2(0.0f);
  rect.sizeDelta = glm::vec2(0.0f);
}

}  // namespace hc
