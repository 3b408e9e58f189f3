#pragma once
// The start button: interactable exactly while every crowd pair has a path; a click starts the run.
// A tap while there is no path shakes the button, so the player sees the tap was heard.

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Button;

class ButtonStartSimulation : public Component {
 public:
  void OnPathAvailableChanged(bool available);
  void OnClick();
  void OnRefusedClick();
  // Taps answered with a shake.
  int shakes() const { return _shakes; }
  bool shaking() const { return _shaking; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Button* FindButton();
  Routine ShakeCo();
  Ref<Button> _button;
  int _shakes = 0;
  bool _shaking = false;
};

}  // namespace hc
