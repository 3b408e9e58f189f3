#pragma once
// The settings panel: seven switches (sound effects, music, music during play, vibration, on-screen
// joystick, look at the centre, less motion) and the text size, each saved to the settings record
// the moment it flips and applied at once to the mixers and the sound player. The toggles mirror
// the record every time the panel opens.

#include "platform/core/object.h"

namespace hc {

class Button;
class Text;
class Toggle;

class PanelSettings : public Component {
 public:
  Ref<Toggle> toggleSound, toggleMusic, toggleVibration, toggleUseJoystick, toggleLookAtCenter;
  Ref<Toggle> toggleMusicInPlay;
  // Steps the text size through 100, 125 and 150 %; the label shows the size in force.
  Ref<Button> buttonTextSize;
  Ref<Text> textSizeLabel;
  Ref<Toggle> toggleReducedMotion;

  void OnEnable() override;
  void OnDisable() override;

  void OnSoundChanged(bool isOn);
  void OnMusicChanged(bool isOn);
  // Also plays or pauses the music of the view on show.
  void OnMusicInPlayChanged(bool isOn);
  void OnVibrationChanged(bool isOn);
  void OnUseJoystickChanged(bool isOn);
  void OnLookAtCenterChanged(bool isOn);
  void OnTextSizeClicked();
  void OnReducedMotionChanged(bool isOn);

  // Sound and music to 0 dB or -100 dB on their mixers, vibration to the sound player.
  static void UpdateSettings();
};

}  // namespace hc
