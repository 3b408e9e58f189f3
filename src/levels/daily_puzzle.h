#pragma once
// The daily puzzle's side of progression: the calendar it counts days by, the day's board while
// it is played, and what a daily win is worth.
//
// A daily win advances no level and writes no level record. It pays its reward once per date
// and keeps a streak of consecutive days won; both live in the preferences store beside the
// date last paid, written in one flush with the coins, so a kill keeps all or none:
//   "_dailyPaidDate"   the last date whose win was paid, "YYYY-MM-DD"
//   "_dailyStreak"     consecutive days won, ending on that date
//   "_dailyBestStreak" the longest streak ever kept
// The board itself is made by the board generator (board/daily_board.h) from the date alone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "levels/level.h"

namespace hc {

// A calendar date (proleptic Gregorian), as the daily puzzle counts days.
struct DailyDate {
  int year = 1970, month = 1, day = 1;

  // "2027-01-03"; nothing when the text is not a real date in that form.
  static std::optional<DailyDate> Parse(const std::string& text);
  // Today by the UTC clock, or the date set by SetToday.
  static DailyDate Today();
  // Makes Today answer this date (the game's --date flag, tests); nothing goes back to the clock.
  static void SetToday(std::optional<DailyDate> date);

  std::string ToString() const;
  // Days since 1970-01-01.
  int64_t DayNumber() const;
  // 0 Monday .. 6 Sunday.
  int Weekday() const;

  friend bool operator==(const DailyDate&, const DailyDate&) = default;
};

class DailyPuzzle {
 public:
  static constexpr const char* PAID_DATE_KEY = "_dailyPaidDate";
  static constexpr const char* STREAK_KEY = "_dailyStreak";
  static constexpr const char* BEST_STREAK_KEY = "_dailyBestStreak";
  // A daily win pays this, and BONUS_PER_DAY more for each day of the streak before it, up to
  // MOST_BONUS_DAYS days.
  static constexpr int REWARD = 100;
  static constexpr int BONUS_PER_DAY = 25;
  static constexpr int MOST_BONUS_DAYS = 4;

  // ---- the day's board while it is played (kept for the run, never stored)
  // From now on the game plays this level instead of the level set's current one.
  static void Play(std::shared_ptr<Level> level, int shortest, DailyDate date);
  // Back to the level set: the next scene plays its current level.
  static void Stop();
  static bool IsPlaying();
  static Level* PlayingLevel();
  // The board's proven shortest solution, for the stars of a win.
  static int Shortest();
  static DailyDate PlayingDate();

  // ---- the record
  static std::optional<DailyDate> PaidDate();
  static bool IsPaid(const DailyDate& date);
  // The streak a win on `date` makes: one more than the stored streak when the date paid last
  // is the day before, else 1 (or the stored streak itself when `date` is already paid).
  static int StreakWith(const DailyDate& date);
  // The streak as the home view shows it on `today`: alive while its last day is today or
  // yesterday, else 0.
  static int CurrentStreak(const DailyDate& today);
  static int BestStreak();
  // What a win on `date` pays now: 0 once that date is paid.
  static int PendingReward(const DailyDate& date);
  // Pays a win on `date`: the coins, the paid date and the streak stored in one flush. Nothing
  // when the date is already paid; answers the coins paid.
  static int PayWin(const DailyDate& date, int coins);
};

}  // namespace hc
