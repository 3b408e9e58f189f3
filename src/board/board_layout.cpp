/*
 * Turns a level's floor entities into lists of pieces with positions, without touching the scene.
 * DescribeBoard gathers the floor cells, puts them in a CellMask for neighbour tests, and passes
 * that mask to the rim fill and the inner piece scan. PlanWalls builds its own mask from the same
 * cells and derives posts, walls and end posts in that order, since the end posts are computed
 * from the finished walls. ShuffleCells stands apart from the plan and only deals cells to tiles.
 */
#include "board/board_layout.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <utility>

#include "levels/better_random.h"

namespace hc {

// Same order as DIRSINT, with the grid's y laid along world z, so one direction index serves both
// tables.
const std::array<glm::vec3, 4> BoardDirections::DIRS = {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1),
                                                        glm::vec3(-1, 0, 0)};

// All four bounds are taken before any field is written, because xMax() and yMax() are computed
// from x, y, width and height. Columns 2 to 3 (x 2, width 1) widened to hold column 5 become x 2,
// width 3.
void BoardRect::Include(CellCoord c) {
  const int minX = std::min(x, c.x), minY = std::min(y, c.y);
  const int maxX = std::max(xMax(), c.x), maxY = std::max(yMax(), c.y);
  x = minX;
  y = minY;
  width = maxX - minX;
  height = maxY - minY;
}

// --- cell mask -------------------------------------------------------------------------------

CellMask::CellMask(const std::vector<CellCoord>& cells, int margin) {
  // No cells leaves a window of zero size, in which Has finds nothing and Add does nothing.
  if (cells.empty()) return;
  int minX = cells[0].x, minY = cells[0].y, maxX = cells[0].x, maxY = cells[0].y;
  for (const CellCoord& c : cells) {
    minX = std::min(minX, c.x);
    minY = std::min(minY, c.y);
    maxX = std::max(maxX, c.x);
    maxY = std::max(maxY, c.y);
  }
  _x = minX - margin;
  _y = minY - margin;
  // The 1 counts both end columns: cells in columns 0 to 4 with margin 1 give _x = -1 and _w = 7.
  _w = maxX - minX + 1 + 2 * margin;
  _h = maxY - minY + 1 + 2 * margin;
  _bits.assign(static_cast<size_t>(_w) * static_cast<size_t>(_h), 0);
  for (const CellCoord& c : cells) Add(c);
}

int CellMask::Index(CellCoord c) const {
  const int cx = c.x - _x, cy = c.y - _y;
  // Without this test a cell past the right edge would alias the first cells of the next row. The
  // -1 makes Has answer false and Add drop the cell silently.
  if (cx < 0 || cy < 0 || cx >= _w || cy >= _h) return -1;
  return cy * _w + cx;
}

void CellMask::Clear() { std::fill(_bits.begin(), _bits.end(), 0); }

bool CellMask::Has(CellCoord c) const {
  const int i = Index(c);
  return i >= 0 && _bits[static_cast<size_t>(i)] != 0;
}

void CellMask::Add(CellCoord c) {
  const int i = Index(c);
  if (i >= 0) _bits[static_cast<size_t>(i)] = 1;
}

// --- cells -----------------------------------------------------------------------------------

bool IsFloorKind(LevelEntityType type) { return Level::ContainsType(Level::TILES, type); }

bool HasFloorCell(const Level& level) {
  return std::any_of(level.entities.begin(), level.entities.end(), [](const auto& e) { return IsFloorKind(e->type); });
}

namespace {

void AppendCellsOfKind(const Level& level, LevelEntityType type, std::vector<CellCoord>& out) {
  for (const auto& e : level.entities)
    if (e->type == type) out.push_back(e->position);
}

}  // namespace

// --- rim -------------------------------------------------------------------------------------

void GenerateBorderCoords(CellCoord coord, const CellMask& tiles, CellMask& parsed, std::vector<CellCoord>& results) {
  // The fill recurses once per tile cell; an explicit stack keeps large boards off the call
  // stack while visiting in exactly the recursive order.
  struct Frame {
    CellCoord cell;
    int next;  // the next direction of DIRSINT8 to look at
  };
  std::vector<Frame> stack;
  parsed.Add(coord);
  stack.push_back({coord, 0});
  while (!stack.empty()) {
    // This reference dies when push_back grows the stack, so the next direction is advanced and n
    // copied out before the push, and top is not used after it.
    Frame& top = stack.back();
    if (top.next == static_cast<int>(BoardDirections::DIRSINT8.size())) {
      stack.pop_back();
      continue;
    }
    const CellCoord n = top.cell + BoardDirections::DIRSINT8[static_cast<size_t>(top.next++)];
    // Only tile cells are ever marked parsed, which is why an empty cell is reported again by each
    // tile cell beside it.
    if (parsed.Has(n)) continue;
    if (!tiles.Has(n)) {
      results.push_back(n);
      continue;
    }
    parsed.Add(n);
    stack.push_back({n, 0});
  }
}

