/*
 * Pins down the geometry that DescribeBoard derives from a level's floor cells, the grid
 * conversions under it and the tile shuffle. The tests build small levels in memory and compare
 * positions, yaws, edge pieces and cell lists, with no scene or engine. Cells are 4 units wide and
 * cell (0, 0) is centred on (-2, -2), so it spans -4 to 0 on both axes; the expected coordinates
 * follow from that. Some checks depend on list order and others accept any order, which shows
 * where the order is part of the contract.
 */
#include "board/board_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/random.h"

namespace hc {
namespace {

using ::testing::UnorderedElementsAreArray;

// Adds the cells in the order given. An empty list gives a level without floor.
Level FloorLevel(std::initializer_list<CellCoord> cells, int width = 16, int height = 16) {
  Level level;
  level.width = width;
  level.height = height;
  for (const CellCoord& c : cells) level.AddEntity(c, LevelEntityType::Tile, 0);
  return level;
}

// Keeps repeated pieces, which the elbow test needs in order to count them.
std::vector<EdgePiece> PiecesAt(const std::vector<EdgePiece>& pieces, CellCoord cell) {
  std::vector<EdgePiece> out;
  std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(out),
               [&](const EdgePiece& p) { return p.cell == cell; });
  return out;
}

// Allows a small error in x and z, but y has to be exactly 0, since the board lies flat on the
// ground.
MATCHER_P2(NearXZ, x, z, "") { return std::abs(arg.x - x) < 1e-4f && std::abs(arg.z - z) < 1e-4f && arg.y == 0; }

TEST(BoardGrid, MapAndWorldConversions) {
  // A centre is 4 x cell - 2, so (3, 1) gives 12 - 2 = 10 and 4 - 2 = 2.
  EXPECT_EQ(MapToWorld({0, 0}), glm::vec3(-2, 0, -2));
  EXPECT_EQ(MapToWorld({3, 1}), glm::vec3(10, 0, 2));
  struct Case {
    glm::vec3 world;
    CellCoord cell;
  } cases[] = {
      {{-2, 0, -2}, {0, 0}},        // a centre maps back to its cell
      {{10, 0, 2}, {3, 1}},         //
      {{1.99f, 0, 1.99f}, {0, 0}},  // up to, not including, the next centre's edge
      {{2, 0, 2}, {1, 1}},          //
      {{-5.9f, 0, -3}, {0, 0}},     // negative products truncate toward zero
      {{-6.5f, 0, -7}, {-1, -1}},   //
  };
  for (const Case& c : cases) EXPECT_EQ(WorldToMap(c.world), c.cell) << c.world.x << "," << c.world.z;
  // Here 2 / 4 = 0.5 goes to 0 and 6 / 4 = 1.5 goes to 2.
  EXPECT_EQ(quantisizePos({2, 0, 6}, 4), CellCoord(0, 2)) << "halves round to even";
  // Quantize rounds down to a multiple of the step, unlike the two conversions above: -0.5 becomes
  // -1, and 7 with step 2 becomes 3 x 2 = 6.
  EXPECT_EQ(Quantize({2.5f, -0.5f, 7}, {1, 1, 2}), glm::vec3(2, -1, 6));
}

TEST(BoardLayout, SingleCellHasFourPostsWallsMergedEndPostsAndAFullRim) {
  const BoardLayout layout = DescribeBoard(FloorLevel({{0, 0}}));
  EXPECT_THAT(layout.posts, UnorderedElementsAreArray({NearXZ(-4, -4), NearXZ(0, -4), NearXZ(0, 0), NearXZ(-4, 0)}));

  ASSERT_EQ(layout.walls.size(), 4u);
  // West, east, south, north, compared by index, so the order in which walls are built matters.
  // They stand 0.385 outside the cell's edges at -4 and 0.
  struct Wall {
    float x, z, yaw;
  } walls[] = {{-4.385f, -2, 180}, {0.385f, -2, 0}, {-2, -4.385f, -90}, {-2, 0.385f, 90}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_THAT(layout.walls[i].position, NearXZ(walls[i].x, walls[i].z)) << i;
    EXPECT_NEAR(layout.walls[i].yawDegrees, walls[i].yaw, 1e-4f) << i;
  }

  // Eight wall ends meet in pairs: one end post per corner, halfway between the two ends.
  std::vector<glm::vec3> ends;
  for (const EndPost& e : layout.endPosts) ends.push_back(e.position);
  // Half of 0.385. At the south-west corner the wall ends are (-4.385, -4) and (-4, -4.385), and
  // their midpoint is (-4.1925, -4.1925).
  const float o = 0.1925f;
  EXPECT_THAT(ends,
              UnorderedElementsAreArray({NearXZ(-4 - o, -4 - o), NearXZ(o, -4 - o), NearXZ(o, o), NearXZ(-4 - o, o)}));

  // Edges on the four sides, edge ends on the four diagonals.
  using E = EdgeSet;
  EXPECT_THAT(layout.rim, UnorderedElementsAreArray(std::vector<EdgePiece>{
                              {E::GroundEdges, 2, {0, 1}},
                              {E::GroundEdges, 3, {1, 0}},
                              {E::GroundEdges, 0, {0, -1}},
                              {E::GroundEdges, 1, {-1, 0}},
                              {E::GroundEdgeEnds, 2, {1, 1}},
                              {E::GroundEdgeEnds, 1, {1, -1}},
                              {E::GroundEdgeEnds, 0, {-1, -1}},
                              {E::GroundEdgeEnds, 3, {-1, 1}},
                          }));
  EXPECT_TRUE(layout.inner.empty());
}

TEST(BoardLayout, ElbowOfAnLGetsAGroundCornerForEachFloorCellTouchingIt) {
  const BoardLayout layout = DescribeBoard(FloorLevel({{0, 0}, {1, 0}, {0, 1}}));
  const std::vector<EdgePiece> elbow = PiecesAt(layout.rim, {1, 1});
  // Empty cells are not marked visited: each of the three floor cells touching the elbow adds it.
  ASSERT_EQ(elbow.size(), 3u);
  for (const EdgePiece& p : elbow) EXPECT_EQ(p, (EdgePiece{EdgeSet::GroundCorners, 2, {1, 1}}));
  EXPECT_TRUE(PiecesAt(layout.inner, {1, 1}).empty()) << "two floor neighbours make no inner corner";
  // The cells run from 0 to 1 on both axes, which makes one gap each way and not two cells.
  EXPECT_EQ(layout.rect, (BoardRect{0, 0, 1, 1})) << "width and height count gaps";
}

TEST(BoardLayout, EmptyCellWithFloorOnThreeOrFourSides) {
  struct Case {
    CellCoord missing;  // the side cell of the ring around (2, 2) left empty; (0, 0) for none
    // The number in the piece follows the missing side: 0 west, 1 north, 2 east, 3 south.
    EdgePiece piece;
  } cases[] = {
      {{1, 2}, {EdgeSet::InnerCorners, 0, {2, 2}}},  // west missing
      {{2, 3}, {EdgeSet::InnerCorners, 1, {2, 2}}},  // north missing
      {{3, 2}, {EdgeSet::InnerCorners, 2, {2, 2}}},  // east missing
      {{2, 1}, {EdgeSet::InnerCorners, 3, {2, 2}}},  // south missing
      {{0, 0}, {EdgeSet::InnerHole, 0, {2, 2}}},
  };
  // Builds the 3 x 3 block without its middle and without the missing side. (0, 0) lies outside
  // the block, so that case leaves the ring whole.
  for (const Case& c : cases) {
    Level level;
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 3; ++x)
        if (CellCoord{x, y} != CellCoord{2, 2} && CellCoord{x, y} != c.missing)
          level.AddEntity({x, y}, LevelEntityType::Tile, 0);
    const BoardLayout layout = DescribeBoard(level);
    EXPECT_THAT(layout.inner, ::testing::ElementsAre(c.piece)) << c.missing.x << "," << c.missing.y;
  }
}

