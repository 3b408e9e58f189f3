#pragma once
// A crowd leader on the board: the crowd's cell, its team, its crowd and the path it will walk.
// The board places and steers it; the crowd follows it, so it lives with the crowds.

#include <cstdint>
#include <vector>

#include "frame/cell_coord.h"
#include "platform/core/object.h"

namespace hc {

class Mob;
class MeshColor;
class Renderer;

class Player : public Component {
 public:
  // The crowd's cell; set at construction, updated by the crowd as it walks.
  CellCoord coord;
  // 0 for the user's crowd, 1 for the enemy (template data).
  int32_t team = 0;
  Ref<Mob> mob;
  // Team-coloured parts of the piece.
  Ref<MeshColor> meshColorPortal;
  Ref<MeshColor> meshColorFlag;
  // The portal's glow (a tinted renderer standing in for a light).
  Ref<MeshColor> lightPortal;

  const std::vector<CellCoord>& GetPath() const { return _path; }
  // Replaces the path; with sendevent, raises onPlayerPathChanged.
  void SetPath(std::vector<CellCoord> path, bool sendevent);
  void SendPlayerPathChanged();
  // Drops the first cell of the path and raises onPlayerPathChanged; false when the path is
  // already empty.
  bool Move();

  // Colours the flag, portal and glow with the team's colour of the current swatch.
  void Awake() override;

 private:
  std::vector<CellCoord> _path;
};

}  // namespace hc
