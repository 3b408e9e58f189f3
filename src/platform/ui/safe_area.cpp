#include "platform/ui/safe_area.h"

#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"

namespace hc {

void SafeArea::Awake() { Refresh(); }
void SafeArea::Update() { Refresh(); }

UiRect SafeArea::GetSafeArea() { return Screen::safeArea(); }

void SafeArea::Refresh() {
  const UiRect r = GetSafeArea();
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // The anchors are fractions of the screen, so a new screen size with the same safe rectangle
  // needs them again too.
  if (r.x != _lastSafeArea.x || r.y != _lastSafeArea.y || r.width != _lastSafeArea.width ||
      r.height != _lastSafeArea.height || screen != _lastScreen)
    ApplySafeArea(r);
}

void SafeArea::ForceRefresh() { ApplySafeArea(GetSafeArea()); }

void SafeArea::ApplySafeArea(const UiRect& r) {
  if (!_panel) _panel = Ref<RectTransform>(GetComponent<RectTransform>());
  _lastSafeArea = r;
  _lastScreen = glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (RectTransform* rect = _panel.Get()) FitToSafeArea(*rect, r, _lastScreen);
}

}  // namespace hc
