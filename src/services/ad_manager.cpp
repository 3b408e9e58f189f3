/*
 * Answers ad requests along one of two paths: at once inside the call, or through the simulated ad
 * screen, whose result arrives in a later callback. A count of ads in progress drives the game
 * pause and onAdShowing, which change when it leaves zero and when it returns there. On the screen
 * path AdShown must run before Show, and AdGone before the caller's callback.
 */
#include "services/ad_manager.h"

#include "frame/game_pause.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "services/ad_screen.h"

namespace hc {

// Negative values and NaN both fail the comparison and become 0, which turns simulation off.
void AdManager::SetSimulatedAdSeconds(float seconds) { _simulatedAdSeconds = seconds > 0.0f ? seconds : 0.0f; }

// Null sends the caller down the immediate path. The length is set here because the countdown
// started by Show reads it.
AdScreen* AdManager::SimulatedScreen() {
  if (_simulatedAdSeconds <= 0.0f) return nullptr;
  AdScreen* screen = AdScreen::Instance();
  if (!screen) {
    Log::Warning("AdManager: no ad screen; the ad is granted at once");
    return nullptr;
  }
  screen->time = _simulatedAdSeconds;
  return screen;
}

void AdManager::ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onNotRewarded,
                               const std::string& eventId, int value) {
  ShowRewardedAd(std::move(onRewarded), std::move(onNotRewarded), Format(eventId, value));
}

void AdManager::ShowRewardedAd(std::function<void()> onRewarded, std::function<void()> onNotRewarded,
                               const std::string& eventId) {
  _eventRewadredID = eventId;
  if (AdScreen* screen = SimulatedScreen()) {
    // Counted before Show, which may first end an ad still up and so call AdGone for it. The count
    // then goes 1, 2, 1 and the pause holds across the change.
    AdShown();
    Ref<AdManager> self(this);
    screen->SetRewardedID(eventId)->Show(
        true, [self, onRewarded = std::move(onRewarded), onNotRewarded = std::move(onNotRewarded)](bool rewarded) {
          // The pause is released first, so a callback that requests another ad starts a fresh
          // hold. If the manager is gone, the caller still gets its answer.
          if (AdManager* ads = self.Get()) ads->AdGone();
          if (rewarded) {
            if (onRewarded) onRewarded();
          } else if (onNotRewarded) {
            onNotRewarded();
          }
        });
    return;
  }
  Log::Debug("Reawrd video not available");
  // The callbacks are moved from only in the branch that returns, so this one is still intact.
  if (onRewarded) onRewarded();
}

void AdManager::ShowVideoAd(std::function<void()> onClosed) {
  if (AdScreen* screen = SimulatedScreen()) {
    AdShown();
    Ref<AdManager> self(this);
    // Closed early (false) or watched to the end (true): either way the ad has closed.
    screen->Show(false, [self, onClosed = std::move(onClosed)](bool) {
      if (AdManager* ads = self.Get()) ads->AdGone();
      if (onClosed) onClosed();
    });
    return;
  }
  Log::Warning("isInterstitialReady == FALSE");
  Log::Debug("loadInterstitial");
  if (onClosed) onClosed();
}

void AdManager::AdShown() {
  if (_adsShowing++ > 0) return;
  GamePause::Hold(GamePause::kAd, true);
  onAdShowing.Invoke(true);
}

void AdManager::AdGone() {
  // A count already at zero stays there, so a report that comes after OnDestroy has reset it
  // cannot make it negative.
  if (_adsShowing == 0 || --_adsShowing > 0) return;
  GamePause::Hold(GamePause::kAd, false);
  onAdShowing.Invoke(false);
}

void AdManager::OnDestroy() {
  // An ad cut off with the service lets the level go on.
  if (_adsShowing > 0) GamePause::Hold(GamePause::kAd, false);
  _adsShowing = 0;
}

void RegisterAdTemplates() {
  Templates::Register(AdManager::TYPE_NAME, [](Transform* parent) {
    GameObject* object = GameObject::CreateInactive(AdManager::TYPE_NAME, parent);
    // Created without a parent, the manager survives scene loads; under a parent it shares that
    // object's lifetime. The flag is set before activation, so it is in place when the component
    // wakes.
    object->AddComponent<AdManager>()->dontDestroyOnLoad = parent == nullptr;
    object->SetActive(true);
    return object;
  });
  RegisterAdScreenTemplate();
}

}  // namespace hc
