// The board's small rules: count labels, the timer's label, the interstitial rule and the swipe
// naming.
#include <gtest/gtest.h>

#include <vector>

#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "board/tile.h"
#include "board/time_controller.h"

namespace hc {
namespace {

TEST(BoardRules, CountLabels) {
  struct Case {
    int count;
    const char* plain;   // plus and minus tiles
    const char* factor;  // multiply and divide tiles
  } cases[] = {
      {3, "+3", "x3"},
      {-2, "-2",
       "\xC3\xB7"
       "2"},
      {12, "+12", "x12"},
      {-3, "-3",
       "\xC3\xB7"
       "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tile::CountText(c.count), c.plain) << c.count;
    EXPECT_EQ(MultiplicationTile::CountText(c.count), c.factor) << c.count;
  }
}

TEST(BoardRules, TimerLabelIsMinutesAndSecondsOfTwoDigits) {
  struct Case {
    int seconds;
    const char* label;
  } cases[] = {{65, "01:05"}, {64, "01:04"}, {0, "00:00"}, {9, "00:09"}, {600, "10:00"}, {6000, "100:00"}};
  for (const Case& c : cases) EXPECT_EQ(TimeController::FormatTime(c.seconds), c.label) << c.seconds;
}

TEST(BoardRules, InterstitialIsDueByFirstLevelAndPeriod) {
  struct Case {
    int leaving;  // level index being left
    std::vector<int> list;
    bool due;
  } cases[] = {
      {5, {3, 2}, false},                                        // number 6: (6 - 3) is odd
      {6, {3, 2}, true},                                         // number 7
      {1, {3, 2}, false},                                        // before the first
      {2, {3, 2}, true},                                         // the first itself
      {2, {3, 0}, true},                                         // period 0: the first only
      {4, {3, 0}, false},  {8, {3, -1}, true},                   // period -1: every level from the first on
      {1, {3, -1}, false}, {5, {6, 3}, true},                    // the built-in default [6, 3]: numbers 6, 9, 12...
      {7, {6, 3}, false},  {8, {6, 3}, true},  {8, {3}, false},  // a list too short is never due
      {8, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Game::IsInterstitialDue(c.leaving, c.list), c.due) << c.leaving;
}

TEST(BoardRules, SwipesAreNamedAgainstTheFinger) {
  // Screen pixels grow downward: a finger moving up has a negative y.
  struct Case {
    glm::vec2 delta;
    SwipeKind swipe;
    const char* finger;
  } cases[] = {
      {{40, 0}, SwipeKind::Left, "right"},
      {{-40, 0}, SwipeKind::Right, "left"},
      {{0, -40}, SwipeKind::Down, "up"},
      {{0, 40}, SwipeKind::Up, "down"},
      {{30, -10}, SwipeKind::Left, "mostly right"},
      {{10, 10}, SwipeKind::Up, "a tie goes to the vertical"},
      {{5, 0}, SwipeKind::None, "too short"},
      {{0, 0}, SwipeKind::None, "no travel"},
  };
  for (const Case& c : cases) EXPECT_EQ(GestureRecogniser::ClassifySwipe(c.delta, 10.0f), c.swipe) << c.finger;
}

}  // namespace
}  // namespace hc
