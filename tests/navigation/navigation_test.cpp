#include "platform/nav/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"

namespace hc {
namespace {

// This is also the length of one crowd step, so a frame this long runs a whole step. The drawing
// test at 120 frames a second halves it to get frames without a step.
constexpr float kDt = 1.0f / 60.0f;

// Floor boxes of 4-unit board cells with their top at y = 0, as the board lays them out.
std::vector<NavMeshBuildSource> Floor(const std::set<std::pair<int, int>>& cells, int area = 0) {
  std::vector<NavMeshBuildSource> sources;
  // Cell (x, y) is centred at (4x - 2, 4y - 2): cell (0, 0) covers -4 to 0 on both axes and cell
  // (2, 0) covers x from 4 to 8. The centre at y = -0.1 with a height of 0.2 puts the top at 0.
  for (auto [x, y] : cells)
    sources.push_back(NavMeshBuildSource::Box({4.0f * x - 2, -0.1f, 4.0f * y - 2}, {4, 0.2f, 4}, {1, 0, 0, 0}, area));
  return sources;
}

// A 3 x 3 board whose middle cell (1, 1) is missing: world x and z in [-4, 8], hole [0, 4]².
// Cell centres are at -2, 2 and 6.
std::set<std::pair<int, int>> RingCells() {
  std::set<std::pair<int, int>> cells;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      if (x != 1 || y != 1) cells.insert({x, y});
  return cells;
}

bool InHole(const glm::vec3& p, float margin) {
  return p.x > margin && p.x < 4 - margin && p.z > margin && p.z < 4 - margin;
}

// Where the drawing finds an object: read in the render phase, as the renderer reads it.
struct DrawnPosition : EngineSystem {
  // Render dereferences this in each frame, so it must be set before the engine steps, and its
  // object must still exist while the engine does.
  Transform* watched = nullptr;
  // Keeps the position from the last render, because after the frame the transform may hold a
  // different one again.
  glm::vec3 at{0.0f};
  void Render() override { at = watched->position(); }
};

// gtest constructs the fixture anew for each test, so agents and systems never carry over through
// the engine member.
class NavigationTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE needs a function that returns void. On failure it leaves this helper only: the
  // test is marked as failed, but its body runs on.
  void BuildRing() {
    auto data = NavMeshBuilder::Build(Floor(RingCells()), NavMesh::GetDefaultSettings());
    ASSERT_TRUE(data);
    NavMesh::SetSurface(data);
  }
  // The object is placed before the agent is added, so the component starts out at its final
  // position. If a surface is already set there, the agent is on it when this returns.
  NavMeshAgent* MakeAgent(const glm::vec3& at, const std::string& name = "agent") {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetPosition(at);
    return object->AddComponent<NavMeshAgent>();
  }
  // An agent sent along the ring's straight bottom side, and the probe that sees it drawn.
  std::pair<NavMeshAgent*, DrawnPosition*> WatchedWalker() {
    BuildRing();
    NavMeshAgent* agent = MakeAgent({-2.5f, 0, -2});
    // The walk is 9 units along z = -2, clear of the hole, so there are no corners to slow down
    // for in the frames that are measured.
    agent->SetDestination({6.5f, 0, -2});
    // One past the render order makes the probe run in the renderer's part of the frame, when the
    // transform holds what is drawn.
    auto* drawn = engine.EmplaceSystem<DrawnPosition>(Engine::kOrderRender + 1);
    drawn->watched = agent->transform();
    return {agent, drawn};
  }
  Engine engine;
};

TEST_F(NavigationTest, SamplePositionFindsTheNearestPointWithinReach) {
  BuildRing();
  struct Case {
    const char* what;
    glm::vec3 point;
    float maxDistance;
    int areaMask;
    bool hit;
  };
  // The floor is 1.5 below the first two points, so a reach of 2 finds it and a reach of 1 does
  // not. The hole's middle is 2 units from the nearest floor edge, so 1 falls short and 3 is
  // enough. The floor is area 0, which is bit 0: the mask ~1 leaves out just that bit and finds
  // nothing.
  const Case cases[] = {
      {"above the floor", {-2, 1.5f, -2}, 2, NavMesh::AllAreas, true},
      {"above the floor but out of reach", {-2, 1.5f, -2}, 1, NavMesh::AllAreas, false},
      {"over the middle of the hole", {2, 0, 2}, 1, NavMesh::AllAreas, false},
      {"over the hole, reaching its edge", {2, 0, 2}, 3, NavMesh::AllAreas, true},
      {"far off the board", {100, 0, 100}, 500, NavMesh::AllAreas, true},
      {"above the floor, other areas only", {-2, 0.5f, -2}, 2, ~1, false},
      {"above the floor, area 0 only", {-2, 0.5f, -2}, 1, 1, true},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.areaMask), c.hit) << c.what;
    EXPECT_EQ(hit.hit, c.hit) << c.what;
    if (c.hit) {
      // The surface is built from voxels, so its height may differ a little from the floor's.
      EXPECT_NEAR(hit.position.y, 0, 0.25f) << c.what;
      EXPECT_LE(hit.distance, c.maxDistance) << c.what;
      // The distance is measured in three dimensions from the query point: a hit straight below a
      // point at height 1.5 is about 1.5 away, not 0.
      EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-3f) << c.what;
      EXPECT_EQ(hit.mask, 1) << c.what;
    } else {
      // A miss reports an infinite distance, so it loses to a real hit wherever distances are
      // compared.
      EXPECT_TRUE(std::isinf(hit.distance)) << c.what;
    }
  }
}

