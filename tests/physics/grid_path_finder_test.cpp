#include "platform/nav/grid_path_finder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hc {
namespace {

// Rows are given top (highest y) first, as they read on screen: '#' blocked, anything else open.
GridPathFinder FromRows(const std::vector<std::string>& rows, GridPathOptions options = {}) {
  GridPathFinder finder(options);
  const int height = static_cast<int>(rows.size());
  const int width = height ? static_cast<int>(rows[0].size()) : 0;
  finder.Reset(width, height, GridPathFinder::kBlocked);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x)
      finder.SetCell(x, height - 1 - r, rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#' ? 0 : 1);
  return finder;
}

int Turns(const std::vector<GridPoint>& path) {
  int turns = 0;
  for (size_t i = 2; i < path.size(); ++i) {
    const GridPoint a{path[i - 1].x - path[i - 2].x, path[i - 1].y - path[i - 2].y};
    const GridPoint b{path[i].x - path[i - 1].x, path[i].y - path[i - 1].y};
    if (!(a == b)) ++turns;
  }
  return turns;
}

// A found path runs from start to end over open cells, one 4-connected step at a time.
void ExpectWalkable(const GridPathFinder& finder, const std::vector<GridPoint>& path, GridPoint start, GridPoint end) {
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), start);
  EXPECT_EQ(path.back(), end);
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_NE(finder.cell(path[i].x, path[i].y), GridPathFinder::kBlocked) << "cell " << i;
    if (i > 0) {
      EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1) << "step " << i;
    }
  }
}

struct Case {
  const char* name;
  std::vector<std::string> rows;
  GridPoint start, end;
  int expectedLength;  // 0: no path
  int expectedTurns;   // -1: not checked
};

