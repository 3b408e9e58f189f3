#pragma once
// The maze's energy: pickups the ball rolls over, counted by one MazeEnergy per level. Each
// pickup raises onEnergyChanged with the share collected; the pickup that fills the need raises
// onEnergyFull once, which drops the goal's cage, stops the trap holes and the level timer. The hub
// also keeps that the energy is full (energyIsFull), so pieces that start later open as well.

#include "platform/core/object.h"

namespace hc {

class Collider;

class MazeEnergy : public Component {
 public:
  int needed = 1;  // energy the goal asks for (see MazeEnergyNeeded)

  int collected() const { return _collected; }
  bool full() const { return _full; }
  float share() const;
  // One more pickup collected.
  void Collect();
  // A level that asks for no energy is full as soon as it is built, before any listener starts.
  void Awake() override;
  void Start() override;

 private:
  void BecomeFull();
  int _collected = 0;
  bool _full = false;
};

// An energy pickup: counted once when the ball enters it, then gone (the ball takes objects
// tagged "Coin" away with its coin sound).
class EnergyPickup : public Component {
 public:
  Ref<MazeEnergy> energy;
  void OnTriggerEnter(Collider* other) override;

 private:
  bool _taken = false;
};

}  // namespace hc
