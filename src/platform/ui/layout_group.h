#pragma once
// Lines its active children up in a row or a column, centred in its rectangle, each at its own
// size (sizeDelta) with `spacing` canvas units between neighbours, and centred across the line.
// Children are re-placed after every update (LateUpdate), and at once by Layout(), so children
// made in the middle of a frame can be hit by the pointer on the next one.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hc {

class LayoutGroup : public Component {
 public:
  enum class Axis : uint8_t { kHorizontal, kVertical };

  Axis axis = Axis::kHorizontal;
  float spacing = 0;  // canvas units between neighbours

  // Places the active children now.
  void Layout();
  void LateUpdate() override { Layout(); }
};

// Lays its active children out in a grid of equal cells, row by row from the top-left, `columns`
// to a row; every child takes the cell size. The grid is centred in the rectangle as a whole
// (a short last row stays left-aligned under the others, as a grid of levels or looks reads).
class GridLayout : public Component {
 public:
  int columns = 3;             // at least 1
  glm::vec2 cellSize{200.0f};  // canvas units
  glm::vec2 spacing{0.0f};     // canvas units between neighbouring cells
  // Places the active children now.
  void Layout();
  void LateUpdate() override { Layout(); }
  // The size the grid needs for `count` children (canvas units).
  glm::vec2 SizeFor(int count) const;
};

}  // namespace hc
