#pragma once
// Development helpers: TakeScreenshot writes the screen to "screenshotN.png" in the user's
// pictures folder (under the product name) when F9 goes down; DevOnly hides its object when the
// scene starts, so development-only objects never show in play.

#include <cstdint>
#include <filesystem>

#include "platform/core/object.h"

namespace hc {

class TakeScreenshot : public Component {
 public:
  int32_t quality = 1;          // resolution multiplier of the capture
  int32_t screenshotCount = 0;  // the last number used

  void Update() override;
  // Writes the next free "screenshotN.png" into the folder (made when missing); the file written,
  // or empty when the capture failed (logged).
  std::filesystem::path Capture(const std::filesystem::path& folder);
  static std::filesystem::path Folder();
};

class DevOnly : public Component {
 public:
  void Start() override { gameObject()->SetActive(false); }
};

}  // namespace hc
