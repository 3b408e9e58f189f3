#pragma once
// A simulated ad: a full-screen overlay above everything, with a countdown, a label naming the ad
// and a round close button, standing in for a rewarded or interstitial ad for `time` seconds of
// real time. A rewarded ad cannot be closed and reports true at its end; an interstitial can be
// closed after half its time, reporting false, or left to run, reporting true at its end.

#include <functional>
#include <string>

#include "frame/singleton_component.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace hc {

class AdScreen : public SingletonComponent<AdScreen> {
 public:
  static constexpr const char* TYPE_NAME = "AdScreen";
  static constexpr const char* TIME_FORMAT = "Ad will finish in {0} seconds";
  static constexpr int SORT_ORDER = 1000;  // above every panel and the scene loader's fade

  Ref<Button> buttonClose;
  Ref<Text> textTime;
  Ref<Text> textId;
  float time = 60.0f;  // seconds of real time
  Ref<CanvasGroup> overlayGroup;
  std::string rewardedId;  // the id set by SetRewardedID

  // Shows the overlay labelled as the rewarded ad `id`; returns the screen for chaining.
  AdScreen* SetRewardedID(const std::string& id);
  // Shows the overlay and starts a countdown; `success` receives the ad's result.
  AdScreen* Show(bool rewarded, std::function<void(bool)> success);
  // The close button: hides the overlay and reports the interstitial's result.
  void OnClick();

  bool isShowing() const;
  bool isCountdownRunning() const { return _lastCo.IsRunning(); }

  void Awake() override;

 private:
  Routine ShowRewardedCo(std::function<void(bool)> success);
  Routine ShowInterstitialCo(std::function<void(bool)> success);
  void SetOverlay(bool shown);
  void ShowTimeLeft(float elapsed);
  // Reports the interstitial's result to its receiver at most once per show.
  void Report(bool result);

  RoutineHandle _lastCo;
  bool _result = false;
  bool _didSendResult = false;
  std::function<void(bool)> _Callback;
};

// Registers the stored template "AdScreen": its overlay canvas, labels and close button.
void RegisterAdScreenTemplate();

}  // namespace hc
