// The board solver: tile arithmetic, the fight forecast along the split paths, the sliding rules
// and the breadth-first search for the shortest winning slides.

#include "board/board_solver.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "board_sketch.h"
#include "levels/crowd_count.h"

namespace hc {
namespace {

using T = LevelEntityType;

// --- tiles -----------------------------------------------------------------------------------

constexpr int kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kMaxCrowd = CrowdCount::MAX_CROWD_COUNT;

TEST(BoardSolverTile, AppliesItsCountOncePerCrossing) {
  struct Case {
    T type;
    int value;
    int64_t members;
    int64_t expected;
  };
  const Case cases[] = {
      {T::Goal, 5, 3, 8},
      {T::GoalMul, 3, 7, 21},
      {T::Trap, 3, 10, 7},
      {T::Trap, 5, 2, 0},      // a trap never takes more members than the crowd has
      {T::TrapDiv, 2, 7, 4},   // loses 7 / 2 = 3
      {T::TrapDiv, 3, 10, 7},  // loses 10 / 3 = 3
      {T::TrapDiv, 2, 1, 1},   // loses 1 / 2 = 0
      {T::Goal, 0, 4, 4},
      {T::GoalMul, 0, 4, 4},  // a count of 0 does nothing
      {T::Goal, -2, 4, 4},
      {T::Trap, -2, 4, 4},  // the wrong sign for the layer does nothing
      {T::Obstacle, 3, 4, 4},
      {T::GoalMul, 2, 0, 0},
      // Saturation at the one maximum the game's crowds use too.
      {T::GoalMul, kIntMax, 4, kMaxCrowd},
      {T::Goal, kIntMax, 4, kMaxCrowd},
      {T::GoalMul, 2, kMaxCrowd, kMaxCrowd},
      {T::Goal, 1, kMaxCrowd, kMaxCrowd},
      {T::TrapDiv, 1, 7, 0},     // loses 7 / 1 = 7
      {T::Trap, kIntMax, 4, 0},  // more than the count
  };
  for (const Case& c : cases) {
    const SolverTile tile{c.type, c.value, {}};
    EXPECT_EQ(tile.Apply(c.members), c.expected) << static_cast<int>(c.type) << " " << c.value << " on " << c.members;
  }
}

TEST(BoardSolverTile, LabelsReadAsTheGameShowsThem) {
  EXPECT_EQ((SolverTile{T::Goal, 5, {}}.Label()), "+5");
  EXPECT_EQ((SolverTile{T::Trap, 3, {}}.Label()), "-3");
  EXPECT_EQ((SolverTile{T::GoalMul, 2, {}}.Label()), "x2");
  EXPECT_EQ((SolverTile{T::TrapDiv, 4, {}}.Label()), "/4");
  EXPECT_EQ((SolverTile{T::Obstacle, 0, {}}.Label()), "##");
  EXPECT_EQ((SolverTile{T::Goal, 0, {}}.Label()), "0");
  // A negative value in the file shows the other sign, as the game's label does.
  EXPECT_EQ((SolverTile{T::Trap, -3, {}}.Label()), "+3");
}

// --- the model -------------------------------------------------------------------------------

TEST(BoardSolverModel, RefusesLevelsThatAreNotOneCrowdAgainstOne) {
  struct Case {
    std::vector<std::string> rows;
    std::string error;
  };
  const Case cases[] = {
      {{"   "}, "no floor cell"},
      {{"P.."}, "needs one player crowd and one enemy crowd, found 1 and 0"},
      {{"P.E", "P.."}, "needs one player crowd and one enemy crowd, found 2 and 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(BoardModel::FromLevel(BoardSketch(c.rows, 3, 3).level, &error).has_value());
    EXPECT_EQ(error, c.error);
  }
  // A level not a board at all is said so by the search too.
  const SolveResult result = SolveBoard(BoardSketch({"P.."}, 1, 1).level);
  EXPECT_EQ(result.status, SolveStatus::NotABoard);
}

TEST(BoardSolverModel, KeepsTheGameControllersTileOrder) {
  // Entity order mixes the kinds; the board builder makes traps, divides, bonuses, multiplies
  // and obstacles in that order, and the first tile found on a cell is the first of that order.
  BoardSketch sketch({"P....E"}, 1, 1);
  sketch.Put(T::Obstacle, {1, 0}).Put(T::GoalMul, {2, 0}, 2).Put(T::Goal, {3, 0}, 1).Put(T::Trap, {4, 0}, 1);
  sketch.Put(T::TrapDiv, {2, 0}, 2).Put(T::Trap, {1, 0}, 2);
  const BoardModel model = sketch.Model();
  std::vector<std::pair<T, int>> kinds;
  for (const SolverTile& t : model.tiles()) kinds.emplace_back(t.type, t.value);
  const std::vector<std::pair<T, int>> expected = {{T::Trap, 1}, {T::Trap, 2},    {T::TrapDiv, 2},
                                                   {T::Goal, 1}, {T::GoalMul, 2}, {T::Obstacle, 0}};
  EXPECT_EQ(kinds, expected);
}

TEST(BoardSolverModel, SlidesOnlyOntoFreeFloorCells) {
  //   row 1:  . . .
  //   row 0:  P . E  with a tile at (1, 1) and another at (0, 1)
  BoardSketch sketch({"...", "P.E"}, 1, 1);
  sketch.Put(T::Goal, {1, 1}, 1).Put(T::Goal, {0, 1}, 2);
  const BoardModel model = sketch.Model();
  const std::vector<CellCoord> cells = model.StartCells();
  struct Case {
    SolverMove move;
    bool allowed;
  };
  const Case cases[] = {
      {{{1, 1}, 2}, true},   // south onto free floor
      {{{1, 1}, 1}, true},   // east
      {{{1, 1}, 0}, false},  // north: no floor there
      {{{1, 1}, 3}, false},  // west: another tile stands there
      {{{0, 1}, 2}, false},  // south: the player's crowd cell
      {{{2, 0}, 0}, false},  // no tile at (2, 0)
  };
  for (const Case& c : cases) {
    std::vector<CellCoord> after = cells;
    EXPECT_EQ(model.Slide(after, c.move), c.allowed) << DescribeMove(c.move);
    if (c.allowed)
      EXPECT_EQ(after[static_cast<size_t>(BoardModel::TileAt(cells, c.move.tile))], c.move.target());
    else
      EXPECT_EQ(after, cells);
  }
}

// --- the forecast ----------------------------------------------------------------------------

TEST(BoardSolverForecast, SplitsTheCorridorAndCountsEachHalf) {
  // A corridor of five cells: the player walks 3 cells (its own, then (1, 0), then the meeting
  // cell (2, 0)); the enemy walks (4, 0), (3, 0), (2, 0).
  struct Case {
    const char* what;
    T type;
    CellCoord at;
    int value;
    int64_t playerAtMeet, enemyAtMeet;
    bool win, contested;
  };
  const Case cases[] = {
      // The player's last cell before the meeting cell lies beside it: the enemy's members chase
      // the player's tail back onto it and take the bonus too (10 against 13, and 10 against 16).
      {"a bonus on the player's half", T::Goal, {1, 0}, 5, 10, 8, false, false},
      {"a bonus on the enemy's half", T::Goal, {3, 0}, 5, 5, 13, false, false},
      {"a multiply on the player's half", T::GoalMul, {1, 0}, 2, 10, 8, false, false},
      // The player's 5 beat the 4 left of the enemy, but the last enemy members flee back onto
      // (3, 0) with the winners after them: the -4 takes the one survivor, and the /2 may act
      // while all 5 still stand (5 - 2 = 3 against 4).
      {"a trap on the enemy's half", T::Trap, {3, 0}, 4, 5, 4, false, false},
      {"a divide on the enemy's half", T::TrapDiv, {3, 0}, 2, 5, 4, false, false},
      // On the meeting cell both crowds take the tile, and when is not certain: the player's
      // gain is not counted on, the enemy's is.
      {"a bonus on the meeting cell", T::Goal, {2, 0}, 5, 10, 13, false, true},
  };
  for (const Case& c : cases) {
    BoardSketch sketch({"P...E"}, 5, 8);
    sketch.Put(c.type, c.at, c.value);
    const BoardModel model = sketch.Model();
    const Forecast f = model.Predict(model.StartCells());
    ASSERT_TRUE(f.hasPath) << c.what;
    EXPECT_EQ(f.playerPath, (std::vector<CellCoord>{{0, 0}, {1, 0}, {2, 0}})) << c.what;
    EXPECT_EQ(f.enemyPath, (std::vector<CellCoord>{{4, 0}, {3, 0}, {2, 0}})) << c.what;
    EXPECT_EQ(f.meet, (CellCoord{2, 0})) << c.what;
    EXPECT_EQ(f.playerAtMeet, c.playerAtMeet) << c.what;
    EXPECT_EQ(f.enemyAtMeet, c.enemyAtMeet) << c.what;
    EXPECT_EQ(f.win, c.win) << c.what;
    EXPECT_EQ(f.win, f.margin > 0) << c.what;
    EXPECT_EQ(f.contestedMeet, c.contested) << c.what;
  }
}

TEST(BoardSolverForecast, ATieLosesBecauseTheFightIsOneForOne) {
  BoardSketch sketch({"P...E"}, 6, 3);
  sketch.Put(T::Goal, {3, 0}, 3);
  const BoardModel model = sketch.Model();
  const Forecast f = model.Predict(model.StartCells());
  EXPECT_EQ(f.margin, 0);
  EXPECT_FALSE(f.win);
}

TEST(BoardSolverForecast, TheFightReachesTheTilesAroundTheMeetingCell) {
  // Corridors of five and six cells, the player's crowd on the left. With five cells both crowds
  // step onto (2, 0); with six the player's last cell is (2, 0) and the enemy stops on (3, 0).
  // Around the meeting cell the player may run into any trap its path did not give it, and the
  // enemy's chasers may take any bonus their path did not give them, on the player's half too.
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int playerCount, enemyCount;
    T type;
    CellCoord at;
    int value;
    bool win;
    int64_t margin, playerLeft, enemyLeft;
    std::vector<CellCoord> spread, enemySpread;
  };
  const Case cases[] = {
      {"a bonus the enemy crossed is no gift to the player",
       {"P...E"},
       9,
       4,
       T::Goal,
       {3, 0},
       2,
       true,
       3,
       3,
       0,
       {},
       {}},
      {"a trap the enemy crossed leaves survivors", {"P...E"}, 9, 6, T::Trap, {3, 0}, 2, true, 3, 3, 0, {{3, 0}}, {}},
      {"a trap the enemy crossed takes every survivor",
       {"P...E"},
       3,
       4,
       T::Trap,
       {3, 0},
       2,
       false,
       0,
       0,
       0,
       {{3, 0}},
       {}},
      {"the enemy wins", {"P...E"}, 2, 6, T::Goal, {1, 0}, 2, false, -4, 0, 4, {}, {{1, 0}}},
      {"a trap beside the meeting cell", {"..   ", "P...E"}, 9, 4, T::Trap, {1, 1}, 2, true, 3, 3, 0, {{1, 1}}, {}},
      {"a bonus out of reach", {".    ", "P...E"}, 4, 6, T::Goal, {0, 1}, 9, false, -2, 0, 2, {}, {}},
      // Six cells: the enemy stops on (3, 0), yet its members may still reach the meeting cell
      // and its bonus, so the player cannot count on it.
      {"a bonus on the meeting cell of an even path", {"P....E"}, 4, 6, T::Goal, {2, 0}, 3, false, -5, 0, 5, {}, {}},
      {"a trap where the enemy stood", {"P....E"}, 7, 6, T::Trap, {3, 0}, 2, true, 1, 1, 0, {{3, 0}}, {}},
      // The player takes the +3 on its last cell before the meeting cell; the enemy's members
      // chase the player's tail back onto that cell and take it as well.
      {"a bonus on the player's last cell", {"P...E"}, 6, 4, T::Goal, {1, 0}, 3, true, 2, 2, 0, {}, {{1, 0}}},
      {"a bonus on the player's last cell of an even path",
       {"P....E"},
       6,
       4,
       T::Goal,
       {1, 0},
       3,
       true,
       2,
       2,
       0,
       {},
       {{1, 0}}},
      {"a bonus beside the meeting cell", {"  .  ", "P...E"}, 5, 4, T::Goal, {2, 1}, 3, false, -2, 0, 2, {}, {{2, 1}}},
      {"a factor beside the enemy's stand",
       {"    . ", "P....E"},
       9,
       4,
       T::GoalMul,
       {4, 1},
       2,
       true,
       1,
       1,
       0,
       {},
       {{4, 1}}},
      // Two cells back is out of the chase's reach.
      {"a bonus two cells before the meeting cell", {"P.....E"}, 6, 4, T::Goal, {1, 0}, 3, true, 5, 5, 0, {}, {}},
  };
  for (const Case& c : cases) {
    BoardSketch sketch(c.rows, c.playerCount, c.enemyCount);
    sketch.Put(c.type, c.at, c.value);
    const BoardModel model = sketch.Model();
    const Forecast f = model.Predict(model.StartCells());
    ASSERT_TRUE(f.hasPath) << c.what;
    EXPECT_EQ(f.win, c.win) << c.what;
    EXPECT_EQ(f.margin, c.margin) << c.what;
    EXPECT_EQ(f.playerLeft, c.playerLeft) << c.what;
    EXPECT_EQ(f.enemyLeft, c.enemyLeft) << c.what;
    EXPECT_EQ(f.spreadCells, c.spread) << c.what;
    EXPECT_EQ(f.enemySpreadCells, c.enemySpread) << c.what;
  }
}

TEST(BoardSolverForecast, CountsABonusInTheChasersReachForTheEnemyToo) {
  // The autoplay corridor: seven cells up column 0 with a side column from row 1 to row 3, the
  // player (5) at the bottom, the enemy (8) at the top, meeting on (0, 3). Played in the game, the
  // enemy's members chase the player's tail back onto (0, 2) and take a +5 there as well; only
  // on (0, 1) does the +5 stay the player's alone.
  struct Case {
    CellCoord at;
    bool win;
    int64_t margin;
    std::vector<CellCoord> enemySpread;
  };
  const Case cases[] = {
      {{0, 1}, true, 2, {}},         {{0, 2}, false, -3, {{0, 2}}},  // 10 against 13
      {{1, 2}, false, -8, {{1, 2}}},  // off the player's path, in the enemy's reach: 5 against 13
      {{1, 3}, false, -8, {{1, 3}}}, {{1, 1}, false, -3, {}},  // out of everyone's reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "+5 on (" << c.at.x << ", " << c.at.y << ")");
    BoardSketch sketch({"E ", ". ", ". ", "..", "..", "..", "P "}, 5, 8);
    sketch.Put(T::Goal, c.at, 5);
    const BoardModel model = sketch.Model();
    const Forecast f = model.Predict(model.StartCells());
    ASSERT_TRUE(f.hasPath);
    EXPECT_EQ(f.meet, (CellCoord{0, 3}));
    EXPECT_EQ(f.win, c.win);
    EXPECT_EQ(f.margin, c.margin);
    EXPECT_EQ(f.enemySpreadCells, c.enemySpread);
  }
}

TEST(BoardSolverForecast, FollowsTheGamesPathRules) {
  // Crowds side by side: the player's half is its own cell, the enemy walks onto it.
  {
    const BoardModel model = BoardSketch({"PE"}, 2, 1).Model();
    const Forecast f = model.Predict(model.StartCells());
    ASSERT_TRUE(f.hasPath);
    EXPECT_EQ(f.playerPath, (std::vector<CellCoord>{{0, 0}}));
    EXPECT_EQ(f.enemyPath, (std::vector<CellCoord>{{1, 0}, {0, 0}}));
    EXPECT_TRUE(f.win);
  }
  // An obstacle north of the player's crowd seals it, even with the east side open.
  {
    BoardSketch sketch({".  ", "P.E"}, 9, 1);
    sketch.Put(T::Obstacle, {0, 1});
    const BoardModel model = sketch.Model();
    EXPECT_FALSE(model.Predict(model.StartCells()).hasPath);
  }
  // An obstacle across the only corridor: no path; counted tiles let paths through.
  {
    BoardSketch blocked({"P.E"}, 9, 1), open({"P.E"}, 9, 1);
    blocked.Put(T::Obstacle, {1, 0});
    open.Put(T::Trap, {1, 0}, 1);
    EXPECT_FALSE(blocked.Model().Predict(blocked.Model().StartCells()).hasPath);
    EXPECT_TRUE(open.Model().Predict(open.Model().StartCells()).hasPath);
  }
}

// --- the search ------------------------------------------------------------------------------

std::vector<CellCoord> Play(const BoardModel& model, const std::vector<SolverMove>& moves) {
  std::vector<CellCoord> cells = model.StartCells();
  for (const SolverMove& m : moves) EXPECT_TRUE(model.Slide(cells, m)) << DescribeMove(m);
  return cells;
}

TEST(BoardSolverSearch, FindsTheShortestWinningSequence) {
  //   row 2:  . . .           the +4 starts two slides away from the player's half
  //   row 1:  . . .
  //   row 0:  P . . . . . E   the player (4) must pass a +4 to beat the enemy (7), on (1, 0):
  //                           beside the meeting cell (3, 0) the enemy would take it as well
  BoardSketch sketch({"...    ", "...    ", "P.....E"}, 4, 7);
  sketch.Put(T::Goal, {1, 2}, 4);
  const BoardModel model = sketch.Model();
  const SolveResult result = SolveBoard(model);
  ASSERT_EQ(result.status, SolveStatus::Solved) << result.reason;
  EXPECT_EQ(result.reason, "solved in 2 slides");
  ASSERT_EQ(result.moves.size(), 2u);
  EXPECT_FALSE(result.start.win);
  const Forecast after = model.Predict(Play(model, result.moves));
  EXPECT_TRUE(after.win);
  EXPECT_EQ(after.margin, result.end.margin);
  EXPECT_EQ(result.end.playerAtMeet, 8);
  // One slide is not enough from here: the +4 is two rows above the player's half.
  for (int d = 0; d < 4; ++d) {
    std::vector<CellCoord> cells = model.StartCells();
    if (model.Slide(cells, {{1, 2}, d})) {
      EXPECT_FALSE(model.Predict(cells).win) << DirectionName(d);
    }
  }
}

TEST(BoardSolverSearch, SaysWhyThereIsNoSolution) {
  struct Case {
    const char* what;
    BoardSketch sketch;
    SolverOptions options;
    SolveStatus status;
    std::string reason;
  };
  SolverOptions shallow;
  shallow.maxSlides = 3;
  Case cases[] = {
      {"won before any slide", BoardSketch({"P.E"}, 5, 2), {}, SolveStatus::AlreadyWon, "already won at start"},
      {"an obstacle that can only slide along the corridor",
       BoardSketch({"P...E"}, 9, 1).Put(T::Obstacle, {2, 0}),
       {},
       SolveStatus::NoPath,
       "no path"},
      {"an enemy too large for every arrangement",
       BoardSketch({"...", "P.E"}, 2, 9).Put(T::Goal, {1, 1}, 1),
       {},
       SolveStatus::NoWin,
       "no winning arrangement within 16 slides"},
      {"a search cut short by its depth", BoardSketch({"......", "P....E"}, 2, 9).Put(T::Goal, {0, 1}, 1), shallow,
       SolveStatus::NoWin, "no winning arrangement within 3 slides"},
  };
  for (Case& c : cases) {
    const SolveResult result = SolveBoard(c.sketch.level, c.options);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.reason, c.reason) << c.what;
    EXPECT_TRUE(result.moves.empty()) << c.what;
    EXPECT_FALSE(result.ok()) << c.what;
  }
}

TEST(BoardSolverSearch, StopsAtTheStateLimitAndSaysSo) {
  BoardSketch sketch({"......", "......", "P....E"}, 1, 50);
  sketch.Put(T::Goal, {0, 2}, 1).Put(T::Trap, {1, 2}, 1).Put(T::Goal, {2, 2}, 2);
  SolverOptions options;
  options.stateLimit = 40;
  const SolveResult result = SolveBoard(sketch.level, options);
  EXPECT_EQ(result.status, SolveStatus::NoWin);
  EXPECT_TRUE(result.hitStateLimit);
  EXPECT_EQ(result.statesVisited, 40);
  EXPECT_LT(result.depthSearched, options.maxSlides);
  EXPECT_EQ(result.reason, "no winning arrangement within " + std::to_string(result.depthSearched) + " slides");
}

TEST(BoardSolverSearch, CountsEachArrangementOnceWhateverTileStandsWhere) {
  // 3 x 3 with the crowds on two corners: 7 free cells. Two different tiles can stand in 7 x 6
  // ways; two alike in 7 x 6 / 2, since swapping them changes nothing.
  SolverOptions all;
  all.countWinning = true;
  all.maxSlides = 64;
  BoardSketch different({"..E", "...", "P.."}, 1, 50), alike({"..E", "...", "P.."}, 1, 50);
  different.Put(T::Goal, {1, 1}, 1).Put(T::Goal, {2, 1}, 2);
  alike.Put(T::Goal, {1, 1}, 1).Put(T::Goal, {2, 1}, 1);
  EXPECT_EQ(SolveBoard(different.level, all).statesVisited, 42);
  EXPECT_EQ(SolveBoard(alike.level, all).statesVisited, 21);
}

TEST(BoardSolverSearch, CountsWinningArrangementsWhenAsked) {
  // A corridor with one side row: the +3 wins only on (1, 0), the cell of the player's half out
  // of the enemy's reach (on (2, 0), beside the meeting cell, the enemy takes it as well); the
  // other places leave the player short.
  BoardSketch sketch({".......", "P.....E"}, 3, 5);
  sketch.Put(T::Goal, {2, 1}, 3);
  SolverOptions all;
  all.countWinning = true;
  const SolveResult result = SolveBoard(sketch.level, all);
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.winningStates, 1);
  EXPECT_EQ(result.statesVisited, 12);  // the tile on any of the 12 free cells
  EXPECT_EQ(Play(sketch.Model(), result.moves), (std::vector<CellCoord>{{1, 0}}));
}

