// The hint button of the gameplay HUD: a round video-marked button in the top-right corner,
// clear of the level label and the timer, with the hand it moves over the board and a short
// message under the timer.
#include "scenes/hint_hud.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/hint_button.h"

namespace hc {

namespace {

constexpr glm::vec4 kInk{0.24f, 0.22f, 0.36f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Reference pixels: a thumb-sized button, and a hand about a cell wide on a phone.
constexpr float kButtonSize = 140.0f;
constexpr float kHandSize = 150.0f;

HintHand* MakeHand(GameObject* parent, const char* name) {
  GameObject* go = CreateUiObject(name, parent->transform());
  go->SetActive(false);
  go->GetComponent<RectTransform>()->sizeDelta = {kHandSize, kHandSize};
  CanvasGroup* group = go->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  group->blocksRaycasts = false;
  group->interactable = false;
  // A soft ink shadow under a white hand, so it reads on the pale floor and on the tiles alike.
  GameObject* shadowGo = CreateUiObject("Shadow", go->transform());
  shadowGo->GetComponent<RectTransform>()->Stretch(10, 12, -10, -12);
  Image* shadow = shadowGo->AddComponent<Image>();
  shadow->sprite = UiSprite::kHand;
  shadow->color = {kInk.r, kInk.g, kInk.b, 0.55f};
  shadow->raycastTarget = false;
  GameObject* fillGo = CreateUiObject("Fill", go->transform());
  fillGo->GetComponent<RectTransform>()->Stretch();
  Image* image = fillGo->AddComponent<Image>();
  image->sprite = UiSprite::kHand;
  image->color = kWhite;
  image->raycastTarget = false;
  HintHand* hand = go->AddComponent<HintHand>();
  hand->image = image;
  hand->group = group;
  go->SetActive(true);
  return hand;
}

}  // namespace

void MakeHintHud(GameObject* gameplayView) {
  GameObject* buttonGo = CreateUiObject("ButtonHint", gameplayView->transform());
  buttonGo->SetActive(false);
  buttonGo->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-36, 40}, {kButtonSize, kButtonSize});
  Image* back = buttonGo->AddComponent<Image>();
  back->sprite = UiSprite::kCircle;
  back->color = {1.0f, 0.80f, 0.30f, 1.0f};
  buttonGo->AddComponent<Button>();
  GameObject* iconGo = CreateUiObject("Icon", buttonGo->transform());
  iconGo->GetComponent<RectTransform>()->Stretch(34, 30, 30, 34);
  Image* icon = iconGo->AddComponent<Image>();
  icon->sprite = UiSprite::kHand;
  icon->color = kWhite;
  icon->raycastTarget = false;
  // The small camera says the hint costs a video.
  GameObject* videoGo = CreateUiObject("Video", buttonGo->transform());
  videoGo->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {6, 6}, {62, 62});
  Image* video = videoGo->AddComponent<Image>();
  video->sprite = UiSprite::kVideo;
  video->color = kInk;
  video->raycastTarget = false;

  GameObject* messageGo = CreateUiObject("HintMessage", gameplayView->transform());
  messageGo->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 350}, {940, 100});
  Image* pill = messageGo->AddComponent<Image>();
  pill->sprite = UiSprite::kRoundedRect;
  pill->color = {1.0f, 1.0f, 1.0f, 0.9f};
  pill->raycastTarget = false;
  GameObject* textGo = CreateUiObject("Text", messageGo->transform());
  textGo->GetComponent<RectTransform>()->Stretch();
  Text* text = textGo->AddComponent<Text>();
  text->fontSize = 52;
  text->color = kInk;

  HintButton* hint = buttonGo->AddComponent<HintButton>();
  hint->hand = MakeHand(gameplayView, "HintHand");
  hint->message = text;
  hint->messageBox = messageGo;
  hint->videoMark = videoGo;
  buttonGo->SetActive(true);
}

void MakeFirstSlideHintHud(GameObject* gameplayView) {
  HintHand* hand = MakeHand(gameplayView, "FirstSlideHand");
  FirstSlideHint* hint = hand->gameObject()->AddComponent<FirstSlideHint>();
  hint->hand = hand;
  hint->levelIndex = 0;
}

}  // namespace hc
