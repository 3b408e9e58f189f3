#pragma once
// The game scene's front end: the panel manager with its dimming overlay, the result panels, and
// the coin counter and mystery-box markers of the home view. Built in code as scene data.

#include <glm/glm.hpp>

namespace hc {

class Game;
class GameObject;

// Builds the panels under their own canvas above the HUD and hooks the controller's panel
// requests to the panel manager; adds the coin counter and the markers to the home view.
void BuildFrontEnd(Game* game, GameObject* homeView);

// Makes the home view's "tap to play" line a control the focus ring can reach: pressed by a key
// or a controller it leaves the home view for play. It takes no touch (it has nothing to hit),
// so a finger there still reaches the board as before. `textSize` (canvas units) is the size of
// the line's letters, which the ring frames.
void MakePromptPlayable(GameObject* prompt, glm::vec2 textSize);

}  // namespace hc