TEST(BoardLayout, RimFollowsDiagonalLinksButNotSeparateRegions) {
  const BoardLayout diagonal = DescribeBoard(FloorLevel({{0, 0}, {1, 1}}));
  // Cell (2, 1) touches (1, 1) but not (0, 0), so a piece there proves that the fill crossed the
  // diagonal.
  EXPECT_FALSE(PiecesAt(diagonal.rim, {2, 1}).empty()) << "the diagonal neighbour is part of the rim fill";

  const BoardLayout apart = DescribeBoard(FloorLevel({{0, 0}, {5, 5}}));
  for (const EdgePiece& p : apart.rim) EXPECT_LT(std::max(p.cell.x, p.cell.y), 2) << "no rim around (5, 5)";
  // Walls, posts and end posts do cover both regions, four of each per lone cell; the rim alone
  // stays with the first one.
  EXPECT_EQ(apart.walls.size(), 8u);
  EXPECT_EQ(apart.posts.size(), 8u);
  EXPECT_EQ(apart.endPosts.size(), 8u);
}

TEST(BoardLayout, SharedEdgesAndCornersAreBuiltOnce) {
  // A 2 x 2 block: nine post corners, eight outer walls, eight end posts (four corners, four
  // where two straight walls meet).
  const BoardLayout layout = DescribeBoard(FloorLevel({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  // The four cells have 16 sides. Four inner edges use up two sides each, which leaves 8 walls,
  // and their 16 ends pair up into 8 end posts.
  EXPECT_EQ(layout.posts.size(), 9u);
  EXPECT_EQ(layout.walls.size(), 8u);
  EXPECT_EQ(layout.endPosts.size(), 8u);
}

TEST(BoardLayout, CellListsKeepBuildOrder) {
  Level level;
  level.AddEntity({2, 0}, LevelEntityType::TileEnemy, 0);
  level.AddEntity({0, 0}, LevelEntityType::Tile, 0);
  level.AddEntity({1, 0}, LevelEntityType::TilePlayer, 0);
  level.AddEntity({1, 1}, LevelEntityType::Goal, 0);
  const BoardLayout layout = DescribeBoard(level);
  // Tile cells keep the order of insertion, whereas the floor list below comes out by position.
  // The goal at (1, 1) is in none of the lists.
  EXPECT_EQ(layout.tileCells, (std::vector<CellCoord>{{2, 0}, {0, 0}, {1, 0}}));
  EXPECT_EQ(layout.floorCells, (std::vector<CellCoord>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(layout.crowdCells, (std::vector<CellCoord>{{1, 0}, {2, 0}}));
  EXPECT_FALSE(HasFloorCell(FloorLevel({})));
}

TEST(BoardLayout, ShuffleEndsEveryTileOnAFloorCell) {
  // Fixes the draws so that a failure can be repeated; the check itself accepts any order of the
  // four cells.
  Random::Seed(7);
  const std::vector<CellCoord> floor = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const std::vector<CellCoord> cells = ShuffleCells(floor, 4);
  // Draws visit the least-drawn cells first, so the last round of four is a permutation.
  EXPECT_THAT(cells, UnorderedElementsAreArray(floor));
}

}  // namespace
}  // namespace hc
