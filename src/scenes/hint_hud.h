#pragma once
// The hint pieces of the gameplay HUD, each built by one call from the game scene's HUD.

namespace hc {

class GameObject;

// The hint button in the top-right corner, its hand and its message.
void MakeHintHud(GameObject* gameplayView);
// The first level's hand showing the drag of a tile, until the player has slid one.
void MakeFirstSlideHintHud(GameObject* gameplayView);

}  // namespace hc