TEST_F(NavigationTest, SurfaceKeepsTheAgentRadiusAwayFromDrops) {
  BuildRing();
  const float radius = NavMesh::GetDefaultSettings().agentRadius;
  NavMeshHit hit;
  // Nearest point to the outer corner and to the middle of the hole lie inside the floor by the radius.
  ASSERT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 5, NavMesh::AllAreas));
  // The floor's corner is at (-4, -4). Asking for half the radius lets the voxel grid shift the
  // edge by up to the other half.
  EXPECT_GE(hit.position.x, -4 + radius * 0.5f);
  EXPECT_GE(hit.position.z, -4 + radius * 0.5f);
  ASSERT_TRUE(NavMesh::SamplePosition({2, 0, 2}, hit, 5, NavMesh::AllAreas));
  // The negative margin widens the hole by half the radius, so the point found must lie at least
  // that far back from the drop.
  EXPECT_FALSE(InHole(hit.position, -radius * 0.5f)) << hit.position.x << ", " << hit.position.z;
}

TEST_F(NavigationTest, AFlatFloorOfSlabsBuildsTheSameSurfaceAsOfWholeBoxes) {
  std::vector<NavMeshBuildSource> slabs;
  for (auto [x, y] : RingCells())
    slabs.push_back(NavMeshBuildSource::FloorSlab({4.0f * x - 2, -0.1f, 4.0f * y - 2}, {4, 0.2f, 4}));
  // Clipped to a volume around the floor, as the board builds it.
  const NavMeshBounds volume{{2, 0, 2}, {16, 6, 16}};
  auto whole = NavMeshBuilder::Build(Floor(RingCells()), NavMesh::GetDefaultSettings(), volume);
  auto slab = NavMeshBuilder::Build(slabs, NavMesh::GetDefaultSettings(), volume);
  ASSERT_TRUE(whole && slab);
  EXPECT_EQ(slab->polygonCount(), whole->polygonCount());
  EXPECT_EQ(slab->vertexCount(), whole->vertexCount());
  EXPECT_EQ(slab->boundsMin(), whole->boundsMin());
  EXPECT_EQ(slab->boundsMax(), whole->boundsMax());
  // The nearest walkable point to every point of a grid over the board and around it.
  const auto samples = [](std::shared_ptr<const NavMeshData> data) {
    NavMesh::SetSurface(std::move(data));
    std::vector<glm::vec3> found;
    for (float x = -6; x <= 10; x += 0.5f)
      for (float z = -6; z <= 10; z += 0.5f) {
        NavMeshHit hit;
        found.push_back(NavMesh::SamplePosition({x, 0.5f, z}, hit, 3, NavMesh::AllAreas) ? hit.position
                                                                                         : glm::vec3(-99));
      }
    return found;
  };
  const std::vector<glm::vec3> fromWhole = samples(whole);
  EXPECT_EQ(samples(slab), fromWhole);
  EXPECT_NE(std::count(fromWhole.begin(), fromWhole.end(), glm::vec3(-99)), 0) << "the grid reaches off the surface";
}

