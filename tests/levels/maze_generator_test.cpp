/*
 * Checks the maze generators on their own, without scene objects: grid sizes, access outside the
 * grid, wall flags, goals and the choice of working element. Most tests seed the shared Random
 * source, build a maze and read it back through GetMazeCell, either flag by flag or through
 * helpers that count passages and reachable cells. The source is shared state, so the seed has to
 * be set before each generation whose outcome is compared. The recursive generator is also held
 * against a plain recursive model that must draw the same numbers in the same order.
 */
#include "levels/maze_generator.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <tuple>

#include "levels/maze_test_util.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

using testing::CountPassages;
using testing::CountReachable;
using testing::OpenFront;
using testing::OpenRight;

// Tests that loop over this table ask the same of each entry: a closed border, a spanning tree,
// and different 12 by 9 mazes for seeds 77 and 78. A new entry has to meet all of that.
constexpr MazeGenerationAlgorithm kAlgorithms[] = {
    MazeGenerationAlgorithm::PureRecursive, MazeGenerationAlgorithm::RecursiveTree, MazeGenerationAlgorithm::RandomTree,
    MazeGenerationAlgorithm::OldestTree, MazeGenerationAlgorithm::RecursiveDivision};

// Copies the cells row by row, so a snapshot keeps its values when the generator's grid changes
// later. The order is the one ReferenceRecursive uses, which lets the two be compared index by
// index.
std::vector<MazeCell> Cells(const BasicMazeGenerator& m) {
  std::vector<MazeCell> cells;
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColumnCount(); ++c) cells.push_back(m.GetMazeCell(r, c));
  return cells;
}

// The size check keeps the index into b in range. It does not tell shapes apart (3 by 4 and 4 by 3
// both hold 12 cells), so pass mazes of the same shape.
bool SameCells(const std::vector<MazeCell>& a, const std::vector<MazeCell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const MazeCell &x = a[i], &y = b[i];
    if (x.IsVisited != y.IsVisited || x.WallRight != y.WallRight || x.WallFront != y.WallFront ||
        x.WallLeft != y.WallLeft || x.WallBack != y.WallBack || x.IsGoal != y.IsGoal || x.Type != y.Type)
      return false;
  }
  return true;
}

TEST(MazeGenerator, SizesAreMadePositive) {
  // A negative size loses its sign and zero becomes one: -3 by 0 gives 3 rows and 1 column, so row
  // 2 is the last valid one.
  RecursiveMazeGenerator a(-3, 0);
  EXPECT_EQ(a.RowCount(), 3);
  EXPECT_EQ(a.ColumnCount(), 1);
  LogCapture log;
  a.GetMazeCell(2, 0);
  EXPECT_TRUE(log.Lines().empty());  // inside the grid of 3 rows
  a.GetMazeCell(3, 0);
  EXPECT_TRUE(log.Contains("3 0", LogLevel::Error));
}

TEST(MazeGenerator, CellsOutsideTheGridAreReportedAndLeaveTheMazeAlone) {
  RecursiveMazeGenerator m(2, 3);
  Random::Seed(2);
  m.GenerateMaze();
  const std::vector<MazeCell> before = Cells(m);
  LogCapture log;
  // The positions leave the grid past the last row, before the first column, and on both axes at
  // once. The error text gives row, then column.
  for (auto [row, column, text] : {std::tuple{2, 0, "2 0"}, std::tuple{0, -1, "0 -1"}, std::tuple{-1, 3, "-1 3"}}) {
    // Each call has to hand out a cleared cell that lies outside the grid: flags set at the end of
    // one round would otherwise show up in the next round's check or in the final comparison.
    MazeCell& outside = m.GetMazeCell(row, column);
    EXPECT_TRUE(log.Contains(text, LogLevel::Error)) << text;
    EXPECT_FALSE(outside.IsVisited || outside.WallRight || outside.IsGoal) << text;  // a fresh cell
    outside.WallRight = outside.IsGoal = true;                                       // written by a careless caller
  }
  EXPECT_TRUE(SameCells(before, Cells(m)));
  // Drops the three errors logged above, so the empty log below shows that SetMazeCell reports a
  // bad position through its return value alone.
  log.Clear();
  EXPECT_FALSE(m.SetMazeCell(0, 3, MazeCell{}));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(SameCells(before, Cells(m)));
  MazeCell goal;
  goal.IsGoal = true;
  EXPECT_TRUE(m.SetMazeCell(1, 2, goal));
  EXPECT_TRUE(m.GetMazeCell(1, 2).IsGoal);
  // SetMazeCell replaces the whole cell instead of merging flags: the visited mark left by the
  // generation is gone.
  EXPECT_FALSE(m.GetMazeCell(1, 2).IsVisited);
}

