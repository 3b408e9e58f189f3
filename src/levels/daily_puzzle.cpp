/*
 * Counts calendar days, holds the daily board while it is played, and pays and records daily wins.
 * Dates become day numbers, so "the day after" is a difference of 1 even across months and years.
 * The board and the date override are held in memory here, while the paid date and streaks are in
 * the preferences store. A win goes through PayWin, which derives the new streak from the old
 * record before replacing it.
 */
#include "levels/daily_puzzle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "levels/coins_manager.h"
#include "platform/core/prefs.h"

namespace hc {

namespace {

// Empty means that Today follows the clock.
std::optional<DailyDate> gToday;

// Shares ownership of the level, so the raw pointer from PlayingLevel stays valid at least until
// Stop or another Play.
struct Playing {
  std::shared_ptr<Level> level;
  int shortest = 0;
  DailyDate date;
};
std::optional<Playing> gPlaying;

// Days from 1970-01-01 to a civil date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Rounds down for negative years too, where plain division would round towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146,097 days, and 719,468 is the distance from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 the sum is 4 * 146,097 + 135,080 - 719,468 = 0.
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
  // January and February were counted with the previous March-based year, so they get the year
  // added back.
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2));
  return date;
}

}  // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // std::stoi accepts signs and leading spaces and throws when it finds no number, so each
  // position is checked for a digit first.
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
  // The remainder is negative for some dates before 1970: 1969-12-28 is day -4, which gives -1 and
  // then 6, Sunday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

// ---------------------------------------------------------------------------------------------
// the day's board

void DailyPuzzle::Play(std::shared_ptr<Level> level, int shortest, DailyDate date) {
  if (!level) {
    gPlaying.reset();
    return;
  }
  gPlaying = Playing{std::move(level), shortest, date};
}

void DailyPuzzle::Stop() { gPlaying.reset(); }
bool DailyPuzzle::IsPlaying() { return gPlaying.has_value(); }
Level* DailyPuzzle::PlayingLevel() { return gPlaying ? gPlaying->level.get() : nullptr; }
int DailyPuzzle::Shortest() { return gPlaying ? gPlaying->shortest : 0; }
DailyDate DailyPuzzle::PlayingDate() { return gPlaying ? gPlaying->date : DailyDate::Today(); }

// ---------------------------------------------------------------------------------------------
// the record

std::optional<DailyDate> DailyPuzzle::PaidDate() {
  // A missing key and a text that does not parse both count as no date paid.
  if (!Prefs::HasKey(PAID_DATE_KEY)) return std::nullopt;
  return DailyDate::Parse(Prefs::GetString(PAID_DATE_KEY, ""));
}

bool DailyPuzzle::IsPaid(const DailyDate& date) {
  const std::optional<DailyDate> paid = PaidDate();
  return paid && *paid == date;
}

int DailyPuzzle::StreakWith(const DailyDate& date) {
  const std::optional<DailyDate> paid = PaidDate();
  const int stored = std::max(0, Prefs::GetInt(STREAK_KEY, 0));
  if (paid && *paid == date) return std::max(1, stored);
  // If 2027-01-31 was paid with a streak of 3, a win on 2027-02-01 makes 4 and one on 2027-02-02
  // starts again at 1. The largest int is kept as it is, since adding 1 would overflow.
  if (paid && paid->DayNumber() + 1 == date.DayNumber()) return stored == INT32_MAX ? stored : stored + 1;
  return 1;
}

int DailyPuzzle::CurrentStreak(const DailyDate& today) {
  const std::optional<DailyDate> paid = PaidDate();
  if (!paid) return 0;
  const int64_t behind = today.DayNumber() - paid->DayNumber();
  // A paid date later than today makes the difference negative, which also answers 0.
  return behind == 0 || behind == 1 ? std::max(0, Prefs::GetInt(STREAK_KEY, 0)) : 0;
}

int DailyPuzzle::BestStreak() { return std::max(0, Prefs::GetInt(BEST_STREAK_KEY, 0)); }

int DailyPuzzle::PendingReward(const DailyDate& date) {
  if (IsPaid(date)) return 0;
  // StreakWith answers at least 1, so the bonus is never negative: a streak of 1 pays 100, 3 pays
  // 150, and 5 or more pays 200.
  return REWARD + BONUS_PER_DAY * std::min(StreakWith(date) - 1, MOST_BONUS_DAYS);
}

int DailyPuzzle::PayWin(const DailyDate& date, int coins) {
  if (IsPaid(date)) return 0;
  // Must be read before the paid date is written; afterwards StreakWith would take the date as
  // already paid and not add the day.
  const int streak = StreakWith(date);
  coins = std::max(0, coins);
  // Written straight to the store because the wallet's own setters flush at once, which would
  // split the coins from the record. No coin event is raised here.
  Prefs::SetInt(CoinsManager::COINS_KEY,
                static_cast<int>(std::min<int64_t>(int64_t{CoinsManager::Coins()} + coins, CoinsManager::MAX_COINS)));
  Prefs::SetString(PAID_DATE_KEY, date.ToString());
  Prefs::SetInt(STREAK_KEY, streak);
  Prefs::SetInt(BEST_STREAK_KEY, std::max(streak, BestStreak()));
  Prefs::Flush();
  return coins;
}

}  // namespace hc
