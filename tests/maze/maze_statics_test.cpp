// The maze's merged parts: plain floors, stone walls and posts go into few bodies per chunk of
// cells, the ball rolls and stops on them as on pieces of their own, a stone wall in a chunk
// still breaks and lets the ball through, and what stands in front of the ball fades.
#include "maze/maze_statics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/game_events.h"
#include "maze/dynamite_ability.h"
#include "maze/maze_fixture.h"
#include "maze/traps.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_switcher.h"
#include "scenes/maze_scene.h"

namespace hc {
namespace {

class MazeStaticsTest : public HeadlessMazeTest {
 protected:
  Game* Play(std::shared_ptr<Level> level) {
    Game* game = BootToMaze({std::move(level)});
    if (game) TapScreenCentre();
    StepSeconds(0.5f);
    return game;
  }
  static MazeStatics* Statics() {
    GameObject* go = Engine::Current().world().Find("MazeStatics");
    return go ? go->GetComponent<MazeStatics>() : nullptr;
  }
};

// A 12 x 12 maze of plain floor with a stone wall on every other side of the middle rows, a door
// and a trap hole.
std::shared_ptr<Level> WideMaze() {
  std::vector<std::string> rows(12, std::string(12, '.'));
  rows[11][0] = 'S';
  rows[4][8] = 'g';  // (8, 7), off the border rows
  rows[5][6] = 'o';  // (6, 6)
  std::vector<MazeWallAt> walls;
  for (int y = 2; y < 10; y += 2)
    for (int x = 0; x < 11; x += 2) walls.push_back({{x, y}, 1, LevelEntityType::Wall});
  walls.push_back({{3, 3}, 2, LevelEntityType::WallSlidingDoor});
  return MazeLevelFromRows(rows, 0, walls);
}

TEST_F(MazeStaticsTest, PlainFloorsAndStoneWallsGoInAsFewBodiesWhileMovingPiecesKeepTheirOwn) {
  ASSERT_NE(Play(WideMaze()), nullptr);
  MazeStatics* statics = Statics();
  ASSERT_NE(statics, nullptr);
  EXPECT_EQ(statics->floorCount(), 12 * 12 - 2) << "every cell but the goal and the hole";
  EXPECT_EQ(statics->standingWallCount(), 4 * 6);
  // 144 cells with a floor body and a junction volume each, 24 walls and 48 border sides made
  // over 350 bodies; now each chunk of 4 x 4 cells adds two to the border's and the pieces'.
  EXPECT_LT(PhysicsWorld::Get()->colliderCount(), 100);

  // The stone walls keep their objects (for breaking) but no body; the door and the hole keep
  // theirs.
  std::vector<Wall*> walls;
  Engine::Current().world().FindObjectsOfType(walls);
  int stone = 0, door = 0;
  for (Wall* w : walls) {
    if (!w->switcher || !w->gameObject()->activeInHierarchy()) continue;
    std::vector<Collider*> bodies;
    w->gameObject()->GetComponentsInChildren(bodies, false);
    const int solid =
        static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](Collider* c) { return !c->isTrigger; }));
    if (w->switcher->value == 0) {
      ++stone;
      EXPECT_EQ(solid, 0) << w->gameObject()->name();
    }
    if (w->switcher->value == 3) {
      ++door;
      EXPECT_EQ(solid, 1) << "the door's panel moves with its own body";
    }
  }
  EXPECT_EQ(stone, 24);
  EXPECT_EQ(door, 1);
  GameObject* hole = Engine::Current().world().Find("TrapHole");
  ASSERT_NE(hole, nullptr);
  EXPECT_TRUE(hole->activeInHierarchy());
}

// The same swipes end in the same cells as on a maze of single pieces: the ball stops before a
// merged stone wall, before the border, and runs over merged floors from chunk to chunk.
TEST_F(MazeStaticsTest, TheBallRollsAndStopsOnMergedPiecesCellByCell) {
  ASSERT_NE(Play(WideMaze()), nullptr);
  ASSERT_EQ(BallCell(), CellCoord(0, 0));
  struct Case {
    const char* swipe;
    CellCoord ends;
  };
  // Around the border: the stone walls stand across the middle rows only.
  const Case cases[] = {{"right", {11, 0}}, {"up", {11, 11}}, {"left", {0, 11}},
                        {"down", {0, 0}},   {"up", {0, 11}},  {"right", {11, 11}}};
  for (const Case& c : cases) {
    const std::string s = c.swipe;
    const glm::vec2 travel = s == "right"  ? glm::vec2(160, 0)
                             : s == "left" ? glm::vec2(-160, 0)
                             : s == "up"   ? glm::vec2(0, -160)
                                           : glm::vec2(0, 160);
    Flick(travel, 5.0f);  // 11 cells at the ball's speed
    EXPECT_EQ(BallCell(), c.ends) << c.swipe;
  }
}

