// Cost of the maze level generator: one 16 by 16 level with the largest range row's counts, and
// the whole default level set (30 levels), in memory and written to files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "levels/level_generator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

// The generator logs seven lines per level; keep them out of the timings.
class QuietLog {
 public:
  QuietLog() { Log::SetMinimumLevel(LogLevel::Warning); }
  ~QuietLog() { Log::SetMinimumLevel(LogLevel::Info); }
};

void BM_Generate16x16LargestRow(benchmark::State& state) {
  QuietLog quiet;
  LevelRangeData row = DefaultLevelRanges().back();  // the largest counts of the table
  row.width = row.height = 16;
  uint32_t seed = 1;
  size_t entities = 0;
  for (auto _ : state) {
    Random::Seed(seed++);
    Level level = LevelFromRow(row);
    level.Generate(MazeGenerationAlgorithm::RecursiveTree);
    entities = level.entities.size();
    benchmark::DoNotOptimize(level.entities.data());
  }
  state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_Generate16x16LargestRow)->Unit(benchmark::kMicrosecond);

void BM_GenerateDefaultSetInMemory(benchmark::State& state) {
  QuietLog quiet;
  const auto rows = DefaultLevelRanges();
  uint32_t seed = 1;
  for (auto _ : state) {
    Random::Seed(seed++);
    for (const LevelRangeData& row : rows) {
      for (int i = 0; i < row.length; ++i) {
        Level level = LevelFromRow(row);
        level.Generate(MazeGenerationAlgorithm::RecursiveTree);
        benchmark::DoNotOptimize(level.entities.data());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_GenerateDefaultSetInMemory)->Unit(benchmark::kMillisecond);

void BM_GenerateDefaultSetToFiles(benchmark::State& state) {
  QuietLog quiet;
  const auto dir = std::filesystem::temp_directory_path() / ("headcount-bench-levels-" + std::to_string(::getpid()));
  const auto rows = DefaultLevelRanges();
  uint32_t seed = 1;
  for (auto _ : state) {
    Random::Seed(seed++);
    std::vector<std::shared_ptr<Level>> levels;
    if (!GenerateAllLevels(rows, levels, dir)) state.SkipWithError("cannot write the level files");
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_GenerateDefaultSetToFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
