#pragma once
// The pause overlay, one for both modes: "Panel-Pause" with resume, retry, home and settings,
// over a level that waits (frame/game_pause.h) until the player resumes, by its button or by a
// tap anywhere else on it.
//
// Anything asks for it by raising the hub's onPauseRequested (the pause button of the board's
// HUD, the maze's own, the app losing the focus); it opens only while a level is being played on
// its gameplay view and nothing else is over it. The settings opened from it come back to it
// when they close: the player's pause lasts until resume, retry or home.
//
// PauseMenu lives on an object that stays active (the panels' canvas), so it hears requests
// while its panel is put away.

#include <string>

#include "platform/core/object.h"

namespace hc {

class Button;

class PauseMenu : public Component {
 public:
  static constexpr const char* PANEL = "Panel-Pause";

  // --- scene data: the panel's buttons
  Ref<Button> buttonResume;
  Ref<Button> buttonRetry;
  Ref<Button> buttonHome;
  Ref<Button> buttonSettings;
  Ref<Button> tapToResume;    // the rest of the overlay
  std::string settingsPanel;  // the name of the panel the settings button opens

  // Whether the player's pause holds.
  static bool IsPaused();
  // Opens the overlay and pauses, when a level is being played with nothing over it; false
  // (nothing done) otherwise.
  bool Open();
  void Resume();
  void Retry();
  void Home();
  void OpenSettings();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPauseRequested() { Open(); }
  // Leaving the level: no button of the overlay acts twice.
  void Leave();

  bool _subscribed = false;
  bool _leaving = false;
};

}  // namespace hc
