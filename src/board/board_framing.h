#pragma once
// BoardFraming: keeps the board in the picture whatever the window's shape. After the camera
// controller has placed and turned the camera each frame, it sizes and pans the orthographic view
// so that every floor cell's corners and both crowds' flags fall inside the part of the window
// the HUD leaves free (between the bars at the top and the bottom), with a small margin; it never
// zooms closer than the level's own camera size. A tall 9:21 phone and a 3:4 tablet both see the
// whole width of a five-column board, and a resized window or a HUD bar that comes or goes
// refits in the same frame.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/object.h"

namespace hc {

class RectTransform;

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
  // HUD pieces the board must not pass under; each one shown takes a bar off the top or the
  // bottom of the window, after the half it sits in.
  std::vector<Ref<RectTransform>> covers;

  // The free part of the window: shares of its height taken at the top and at the bottom.
  struct Insets {
    float top = 0.0f, bottom = 0.0f;
  };
  Insets HudInsets() const;
  // Height above the points that pieces standing on them reach (world units): the depth range
  // of the view holds them too.
  float depthHeadroom = 10.0f;

  // Size and offset of the orthographic view that hold every point in the free part, and the
  // clip planes that hold them in depth: the camera's own planes, widened where a point lies
  // outside them. Sliding an orthographic view along its axis changes nothing on screen, so a
  // board too deep for the camera's distance (the near rows of a tall board, or of any board
  // while the camera follows a crowd to its far end) would otherwise be cut off and could not be
  // picked.
  struct View {
    float size = 0.0f;
    glm::vec2 offset{0.0f};
    float nearPlane = 0.0f, farPlane = 0.0f;
  };
  View ViewNeeded() const;

  void LateUpdate() override;

 private:
  // The camera's clip planes as set up, before the first widening.
  bool _planesKept = false;
  float _nearPlane = 0.0f, _farPlane = 0.0f;
};

}  // namespace hc
