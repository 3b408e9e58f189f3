#include "board/button_undo.h"

#include "board/game.h"
#include "platform/ui/button.h"

namespace hc {

void ButtonUndo::Start() {
  _button = GetComponent<Button>();
  if (_button) _button->onClick.AddListener(this, &ButtonUndo::OnClick);
  Update();
}

void ButtonUndo::Update() {
  if (!_button) return;
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  // Nothing can be taken back once the crowds walk: the button leaves the view to the run.
  if (game && game->DidPlayGame()) {
    gameObject()->SetActive(false);
    return;
  }
  _button->interactable = game && game->CanUndo();
}

void ButtonUndo::OnClick() {
  if (Game::HasInstance()) Game::Instance()->UndoLastSlide();
}

}  // namespace hc
