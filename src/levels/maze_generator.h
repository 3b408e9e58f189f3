#pragma once
// The five maze generators. Each fills a rows-by-columns grid of MazeCell wall flags so that every
// cell can be reached from every other; the level generator (level_generator.cpp) turns the flags
// into wall entities. Every random choice comes from the global source (platform/core/random.h), so a
// maze repeats when that source is seeded first.
//
// Grid directions of the mazes (not the level's, see level.h): Right = column + 1,
// Front = row + 1, Left = column - 1, Back = row - 1.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace hc {

enum class Direction : int32_t { Start = 0, Right = 1, Front = 2, Left = 3, Back = 4 };

enum class MazeGenerationAlgorithm : int32_t {
  PureRecursive = 0,
  RecursiveTree = 1,
  RandomTree = 2,
  OldestTree = 3,
  RecursiveDivision = 4,
};

// One maze cell. A side counts as closed when either of its two cells flags it.
struct MazeCell {
  bool IsVisited = false;
  bool WallRight = false;  // column + 1 side
  bool WallFront = false;  // row + 1 side
  bool WallLeft = false;   // column - 1 side
  bool WallBack = false;   // row - 1 side
  bool IsGoal = false;     // a dead end, marked by the recursive and tree generators
  int32_t Type = 0;        // no generator uses it
};

class BasicMazeGenerator {
 public:
  // |rows| by |columns|, each raised to 1 when 0; every cell fresh.
  BasicMazeGenerator(int rows, int columns);
  virtual ~BasicMazeGenerator() = default;

  int RowCount() const { return mMazeRows; }
  int ColumnCount() const { return mMazeColumns; }

  // The cell at (row, column). Outside the grid it logs "row column" as an error and hands back a
  // fresh scratch cell that belongs to no place of the grid, so a caller's mistake can neither
  // crash the tool nor change the maze.
  MazeCell& GetMazeCell(int row, int column);
  const MazeCell& GetMazeCell(int row, int column) const;
  // Stores the cell; outside the grid nothing is stored and false is returned.
  bool SetMazeCell(int row, int column, const MazeCell& cell);

  // Fills the wall flags.
  virtual void GenerateMaze() = 0;

 protected:
  bool Inside(int row, int column) const { return row >= 0 && row < mMazeRows && column >= 0 && column < mMazeColumns; }
  MazeCell& Cell(int row, int column) { return mMaze[static_cast<size_t>(row) * mMazeColumns + column]; }

  int32_t mMazeRows;
  int32_t mMazeColumns;
  std::vector<MazeCell> mMaze;  // row-major, rows by columns

 private:
  mutable MazeCell _outside;  // what GetMazeCell hands out for a place outside the grid
};

// Depth-first carving from (0, 0). Written with an explicit stack of visits instead of the
// recursion it describes, so a 64 by 64 maze (depth up to rows * columns) cannot overflow the
// call stack; the order of the steps and of the random draws is that of the recursion.
class RecursiveMazeGenerator : public BasicMazeGenerator {
 public:
  using BasicMazeGenerator::BasicMazeGenerator;
  void GenerateMaze() override;

 private:
  struct Visit {
    int row;
    int column;
    Direction moveMade;
  };
  std::vector<Visit> _stack;
};

// A cell still to be worked on by the tree generators, with the move that reached it.
struct CellToVisit {
  int32_t Row = 0;
  int32_t Column = 0;
  Direction MoveMade = Direction::Start;

  friend bool operator==(const CellToVisit&, const CellToVisit&) = default;
  // "[MazeCell {0} {1}]" with Row, Column
  std::string ToString() const;
};

// Grows a tree from a random cell; GetCellInRange picks the working element of the list.
class TreeMazeGenerator : public BasicMazeGenerator {
 public:
  TreeMazeGenerator(int rows, int columns) : BasicMazeGenerator(rows, columns) {}
  void GenerateMaze() override;

  // The index, in [0, max], of the element of mCellsToVisit to work on.
  virtual int GetCellInRange(int max) = 0;

  // Some element of the list has that row and column.
  bool IsCellInList(int row, int column) const;
  // The cells still to be worked on (empty once a maze is finished).
  const std::vector<CellToVisit>& CellsToVisit() const { return mCellsToVisit; }

 protected:
  std::vector<CellToVisit> mCellsToVisit;

 private:
  void Append(const CellToVisit& cell);
  std::vector<bool> _listed;  // per cell, row-major: in mCellsToVisit now
};

// Always the newest element: a depth-first walk.
class RecursiveTreeMazeGenerator : public TreeMazeGenerator {
 public:
  using TreeMazeGenerator::TreeMazeGenerator;
  int GetCellInRange(int max) override { return max; }
};

// A uniformly random element.
class RandomTreeMazeGenerator : public TreeMazeGenerator {
 public:
  using TreeMazeGenerator::TreeMazeGenerator;
  int GetCellInRange(int max) override;
};

// Always the oldest element: breadth-first growth.
class OldestTreeMazeGenerator : public TreeMazeGenerator {
 public:
  using TreeMazeGenerator::TreeMazeGenerator;
  int GetCellInRange(int /*max*/) override { return 0; }
};

// A rectangle of the division generator: columns left to right - 1, rows bottom to top - 1.
struct IntRect {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;

  friend bool operator==(const IntRect&, const IntRect&) = default;
  // "[IntRect {0}-{1} {2}-{3}]" with left, right, bottom, top
  std::string ToString() const;
};

// Closes the border, then splits rectangles first in, first out, each wall line with one gap.
class DivisionMazeGenerator : public BasicMazeGenerator {
 public:
  DivisionMazeGenerator(int rows, int columns) : BasicMazeGenerator(rows, columns) {}
  void GenerateMaze() override;

 private:
  void DivideVertically(const IntRect& rect);
  void DivideHorizontally(const IntRect& rect);

  std::deque<IntRect> rectsToDivide;
};

// The generator named by the algorithm, or null for a value outside 0 to 4.
std::unique_ptr<BasicMazeGenerator> MakeMazeGenerator(MazeGenerationAlgorithm algorithm, int rows, int columns);

}  // namespace hc
