#pragma once
// The maze's controls by keys and controllers, besides the steering (the arrows, WASD and the
// left stick drive the axes the ball reads): the A button (or E) uses the held tool as a tap on
// its slot does, the B button (or Q) the chosen ability as a tap on its button does. Only in
// play, with nothing holding the maze.

#include "platform/core/object.h"

namespace hc {

class AbilitySlot;
class ToolsController;

class MazeKeys : public Component {
 public:
  Ref<ToolsController> tools;
  Ref<AbilitySlot> ability;

  void Update() override;
};

}  // namespace hc
