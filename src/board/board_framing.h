#pragma once
// BoardFraming: keeps the board in the picture whatever the window's shape. After the camera
// controller has placed and turned the camera each frame, it widens the orthographic view just
// enough that every floor cell's corners and both crowds' flags fall inside the window, with a
// small margin; it never zooms closer than the level's own camera size. A tall 9:21 phone and a
// 3:4 tablet both see the whole width of a five-column board, and a resized window refits in the
// same frame.

#include <glm/vec3.hpp>
#include <vector>

#include "platform/object.h"

namespace hc {

class BoardFraming : public Component {
 public:
  // World points that must stay on screen (the corners of every floor cell).
  std::vector<glm::vec3> points;
  // Objects that must stay on screen wherever they go (the flags' count labels).
  std::vector<Ref<GameObject>> followed;
  // Extra height above each followed object, world units (the label's letters).
  float followedHeadroom = 1.5f;
  // The level's camera size (half the view height, world units): the closest the view goes.
  float minimumSize = 0.0f;
  // Share of each half of the window kept clear at its edges.
  float margin = 0.04f;

  // The orthographic size that holds every point for the camera as it stands.
  float SizeNeeded() const;

  void LateUpdate() override;
};

}  // namespace hc