TEST(GridPathFinderTest, FindsShortestRoutesOrNothing) {
  const std::vector<Case> cases = {
      {"straight line", {".....", ".....", "....."}, {0, 1}, {4, 1}, 5, 0},
      {"start is the end", {"...", "...", "..."}, {1, 1}, {1, 1}, 1, 0},
      {"neighbours", {"...", "...", "..."}, {0, 0}, {1, 0}, 2, 0},
      {"blocked start", {"#..", "...", "..."}, {0, 2}, {2, 0}, 0, -1},
      {"blocked end", {"...", "...", "..#"}, {0, 2}, {2, 0}, 0, -1},
      {"start outside", {"...", "..."}, {-1, 0}, {2, 0}, 0, -1},
      {"end outside", {"...", "..."}, {0, 0}, {3, 0}, 0, -1},
      {"walled off", {"..#..", "..#..", "..#.."}, {0, 1}, {4, 1}, 0, -1},
      {"around a wall", {".....", "..#..", "..#.."}, {0, 0}, {4, 0}, 9, 2},
      {"corner to corner takes one turn", {"....", "....", "....", "...."}, {0, 0}, {3, 3}, 7, 1},
      {"winding corridor", {"...#...", ".#.#.#.", ".#...#."}, {0, 2}, {6, 2}, 11, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridPathFinder finder = FromRows(c.rows);
    const std::vector<GridPoint> path = finder.FindPath(c.start, c.end);
    if (c.expectedLength == 0) {
      EXPECT_TRUE(path.empty());
      continue;
    }
    ExpectWalkable(finder, path, c.start, c.end);
    EXPECT_EQ(static_cast<int>(path.size()), c.expectedLength);
    if (c.expectedTurns >= 0) {
      EXPECT_EQ(Turns(path), c.expectedTurns);
    }
  }
}

TEST(GridPathFinderTest, TurnPenaltyPrefersTheStraighterRoute) {
  // Every shortest route from one corner of an open square to the other turns at least once;
  // the penalty picks one that turns exactly once, and so does every board of this shape.
  const std::vector<std::string> open = {"......", "......", "......", "......", "......", "......"};
  GridPathFinder penalised = FromRows(open);
  for (const GridPoint& end : {GridPoint{5, 5}, GridPoint{5, 2}, GridPoint{1, 5}}) {
    const auto path = penalised.FindPath({0, 0}, end);
    ExpectWalkable(penalised, path, {0, 0}, end);
    EXPECT_EQ(static_cast<int>(path.size()), end.x + end.y + 1);
    EXPECT_EQ(Turns(path), 1);
  }

  // A penalty worth more than a step buys fewer turns with a longer route: every shortest way
  // across this board (10 cells) turns 5 times; a 12-cell way turns only 4 times.
  const std::vector<std::string> weave = {
      "....#.",  //
      "..#...",  //
      "...#..",  //
      ".#...#",  //
      "...#..",
  };
  GridPathFinder byLength = FromRows(weave);
  GridPathFinder byTurns = FromRows(weave, {1, 100, 2000});
  const auto shortest = byLength.FindPath({0, 0}, {5, 4});
  const auto fewestTurns = byTurns.FindPath({0, 0}, {5, 4});
  ExpectWalkable(byLength, shortest, {0, 0}, {5, 4});
  ExpectWalkable(byTurns, fewestTurns, {0, 0}, {5, 4});
  EXPECT_EQ(shortest.size(), 10u);
  EXPECT_EQ(Turns(shortest), 5);
  EXPECT_EQ(fewestTurns.size(), 12u);
  EXPECT_EQ(Turns(fewestTurns), 4);
}

TEST(GridPathFinderTest, GivesUpAtTheNodeLimit) {
  // A long way round a wall: found with the default limit, not with a small one.
  std::vector<std::string> rows(30, std::string(30, '.'));
  for (int r = 1; r < 30; ++r) rows[static_cast<size_t>(r)][15] = '#';
  GridPathFinder finder = FromRows(rows);
  std::vector<GridPoint> path;
  EXPECT_TRUE(finder.FindPath({0, 0}, {29, 0}, path));
  EXPECT_FALSE(finder.lastHitLimit());
  ExpectWalkable(finder, path, {0, 0}, {29, 0});
  EXPECT_EQ(path.size(), 88u);

  finder.SetOptions({1024, 1, 50});
  EXPECT_FALSE(finder.FindPath({0, 0}, {29, 0}, path));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(finder.lastHitLimit());
  EXPECT_EQ(finder.lastNodesExpanded(), 50);
}

TEST(GridPathFinderTest, SameBoardSamePathWithoutNewStorage) {
  GridPathFinder finder = FromRows({"........", "..#..#..", "..#..#..", "........", "...##...", "........"});
  std::vector<GridPoint> first;
  ASSERT_TRUE(finder.FindPath({0, 0}, {7, 5}, first));
  std::vector<GridPoint> again;
  again.reserve(64);
  const GridPoint* storage = again.data();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(finder.FindPath({0, 0}, {7, 5}, again));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again.data(), storage) << "a reused result keeps its storage";
  }
  // A search that fails leaves the caller's array empty.
  EXPECT_FALSE(finder.FindPath({0, 0}, {2, 4}, again));
  EXPECT_TRUE(again.empty());
}

TEST(GridPathFinderTest, GridFromRowMajorCells) {
  // Row 0 first: cells[y * width + x].
  const uint16_t cells[] = {1, 1, 1,  //
                            0, 0, 1,  //
                            1, 1, 1};
  GridPathFinder finder;
  finder.SetGrid(3, 3, cells);
  EXPECT_EQ(finder.cell(0, 1), 0);
  EXPECT_EQ(finder.cell(2, 1), 1);
  EXPECT_EQ(finder.cell(5, 5), GridPathFinder::kBlocked);
  const auto path = finder.FindPath({0, 0}, {0, 2});
  EXPECT_EQ(path, (std::vector<GridPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}));
}

}  // namespace
}  // namespace hc