TEST(MazeGenerator, TextForms) {
  // The last two fields are printed in swapped order: 1, 5, 4, 2 becomes 1-5 2-4.
  EXPECT_EQ((IntRect{1, 5, 4, 2}).ToString(), "[IntRect 1-5 2-4]");
  EXPECT_EQ((CellToVisit{3, 7, Direction::Left}).ToString(), "[MazeCell 3 7]");
}

TEST(MazeGenerator, OneByOneRecursiveMazeIsAClosedDeadEnd) {
  // No seed is needed: a single cell has no free neighbour, so there is no direction to choose.
  RecursiveMazeGenerator m(1, 1);
  m.GenerateMaze();
  const MazeCell& c = m.GetMazeCell(0, 0);
  EXPECT_TRUE(c.WallRight && c.WallFront && c.WallLeft && c.WallBack);
  EXPECT_TRUE(c.IsGoal);
  EXPECT_TRUE(c.IsVisited);
}

TEST(MazeGenerator, TwoByTwoRecursiveMazeIsASpanningTree) {
  for (uint32_t seed = 0; seed < 30; ++seed) {
    Random::Seed(seed);
    RecursiveMazeGenerator m(2, 2);
    m.GenerateMaze();
    // Four shared sides: three open, the fourth flagged on at least one of its cells.
    EXPECT_EQ(CountPassages(m), 3) << "seed " << seed;
    EXPECT_EQ(CountReachable(m), 4) << "seed " << seed;
  }
}

TEST(MazeGenerator, OneRowDivisionMazeIsCutOnlyVertically) {
  for (uint32_t seed = 0; seed < 20; ++seed) {
    Random::Seed(seed);
    DivisionMazeGenerator m(1, 4);
    m.GenerateMaze();
    // Every cut runs across the one row and leaves its gap there, so every inner side is open.
    for (int c = 0; c + 1 < 4; ++c) EXPECT_TRUE(OpenRight(m, 0, c)) << "seed " << seed << " column " << c;
    for (int c = 0; c < 4; ++c) {
      const MazeCell& cell = m.GetMazeCell(0, c);
      EXPECT_TRUE(cell.WallFront && cell.WallBack);  // only the border closes the row
      EXPECT_FALSE(cell.IsVisited || cell.IsGoal);   // the division generator marks neither
    }
    EXPECT_TRUE(m.GetMazeCell(0, 0).WallLeft);
    EXPECT_TRUE(m.GetMazeCell(0, 3).WallRight);
  }
}

TEST(MazeGenerator, TreeGeneratorsPickTheirWorkingElement) {
  RecursiveTreeMazeGenerator newest(3, 3);
  OldestTreeMazeGenerator oldest(3, 3);
  RandomTreeMazeGenerator random(3, 3);
  // The argument is the highest valid index, not the number of elements, so 0 stands for a list of
  // one.
  for (int max : {0, 1, 5, 40}) {
    EXPECT_EQ(newest.GetCellInRange(max), max);
    EXPECT_EQ(oldest.GetCellInRange(max), 0);
  }
  Random::Seed(1);
  bool sawZero = false, sawMax = false;
  // 200 draws over four values are ample to meet both ends, and the fixed seed makes the outcome
  // repeatable.
  for (int i = 0; i < 200; ++i) {
    const int k = random.GetCellInRange(3);
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 3);
    sawZero = sawZero || k == 0;
    sawMax = sawMax || k == 3;
  }
  EXPECT_TRUE(sawZero && sawMax);  // [0, max] inclusive
}

// Records which element of the list each step works on.
template <typename Base>
class Watched : public Base {
 public:
  using Base::Base;
  // Relies on the generator calling this virtual method while it builds. The base's choice is
  // passed on unchanged, so recording does not alter the maze.
  int GetCellInRange(int max) override {
    const int k = Base::GetCellInRange(max);
    picks.push_back({k, max});
    return k;
  }
  // Pairs of chosen index and highest index, in call order.
  std::vector<std::pair<int, int>> picks;
};

TEST(MazeGenerator, TreeGeneratorsWorkOnTheOldestOrTheNewestElement) {
  Random::Seed(8);
  Watched<OldestTreeMazeGenerator> oldest(6, 6);
  oldest.GenerateMaze();
  // Without this check the loop below would pass on an empty record.
  ASSERT_FALSE(oldest.picks.empty());
  for (auto [k, max] : oldest.picks) EXPECT_EQ(k, 0);
  EXPECT_TRUE(oldest.CellsToVisit().empty());

  Watched<RecursiveTreeMazeGenerator> newest(6, 6);
  newest.GenerateMaze();
  for (auto [k, max] : newest.picks) EXPECT_EQ(k, max);
  EXPECT_EQ(CountReachable(oldest), 36);
  EXPECT_EQ(CountReachable(newest), 36);
}

