// The maze read for play (MazeLayout), the energy asked for, and the solver's plans.
#include "maze/maze_solver.h"

#include <gtest/gtest.h>

#include "levels/level.h"
#include "maze/maze_fixture.h"
#include "maze/maze_layout.h"

namespace hc {
namespace {

using enum LevelEntityType;

// In one pair the weaker record comes first (wall, then laser), in the other last (flame, then
// wall), so the kind decides and not the order of storing.
TEST(MazeLayout, MergesBothRecordsOfAWallIntoOneSideOfTheStrongerKind) {
  Level level;
  level.width = 3;
  level.height = 1;
  for (int x = 0; x < 3; ++x) level.AddEntity({x, 0}, Tile, 0);
  level.AddEntity({0, 0}, Wall, 1);              // the side between 0 and 1 ...
  level.AddEntity({1, 0}, WallLaser, 3);         // ... stored again from the other cell as a laser
  level.AddEntity({2, 0}, WallFlameThrower, 3);  // the jet burns in cell 2
  level.AddEntity({1, 0}, Wall, 1);
  level.AddEntity({5, 0}, WallEdge, 1);  // outside the grid: left out
  const MazeLayout m = MazeLayout::FromLevel(level);
  EXPECT_EQ(m.Side({0, 0}, 1), MazeSide::Laser);
  EXPECT_EQ(m.Side({1, 0}, 3), MazeSide::Laser) << "one side, seen from both cells";
  EXPECT_EQ(m.Side({1, 0}, 1), MazeSide::Flame);
  // The side is shared by cells 1 and 2, but the jet burns only in the cell whose record holds it.
  EXPECT_TRUE(m.IsFlame({2, 0}));
  EXPECT_FALSE(m.IsFlame({1, 0}));
  EXPECT_EQ(m.Side({2, 0}, 1), MazeSide::Edge) << "the record outside the grid is left out; the border is closed";
}

// The result is the smaller of the two numbers, 6 for 11 named and 6 placed. A named amount of 0
// or less asks for all the pickups.
TEST(MazeLayout, EnergyNeededIsTheLevelsAmountButNeverMoreThanItsPickups) {
  struct Case {
    int named, pickups, needed;
  };
  for (const Case& c : {Case{9, 10, 9}, Case{11, 6, 6}, Case{0, 4, 4}, Case{-1, 3, 3}, Case{5, 0, 0}})
    EXPECT_EQ(MazeEnergyNeeded(c.named, c.pickups), c.needed) << c.named << " of " << c.pickups;
}

// Counts 1 to 4 name a kind; 0, negative numbers and those past 4 fall back to dynamite.
TEST(MazeLayout, AToolItemsCountNamesItsKindAndOlderFilesReadAsDynamite) {
  struct Case {
    int32_t count;
    Tools kind;
  };
  const Case cases[] = {{0, Tools::Dynamite}, {1, Tools::Dynamite}, {2, Tools::FreezeTime}, {3, Tools::Teleport},
                        {4, Tools::Rush},     {5, Tools::Dynamite}, {-3, Tools::Dynamite}};
  Level level;
  level.width = static_cast<int>(std::size(cases));
  level.height = 1;
  for (int x = 0; x < level.width; ++x) {
    level.AddEntity({x, 0}, Tile, 0);
    level.AddEntity({x, 0}, Item, 0)->count = cases[x].count;
  }
  const MazeLayout m = MazeLayout::FromLevel(level);
  // The two lists run in parallel, one entry per item, so both sizes are checked before they are
  // indexed together.
  ASSERT_EQ(m.tools.size(), std::size(cases));
  ASSERT_EQ(m.toolKinds.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(m.tools[i], CellCoord(static_cast<int>(i), 0));
    EXPECT_EQ(m.toolKinds[i], cases[i].kind) << "count " << cases[i].count;
  }
}

// A player tile and a goal are not enough to make a level a maze.
TEST(MazeLayout, TellsMazesFromBoards) {
  EXPECT_TRUE(IsMazeLevel(*MazeLevelFromRows({"S.G"})));
  Level board;
  board.AddEntity({0, 0}, Tile, 0);
  board.AddEntity({0, 0}, TilePlayer, 0);
  board.AddEntity({1, 0}, Goal, 0);
  EXPECT_FALSE(IsMazeLevel(board));
}

// A time of 0 does not mean zero seconds: the plans below are solved with it, while a time of 1
// can be refused as too short.
MazeSolveResult Solve(const std::shared_ptr<Level>& level, int time = 0) {
  return SolveMaze(MazeLayout::FromLevel(*level), time);
}

// The first row is the top one, so 'G' is (0, 2) and 'S' is (0, 0). One way through is right over
// the pickup to (2, 0), up to (2, 2), then left to the goal.
TEST(MazeSolver, CollectsTheEnergyThenRollsThroughTheDroppedCage) {
  const MazeSolveResult r = Solve(MazeLevelFromRows({"G..",  //
                                                     "...",  //
                                                     "S.e"}));
  ASSERT_TRUE(r.solved) << r.reason;
  ASSERT_FALSE(r.moves.empty());
  EXPECT_EQ(r.moves.back().to, CellCoord(0, 2)) << "the plan ends on the goal";
  EXPECT_EQ(r.collected, 1);
  // Every dash starts where the one before ended.
  for (size_t i = 1; i < r.moves.size(); ++i) EXPECT_EQ(r.moves[i].from, r.moves[i - 1].to);
}

TEST(MazeSolver, StopsWithATapBeforeSpikesAndNeverEntersThem) {
  // The energy lies between the start and the spikes of one corridor; the goal sits above.
  const MazeSolveResult r = Solve(MazeLevelFromRows({"..G..",  //
                                                     "S.e^."},
                                                    0, {{{1, 0}, 2, Wall}, {{3, 0}, 2, Wall}, {{4, 0}, 2, Wall}}));
  ASSERT_TRUE(r.solved) << r.reason;
  // Untapped, this dash would run from x 2 on into the spikes at x 3. The side above (2, 0) is
  // left open, so the goal at (2, 1) is one swipe up from the stop.
  const MazeMove& first = r.moves.front();
  EXPECT_EQ(first.to, CellCoord(2, 0));
  EXPECT_EQ(first.tapCells, 2) << "a tap stops the dash on the pickup, short of the spikes";
  for (const MazeMove& m : r.moves) EXPECT_NE(m.to, CellCoord(3, 0));
}

TEST(MazeSolver, PassesADoorOnlyWaitingForItToBeDown) {
  // A door closes the start's corridor from the rest of the maze; the way back is open.
  const MazeSolveResult r = Solve(MazeLevelFromRows({"G.e",  //
                                                     "S.."},
                                                    0, {{{1, 0}, 1, WallSlidingDoor}, {{1, 0}, 2, Wall}}));
  ASSERT_TRUE(r.solved) << r.reason;
  // Guards against an empty check: without it, a plan that met no door would pass the loop.
  bool passed = false;
  for (const MazeMove& m : r.moves)
    if (m.door) {
      EXPECT_TRUE(m.doorDown);
      EXPECT_GT(m.to.x, m.doorCell.x) << "a door planned down is one the dash goes through";
      passed = true;
    }
  EXPECT_TRUE(passed);
}

TEST(MazeSolver, RefusesWhatItCannotMakeSafe) {
  struct Case {
    const char* what;
    std::shared_ptr<Level> level;
    int time;
  };
  // In the first case the spikes fill the one open way to the energy; in the second the jet burns
  // in the energy's own cell. The third needs 7 cells right, 1 up and 7 back in 1 s. In the last,
  // a wall above the start leaves the door as its only way out.
  const Case cases[] = {
      {"energy behind spikes", MazeLevelFromRows({"G.^e", "S..."}, 0, {{{2, 0}, 2, Wall}, {{3, 0}, 2, Wall}}), 0},
      {"energy behind a flame jet",
       MazeLevelFromRows({"G..e", "S..."}, 0, {{{3, 1}, 0, WallFlameThrower}, {{2, 0}, 2, Wall}, {{3, 0}, 2, Wall}}),
       0},
      {"too little time", MazeLevelFromRows({"G.......", "S......e"}, 1), 1},
      {"a door beside the start that nothing else leads around",
       MazeLevelFromRows({"G.", "Se"}, 0, {{{0, 0}, 1, WallSlidingDoor}, {{0, 0}, 2, Wall}}), 0},
  };
  for (const Case& c : cases) {
    const MazeSolveResult r = Solve(c.level, c.time);
    EXPECT_FALSE(r.solved) << c.what;
    EXPECT_FALSE(r.reason.empty()) << c.what;
  }
}

TEST(MazeSolver, NeverRestsOnAHoleAndNeverCrossesOneThatMayBeOpen) {
  // The corridor's pickups lie past a hole; the ball must cross it, come back and cross again.
  const MazeSolveResult r = Solve(MazeLevelFromRows({"G....",  //
                                                     "So.ee"},
                                                    0, {{{1, 0}, 2, Wall}, {{2, 0}, 2, Wall}, {{3, 0}, 2, Wall}}));
  ASSERT_TRUE(r.solved) << r.reason;
  // Far enough in the past that the first crossing counts as one over a closed hole.
  float lastCross = -100;
  for (const MazeMove& m : r.moves) {
    EXPECT_NE(m.to, CellCoord(1, 0)) << "no rest on the hole";
    // A dash crosses if it runs along row 0 from one side of x 1 to the other: 0 to 4 does, 2 to 4
    // does not.
    const bool crosses =
        m.from.y == 0 && m.to.y == 0 && std::min(m.from.x, m.to.x) < 1 && std::max(m.from.x, m.to.x) > 1;
    if (!crosses) continue;
    // A second crossing comes either before the hole can open or after it has closed again.
    const float gap = m.start - lastCross;
    // Gaps between the two bounds are refused, since the hole may be open then. The margin
    // shortens the early bound, so a dash that starts slightly late still gets over.
    EXPECT_TRUE(gap < kHoleOpensAfter - kTimingMargin || gap > kHoleClosedAfter) << gap;
    lastCross = m.start;
  }
}

}  // namespace
}  // namespace hc
