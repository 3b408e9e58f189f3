#pragma once
// Shows exactly one of a list of views (or none) and reports the change. The HUD keeps its
// gameplay view at 0 and its home view at 1; result panels and the shop switch their views too.

#include <cstdint>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace hc {

class UISwitcher : public Component {
 public:
  std::vector<Ref<GameObject>> views;
  // The shown view; -1 shows none.
  int32_t value = 0;
  Event<int> onValueChanged;

  // Shows view `index` clamped to -1 .. views - 1, hides the others, and raises onValueChanged
  // with the clamped value when sendEvent is set.
  void SetView(int index, bool sendEvent = true);
  // The component of type T on view `index`, or null.
  template <typename T>
  T* GetView(int index) const {
    if (index < 0 || index >= static_cast<int>(views.size()) || !views[static_cast<size_t>(index)]) return nullptr;
    return views[static_cast<size_t>(index)]->GetComponent<T>();
  }
  bool didInitialize() const { return _didInitialize; }

  // A view set by code before the switcher woke keeps it.
  void Awake() override;

 private:
  bool _didInitialize = false;
};

}  // namespace hc
