#pragma once
// The screen the game draws on: its size in pixels, the safe area and captures of the last frame.
//
// Screen pixels everywhere in the engine (pointer input, the UI draw list, Camera::ScreenPointToRay
// and WorldToScreenPoint, the safe area) are the window's drawable pixels with the origin at the
// top-left corner, x to the right and y down. On a high-DPI display they are device pixels, not
// window points.
//
// The window keeps the size current; headless runs and tests set it themselves (540x960 until
// someone does). On desktop the safe area is the whole window unless a test sets one.

#include <filesystem>

#include "platform/ui/ui_draw.h"

namespace hc {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int width();
  static int height();
  // Width over height; portrait screens give values below 1.
  static float aspect();
  // Set by the window on creation and resize; tests and the null backend set it directly.
  // Sizes below 1 pixel are raised to 1 so that nothing divides by zero.
  static void SetSize(int width, int height);

  // The part of the screen not covered by notches and system bars, in screen pixels.
  static UiRect safeArea();
  // Pretends a device safe area (tests); the rect is kept as given.
  static void SetSafeArea(const UiRect& area);
  // Back to the whole screen, following later size changes.
  static void ResetSafeArea();

  // Writes the last drawn frame to a PNG file, scaled up by a whole factor (1 or more) by
  // repeating pixels. False when nothing was drawn yet, when running headless or when the file
  // cannot be written (the reason is logged with the path).
  static bool Capture(const std::filesystem::path& path, int scale = 1);
};

}  // namespace hc
