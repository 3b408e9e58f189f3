#include "platform/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hc {
namespace {

std::vector<std::string>* g_trace = nullptr;

void Note(const std::string& what) {
  if (g_trace) g_trace->push_back(what);
}

// Records every callback, and one routine step per frame.
class Recorder : public Component {
public:
  std::string id;
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override {
    Note(id + ".Start");
    StartRoutine(Steps());
  }
  void Update() override { Note(id + ".Update"); }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }

private:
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
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(EngineTest, FrameRunsCallbacksInTheDocumentedOrder) {
  Engine engine;
  engine.AddSystem<SimulateProbe>(std::make_unique<SimulateProbe>(), Engine::kOrderPhysics);
  // Scene data is set on an inactive object; Awake and OnEnable run when it becomes active.
  GameObject* object = GameObject::CreateInactive("a");
  object->AddComponent<Recorder>()->id = "a";
  EXPECT_TRUE(trace.empty());
  object->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  trace.clear();

  engine.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "Simulate", "Render"}));
  trace.clear();

  engine.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.Routine", "a.LateUpdate", "Simulate", "Render"}));
  trace.clear();

  Destroy(object);
  EXPECT_TRUE(object->activeInHierarchy()) << "destroy is deferred to the end of the frame";
  engine.Step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.Routine", "a.LateUpdate", "Simulate", "Render",
                                             "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsWakeOnActivationAndChildrenFollowParents) {
  Engine engine;
  GameObject* parent = GameObject::CreateInactive("parent");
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
    DontDestroyOnLoad(service);
    GameObject* scene = GameObject::Create("scene");
    scene->AddComponent<Recorder>()->id = "scene";
    engine.Step(0.1f);
    trace.clear();
  }
  std::erase_if(trace, [](const std::string& t) { return t.find("OnDisable") == std::string::npos; });
  EXPECT_EQ(trace, (std::vector<std::string>{"scene.OnDisable", "service.OnDisable"}));
}

}  // namespace
}  // namespace hc
