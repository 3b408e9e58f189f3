#pragma once
// What the UI draws: images (plain or rounded rectangles and procedural sprites, optionally cut
// by a fill amount) and text labels. Each sits on an object with a RectTransform and fills its
// rectangle. They are drawn by the UI system in hierarchy order (parents before children,
// siblings in order), so later siblings draw on top and are hit first by the pointer.
//
// Colours are straight-alpha sRGB in 0..1. The drawn alpha is colour.a times the opacity of every
// CanvasGroup above the element; controls darken or fade their graphic through `tint`.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  // Whether the pointer can hit this graphic. A hit graphic catches the pointer (nothing below
  // gets it) and hands the event to the nearest handler on its object or above it.
  bool raycastTarget = true;

  // Multiplies `color` when drawn; buttons and toggles set it for their pressed and disabled
  // looks, so game code that sets `color` never fights them.
  glm::vec4 tint{1.0f};

  RectTransform* rectTransform() const;
  // Adds this graphic's items for a frame at the given group opacity.
  virtual void Draw(UiDrawList& list, const UiFrame& frame, float alpha) const = 0;

  void Awake() override;

 protected:
  glm::vec4 DrawColor(float alpha) const;
};

class Image : public Graphic {
 public:
  UiSprite sprite = UiSprite::kNone;  // kNone: a plain rectangle with cornerRadius
  float cornerRadius = 0;             // canvas units; for kNone and kRoundedRect
  float lineWidth = 0;                // canvas units; ring thickness
  float rotation = 0;                 // degrees, clockwise on screen, about the centre
  // Fill cuts the shape to show only part of it (progress bars, timers); kNone shows it whole.
  UiFill fillMethod = UiFill::kNone;
  float fillAmount = 1.0f;  // 0..1; clamped when drawn
  bool fillFromEnd = false;
  // A modal panel's backdrop: while a plain box with this set covers the whole window, whatever
  // lies under it (the scene, the HUD) stops animating, the camera too, and is drawn once as a
  // still picture, which spares every later frame the scene's cost. What else changes under it
  // (its own colour, an item below, a renderer switched on, the window) draws it afresh.
  bool holdsBehind = false;

  void Draw(UiDrawList& list, const UiFrame& frame, float alpha) const override;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels never swallow a touch meant for what lies below

  std::string text;
  float fontSize = 36;  // canvas units, ascent to descent
  UiAlignX alignX = UiAlignX::kCenter;
  UiAlignY alignY = UiAlignY::kMiddle;
  bool wrap = false;
  float outlineWidth = 0;  // canvas units; 0 for none
  glm::vec4 outlineColor{0, 0, 0, 1};
  glm::vec2 shadowOffset{0.0f};  // canvas units, y down
  glm::vec4 shadowColor{0, 0, 0, 0};

  void Draw(UiDrawList& list, const UiFrame& frame, float alpha) const override;

  // The player's text size (1, 1.25 or 1.5 of the authored sizes), for every label. Text up to
  // 50 canvas units grows by the whole scale, larger text by less, and from 100 units (titles)
  // not at all; a label grows only as far as its box lets it: a line stays within the box's
  // width and wrapped text within its height, so a larger text never runs into its neighbours.
  static void SetTextScale(float scale);
  static float TextScale();
  // The size the label is drawn at, in pixels, in a frame of that scale and box.
  float DrawnFontSize(const UiFrame& frame) const;
};

}  // namespace hc
