/*
 * Drives the singleton lookup, the scene loader and the event hub against an Engine that each test
 * steps by hand. A singleton is found or made from its registered template when Instance() is
 * read. A scene load then runs over later frames, so tests step until IsLoading() turns false
 * before they look at the result, while hub events reach their listeners inside Invoke itself.
 * Templates and Scenes are static registries shared by the tests, so the fixture clears them
 * around each one.
 */
#include <gtest/gtest.h>

#include "frame/game_events.h"
#include "frame/scene_manager.h"
#include "platform/core/log.h"
#include "services/game_systems_starter.h"

namespace hc {
namespace {

// Adds nothing to the singleton base but a type name. That name is the key its template is looked
// up by, the name its object ends up with and the one the failure log reports.
class Jukebox : public SingletonComponent<Jukebox> {
 public:
  static constexpr const char* TYPE_NAME = "Jukebox";
};

class FrameTest : public ::testing::Test {
 protected:
  // Clearing comes before registering, or the frame templates would be wiped again. The engine
  // member is built before SetUp and destroyed after TearDown, so it outlives both clears.
  void SetUp() override {
    Templates::Clear();
    Scenes::Clear();
    RegisterFrameTemplates();
  }
  void TearDown() override {
    Templates::Clear();
    Scenes::Clear();
  }
  Engine engine;
};

TEST_F(FrameTest, InstanceIsMadeFromTheTemplateNamedAfterTheType) {
  int made = 0;
  Templates::Register("Jukebox", [&made](Transform* parent) {
    ++made;
    // Named differently from the type on purpose: the name check below passes only if the lookup
    // renames what the template made.
    GameObject* o = GameObject::Create("whatever", parent);
    o->AddComponent<Jukebox>();
    return o;
  });
  EXPECT_FALSE(Jukebox::HasInstance());
  Jukebox* first = Jukebox::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Jukebox");
  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_EQ(made, 1);
}

TEST_F(FrameTest, LaterObjectWinsAndDestroyingEitherEmptiesTheSlot) {
  Jukebox* a = GameObject::Create("a")->AddComponent<Jukebox>();
  Jukebox* b = GameObject::Create("b")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), b);
  Destroy(a->gameObject());
  // Destruction is seen after a step. HasInstance() reads the slot alone, whereas Instance()
  // searches the world again when the slot is empty and so finds b.
  engine.Step(0.1f);
  EXPECT_FALSE(Jukebox::HasInstance()) << "the slot empties even when another object was registered";
  EXPECT_EQ(Jukebox::Instance(), b) << "the next read finds the survivor";
}

TEST_F(FrameTest, WarmUpLogsWhenTheServiceCannotBeMade) {
  // SetUp left no Jukebox template and the world holds no such object, so both ways of getting an
  // instance fail.
  LogCapture log;
  Jukebox::WarmUp();
  EXPECT_TRUE(log.Contains("COuldn't find instance Jukebox", LogLevel::Error));
}

TEST_F(FrameTest, SecondLoadWhileOneRunsIsRefused) {
  int builds = 0;
  Scenes::Register(1, [&builds] { ++builds; });
  LogCapture log;
  SceneManager* loader = SceneManager::Instance();
  ASSERT_NE(loader, nullptr);
  loader->LoadScene(1);
  loader->LoadScene(1);
  // The loading line is logged on both calls, ahead of the check that refuses the second, so the
  // refusal shows in the cancel line and in the single build.
  EXPECT_EQ(log.Count("Loading Scene With Index 1 ["), 2);
  EXPECT_EQ(log.Count("Canceling consecutive scene launches 1 ["), 1);
  EXPECT_TRUE(engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 200));
  EXPECT_EQ(builds, 1);
  // The loader survived its own load, and the next call works.
  ASSERT_EQ(SceneManager::Instance(), loader);
  loader->LoadScene(1);
  EXPECT_TRUE(engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 200));
  EXPECT_EQ(builds, 2);
}

