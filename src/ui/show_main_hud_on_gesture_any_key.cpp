/*
 * Asks Game for the main HUD: the polled path stops after its first detected key, even without a
 * Game, while Hide asks on every call.
 */
#include "ui/show_main_hud_on_gesture_any_key.h"

#include "board/game.h"
#include "board/gesture_recogniser.h"

namespace hc {

void ShowMainHudOngestureAnyKey::Update() {
  if (_didPush) return;
  GestureRecogniser* gestures = gestureRecogniser.Get();
  if (!gestures || !gestures->anyKey()) return;
  if (Game* game = Game::Instance()) game->ShowMainHud();
  _didPush = true;
}

void TutorialInfiniteUI::Hide() {
  if (Game* game = Game::Instance()) game->ShowMainHud();
}

}  // namespace hc
