/*
 * Appends draw items in call order to one flat list, copying each text run's bytes into a shared
 * buffer that items address by offset. A separate stack tracks the open clips, so a push item
 * already carries its final rectangle. A file-level pointer publishes one list to readers.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>

namespace hc {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x);
  float y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax());
  float y1 = std::min(a.yMax(), b.yMax());
  // Clamping keeps disjoint inputs from giving a negative size: x spans 0..10 and 20..30 give x0 =
  // 20, x1 = 10 and width 0.
  return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void UiDrawList::Clear() {
  _items.clear();
  _text.clear();
  _clips.clear();
}

// The returned reference points into the vector, so set extra fields before adding another item,
// which may reallocate it.
UiDrawItem& UiDrawList::AddRect(const UiRect& rect, const glm::vec4& color, float cornerRadius) {
  UiDrawItem& item = _items.emplace_back();
  item.kind = UiDrawKind::kRect;
  item.rect = rect;
  item.color = color;
  item.cornerRadius = cornerRadius;
  return item;
}

UiDrawItem& UiDrawList::AddSprite(const UiRect& rect, UiSprite sprite, const glm::vec4& color) {
  UiDrawItem& item = _items.emplace_back();
  item.kind = UiDrawKind::kSprite;
  item.rect = rect;
  item.color = color;
  item.sprite = sprite;
  return item;
}

void UiDrawList::AddText(const UiRect& rect, std::string_view text, const glm::vec4& color, const UiTextStyle& style) {
  UiDrawItem& item = _items.emplace_back();
  item.kind = UiDrawKind::kText;
  item.rect = rect;
  item.color = color;
  // Taken before the append: with 5 bytes stored, a 3-byte run gets offset 5 and length 3.
  item.textOffset = static_cast<uint32_t>(_text.size());
  item.textLength = static_cast<uint32_t>(text.size());
  _text.append(text);
  item.fontSize = style.fontSize;
  item.alignX = style.alignX;
  item.alignY = style.alignY;
  item.wrap = style.wrap;
  item.outlineWidth = style.outlineWidth;
  item.outlineColor = style.outlineColor;
  item.shadowOffset = style.shadowOffset;
  item.shadowColor = style.shadowColor;
}

void UiDrawList::PushClip(const UiRect& rect) {
  // The top entry is already cut by its own parents, so intersecting with it alone covers every
  // outer clip.
  UiRect clip = _clips.empty() ? rect : UiRect::Intersect(rect, _clips.back());
  _clips.push_back(clip);
  UiDrawItem& item = _items.emplace_back();
  item.kind = UiDrawKind::kPushClip;
  item.rect = clip;
}

void UiDrawList::PopClip() {
  if (_clips.empty()) return;  // unbalanced pop: ignore rather than corrupt the renderer's stack
  _clips.pop_back();
  _items.emplace_back().kind = UiDrawKind::kPopClip;
}

namespace {
const UiDrawList* g_current = nullptr;
}

const UiDrawList& CurrentUiDrawList() {
  static const UiDrawList kEmpty;
  return g_current ? *g_current : kEmpty;
}

// The pointer does not own the list, so it must be reset before that list is destroyed.
void SetCurrentUiDrawList(const UiDrawList* list) { g_current = list; }

}  // namespace hc
