#pragma once
// Where every piece of a board goes, worked out from the level alone: the floor and crowd cells,
// the board rectangle, the rim of edge pieces around the floor, the inner corners and holes, the
// posts, walls and wall end posts along the floor's outline. No scene object is made here; the
// board builder instantiates the pieces of this plan. Positions are in the level root's space.

#include <string>
#include <vector>

#include "board/board_math.h"
#include "levels/level.h"

namespace hc {

// The edge piece sets of the game controller: four pieces each, one for the inner hole.
enum class EdgeSet { GroundEdges, GroundCorners, GroundEdgeEnds, InnerCorners, InnerHole };

struct EdgePiece {
  EdgeSet set = EdgeSet::GroundEdges;
  int element = 0;  // slot in its set
  CellCoord cell;   // placed at MapToWorld(cell)
  friend bool operator==(const EdgePiece&, const EdgePiece&) = default;
};

struct WallPiece {
  glm::vec3 position{0.0f};  // on the cell's edge, pushed outward
  float yawDegrees = 0;      // about the vertical axis: west 180, east 0, south -90, north 90
  glm::vec3 forward{0.0f};   // along the wall, from that yaw
};

struct EndPost {
  glm::vec3 position{0.0f};
  int wall = 0;  // index of the wall it hangs under
};

// A cell set over a small window of the grid, for the fills and neighbour tests; cells outside
// the window are never in it.
class CellMask {
 public:
  CellMask() = default;
  // A window holding every cell of cells, grown by margin on each side.
  CellMask(const std::vector<CellCoord>& cells, int margin);
  bool Has(CellCoord c) const;
  void Add(CellCoord c);
  // Empties the set, keeping its window.
  void Clear();

 private:
  int Index(CellCoord c) const;
  int _x = 0, _y = 0, _w = 0, _h = 0;
  std::vector<unsigned char> _bits;
};

struct BoardLayout {
  std::vector<CellCoord> tileCells;   // floor entities (kinds 1 to 3) in entity order
  std::vector<CellCoord> floorCells;  // in build order: kind 1, then 2, then 3
  std::vector<CellCoord> crowdCells;  // kind 2, then 3
  BoardRect rect;
  std::vector<CellCoord> borderCells;  // the rim fill's empty cells, repeats included
  std::vector<EdgePiece> rim;
  std::vector<EdgePiece> inner;
  std::vector<glm::vec3> posts;
  std::vector<WallPiece> walls;
  std::vector<EndPost> endPosts;
};

// The floor entity kinds: Tile, TilePlayer, TileEnemy.
bool IsFloorKind(LevelEntityType type);
// Whether the level holds any floor entity; a board cannot be built without one.
bool HasFloorCell(const Level& level);

// The whole plan. The level must hold a floor cell (HasFloorCell).
BoardLayout DescribeBoard(const Level& level);

// The steps of the plan, in the order the builder runs them.
// Depth-first fill over the tile cells through all eight neighbours, from coord: each empty cell
// touched is appended to results once for every tile cell of the fill that touches it.
void GenerateBorderCoords(CellCoord coord, const CellMask& tiles, CellMask& parsed, std::vector<CellCoord>& results);
// The rim piece(s) of one border cell, appended to out.
void RimPiecesAt(CellCoord cell, const CellMask& tiles, std::vector<EdgePiece>& out);
// Inner corners and holes over the level's width and height (rows outer, columns inner); tiles
// holds the level's floor cells.
void InnerPieces(const Level& level, const CellMask& tiles, std::vector<EdgePiece>& out);
// Posts, walls and end posts along the outline of the tile cells.
void PlanWalls(const std::vector<CellCoord>& tileCells, BoardLayout& layout);

// The final cell of each of tileCount tiles after the board shuffle: ten rounds of draws from a
// random bag over the floor cells, one draw per tile per round; only the last round counts.
std::vector<CellCoord> ShuffleCells(const std::vector<CellCoord>& floorCells, int tileCount);

}  // namespace hc
