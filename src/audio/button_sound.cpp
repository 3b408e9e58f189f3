/*
 * Ties interface controls to sound effects: each component looks up the control on its own object
 * in Awake, listens to its event, and turns that event into an Sfx::Play call until OnDestroy
 * removes the listener.
 */
#include "audio/button_sound.h"

namespace hc {

void ButtonSound::Awake() {
  _oldScale = transform()->localScale();
  _button = GetComponent<Button>();
  if (Button* button = _button.Get()) button->onClick.AddListener(this, &ButtonSound::OnClick);
}

void ButtonSound::OnDestroy() {
  // Without a button no listener was added, so there is none to remove.
  if (Button* button = _button.Get()) button->onClick.RemoveListener(this, &ButtonSound::OnClick);
}

void ButtonSound::OnClick() { Sfx::Play(sfxID); }

void ToggleSound::Awake() {
  _toggle = GetComponent<Toggle>();
  if (Toggle* toggle = _toggle.Get()) toggle->onValueChanged.AddListener(this, &ToggleSound::OnClick);
}

void ToggleSound::OnDestroy() {
  if (Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(this, &ToggleSound::OnClick);
}

void ToggleSound::OnClick(bool value) { Sfx::Play(value ? sfxID_On : sfxID_Off); }

}  // namespace hc
