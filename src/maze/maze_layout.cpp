/*
 * Turns a level's entity list into a grid of cells and shared sides, and answers what stands on
 * them. FromLevel sizes the arrays, then lets each entity set a cell, extend a list or, through
 * SideOf and SetSide, raise a side. Closing the border and counting the energy come last, as both
 * need the finished entity pass. Side and SetSide must keep the same index arithmetic.
 */
#include "maze/maze_layout.h"

#include <algorithm>

#include "levels/level.h"

namespace hc {

namespace {

MazeSide SideOf(LevelEntityType type) {
  switch (type) {
    case LevelEntityType::Wall:
      return MazeSide::Stone;
    case LevelEntityType::WallSlidingDoor:
      return MazeSide::Door;
    case LevelEntityType::WallFlameThrower:
      return MazeSide::Flame;
    case LevelEntityType::WallLaser:
      return MazeSide::Laser;
    case LevelEntityType::WallEdge:
      return MazeSide::Edge;
    default:
      return MazeSide::Open;
  }
}

}  // namespace

bool IsMazeLevel(const Level& level) {
  // Rests on the enum's numeric order: one entity numbered at or above Wall is enough.
  for (const auto& e : level.entities)
    if (static_cast<int32_t>(e->type) >= static_cast<int32_t>(LevelEntityType::Wall)) return true;
  return false;
}

int MazeEnergyNeeded(int energyNeededTopowerUp, int pickups) {
  if (energyNeededTopowerUp <= 0) return pickups;
  return std::min(energyNeededTopowerUp, pickups);
}

// Both cells beside a side reach the same slot: with width 3, cell (1, 1) facing 1 reads
// vertical[1 * 4 + 1 + 1], slot 6, and cell (2, 1) facing 3 reads 1 * 4 + 2, also 6. Nothing
// checks bounds, so c must be inside the grid.
MazeSide MazeLayout::Side(CellCoord c, int d) const {
  switch (d & 3) {
    case 0:
      return horizontal[static_cast<size_t>(c.y * width + c.x)];
    case 1:
      return vertical[static_cast<size_t>(c.y * (width + 1) + c.x + 1)];
    case 2:
      return horizontal[static_cast<size_t>((c.y + 1) * width + c.x)];
    default:
      return vertical[static_cast<size_t>(c.y * (width + 1) + c.x)];
  }
}

void MazeLayout::SetSide(CellCoord c, int d, MazeSide side) {
  MazeSide* slot = nullptr;
  switch (d & 3) {
    case 0:
      slot = &horizontal[static_cast<size_t>(c.y * width + c.x)];
      break;
    case 1:
      slot = &vertical[static_cast<size_t>(c.y * (width + 1) + c.x + 1)];
      break;
    case 2:
      slot = &horizontal[static_cast<size_t>((c.y + 1) * width + c.x)];
      break;
    default:
      slot = &vertical[static_cast<size_t>(c.y * (width + 1) + c.x)];
      break;
  }
  // The enum's order is the strength order of the merge.
  *slot = std::max(*slot, side);
}

bool MazeLayout::IsCage(CellCoord c, int d) const {
  if (!hasGoal) return false;
  // May lie off the grid; it is only compared with the goal, never used as an index.
  const CellCoord other = c + kLevelSteps[d & 3];
  if (c == goal) return Side(c, d) == MazeSide::Laser;
  if (other == goal) return Side(c, d) == MazeSide::Laser;
  return false;
}

bool MazeLayout::IsFlame(CellCoord c) const {
  return std::find(flameCells.begin(), flameCells.end(), c) != flameCells.end();
}

int MazeLayout::EnergyAt(CellCoord c) const { return static_cast<int>(std::count(energy.begin(), energy.end(), c)); }

Tools ToolOfItem(int32_t count) {
  switch (count) {
    case static_cast<int32_t>(Tools::FreezeTime):
      return Tools::FreezeTime;
    case static_cast<int32_t>(Tools::Teleport):
      return Tools::Teleport;
    case static_cast<int32_t>(Tools::Rush):
      return Tools::Rush;
    default:
      return Tools::Dynamite;
  }
}

MazeLayout MazeLayout::FromLevel(const Level& level) {
  MazeLayout m;
  // A negative size would become a huge count in the size_t casts below.
  m.width = std::max(level.width, 0);
  m.height = std::max(level.height, 0);
  m.cells.assign(static_cast<size_t>(m.width * m.height), MazeCellKind::Floor);
  m.vertical.assign(static_cast<size_t>((m.width + 1) * m.height), MazeSide::Open);
  m.horizontal.assign(static_cast<size_t>(m.width * (m.height + 1)), MazeSide::Open);
  for (const auto& e : level.entities) {
    const CellCoord p = e->position;
    if (!m.Inside(p)) continue;
    const size_t cell = static_cast<size_t>(p.y * m.width + p.x);
    switch (e->type) {
      case LevelEntityType::TilePlayer:
        m.cells[cell] = MazeCellKind::Spikes;
        break;
      case LevelEntityType::TileEnemy:
        m.cells[cell] = MazeCellKind::Hole;
        break;
      case LevelEntityType::Goal:
        m.goal = p;
        m.hasGoal = true;
        break;
      case LevelEntityType::Trap:
        m.start = p;
        m.hasStart = true;
        break;
      case LevelEntityType::Energy:
        m.energy.push_back(p);
        break;
      case LevelEntityType::Item:
        m.tools.push_back(p);
        m.toolKinds.push_back(ToolOfItem(e->count));
        break;
      default:
        if (const MazeSide side = SideOf(e->type); side != MazeSide::Open) {
          m.SetSide(p, e->direction, side);
          // Uses the record's own kind, not the merged side, so the cell burns even where an Edge
          // wins the merge; several jets list it once.
          if (side == MazeSide::Flame && !m.IsFlame(p)) m.flameCells.push_back(p);
        }
        break;
    }
  }
  // The grid's edge is a wall whatever the file says: the ball never rolls off into the void,
  // and the solver, reading the same layout, plans with the same border.
  // (A wall of another kind standing there keeps its kind: it closes the side already.)
  auto close = [&m](CellCoord c, int d) {
    // Edge is the strongest kind, so without this test SetSide would overwrite every border wall,
    // and a goal's laser there would no longer count as cage.
    if (m.Side(c, d) == MazeSide::Open) m.SetSide(c, d, MazeSide::Edge);
  };
  for (int y = 0; y < m.height; ++y) {
    close({0, y}, 3);
    close({m.width - 1, y}, 1);
  }
  for (int x = 0; x < m.width; ++x) {
    close({x, 0}, 0);
    close({x, m.height - 1}, 2);
  }
  // Pickups outside the grid were skipped above, so they don't count: a level asking for 9 with 6
  // inside needs 6.
  m.energyNeeded = MazeEnergyNeeded(level.energyNeededTopowerUp, static_cast<int>(m.energy.size()));
  return m;
}

}  // namespace hc