TEST(BoardSolverSearch, PlacedTilesStartTheSearchWhereTheyStand) {
  BoardSketch sketch({".......", "P.....E"}, 3, 5);
  sketch.Put(T::Goal, {4, 1}, 3);
  BoardModel model = sketch.Model();
  EXPECT_FALSE(model.PlaceTiles({}));
  ASSERT_TRUE(model.PlaceTiles({{1, 0}}));
  EXPECT_EQ(SolveBoard(model).status, SolveStatus::AlreadyWon);
}

// --- the picture -----------------------------------------------------------------------------

TEST(BoardSolverPicture, DrawsTheTopRowFirstWithTilesCrowdsAndPaths) {
  BoardSketch sketch({"..  ", "P..E"}, 3, 5);
  sketch.Put(T::GoalMul, {1, 1}, 2).Put(T::Trap, {2, 0}, 1);
  const BoardModel model = sketch.Model();
  const Forecast f = model.Predict(model.StartCells());
  const std::string picture = DrawBoard(model, model.StartCells(), &f);
  // Five characters a cell, right-aligned; a path mark follows the cell's own text.
  const std::string expected =
      "        0    1    2    3\n"
      "  1     .   x2          \n"
      "  0   P3*   .X  -1o  E5o\n";
  EXPECT_EQ(picture.substr(0, expected.size()), expected);
  EXPECT_NE(picture.find("* player path, o enemy path, X meeting cell"), std::string::npos);
  // Without a forecast no path is marked.
  const std::string plain = DrawBoard(model, model.StartCells());
  EXPECT_NE(plain.find("  0    P3    .   -1   E5\n"), std::string::npos);
}

}  // namespace
}  // namespace hc