TEST_F(MazeStaticsTest, AStoneWallStopsTheBallUntilABlastBreaksItOutOfItsChunk) {
  // The start on row 2 (y 2), whose cell (0, 2) has a stone wall on its right.
  std::vector<std::string> rows(6, std::string(6, '.'));
  rows[3][0] = 'S';
  rows[0][5] = 'g';
  ASSERT_NE(Play(MazeLevelFromRows(rows, 0, {{{0, 2}, 1, LevelEntityType::Wall}})), nullptr);
  ASSERT_EQ(BallCell(), CellCoord(0, 2));
  FlickRight();
  EXPECT_EQ(BallCell(), CellCoord(0, 2)) << "the merged wall stops the dash";

  MazeStatics* statics = Statics();
  ASSERT_NE(statics, nullptr);
  ASSERT_EQ(statics->standingWallCount(), 1);
  std::vector<Wall*> broken;
  GameEvents::Instance()->onWallDestroyed.AddListener(this, 0, [&](Wall* w) { broken.push_back(w); });
  GameObject* charge = Templates::Instantiate(MazeTemplates::Dynamite);
  charge->transform()->SetPosition({2.0f, 0.0f, 6.0f});  // the centre of cell (1, 2)
  StepSeconds(charge->GetComponent<DynamiteAbility>()->time + 1.0f);
  GameEvents::Instance()->onWallDestroyed.RemoveListener(this, 0);
  ASSERT_EQ(broken.size(), 1u) << "the wall in the chunk breaks";
  EXPECT_EQ(statics->standingWallCount(), 0);
  FlickRight(3.0f);
  EXPECT_EQ(BallCell(), CellCoord(5, 2)) << "through where the wall stood, to the border";
}

TEST_F(MazeStaticsTest, TheWallInFrontOfTheBallFadesAndTheOthersStayOpaque) {
  // A stone wall on the near side of the ball's cell, and the camera held low behind it, so that
  // the wall stands between the camera and the ball.
  std::vector<std::string> rows(4, std::string(4, '.'));
  rows[2][1] = 'S';  // (1, 1)
  rows[0][3] = 'g';
  ASSERT_NE(Play(MazeLevelFromRows(rows, 0, {{{1, 1}, 0, LevelEntityType::Wall}})), nullptr);
  RollerBall* ball = Ball();
  ASSERT_NE(ball, nullptr);
  GameObject* camera = ball->ViewCamera.Get();
  ASSERT_NE(camera, nullptr);
  ball->ViewCamera = nullptr;  // the test places the camera
  const glm::vec3 at = ball->transform()->position() + glm::vec3(0, 0.75f, 0);
  camera->transform()->SetPosition(at + glm::vec3(0, 2.0f, -9.0f));
  camera->transform()->LookAt(at);
  StepSeconds(0.2f);
  const RenderSystem* render = RenderSystem::Current();
  ASSERT_NE(render, nullptr);
  const int faded = render->stats().seeThroughInstances;
  EXPECT_GE(faded, 1) << "the stone wall in front of the ball";
  EXPECT_LE(faded, 4) << "only what stands in front: that wall, the border behind it and their posts";
  int opaqueWalls = 0;
  for (const MeshBatch& b : render->batches())
    if (b.material->seeThrough && !b.transparent) opaqueWalls += static_cast<int>(b.instanceCount);
  EXPECT_GT(opaqueWalls, 10) << "the rest of the border and the posts stay opaque";

  // Held high above the ball, nothing stands in between.
  camera->transform()->SetPosition(at + glm::vec3(0, 20.0f, -2.0f));
  camera->transform()->LookAt(at);
  StepSeconds(0.2f);
  EXPECT_EQ(render->stats().seeThroughInstances, 0);
}

}  // namespace
}  // namespace hc
