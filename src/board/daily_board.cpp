#include "board/daily_board.h"

#include <chrono>
#include <cstdio>

namespace hc {

namespace {

std::optional<DailyDate> gToday;

// Candidates tried before a date is given up; a day's band proves one within a few dozen.
constexpr int kMaxAttempts = 2000;

// Days from 1970-01-01 to a civil date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DailyDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  DailyDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2));
  return date;
}

}  // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  DailyDate date;
  date.year = std::stoi(text.substr(0, 4));
  date.month = std::stoi(text.substr(5, 2));
  date.day = std::stoi(text.substr(8, 2));
  // A day that does not exist (02-30) comes back as another date.
  if (date.month < 1 || date.month > 12 || date.day < 1 || CivilFromDays(date.DayNumber()) != date) return std::nullopt;
  return date;
}

DailyDate DailyDate::Today() {
  if (gToday) return *gToday;
  const auto now = std::chrono::system_clock::now();
  const int64_t days = std::chrono::duration_cast<std::chrono::hours>(now.time_since_epoch()).count() / 24;
  return CivilFromDays(days);
}

void DailyDate::SetToday(std::optional<DailyDate> date) { gToday = date; }

std::string DailyDate::ToString() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

int64_t DailyDate::DayNumber() const { return DaysFromCivil(year, month, day); }

int DailyDate::Weekday() const {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  const int64_t w = (DayNumber() + 3) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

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
      band.minTiles = 4, band.maxTiles = 4;
      band.maxHoles = 4;
      band.minSlides = 5, band.maxSlides = 6;
      band.time = 75;
      break;
  }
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
