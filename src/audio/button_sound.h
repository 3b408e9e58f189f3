#pragma once
// Sounds of the interface controls: ButtonSound plays an id on each click of the button on its
// object, ToggleSound one id when the toggle on its object turns on and another when it turns off.

#include <glm/glm.hpp>

#include "audio/sfx.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"

namespace hc {

class ButtonSound : public Component {
 public:
  Sfx::SfxID sfxID = Sfx::SfxID::Button;

  void OnClick();

  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<Button> _button;
  RoutineHandle _pushCo;  // kept for scene data; no push animation runs
  glm::vec3 _oldScale{1.0f};
};

class ToggleSound : public Component {
 public:
  Sfx::SfxID sfxID_On = Sfx::SfxID::ToggleOn;
  Sfx::SfxID sfxID_Off = Sfx::SfxID::ToggleOff;

  void OnClick(bool value);

  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<Toggle> _toggle;
};

}  // namespace hc
