#include "scenes/board_hud.h"

#include "board/button_undo.h"
#include "frame/game_events.h"
#include "frame/texts.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/ui_build.h"
#include "ui/piece_tips.h"

namespace hc {

namespace {

constexpr glm::vec4 kInk{0.24f, 0.22f, 0.36f, 1.0f};

}  // namespace

GameObject* MakeUndoButton(Transform* gameplayView) {
  GameObject* go = CreateUiObject("ButtonUndo", gameplayView);
  go->SetActive(false);
  // Reference pixels from the top left: the level label starts at x 190 and the timer below it
  // at x 280, so a 150-pixel square at x 30 keeps clear of both and of the board below.
  go->GetComponent<RectTransform>()->Place({0.0f, 0.0f}, {30, 105}, {150, 150});
  Image* back = go->AddComponent<Image>();
  back->sprite = UiSprite::kRoundedRect;
  back->color = {1.0f, 1.0f, 1.0f, 0.85f};
  Button* button = go->AddComponent<Button>();
  button->interactable = false;
  GameObject* labelGo = CreateUiObject("UndoText", go->transform());
  labelGo->GetComponent<RectTransform>()->Stretch();
  Text* label = labelGo->AddComponent<Text>();
  label->text = Tr(TextId::Undo);
  label->fontSize = 40;
  label->color = kInk;
  label->raycastTarget = false;
  go->AddComponent<ButtonUndo>();
  go->SetActive(true);
  return go;
}

GameObject* MakePauseButton(Transform* gameplayView) {
  // Reference pixels from the top right: under the hint button (140 pixels at x -16, y 40), on
  // its centre line, and right of the timer, which ends 280 pixels from the right edge.
  PillButton pause = AddRoundButton(gameplayView->gameObject(), "ButtonPause", {1.0f, 0.0f}, {-26, 200}, kMinTapSize,
                                    {1.0f, 1.0f, 1.0f, 0.85f}, UiSprite::kPause, kInk);
  pause.button->onClick.AddListener(pause.button, 0, [] {
    if (GameEvents::HasInstance()) GameEvents::Instance()->onPauseRequested.Invoke();
  });
  return pause.object;
}

GameObject* MakePieceTipHud(Transform* gameplayView) {
  // The tips listen to the game while the card is hidden, so they live on a holder of their own.
  GameObject* holder = CreateUiObject("PieceTips", gameplayView);
  holder->GetComponent<RectTransform>()->Stretch();
  GameObject* go = CreateUiObject("PieceTip", holder->transform());
  // Over the level label and the timer, never over the board: the pieces must stay in sight (and
  // in reach) while the tip is read. A tap on it, or on the board, puts it away.
  // It runs from the undo button's left edge to short of the hint button at the top right
  // (190 pixels from the right edge), so on any width it covers the label and undo whole, and
  // it ends above the timer's bar, which stays readable.
  RectTransform* rect = go->GetComponent<RectTransform>();
  rect->anchorMin = {0.0f, 0.0f};
  rect->anchorMax = {1.0f, 0.0f};
  rect->pivot = {0.0f, 0.0f};
  rect->anchoredPosition = {30, 100};
  rect->sizeDelta = {-30 - 190, 160};
  Image* back = go->AddComponent<Image>();
  back->sprite = UiSprite::kRoundedRect;
  back->cornerRadius = 40;
  back->color = {1.0f, 1.0f, 1.0f, 0.94f};
  Button* button = go->AddComponent<Button>();
  button->pressedScale = 1.0f;

  GameObject* pictureGo = CreateUiObject("Picture", go->transform());
  pictureGo->GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {30, 0}, {140, 140});
  Image* picture = pictureGo->AddComponent<Image>();
  picture->sprite = UiSprite::kRoundedRect;
  picture->cornerRadius = 30;
  picture->raycastTarget = false;
  GameObject* capGo = CreateUiObject("Cap", pictureGo->transform());
  capGo->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -6}, {84, 84});
  Image* cap = capGo->AddComponent<Image>();
  cap->sprite = UiSprite::kRoundedRect;
  cap->cornerRadius = 22;
  cap->color = {0.98f, 0.96f, 0.92f, 1.0f};
  cap->raycastTarget = false;
  GameObject* markGo = CreateUiObject("Mark", pictureGo->transform());
  markGo->GetComponent<RectTransform>()->Stretch();
  Text* mark = markGo->AddComponent<Text>();
  mark->fontSize = 64;
  mark->color = {1.0f, 1.0f, 1.0f, 1.0f};
  mark->outlineWidth = 4;
  mark->outlineColor = kInk;

  GameObject* lineGo = CreateUiObject("Line", go->transform());
  lineGo->GetComponent<RectTransform>()->Stretch(200, 20, 30, 20);
  Text* line = lineGo->AddComponent<Text>();
  line->fontSize = 42;
  line->color = kInk;
  line->alignX = UiAlignX::kLeft;
  line->wrap = true;

  PieceTips* tips = holder->AddComponent<PieceTips>();
  tips->card = go;
  tips->button = button;
  tips->picture = picture;
  tips->pictureText = mark;
  tips->pictureCap = capGo;
  tips->line = line;
  return holder;
}

}  // namespace hc
