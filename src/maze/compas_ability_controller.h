#pragma once
// The two compasses that point the way to the goal:
//
//   CompasAbilityController  a needle over the ball; fades in on onCompassToolChanged(true) and
//                            out on false, and while shown turns to the goal at floor height
//   CampassController        a screen arrow turned to the floor-plane angle from the ball to the
//                            goal (0 degrees points right, counter-clockwise positive)
//
// Both read the goal from the game controller, so they follow it when a level is rebuilt.

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Image;
class MeshColorEx;

class CompasAbilityController : public Component {
 public:
  Ref<MeshColorEx> meshColor;  // the needle's tint; its object is the needle that shows and hides
  float time = 0.5f;           // seconds of the fade, game time

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void OnCompassToolChanged(bool shown);

  bool isVisible() const { return _isVisible; }

 private:
  Routine HideAfterFade(float seconds);
  RoutineHandle _hide;
  bool _isVisible = false;
  bool _listening = false;
};

class CampassController : public Component {
 public:
  Ref<GameObject> player;  // the ball
  Ref<Image> arrow;        // drawn pointing right at rotation 0

  void Start() override;
  void Update() override;

  // The angle in degrees of the floor-plane direction from `from` to `to`: atan2(dz, dx).
  static float AngleTo(glm::vec3 from, glm::vec3 to);

 private:
  Ref<GameObject> _goal;
};

}  // namespace hc
