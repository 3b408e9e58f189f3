#pragma once
// What the chosen ability does when its button is used (the button raises onPowerUpUsed):
//
//   Push   a shock wave from the ball: the spikes and flame jets within `pushRadius` are knocked
//          off the maze for good (a spiked cell becomes plain floor, a jet goes out).
//   Ghost  for `ghostTime` seconds the ball passes over spikes, flames and open holes unhurt, and
//          is drawn pale and see-through meanwhile.
//
// It sits on the ball; the ability button's cooldown is what rations both.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "levels/level.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Material;
class Renderer;
class RollerBall;

class BallAbilities : public Component {
 public:
  float pushRadius = 4.5f;  // world units on the floor plane; a cell is 4: the ball's cell and the four next to it
  float ghostTime = 3.0f;   // seconds of game time
  float ghostAlpha = 0.4f;  // the ball's colour alpha while a ghost

  void OnEnable() override;
  void OnDisable() override;
  void OnPowerUpUsed(Abilities ability);

  // Knocks the traps near the ball off; returns how many.
  int Push();
  // Starts (or restarts) the ghost time.
  void Ghost();

  bool isGhost() const;

 private:
  Routine GhostCo();
  void SetGhost(bool on);
  RoutineHandle _ghostCo;
  bool _ghost = false;
  glm::vec4 _colorBefore{1.0f};
  // The ball model's renderers and their own materials, while they wear the see-through one.
  std::vector<std::pair<Ref<Renderer>, std::shared_ptr<Material>>> _worn;
};

}  // namespace hc