void RimPiecesAt(CellCoord c, const CellMask& tiles, std::vector<EdgePiece>& out) {
  const bool l = tiles.Has(c + CellCoord{-1, 0});
  const bool r = tiles.Has(c + CellCoord{1, 0});
  const bool d = tiles.Has(c + CellCoord{0, -1});
  const bool u = tiles.Has(c + CellCoord{0, 1});
  if (l || r || d || u) {
    // One piece for a single side or a pair of sides meeting at a corner; nothing for the rest.
    const int mask = (l ? 1 : 0) | (r ? 2 : 0) | (d ? 4 : 0) | (u ? 8 : 0);
    // A single side uses the direction index of the floor it touches (north 0, east 1, south 2,
    // west 3). Corners count clockwise from north-east: floor to the west and south gives mask 1 |
    // 4 and corner 2. Opposite sides, or three and more, fall to the default.
    switch (mask) {
      case 1:
        out.push_back({EdgeSet::GroundEdges, 3, c});
        break;
      case 2:
        out.push_back({EdgeSet::GroundEdges, 1, c});
        break;
      case 8:
        out.push_back({EdgeSet::GroundEdges, 0, c});
        break;
      case 4:
        out.push_back({EdgeSet::GroundEdges, 2, c});
        break;
      case 2 | 8:
        out.push_back({EdgeSet::GroundCorners, 0, c});
        break;
      case 2 | 4:
        out.push_back({EdgeSet::GroundCorners, 1, c});
        break;
      case 1 | 4:
        out.push_back({EdgeSet::GroundCorners, 2, c});
        break;
      case 1 | 8:
        out.push_back({EdgeSet::GroundCorners, 3, c});
        break;
      default:
        break;
    }
    return;
  }
  // Touching the floor only at corners: one edge end for each diagonal that holds a tile cell.
  static constexpr std::array<CellCoord, 4> kDiagonals = {CellCoord{1, 1}, CellCoord{-1, 1}, CellCoord{-1, -1},
                                                          CellCoord{1, -1}};
  // Reached only when no side touches floor. The diagonals run counter-clockwise from north-east,
  // and one cell can get several ends.
  for (int i = 0; i < 4; ++i)
    if (tiles.Has(c + kDiagonals[static_cast<size_t>(i)])) out.push_back({EdgeSet::GroundEdgeEnds, i, c});
}

void InnerPieces(const Level& level, const CellMask& tiles, std::vector<EdgePiece>& out) {
  auto floorAt = [&tiles](CellCoord c) { return tiles.Has(c); };
  for (int y = 0; y < level.height; ++y) {
    for (int x = 0; x < level.width; ++x) {
      const CellCoord c{x, y};
      if (floorAt(c)) continue;
      const bool l = floorAt(c + CellCoord{-1, 0});
      const bool r = floorAt(c + CellCoord{1, 0});
      const bool d = floorAt(c + CellCoord{0, -1});
      const bool u = floorAt(c + CellCoord{0, 1});
      // Each bool adds 0 or 1. With three sides present, the slot counts the missing one clockwise
      // from west, so a gap to the north gives element 1.
      const int present = l + r + d + u;
      if (present == 4) {
        out.push_back({EdgeSet::InnerHole, 0, c});
      } else if (present == 3) {
        // the corner piece is named by the missing side
        const int element = !l ? 0 : !u ? 1 : !r ? 2 : 3;
        out.push_back({EdgeSet::InnerCorners, element, c});
      }
    }
  }
}

// --- walls -----------------------------------------------------------------------------------

