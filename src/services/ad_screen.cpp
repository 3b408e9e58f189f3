#include "services/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/format.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hc {

// --- showing ---------------------------------------------------------------------------------

void AdScreen::Awake() {
  if (Button* close = buttonClose.Get()) close->onClick.AddListener(this, &AdScreen::OnClick);
  SetOverlay(false);
  SetClosable(false);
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

void AdScreen::SetClosable(bool closable) {
  _closable = closable;
  // The cross is not drawn at all until it works: a cross that does nothing reads as broken.
  if (Button* close = buttonClose.Get()) {
    close->interactable = closable;
    close->gameObject()->SetActive(closable);
  }
}

bool AdScreen::isShowing() const {
  const CanvasGroup* group = overlayGroup.Get();
  return group && group->alpha > 0.0f;
}

AdScreen* AdScreen::SetRewardedID(const std::string& id) {
  SetOverlay(true);
  rewardedId = id;
  return this;
}

AdScreen* AdScreen::Show(bool rewarded, std::function<void(bool)> success) {
  // The ad still showing ends here: its countdown must not run on into this one.
  _lastCo.Stop();
  _lastCo = {};
  if (!_didSendResult) Report(false);
  SetOverlay(true);
  SetClosable(false);
  _didSendResult = false;
  _result = false;
  _Callback = std::move(success);
  if (Text* title = textTitle.Get()) title->text = rewarded ? TITLE_REWARDED : TITLE_INTERSTITIAL;
  if (Text* line = textId.Get()) line->text = rewarded ? LINE_REWARDED : LINE_INTERSTITIAL;
  _lastCo = StartRoutine(rewarded ? ShowRewardedCo() : ShowInterstitialCo());
  return this;
}

void AdScreen::OnClick() {
  if (!_closable) return;
  End(_result);
}

void AdScreen::End(bool result) {
  _lastCo.Stop();
  _lastCo = {};
  SetClosable(false);
  // Hidden before the receiver hears: a receiver that asks for the next ad keeps it shown.
  SetOverlay(false);
  Report(result);
}

void AdScreen::Report(bool result) {
  // The close cross and the end of the countdown both report; the first one wins, so the
  // receiver hears of each ad exactly once.
  if (_didSendResult) return;
  _didSendResult = true;
  // The member is emptied before the call, so a receiver that stores a new callback during it does
  // not lose that one.
  if (auto callback = std::exchange(_Callback, nullptr)) callback(result);
}

std::string AdScreen::TimeLeftText(int seconds) { return TrCount<TextId::AdTimeLeft>(seconds); }

void AdScreen::ShowTimeLeft(float elapsed) {
  // Rounded up: the last second reads "1 second" until the ad ends, never "0 seconds".
  const int left = std::max(1, static_cast<int>(std::ceil(time - elapsed - 1e-4f)));
  if (Text* label = textTime.Get()) label->text = TimeLeftText(left);
}

// --- countdowns (real time: a paused game does not stretch an ad) -----------------------------

Routine AdScreen::CountDown(bool rewarded) {
  float elapsed = 0.0f;
  while (elapsed < time) {
    ShowTimeLeft(elapsed);
    if (elapsed > time * 0.5f && !_closable) {
      _result = false;
      SetClosable(true);
      if (Text* line = textId.Get(); line && rewarded) line->text = LINE_REWARDED_CLOSABLE;
    }
    co_await NextFrame();
    elapsed += Time::unscaledDeltaTime();
  }
}

Routine AdScreen::ShowRewardedCo() {
  co_await CountDown(true);
  // Watched to the end: the reward. Cleared first, so End does not stop the routine it runs in.
  _lastCo = {};
  End(true);
}

Routine AdScreen::ShowInterstitialCo() {
  co_await CountDown(false);
  _lastCo = {};
  End(true);
}

// --- template --------------------------------------------------------------------------------

void RegisterAdScreenTemplate() {
  Templates::Register(AdScreen::TYPE_NAME, [](Transform* parent) {
    GameObject* root = GameObject::CreateInactive(AdScreen::TYPE_NAME, parent);
    root->AddComponent<RectTransform>();
    auto* screen = root->AddComponent<AdScreen>();
    screen->dontDestroyOnLoad = parent == nullptr;
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = AdScreen::SORT_ORDER;
    root->GetComponent<RectTransform>()->Stretch();

    // A dark veil over the whole screen that catches every touch while the ad shows.
    GameObject* overlay = CreateUiObject("Overlay", root->transform());
    overlay->GetComponent<RectTransform>()->Stretch();
    screen->overlayGroup = overlay->AddComponent<CanvasGroup>();
    Image* veil = overlay->AddComponent<Image>();
    veil->color = {0.05f, 0.05f, 0.09f, 0.94f};

    GameObject* titleGo = CreateUiObject("Title", overlay->transform());
    titleGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -300}, {1000, 120});
    Text* title = titleGo->AddComponent<Text>();
    title->fontSize = 88;
    title->color = {1.0f, 0.84f, 0.35f, 1.0f};
    screen->textTitle = title;

    GameObject* timeGo = CreateUiObject("Time", overlay->transform());
    timeGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -40}, {960, 220});
    Text* countdown = timeGo->AddComponent<Text>();
    countdown->fontSize = 72;
    countdown->wrap = true;
    countdown->color = {1.0f, 1.0f, 1.0f, 1.0f};
    screen->textTime = countdown;

    GameObject* idGo = CreateUiObject("Id", overlay->transform());
    idGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 170}, {960, 160});
    Text* id = idGo->AddComponent<Text>();
    id->fontSize = 52;
    id->wrap = true;
    id->color = {0.75f, 0.78f, 0.9f, 1.0f};
    screen->textId = id;

    // Top right, a disc with a cross: 150 canvas units, above the 130 a thumb needs.
    GameObject* closeGo = CreateUiObject("Close", overlay->transform());
    closeGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-50, 90}, {150, 150});
    Image* disc = closeGo->AddComponent<Image>();
    disc->sprite = UiSprite::kCircle;
    disc->color = {1.0f, 1.0f, 1.0f, 0.9f};
    GameObject* crossGo = CreateUiObject("Cross", closeGo->transform());
    crossGo->GetComponent<RectTransform>()->Stretch(42, 42, 42, 42);
    Image* cross = crossGo->AddComponent<Image>();
    cross->sprite = UiSprite::kCross;
    cross->color = {0.12f, 0.12f, 0.18f, 1.0f};
    cross->raycastTarget = false;
    screen->buttonClose = closeGo->AddComponent<Button>();

    root->SetActive(true);
    return root;
  });
}

}  // namespace hc
