#pragma once
// The start button: interactable exactly while every crowd pair has a path; a click starts the run.

#include "platform/object.h"

namespace hc {

class Button;

class ButtonStartSimulation : public Component {
 public:
  void OnPathAvailableChanged(bool available);
  void OnClick();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Button* FindButton();
  Ref<Button> _button;
};

}  // namespace hc
