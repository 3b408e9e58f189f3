/*
 * Counts pickups towards the level's need: a pickup touched by the player calls Collect, which
 * reports the new share and raises the full event at most once.
 */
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
  if (!_full && _collected >= needed) {
    _full = true;
    if (events) events->onEnergyFull.Invoke();
  }
}

void MazeEnergy::Start() {
  // Without the _full check, a Collect that ran before Start would have the event raised twice.
  if (needed > 0 || _full) return;
  _full = true;
  if (GameEvents* events = GameEvents::Instance()) events->onEnergyFull.Invoke();
}

void EnergyPickup::OnTriggerEnter(Collider* other) {
  if (_taken || !other || !other->gameObject()->CompareTag(Tags::Player)) return;
  _taken = true;
  if (MazeEnergy* e = energy.Get()) e->Collect();
}

}  // namespace hc
