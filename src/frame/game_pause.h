#pragma once
// The level's pause: while anything holds it, the level's countdown and the crowds wait. It is a
// flag beside game time, not the time scale, so what shows over the level (the panels with their
// timed reveals and coin flights, the pause overlay, an ad) runs on as usual. Each holder holds
// for its own reason and lets go of that reason only; the level goes on once none is left.
//
// The state belongs to the running engine. The reasons that belong to a scene (panels, the
// player's pause) are let go when the scene is unloaded, so a level never starts held.

#include <cstdint>

#include "platform/core/engine.h"

namespace hc {

class GamePause : public EngineSystem {
 public:
  enum Reason : uint32_t {
    kAd = 1u << 0,      // an ad screen is up (the ads facade)
    kPanel = 1u << 1,   // a panel is open over the level (the panel manager)
    kPlayer = 1u << 2,  // the player paused (the pause button, or the app losing the focus)
  };

  static bool Paused();
  static bool Holds(Reason reason);
  // Holds or lets go for one reason; the crowds are held or let go with the whole pause.
  static void Hold(Reason reason, bool on);

  void OnSceneUnload() override;

 private:
  static GamePause* Get();
  static GamePause* Find();
  void Apply();

  uint32_t _reasons = 0;
};

}  // namespace hc
