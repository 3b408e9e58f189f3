/*
 * Checks how a maze becomes scene objects: floors, walls, pillars and goals are made from named
 * templates, placed by cell and listed on the spawner. The fixture registers the templates before
 * each test body runs, and NewSpawner supplies a spawner that already names its floor, wall and
 * pillar templates. Some tests call the single spawn methods directly; others run Generate and
 * then read the lists, names and coordinates it leaves behind.
 */
#include "levels/maze_spawner.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

// Templates of the spawner: plain objects; the wall template stands 1.5 above its origin, so
// the test sees the template's own position carried into each copy.
void RegisterTemplates() {
  // SetUp runs for every test, so this flag keeps the same names from being registered again
  // within one process.
  static bool done = false;
  if (done) return;
  done = true;
  // The lambda keeps only the pointer, which stays valid because the names are string literals.
  for (const char* name : {"MazeTest_Floor", "MazeTest_Pillar", "MazeTest_Goal", "MazeTest_Door"})
    Templates::Register(name, [name](Transform* parent) { return GameObject::Create(name, parent); });
  Templates::Register("MazeTest_Wall", [](Transform* parent) {
    GameObject* wall = GameObject::Create("MazeTest_Wall", parent);
    wall->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
    return wall;
  });
}

class MazeSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTemplates(); }

  // Sets no goal template and leaves the gaps, algorithm and seed at their defaults; tests that
  // need other values set them before generating.
  MazeSpawner* NewSpawner() {
    GameObject* object = GameObject::Create("Maze");
    MazeSpawner* spawner = object->AddComponent<MazeSpawner>();
    spawner->Floor = "MazeTest_Floor";
    spawner->Wall = "MazeTest_Wall";
    spawner->Pillar = "MazeTest_Pillar";
    return spawner;
  }

  // As a fixture member it exists before SetUp and until the test is over, so objects are created
  // only while it is alive.
  Engine engine;
};

// Positions are float sums such as 5.2f * 4 - 2.5f, so each axis is compared with a tolerance of
// 0.0001.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(MazeSpawnerTest, NamesFloorsAndWallsAfterTheirCells) {
  MazeSpawner* spawner = NewSpawner();
  // The arguments are row, column, x and z. Floor names put the column first (floor_5_2), while
  // wall names put the row first and end with the direction (wall_2_5_1).
  GameObject* floor = spawner->SpawnFloor(2, 5, 26.0f, 10.4f);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->name(), "floor_5_2");
  EXPECT_EQ(floor->transform()->parent(), spawner->transform());
  EXPECT_TRUE(Near(floor->transform()->localPosition(), {26.0f, 0.0f, 10.4f}));
  ASSERT_NE(spawner->FloorCoordOf(floor), nullptr);
  EXPECT_EQ(spawner->FloorCoordOf(floor)->column, 5);
  EXPECT_EQ(spawner->FloorCoordOf(floor)->row, 2);

  MazeCell cell;
  cell.WallRight = true;
  GameObject* wall = spawner->SpawnWalls(2, 5, 26.0f, 10.4f, cell, {});
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->name(), "wall_2_5_1");
  const MazeSpawner::WallCoord* coord = spawner->WallCoordOf(wall);
  ASSERT_NE(coord, nullptr);
  EXPECT_EQ(coord->column, 5);
  EXPECT_EQ(coord->row, 2);
  EXPECT_EQ(coord->direction, 1);
  // Floors and walls are looked up separately: a floor has no wall coordinate, and the answer is
  // null.
  EXPECT_EQ(spawner->WallCoordOf(floor), nullptr);
}

