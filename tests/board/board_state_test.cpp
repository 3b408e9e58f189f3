#include "board/board_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hc {
namespace {

// A board from rows (first row on top): '.' floor, 'P' and 'E' crowd cells (floor too),
// '#' an obstacle tile and '+' a counted tile, both on floor; ' ' no cell.
struct Picture {
  BoardState board;
  CellCoord player, enemy;
};

Picture Draw(const std::vector<std::string>& rows) {
  Picture pic;
  std::vector<CellCoord> floor, crowds;
  const int h = static_cast<int>(rows.size());
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x) {
      const char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
      const CellCoord cell{x, h - 1 - r};
      if (c == ' ') continue;
      floor.push_back(cell);
      if (c == 'P') pic.player = cell;
      if (c == 'E') pic.enemy = cell;
      if (c == 'P' || c == 'E') crowds.push_back(cell);
      if (c == '#') pic.board.tiles.push_back({cell, 1});
      if (c == '+') pic.board.tiles.push_back({cell, 0});
    }
  pic.board.SetFloor(floor, crowds);
  return pic;
}

TEST(BoardPaths, SplitGivesThePlayerTheLongerHalfAndTheEnemyTheWayToTheMeetingCell) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    size_t playerCells, enemyCells;
    CellCoord meet;
  } cases[] = {
      // Two cells: the player's path is its own cell and the enemy walks onto it.
      {"adjacent", {"PE"}, 1, 2, {0, 0}},
      // Five cells: three each, meeting on the middle cell.
      {"five", {"P...E"}, 3, 3, {2, 0}},
      // Four cells: the player takes two, the enemy walks three to the player's second cell.
      {"four", {"P..E"}, 2, 3, {1, 0}},
      // The route turns around the obstacle; which way is the finder's tie-break.
      {"detour", {"P..", ".#.", "..E"}, 3, 3, {-1, -1}},
      // Counted tiles are open.
      {"over a tile", {"P+E"}, 2, 2, {1, 0}},
  };
  for (Case& c : cases) {
    Picture pic = Draw(c.rows);
    std::vector<CellCoord> playerPath, enemyPath;
    ASSERT_TRUE(pic.board.TracePathSplit(pic.player, pic.enemy, playerPath, enemyPath)) << c.name;
    EXPECT_EQ(playerPath.size(), c.playerCells) << c.name;
    EXPECT_EQ(enemyPath.size(), c.enemyCells) << c.name;
    EXPECT_EQ(playerPath.front(), pic.player) << c.name;
    EXPECT_EQ(enemyPath.front(), pic.enemy) << c.name;
    if (c.meet != CellCoord(-1, -1)) {
      EXPECT_EQ(playerPath.back(), c.meet) << c.name;
    }
    EXPECT_EQ(enemyPath.back(), playerPath.back()) << c.name;
    // Every step is one cell to a 4-neighbour.
    for (const auto* path : {&playerPath, &enemyPath})
      for (size_t i = 1; i < path->size(); ++i)
        EXPECT_EQ(std::abs((*path)[i].x - (*path)[i - 1].x) + std::abs((*path)[i].y - (*path)[i - 1].y), 1) << c.name;
  }
}

TEST(BoardPaths, NoPathEmptiesBothHalves) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  } cases[] = {
      {"walled off", {"P#E"}},
      {"gap", {"P E"}},
      // The first tile found around the player, looking north first, is an obstacle: the crowd's
      // cell is sealed even though the east side is open.
      {"obstacle north", {".#.", ".P.", "...", ".E."}},
      {"same cell", {"P"}},
  };
  for (Case& c : cases) {
    Picture pic = Draw(c.rows);
    if (std::string(c.name) == "same cell") pic.enemy = pic.player;
    std::vector<CellCoord> playerPath{{9, 9}}, enemyPath{{9, 9}};
    EXPECT_FALSE(pic.board.TracePathSplit(pic.player, pic.enemy, playerPath, enemyPath)) << c.name;
    EXPECT_TRUE(playerPath.empty()) << c.name;
    EXPECT_TRUE(enemyPath.empty()) << c.name;
  }
}

TEST(BoardPaths, AnObstacleAnywhereButBesideThePlayerOnlyBlocksItsCell) {
  // The obstacle touches the enemy, not the player: the route goes round it.
  Picture pic = Draw({"...", "P.#", "..E"});
  std::vector<CellCoord> playerPath, enemyPath;
  EXPECT_TRUE(pic.board.TracePathSplit(pic.player, pic.enemy, playerPath, enemyPath));
  for (const auto& c : playerPath) EXPECT_NE(c, CellCoord(2, 1));
  for (const auto& c : enemyPath) EXPECT_NE(c, CellCoord(2, 1));
}

TEST(BoardQueries, SlidesEndOnFreeFloorOnly) {
  Picture pic = Draw({"P.+", "..E"});
  struct Case {
    CellCoord target;
    bool allowed;
    const char* why;
  } cases[] = {
      {{1, 1}, true, "free floor"},    {{3, 1}, false, "off the board"},    {{0, 1}, false, "a crowd cell"},
      {{2, 1}, false, "holds a tile"}, {{1, -1}, false, "below the board"},
  };
  for (const Case& c : cases) EXPECT_EQ(pic.board.CanSlideTo(c.target), c.allowed) << c.why;
}

TEST(BoardQueries, ClosestTileAndCellLookNorthEastSouthWest) {
  Picture pic = Draw({" + ", "+.+", " + "});
  // Tiles were added row by row from the top: north (1,2), west (0,1), east (2,1), south (1,0).
  EXPECT_EQ(pic.board.FindClosestTile({1, 1}), 0) << "north first";
  pic.board.tiles.erase(pic.board.tiles.begin());
  EXPECT_EQ(pic.board.FindClosestTile({1, 1}), 1) << "then east";

  CellCoord result{7, 7};
  EXPECT_TRUE(pic.board.FindClosestTileCoord({1, 1}, result));
  EXPECT_EQ(result, CellCoord(1, 1)) << "a floor cell is its own closest cell";
  EXPECT_TRUE(pic.board.FindClosestTileCoord({0, 2}, result));
  EXPECT_EQ(result, CellCoord(1, 2)) << "the corner's first floor neighbour is east of it";
  EXPECT_FALSE(pic.board.FindClosestTileCoord({5, 5}, result));
  EXPECT_EQ(result, CellCoord(0, 0));
}

TEST(BoardQueries, RectangleCountsGapsFromTheFirstFloorCell) {
  Picture pic = Draw({"  .", ".  "});
  EXPECT_EQ(pic.board.rect(), (BoardRect{0, 0, 2, 1}));
}

TEST(BoardPairs, EachLeaderAimsAtTheNextAndJoinsOnePair) {
  using Pairs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(PairLeaders(2), (Pairs{{0, 1}}));
  EXPECT_EQ(PairLeaders(3), (Pairs{{0, 1}})) << "the third leader's target is taken";
  EXPECT_EQ(PairLeaders(4), (Pairs{{0, 1}, {2, 3}}));
  EXPECT_EQ(PairLeaders(1), (Pairs{{0, 0}})) << "a lone leader aims at itself";
  EXPECT_TRUE(PairLeaders(0).empty());
}

}  // namespace
}  // namespace hc