TEST_F(FrameTest, LoadFadesTheOverlayOnRealTimeAndReleasesInput) {
  Scenes::Register(1, [] {});
  SceneManager* loader = SceneManager::Instance();
  // The overlay blocks input from the moment of the call, while its alpha is still 0, so no tap
  // slips through before the fade becomes visible.
  CanvasGroup* overlay = loader->overlay.Get();
  Time::SetTimeScale(0);  // fades ignore the game's time scale
  loader->LoadScene(1);
  EXPECT_TRUE(overlay->blocksRaycasts);
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f) << "the first frame shows the start value";
  engine.StepFrames(5, 0.05f);
  EXPECT_GT(overlay->alpha, 0.0f);
  EXPECT_TRUE(engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 200));
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
  EXPECT_FALSE(overlay->blocksRaycasts);
  EXPECT_FALSE(overlay->interactable);
  // The scale is set through a static call rather than on the fixture's engine, so the test puts
  // it back itself.
  Time::SetTimeScale(1);
}

TEST_F(FrameTest, FadeOfDurationZeroSetsTheEndValueAtOnce) {
  bool built = false;
  Scenes::Register(1, [&built] { built = true; });
  SceneManager* loader = SceneManager::Instance();
  loader->duration = 0;
  loader->LoadScene(1);
  // No step has run yet: with no duration the fade-in ends inside LoadScene, though the build
  // still waits for later frames.
  EXPECT_FLOAT_EQ(loader->overlay->alpha, 1.0f);
  EXPECT_TRUE(engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 10));
  EXPECT_TRUE(built);
  EXPECT_FLOAT_EQ(loader->overlay->alpha, 0.0f);
}

TEST_F(FrameTest, LoadReplacesObjectsThatDoNotSurvive) {
  Scenes::Register(1, [] { GameObject::Create("fresh"); });
  // A Ref turns false once its object is destroyed, so it can be tested after the load where a raw
  // pointer would dangle.
  Ref<GameObject> old = GameObject::Create("old");
  SceneManager::Instance()->LoadScene(1);
  EXPECT_TRUE(engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 200));
  EXPECT_FALSE(old);
  EXPECT_NE(engine.world().Find("fresh"), nullptr);
  EXPECT_NE(engine.world().Find("SceneManager"), nullptr);
}

TEST_F(FrameTest, StarterWaitsHalfARealSecondThenLoadsTheGame) {
  for (bool go : {true, false}) {
    bool built = false;
    Scenes::Register(1, [&built] { built = true; });
    // Created inactive so that waitAndGotogame is set before activation starts the component.
    Ref<GameObject> boot(GameObject::CreateInactive("Boot"));
    boot->AddComponent<GameSystemsStarter>()->waitAndGotogame = go;
    boot->SetActive(true);
    Time::SetTimeScale(0);
    engine.StepFrames(8, 0.05f);  // 0.4 s
    EXPECT_FALSE(SceneManager::IsLoading());
    // Three more steps bring the total to 0.55 s, just past the half second. The time scale is 0,
    // so the wait must count real time.
    engine.StepFrames(3, 0.05f);
    EXPECT_EQ(SceneManager::IsLoading(), go);
    engine.StepUntil([] { return !SceneManager::IsLoading(); }, 0.05f, 200);
    EXPECT_EQ(built, go);
    Time::SetTimeScale(1);
    // A load replaces the starter's scene; without one it is still there to clear away.
    EXPECT_EQ(static_cast<bool>(boot), !go);
    if (boot) Destroy(boot.Get());
    engine.Step(0.05f);
  }
}

// --- event hub -------------------------------------------------------------------------------

class Listener : public Component {
 public:
  std::vector<int> heard;
  void OnLevel(int level) { heard.push_back(level); }
  // Records the negated level, so the sign in heard tells which of the two handlers ran.
  void Other(int level) { heard.push_back(-level); }
};

