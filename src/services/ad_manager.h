#pragma once
// The one entry point through which the game asks for advertising: a rewarded video that grants
// something when watched to the end, and an interstitial between levels. No ad network is behind
// it: a rewarded request is granted and an interstitial closed at once, inside the call. With
// simulated ads (SetSimulatedAdSeconds) both go through the AdScreen instead, and report later,
// frames after the call, so callers guard against being destroyed meanwhile.
//
// Every request ends in exactly one callback: one of the two rewarded callbacks, or the
// interstitial's close callback. While an ad screen is up the level is paused (frame/game_pause.h)
// and onAdShowing tells who else wants to know.

#include <functional>
#include <string>

#include "frame/singleton_component.h"
#include "platform/core/event.h"

namespace hc {

class AdManager : public SingletonComponent<AdManager> {
 public:
  static constexpr const char* TYPE_NAME = "AdManager";

  // placement event ids; the number filled in is the level number unless the caller says else
  static constexpr const char* RV_SKIP = "RV_skip_{0:D3}";
  static constexpr const char* RV_SKIP_FAILED = "RV_skip_fail_window_{0:D3}";
  static constexpr const char* RV_SHOP_GET_SKIN_COINS = "RV_Shop_250coins_{0,0:D3}";
  static constexpr const char* RV_MYSTERY_BOX_CLAIM = "RV_mysterybox_{0:D3}";
  static constexpr const char* RV_DOUBLE_COINS = "RV_WinScreen_250coins_{0,0:D3}";
  static constexpr const char* RV_COIN_BOX = "RV_Coin_Box_{0:D3}";
  static constexpr const char* RV_HINT = "RV_hint_{0:D3}";  // a hint on the board

  // requests
  // Formats the event id with `value` and asks for the rewarded ad.
  void ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onNotRewarded, const std::string& eventId,
                      int value);
  void ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onNotRewarded,
                      const std::string& eventId);
  // The interstitial; `onClosed` runs once when it has closed.
  void ShowVideoAd(std::function<void()> onClosed);

  // Seconds of the simulated ad screen; 0 (default) grants at once inside the call.
  static void SetSimulatedAdSeconds(float seconds);
  static float SimulatedAdSeconds() { return _simulatedAdSeconds; }

  // The event id of the last rewarded request.
  const std::string& eventRewardedId() const { return _eventRewadredID; }

  // Whether an ad screen is up now.
  bool isShowingAd() const { return _adsShowing > 0; }
  // True when an ad screen comes up, false when it has gone (before the request's callback runs).
  Event<bool> onAdShowing;

  void OnDestroy() override;

 private:
  // An ad screen coming up and going; the level waits in between.
  void AdShown();
  void AdGone();

  // The simulated screen for a request, with its length set; null when ads are not simulated.
  static class AdScreen* SimulatedScreen();

  std::function<void()> _onRVRewarded;
  std::function<void()> _onRVNotRewarded;
  std::function<void()> _onInterstitialClosed;
  std::string _eventRewadredID;
  bool _IsLoadingAds = false;
  int _adsShowing = 0;

  static inline float _simulatedAdSeconds = 0.0f;
};

// Registers the stored templates "AdManager" and "AdScreen".
void RegisterAdTemplates();

}  // namespace hc
