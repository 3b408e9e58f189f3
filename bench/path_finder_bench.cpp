// The path trace after a slide: A* across a 16 x 16 board, corner to corner, around obstacles.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/nav/grid_path_finder.h"

namespace hc {
namespace {

void BM_GridPathFinder16x16(benchmark::State& state) {
  GridPathFinder finder;
  finder.Reset(16, 16, GridPathFinder::kOpen);
  // Two long walls with gaps at opposite ends make the route snake across the board.
  for (int x = 0; x < 14; ++x) finder.SetCell(x, 5, GridPathFinder::kBlocked);
  for (int x = 2; x < 16; ++x) finder.SetCell(x, 10, GridPathFinder::kBlocked);
  std::vector<GridPoint> path;
  path.reserve(256);
  size_t cells = 0;
  for (auto _ : state) {
    finder.FindPath({0, 0}, {15, 15}, path);
    cells += path.size();
  }
  benchmark::DoNotOptimize(cells);
  state.counters["path_cells"] = static_cast<double>(path.size());
  state.counters["nodes_expanded"] = finder.lastNodesExpanded();
}
BENCHMARK(BM_GridPathFinder16x16)->Unit(benchmark::kMicrosecond);

void BM_GridPathFinder16x16Open(benchmark::State& state) {
  GridPathFinder finder;
  finder.Reset(16, 16, GridPathFinder::kOpen);
  std::vector<GridPoint> path;
  path.reserve(256);
  for (auto _ : state) {
    finder.FindPath({0, 0}, {15, 15}, path);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["nodes_expanded"] = finder.lastNodesExpanded();
}
BENCHMARK(BM_GridPathFinder16x16Open)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