TEST_F(NavigationTest, AreasOfSourcesBecomeMaskBits) {
  auto sources = Floor({{0, 0}});
  auto second = Floor({{1, 0}}, 3);
  sources.insert(sources.end(), second.begin(), second.end());
  NavMesh::SetSurface(NavMeshBuilder::Build(sources, NavMesh::GetDefaultSettings()));
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({2, 0.5f, -2}, hit, 1, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3);
  // The same spot is refused when only area 0 is allowed. The floor of area 0 ends at x = 0, 2
  // units away and beyond the reach of 1.
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0.5f, -2}, hit, 1, 1));
  ASSERT_TRUE(NavMesh::SamplePosition({-2, 0.5f, -2}, hit, 1, 1));
}

TEST_F(NavigationTest, MeshSourcesArePlacedByTheirTransform) {
  // One quad in its own space, moved 20 units along x and mirrored (scale -1 on x): still walkable.
  const std::vector<glm::vec3> quad = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
  // Both triangles are wound so that their normals point up (+y) in the quad's own space.
  const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
  glm::mat4 placed = glm::translate(glm::mat4(1.0f), glm::vec3(20, 1, 0));
  // The scale of -1 on x reverses the winding, so the normal computed from the placed corners
  // would point down. The builder has to allow for that, or this quad would not count as floor.
  glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-20, 1, 0)), glm::vec3(-1, 1, 1));
  NavMesh::SetSurface(NavMeshBuilder::Build(
      {NavMeshBuildSource::Mesh(quad, indices, placed), NavMeshBuildSource::Mesh(quad, indices, mirrored)},
      NavMesh::GetDefaultSettings()));
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({20, 1.5f, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 1, 0.25f);
  EXPECT_TRUE(NavMesh::SamplePosition({-20, 1.5f, 0}, hit, 1, NavMesh::AllAreas));
  // The quads lie at x 18 to 22 and -22 to -18. A hit near the origin would mean that their own
  // coordinates had been used without the transform.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 1.5f, 0}, hit, 1, NavMesh::AllAreas));
}

TEST_F(NavigationTest, BadInputIsReportedAndBuildsNothing) {
  // Created ahead of the builds, so that their messages are captured.
  LogCapture log;
  NavMeshBuildSettings bad = NavMesh::GetDefaultSettings();
  bad.voxelSize = 0;
  // A refused build gives back an empty pointer and an error in the log.
  EXPECT_FALSE(NavMeshBuilder::Build(Floor({{0, 0}}), bad));
  EXPECT_TRUE(log.Contains("unusable agent or voxel settings", LogLevel::Error));

  NavMeshBuildSource broken = Floor({{0, 0}})[0];
  // Three indices are added, one whole triangle, so the index list still divides by three and only
  // the 99 is out of range.
  broken.indices.push_back(99);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  auto good = Floor({{3, 0}})[0];
  // The broken source comes first, which is why the message names source 0.
  auto data = NavMeshBuilder::Build({broken, good}, NavMesh::GetDefaultSettings());
  ASSERT_TRUE(data) << "the good source still builds";
  EXPECT_TRUE(log.Contains("source 0 has index 99", LogLevel::Error));

  // A build volume thousands of units wide would need millions of voxels: refused, not allocated.
  EXPECT_FALSE(NavMeshBuilder::Build(Floor({{0, 0}}), NavMesh::GetDefaultSettings(), {{0, 0, 0}, {1e5f, 10, 1e5f}}));
  EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));

  // A wall alone has nothing to stand on.
  EXPECT_FALSE(
      NavMeshBuilder::Build({NavMeshBuildSource::Box({0, 2, 0}, {0.2f, 4, 4})}, NavMesh::GetDefaultSettings()));
}

