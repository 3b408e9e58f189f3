#pragma once
// UI layout: rectangles placed by anchors and pivot inside their parent, under a Canvas that
// scales a 1080x1920 reference layout to the screen.
//
// Units and axes: layout values (anchoredPosition, sizeDelta, font sizes, corner radii) are in
// canvas units, the pixels of the reference layout. Axes follow the screen: x to the right and
// y DOWN, so anchor (0, 0) is the parent's top-left corner and (1, 1) its bottom-right corner,
// pivot (0, 0) is the rectangle's top-left corner, and a positive anchoredPosition.y moves an
// element down. Computed rectangles are in screen pixels (the draw list's and the pointer's).
//
// Canvas scale: the canvas keeps the whole 1080x1920 reference visible whatever the window's
// shape, scaling by the smaller of width / 1080 and height / 1920 (kExpand). A 540x960 window
// scales by 0.5; a taller phone (1080x2340) scales by 1 and the canvas becomes 1080x2340 units,
// the extra height going to elements anchored to the edges. kMatchWidth and kMatchHeight scale
// by one ratio only.
//
// Placement, per axis, for a parent rectangle P (canvas units):
//   anchor box    A = [P.min + anchorMin * P.size, P.min + anchorMax * P.size]
//   size          = A.size + sizeDelta
//   pivot point   = A.min + A.size * pivot + anchoredPosition
//   rectangle     = [pivot point - size * pivot, pivot point + size * (1 - pivot)]
// The object's Transform scale (x, y) and the press scale of buttons then scale the rectangle,
// and everything under it, about the pivot point. Transform position and rotation play no part.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/ui_draw.h"

namespace hc {

// How a rectangle maps to the screen: its rectangle in its parent's layout space (canvas units)
// and the affine map (scale, then offset) from that space to screen pixels.
struct UiFrame {
  UiRect local;            // canvas units, in the parent's layout space
  glm::vec2 offset{0.0f};  // screen = offset + scale * layout point
  glm::vec2 scale{1.0f};   // screen pixels per canvas unit, transform scales included
  UiRect screen() const;   // the rectangle in screen pixels
  glm::vec2 ToScreen(glm::vec2 p) const { return offset + scale * p; }
  glm::vec2 ToLayout(glm::vec2 px) const { return (px - offset) / scale; }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};  // canvas units, y down
  glm::vec2 sizeDelta{100.0f};       // canvas units

  // Extra scale about the pivot that controls apply for their look (a pressed button); 1 when
  // idle. Kept apart from the Transform's scale so that animations of the scale are not lost.
  float lookScale = 1.0f;

  // Convenience setters for the common layouts.
  // Fills the parent, inset by the given margins (canvas units, left/top/right/bottom).
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
  // Anchors at one point of the parent with a fixed size; the pivot goes to the same point.
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  // Size of the rectangle in canvas units (before transform scales).
  glm::vec2 rectSize() const;
  // Where the rectangle is on screen now, in screen pixels (computed from the hierarchy, so it
  // is right at any moment, not only after a frame was drawn).
  UiRect screenRect() const;
  UiFrame frame() const;
  // The frame the children of this object are placed in.
  static UiFrame ChildFrameOf(const Transform* transform);

  // The frame of a rect transform placed in a parent frame.
  UiFrame FrameIn(const UiFrame& parent) const;

  // Where the pivot sits in the parent's layout space (canvas units), and the move that puts it
  // at a given point of that space (by anchoredPosition; anchors and size stay), for effects that
  // fly elements between places computed from other rectangles.
  glm::vec2 pivotPosition() const;
  void SetPivotPosition(glm::vec2 point);
  // The parent's layout space point under a screen point (pixels).
  glm::vec2 ScreenToParentLayout(glm::vec2 screenPoint) const;
};

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;
  enum class ScaleMode : uint8_t { kExpand, kMatchWidth, kMatchHeight };

  ScaleMode scaleMode = ScaleMode::kExpand;
  // Canvases draw in ascending order (later ones on top); equal orders draw in the order they
  // were enabled.
  int sortOrder = 0;

  // Screen pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  static float ScaleFactorFor(ScaleMode mode, glm::vec2 screenSize);
  // The canvas rectangle in canvas units (the whole screen) and its frame.
  glm::vec2 size() const;
  UiFrame rootFrame() const;

  // Every running canvas, in drawing order.
  static const std::vector<Canvas*>& All();

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _enableOrder = 0;
};

// Safe area fitting: the anchors that make a stretched rectangle in a full-screen parent cover
// exactly `safeArea` (screen pixels, y down) of a screen of `screenSize` pixels. A 1080x2340
// screen with a safe area from y 90 to 2250 gives (0, 90/2340) and (1, 2250/2340).
void SafeAreaAnchors(const UiRect& safeArea, glm::vec2 screenSize, glm::vec2& anchorMin, glm::vec2& anchorMax);
// Sets the rectangle's anchors so, with zero offsets, that it covers the safe area.
void FitToSafeArea(RectTransform& rect, const UiRect& safeArea, glm::vec2 screenSize);

}  // namespace hc
