#pragma once
// World-space text: a label drawn in its object's local xy plane (x right, y up, read by a camera
// looking along the object's +z), or turned to face the camera. Counts on tiles ("+3", "-2",
// "x2", "÷3") and the crowd flags use it. Glyphs come from Font::Default() and every label of
// the frame is drawn in one batch.

#include <glm/glm.hpp>
#include <string>

#include "platform/render/renderer.h"

namespace hc {

class TextLabel : public Renderer {
 public:
  enum class Align : uint8_t { kLeft, kCenter, kRight };

  TextLabel();

  std::string text;
  // Height from ascent to descent in world units (before the object's scale).
  float fontSize = 1.0f;
  glm::vec4 color{1.0f};
  Align alignment = Align::kCenter;
  // Outline thickness as a fraction of fontSize (0 for none).
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Turn to face the camera every frame instead of following the object's rotation.
  bool billboard = false;
  // Draw over everything instead of being hidden by nearer geometry.
  bool alwaysOnTop = false;

  void SetText(std::string t) { text = std::move(t); }
  // Width and height of the text in world units (object scale not applied).
  glm::vec2 Size() const;
};

}  // namespace hc
