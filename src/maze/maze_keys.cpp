/*
 * Turns key presses into a tool use or a press of the ability's button, polled each frame and only
 * while play runs with the HUD switcher at 0.
 */
#include "maze/maze_keys.h"

#include "board/game.h"
#include "maze/maze_pause.h"
#include "maze/tools_controller.h"
#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

void MazeKeys::Update() {
  const Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  // MazeHeld() is false once the game is finished, so DidFinishGame() has to be asked separately.
  if (!game || !game->DidStartGame() || game->DidFinishGame() || MazeHeld()) return;
  if (const UISwitcher* hud = game->hudSwitcher.Get(); hud && hud->value != 0) return;
  if (Input::GetKeyDown(Key::kPadA) || Input::GetKeyDown(Key::kE)) {
    ToolsController* controller = tools.Get();
    ToolSlot* slot = controller ? controller->slotMain.Get() : nullptr;
    if (slot && slot->tool != Tools::None) controller->OnToolUsed(slot->tool);
  }
  if (Input::GetKeyDown(Key::kPadB) || Input::GetKeyDown(Key::kQ)) {
    AbilitySlot* slot = ability.Get();
    Button* button = slot ? slot->button.Get() : nullptr;
    // A button hidden through any parent ignores the key.
    if (button && button->gameObject()->activeInHierarchy()) button->Press();
  }
}

}  // namespace hc
