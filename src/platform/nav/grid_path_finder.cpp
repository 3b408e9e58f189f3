/*
 * Finds cheapest routes on a grid with A* over (cell, heading) states. FindPath checks both ends,
 * has PrepareSearch ready the buffers, then repeatedly takes the best open state, closes it and
 * offers its neighbours until the end cell is taken, the open list runs dry or the limit is hit.
 * Parent links then give the path backwards. The buffers and counters are members that a new
 * search overwrites, so one finder cannot run two searches at once.
 */
#include "platform/nav/grid_path_finder.h"

#include <algorithm>
#include <cstdlib>

namespace hc {
namespace {

// Headings in the order neighbours are tried; kNoHeading marks the start state.
constexpr int kHeadings = 4;
constexpr int kNoHeading = 4;
// On a grid 3 wide, cell (1, 2) has index 7, so reaching it eastwards is state 7 * 5 + 1 = 36;
// dividing by 5 and then by 3 undoes this.
constexpr int kStatesPerCell = 5;
constexpr int kStepX[kHeadings] = {0, 1, 0, -1};
constexpr int kStepY[kHeadings] = {1, 0, -1, 0};

}  // namespace

void GridPathFinder::Reset(int width, int height, uint16_t fill) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _cells.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), fill);
}

void GridPathFinder::SetGrid(int width, int height, std::span<const uint16_t> cells) {
  Reset(width, height, kBlocked);
  const size_t n = std::min(cells.size(), _cells.size());
  std::copy_n(cells.begin(), n, _cells.begin());
}

void GridPathFinder::SetCell(int x, int y, uint16_t value) {
  if (!Contains({x, y})) return;
  _cells[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)] = value;
}

uint16_t GridPathFinder::cell(int x, int y) const {
  if (!Contains({x, y})) return kBlocked;
  return _cells[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
}

// The order number differs for every entry of a search, so no two entries tie and the pop order is
// fully determined.
bool GridPathFinder::Later(const OpenEntry& a, const OpenEntry& b) {
  // std heaps keep the greatest on top, so "later" means taken after.
  if (a.f != b.f) return a.f > b.f;
  if (a.g != b.g) return a.g < b.g;
  return a.order > b.order;
}

void GridPathFinder::PrepareSearch() {
  const size_t states = _cells.size() * kStatesPerCell;
  // Buffers only grow; what a smaller or reshaped grid finds in them is ignored through the
  // stamps.
  if (_stamp.size() < states) {
    _stamp.resize(states, 0);
    _cost.resize(states, 0);
    _parent.resize(states, -1);
    _closed.resize(states, 0);
  }
  if (++_search == 0) {
    // The stamp wrapped: clear every state once rather than trust stale stamps.
    std::fill(_stamp.begin(), _stamp.end(), 0);
    // Stamp 0 marks entries never used, so numbering restarts at 1.
    _search = 1;
  }
  _open.clear();
}

std::vector<GridPoint> GridPathFinder::FindPath(GridPoint start, GridPoint end) {
  std::vector<GridPoint> path;
  FindPath(start, end, path);
  return path;
}

bool GridPathFinder::FindPath(GridPoint start, GridPoint end, std::vector<GridPoint>& path) {
  path.clear();
  _lastExpanded = 0;
  _lastHitLimit = false;
  if (!Contains(start) || !Contains(end)) return false;
  if (cell(start.x, start.y) == kBlocked || cell(end.x, end.y) == kBlocked) return false;
  if (start == end) {
    path.push_back(start);
    return true;
  }

  PrepareSearch();
  const int64_t step = std::max<int32_t>(1, _options.stepCost);
  // A negative penalty would let the heuristic exceed the true cost, and the first end state taken
  // might not be the cheapest.
  const int64_t turn = std::max<int32_t>(0, _options.turnPenalty);
  const int limit = std::max<int32_t>(1, _options.nodeLimit);
  auto heuristic = [&](int x, int y) { return static_cast<int64_t>(std::abs(x - end.x) + std::abs(y - end.y)) * step; };
  auto cellIndex = [&](int x, int y) { return y * _width + x; };

  uint32_t order = 0;
  const int startState = cellIndex(start.x, start.y) * kStatesPerCell + kNoHeading;
  _stamp[startState] = _search;
  _cost[startState] = 0;
  _parent[startState] = -1;
  _closed[startState] = 0;
  _open.push_back({heuristic(start.x, start.y), 0, order++, startState});

  int goalState = -1;
  while (!_open.empty()) {
    std::pop_heap(_open.begin(), _open.end(), Later);
    const OpenEntry top = _open.back();
    _open.pop_back();
    const int state = top.state;
    // A cheaper way to a state pushes a second entry instead of updating the first, whose g then
    // no longer matches.
    if (_closed[state] || top.g != _cost[state]) continue;  // a stale entry
    // Stale entries do not count. With a limit of 1 the start uses it up, and even a neighbouring
    // end fails when popped.
    if (_lastExpanded >= limit) {
      _lastHitLimit = true;
      return false;
    }
    _closed[state] = 1;
    ++_lastExpanded;

    const int cellAt = state / kStatesPerCell;
    const int heading = state % kStatesPerCell;
    const int x = cellAt % _width;
    const int y = cellAt / _width;
    if (x == end.x && y == end.y) {
      goalState = state;
      break;
    }
    for (int h = 0; h < kHeadings; ++h) {
      const int nx = x + kStepX[h];
      const int ny = y + kStepY[h];
      if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) continue;
      if (_cells[static_cast<size_t>(cellIndex(nx, ny))] == kBlocked) continue;
      const int next = cellIndex(nx, ny) * kStatesPerCell + h;
      // With the defaults, two steps straight on cost 2048, a step east then one north 2049; the
      // first step from the start pays for no turn.
      const int64_t g = top.g + step + (heading != kNoHeading && heading != h ? turn : 0);
      if (_stamp[next] == _search) {
        if (_closed[next] || g >= _cost[next]) continue;
      } else {
        _stamp[next] = _search;
        _closed[next] = 0;
      }
      _cost[next] = g;
      _parent[next] = state;
      _open.push_back({g + heuristic(nx, ny), g, order++, next});
      std::push_heap(_open.begin(), _open.end(), Later);
    }
  }
  if (goalState < 0) return false;

  // The start state's parent is -1, which ends the walk.
  for (int s = goalState; s >= 0; s = _parent[s]) {
    const int cellAt = s / kStatesPerCell;
    path.push_back({cellAt % _width, cellAt / _width});
  }
  std::reverse(path.begin(), path.end());
  return true;
}

}  // namespace hc
