#include "board/daily_board.h"

namespace hc {

namespace {

// Candidates tried before a date is given up; a day's band proves one within a few dozen.
constexpr int kMaxAttempts = 2000;

}  // namespace

BoardBand DailyBand(const DailyDate& date, std::string* difficulty) {
  using enum LevelEntityType;
  BoardBand band;
  const char* name = "easy";
  switch (date.Weekday()) {
    case 0:
    case 1:
      band.width = 4;
      band.height = 7;
      band.pieces = {Goal, Trap, Obstacle};
      band.minTiles = 2, band.maxTiles = 3;
      band.minSlides = 2, band.maxSlides = 3;
      band.time = 45;
      break;
    case 2:
    case 3:
      name = "medium";
      band.width = 5;
      band.height = 7;
      band.pieces = {Goal, Trap, GoalMul, TrapDiv};
      band.minTiles = 3, band.maxTiles = 3;
      band.maxHoles = 2;
      band.minSlides = 3, band.maxSlides = 4;
      band.time = 55;
      break;
    case 4:
    case 5:
      name = "hard";
      band.width = 5;
      band.height = 8;
      band.pieces = {Goal, Trap, GoalMul, TrapDiv, Obstacle};
      band.minTiles = 3, band.maxTiles = 4;
      band.maxHoles = 3;
      band.minSlides = 4, band.maxSlides = 5;
      band.time = 65;
      break;
    default:
      name = "expert";
      band.width = 5;
      band.height = 8;
      band.pieces = {Goal, Trap, GoalMul, TrapDiv, Obstacle};
      band.minTiles = 3, band.maxTiles = 4;
      band.maxHoles = 4;
      band.minSlides = 5, band.maxSlides = 6;
      band.time = 75;
      break;
  }
  // No one checks a day's board in the real game before it is played: it keeps a member in hand.
  band.slack = 1;
  band.minMargin = 2;
  // A day's board is found among many candidates: one whose proof would look at more
  // arrangements than this is passed over for the next rather than waited for.
  band.stateLimit = 20000;
  band.shortestScramble = band.maxSlides + 1;
  if (difficulty) *difficulty = name;
  return band;
}

uint64_t DailySeed(const DailyDate& date) {
  // FNV-1a over the date's text: the same on every machine.
  uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : "daily " + date.ToString()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

DailyBoard MakeDailyBoard(const DailyDate& date) {
  DailyBoard daily;
  daily.date = date;
  daily.band = DailyBand(date, &daily.difficulty);
  daily.generated = GenerateBoard(daily.band, DailySeed(date), kMaxAttempts);
  return daily;
}

}  // namespace hc
