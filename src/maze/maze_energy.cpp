#include "maze/maze_energy.h"

#include <algorithm>

#include "frame/game_events.h"
#include "frame/tags.h"
#include "platform/physics/collider.h"

namespace hc {

float MazeEnergy::share() const {
  // Also keeps the division below away from zero.
  if (needed <= 0) return 1.0f;
  return std::min(static_cast<float>(_collected) / static_cast<float>(needed), 1.0f);
}

void MazeEnergy::Collect() {
  ++_collected;
  GameEvents* events = GameEvents::Instance();
  if (events) events->onEnergyChanged.Invoke(share());
  if (!_full && _collected >= needed) BecomeFull();
}

void MazeEnergy::BecomeFull() {
  _full = true;
  GameEvents* events = GameEvents::Instance();
  if (!events) return;
  // The state first, so that a listener answering the event, or starting after it, reads it.
  events->energyIsFull = true;
  events->onEnergyFull.Invoke();
}

void MazeEnergy::Awake() {
  if (needed <= 0 && !_full) BecomeFull();
}

void MazeEnergy::Start() {
  // The bar shows the count from the start ("ENERGY 0 / 9"), not from the first pickup.
  if (GameEvents* events = GameEvents::Instance(); events && !_full) events->onEnergyChanged.Invoke(share());
}

void EnergyPickup::OnTriggerEnter(Collider* other) {
  if (_taken || !other || !other->gameObject()->CompareTag(Tags::Player)) return;
  _taken = true;
  if (MazeEnergy* e = energy.Get()) e->Collect();
}

}  // namespace hc
