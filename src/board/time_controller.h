#pragma once
// The level's countdown: runs while the player arranges the board, shows minutes and seconds
// with a shrinking bar, and fails the level at zero. It stops when its object is hidden (the
// start of the run), when the level ends, and pauses while time is frozen, a tutorial shows or
// the level is paused (frame/game_pause.h). In the last seconds it ticks once a second and its
// label and bar turn to the warning colour. When the maze's energy is full the countdown stops
// for good and says so ("00:23 STOPPED"), staying where the player saw it; full before the
// countdown ever ran, there is no countdown.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/object.h"

namespace hc {

class Text;
class Image;

class TimeController : public Component {
 public:
  Ref<Text> text;
  Ref<Image> slider;
  glm::vec4 warningColor{0.92f, 0.26f, 0.26f, 1.0f};  // label and bar in the last ten seconds
  glm::vec4 stoppedColor{0.98f, 0.80f, 0.25f, 1.0f};  // the bar once the countdown stopped
  float timeLeft = 0.0f;
  float timeTotal = 0.0f;
  // The label ticks as it turns to each whole second below this one: the last ten seconds.
  static constexpr int TICK_SECONDS = 10;

  // Redraws the label ("01:05") and the bar for whole seconds t.
  void updateTime(int t);
  // "mm:ss" of whole seconds.
  static std::string FormatTime(int t);
  bool warning() const { return _warning; }
  bool stopped() const { return _stopped; }

  void OnTutorialShown(bool value) { _isTutorialVisible = value; }
  void OnTimeFreezeChanged(bool value) { _isTimeFrozen = value; }
  void OnEnergyFull();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  bool _isTimeFrozen = false;
  bool _isTutorialVisible = false;
  bool _warning = false;
  bool _stopped = false;
  glm::vec4 _labelColor{1.0f};  // the colours the label and bar were built with
  glm::vec4 _barColor{1.0f};
};

}  // namespace hc
