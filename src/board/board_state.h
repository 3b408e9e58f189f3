#pragma once
// The board as sliding and path tracing see it: the floor cells fixed at construction, the crowd
// cells no tile may enter, and where each movable tile stands. The game controller keeps one,
// copies its tiles' cells into it before each trace, and asks it the board queries.

#include <cstdint>
#include <utility>
#include <vector>

#include "board/board_layout.h"
#include "platform/nav/grid_path_finder.h"

namespace hc {

// A movable tile as the board sees it.
struct BoardTileSpot {
  CellCoord coord;
  int32_t obstacle = 0;  // above 0 blocks paths
};

class BoardState {
 public:
  // The finder's search limit for crowd paths.
  static constexpr int32_t kPathNodeLimit = 2000;

  BoardState();

  // Fixes the floor and crowd cells; the rectangle starts at the first floor cell and widens to
  // hold every other one. Tiles are kept.
  void SetFloor(std::vector<CellCoord> floorCells, std::vector<CellCoord> crowdCells);
  // In the game controller's tile order.
  std::vector<BoardTileSpot> tiles;

  const std::vector<CellCoord>& floorCells() const { return _floorCells; }
  const std::vector<CellCoord>& crowdCells() const { return _crowdCells; }
  const BoardRect& rect() const { return _rect; }

  // --- queries
  // A floor cell (CheckHasInitialTileAt).
  bool IsFloor(CellCoord c) const { return _floor.Has(c); }
  bool IsCrowdCell(CellCoord c) const;
  // The first tile at c in tile order, or -1.
  int FindTileAt(CellCoord c) const;
  // The tile at c, else the tile on the first neighbour (north, east, south, west) that is a
  // floor cell holding one; -1 when none.
  int FindClosestTile(CellCoord c) const;
  // c when it is a floor cell, else its first floor neighbour in the same order; false and
  // (0, 0) when neither.
  bool FindClosestTileCoord(CellCoord c, CellCoord& result) const;
  // A slide may end at target: a floor cell, not a crowd cell, free of tiles.
  bool CanSlideTo(CellCoord target) const;

  // --- paths
  // The cells from start to destination (both relative to world's position), in absolute cells;
  // empty when there is none. Floor cells and cells under passable tiles are open; obstacles
  // block, whatever lies under them.
  std::vector<CellCoord> CreatePathBetweenPoints(const BoardRect& world, CellCoord start, CellCoord destination);
  // The path between two crowds, split so both walk towards a meeting cell: the player's half is
  // the first ceil(n / 2) cells of the full path; the target's path runs from its own end to the
  // meeting cell. False, with both paths empty, when there is no path of two cells or more, or
  // when the first tile found on or around the player's cell is an obstacle.
  bool TracePathSplit(CellCoord playerCoord, CellCoord targetCoord, std::vector<CellCoord>& playerPath,
                      std::vector<CellCoord>& targetPath);

 private:
  void FillGrid(const BoardRect& world);

  std::vector<CellCoord> _floorCells;
  std::vector<CellCoord> _crowdCells;
  BoardRect _rect;
  CellMask _floor;
  GridPathFinder _finder;
  std::vector<uint16_t> _grid;
  std::vector<GridPoint> _found;
};

// The pairs of leaders that trace a path between them, as indices into the leader list: each
// leader aims at the next one (the last at the first), and a leader joins at most one pair.
// Leaders A, B, C give only (A, B).
std::vector<std::pair<int, int>> PairLeaders(int leaderCount);

}  // namespace hc
