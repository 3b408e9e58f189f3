/*
 * Answers floor, crowd and tile queries by cell and traces the route between two crowds on a grid
 * rebuilt from the floor and the current tiles. SetFloor comes first, because the floor mask and
 * the rectangle it builds size and fill that grid. TracePathSplit snaps both crowds to floor
 * cells, searches once for the whole route, cuts it in half and searches again from the target's
 * end. The path calls reuse the same grid, finder and result buffer, so they change the object
 * even though they only report cells.
 */
#include "board/board_state.h"

#include <algorithm>
#include <cmath>

namespace hc {

BoardState::BoardState() : _finder(GridPathOptions{1024, 1, kPathNodeLimit}) {}

void BoardState::SetFloor(std::vector<CellCoord> floorCells, std::vector<CellCoord> crowdCells) {
  _floorCells = std::move(floorCells);
  _crowdCells = std::move(crowdCells);
  _rect = {};
  if (!_floorCells.empty()) {
    // Seeding with a real cell keeps (0, 0) out of the rectangle when the floor lies elsewhere.
    _rect = {_floorCells[0].x, _floorCells[0].y, 0, 0};
    for (const CellCoord& c : _floorCells) _rect.Include(c);
  }
  // Reads the member, since the parameter was moved from above.
  _floor = CellMask(_floorCells, 1);
}

bool BoardState::IsCrowdCell(CellCoord c) const {
  return std::find(_crowdCells.begin(), _crowdCells.end(), c) != _crowdCells.end();
}

int BoardState::FindTileAt(CellCoord c) const {
  for (size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i].coord == c) return static_cast<int>(i);
  return -1;
}

int BoardState::FindClosestTile(CellCoord c) const {
  if (const int here = FindTileAt(c); here >= 0) return here;
  // The first hit wins: with a passable tile to the north and an obstacle to the east, the
  // passable one is returned and TracePathSplit carries on.
  for (const CellCoord& d : BoardDirections::DIRSINT) {
    const CellCoord n = c + d;
    if (!IsFloor(n)) continue;
    if (const int there = FindTileAt(n); there >= 0) return there;
  }
  return -1;
}

bool BoardState::FindClosestTileCoord(CellCoord c, CellCoord& result) const {
  if (IsFloor(c)) {
    result = c;
    return true;
  }
  for (const CellCoord& d : BoardDirections::DIRSINT) {
    if (IsFloor(c + d)) {
      result = c + d;
      return true;
    }
  }
  result = {0, 0};
  return false;
}

bool BoardState::CanSlideTo(CellCoord target) const {
  return IsFloor(target) && !IsCrowdCell(target) && FindTileAt(target) < 0;
}

void BoardState::FillGrid(const BoardRect& world) {
  // The rectangle's far edge is itself a cell: x from 2 to 5 is width 3 but 4 columns.
  const int w = world.width + 1, h = world.height + 1;
  _grid.assign(static_cast<size_t>(w) * static_cast<size_t>(h), GridPathFinder::kBlocked);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (IsFloor({world.x + c, world.y + r})) _grid[static_cast<size_t>(r * w + c)] = GridPathFinder::kOpen;
  // The first tile on a cell decides it, so lay the tiles from the last to the first.
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
    const int c = it->coord.x - world.x, r = it->coord.y - world.y;
    // Without this a tile outside the rectangle would index another row or leave the vector.
    if (c < 0 || r < 0 || c >= w || r >= h) continue;
    _grid[static_cast<size_t>(r * w + c)] = it->obstacle > 0 ? GridPathFinder::kBlocked : GridPathFinder::kOpen;
  }
  _finder.SetGrid(w, h, _grid);
}

std::vector<CellCoord> BoardState::CreatePathBetweenPoints(const BoardRect& world, CellCoord start,
                                                           CellCoord destination) {
  // Refilled on each call because `tiles` is public and callers move its entries between traces.
  FillGrid(world);
  std::vector<CellCoord> path;
  if (!_finder.FindPath({start.x, start.y}, {destination.x, destination.y}, _found)) return path;
  path.reserve(_found.size());
  for (const GridPoint& p : _found) path.emplace_back(p.x + world.x, p.y + world.y);
  return path;
}

bool BoardState::TracePathSplit(CellCoord playerCoord, CellCoord targetCoord, std::vector<CellCoord>& playerPath,
                                std::vector<CellCoord>& targetPath) {
  playerPath.clear();
  targetPath.clear();
  // An obstacle beside the crowd seals its portal: the crowd cannot leave through any side.
  if (const int tile = FindClosestTile(playerCoord); tile >= 0 && tiles[static_cast<size_t>(tile)].obstacle > 0)
    return false;
  CellCoord start, end;
  FindClosestTileCoord(playerCoord, start);
  FindClosestTileCoord(targetCoord, end);
  const CellCoord origin = _rect.position();
  std::vector<CellCoord> full = CreatePathBetweenPoints(_rect, start - origin, end - origin);
  if (full.size() <= 1) return false;
  // Rounds odd lengths up, so the player's half holds the middle cell: 5 cells give 2.51, so 3; 4
  // give 2.01, so 2.
  const size_t half = static_cast<size_t>(std::lround(static_cast<double>(full.size()) * 0.5 + 0.01));
  playerPath.assign(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(half));
  CellCoord meet;
  FindClosestTileCoord(playerPath.back(), meet);
  // This search's outcome is not in the return value; BoardModel::Predict tests for an empty enemy
  // path itself.
  targetPath = CreatePathBetweenPoints(_rect, end - origin, meet - origin);
  return true;
}

std::vector<std::pair<int, int>> PairLeaders(int leaderCount) {
  std::vector<std::pair<int, int>> pairs;
  std::vector<bool> used(static_cast<size_t>(std::max(leaderCount, 0)), false);
  for (int i = 0; i < leaderCount; ++i) {
    if (used[static_cast<size_t>(i)]) continue;
    const int target = (i + 1) % leaderCount;
    // With 3 leaders, 0 takes 1, then 2 aims at 0, which is used, and stays unpaired.
    if (used[static_cast<size_t>(target)]) continue;
    used[static_cast<size_t>(i)] = used[static_cast<size_t>(target)] = true;
    pairs.emplace_back(i, target);
  }
  return pairs;
}

}  // namespace hc
