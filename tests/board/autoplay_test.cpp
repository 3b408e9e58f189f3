// Autoplay in the real game: booted headless, it solves each board as built, slides the tiles
// with injected finger strokes, taps start, and goes on after the result.

#include "board/autoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/game.h"
#include "board/tile.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class AutoplayTest : public HeadlessGameTest {
 protected:
  Autoplay* Boot(std::vector<std::shared_ptr<Level>> levels) {
    BootHeadless(std::move(levels));
    return StartAutoplay();
  }
};

TEST_F(AutoplayTest, SlidesTheSolutionWithAFingerAndWinsTheFight) {
  // The +5 sits beside the meeting cell, where the enemy's chasers would take it too. Three
  // slides (south twice, then west into the corridor) bring it onto (0, 1), the cell of the
  // user's half out of their reach, and 10 beat 8.
  Autoplay* autoplay = Boot({SideColumnCorridor(8, {1, 3})});
  autoplay->continueAfterResult = false;
  ASSERT_TRUE(RunUntil([&] { return !autoplay->runs().empty(); }, 60.0f));

  const Autoplay::LevelRun& run = autoplay->runs().front();
  EXPECT_EQ(run.outcome, Autoplay::Outcome::Completed) << run.detail;
  EXPECT_EQ(run.levelIndex, 0);
  const std::vector<SolverMove> expected = {{{1, 3}, 2}, {{1, 2}, 2}, {{1, 1}, 3}};
  EXPECT_EQ(run.moves, expected);
  EXPECT_TRUE(run.forecast.win);
  // The tile went where the strokes sent it, through the game's own sliding.
  Game* game = Game::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->tiles().size(), 1u);
  EXPECT_EQ(game->tiles()[0]->coord, CellCoord(0, 1));
  EXPECT_TRUE(game->DidPlayGame());
  EXPECT_FALSE(autoplay->busy());
}

TEST_F(AutoplayTest, SkipsALevelItCannotWinAndGoesOnToTheNext) {
  // Level 0: an enemy of 50 that no arrangement beats. Level 1: the winnable corridor.
  Autoplay* autoplay = Boot({SideColumnCorridor(50, {1, 3}), SideColumnCorridor(8, {1, 3})});
  autoplay->resultPause = 0.2f;
  ASSERT_TRUE(RunUntil([&] { return autoplay->runs().size() >= 2; }, 90.0f));

  const Autoplay::LevelRun& skipped = autoplay->runs()[0];
  EXPECT_EQ(skipped.levelIndex, 0);
  EXPECT_EQ(skipped.outcome, Autoplay::Outcome::GaveUp);
  EXPECT_EQ(skipped.detail, "no winning arrangement within 16 slides");
  EXPECT_TRUE(skipped.moves.empty());

  const Autoplay::LevelRun& won = autoplay->runs()[1];
  EXPECT_EQ(won.levelIndex, 1);
  EXPECT_EQ(won.outcome, Autoplay::Outcome::Completed) << won.detail;
  // Three slides: on (0, 2), beside the meeting cell, both crowds would take the +5 (10 against
  // 13), so the solution carries it one cell further down the corridor.
  EXPECT_EQ(won.moves.size(), 3u);
}

}  // namespace
}  // namespace hc
