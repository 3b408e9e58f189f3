/*
 * Builds mazes by marking walls on a grid of cells. The recursive generator walks with a stack,
 * and the tree generators grow from a list of cells in which GetCellInRange picks the next one;
 * both raise walls around the passages they take and mark dead ends as goals. The division
 * generator instead walls the outer edge, cuts the inside in two with a wall that has one gap, and
 * does the same to the halves. GenerateMaze does not reset the grid first, so it needs a freshly
 * made object.
 */
#include "levels/maze_generator.h"

#include <array>
#include <cstdlib>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

// The four moves in the order every generator tests them, with their steps and opposites.
struct Move {
  Direction direction;
  int dRow;
  int dColumn;
  Direction opposite;
};
// The random draws pick a position in the list of free moves, which follows this order, so
// reordering the rows changes the maze that a given run of draws produces.
constexpr std::array<Move, 4> kMoves = {{
    {Direction::Right, 0, 1, Direction::Left},
    {Direction::Front, 1, 0, Direction::Back},
    {Direction::Left, 0, -1, Direction::Right},
    {Direction::Back, -1, 0, Direction::Front},
}};

bool& WallFlag(MazeCell& cell, Direction side) {
  switch (side) {
    case Direction::Right:
      return cell.WallRight;
    case Direction::Front:
      return cell.WallFront;
    case Direction::Left:
      return cell.WallLeft;
    default:
      return cell.WallBack;
  }
}

// The side through which a cell was entered keeps open: arriving by Left came in through the
// right side, by Back through the front, by Right through the left, by Front through the back.
bool IsArrivalSide(const Move& side, Direction moveMade) { return moveMade == side.opposite; }

