/*
 * Plays a simulated ad as a countdown routine over a full-screen overlay. Show raises the overlay
 * and starts one of two routines, which count unscaled frame time up to `time`. The rewarded
 * routine calls its receiver directly, while the interstitial stores its receiver so that the
 * close button and the end of the countdown can share it through Report. SetRewardedID comes
 * before Show for a rewarded ad, as it alone writes that label. The template wires the references
 * before activation, because Awake uses them.
 */
#include "services/ad_screen.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hc {

// --- showing ---------------------------------------------------------------------------------

void AdScreen::Awake() {
  if (Button* close = buttonClose.Get()) close->onClick.AddListener(this, &AdScreen::OnClick);
  SetOverlay(false);
}

void AdScreen::SetOverlay(bool shown) {
  if (CanvasGroup* group = overlayGroup.Get()) {
    // The overlay is hidden through its group and stays active; with raycasts off, touches pass to
    // the views below.
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
  }
}

bool AdScreen::isShowing() const {
  const CanvasGroup* group = overlayGroup.Get();
  return group && group->alpha > 0.0f;
}

AdScreen* AdScreen::SetRewardedID(const std::string& id) {
  SetOverlay(true);
  rewardedId = id;
  _didSendResult = false;
  if (Text* label = textId.Get()) label->text = "REWARDED [" + id + "]";
  return this;
}

AdScreen* AdScreen::Show(bool rewarded, std::function<void(bool)> success) {
  SetOverlay(true);
  // Rearms Report for this show; left true from the last one, it would swallow the result.
  _didSendResult = false;
  if (rewarded) {
    _lastCo = StartRoutine(ShowRewardedCo(std::move(success)));
  } else {
    if (Text* label = textId.Get()) label->text = "INTERSTITIAL";
    _lastCo = StartRoutine(ShowInterstitialCo(std::move(success)));
  }
  return this;
}

void AdScreen::OnClick() {
  // Hidden before reporting, so that an overlay raised again by the receiver is not taken down
  // here.
  SetOverlay(false);
  Report(_result);
}

void AdScreen::Report(bool result) {
  // The close button and the end of the countdown both report; the first one wins, so the
  // receiver hears of each interstitial exactly once.
  if (_didSendResult) return;
  _didSendResult = true;
  // The member is emptied before the call, so a receiver that stores a new callback during it does
  // not lose that one.
  if (auto callback = std::exchange(_Callback, nullptr)) callback(result);
}

void AdScreen::ShowTimeLeft(float elapsed) {
  // Rounds to the nearest second: with 60 in all, 0.4 elapsed still shows 60, 0.6 shows 59, and
  // the last half second shows 0.
  if (Text* label = textTime.Get()) label->text = Format(TIME_FORMAT, std::lround(time - elapsed));
}

// --- countdowns (real time: a paused game does not stretch an ad) -----------------------------

Routine AdScreen::ShowRewardedCo(std::function<void(bool)> success) {
  // Stays off for the whole countdown, which is what keeps a rewarded ad from being closed.
  if (Button* close = buttonClose.Get()) close->interactable = false;
  float elapsed = 0.0f;
  while (elapsed < time) {
    ShowTimeLeft(elapsed);
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
  // Cleared before the receiver runs, so isCountdownRunning() is already false inside it while the
  // overlay is still up.
  _lastCo = {};
  if (success) success(true);
  SetOverlay(false);
}

Routine AdScreen::ShowInterstitialCo(std::function<void(bool)> success) {
  _Callback = std::move(success);
  // The result that OnClick reports; only the end of the countdown reports true.
  _result = false;
  if (Button* close = buttonClose.Get()) close->interactable = false;
  float elapsed = 0.0f;
  while (elapsed < time) {
    ShowTimeLeft(elapsed);
    // The test is strict: with a time of 60 the button opens on the first frame past 30, and a
    // close from then on reports false.
    if (elapsed > time * 0.5f) {
      _result = false;
      if (Button* close = buttonClose.Get()) close->interactable = true;
    }
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
  // Skipped when the close button has already reported and hidden the overlay.
  if (!_didSendResult) {
    Report(true);
    SetOverlay(false);
  }
  _lastCo = {};
}

// --- template --------------------------------------------------------------------------------

void RegisterAdScreenTemplate() {
  Templates::Register(AdScreen::TYPE_NAME, [](Transform* parent) {
    GameObject* root = GameObject::CreateInactive(AdScreen::TYPE_NAME, parent);
    root->AddComponent<RectTransform>();
    auto* screen = root->AddComponent<AdScreen>();
    // Only a screen without a parent outlives scene loads.
    screen->dontDestroyOnLoad = parent == nullptr;
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = AdScreen::SORT_ORDER;
    root->GetComponent<RectTransform>()->Stretch();

    // A dark veil over the whole screen that catches every touch while the ad shows.
    GameObject* overlay = CreateUiObject("Overlay", root->transform());
    overlay->GetComponent<RectTransform>()->Stretch();
    // The group covers the veil, both labels and the close button, so SetOverlay switches them
    // together.
    screen->overlayGroup = overlay->AddComponent<CanvasGroup>();
    Image* veil = overlay->AddComponent<Image>();
    veil->color = {0.05f, 0.05f, 0.09f, 0.94f};

    GameObject* idGo = CreateUiObject("Id", overlay->transform());
    idGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -260}, {1000, 90});
    Text* id = idGo->AddComponent<Text>();
    id->fontSize = 56;
    id->color = {0.75f, 0.78f, 0.9f, 1.0f};
    screen->textId = id;

    GameObject* timeGo = CreateUiObject("Time", overlay->transform());
    timeGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 300});
    Text* countdown = timeGo->AddComponent<Text>();
    countdown->fontSize = 84;
    countdown->wrap = true;
    countdown->color = {1.0f, 1.0f, 1.0f, 1.0f};
    screen->textTime = countdown;

    // Top right, a disc with a cross: 150 canvas units, above the 130 a thumb needs.
    GameObject* closeGo = CreateUiObject("Close", overlay->transform());
    closeGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-50, 90}, {150, 150});
    Image* disc = closeGo->AddComponent<Image>();
    disc->sprite = UiSprite::kCircle;
    disc->color = {1.0f, 1.0f, 1.0f, 0.9f};
    GameObject* crossGo = CreateUiObject("Cross", closeGo->transform());
    // An inset of 42 on each side of the 150 disc leaves a cross of 66.
    crossGo->GetComponent<RectTransform>()->Stretch(42, 42, 42, 42);
    Image* cross = crossGo->AddComponent<Image>();
    cross->sprite = UiSprite::kCross;
    cross->color = {0.12f, 0.12f, 0.18f, 1.0f};
    // Touches on the cross fall through to the disc, which carries the Button.
    cross->raycastTarget = false;
    screen->buttonClose = closeGo->AddComponent<Button>();

    // Comes last: activation runs Awake, which needs buttonClose to attach its listener and
    // overlayGroup to start hidden.
    root->SetActive(true);
    return root;
  });
}

}  // namespace hc
