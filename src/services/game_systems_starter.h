#pragma once
// The bootstrap scene's starter: brings up the core services, then loads the game scene.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hc {

class GameSystemsStarter : public Component {
 public:
  bool waitAndGotogame = true;
  // Services that sit above the frame, warmed up by the name of their stored template between
  // the coins and the sound player; scene data names them.
  std::vector<std::string> serviceTemplates{"AnalyticsManager", "AdManager"};

  void Awake() override;
  void Start() override;

 private:
  static void WarmUpByTemplate(const std::string& name);
  Routine GoToGame();
};

}  // namespace hc
