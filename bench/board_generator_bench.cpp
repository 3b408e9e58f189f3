// The board generator and the daily puzzle: a day's board drawn and proven from its date, as the
// home view does before showing it (budget 200 ms), over a week of dates from the easy Monday to
// the expert Sunday, and one proven level of a hard band (4 to 6 slides) as `generate-board` makes them.

#include <benchmark/benchmark.h>

#include "board/board_generator.h"
#include "board/daily_board.h"

namespace hc {
namespace {

DailyDate DailyDateAfter(int days) {
  const DailyDate monday{2027, 1, 4};
  for (int y = 2027; y < 2030; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        const std::optional<DailyDate> date = DailyDate::Parse(DailyDate{y, m, d}.ToString());
        if (date && date->DayNumber() == monday.DayNumber() + days) return *date;
      }
  return monday;
}

void BM_DailyBoard(benchmark::State& state) {
  // 2027-01-04 is a Monday; the argument is days after it.
  const DailyDate date = DailyDateAfter(static_cast<int>(state.range(0)));
  const DailyBoard check = MakeDailyBoard(date);
  if (!check.ok()) {
    state.SkipWithError("no daily board proven");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(MakeDailyBoard(date));
  state.counters["attempts"] = check.generated.attempts;
  state.counters["shortest"] = check.shortest();
}
// Three weeks, and 2027-07-04 (day 181), the date of 2027 that took the most candidates.
BENCHMARK(BM_DailyBoard)->DenseRange(0, 20)->Arg(181)->Unit(benchmark::kMillisecond);

void BM_GenerateHardBoard(benchmark::State& state) {
  using enum LevelEntityType;
  BoardBand band;
  band.width = 5, band.height = 8;
  band.pieces = {Goal, Trap, GoalMul, TrapDiv, Obstacle};
  band.minTiles = 3, band.maxTiles = 4, band.maxHoles = 3;
  band.minSlides = 4, band.maxSlides = 6;
  uint64_t seed = 1;
  int proven = 0;
  for (auto _ : state) {
    const GeneratedBoard made = GenerateBoard(band, seed++, 2000);
    proven += made.level.has_value();
  }
  if (proven == 0) state.SkipWithError("no level proven");
  state.counters["proven"] = proven;
}
BENCHMARK(BM_GenerateHardBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
