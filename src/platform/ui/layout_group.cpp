#include "platform/ui/layout_group.h"

#include "platform/ui/rect_transform.h"

namespace hc {

void LayoutGroup::Layout() {
  const int along = axis == Axis::kHorizontal ? 0 : 1;
  float total = 0;
  int count = 0;
  for (Transform* child : transform()->children()) {
    GameObject* object = child->gameObject();
    RectTransform* rect = object->activeSelf() ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    total += rect->sizeDelta[along];
    ++count;
  }
  if (count == 0) return;
  total += spacing * float(count - 1);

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

}  // namespace hc
