#pragma once
// A maze level read for play: what stands on every cell and on every side between two cells.
// The scene builder lays the maze out from it and the maze solver plans on it, so both read the
// level the same way.
//
// Level data may store one physical wall twice (at a cell and, as its mirror, at the neighbour);
// here the two records are merged into one side, of the stronger kind (edge, laser, flamethrower,
// sliding door, stone wall, in that order). A flamethrower record also names the cell its jet
// burns: the cell that holds the record.

#include <cstdint>
#include <vector>

#include "frame/cell_coord.h"
#include "levels/tools.h"

namespace hc {

class Level;

enum class MazeSide : uint8_t { Open = 0, Stone, Door, Flame, Laser, Edge };
enum class MazeCellKind : uint8_t { Floor = 0, Spikes, Hole };

struct MazeLayout {
  int width = 0;
  int height = 0;
  std::vector<MazeCellKind> cells;  // row-major, row 0 first
  CellCoord start{0, 0};
  CellCoord goal{0, 0};
  bool hasStart = false;
  bool hasGoal = false;
  std::vector<CellCoord> energy;  // one per pickup, in level order
  std::vector<CellCoord> tools;
  std::vector<Tools> toolKinds;       // the kind of each tool item, in the order of `tools`
  std::vector<CellCoord> flameCells;  // cells a flame jet burns
  int energyNeeded = 0;

  // The level's walls and cells, merged as above. Entities outside the grid are left out. Every
  // side on the grid's border is an edge wall, written in the file or not.
  static MazeLayout FromLevel(const Level& level);

  bool Inside(CellCoord c) const { return c.x >= 0 && c.y >= 0 && c.x < width && c.y < height; }
  MazeCellKind Cell(CellCoord c) const { return cells[static_cast<size_t>(c.y * width + c.x)]; }
  // The side of cell c facing level direction d (0 y-1, 1 x+1, 2 y+1, 3 x-1).
  MazeSide Side(CellCoord c, int d) const;
  void SetSide(CellCoord c, int d, MazeSide side);
  // Whether the side is one of the four laser walls that cage the goal.
  bool IsCage(CellCoord c, int d) const;
  bool IsFlame(CellCoord c) const;
  int EnergyAt(CellCoord c) const;  // pickups standing on the cell

  // Sides between (x - 1, y) and (x, y), x from 0 to width; and between (x, y - 1) and (x, y),
  // y from 0 to height.
  std::vector<MazeSide> vertical, horizontal;
};

// The kind of tool a tool item (entity 205) holds: its `count` is the tool's number (2 freeze,
// 3 teleport, 4 rush); 1, and 0 as older files write, mean dynamite, and so does any other value.
Tools ToolOfItem(int32_t count);

// Whether a level is a maze (it holds walls or maze pickups) rather than a board.
bool IsMazeLevel(const Level& level);

// The energy a level asks for before its goal opens: the level's energyNeededTopowerUp, but never
// more than the pickups it holds (and all of them when it names none).
int MazeEnergyNeeded(int energyNeededTopowerUp, int pickups);

// Level directions in world terms: cell (x, y) stands at world (4x - 2, 0, 4y - 2), so direction 2
// (y + 1) is world +z. The ball's dash index (0 +z, 1 +x, 2 -z, 3 -x) as a level direction.
constexpr int LevelDirectionOfDash(int dashIndex) {
  constexpr int kDirs[4] = {2, 1, 0, 3};
  return kDirs[dashIndex & 3];
}
constexpr CellCoord kLevelSteps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

}  // namespace hc
