#pragma once
// What a used tool does in the maze (the tool slot only reports the use through onToolUsed):
//
//   Dynamite    a charge is lit on the centre of the ball's cell, so its blast reaches exactly
//               that cell's four sides
//   FreezeTime  time stands still for the maze for `freezeSeconds` of game time:
//               onTimeFreezeChanged(true), then false. The traps and the level's countdown stop
//               and go on after; a freeze during a freeze starts its time again
//   Teleport    arms the ball's teleport area: the next press on a plain floor cell hops the ball
//               there (a press elsewhere is refused and the area waits on); until the hop a line
//               over the tool slot asks for the tap
//   Rush        the ball rolls `rushFactor` times as fast for `rushSeconds` of game time

#include <string>

#include "levels/tools.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class RollerBall;
class TeleportArea;

class MazeToolRules : public Component {
 public:
  std::string dynamiteTemplate;  // the lit charge
  std::string ballName = "MazeBall";
  float freezeSeconds = 5.0f;
  float rushFactor = 1.8f;
  float rushSeconds = 4.0f;

  bool frozen() const { return _frozen; }

  void OnEnable() override;
  void OnDisable() override;
  void OnToolUsed(Tools tool);
  void LateUpdate() override;

 private:
  RollerBall* Ball() const;
  void LightDynamite(RollerBall& ball);
  void ArmTeleport(RollerBall& ball);
  void SetFrozen(bool frozen);
  Routine FreezeCo();
  RoutineHandle _freeze;
  Ref<TeleportArea> _armed;  // the teleport area waiting for its tap, for the slot's line
  bool _frozen = false;
};

}  // namespace hc
