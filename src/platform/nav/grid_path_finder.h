#pragma once
// GridPathFinder: A* over a grid of 16-bit cells, 4-connected, Manhattan heuristic, with a
// penalty for every change of direction and a limit on the nodes searched. The board traces its
// crowd paths with it after every slide, so it must be quick, allocation-free once warmed up, and
// always give the same path for the same board.
//
// Cells: 0 is blocked, any other value is open (boards use 1). Coordinates are (x, y) =
// (column, row); the grid is stored row by row.
//
// Costs, in whole units: every step costs `stepCost`, every change of heading `turnPenalty`
// more. With the defaults (1024 and 1) the penalty only chooses among the shortest routes: the
// result is always a shortest route, and among those one with the fewest turns. A penalty of
// `stepCost` or more lets the finder take a longer route to save turns.
//
// Tie-breaking (fixed, so a board always traces the same path): the search runs over (cell,
// heading) states. The open list is ordered by estimated total cost, then by cost so far (the
// state further along first), then by order of discovery (earliest first). Neighbours are tried
// north (0, +1), east (+1, 0), south (0, -1), west (-1, 0). A state keeps the first parent that
// reached it at its lowest cost. Notes on the search are at the end of this file.

#include <cstdint>
#include <span>
#include <vector>

namespace hc {

// A grid cell as the finder sees it: x is the column, y the row.
struct GridPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend constexpr bool operator==(const GridPoint&, const GridPoint&) = default;
};

struct GridPathOptions {
  int32_t stepCost = 1024;   // cost of one step onto a neighbour [> 0]
  int32_t turnPenalty = 1;   // extra cost of a step whose heading differs from the last one [>= 0]
  int32_t nodeLimit = 2000;  // most (cell, heading) states expanded before giving up [> 0]
};

class GridPathFinder {
 public:
  static constexpr uint16_t kBlocked = 0;
  static constexpr uint16_t kOpen = 1;
  static constexpr int32_t kDefaultNodeLimit = 2000;

  GridPathFinder() = default;
  explicit GridPathFinder(GridPathOptions options) : _options(options) {}

  // --- grid
  // A grid of width x height cells, every cell set to fill. Negative sizes give an empty grid.
  void Reset(int width, int height, uint16_t fill = kBlocked);
  // Copies a row-major grid (cells[y * width + x]); a span shorter than width x height leaves the
  // rest blocked.
  void SetGrid(int width, int height, std::span<const uint16_t> cells);
  // Setting a cell outside the grid does nothing; reading one gives kBlocked.
  void SetCell(int x, int y, uint16_t value);
  uint16_t cell(int x, int y) const;
  int width() const { return _width; }
  int height() const { return _height; }
  bool Contains(GridPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < _width && p.y < _height; }

  // --- options
  const GridPathOptions& options() const { return _options; }
  void SetOptions(const GridPathOptions& options) { _options = options; }

  // --- search
  // Fills `path` with the cells from start to end, both included, and answers true; a start
  // equal to the end gives that one cell. Leaves `path` empty and answers false when start or end
  // is outside the grid or blocked, when no route exists, or when the node limit is reached
  // first. `path` keeps its capacity, so a caller reusing it allocates nothing.
  bool FindPath(GridPoint start, GridPoint end, std::vector<GridPoint>& path);
  // The same, returning a new array.
  std::vector<GridPoint> FindPath(GridPoint start, GridPoint end);

  // What the last search did: states expanded, and whether it stopped at the node limit.
  int lastNodesExpanded() const { return _lastExpanded; }
  bool lastHitLimit() const { return _lastHitLimit; }

 private:
  struct OpenEntry {
    int64_t f;
    int64_t g;
    uint32_t order;
    int32_t state;
  };
  static bool Later(const OpenEntry& a, const OpenEntry& b);
  void PrepareSearch();

  GridPathOptions _options;
  int _width = 0;
  int _height = 0;
  std::vector<uint16_t> _cells;

  // Per state (cell * 5 + heading, heading 4 = none yet): search buffers reused across searches.
  // A state's entries are valid only when its stamp equals the current search's stamp.
  std::vector<uint32_t> _stamp;
  std::vector<int64_t> _cost;
  std::vector<int32_t> _parent;
  std::vector<uint8_t> _closed;
  std::vector<OpenEntry> _open;
  uint32_t _search = 0;
  int _lastExpanded = 0;
  bool _lastHitLimit = false;
};

}  // namespace hc

// Notes on the search
// - A turn penalty makes the cost of a step depend on the heading it arrives with, so the search
//   runs over (cell, heading) states; a search over cells alone can miss the cheaper route when
//   two routes reach a cell with different headings.
// - The Manhattan distance times stepCost never overestimates the remaining cost (penalties only
//   add), so the first goal state taken from the open list ends a cheapest route.
// - The open list is a binary heap with stale entries skipped when popped; its capacity, like the
//   per-state arrays, only grows, so repeated searches on one grid size allocate nothing.
