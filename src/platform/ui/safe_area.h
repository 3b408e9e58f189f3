#pragma once
// Keeps a rectangle over the screen's safe area (the part not covered by notches and system
// bars), so the panels and HUD roots that carry it never put a control under a notch. It checks
// every frame, so a resized window or a rotated device refits within the frame.

#include "platform/core/object.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class RectTransform;

class SafeArea : public Component {
 public:
  // The rectangle it resizes; its own when left empty. Its parent must cover the whole screen.
  Ref<RectTransform> _panel;

  void Refresh();
  void ForceRefresh();
  static UiRect GetSafeArea();
  void ApplySafeArea(const UiRect& r);
  const UiRect& lastSafeArea() const { return _lastSafeArea; }

  void Awake() override;
  void Update() override;

 private:
  UiRect _lastSafeArea{0, 0, 0, 0};
  glm::vec2 _lastScreen{0.0f};
};

}  // namespace hc
