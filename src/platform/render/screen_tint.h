#pragma once
// One full-screen colour laid over the 3D scene (below the UI): the colour blended in by
// `weight`, 0 for none and 1 for the colour alone (times its own alpha). Effects that wash the
// screen (a time-freeze tint, a flash) animate the weight.

#include <glm/glm.hpp>

namespace hc {

class ScreenTint {
 public:
  static glm::vec4 color();
  static float weight();
  static void SetColor(const glm::vec4& color);
  // Clamped to 0..1.
  static void SetWeight(float weight);
  static void Set(const glm::vec4& color, float weight) {
    SetColor(color);
    SetWeight(weight);
  }
};

}  // namespace hc
