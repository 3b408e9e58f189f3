#pragma once
// Reading a generated maze in tests: open sides, passages and reachability.

#include <vector>

#include "levels/maze_generator.h"

namespace hc::testing {

// A side between two neighbours is closed when either cell flags it.
inline bool OpenRight(const BasicMazeGenerator& m, int row, int col) {
  return col + 1 < m.ColumnCount() && !m.GetMazeCell(row, col).WallRight && !m.GetMazeCell(row, col + 1).WallLeft;
}
inline bool OpenFront(const BasicMazeGenerator& m, int row, int col) {
  return row + 1 < m.RowCount() && !m.GetMazeCell(row, col).WallFront && !m.GetMazeCell(row + 1, col).WallBack;
}

// Open passages between neighbouring cells.
inline int CountPassages(const BasicMazeGenerator& m) {
  int n = 0;
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColumnCount(); ++c) n += OpenRight(m, r, c) + OpenFront(m, r, c);
  return n;
}

// Cells reachable from (0, 0) through open sides.
inline int CountReachable(const BasicMazeGenerator& m) {
  const int rows = m.RowCount(), cols = m.ColumnCount();
  std::vector<bool> seen(static_cast<size_t>(rows * cols), false);
  std::vector<std::pair<int, int>> todo{{0, 0}};
  seen[0] = true;
  int count = 0;
  auto visit = [&](int r, int c) {
    if (!seen[static_cast<size_t>(r * cols + c)]) {
      seen[static_cast<size_t>(r * cols + c)] = true;
      todo.push_back({r, c});
    }
  };
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    ++count;
    if (OpenRight(m, r, c)) visit(r, c + 1);
    if (c > 0 && OpenRight(m, r, c - 1)) visit(r, c - 1);
    if (OpenFront(m, r, c)) visit(r + 1, c);
    if (r > 0 && OpenFront(m, r - 1, c)) visit(r - 1, c);
  }
  return count;
}

}  // namespace hc::testing
