#include "platform/ui/graphic.h"

#include <algorithm>

namespace hc {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  // A graphic fills its rectangle, so it always has one.
  if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

glm::vec4 Graphic::DrawColor(float alpha) const {
  glm::vec4 c = color * tint;
  c.a *= alpha;
  return c;
}

namespace {
// Lengths in canvas units become pixels by the smaller axis scale, so a squashed parent never
// makes a corner or a ring thicker than the shape.
float ToPixels(const UiFrame& frame, float units) {
  return units * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y));
}
}  // namespace

void Image::Draw(UiDrawList& list, const UiFrame& frame, float alpha) const {
  UiRect rect = frame.screen();
  glm::vec4 c = DrawColor(alpha);
  bool plain = sprite == UiSprite::kNone && fillMethod == UiFill::kNone && rotation == 0;
  if (plain) {
    list.AddRect(rect, c, ToPixels(frame, cornerRadius));
    return;
  }
  UiDrawItem& item = list.AddSprite(rect, sprite, c);
  item.cornerRadius = ToPixels(frame, cornerRadius);
  item.lineWidth = ToPixels(frame, lineWidth);
  item.rotation = rotation;
  item.fill = fillMethod;
  item.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  item.fillFromEnd = fillFromEnd;
}

void Text::Draw(UiDrawList& list, const UiFrame& frame, float alpha) const {
  if (text.empty()) return;
  UiTextStyle style;
  style.fontSize = fontSize * std::abs(frame.scale.y);
  style.alignX = alignX;
  style.alignY = alignY;
  style.wrap = wrap;
  style.outlineWidth = ToPixels(frame, outlineWidth);
  style.outlineColor = outlineColor * glm::vec4(1, 1, 1, alpha * tint.a);
  style.shadowOffset = shadowOffset * frame.scale;
  style.shadowColor = shadowColor * glm::vec4(1, 1, 1, alpha * tint.a);
  list.AddText(frame.screen(), text, DrawColor(alpha), style);
}

}  // namespace hc
