/*
 * Places child rectangles in a line or a grid by writing their anchors, pivots and positions. Both
 * layouts first measure the active children that have a RectTransform, then place those same
 * children around the parent's centre. Inactive children leave no gap. Because placement repeats
 * in LateUpdate(), positions written to these children by other code do not last.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace hc {

void LayoutGroup::Layout() {
  const int along = axis == Axis::kHorizontal ? 0 : 1;
  float total = 0;
  int count = 0;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    // This filter must match the one in the placing loop below, or the total would not fit the
    // children placed.
    RectTransform* rect = object->activeSelf() ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    total += rect->sizeDelta[along];
    ++count;
  }
  if (count == 0) return;
  total += spacing * float(count - 1);

  // Sizes 100 and 50 with spacing 10 total 160: the cursor starts at -80, the centres land at -30
  // and 55, and the line ends at 80.
  float cursor = -total * 0.5f;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    RectTransform* rect = object->activeSelf() ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    // A point anchor in the middle keeps each child at its own size.
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.5f);
    glm::vec2 position(0.0f);
    position[along] = cursor + rect->sizeDelta[along] * 0.5f;
    rect->anchoredPosition = position;
    cursor += rect->sizeDelta[along] + spacing;
  }
}

glm::vec2 GridLayout::SizeFor(int count) const {
  if (count <= 0) return glm::vec2(0.0f);
  const int cols = std::max(columns, 1);
  const int used = std::min(count, cols);
  // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  const int rows = (count + cols - 1) / cols;
  return {cellSize.x * float(used) + spacing.x * float(used - 1),
          cellSize.y * float(rows) + spacing.y * float(rows - 1)};
}

void GridLayout::Layout() {
  int count = 0;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    if (object->activeSelf() && object->GetComponent<RectTransform>()) ++count;
  }
  if (count == 0) return;
  const int cols = std::max(columns, 1);
  const glm::vec2 total = SizeFor(count);
  const glm::vec2 step = cellSize + spacing;
  int i = 0;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    RectTransform* rect = object->activeSelf() ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.5f);
    rect->sizeDelta = cellSize;
    // With 3 columns, 200-unit cells, no spacing and 5 children, the total is 600 by 400; child 4
    // is in cell (1, 1) and its centre lands at (0, 100).
    const glm::vec2 cell(float(i % cols), float(i / cols));
    // y grows downwards, so row 0 is the top one.
    rect->anchoredPosition = -total * 0.5f + cellSize * 0.5f + cell * step;
    ++i;
  }
}

}  // namespace hc
