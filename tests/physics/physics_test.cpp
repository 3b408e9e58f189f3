/*
 * Runs small scenes through a real engine and checks overlap and ray queries, touch callbacks,
 * bodies, the character controller and box sets. A test builds named objects, then either queries
 * them at once or steps frames and reads back transforms, velocities and logged callbacks. Results
 * are mostly compared by object name, so names within a scene need to be distinct. A check made
 * without a step in between demands that a change is visible immediately, while callbacks are read
 * after stepping. Many positions are picked to lie a small known margin to one side of a surface,
 * so changing a size or radius means working its neighbours out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace hc {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes down every physics callback its object receives, as "Enter:other" and so on.
class TouchLog : public Component {
 public:
  // Kept in order of arrival. Comparing the whole vector also rules out extra or repeated
  // callbacks, which counting one kind of line would miss.
  std::vector<std::string> lines;
  // Holds only the latest collision enter. The velocity is the other object's as seen from this
  // one: a box falling onto a still floor logs a positive y, and the floor logs a negative y for
  // the same landing.
  glm::vec3 lastEnterVelocity{0.0f};
  void OnTriggerEnter(Collider* other) override { lines.push_back("TriggerEnter:" + other->name()); }
  void OnTriggerExit(Collider* other) override { lines.push_back("TriggerExit:" + other->name()); }
  // The collision's gameObject is the other party, so the box's log names the floor and the
  // floor's log names the box.
  void OnCollisionEnter(const Collision& c) override {
    lines.push_back("CollisionEnter:" + c.gameObject->name());
    lastEnterVelocity = c.relativeVelocity;
  }
  void OnCollisionExit(const Collision& c) override { lines.push_back("CollisionExit:" + c.gameObject->name()); }
  // Matches the whole line, so the callback kind and the object name must both be exact.
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

// GoogleTest constructs a new fixture object for every test, so each one starts with its own
// engine and builds its scene from nothing.
class PhysicsTest : public ::testing::Test {
 protected:
  // Layer and position are set before the component is added, so a collider comes into being
  // already in its place and on its layer. Returns the component; its object is reached through
  // gameObject().
  template <typename T>
  T* Make(const std::string& name, const glm::vec3& position, int layer = LayerMask::Default) {
    GameObject* object = GameObject::Create(name);
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    return object->AddComponent<T>();
  }
  // Turns a query into a set of names, so the order in which colliders are found does not matter.
  // Two objects sharing a name would collapse into one entry, and the buffer holds 16 results,
  // which bounds how crowded a scene may be.
  std::set<std::string> Overlap(const glm::vec3& center, float radius, int mask, bool triggers) {
    Collider* found[16] = {};
    const int n = Physics::OverlapSphere(center, radius, std::span<Collider*>(found), mask, triggers);
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) names.insert(found[i]->name());
    return names;
  }

  Engine engine;
};

// --- queries ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapSphereHonoursMasksTriggersAndShapes) {
  Make<SphereCollider>("ball", {0, 0, 0}, LayerMask::Player);           // radius 0.5
  auto* tile = Make<BoxCollider>("tile", {3, 0, 0}, LayerMask::Bonus);  // faces at x 2.5 and 3.5
  tile->isTrigger = true;
  auto* pill = Make<CapsuleCollider>("pill", {0, 0, 4}, LayerMask::Enemy);  // y from -1 to 1
  (void)pill;
  auto* plank = Make<BoxCollider>("plank", {-4, 0, 0}, LayerMask::Trap);
  plank->size = {4, 0.2f, 0.2f};
  plank->transform()->SetEulerAngles({0, 90, 0});  // now runs along z from -2 to 2
  auto* big = Make<SphereCollider>("big", {0, 0, -6}, LayerMask::Enemy);
  big->transform()->SetLocalScale({1, 3, 1});  // the largest scale axis scales the radius: 1.5

  const int all = LayerMask::Everything;
  struct Case {
    const char* name;
    glm::vec3 center;
    float radius;
    int mask;
    bool triggers;
    std::set<std::string> expected;
  };
  // Each shape is probed from both sides of its surface. From x 1.5 the ball's surface (0.5) and
  // the tile's face (2.5) are both 1.0 away, so radius 1.1 reaches both and 0.9 neither. The
  // capsule's top at y 1 is 0.3 below the probe at 1.3, so 0.4 reaches it and 0.2 does not.
  // Unturned, the plank would cover x -6 to -2 and contain the probe at -2.5; turned, its side is
  // at x -3.9, well out of reach.
  const std::vector<Case> cases = {
      {"inside a sphere", {0, 0, 0}, 0.1f, all, true, {"ball"}},
      {"reaches a sphere and a trigger", {1.5f, 0, 0}, 1.1f, all, true, {"ball", "tile"}},
      {"just short of both", {1.5f, 0, 0}, 0.9f, all, true, {}},
      {"triggers left out", {1.5f, 0, 0}, 1.1f, all, false, {"ball"}},
      {"mask of the trigger's layer", {1.5f, 0, 0}, 1.1f, LayerMask::Bit(LayerMask::Bonus), true, {"tile"}},
      {"mask and no triggers", {1.5f, 0, 0}, 1.1f, LayerMask::Bit(LayerMask::Bonus), false, {}},
      {"capsule cap", {0, 1.3f, 4}, 0.4f, all, true, {"pill"}},
      {"beyond the capsule cap", {0, 1.3f, 4}, 0.2f, all, true, {}},
      {"capsule side on its layer", {0.8f, 0, 4}, 0.4f, LayerMask::Bit(LayerMask::Enemy), true, {"pill"}},
      {"turned box along its new length", {-4, 0, 1.8f}, 0.2f, all, true, {"plank"}},
      {"turned box off its old length", {-2.5f, 0, 0}, 0.3f, all, true, {}},
      {"scaled sphere", {1.3f, 0, -6}, 0.0f, all, true, {"big"}},
      {"outside the scaled sphere", {1.7f, 0, -6}, 0.1f, all, true, {}},
  };
  // No frame has been stepped, so the queries must already reflect the trigger flag, size,
  // rotation and scale that were set after the colliders were added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlap(c.center, c.radius, c.mask, c.triggers), c.expected);
  }
}

TEST_F(PhysicsTest, OverlapSphereFillsAtMostTheBuffer) {
  // Centres run from x 0 to 0.4, so all five balls lie within the query radius of 1 used below.
  for (int i = 0; i < 5; ++i) Make<SphereCollider>("m" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
  Collider* one[1] = {};
  // The result counts the colliders written, not those in reach: one slot gives 1 although five
  // balls qualify.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, one, 1), 1);
  EXPECT_NE(one[0], nullptr);
  Collider* many[8] = {};
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, many, 8), 5);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, many, 0), 0);
  // A negative radius finds nothing, even with its centre inside a ball.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1.0f, many, 8), 0);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({10, 0, 0}, 0.1f));
}

TEST_F(PhysicsTest, SwitchedOffCollidersAreNotFound) {
  auto* member = Make<SphereCollider>("member", {0, 0, 0});
  auto* tile = Make<BoxCollider>("tile", {0.5f, 0, 0});
  // The small probe at the origin sits inside the ball and touches the tile, whose near face is at
  // x 0, so both are found while switched on.
  auto here = [&] { return Overlap({0, 0, 0}, 0.2f, LayerMask::Everything, true); };
  ASSERT_EQ(here(), (std::set<std::string>{"member", "tile"}));

  // No step separates the switches from the queries, so enabling and disabling must take effect at
  // once, for the component here and for the whole object below.
  member->SetEnabled(false);
  EXPECT_EQ(here(), (std::set<std::string>{"tile"}));
  member->SetEnabled(true);
  EXPECT_EQ(here(), (std::set<std::string>{"member", "tile"}));

  tile->gameObject()->SetActive(false);
  EXPECT_EQ(here(), (std::set<std::string>{"member"}));
  RaycastHit hit;
  // The ray comes from the tile's side and would meet its face at x 1 first. The ball behind it is
  // still enabled and may be hit, so only a hit on the tile is ruled out, and hit.collider is read
  // only when something was hit.
  EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10.0f, LayerMask::Everything, hit) && hit.collider == tile);

  Destroy(member->gameObject());
  // Destruction is checked after a frame, unlike switching off, which is checked immediately.
  engine.Step(kFrame);
  EXPECT_TRUE(here().empty());
}

TEST_F(PhysicsTest, QueriesFollowLayerChangesAtOnce) {
  // A pooled member is put on its team's layer while it is switched off, and an object may
  // change layer between two queries of the same frame.
  auto* member = Make<SphereCollider>("member", {0, 0, 0}, LayerMask::Player);
  // Asks with a mask of exactly one layer, so a collider still filed under its former layer shows
  // up as a wrong answer.
  auto on = [&](int layer) { return Overlap({0, 0, 0}, 0.2f, LayerMask::Bit(layer), true); };
  const std::set<std::string> found{"member"};
  ASSERT_EQ(on(LayerMask::Player), found);
  EXPECT_TRUE(on(LayerMask::Enemy).empty());

  member->gameObject()->SetLayer(LayerMask::Enemy);
  EXPECT_EQ(on(LayerMask::Enemy), found);
  EXPECT_TRUE(on(LayerMask::Player).empty());

  member->gameObject()->SetActive(false);
  member->gameObject()->SetLayer(LayerMask::Player);
  // Changing layer must not bring an inactive object back into the queries, even though the mask
  // now matches it. The new layer has to show once the object is active again.
  EXPECT_TRUE(on(LayerMask::Player).empty());
  member->gameObject()->SetActive(true);
  EXPECT_EQ(on(LayerMask::Player), found);
  EXPECT_TRUE(on(LayerMask::Enemy).empty());
  member->SetEnabled(false);
  EXPECT_TRUE(on(LayerMask::Player).empty());
}

TEST_F(PhysicsTest, QueriesSeeObjectsMovedSinceTheLastFrame) {
  auto* tile = Make<BoxCollider>("tile", {0, 0, 0});
  // This frame lets the world take in the tile at the origin, so the later queries prove that the
  // old place is given up as well as the new one found.
  engine.Step(kFrame);
  tile->transform()->SetPosition({10, 0, 0});
  engine.Step(kFrame);
  EXPECT_TRUE(Overlap({0, 0, 0}, 0.1f, LayerMask::Everything, true).empty());
  EXPECT_EQ(Overlap({10, 0, 0}, 0.1f, LayerMask::Everything, true), (std::set<std::string>{"tile"}));
  // Moved during a frame after a query: an explicit sync hands the new place over.
  tile->transform()->SetPosition({20, 0, 0});
  Physics::SyncTransforms();
  EXPECT_EQ(Overlap({20, 0, 0}, 0.1f, LayerMask::Everything, true), (std::set<std::string>{"tile"}));
}

// A fixed collider that walks in small steps keeps its bounds in the broadphase only loosely,
// yet the queries answer by its exact shape at every step, however it moved: creeping, turning
// back, jumping far.
TEST_F(PhysicsTest, QueriesFollowAFixedColliderCreepingByItsExactShape) {
  auto* member = Make<SphereCollider>("member", {0, 0, 0}, LayerMask::Player);
  member->radius = 0.3f;
  engine.Step(kFrame);
  float x = 0.0f;
  // Probes 0.05 to either side of the exact surface. With radius 0.3, a probe of 0.1 centred 0.35
  // away reaches in to 0.25 and hits, while one centred 0.45 away stops at 0.35 and misses. The
  // ray starts 5 units before the centre, so it meets the surface at 5 - 0.3 = 4.7.
  auto check = [&](const char* what) {
    SCOPED_TRACE(testing::Message() << what << " at x " << x);
    EXPECT_EQ(Overlap({x + 0.35f, 0, 0}, 0.1f, LayerMask::Everything, true), (std::set<std::string>{"member"}));
    EXPECT_TRUE(Overlap({x + 0.45f, 0, 0}, 0.1f, LayerMask::Everything, true).empty()) << "just beyond it";
    EXPECT_TRUE(Overlap({x - 0.45f, 0, 0}, 0.1f, LayerMask::Everything, true).empty());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x - 5, 0, 0}, {1, 0, 0}, 10.0f, LayerMask::Everything, hit));
    EXPECT_NEAR(hit.distance, 4.7f, 1e-3f);
  };
  // Forty steps of 0.04 carry the ball from x 0 to 1.6, checked after every one, so an error that
  // builds up over several small moves is caught.
  for (int i = 0; i < 40; ++i) {
    x += 0.04f;
    member->transform()->SetPosition({x, 0, 0});
    engine.Step(kFrame);
    check("creeping");
  }
  // Ten steps of 0.07 bring it back to about 0.9, over ground it has already covered.
  for (int i = 0; i < 10; ++i) {
    x -= 0.07f;
    member->transform()->SetPosition({x, 0, 0});
    engine.Step(kFrame);
    check("back");
  }
  x = 30.0f;
  member->transform()->SetPosition({x, 0, 0});
  engine.Step(kFrame);
  check("jumped");
  // The whole creeping walk stayed between x 0 and 1.6, so a sphere of radius 2 at the origin
  // would meet anything left along it.
  EXPECT_TRUE(Overlap({0, 0, 0}, 2.0f, LayerMask::Everything, true).empty()) << "nothing left where it was";
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderWithinMaskAndDistance) {
  Make<SphereCollider>("near", {0, 0, 0}, LayerMask::Player);           // surface at x -0.5
  auto* gate = Make<BoxCollider>("gate", {3, 0, 0}, LayerMask::Bonus);  // surface at x 2.5
  gate->isTrigger = true;
  Make<BoxCollider>("wall", {6, 0, 0}, LayerMask::Wall);  // surface at x 5.5
  // Five units before the ball's centre, which puts the surfaces along the ray at distances 4.5,
  // 7.5 and 10.5.
  const glm::vec3 origin(-5, 0, 0);
  const glm::vec3 east(1, 0, 0);
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    int mask;
    bool triggers;
    const char* expected;  // null: no hit
    float distance;
  };
  // Distance is measured in world units whatever the direction's length, so a direction seven
  // times as long still gives 4.5. A ray starting at the ball's centre passes over the ball and
  // reports the gate's face at x 2.5.
  const std::vector<Case> cases = {
      {"nearest first", origin, east, 100, LayerMask::Everything, true, "near", 4.5f},
      {"direction need not be unit length", origin, east * 7.0f, 100, LayerMask::Everything, true, "near", 4.5f},
      {"masked past the nearest", origin, east, 100, ~LayerMask::Bit(LayerMask::Player), true, "gate", 7.5f},
      {"triggers left out", origin, east, 100, ~LayerMask::Bit(LayerMask::Player), false, "wall", 10.5f},
      {"too short", origin, east, 4.0f, LayerMask::Everything, true, nullptr, 0},
      {"just long enough", origin, east, 4.6f, LayerMask::Everything, true, "near", 4.5f},
      {"pointing away", origin, -east, 100, LayerMask::Everything, true, nullptr, 0},
      {"zero direction", origin, glm::vec3(0), 100, LayerMask::Everything, true, nullptr, 0},
      {"starting inside a volume skips it", {0, 0, 0}, east, 100, LayerMask::Everything, true, "gate", 2.5f},
      {"no layer in the mask", origin, east, 100, 0, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Every row that expects a hit points along +x, so the hit's x is the origin plus the distance
    // and the surface faces back along -x. A hit row in another direction would need its own point
    // and normal.
    EXPECT_NEAR(hit.point.x, c.origin.x + c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  }
}

// --- callbacks -------------------------------------------------------------------------------

class TouchTest : public PhysicsTest {
 protected:
  // Leaves the two apart. The tile spans x -0.5 to 0.5 and the member has radius 0.5, so they
  // overlap while the member's centre is less than 1 from the tile's. The kinematic Rigidbody is
  // what lets the pair form at all: two colliders without one do not touch each other.
  void SetUp() override {
    tile = Make<BoxCollider>("tile", {0, 0, 0}, LayerMask::Bonus);
    tile->isTrigger = true;
    tileLog = tile->gameObject()->AddComponent<TouchLog>();
    member = Make<SphereCollider>("member", {-3, 0, 0}, LayerMask::Player);
    member->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    memberLog = member->gameObject()->AddComponent<TouchLog>();
  }
  // Places the member directly, without sweeping through the space between, then steps frames so
  // that the callbacks have been delivered when it returns.
  void MoveMemberTo(float x, int frames = 3) {
    member->transform()->SetPosition({x, 0, 0});
    engine.StepFrames(frames, kFrame);
  }
  BoxCollider* tile = nullptr;
  SphereCollider* member = nullptr;
  TouchLog* tileLog = nullptr;
  TouchLog* memberLog = nullptr;
};

TEST_F(TouchTest, TriggerEnterAndExitOncePerTouchOnBothObjects) {
  MoveMemberTo(-3);
  EXPECT_TRUE(tileLog->lines.empty());
  // Even the outermost stops, at 0.8 from the centre, overlap the tile by 0.2, so the touch never
  // breaks and only one enter may be logged.
  for (float x : {-0.8f, -0.5f, 0.0f, 0.5f, 0.8f}) MoveMemberTo(x, 2);  // walks across, staying inside
  EXPECT_EQ(tileLog->lines, (std::vector<std::string>{"TriggerEnter:member"}));
  EXPECT_EQ(memberLog->lines, (std::vector<std::string>{"TriggerEnter:tile"}));
  MoveMemberTo(3);
  EXPECT_EQ(tileLog->lines, (std::vector<std::string>{"TriggerEnter:member", "TriggerExit:member"}));
  EXPECT_EQ(memberLog->lines, (std::vector<std::string>{"TriggerEnter:tile", "TriggerExit:tile"}));
  // A second visit is a second touch.
  MoveMemberTo(0);
  EXPECT_EQ(tileLog->Count("TriggerEnter:member"), 2);
  // A touching pair counts once, although both objects logged their own callback.
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>()->touchCount(), 1);
}

TEST_F(TouchTest, FixedColliderMovedOntoAStillMoverTouchesIt) {
  // A tile slides under a crowd member that stands still: only the fixed collider moves.
  MoveMemberTo(-3);
  tile->transform()->SetPosition({-3, 0, 0});
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->lines, (std::vector<std::string>{"TriggerEnter:member"}));
  EXPECT_EQ(memberLog->lines, (std::vector<std::string>{"TriggerEnter:tile"}));
  tile->transform()->SetPosition({3, 0, 0});
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->lines, (std::vector<std::string>{"TriggerEnter:member", "TriggerExit:member"}));
  // Switched on where the member stands, it touches it too.
  tile->SetEnabled(false);
  tile->transform()->SetPosition({-3, 0, 0});
  // The tile spends this frame switched off on top of the member. The totals of 2 below leave room
  // for just one new enter, the one caused by switching it on.
  engine.Step(kFrame);
  tile->SetEnabled(true);
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerEnter:member"), 2);
  EXPECT_EQ(memberLog->Count("TriggerEnter:tile"), 2);
}

TEST_F(TouchTest, SwitchingOffEndsTheTouchOnce) {
  MoveMemberTo(0);
  ASSERT_EQ(tileLog->Count("TriggerEnter:member"), 1);

  // Each round of switching off and on adds one exit and one enter to the tile's log, so its
  // counts climb 1, 2, 3. The member's own log differs between rounds, depending on whether its
  // object is still active to be told.
  member->SetEnabled(false);  // the component
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerExit:member"), 1);
  EXPECT_EQ(memberLog->Count("TriggerExit:tile"), 1) << "a disabled collider's object is still told";
  member->SetEnabled(true);
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerEnter:member"), 2);

  member->gameObject()->SetActive(false);  // the object
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerExit:member"), 2);
  EXPECT_EQ(memberLog->Count("TriggerExit:tile"), 1) << "an inactive object is not told";
  member->gameObject()->SetActive(true);
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerEnter:member"), 3);

  Destroy(member->gameObject());
  // The tile must hear of the exit within this one frame. From here on only the tile's log is
  // read, since the member's log belongs to the destroyed object.
  engine.Step(kFrame);
  EXPECT_EQ(tileLog->Count("TriggerExit:member"), 3);
  engine.StepFrames(3, kFrame);
  EXPECT_EQ(tileLog->Count("TriggerExit:member"), 3) << "no second exit for a destroyed collider";
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>()->touchCount(), 0);
}

TEST_F(TouchTest, FixedSceneryAndIgnoredLayersDoNotTouch) {
  // Without a Rigidbody the member is scenery moved by hand: no pair with other scenery.
  Destroy(member->GetComponent<Rigidbody>());
  // The frame lets the removal of the Rigidbody take hold before the member is moved onto the
  // tile.
  engine.Step(kFrame);
  MoveMemberTo(0);
  EXPECT_TRUE(tileLog->lines.empty());
  EXPECT_EQ(Overlap({0, 0, 0}, 0.1f, LayerMask::Everything, true).size(), 2u) << "queries still find both";

  // The body comes back and the layer pair is ignored before any frame runs. The two overlap with
  // a body present, so only the ignore rule keeps the log empty.
  member->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
  Physics::IgnoreLayerCollision(LayerMask::Player, LayerMask::Bonus);
  MoveMemberTo(0.1f);
  EXPECT_TRUE(tileLog->lines.empty());
  // Passing false lifts the rule again. The objects already overlap by then, and the enter must
  // still arrive on the next frames.
  Physics::IgnoreLayerCollision(LayerMask::Player, LayerMask::Bonus, false);
  MoveMemberTo(0.2f);
  EXPECT_EQ(tileLog->lines, (std::vector<std::string>{"TriggerEnter:member"}));
}

// --- bodies ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodyFallsAndRestsOnTheFloorWithOneContact) {
  auto* floor = Make<BoxCollider>("floor", {0, -0.5f, 0});
  floor->size = {20, 1, 20};  // top at y 0
  auto* floorLog = floor->gameObject()->AddComponent<TouchLog>();
  auto* box = Make<BoxCollider>("box", {0, 3, 0});
  auto* body = box->gameObject()->AddComponent<Rigidbody>();
  auto* boxLog = box->gameObject()->AddComponent<TouchLog>();

  // Ten frames are a sixth of a second, enough to gather speed but not to reach the floor 2.5
  // units below the box.
  engine.StepFrames(10, kFrame);
  EXPECT_LT(box->transform()->position().y, 3.0f) << "falls under gravity";
  EXPECT_LT(body->velocity().y, -1.0f);

  engine.StepFrames(180, kFrame);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f) << "rests on the floor";
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
  // Comparing the full log shows a single enter and no exit over three seconds, so settling on the
  // floor must not break and renew the touch.
  EXPECT_EQ(boxLog->lines, (std::vector<std::string>{"CollisionEnter:floor"}));
  EXPECT_EQ(floorLog->lines, (std::vector<std::string>{"CollisionEnter:box"}));
  // Landing: the floor comes up at the box, the box goes down at the floor.
  EXPECT_GT(boxLog->lastEnterVelocity.y, 3.0f);
  EXPECT_LT(floorLog->lastEnterVelocity.y, -3.0f);

  body->SetVelocity({0, 8, 0});  // jumps off
  engine.StepFrames(10, kFrame);
  EXPECT_EQ(boxLog->Count("CollisionExit:floor"), 1);
}

TEST_F(PhysicsTest, ForcesImpulsesAndKinematicBodies) {
  auto* a = Make<SphereCollider>("a", {0, 10, 0});
  auto* ra = a->gameObject()->AddComponent<Rigidbody>();
  ra->useGravity = false;
  ra->mass = 2.0f;
  ra->AddForce({4, 0, 0}, ForceMode::Impulse);  // given before the body is simulated
  engine.Step(kFrame);
  EXPECT_NEAR(ra->velocity().x, 2.0f, 1e-3f) << "impulse / mass";
  EXPECT_NEAR(a->transform()->position().y, 10.0f, 1e-4f) << "no gravity";

  // VelocityChange leaves mass out: with mass 2 the body still gains the full 3, where an impulse
  // of 3 would give 1.5.
  ra->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  engine.Step(kFrame);
  EXPECT_NEAR(ra->velocity().z, 3.0f, 1e-3f);

  auto* b = Make<BoxCollider>("b", {10, 10, 0});
  auto* rb = b->gameObject()->AddComponent<Rigidbody>();
  rb->useGravity = false;
  engine.Step(kFrame);
  // The point lies half a unit from the centre along x and the push goes along z, so the body both
  // spins and moves off.
  rb->AddForceAtPosition({0, 0, 1}, {10.5f, 10, 0}, ForceMode::Impulse);  // off centre: turns it
  engine.Step(kFrame);
  EXPECT_GT(glm::length(rb->angularVelocity()), 0.5f);
  EXPECT_GT(rb->velocity().z, 0.5f);

  auto* k = Make<SphereCollider>("k", {-10, 10, 0});
  auto* rk = k->gameObject()->AddComponent<Rigidbody>();
  rk->isKinematic = true;
  rk->AddForce({100, 0, 0}, ForceMode::Impulse);
  engine.StepFrames(10, kFrame);
  EXPECT_EQ(k->transform()->position(), glm::vec3(-10, 10, 0)) << "kinematic bodies ignore pushes and gravity";

  // Switching a body to kinematic stops it where it is.
  ra->isKinematic = true;
  // The body was still drifting along x and z. One frame takes in the switch, then its place is
  // recorded and must stay exactly equal for ten more.
  engine.Step(kFrame);
  const glm::vec3 held = a->transform()->position();
  engine.StepFrames(10, kFrame);
  EXPECT_EQ(a->transform()->position(), held);
}

TEST_F(PhysicsTest, ContinuousCollisionStopsFastBodiesAtThinWalls) {
  auto* wall = Make<BoxCollider>("wall", {5, 0, 0});
  wall->size = {0.1f, 10, 10};
  auto* bullet = Make<SphereCollider>("bullet", {0, 0, 0});
  bullet->radius = 0.1f;
  auto* body = bullet->gameObject()->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({300, 0, 0});  // 5 units a step: without swept tests it would jump the wall
  // Unhindered, ten steps would carry the bullet to x 50, so staying below 5 means the wall held
  // it on the near side.
  engine.StepFrames(10, kFrame);
  EXPECT_LT(bullet->transform()->position().x, 5.0f);
}

TEST_F(PhysicsTest, CharacterControllerSlidesAlongWallsAndStandsOnGround) {
  auto* floor = Make<BoxCollider>("floor", {0, -0.5f, 0});
  floor->size = {40, 1, 40};
  auto* wall = Make<BoxCollider>("wall", {2, 1, 0});
  wall->size = {1, 4, 40};  // face at x 1.5
  // At height 2 the feet are 1 below the centre, so the controller starts 0.1 above the floor and
  // should rest at y 1.0.
  auto* controller = Make<CharacterController>("ball", {0, 1.1f, 0});
  controller->radius = 0.5f;
  controller->height = 2.0f;
  auto* log = controller->gameObject()->AddComponent<TouchLog>();
  engine.Step(kFrame);

  // Asks for 0.5 downwards where only 0.1 is free, so the move must be cut short by the floor.
  controller->Move({0, -0.5f, 0});
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(controller->transform()->position().y, 1.0f, 0.05f) << "stops on the floor, not in it";

  // Diagonally into the wall: x stops at the face, z goes on.
  for (int i = 0; i < 20; ++i) {
    // The centre can get no further than 1.5 - 0.5 = 1.0 in x, which moves of 0.2 reach after
    // about five, so the side flag is checked only well after that. Twenty moves add up to 4.0 in
    // z. The slight downward part keeps pressing the controller onto the floor so that it stays
    // grounded.
    const uint8_t flags = controller->Move({0.2f, -0.05f, 0.2f});
    if (i > 10) {
      EXPECT_TRUE(flags & kCollidedSides);
    }
    engine.Step(kFrame);
  }
  const glm::vec3 p = controller->transform()->position();
  EXPECT_LE(p.x, 1.0f + 1e-3f);
  EXPECT_GT(p.x, 0.9f);
  EXPECT_NEAR(p.z, 4.0f, 0.1f) << "slides the whole way along the wall";
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_TRUE(controller->isGrounded());
  // Twenty moves against the wall and floor are one lasting touch with each, not a new enter per
  // move.
  EXPECT_EQ(log->Count("CollisionEnter:wall"), 1);
  EXPECT_EQ(log->Count("CollisionEnter:floor"), 1);

  // In the air nothing is below.
  controller->Move({0, 5, 0});
  // No frame is stepped after the upward move, so the grounded state has to come from the latest
  // Move itself.
  EXPECT_FALSE(controller->isGrounded());
}

// A box set is one body made of boxes: queries and sweeps meet each box and nothing in the gaps,
// a changed set is what they meet from then on, and a body touching two of its boxes touches it
// once.
TEST_F(PhysicsTest, ABoxSetActsAsTheUnionOfItsBoxes) {
  auto* set = Make<BoxSetCollider>("set", {10, 0, 0}, LayerMask::Walls);
  // Two floor slabs with a narrow gap between them (x 8.15..9.85 and 10.15..11.85, top at 0) and a
  // wall post.
  set->boxes = {{{-1.0f, -0.5f, 0}, {1.7f, 1, 4}}, {{1.0f, -0.5f, 0}, {1.7f, 1, 4}}, {{1.0f, 1, 1.5f}, {1, 2, 1}}};
  // The boxes are edited in place, so each edit is followed by MarkChanged and a frame before the
  // new shape is queried.
  set->MarkChanged();
  engine.Step(kFrame);
  struct Case {
    const char* what;
    glm::vec3 from, direction;
    bool hits;
    float distance;
  };
  // Box positions are relative to the object at x 10. The post therefore spans x 10.5 to 11.5 with
  // its top at y 2: a ray down from y 3 meets it after 1, and one along x from 5 after 5.5.
  const Case rays[] = {
      {"down onto the first slab", {9, 3, 0}, {0, -1, 0}, true, 3.0f},
      {"down through the gap", {10, 3, 0}, {0, -1, 0}, false, 0},
      {"down onto the post", {11.0f, 3, 1.5f}, {0, -1, 0}, true, 1.0f},
      {"along x into the post", {5, 1, 1.5f}, {1, 0, 0}, true, 5.5f},
  };
  for (const Case& c : rays) {
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(c.from, c.direction, 10.0f, LayerMask::Bit(LayerMask::Walls), hit), c.hits) << c.what;
    if (c.hits) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
      EXPECT_EQ(hit.collider, set) << c.what;
    }
  }
  EXPECT_EQ(Overlap({10, 0.2f, 0}, 0.05f, LayerMask::Everything, false).size(), 0u) << "the gap is open";
  EXPECT_EQ(Overlap({9, 0.2f, 0}, 0.3f, LayerMask::Everything, false), std::set<std::string>{"set"});
  // The point is midway across the 0.3 gap, so either slab's edge is 0.15 away.
  EXPECT_NEAR(set->DistanceTo({10, 0, 0}), 0.15f, 1e-4f) << "to the nearer slab's edge";

  // The post taken away: the ray along x runs on.
  set->boxes.pop_back();
  // The post was the last box in the list, so dropping the last entry removes it and leaves both
  // slabs.
  set->MarkChanged();
  engine.Step(kFrame);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({5, 1, 1.5f}, {1, 0, 0}, 10.0f, LayerMask::Bit(LayerMask::Walls), hit));

  // A ball rolling over both slabs, across the gap, touches the set once.
  auto* controller = Make<CharacterController>("ball", {8.5f, 0.55f, 0});
  controller->radius = 0.5f;
  // A height of twice the radius leaves no straight middle part, so the capsule is a ball. Being 1
  // wide over a gap of 0.3, it can sink only about 0.02 between the slabs, within the 0.05 allowed
  // below.
  controller->height = 1.0f;
  auto* log = controller->gameObject()->AddComponent<TouchLog>();
  // Thirty moves of 0.1 take it from x 8.5 to about 11.5, across the gap and still short of the
  // second slab's end at 11.85.
  for (int i = 0; i < 30; ++i) {
    controller->Move({0.1f, -0.05f, 0});
    engine.Step(kFrame);
  }
  EXPECT_GT(controller->transform()->position().x, 11.0f);
  EXPECT_NEAR(controller->transform()->position().y, 0.5f, 0.05f) << "rolls on the slabs, not into the gap";
  // Passing from one slab to the other stays within one touch, because both belong to the same
  // collider.
  EXPECT_EQ(log->Count("CollisionEnter:set"), 1);
}

}  // namespace
}  // namespace hc
