// The daily puzzle through the real game: the home view's DAILY button opens the date's proven
// board ready to play; a win lights its stars against the board's shortest solution, pays once
// per date, keeps a streak of consecutive days, moves no level, writes no level record and comes
// back to the home view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/daily_board.h"
#include "levels/coins_manager.h"
#include "levels/daily_puzzle.h"
#include "levels/levels.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "scenes/daily_button.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class EndToEndDaily : public HeadlessGameTest {
 protected:
  Button* FindButton(const char* name) {
    GameObject* go = Engine::Current().world().Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }

  std::string DailyLineText() {
    GameObject* line = Engine::Current().world().Find("DailyLine");
    Text* text = line ? line->GetComponentInChildren<Text>() : nullptr;
    return text ? text->text : std::string("(no line)");
  }

  // Waits for the home view of a freshly loaded board scene.
  bool AtHomeView() {
    return RunUntil(
        [] {
          return Game::HasInstance() && Game::Instance()->levelRoot() && Game::Instance()->hudSwitcher.Get() &&
                 Game::Instance()->hudSwitcher->value == 1 && Engine::Current().world().Find("ButtonDaily");
        },
        20);
  }

  // Taps DAILY on the home view, plays the date's shortest solution with a finger, presses
  // START and continues from the completed panel. Answers the coins the win paid.
  int WinTheDaily(const DailyDate& date) {
    DailyDate::SetToday(date);
    const DailyBoard expected = MakeDailyBoard(date);
    EXPECT_TRUE(expected.ok());
    if (!AtHomeView()) {
      ADD_FAILURE() << "no home view";
      return -1;
    }
    StepSeconds(0.5f);
    const int coinsBefore = CoinsManager::Coins();
    TapButton(FindButton("ButtonDaily"));
    const bool up = RunUntil(
        [] {
          return DailyPuzzle::IsPlaying() && Game::HasInstance() && Game::Instance()->levelRoot() &&
                 Game::Instance()->level() == DailyPuzzle::PlayingLevel();
        },
        20);
    if (!up) {
      ADD_FAILURE() << "the daily board never came up";
      return -1;
    }
    StepSeconds(1.5f);
    Game* game = Game::Instance();
    EXPECT_EQ(game->level()->ToJsonText(), expected.generated.level->ToJsonText()) << "the date's board";
    EXPECT_EQ(game->hudSwitcher->value, 0) << "the daily board opens ready to play";
    EXPECT_EQ(DailyPuzzle::Shortest(), expected.shortest());
    for (const SolverMove& move : expected.generated.proof.solve.moves) {
      const glm::vec2 at = ScreenPointOf(move.tile);
      Swipe(at, (ScreenPointOf(move.target()) - at) * 0.8f);
      engine->StepFrames(20, kFrame);
    }
    EXPECT_EQ(game->slidesPlayed(), expected.generated.proof.solve.moves.size());
    Button* start = FindButton("ButtonPlay");
    EXPECT_TRUE(start && start->interactable);
    if (start) TapButton(start);
    EXPECT_TRUE(RunUntil([] { return Game::Instance()->DidFinishGame(); }, 60)) << "the run ends";
    EXPECT_TRUE(RunUntil([&] { return Engine::Current().world().Find("Panel-Level-Completed") != nullptr; }, 10));
    EXPECT_EQ(Levels::LastWinStars(), 3) << "the shortest solution earns three stars";
    Button* next = nullptr;
    EXPECT_TRUE(RunUntil(
        [&] {
          next = FindButton("ButtonContinue");
          return next && next->interactable && next->gameObject()->activeInHierarchy();
        },
        10));
    EXPECT_FALSE(FindButton("ButtonDouble") && FindButton("ButtonDouble")->gameObject()->activeInHierarchy())
        << "the daily reward is not doubled";
    if (next) TapButton(next);
    EXPECT_TRUE(RunUntil([] { return !DailyPuzzle::IsPlaying(); }, 10));
    EXPECT_TRUE(AtHomeView()) << "back on the home view";
    return CoinsManager::Coins() - coinsBefore;
  }
};

TEST_F(EndToEndDaily, PaysOncePerDateAndKeepsAStreakOfConsecutiveDays) {
  struct Case {
    const char* name;
    std::vector<const char*> dates;  // won in this order
    std::vector<int> paid;           // coins each win paid
    int streak;                      // the streak after the last
    const char* line;                // the home view's line on the last date
  };
  const Case cases[] = {
      {"one date", {"2027-01-04"}, {100}, 1, "DONE STREAK 1"},
      {"the same date twice", {"2027-01-04", "2027-01-04"}, {100, 0}, 1, "DONE STREAK 1"},
      {"two days in a row", {"2027-01-04", "2027-01-05"}, {100, 125}, 2, "DONE STREAK 2"},
      {"three days in a row", {"2027-01-05", "2027-01-06", "2027-01-07"}, {100, 125, 150}, 3, "DONE STREAK 3"},
      {"a day missed breaks the streak", {"2027-01-04", "2027-01-06"}, {100, 100}, 1, "DONE STREAK 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Game* game = BootToBoard({CorridorLevel(), CorridorLevel()});
    ASSERT_NE(game, nullptr);
    for (size_t i = 0; i < c.dates.size(); ++i) {
      SCOPED_TRACE(c.dates[i]);
      EXPECT_EQ(WinTheDaily(*DailyDate::Parse(c.dates[i])), c.paid[i]);
    }
    EXPECT_EQ(Prefs::GetInt(DailyPuzzle::STREAK_KEY, 0), c.streak);
    EXPECT_EQ(Prefs::GetString(DailyPuzzle::PAID_DATE_KEY, ""), c.dates.back());
    EXPECT_EQ(DailyLineText(), c.line);
    EXPECT_EQ(Levels::LevelIndex(), 0) << "a daily win advances no level";
    EXPECT_TRUE(Levels::Records().records.empty()) << "and writes no level record";
    EXPECT_EQ(Prefs::HasKey(Levels::PAID_LEVEL_INDEX_KEY), false);
  }
}

TEST_F(EndToEndDaily, TheHomeViewShowsTheRewardStillToWinAndAnOldStreakAsGone) {
  Game* game = BootToBoard({CorridorLevel()});
  ASSERT_NE(game, nullptr);
  DailyDate::SetToday(*DailyDate::Parse("2027-01-04"));
  EXPECT_EQ(DailyLine(), "+100 COINS");
  // A streak of 2 ending on the 4th: alive on the 5th, gone on the 6th.
  Prefs::SetString(DailyPuzzle::PAID_DATE_KEY, "2027-01-04");
  Prefs::SetInt(DailyPuzzle::STREAK_KEY, 2);
  DailyDate::SetToday(*DailyDate::Parse("2027-01-05"));
  EXPECT_EQ(DailyLine(), "STREAK 2 +150");
  DailyDate::SetToday(*DailyDate::Parse("2027-01-06"));
  EXPECT_EQ(DailyLine(), "+100 COINS");
}

}  // namespace
}  // namespace hc
