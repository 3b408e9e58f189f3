/*
 * Keeps the screen size and an optional safe area in one shared state, which the setters write and
 * the getters read, and hands captures to the current render system, failing when there is none.
 */
#include "platform/core/screen.h"

#include <algorithm>

#include "platform/render/render_system.h"

namespace hc {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  bool hasSafeArea = false;
  UiRect safeArea;
};

// Built on first use, so code run during static initialisation can already read or set the size.
ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::aspect() { return static_cast<float>(State().width) / static_cast<float>(State().height); }

void Screen::SetSize(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

UiRect Screen::safeArea() {
  const ScreenState& s = State();
  // A stored rect wins; otherwise it is rebuilt from the current size on each call.
  if (s.hasSafeArea) return s.safeArea;
  return UiRect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const UiRect& area) {
  State().hasSafeArea = true;
  State().safeArea = area;
}

void Screen::ResetSafeArea() { State().hasSafeArea = false; }

bool Screen::Capture(const std::filesystem::path& path, int scale) {
  RenderSystem* renderer = RenderSystem::Current();
  if (!renderer) return false;
  return renderer->SaveScreenshot(path, scale);
}

}  // namespace hc