TEST_F(NavigationTest, RebuildingReplacesTheSurfaceAndMovesAgentsOver) {
  // The agent waits at the centre of cell (8, 0), as 4 * 8 - 2 = 30. No surface exists yet, and
  // stepping must cope with that.
  NavMeshAgent* early = MakeAgent({30, 0, -2});
  engine.Step(kDt);
  EXPECT_FALSE(early->isOnNavMesh()) << "no surface yet";

  NavMesh::SetSurface(NavMeshBuilder::Build(Floor({{0, 0}, {1, 0}}), NavMesh::GetDefaultSettings()));
  NavMeshAgent* onFirst = MakeAgent({-2, 0, -2});
  EXPECT_TRUE(onFirst->isOnNavMesh());
  // The first surface ends at x = 4, 26 units from this agent.
  EXPECT_FALSE(early->isOnNavMesh()) << "far from the first surface";

  // The second board lies where the early agent waits, and not where the first one stands.
  NavMesh::SetSurface(NavMeshBuilder::Build(Floor({{8, 0}}), NavMesh::GetDefaultSettings()));
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({-2, 0, -2}, hit, 1, NavMesh::AllAreas));
  EXPECT_TRUE(NavMesh::SamplePosition({30, 0, -2}, hit, 1, NavMesh::AllAreas));
  // No step has run since SetSurface, so installing a surface must itself try to place the waiting
  // agents.
  EXPECT_TRUE(early->isOnNavMesh()) << "an agent made before the surface joins it when built";
  EXPECT_FALSE(onFirst->isOnNavMesh());
  // The first agent still exists but has lost its floor, so only the early one is counted.
  EXPECT_EQ(NavigationSystem::Find()->agentsOnSurface(), 1);

  NavMesh::RemoveAllNavMeshData();
  EXPECT_FALSE(NavMesh::surface());
  EXPECT_FALSE(early->isOnNavMesh());
  // With no surface installed, a query simply misses.
  EXPECT_FALSE(NavMesh::SamplePosition({30, 0, -2}, hit, 1, NavMesh::AllAreas));
}

TEST_F(NavigationTest, AgentWalksAroundTheHoleToItsDestination) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2.5f, 0, 2});
  agent->stoppingDistance = 0.5f;
  const glm::vec3 target(6.5f, 0, 2);
  EXPECT_TRUE(agent->SetDestination(target));
  // The path is not ready when SetDestination returns. The arrival test below therefore counts
  // only once nothing is pending.
  EXPECT_TRUE(agent->pathPending());
  float longestStep = 0;
  glm::vec3 last = agent->transform()->position();
  bool enteredHole = false;
  // The limit is 600 frames, 10 simulated seconds. The condition also records the walk: it keeps
  // the longest move between two calls and remembers whether the hole was ever entered.
  const bool arrived = engine.StepUntil(
      [&] {
        const glm::vec3 p = agent->transform()->position();
        longestStep = std::max(longestStep, glm::distance(p, last));
        enteredHole = enteredHole || InHole(p, 0.1f);
        last = p;
        // Being near is not enough: the agent must also have braked almost to a standstill, so the
        // final distance is not read in passing.
        return !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance &&
               glm::length(agent->velocity()) < 0.05f;
      },
      kDt, 60 * 10);
  ASSERT_TRUE(arrived) << "stuck at " << last.x << ", " << last.z;
  EXPECT_FALSE(enteredHole);
  EXPECT_LE(glm::distance(agent->transform()->position(), target), agent->stoppingDistance + 0.2f);
  EXPECT_LE(longestStep, agent->speed * kDt + 1e-3f) << "never faster than its top speed";
  // Arriving keeps the path, so hasPath does not tell whether an agent is still walking.
  EXPECT_TRUE(agent->hasPath());
  // The straight line crosses the hole, so the walk took longer than 9 units at top speed.
  EXPECT_GT(engine.clock().time, 9.0 / agent->speed);
}

TEST_F(NavigationTest, AgentsSentToOnePointKeepApart) {
  BuildRing();
  NavMeshAgent* a = MakeAgent({-2, 0, -2}, "a");
  NavMeshAgent* b = MakeAgent({-2, 0, 6}, "b");
  const glm::vec3 target(-2, 0, 2);
  for (NavMeshAgent* agent : {a, b}) agent->SetDestination(target);
  // Six seconds for a walk of 4 units from each side, which leaves time to settle around the
  // point.
  engine.StepFrames(60 * 6, kDt);
  const glm::vec3 pa = a->transform()->position(), pb = b->transform()->position();
  // Centres of touching agents are two radii apart; the bound of one radius leaves room for them
  // to press together.
  EXPECT_GT(glm::distance(pa, pb), a->radius) << "they crowd the point but do not overlap";
  EXPECT_LT(glm::distance(pa, target), 2.0f);
  EXPECT_LT(glm::distance(pb, target), 2.0f);
}