TEST_F(MazeSpawnerTest, WallsSitOnTheirSideTurnedToFaceIt) {
  MazeSpawner* spawner = NewSpawner();
  MazeCell cell;
  cell.WallRight = cell.WallFront = cell.WallLeft = cell.WallBack = true;
  std::vector<int> asked;
  // The callback names the template for each wall, and the recorded directions show the order in
  // which the sides are asked for.
  spawner->SpawnWalls(1, 1, 10.0f, 20.0f, cell, [&](int direction, int row, int column, const MazeCell&) {
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    asked.push_back(direction);
    return std::string("MazeTest_Wall");
  });
  EXPECT_EQ(asked, (std::vector<int>{1, 0, 3, 2}));  // right, front, left, back
  ASSERT_EQ(spawner->walls.size(), 4u);
  struct Want {
    glm::vec3 position;
    // The turn is the direction number times 90: right 1 gives 90, front 0 gives 0, left 3 gives
    // 270 and back 2 gives 180.
    float degrees;
  };
  // Cell size 5: half a cell is 2.5; the template's own height of 1.5 is kept.
  const Want wants[] = {{{12.5f, 1.5f, 20.0f}, 90.0f},
                        {{10.0f, 1.5f, 22.5f}, 0.0f},
                        {{7.5f, 1.5f, 20.0f}, 270.0f},
                        {{10.0f, 1.5f, 17.5f}, 180.0f}};
  for (size_t i = 0; i < 4; ++i) {
    Transform* t = spawner->walls[i]->transform();
    EXPECT_TRUE(Near(t->localPosition(), wants[i].position)) << i;
    const glm::quat want = glm::quat(glm::radians(glm::vec3(0.0f, wants[i].degrees, 0.0f)));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(t->localRotation(), want)), 1.0f, 1e-4f) << i;
  }

  // A dead end with a goal template gets the goal above its centre, returned instead of a wall.
  spawner->GoalTemplate = "MazeTest_Goal";
  // The cell keeps its four wall flags, so the result shows that the goal takes precedence over a
  // wall as the return value.
  cell.IsGoal = true;
  GameObject* goal = spawner->SpawnWalls(0, 0, 3.0f, 4.0f, cell, {});
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->name(), "MazeTest_Goal");
  EXPECT_TRUE(Near(goal->transform()->localPosition(), {3.0f, 1.0f, 4.0f}));
}

TEST_F(MazeSpawnerTest, GenerateLaysOutTheWholeMaze) {
  MazeSpawner* spawner = NewSpawner();
  spawner->GoalTemplate = "MazeTest_Goal";
  int cellsSeen = 0;
  // Generate takes columns first, then rows: 4, 3 gives 3 rows of 4 cells, and the callback runs
  // once for each of the 12.
  ASSERT_TRUE(spawner->Generate(4, 3, [&](int, int, MazeCell&) { ++cellsSeen; }));
  EXPECT_EQ(spawner->Rows, 3);
  EXPECT_EQ(spawner->Columns, 4);
  EXPECT_EQ(cellsSeen, 12);
  EXPECT_EQ(spawner->floors.size(), 12u);
  // Pillars stand on the cell corners, one more than the cells along each axis: 4 rows of 5.
  EXPECT_EQ(spawner->pillars.size(), 4u * 5u);

  // One wall object per flag of the maze, named after its cell and side.
  size_t flags = 0;
  std::set<std::string> names;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      const MazeCell& cell = spawner->mMazeGenerator->GetMazeCell(row, column);
      // A side flagged by both of its cells counts twice, because each cell gets its own wall
      // object.
      flags += cell.WallRight + cell.WallFront + cell.WallLeft + cell.WallBack;
      if (cell.WallFront) names.insert("wall_" + std::to_string(row) + "_" + std::to_string(column) + "_0");
    }
  EXPECT_EQ(spawner->walls.size(), flags);
  // Strikes out each name that was really spawned; anything left over is a front wall flagged in
  // the maze but missing from the scene.
  for (const auto& wall : spawner->walls) names.erase(wall->name());
  EXPECT_TRUE(names.empty());

  // With gaps a cell is 5.2 apart; pillars sit on the corners, half a cell back.
  GameObject* last = spawner->floors.back().Get();
  EXPECT_EQ(last->name(), "floor_3_2");
  // Floors are listed row by row, so the last one is column 3, row 2: 3 * 5.2 = 15.6 and 2 * 5.2 =
  // 10.4.
  EXPECT_TRUE(Near(last->transform()->localPosition(), {15.6f, 0.0f, 10.4f}));
  const GameObject* corner = spawner->pillars.back().Get();
  // The last pillar is column 4, row 3: 20.8 - 2.5 = 18.3 and 15.6 - 2.5 = 13.1.
  EXPECT_TRUE(Near(corner->transform()->localPosition(), {5.2f * 4 - 2.5f, 0.0f, 5.2f * 3 - 2.5f}));
  EXPECT_EQ(spawner->PillarCoordOf(corner)->column, 4);
  EXPECT_EQ(spawner->PillarCoordOf(corner)->row, 3);
}

