/*
 * Binds the settings panel's controls to the settings record while the panel is enabled. Opening
 * it copies the record into the toggles and then attaches the handlers; a flip writes one field,
 * saves the record and applies the whole of it; closing detaches the handlers again.
 */
#include "ui/panel_settings.h"

#include "audio/bgm.h"
#include "frame/texts.h"
#include "levels/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace hc {

namespace {

// Writes one switch, saves the record and applies it.
void Store(bool Settings::*member, bool isOn) {
  // The pointer to member lets the switches share this one path. The field must be written before
  // the save and the apply, since both work from the record.
  Settings& settings = Settings::Instance();
  settings.*member = isOn;
  settings.Save();
  PanelSettings::UpdateSettings();
}

}  // namespace

void PanelSettings::OnEnable() {
  const Settings& s = Settings::Instance();
  struct Binding {
    Toggle* toggle;
    bool value;
    void (PanelSettings::*handler)(bool);
  };
  const Binding bindings[] = {
      {toggleSound.Get(), s.audio, &PanelSettings::OnSoundChanged},
      {toggleMusic.Get(), s.music, &PanelSettings::OnMusicChanged},
      {toggleVibration.Get(), s.vibration, &PanelSettings::OnVibrationChanged},
      {toggleUseJoystick.Get(), s.useJoysticks, &PanelSettings::OnUseJoystickChanged},
      {toggleLookAtCenter.Get(), s.useLookAtTarget, &PanelSettings::OnLookAtCenterChanged},
      {toggleMusicInPlay.Get(), s.musicInPlay, &PanelSettings::OnMusicInPlayChanged},
      {toggleReducedMotion.Get(), s.reducedMotion, &PanelSettings::OnReducedMotionChanged},
  };
  for (const Binding& b : bindings) {
    if (!b.toggle) continue;
    // Set without notifying, so that mirroring the record does not run a handler and save what was
    // just read.
    b.toggle->SetIsOnWithoutNotify(b.value);
    b.toggle->onValueChanged.AddListener(this, b.handler);
  }
  if (Text* label = textSizeLabel.Get()) label->text = TrFormat<TextId::SettingTextSizeValue>(s.textSize);
  if (Button* button = buttonTextSize.Get()) button->onClick.AddListener(this, &PanelSettings::OnTextSizeClicked);
}

void PanelSettings::OnTextSizeClicked() {
  Settings& settings = Settings::Instance();
  // Goes 100, 125, 150 and back to 100. A stored value above 150 also returns to 100.
  settings.textSize = settings.textSize >= 150 ? 100 : settings.textSize + 25;
  settings.Save();
  UpdateSettings();
  if (Text* label = textSizeLabel.Get()) label->text = TrFormat<TextId::SettingTextSizeValue>(settings.textSize);
}

void PanelSettings::OnDisable() {
  // Enabling adds the listeners anew, so they must go here. Left in place, one tap after a second
  // opening would step the text size twice, from 100 straight to 150.
  for (Toggle* t : {toggleSound.Get(), toggleMusic.Get(), toggleVibration.Get(), toggleUseJoystick.Get(),
                    toggleLookAtCenter.Get(), toggleMusicInPlay.Get(), toggleReducedMotion.Get()})
    if (t) t->onValueChanged.RemoveAllListeners(this);
  if (Button* button = buttonTextSize.Get()) button->onClick.RemoveAllListeners(this);
}

void PanelSettings::OnSoundChanged(bool isOn) { Store(&Settings::audio, isOn); }
void PanelSettings::OnMusicChanged(bool isOn) { Store(&Settings::music, isOn); }
void PanelSettings::OnMusicInPlayChanged(bool isOn) {
  Store(&Settings::musicInPlay, isOn);
  // Comes after the store, so the music is reapplied with the new value already in the record.
  Bgm::ReapplyView();
}
void PanelSettings::OnVibrationChanged(bool isOn) { Store(&Settings::vibration, isOn); }
void PanelSettings::OnUseJoystickChanged(bool isOn) { Store(&Settings::useJoysticks, isOn); }
void PanelSettings::OnLookAtCenterChanged(bool isOn) { Store(&Settings::useLookAtTarget, isOn); }
void PanelSettings::OnReducedMotionChanged(bool isOn) { Store(&Settings::reducedMotion, isOn); }

void PanelSettings::UpdateSettings() { SettingsLoader::Apply(Settings::Instance()); }

}  // namespace hc