TEST_F(NavigationTest, StoppedAgentBrakesAndResumes) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2.5f, 0, -2});
  agent->SetDestination({6.5f, 0, -2});
  engine.StepFrames(30, kDt);
  EXPECT_GT(glm::length(agent->velocity()), 1.0f);
  agent->Stop();
  EXPECT_TRUE(agent->isStopped());
  // One second is given for braking, since Stop is not expected to halt the agent within a frame.
  engine.StepFrames(60, kDt);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  const glm::vec3 held = agent->transform()->position();
  engine.StepFrames(30, kDt);
  EXPECT_LT(glm::distance(agent->transform()->position(), held), 1e-3f);
  // It stopped short of the destination at 6.5, so Resume still has a way to go, and it must do so
  // without a new SetDestination.
  EXPECT_LT(held.x, 6.0f);
  agent->Resume();
  engine.StepFrames(60 * 4, kDt);
  EXPECT_NEAR(agent->transform()->position().x, 6.5f, 0.3f);
}

TEST_F(NavigationTest, WarpMovesAtOnceAndDropsThePath) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2, 0, -2});
  agent->SetDestination({6, 0, -2});
  engine.StepFrames(5, kDt);
  // The target is 0.3 above the floor; the agent is put on the surface, not at that height.
  EXPECT_TRUE(agent->Warp({6, 0.3f, 6}));
  EXPECT_NEAR(agent->transform()->position().x, 6, 0.01f);
  EXPECT_NEAR(agent->transform()->position().y, 0, 0.25f);
  EXPECT_FALSE(agent->hasPath());
  // Had the old path survived, these steps would pull z from 6 towards -2.
  engine.StepFrames(10, kDt);
  EXPECT_NEAR(agent->transform()->position().z, 6, 0.01f);
  // A refused warp returns false and leaves the agent where it was.
  EXPECT_FALSE(agent->Warp({2, 0, 2})) << "the middle of the hole is off the surface";
  EXPECT_NEAR(agent->transform()->position().z, 6, 0.01f);
}

TEST_F(NavigationTest, AgentsLeaveTheCrowdWhenDisabledOrDestroyed) {
  BuildRing();
  NavMeshAgent* a = MakeAgent({-2, 0, -2}, "a");
  NavMeshAgent* b = MakeAgent({6, 0, -2}, "b");
  NavigationSystem* system = NavigationSystem::Find();
  EXPECT_EQ(system->agentsOnSurface(), 2);
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isOnNavMesh());
  // Switching the object off removes the agent from the system altogether, not just from the
  // surface, and without a step.
  EXPECT_EQ(system->agentCount(), 1);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->isOnNavMesh());
  Destroy(b->gameObject());
  // Destruction is checked after a step, unlike SetActive, which is checked at once.
  engine.Step(kDt);
  EXPECT_EQ(system->agentCount(), 1);
  EXPECT_EQ(system->agentsOnSurface(), 1);
}

TEST_F(NavigationTest, MovingTheObjectMovesItsAgent) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2, 0, -2});
  engine.Step(kDt);
  // Pooled members are put back at a spawn point by scene code.
  agent->transform()->SetPosition({6, 0, 6});
  // The system must notice that the transform was changed from outside and move its agent there,
  // instead of writing the agent's old place back.
  engine.Step(kDt);
  EXPECT_NEAR(agent->nextPosition().x, 6, 0.01f);
  EXPECT_NEAR(agent->nextPosition().z, 6, 0.01f);
}

