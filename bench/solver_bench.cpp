// The board solver: one forecast (two path traces and the counts along them), and whole
// searches over boards of growing size, as `headcount-levels verify` runs them on every level.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/board_hint.h"
#include "board/board_solver.h"

namespace hc {
namespace {

// A rectangular board, the player's crowd at the bottom-left corner, the enemy's at the
// top-right, and `tiles` counted tiles along the top row, away from the crowds' shortest path.
Level OpenBoard(int width, int height, int tiles) {
  Level level;
  level.width = width;
  level.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const CellCoord c{x, y};
      if (x == 0 && y == 0)
        level.AddEntity(c, LevelEntityType::TilePlayer, 0)->count = 3;
      else if (x == width - 1 && y == height - 1)
        level.AddEntity(c, LevelEntityType::TileEnemy, 0)->count = 1000;
      else
        level.AddEntity(c, LevelEntityType::Tile, 0);
    }
  }
  static constexpr LevelEntityType kKinds[] = {LevelEntityType::Goal, LevelEntityType::Trap, LevelEntityType::GoalMul,
                                               LevelEntityType::TrapDiv, LevelEntityType::Obstacle};
  for (int i = 0; i < tiles; ++i)
    level.AddEntity({i % (width - 1), height - 1 - i / (width - 1)}, kKinds[i % 5], 0)->count = 2;
  return level;
}

void BM_SolverForecast(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BoardModel model = *BoardModel::FromLevel(OpenBoard(side, side, 5));
  const std::vector<CellCoord> cells = model.StartCells();
  int64_t margin = 0;
  for (auto _ : state) margin += model.Predict(cells).margin;
  benchmark::DoNotOptimize(margin);
}
BENCHMARK(BM_SolverForecast)->Arg(5)->Arg(7)->Arg(16)->Unit(benchmark::kMicrosecond);

// An enemy no arrangement can beat, so the search runs to its state limit (or through every
// arrangement): the worst case of a designer's check.
void BM_SolverExhaustiveSearch(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int tiles = static_cast<int>(state.range(1));
  const Level level = OpenBoard(side, side, tiles);
  SolverOptions options;
  options.stateLimit = 50000;
  SolveResult result;
  for (auto _ : state) result = SolveBoard(level, options);
  state.counters["arrangements"] = result.statesVisited;
  state.counters["arrangements_per_s"] =
      benchmark::Counter(static_cast<double>(result.statesVisited), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SolverExhaustiveSearch)->Args({4, 2})->Args({5, 3})->Args({7, 4})->Unit(benchmark::kMillisecond);

// A hint on a board with no win in reach: the tap's frame pays for the whole budget.
void BM_HintNoWinInReach(benchmark::State& state) {
  const Level level = OpenBoard(7, 7, 6);
  SolverOptions options;
  options.stateLimit = kHintStateLimit;
  SolveResult result;
  for (auto _ : state) result = SolveBoard(level, options);
  state.counters["arrangements"] = result.statesVisited;
}
BENCHMARK(BM_HintNoWinInReach)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hc
