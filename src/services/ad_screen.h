#pragma once
// A simulated ad: a full-screen overlay above everything, with a title, the seconds left, a line
// telling the player what the ad is for and a round close cross, standing in for a rewarded or
// interstitial ad for `time` seconds of real time. The cross appears after half the time:
// closing then ends the ad early, reporting false (an interstitial closes, a rewarded ad pays
// nothing); left to run, the ad reports true at its end.
//
// Each ad owns its countdown: closing it, or a new ad shown over it, stops that countdown, so
// nothing of an ad that has ended can touch the next one. An ad replaced before it ended reports
// false, so that every request still hears of its end exactly once.

#include <functional>
#include <string>

#include "frame/singleton_component.h"
#include "frame/texts.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace hc {

class AdScreen : public SingletonComponent<AdScreen> {
 public:
  static constexpr const char* TYPE_NAME = "AdScreen";
  static constexpr const char* TITLE_REWARDED = Tr(TextId::AdTitleRewarded);
  static constexpr const char* TITLE_INTERSTITIAL = Tr(TextId::AdTitleInterstitial);
  static constexpr const char* LINE_REWARDED = Tr(TextId::AdLineRewarded);
  static constexpr const char* LINE_REWARDED_CLOSABLE = Tr(TextId::AdLineRewardedClosable);
  static constexpr const char* LINE_INTERSTITIAL = Tr(TextId::AdLineInterstitial);
  static constexpr int SORT_ORDER = 1000;  // above every panel and the scene loader's fade

  Ref<Button> buttonClose;
  Ref<Text> textTime;
  Ref<Text> textId;     // the line under the countdown (the placement id is never shown)
  Ref<Text> textTitle;  // what kind of ad this is
  float time = 60.0f;   // seconds of real time
  Ref<CanvasGroup> overlayGroup;
  std::string rewardedId;  // the id set by SetRewardedID

  // Shows the overlay for the rewarded ad `id` (kept for the records, not shown); returns the
  // screen for chaining.
  AdScreen* SetRewardedID(const std::string& id);
  // Ends any ad still showing (it reports false), shows the overlay and starts this ad's
  // countdown; `success` receives its result once.
  AdScreen* Show(bool rewarded, std::function<void(bool)> success);
  // The close cross: once it shows, ends the ad early, reporting false. Before, nothing happens.
  void OnClick();

  bool isShowing() const;
  bool isCountdownRunning() const { return _lastCo.IsRunning(); }
  // The text of the countdown with `seconds` left ("1 second", "2 seconds").
  static std::string TimeLeftText(int seconds);

  void Awake() override;

 private:
  Routine ShowRewardedCo();
  Routine ShowInterstitialCo();
  // One countdown for both kinds: the seconds left each frame, the cross after half the time.
  Routine CountDown(bool rewarded);
  void SetOverlay(bool shown);
  void SetClosable(bool closable);
  void ShowTimeLeft(float elapsed);
  // Stops the countdown, hides the overlay and reports `result` to the ad's receiver.
  void End(bool result);
  // Reports the ad's result to its receiver at most once per show.
  void Report(bool result);

  RoutineHandle _lastCo;
  bool _result = false;
  bool _didSendResult = true;  // nothing shown, nothing to report
  bool _closable = false;
  std::function<void(bool)> _Callback;
};

// Registers the stored template "AdScreen": its overlay canvas, labels and close cross.
void RegisterAdScreenTemplate();

}  // namespace hc