TEST_F(NavigationTest, FacingTurnsTowardsTheWalkAtTheAngularSpeed) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2.5f, 0, -2});
  // It faces +z and walks towards +x, a quarter turn away.
  agent->SetDestination({6.5f, 0, -2});
  float previous = 0;
  float fastest = 0;
  for (int i = 0; i < 60; ++i) {
    engine.Step(kDt);
    const glm::vec3 f = agent->transform()->forward();
    // Yaw is 0 when facing +z and half pi when facing +x. The turn stays within that range, so
    // differences never cross the jump at pi.
    const float yaw = std::atan2(f.x, f.z);
    fastest = std::max(fastest, std::abs(yaw - previous));
    previous = yaw;
  }
  // The angular speed is in degrees a second: 120, for example, would allow 2 degrees in a frame.
  EXPECT_LE(fastest, glm::radians(agent->angularSpeed) * kDt + 1e-4f);
  EXPECT_NEAR(previous, glm::half_pi<float>(), 0.05f) << "faces +x once turned";
}

TEST_F(NavigationTest, TimeScaleZeroFreezesAgents) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2.5f, 0, -2});
  agent->SetDestination({6.5f, 0, -2});
  engine.StepFrames(20, kDt);
  Time::SetTimeScale(0);
  // Taken while the agent is in full walk, so any time that leaked through would move it and break
  // the exact comparison.
  const glm::vec3 held = agent->transform()->position();
  engine.StepFrames(20, kDt);
  // The scale is set by a static call, so it is put back before the check.
  Time::SetTimeScale(1);
  EXPECT_EQ(agent->transform()->position(), held);
}

// Held, the crowd stands while game time runs on; let go, it steps on from where it stood, one
// step a frame, rather than catching up the time it was held.
TEST_F(NavigationTest, AHeldCrowdStandsWhileGameTimeRunsAndGoesOnFromWhereItStood) {
  BuildRing();
  NavMeshAgent* agent = MakeAgent({-2.5f, 0, -2});
  agent->SetDestination({6.5f, 0, -2});
  engine.StepFrames(20, kDt);
  NavigationSystem* system = NavigationSystem::Get();
  system->SetHeld(true);
  const glm::vec3 held = agent->transform()->position();
  const int64_t step = system->step();
  const float gameTime = Time::time();
  engine.StepFrames(60, kDt);
  EXPECT_EQ(agent->transform()->position(), held);
  EXPECT_EQ(system->step(), step);
  EXPECT_GT(Time::time(), gameTime + 0.9f);
  system->SetHeld(false);
  engine.StepFrames(1, kDt);
  EXPECT_EQ(system->step(), step + 1);
  EXPECT_NE(agent->transform()->position(), held);
}

// At 120 frames a second the crowd steps on every other frame. The drawing sees the agent carried
// on by its velocity between steps, so it glides by about the same distance each frame, while
// the game, after the frame, finds it exactly where the step left it.
TEST_F(NavigationTest, BetweenStepsTheDrawingSeesTheAgentCarriedOnAndTheGameSeesTheStep) {
  auto [agent, drawn] = WatchedWalker();
  // Half a second of warm-up; it also fills the probe, whose position is the baseline for the
  // first measured move.
  engine.StepFrames(60, 1.0f / 120.0f);  // up to its full speed on the straight
  float shortest = 1e9f, longest = 0;
  glm::vec3 previous = drawn->at;
  for (int i = 0; i < 20; ++i) {
    engine.Step(1.0f / 120.0f);
    const float moved = glm::distance(drawn->at, previous);
    shortest = std::min(shortest, moved);
    longest = std::max(longest, moved);
    previous = drawn->at;
    EXPECT_EQ(agent->transform()->position(), agent->nextPosition()) << "frame " << i;
  }
  const float perFrame = agent->speed / 120.0f;
  // At a speed of 3.6 a frame covers 0.03, and the bounds are 0.018 and 0.042. Drawing only the
  // steps would alternate between 0 and 0.06 and break both.
  EXPECT_GT(shortest, 0.6f * perFrame) << "no frame stands still";
  EXPECT_LT(longest, 1.4f * perFrame) << "no frame jumps a whole step";
}

// At whole steps a frame, the drawing is the step itself.
TEST_F(NavigationTest, AtSixtyFramesASecondTheDrawingIsTheStep) {
  auto [agent, drawn] = WatchedWalker();
  for (int i = 0; i < 40; ++i) {
    engine.Step(kDt);
    // Exact equality: with a step in each frame there is nothing left over to carry the agent on
    // by.
    EXPECT_EQ(drawn->at, agent->nextPosition()) << "frame " << i;
  }
}

}  // namespace
}  // namespace hc
