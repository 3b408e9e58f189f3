#pragma once
// What a crowd asks of the mode that plays it: the pools its members and effects come from, the
// crowds' own random source, whether the run has started or finished, and the board's grid for
// the path it walks. The game controller provides it while it lives; crowds read it through
// Current() instead of knowing the controller, so the crowds sit below the board that hosts
// them. A crowd outside a hosting scene finds none and never sees a run start.

#include <glm/glm.hpp>
#include <vector>

#include "frame/cell_coord.h"

namespace hc {

class Player;
class PoolSystem;
class SimplePoolSystem;

class CrowdContext {
 public:
  // The context of the scene; null when no mode hosts crowds.
  static CrowdContext* Current();

  // --- pools (null when the scene has none)
  virtual SimplePoolSystem* MembersPool() const = 0;
  virtual PoolSystem* EffectsPool() const = 0;
  virtual SimplePoolSystem* DeathEffects() const = 0;
  virtual SimplePoolSystem* GainEffects() const = 0;
  virtual SimplePoolSystem* LossEffects() const = 0;
  // A new member's agent speed, acceleration and turn rate are multiplied by this.
  virtual float AgentSpeedFactor() const = 0;

  // --- the run
  virtual bool RunStarted() const = 0;
  virtual bool RunFinished() const = 0;
  // A draw in [min, max] from the crowds' own random source, seeded when the run starts.
  virtual float CrowdRandomRange(float min, float max) = 0;

  // --- the board
  // The first leader of that team, or null.
  virtual Player* Leader(int team) const = 0;
  // The path's cells as points in the board's space at height y.
  virtual std::vector<glm::vec3> PathPoints(const std::vector<CellCoord>& path, float y) const = 0;
  // The cell under a point of the board's space.
  virtual CellCoord CellAt(const glm::vec3& local) const = 0;

 protected:
  CrowdContext() = default;
  virtual ~CrowdContext();
  // The host takes the slot (the latest one wins); any host going empties it, as the
  // controller's own singleton slot does.
  void Provide();
  void Withdraw();
};

}  // namespace hc
