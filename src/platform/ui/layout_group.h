#pragma once
// Lines its active children up in a row or a column, centred in its rectangle, each at its own
// size (sizeDelta) with `spacing` canvas units between neighbours, and centred across the line.
// Children are re-placed after every update (LateUpdate), and at once by Layout(), so children
// made in the middle of a frame can be hit by the pointer on the next one.

#include <cstdint>

#include "platform/object.h"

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

}  // namespace hc
