#pragma once
// The daily puzzle: one board a day, the same for every player on that date (UTC), made by the
// board generator from the date and proven winnable before anyone sees it. Nothing is fetched:
// the date alone decides the board, so it works offline and anyone can check a date's puzzle
// (`headcount-levels daily --date YYYY-MM-DD`).
//
// The day's band rises through the week, from a short warm-up on Monday to the longest puzzle on
// Sunday. Attempt n of a date draws from the n-th seed derived from the date; the first proven
// candidate is the day's board.

#include <cstdint>
#include <optional>
#include <string>

#include "board/board_generator.h"
#include "levels/daily_puzzle.h"

namespace hc {

struct DailyBoard {
  DailyDate date;
  std::string difficulty;  // "easy", "medium", "hard", "expert"
  BoardBand band;
  GeneratedBoard generated;  // the level, its proof and the attempts it took

  bool ok() const { return generated.level.has_value(); }
  int shortest() const { return static_cast<int>(generated.proof.solve.moves.size()); }
};

// The band of a date's puzzle and its name.
BoardBand DailyBand(const DailyDate& date, std::string* difficulty = nullptr);
// The seed a date's first attempt draws from.
uint64_t DailySeed(const DailyDate& date);
// The date's board: generated and proven (ok() false only if every attempt was refused).
DailyBoard MakeDailyBoard(const DailyDate& date);

}  // namespace hc
