/*
 * Checks the engine's frame order, object lifetime, transforms and scene loading by writing down
 * what happens. Components and a system append a line for each callback to one shared trace, and a
 * test compares the whole trace after each Step, SetActive or Destroy, so an extra, missing or
 * misplaced call fails it. The trace is usually cleared between stages to keep each comparison to
 * one frame or one action. Each test makes its own Engine first, and the objects it then creates
 * belong to that engine's world.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hc {
namespace {

// Points at the running test's trace and is null between tests, when Note drops what it is given.
std::vector<std::string>* g_trace = nullptr;

void Note(const std::string& what) {
  if (g_trace) g_trace->push_back(what);
}

// Records every callback, and one routine step per frame.
class Recorder : public Component {
 public:
  // Set by the caller once AddComponent has returned. Tests that check Awake by name therefore add
  // the component under an inactive object, where Awake has not run yet.
  std::string id;
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override {
    Note(id + ".Start");
    // Started from Start, so the routine's first wait begins in the first frame and its first note
    // appears in the second.
    StartRoutine(Steps());
  }
  void Update() override { Note(id + ".Update"); }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }

 private:
  // Waits before it notes, and never ends by itself; it stops only with its component.
  Routine Steps() {
    for (;;) {
      co_await NextFrame();
      Note(id + ".Routine");
    }
  }
};

// Notes from the physics phase, after LateUpdate.
class SimulateProbe : public EngineSystem {
 public:
  void Simulate(float) override { Note("Simulate"); }
  void Render() override { Note("Render"); }
};

class EngineTest : public ::testing::Test {
 protected:
  // The engine is a local of the test body, so it closes before TearDown and its closing callbacks
  // are still recorded.
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(EngineTest, FrameRunsCallbacksInTheDocumentedOrder) {
  Engine engine;
  // The order value places the probe in the physics phase, which the traces below show after
  // LateUpdate.
  engine.AddSystem<SimulateProbe>(std::make_unique<SimulateProbe>(), Engine::kOrderPhysics);
  // Scene data is set on an inactive object; Awake and OnEnable run when it becomes active.
  GameObject* object = GameObject::CreateInactive("a");
  object->AddComponent<Recorder>()->id = "a";
  EXPECT_TRUE(trace.empty());
  // Awake and OnEnable run inside this call, without waiting for a Step.
  object->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  trace.clear();

  engine.Step(0.1f);
  // Start comes just before the first Update. There is no Routine entry, because the routine has
  // only begun to wait.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "Simulate", "Render"}));
  trace.clear();

  engine.Step(0.1f);
  // From the second frame on Start is gone and the routine resumes between Update and LateUpdate.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.Routine", "a.LateUpdate", "Simulate", "Render"}));
  trace.clear();

  Destroy(object);
  EXPECT_TRUE(object->activeInHierarchy()) << "destroy is deferred to the end of the frame";
  engine.Step(0.1f);
  // The doomed object still gets a full frame, and OnDisable and OnDestroy come only after Render.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.Routine", "a.LateUpdate", "Simulate", "Render",
                                             "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsWakeOnActivationAndChildrenFollowParents) {
  Engine engine;
  GameObject* parent = GameObject::CreateInactive("parent");
  // The child is active in itself; only its parent keeps it asleep, so activating the parent is
  // enough to wake it.
  GameObject* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Recorder>()->id = "c";
  EXPECT_TRUE(trace.empty()) << "nothing wakes under an inactive parent";
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  trace.clear();

  parent->SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable"}));
  trace.clear();
  engine.Step(0.1f);
  EXPECT_TRUE(trace.empty()) << "no Start or Update while inactive";

  // OnEnable comes again but Awake does not, as it runs once in a lifetime. Start appears now
  // because the object was switched off before any frame could run it.
  parent->SetActive(true);
  engine.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(EngineTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
  Engine engine;
  GameObject* object = GameObject::Create("a");
  Ref<GameObject> objectRef = object;
  Ref<Recorder> componentRef = object->AddComponent<Recorder>();
  Destroy(object);
  // Destroy only marks the object, so both references stay usable until the frame has ended.
  EXPECT_TRUE(objectRef && componentRef);
  engine.Step(0.1f);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(engine.world().objects().size(), 0u);
}

TEST_F(EngineTest, TransformHierarchyComposesPoses) {
  Engine engine;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  // A turn of 90 degrees about Y carries local (0, 0, 1) to (1, 0, 0), and the parent at x = 10
  // puts the child at (11, 0, 0).
  child->transform()->SetLocalPosition({0, 0, 1});
  glm::vec3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);

  // Re-parenting keeps the world pose by default.
  child->transform()->SetParent(nullptr);
  glm::vec3 q = child->transform()->position();
  EXPECT_NEAR(glm::distance(p, q), 0, 1e-4);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

// Moves are marked down a hierarchy only as far as needed; a grandchild must still see every
// change above it, in its world pose and in its version, however often and in whatever order
// the chain was moved, read and re-parented.
TEST_F(EngineTest, EveryChangeAboveATransformShowsInItsPoseAndVersion) {
  Engine engine;
  Transform* root = GameObject::Create("root")->transform();
  Transform* middle = GameObject::Create("middle", root)->transform();
  Transform* leaf = GameObject::Create("leaf", middle)->transform();
  Transform* other = GameObject::Create("other")->transform();
  other->SetPosition({0, 100, 0});
  leaf->SetLocalPosition({0, 0, 1});
  struct Step {
    const char* what;
    std::function<void()> change;
    glm::vec3 leafAt;
  };
  // The steps build on each other, so leafAt follows from all changes so far and the order of the
  // rows matters. After the turn the leaf sits at (1, 0, 0) from the middle, which is itself at
  // (0, 1, 0) from its parent: under other at y = 100 that makes (1, 101, 0), and with no parent
  // (1, 1, 0).
  const Step steps[] = {
      {"the root moves",
       [&] {
         root->SetPosition({10, 0, 0});
       },
       {10, 0, 1}},
      {"the root moves again unread, then the middle",
       [&] {
         // Nothing reads the leaf between these two moves, so the second must not be lost because
         // the first has already marked the chain as changed.
         root->SetPosition({20, 0, 0});
         middle->SetLocalPosition({0, 1, 0});
       },
       {20, 1, 1}},
      {"the middle turns",
       [&] { middle->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); },
       {21, 1, 0}},
      {"the middle goes under another parent, keeping its local pose",
       [&] { middle->SetParent(other, false); },
       {1, 101, 0}},
      {"the old root moves: nothing of it shows",
       [&] {
         root->SetPosition({-50, 0, 0});
       },
       {1, 101, 0}},
      {"the middle leaves every parent", [&] { middle->SetParent(nullptr, false); }, {1, 1, 0}},
  };
  uint32_t version = leaf->version();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Read before the position, so the version has to show the change without a pose being
    // computed first.
    const uint32_t now = leaf->version();
    // The wording of the step decides the check: a description containing "nothing" expects the
    // version to stay the same. Keep that in mind when renaming or adding steps.
    if (std::string(step.what).find("nothing") == std::string::npos) {
      EXPECT_NE(now, version);
    } else {
      EXPECT_EQ(now, version);
    }
    version = now;
    const glm::vec3 at = leaf->position();
    EXPECT_NEAR(glm::distance(at, step.leafAt), 0.0f, 1e-4f) << at.x << " " << at.y << " " << at.z;
  }
}

TEST_F(EngineTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  Engine engine;
  GameObject* off = GameObject::CreateInactive("off");
  auto* hidden = off->AddComponent<Recorder>();
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), hidden);
}

TEST_F(EngineTest, ClosingTheEngineTakesTheSceneAwayBeforeTheServicesThatOutliveIt) {
  {
    Engine engine;
    // The service is made first, so a plain walk in creation order would take it first.
    GameObject* service = GameObject::Create("service");
    service->AddComponent<Recorder>()->id = "service";
    // Marks the service as outliving scenes, which must also put it after them when the engine
    // closes.
    DontDestroyOnLoad(service);
    GameObject* scene = GameObject::Create("scene");
    scene->AddComponent<Recorder>()->id = "scene";
    engine.Step(0.1f);
    // Leaves only what the engine's destructor causes at the end of this block.
    trace.clear();
  }
  // Keeps just the OnDisable notes, since the order in which objects are switched off is what
  // matters here.
  std::erase_if(trace, [](const std::string& t) { return t.find("OnDisable") == std::string::npos; });
  EXPECT_EQ(trace, (std::vector<std::string>{"scene.OnDisable", "service.OnDisable"}));
}

TEST_F(EngineTest, ASceneLoadTakesTheOldSceneDownAtAFramesEndAndBuildsTheNewBeforeTheNextRuns) {
  Engine engine;
  engine.AddSystem<SimulateProbe>(std::make_unique<SimulateProbe>(), Engine::kOrderPhysics);
  // The builder runs when the load is carried out, not here. It sets the id while the object is
  // inactive, so that Awake is noted under the right name.
  Scenes::Register(7, [] {
    GameObject* fresh = GameObject::CreateInactive("new");
    fresh->AddComponent<Recorder>()->id = "new";
    fresh->SetActive(true);
  });
  GameObject::Create("old")->AddComponent<Recorder>()->id = "old";
  // Gets the old object past Start, so the next frame shows a plain Update and Routine.
  engine.Step(0.1f);
  const std::shared_ptr<SceneLoad> load = engine.LoadSceneAsync(7);
  trace.clear();

  engine.Step(0.1f);  // the frame the load was asked in runs out with the old scene
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(trace, (std::vector<std::string>{"old.Update", "old.Routine", "old.LateUpdate", "Simulate", "Render",
                                             "old.OnDisable", "old.OnDestroy"}));
  // Between the two frames the old scene is gone and the new one does not exist yet.
  EXPECT_EQ(engine.world().Find("new"), nullptr);
  trace.clear();

  engine.Step(0.1f);  // the new scene is up before anything of the frame runs or draws
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.activeSceneIndex(), 7);
  EXPECT_EQ(trace, (std::vector<std::string>{"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate",
                                             "Simulate", "Render"}));
  // Registrations are shared by the whole process, so the builder has to go before another test
  // runs.
  Scenes::Clear();
}

}  // namespace
}  // namespace hc