// Gives at least one row or column: -5 becomes 5 and 0 becomes 1. Thus cell (0, 0) exists and the
// ranges for a random start are not empty.
int Size(int n) {
  n = std::abs(n);
  return n == 0 ? 1 : n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// grid

BasicMazeGenerator::BasicMazeGenerator(int rows, int columns)
    : mMazeRows(Size(rows)), mMazeColumns(Size(columns)), mMaze(static_cast<size_t>(mMazeRows) * mMazeColumns) {}

MazeCell& BasicMazeGenerator::GetMazeCell(int row, int column) {
  if (!Inside(row, column)) {
    Log::Error(Format("{0} {1}", row, column));
    _outside = MazeCell{};
    return _outside;
  }
  return Cell(row, column);
}

const MazeCell& BasicMazeGenerator::GetMazeCell(int row, int column) const {
  if (!Inside(row, column)) {
    Log::Error(Format("{0} {1}", row, column));
    _outside = MazeCell{};
    return _outside;
  }
  // Rows lie one after another: with 5 columns, row 2, column 3 is element 13.
  return mMaze[static_cast<size_t>(row) * mMazeColumns + column];
}

bool BasicMazeGenerator::SetMazeCell(int row, int column, const MazeCell& cell) {
  if (!Inside(row, column)) return false;
  Cell(row, column) = cell;
  return true;
}

// ---------------------------------------------------------------------------------------------
// recursive

void RecursiveMazeGenerator::GenerateMaze() {
  // Each stack entry is one VisitCell call; the entry on top is the call now running. A call
  // loops: after its child returns it looks for moves again, now as a visited cell.
  _stack.clear();
  // Start is no move's opposite, so the first cell has no arrival side to keep open.
  _stack.push_back({0, 0, Direction::Start});
  std::array<const Move*, 4> available{};
  while (!_stack.empty()) {
    const Visit visit = _stack.back();
    MazeCell& cell = Cell(visit.row, visit.column);

    int count = 0;
    for (const Move& m : kMoves) {
      const int r = visit.row + m.dRow, c = visit.column + m.dColumn;
      if (Inside(r, c) && !Cell(r, c).IsVisited) available[count++] = &m;
    }
    for (const Move& m : kMoves) {
      const int r = visit.row + m.dRow, c = visit.column + m.dColumn;
      const bool isAvailable = Inside(r, c) && !Cell(r, c).IsVisited;
      // Walls are settled on the first visit only, and on this cell's own side. Going from (0, 0)
      // by Right, Front and Left to (1, 0), that last cell gets WallBack towards (0, 0), while (0,
      // 0) gets no WallFront, so both cells must be looked at to know whether a wall stands
      // between them.
      if (!isAvailable && !cell.IsVisited && !IsArrivalSide(m, visit.moveMade)) WallFlag(cell, m.direction) = true;
    }
    // A goal is a cell with nowhere to go when first entered. Both this test and the walls above
    // need the old IsVisited, so it is set after them.
    if (count == 0 && !cell.IsVisited) cell.IsGoal = true;
    cell.IsVisited = true;

    if (count == 0) {
      _stack.pop_back();
      continue;
    }
    const Move& m = *available[static_cast<size_t>(Random::Range(0, count))];
    _stack.push_back({visit.row + m.dRow, visit.column + m.dColumn, m.direction});
  }
}

// ---------------------------------------------------------------------------------------------
// trees

std::string CellToVisit::ToString() const { return Format("[MazeCell {0} {1}]", Row, Column); }

bool TreeMazeGenerator::IsCellInList(int row, int column) const {
  for (const CellToVisit& c : mCellsToVisit)
    if (c.Row == row && c.Column == column) return true;
  return false;
}

void TreeMazeGenerator::GenerateMaze() {
  // Each cell enters the list at most once (only while unvisited and not listed) and leaves it
  // visited, so a per-cell flag answers IsCellInList without scanning the list.
  _listed.assign(mMaze.size(), false);
  const int startRow = Random::Range(0, mMazeRows);
  const int startColumn = Random::Range(0, mMazeColumns);
  Append({startRow, startColumn, Direction::Start});

  std::array<const Move*, 4> available{};
  std::array<bool, 4> open{};
  while (!mCellsToVisit.empty()) {
    // GetCellInRange takes the highest valid index, not the count, so 5 listed cells give it 4.
    // Its choice decides which cell grows next.
    const size_t index = static_cast<size_t>(GetCellInRange(static_cast<int>(mCellsToVisit.size()) - 1));
    // A copy, because current is still read after the erase below.
    const CellToVisit current = mCellsToVisit[index];
    MazeCell& cell = Cell(current.Row, current.Column);

    int count = 0;
    for (size_t i = 0; i < kMoves.size(); ++i) {
      const Move& m = kMoves[i];
      const int r = current.Row + m.dRow, c = current.Column + m.dColumn;
      // A listed neighbour already has its passage; counting it as free would give it a second one
      // and so a loop.
      open[i] = Inside(r, c) && !Cell(r, c).IsVisited && !_listed[static_cast<size_t>(r) * mMazeColumns + c];
      if (open[i]) available[count++] = &m;
    }
    for (size_t i = 0; i < kMoves.size(); ++i) {
      const Move& m = kMoves[i];
      if (open[i] || cell.IsVisited || IsArrivalSide(m, current.MoveMade)) continue;
      WallFlag(cell, m.direction) = true;
      const int r = current.Row + m.dRow, c = current.Column + m.dColumn;
      // Both sides are marked here, unlike in the recursive generator. No passage is blocked: on
      // its first visit the cell has appended no neighbour yet, and its arrival side was skipped
      // above.
      if (Inside(r, c)) WallFlag(Cell(r, c), m.opposite) = true;
    }
    if (count == 0 && !cell.IsVisited) cell.IsGoal = true;
    cell.IsVisited = true;

    if (count > 0) {
      const Move& m = *available[static_cast<size_t>(Random::Range(0, count))];
      Append({current.Row + m.dRow, current.Column + m.dColumn, m.direction});
    } else {
      // The listed cells are all different, so the first element equal to the current one is
      // the one at its own index.
      mCellsToVisit.erase(mCellsToVisit.begin() + static_cast<std::ptrdiff_t>(index));
      _listed[static_cast<size_t>(current.Row) * mMazeColumns + current.Column] = false;
    }
  }
}

void TreeMazeGenerator::Append(const CellToVisit& cell) {
  mCellsToVisit.push_back(cell);
  _listed[static_cast<size_t>(cell.Row) * mMazeColumns + cell.Column] = true;
}

// Range leaves out its upper bound, so the 1 is added to let the last listed cell be drawn too.
int RandomTreeMazeGenerator::GetCellInRange(int max) { return Random::Range(0, max + 1); }

// ---------------------------------------------------------------------------------------------
// division

std::string IntRect::ToString() const { return Format("[IntRect {0}-{1} {2}-{3}]", left, right, bottom, top); }

void DivisionMazeGenerator::GenerateMaze() {
  for (int row = 0; row < mMazeRows; ++row) {
    Cell(row, 0).WallLeft = true;
    Cell(row, mMazeColumns - 1).WallRight = true;
  }
  for (int column = 0; column < mMazeColumns; ++column) {
    Cell(0, column).WallBack = true;
    Cell(mMazeRows - 1, column).WallFront = true;
  }

  rectsToDivide.clear();
  // The fields go left, right, top, bottom, with right and top exclusive, so this rectangle covers
  // the whole grid.
  rectsToDivide.push_back({0, mMazeColumns, mMazeRows, 0});
  while (!rectsToDivide.empty()) {
    const IntRect rect = rectsToDivide.front();
    rectsToDivide.pop_front();
    const int width = rect.right - rect.left;
    const int height = rect.top - rect.bottom;
    if (width >= 2 && height >= 2) {
      bool vertical;
      // The longer side is cut, which avoids long narrow halls. In a square, the draws 43 to 99
      // cut vertically, 57 in 100.
      if (width > height)
        vertical = true;
      else if (height > width)
        vertical = false;
      else
        vertical = Random::Range(0, 100) > 42;
      if (vertical)
        DivideVertically(rect);
      else
        DivideHorizontally(rect);
    } else if (width >= 2) {
      // One row high: the gap falls on the only row, so the wall just raised is removed again and
      // the corridor stays open.
      DivideVertically(rect);
    } else if (height >= 2) {
      DivideHorizontally(rect);
    }
  }
}

void DivisionMazeGenerator::DivideVertically(const IntRect& rect) {
  // c is the last column left of the wall. With left 0 and right 5 it is drawn from 0 to 3, so
  // each half keeps a column; c = 2 gives the halves 0-3 and 3-5.
  const int c = Random::Range(rect.left, rect.right - 1);
  for (int row = rect.bottom; row < rect.top; ++row) {
    Cell(row, c).WallRight = true;
    Cell(row, c + 1).WallLeft = true;
  }
  // The single gap is the only way between the halves. Later cuts work inside one half, so they
  // cannot close it.
  const int gap = Random::Range(rect.bottom, rect.top);
  Cell(gap, c).WallRight = false;
  if (c + 1 < rect.right) Cell(gap, c + 1).WallLeft = false;
  rectsToDivide.push_back({rect.left, c + 1, rect.top, rect.bottom});
  rectsToDivide.push_back({c + 1, rect.right, rect.top, rect.bottom});
}

void DivisionMazeGenerator::DivideHorizontally(const IntRect& rect) {
  // The wall stands between rows r and r + 1: with bottom 0 and top 4, r = 1 gives the halves 0-2
  // and 2-4.
  const int r = Random::Range(rect.bottom, rect.top - 1);
  for (int column = rect.left; column < rect.right; ++column) {
    Cell(r, column).WallFront = true;
    Cell(r + 1, column).WallBack = true;
  }
  const int gap = Random::Range(rect.left, rect.right);
  Cell(r, gap).WallFront = false;
  if (r + 1 < rect.top) Cell(r + 1, gap).WallBack = false;
  rectsToDivide.push_back({rect.left, rect.right, r + 1, rect.bottom});
  rectsToDivide.push_back({rect.left, rect.right, rect.top, r + 1});
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<BasicMazeGenerator> MakeMazeGenerator(MazeGenerationAlgorithm algorithm, int rows, int columns) {
  switch (algorithm) {
    case MazeGenerationAlgorithm::PureRecursive:
      return std::make_unique<RecursiveMazeGenerator>(rows, columns);
    case MazeGenerationAlgorithm::RecursiveTree:
      return std::make_unique<RecursiveTreeMazeGenerator>(rows, columns);
    case MazeGenerationAlgorithm::RandomTree:
      return std::make_unique<RandomTreeMazeGenerator>(rows, columns);
    case MazeGenerationAlgorithm::OldestTree:
      return std::make_unique<OldestTreeMazeGenerator>(rows, columns);
    case MazeGenerationAlgorithm::RecursiveDivision:
      return std::make_unique<DivisionMazeGenerator>(rows, columns);
  }
  // Reached only for a value that is none of the algorithms above, such as one cast from an
  // unchecked number.
  return nullptr;
}

}  // namespace hc