TEST_F(MazeSpawnerTest, TheSameSeedBuildsTheSameMaze) {
  // Wall names hold row, column and side in spawning order, so equal lists mean equal wall flags.
  auto wallNames = [](const MazeSpawner& s) {
    std::vector<std::string> names;
    for (const auto& w : s.walls) names.push_back(w->name());
    return names;
  };
  for (MazeGenerationAlgorithm algorithm : {MazeGenerationAlgorithm::PureRecursive, MazeGenerationAlgorithm::RandomTree,
                                            MazeGenerationAlgorithm::RecursiveDivision}) {
    MazeSpawner* a = NewSpawner();
    MazeSpawner* b = NewSpawner();
    MazeSpawner* c = NewSpawner();
    a->Algorithm = b->Algorithm = c->Algorithm = algorithm;
    c->RandomSeed = 999;
    ASSERT_TRUE(a->Generate(8, 8));
    Random::Seed(1);  // a seeded spawner does not care what ran before
    ASSERT_TRUE(b->Generate(8, 8));
    ASSERT_TRUE(c->Generate(8, 8));
    EXPECT_EQ(wallNames(*a), wallNames(*b));
    EXPECT_NE(wallNames(*a), wallNames(*c));
  }

  // FullRandom leaves the source alone: it follows whatever seed the caller set.
  MazeSpawner* d = NewSpawner();
  MazeSpawner* e = NewSpawner();
  d->FullRandom = e->FullRandom = true;
  Random::Seed(4);
  d->Generate(8, 8);
  // Building the first maze used up numbers from the shared source, so it is put back to the same
  // start.
  Random::Seed(4);
  e->Generate(8, 8);
  EXPECT_EQ(wallNames(*d), wallNames(*e));
}

TEST_F(MazeSpawnerTest, MapToWorldAndInstantiate) {
  MazeSpawner* spawner = NewSpawner();
  spawner->AddGaps = false;
  spawner->transform()->SetLocalScale({2.0f, 3.0f, 0.5f});
  // Row 2, column 3 without gaps lies at x 15 and z 10; the spawner's scale then gives 15 * 2 =
  // 30, 1 * 3 = 3 and 10 * 0.5 = 5.
  EXPECT_TRUE(Near(spawner->MapToWorld(2, 3, 1.0f), {30.0f, 3.0f, 5.0f}));

  GameObject* other = GameObject::Create("Other");
  GameObject* copy = spawner->Instantiate("MazeTest_Door", 2, 3, 0.5f, other->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent(), other->transform());
  // The local position is the unscaled one, 3 * 5 and 2 * 5, unlike the result of MapToWorld.
  EXPECT_TRUE(Near(copy->transform()->localPosition(), {15.0f, 0.5f, 10.0f}));
  // Without a parent argument the copy goes under the spawner itself.
  EXPECT_EQ(spawner->Instantiate("MazeTest_Door", 0, 0, 0.0f)->transform()->parent(), spawner->transform());

  // The flags are right, front, left, back, and the result holds only the walls asked for, in that
  // order. These names carry no direction at the end, so both walls share one.
  const auto made = spawner->InstantiateWall(1, 2, true, false, false, true);
  ASSERT_EQ(made.size(), 2u);
  for (GameObject* w : made) EXPECT_EQ(w->name(), "wall_1_2");
  // Column 2, row 1 is centred at x 10, z 5; each wall is half a cell, 2.5, away from it.
  EXPECT_TRUE(Near(made[0]->transform()->localPosition(), {12.5f, 1.5f, 5.0f}));  // right
  EXPECT_TRUE(Near(made[1]->transform()->localPosition(), {10.0f, 1.5f, 2.5f}));  // back
}

TEST_F(MazeSpawnerTest, AnUnknownAlgorithmBuildsNothing) {
  MazeSpawner* spawner = NewSpawner();
  spawner->Algorithm = static_cast<MazeGenerationAlgorithm>(7);
  LogCapture log;
  // Generate has to stop before anything is laid out, so the lists stay empty and the generator
  // pointer stays null; callers learn of it from the result.
  EXPECT_FALSE(spawner->Generate(3, 3));
  EXPECT_TRUE(log.Contains("no maze generator", LogLevel::Error));
  EXPECT_EQ(spawner->mMazeGenerator, nullptr);
  EXPECT_TRUE(spawner->floors.empty());
  EXPECT_TRUE(spawner->walls.empty());
}

}  // namespace
}  // namespace hc
