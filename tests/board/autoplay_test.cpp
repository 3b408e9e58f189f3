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

// On a small phone (or a browser window) the finger's lead-in still clears the drag threshold,
// which is a fixed number of screen pixels.
TEST_F(AutoplayTest, SlidesOnASmallScreenToo) {
  Screen::SetSize(360, 640);
  Autoplay* autoplay = Boot({SideColumnCorridor(8, {1, 3})});
  autoplay->continueAfterResult = false;
  const bool ran = RunUntil([&] { return !autoplay->runs().empty(); }, 60.0f);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  ASSERT_TRUE(ran);
  EXPECT_EQ(autoplay->runs().front().outcome, Autoplay::Outcome::Completed) << autoplay->runs().front().detail;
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

// An open board: the user's crowd (4) in one corner and the enemy's (6) in the opposite one, a
// +5 beside the user's crowd on the nearest row, to be slid onto the path; with `walls`, rows of
// obstacles every other row leave a gap at alternate ends, so the path winds across the board.
std::shared_ptr<Level> OpenBoard(int width, int height, int walls = 0) {
  auto level = std::make_shared<Level>();
  level->width = width;
  level->height = height;
  level->time = 120;
  const CellCoord player{0, 0};
  const CellCoord enemy = walls % 2 == 0 ? CellCoord{width - 1, height - 1} : CellCoord{0, height - 1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (CellCoord(x, y) != player && CellCoord(x, y) != enemy) level->AddEntity({x, y}, LevelEntityType::Tile, 0);
  level->AddEntity(player, LevelEntityType::TilePlayer, 0)->count = 4;
  level->AddEntity(enemy, LevelEntityType::TileEnemy, 0)->count = 6;
  level->AddEntity({1, 0}, LevelEntityType::Goal, 0)->count = 5;
  for (int k = 0; k < walls; ++k) {
    const int gap = k % 2 == 0 ? width - 1 : 0;
    for (int x = 0; x < width; ++x)
      if (x != gap) level->AddEntity({x, 2 * k + 1}, LevelEntityType::Obstacle, 0);
  }
  return level;
}

TEST_F(AutoplayTest, BoardsUpToTheLargestPlayOut) {
  // Every size a board level may have, up to 64 cells a side: the crowds walk the whole board,
  // meet and fight, and the level is decided. The winding board's crowds walk some 320 cells
  // each, longer than any fight takes.
  struct Case {
    int width, height, walls;
  };
  const Case cases[] = {{28, 28, 0}, {40, 40, 0}, {64, 64, 0}, {64, 3, 0}, {3, 64, 0}, {40, 29, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.walls << " walls");
    TearDown();
    SetUp();
    Autoplay* autoplay = Boot({OpenBoard(c.width, c.height, c.walls)});
    autoplay->continueAfterResult = false;
    // A coarse step keeps the long walks quick; the crowds step on their own fixed clock.
    ASSERT_TRUE(engine->StepUntil([&] { return !autoplay->runs().empty(); }, 0.05f, 6000));
    const Autoplay::LevelRun& run = autoplay->runs().front();
    EXPECT_EQ(run.outcome, Autoplay::Outcome::Completed) << run.detail;
    EXPECT_TRUE(run.forecast.win);
  }
}

}  // namespace
}  // namespace hc