TEST(MazeGenerator, EveryMazeConnectsEveryCellAsASpanningTree) {
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {9, 9}, {13, 4}, {16, 16}, {15, 15}};
  for (MazeGenerationAlgorithm algorithm : kAlgorithms) {
    for (auto [rows, cols] : sizes) {
      for (uint32_t seed = 1; seed <= 6; ++seed) {
        Random::Seed(seed);
        auto m = MakeMazeGenerator(algorithm, rows, cols);
        m->GenerateMaze();
        const std::string where = "algorithm " + std::to_string(static_cast<int>(algorithm)) + " size " +
                                  std::to_string(rows) + "x" + std::to_string(cols) + " seed " + std::to_string(seed);
        EXPECT_EQ(CountReachable(*m), rows * cols) << where;
        // Connected cells with exactly one passage fewer than cells leave no room for a loop: 3 by
        // 5 has 15 cells and 14 passages. Both counts are needed, since a maze with a loop and a
        // cut-off cell could also have 14.
        EXPECT_EQ(CountPassages(*m), rows * cols - 1) << where;
        // The outer border is closed.
        for (int r = 0; r < rows; ++r) {
          EXPECT_TRUE(m->GetMazeCell(r, 0).WallLeft) << where;
          EXPECT_TRUE(m->GetMazeCell(r, cols - 1).WallRight) << where;
        }
        for (int c = 0; c < cols; ++c) {
          // Rows grow towards the front, so row 0 carries the back border and the last row the
          // front border.
          EXPECT_TRUE(m->GetMazeCell(0, c).WallBack) << where;
          EXPECT_TRUE(m->GetMazeCell(rows - 1, c).WallFront) << where;
        }
      }
    }
  }
}

TEST(MazeGenerator, TheSameSeedBuildsTheSameMaze) {
  for (MazeGenerationAlgorithm algorithm : kAlgorithms) {
    Random::Seed(77);
    auto a = MakeMazeGenerator(algorithm, 12, 9);
    a->GenerateMaze();
    // Building the first maze moved the shared source on; seeding again rewinds it.
    Random::Seed(77);
    auto b = MakeMazeGenerator(algorithm, 12, 9);
    b->GenerateMaze();
    Random::Seed(78);
    auto c = MakeMazeGenerator(algorithm, 12, 9);
    c->GenerateMaze();
    EXPECT_TRUE(SameCells(Cells(*a), Cells(*b))) << static_cast<int>(algorithm);
    // Guards against a generator that ignores the source and builds one fixed maze.
    EXPECT_FALSE(SameCells(Cells(*a), Cells(*c))) << static_cast<int>(algorithm);
  }
}

TEST(MazeGenerator, AlgorithmsOutsideTheTableBuildNothing) {
  // The factory answers with null instead of falling back on a default generator, so callers must
  // check the result before using it.
  EXPECT_EQ(MakeMazeGenerator(static_cast<MazeGenerationAlgorithm>(5), 3, 3), nullptr);
  EXPECT_EQ(MakeMazeGenerator(static_cast<MazeGenerationAlgorithm>(-1), 3, 3), nullptr);
}

// The recursive generator as plain recursion, the way it reads; the real one uses its own stack.
class ReferenceRecursive {
 public:
  ReferenceRecursive(int rows, int cols) : rows(rows), cols(cols), cells(static_cast<size_t>(rows * cols)) {}
  // Start matches none of the four sides, so the first cell has no entry side to keep open.
  void Generate() { Visit(0, 0, Direction::Start); }
  std::vector<MazeCell> Cells() const { return cells; }

