#pragma once
// FocusPause: the game stops while the player is away. When the window loses the focus or the
// app goes to the background, game time stops (time scale 0), the music pauses where it is and
// the preferences store is flushed, since an app in the background may be killed without another
// word. A level being played also asks for the pause overlay, so the player comes back to it
// paused. When the focus comes back game time and the music go on as they were.
//
// It lives on an object of its own that survives scene loads (StartFocusPause), and hears the
// platform's AppFocus signal; a headless run has no window and so never pauses.

#include "platform/core/object.h"

namespace hc {

class FocusPause : public Component {
 public:
  bool paused() const { return _paused; }
  void OnFocusChanged(bool focused);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool _paused = false;
  float _timeScaleBefore = 1.0f;
  bool _musicWasPlaying = false;
};

// Makes FocusPause's object, kept across scene loads, and returns its component.
FocusPause* StartFocusPause();

}  // namespace hc