TEST_F(FrameTest, HubAddsTwiceRunsTwiceAndRemoveTakesEveryMatch) {
  GameEvents* hub = GameEvents::Instance();
  ASSERT_NE(hub, nullptr);
  Listener* l = GameObject::Create("l")->AddComponent<Listener>();
  hub->onLevelStarted.AddListener(l, &Listener::OnLevel);
  hub->onLevelStarted.AddListener(l, &Listener::OnLevel);
  hub->onLevelStarted.AddListener(l, &Listener::Other);
  hub->onLevelStarted.Invoke(3);
  EXPECT_EQ(l->heard, (std::vector<int>{3, 3, -3}));
  // A match needs both owner and method: this takes the two OnLevel entries and leaves Other,
  // which has the same owner.
  hub->onLevelStarted.RemoveListener(l, &Listener::OnLevel);
  hub->onLevelStarted.RemoveListener(l, &Listener::OnLevel);  // already gone: nothing happens
  l->heard.clear();
  hub->onLevelStarted.Invoke(4);
  EXPECT_EQ(l->heard, (std::vector<int>{-4}));
  hub->onLevelCompleted.Invoke(1);  // no listeners: nothing happens
}

TEST_F(FrameTest, HubSkipsListenersWhoseOwnerIsGoneAndListenersRemovedWhileRaising) {
  GameEvents* hub = GameEvents::Instance();
  Listener* gone = GameObject::Create("gone")->AddComponent<Listener>();
  Listener* stays = GameObject::Create("stays")->AddComponent<Listener>();
  hub->onLevelFailed.AddListener(gone, &Listener::OnLevel);
  hub->onLevelFailed.AddListener(stays, &Listener::OnLevel);
  Destroy(gone->gameObject());
  engine.Step(0.1f);
  hub->onLevelFailed.Invoke(2);
  EXPECT_EQ(stays->heard, (std::vector<int>{2}));
  // The destroyed owner's entry no longer counts once the event has been raised.
  EXPECT_EQ(hub->onLevelFailed.listenerCount(), 1);

  // A listener that removes the next one during a raise: the removed one is not called.
  int calls = 0;
  // A lambda cannot be compared, so an owner address and a number identify it for removal. Had the
  // second handler still run, calls would be 101.
  hub->onHit.AddListener(&calls, 1, [&] {
    ++calls;
    hub->onHit.RemoveListener(&calls, 2);
  });
  hub->onHit.AddListener(&calls, 2, [&] { calls += 100; });
  hub->onHit.Invoke();
  EXPECT_EQ(calls, 1);
}

// Members of a crowd leave one by one: the list keeps the others in order, counts right, and lets
// go of what a removed handler held at once.
TEST_F(FrameTest, HubListenersLeavingOneByOneKeepTheRestInOrder) {
  GameEvents* hub = GameEvents::Instance();
  std::vector<int> heard;
  // Each handler captures a copy, so use_count tells how many handlers are still alive.
  auto held = std::make_shared<int>(0);
  // Sized up front because the element addresses serve as owner keys, and growing the vector could
  // move them.
  std::vector<int> owners(10);
  for (int i = 0; i < 10; ++i)
    hub->onHit.AddListener(&owners[static_cast<size_t>(i)], 0, [&heard, i, held] { heard.push_back(i); });
  // Covers the first entry, two neighbours and one near the end, so gaps of different shapes must
  // close without disturbing the order.
  for (int i : {0, 3, 4, 8}) hub->onHit.RemoveListener(&owners[static_cast<size_t>(i)], 0);
  EXPECT_EQ(hub->onHit.listenerCount(), 6);
  EXPECT_EQ(held.use_count(), 7);  // ours and the six left
  hub->onHit.Invoke();
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 5, 6, 7, 9}));
  for (int i : {1, 2, 5, 6, 7}) hub->onHit.RemoveListener(&owners[static_cast<size_t>(i)], 0);
  heard.clear();
  hub->onHit.Invoke();
  EXPECT_EQ(heard, (std::vector<int>{9}));
  EXPECT_EQ(hub->onHit.listenerCount(), 1);
  hub->onHit.RemoveAllListeners();
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace hc
