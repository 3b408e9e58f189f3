#pragma once
// The board's own buttons on the gameplay HUD, each built by a function of its own so the HUD
// layout can call it with one line.

namespace hc {

class GameObject;
class Transform;

// The undo button, top left of the gameplay view, clear of the level label and the timer.
GameObject* MakeUndoButton(Transform* gameplayView);
// The pause button, top right under the hint button: it asks for the pause overlay.
GameObject* MakePauseButton(Transform* gameplayView);

// The tip that tells a new kind of piece the first time a board shows one: a card over the top
// of the HUD with a picture of the piece and one line.
GameObject* MakePieceTipHud(Transform* gameplayView);

}  // namespace hc