void PlanWalls(const std::vector<CellCoord>& tileCells, BoardLayout& layout) {
  static constexpr std::array<CellCoord, 4> kSides = {CellCoord{-1, 0}, CellCoord{1, 0}, CellCoord{0, -1},
                                                      CellCoord{0, 1}};
  static constexpr std::array<CellCoord, 4> kCorners = {CellCoord{-1, -1}, CellCoord{1, -1}, CellCoord{1, 1},
                                                        CellCoord{-1, 1}};
  // How far a wall stands outside the cell's edge.
  constexpr float kWallPush = 0.385f;
  const CellMask tiles(tileCells, 1);
  // Rounds a position to whole grid steps, so that points computed from different cells, or
  // slightly pushed off the grid, compare equal as map keys.
  auto key = [](float a, float b, float cell) {
    return std::pair<int, int>(RoundToInt(a / cell), RoundToInt(b / cell));
  };

  std::map<std::pair<int, int>, int> posts;
  for (const CellCoord& c : tileCells) {
    for (const CellCoord& k : kCorners) {
      // Corners fall on multiples of 4, so neighbours meet exactly: the north-east corner of cell
      // (0, 0) and the north-west corner of cell (1, 0) are both (0, 0), and only the first adds a
      // post.
      const float px = TILE_SIZE * c.x - 2 + 2.0f * k.x, pz = TILE_SIZE * c.y - 2 + 2.0f * k.y;
      if (posts.emplace(key(px, pz, 4), static_cast<int>(layout.posts.size())).second)
        layout.posts.emplace_back(px, 0, pz);
    }
  }

  std::map<std::pair<int, int>, int> walls;
  for (const CellCoord& c : tileCells) {
    for (const CellCoord& s : kSides) {
      if (tiles.Has(c + s)) continue;
      const float wx = TILE_SIZE * c.x - 2 + 2.0f * s.x, wz = TILE_SIZE * c.y - 2 + 2.0f * s.y;
      // Edge middles lie on multiples of 2, hence the finer step. With a step of 4, the east walls
      // of cells (0, 0) and (0, 1), at z -2 and 2, would both round to 0 and the second would be
      // lost.
      if (!walls.emplace(key(wx, wz, 2), static_cast<int>(layout.walls.size())).second) continue;
      WallPiece wall;
      wall.position = {wx + kWallPush * s.x, 0, wz + kWallPush * s.y};
      wall.yawDegrees = glm::degrees(std::atan2(static_cast<float>(s.y), static_cast<float>(s.x)));
      const float yaw = glm::radians(wall.yawDegrees);
      // The yaw is the angle of the outward side, but sine goes to x and cosine to z, so the
      // vector runs along the edge instead of out of it: east gives (0, 0, 1), north gives (1, 0,
      // 0).
      wall.forward = {std::sin(yaw), 0, std::cos(yaw)};
      layout.walls.push_back(wall);
    }
  }

  // Each wall's two ends: a corner shared by two walls gets one end post, halfway between them.
  std::map<std::pair<int, int>, int> ends;
  for (int w = 0; w < static_cast<int>(layout.walls.size()); ++w) {
    const WallPiece& wall = layout.walls[static_cast<size_t>(w)];
    for (const float sign : {-1.0f, 1.0f}) {
      // Half a cell either way from the wall's middle. The outward push stays in the point, but
      // 0.385 / 4 rounds to 0, so both walls of a corner still share a key.
      const glm::vec3 e = wall.position + sign * 2.0f * wall.forward;
      auto [it, added] = ends.emplace(key(e.x, e.z, 4), static_cast<int>(layout.endPosts.size()));
      if (added) {
        // The post belongs to the first wall that reaches the corner; later walls only move it.
        layout.endPosts.push_back({e, w});
      } else {
        glm::vec3& p = layout.endPosts[static_cast<size_t>(it->second)].position;
        // For cell (0, 0) the east wall ends at (0.385, 0, 0) and the north wall at (0, 0, 0.385),
        // so the post lands at (0.1925, 0, 0.1925). Walls in a straight line meet at the same
        // point and leave it in place.
        p = (p + e) * 0.5f;
      }
    }
  }
}

// --- the whole plan ---------------------------------------------------------------------------

BoardLayout DescribeBoard(const Level& level) {
  BoardLayout layout;
  for (const auto& e : level.entities)
    if (IsFloorKind(e->type)) layout.tileCells.push_back(e->position);
  AppendCellsOfKind(level, LevelEntityType::Tile, layout.floorCells);
  AppendCellsOfKind(level, LevelEntityType::TilePlayer, layout.crowdCells);
  AppendCellsOfKind(level, LevelEntityType::TileEnemy, layout.crowdCells);
  layout.floorCells.insert(layout.floorCells.end(), layout.crowdCells.begin(), layout.crowdCells.end());
  // The steps below read the first floor cell, so an empty floor returns an empty plan here.
  if (layout.floorCells.empty()) return layout;

  // Starts from a real cell; a default rectangle would stretch the board to include (0, 0).
  layout.rect = {layout.floorCells[0].x, layout.floorCells[0].y, 0, 0};
  for (const CellCoord& c : layout.floorCells) layout.rect.Include(c);

  const CellMask tiles(layout.tileCells, 1);
  // Copied to get the same window, then emptied. The fill depends on it: a tile cell outside
  // parsed's window could never be marked and would be visited again and again.
  CellMask parsed = tiles;
  parsed.Clear();
  GenerateBorderCoords(layout.tileCells[0], tiles, parsed, layout.borderCells);
  for (const CellCoord& c : layout.borderCells) RimPiecesAt(c, tiles, layout.rim);
  InnerPieces(level, tiles, layout.inner);
  PlanWalls(layout.tileCells, layout);
  return layout;
}

// --- shuffle ---------------------------------------------------------------------------------

std::vector<CellCoord> ShuffleCells(const std::vector<CellCoord>& floorCells, int tileCount) {
  BetterRandom<CellCoord> bag(floorCells);
  // A negative count becomes zero before the cast, which would otherwise turn it into a huge size.
  std::vector<CellCoord> cells(static_cast<size_t>(std::max(tileCount, 0)));
  // Each round overwrites the last but still draws from the bag, so six tiles take 60 draws and
  // keep the final six.
  for (int round = 0; round < 10; ++round)
    for (CellCoord& c : cells) c = bag.Next();
  return cells;
}

}  // namespace hc
