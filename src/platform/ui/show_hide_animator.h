#pragma once
// The show and hide animation of a panel, driven like an animation controller with one boolean
// parameter, "visible": true fades the object in (opacity 0 -> 1) while it grows from
// hiddenScale to 1, false fades it out while it shrinks back. Both ease out and run on real time,
// so a panel opens and closes while the game is paused. The animator never deactivates its
// object: whoever shows panels decides when a hidden one goes away.
//
// The parameter starts false and the object starts in the hidden pose. A change while the object
// is inactive is kept and plays once the object is active again, and an object deactivated in
// the middle of a hide is left in the hidden pose, so the next show always starts from hidden.

#include <string>

#include "platform/core/object.h"

namespace hc {

class CanvasGroup;

class ShowHideAnimator : public Component {
 public:
  static constexpr const char* VISIBLE = "visible";

  // Seconds of real time of a whole show and a whole hide; a change in the middle of the other
  // animation takes the part of the time that is left to go.
  float showTime = 0.25f;
  float hideTime = 0.2f;
  // Uniform scale of the hidden pose; the shown pose has scale 1.
  float hiddenScale = 0.85f;
  // Fades without growing or shrinking (for players who asked for less motion).
  bool fadeOnly = false;

  // Sets a parameter; only "visible" is known (others are logged and ignored). Setting the value
  // it already has changes nothing.
  void SetBool(const std::string& name, bool value);
  // The value of a parameter; false for unknown names.
  bool GetBool(const std::string& name) const;
  // True while the pose is still moving towards the one the parameter asks for.
  bool isAnimating() const { return _animating; }
  // The pose now, from hidden (0) to shown (1): the group's opacity.
  float Shown() const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ApplyPose();

  Ref<CanvasGroup> _group;
  bool _visible = false;
  bool _animating = false;
  float _progress = 0;  // 0 hidden .. 1 shown, linear in time (eased into the pose)
};

}  // namespace hc
