#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/render/font.h"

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
    list.AddRect(rect, c, ToPixels(frame, cornerRadius)).holdsBehind = holdsBehind;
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

namespace {
float g_textScale = 1.0f;
}  // namespace

void Text::SetTextScale(float scale) { g_textScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 1.0f, 1.5f); }
float Text::TextScale() { return g_textScale; }

float Text::DrawnFontSize(const UiFrame& frame) const {
  const float authored = fontSize * std::abs(frame.scale.y);
  if (g_textScale <= 1.0f || text.empty()) return authored;
  // Small text grows by the whole scale, large text (titles, big numbers) by less and from
  // kLargeText canvas units not at all: it is already easy to read.
  constexpr float kSmallText = 50.0f, kLargeText = 100.0f;
  const float share = std::clamp((kLargeText - fontSize) / (kLargeText - kSmallText), 0.0f, 1.0f);
  const Font& font = Font::Default();
  const UiRect box = frame.screen();
  float size = authored * (1.0f + (g_textScale - 1.0f) * share);
  // A line that fits at the authored size grows only until it meets the box's sides; wrapped
  // text, until its lines fill the box's height. Text already too big for its box keeps its size.
  if (!wrap) {
    const float width = font.Measure(text, authored).x;
    if (width > 0 && width <= box.width) size = std::min(size, authored * box.width / width);
  } else if (font.MeasureWrapped(text, authored, box.width).y <= box.height) {
    for (; size > authored; size = std::max(authored, size - authored * 0.05f))
      if (font.MeasureWrapped(text, size, box.width).y <= box.height) break;
  } else {
    size = authored;
  }
  return std::max(authored, size);
}

void Text::Draw(UiDrawList& list, const UiFrame& frame, float alpha) const {
  if (text.empty()) return;
  UiTextStyle style;
  style.fontSize = DrawnFontSize(frame);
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