 private:
  MazeCell& At(int r, int c) { return cells[static_cast<size_t>(r * cols + c)]; }
  // The bounds are tested first because At does no checking of its own.
  bool Free(int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && !At(r, c).IsVisited; }
  // Each pass looks at the neighbours afresh, since the deeper visit may have taken some of them,
  // and the call returns once none is free. Walls are set on the first pass only, while the cell
  // is still unvisited.
  void Visit(int row, int col, Direction moveMade) {
    while (true) {
      std::vector<Direction> moves;
      // The order right, front, left, back decides which direction a drawn index means. It has to
      // match the generator's order, or the same draws give another maze.
      if (Free(row, col + 1)) moves.push_back(Direction::Right);
      if (Free(row + 1, col)) moves.push_back(Direction::Front);
      if (Free(row, col - 1)) moves.push_back(Direction::Left);
      if (Free(row - 1, col)) moves.push_back(Direction::Back);
      MazeCell& cell = At(row, col);
      if (!cell.IsVisited) {
        // A neighbour that is not free gets a wall, except the cell just left. After a move Right
        // from (0, 0) to (0, 1), the left side stays open although (0, 0) is visited, while the
        // back side lies outside the grid and is closed. A side towards a free neighbour stays
        // unflagged here; if that neighbour is reached by another way, it flags the shared side
        // itself.
        if (!Free(row, col + 1) && moveMade != Direction::Left) cell.WallRight = true;
        if (!Free(row + 1, col) && moveMade != Direction::Back) cell.WallFront = true;
        if (!Free(row, col - 1) && moveMade != Direction::Right) cell.WallLeft = true;
        if (!Free(row - 1, col) && moveMade != Direction::Front) cell.WallBack = true;
      }
      // Must run before IsVisited is set: only a cell with no way on at arrival is a goal, not one
      // that runs out of moves after coming back.
      if (moves.empty() && !cell.IsVisited) cell.IsGoal = true;
      cell.IsVisited = true;
      if (moves.empty()) return;
      // The upper bound is exclusive: two moves give index 0 or 1. A number is drawn even when one
      // move is left, and that counts for the sequence.
      const Direction m = moves[static_cast<size_t>(Random::Range(0, static_cast<int>(moves.size())))];
      switch (m) {
        case Direction::Right:
          Visit(row, col + 1, m);
          break;
        case Direction::Front:
          Visit(row + 1, col, m);
          break;
        case Direction::Left:
          Visit(row, col - 1, m);
          break;
        // Only Back is left here, as Start is never put into the list.
        default:
          Visit(row - 1, col, m);
          break;
      }
    }
  }
  int rows, cols;
  std::vector<MazeCell> cells;
};

TEST(MazeGenerator, ExplicitStackBuildsTheMazeOfTheRecursion) {
  for (auto [rows, cols] : {std::pair{5, 5}, std::pair{16, 16}, std::pair{64, 64}, std::pair{3, 40}}) {
    for (uint32_t seed : {1u, 2u, 99u}) {
      Random::Seed(seed);
      ReferenceRecursive reference(rows, cols);
      reference.Generate();
      // Both builds must begin at the same point of the sequence, because every draw is compared
      // through the maze it leads to.
      Random::Seed(seed);
      RecursiveMazeGenerator m(rows, cols);
      m.GenerateMaze();
      EXPECT_TRUE(SameCells(reference.Cells(), Cells(m))) << rows << "x" << cols << " seed " << seed;
    }
  }
}

TEST(MazeGenerator, LargeRecursiveMazesFitASmallStack) {
  // 128 by 128 reaches a depth of thousands of cells; on a 128 KiB stack a recursion would die.
  struct Job {
    int cells = 0;
    // Static, so that it has the plain function type pthread_create takes; the job comes in
    // through arg.
    static void* Run(void* arg) {
      auto* job = static_cast<Job*>(arg);
      Random::Seed(5);
      RecursiveMazeGenerator m(128, 128);
      m.GenerateMaze();
      job->cells = CountReachable(m);
      return nullptr;
    }
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 128 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &Job::Run, &job), 0);
  // The thread writes into job, which lives on this stack, so it has to finish before the count is
  // read and the function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.cells, 128 * 128);
}

TEST(MazeGenerator, RecursiveDeadEndsAreGoals) {
  Random::Seed(21);
  RecursiveMazeGenerator m(8, 8);
  m.GenerateMaze();
  int goals = 0;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const MazeCell& cell = m.GetMazeCell(r, c);
      EXPECT_TRUE(cell.IsVisited);
      if (!cell.IsGoal) continue;
      ++goals;
      // Left and back are read as the right side of the left neighbour and the front side of the
      // cell behind. The guards keep those indices inside the grid.
      const int open = OpenRight(m, r, c) + OpenFront(m, r, c) + (c > 0 && OpenRight(m, r, c - 1)) +
                       (r > 0 && OpenFront(m, r - 1, c));
      // A goal had no free neighbour on arrival, so the side it was entered by is its only
      // opening.
      EXPECT_EQ(open, 1) << r << " " << c;
    }
  }
  EXPECT_GT(goals, 0);
}

}  // namespace
}  // namespace hc
