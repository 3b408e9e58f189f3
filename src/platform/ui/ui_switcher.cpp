/*
 * Keeps one view active by index, with Awake applying the stored value unless SetView ran first.
 */
#include "platform/ui/ui_switcher.h"

#include <algorithm>

namespace hc {

void UISwitcher::SetView(int index, bool sendEvent) {
  _didInitialize = true;
  // With no views both bounds are -1, so value becomes -1.
  value = std::clamp(index, -1, static_cast<int>(views.size()) - 1);
  for (size_t i = 0; i < views.size(); ++i)
    if (GameObject* view = views[i].Get()) view->SetActive(static_cast<int>(i) == value);
  if (sendEvent) onValueChanged.Invoke(value);
}

void UISwitcher::Awake() {
  if (!_didInitialize) SetView(value, true);
}

}  // namespace hc
