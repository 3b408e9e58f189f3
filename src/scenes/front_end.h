#pragma once
// The game scene's front end: the panel manager with its dimming overlay, the result panels, and
// the coin counter and mystery-box markers of the home view. Built in code as scene data.

namespace hc {

class Game;
class GameObject;

// Builds the panels under their own canvas above the HUD and hooks the controller's panel
// requests to the panel manager; adds the coin counter and the markers to the home view.
void BuildFrontEnd(Game* game, GameObject* homeView);

}  // namespace hc
