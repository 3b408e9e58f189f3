#pragma once
// The bootstrap scene's starter: brings up the core services, then loads the game scene.

#include "platform/engine.h"

namespace hc {

class GameSystemsStarter : public Component {
public:
  bool waitAndGotogame = true;

  void Awake() override;
  void Start() override;

private:
  Routine GoToGame();
};

}  // namespace hc
