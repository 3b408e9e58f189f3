/*
 * Tests how pools lend idle copies of a template and how a Spawner replaces the objects it made.
 * The fixture registers two templates by name; a test then sets a pool's fields and steps the
 * engine, because the pools fill during frames and not in AddComponent. A copy counts as idle
 * while its own active flag is off, so the tests lend and return copies just by switching that
 * flag. The template registry is static, so it is cleared around every test to keep registrations
 * from leaking into the next.
 */
#include "crowds/pool_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {
namespace {

// A marker component so the spawner's typed operations have something to hand out.
class Marker : public Component {
 public:
  // No index passed by Init is negative, so a marker the callback missed can't pass for copy 0.
  int value = -1;
  // Starts as the opposite of what the spawner test expects, so an untouched marker fails it.
  bool wasActiveWhenSeen = true;
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    Templates::Register("Copy", [](Transform* parent) {
      GameObject* object = GameObject::Create("Copy", parent);
      object->AddComponent<Marker>();
      return object;
    });
    Templates::Register("Other", [](Transform* parent) { return GameObject::Create("Other", parent); });
  }
  void TearDown() override { Templates::Clear(); }

  // The fields must be set before the step, since the pool reads them when it starts.
  // copiesPerFrame keeps its default, with which the whole stock exists after this one frame.
  SimplePoolSystem* MakePool(int size) {
    GameObject* holder = GameObject::Create("Pool");
    auto* pool = holder->AddComponent<SimplePoolSystem>();
    pool->templateName = "Copy";
    pool->maxToPrewarm = size;
    engine.StepFrames(1, 1.0f / 60.0f);  // Start prewarms
    return pool;
  }

  // As a fixture member it is built before SetUp and destroyed after TearDown, so objects can be
  // created throughout a test.
  Engine engine;
};

// Sets neither maxToPrewarm nor copiesPerFrame, so the 10 copies after one frame also pin the
// defaults.
TEST_F(PoolTest, PrewarmsInactiveCopiesAtTheRootWhenItStarts) {
  GameObject* holder = GameObject::Create("Pool");
  auto* pool = holder->AddComponent<SimplePoolSystem>();
  pool->templateName = "Copy";
  EXPECT_EQ(pool->Next(), nullptr);  // nothing before start
  engine.StepFrames(1, 1.0f / 60.0f);
  ASSERT_EQ(pool->spawned().size(), 10u);
  for (const auto& copy : pool->spawned()) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), nullptr);
  }
}

TEST_F(PoolTest, ABatchAFrameFillsThePoolInOrderAndALendFirstMakesTheRest) {
  auto makePool = [](int perFrame) {
    auto* pool = GameObject::Create("Pool")->AddComponent<SimplePoolSystem>();
    pool->templateName = "Copy";
    pool->maxToPrewarm = 10;
    pool->copiesPerFrame = perFrame;
    return pool;
  };
  SimplePoolSystem* pool = makePool(4);
  // With 10 copies at 4 a frame, the batches after the start frame are 4, 4 and 2; the fifth frame
  // shows that filling stops at the limit.
  std::vector<size_t> made;
  for (int frame = 0; frame < 5; ++frame) {
    engine.StepFrames(1, 1.0f / 60.0f);
    made.push_back(pool->spawned().size());
  }
  EXPECT_EQ(made, (std::vector<size_t>{0, 4, 8, 10, 10})) << "none in the start frame, then a batch a frame";
  for (const auto& copy : pool->spawned()) EXPECT_FALSE(copy->activeSelf());

  SimplePoolSystem* early = makePool(4);
  // One start frame and one batch leave 4 of 10 copies, so the Next(10) below has to make the
  // other 6 at once.
  engine.StepFrames(2, 1.0f / 60.0f);
  ASSERT_EQ(early->spawned().size(), 4u);
  const GameObject* first = early->spawned()[0].Get();
  EXPECT_EQ(early->Next(10).size(), 10u) << "the whole stock, made before lending";
  EXPECT_EQ(early->Next(), first) << "still lent in the order made";
  engine.StepFrames(2, 1.0f / 60.0f);
  EXPECT_EQ(early->spawned().size(), 10u) << "and no more made afterwards";
}

TEST_F(PoolTest, AMissingTemplateIsReportedOnceAndTheOtherTemplatesStillFill) {
  LogCapture log;
  auto* simple = GameObject::Create("Pool")->AddComponent<SimplePoolSystem>();
  simple->templateName = "Missing";
  simple->copiesPerFrame = 2;
  auto* pool = GameObject::Create("Effects")->AddComponent<PoolSystem>();
  // If the repeated name were stocked twice, the count below would be 6 instead of 3.
  pool->templates = {"Missing", "Copy", "Copy"};
  pool->maxToPrewarm = 3;
  pool->copiesPerFrame = 2;
  engine.StepFrames(5, 1.0f / 60.0f);
  EXPECT_TRUE(simple->spawned().empty());
  EXPECT_EQ(simple->Next(), nullptr);
  EXPECT_EQ(pool->CountOf("Copy"), 3) << "a name given twice has one stock";
  EXPECT_EQ(pool->Next("Missing"), nullptr);
  // Counted after the Next calls, so asking for a missing template must not log it again.
  EXPECT_EQ(log.Count("Missing"), 2) << "once for each pool";
}

TEST_F(PoolTest, ExhaustedPoolLendsNothing) {
  SimplePoolSystem* pool = MakePool(10);
  // The copies are activated directly, not lent through Next: the pool goes by their flags, not by
  // a record of loans.
  for (const auto& copy : pool->spawned()) copy->SetActive(true);
  bool called = false;
  EXPECT_EQ(pool->Next(), nullptr);
  EXPECT_TRUE(pool->Next(5).empty());
  EXPECT_EQ(pool->Next([&](GameObject*) { called = true; }), nullptr);
  EXPECT_FALSE(called);
}

TEST_F(PoolTest, LendsTheFirstIdleCopiesInListOrder) {
  SimplePoolSystem* pool = MakePool(10);
  const auto& copies = pool->spawned();
  // Leaves only copies 0, 3 and 7 idle.
  for (size_t i = 0; i < copies.size(); ++i) copies[i]->SetActive(i != 0 && i != 3 && i != 7);

  EXPECT_EQ(pool->Next(), copies[0].Get());
  // The plain Next() above activated nothing, so copy 0 is offered again here, followed by copy 3.
  std::vector<GameObject*> two = pool->Next(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], copies[0].Get());
  EXPECT_EQ(two[1], copies[3].Get());
  EXPECT_EQ(pool->Next(5).size(), 3u);  // a shortfall, not an error
  EXPECT_TRUE(pool->Next(0).empty());
  EXPECT_TRUE(pool->Next(-2).empty());
  EXPECT_FALSE(copies[0]->activeSelf());  // Next(count) activates nothing

  bool inactiveInCallback = false;
  // The overload with a callback does activate the copy, but only after the callback returns, so a
  // caller can set it up while it is still inactive.
  GameObject* lent = pool->Next([&](GameObject* copy) { inactiveInCallback = !copy->activeSelf(); });
  EXPECT_EQ(lent, copies[0].Get());
  EXPECT_TRUE(inactiveInCallback);
  EXPECT_TRUE(lent->activeSelf());
  EXPECT_EQ(pool->Next(), copies[3].Get());

  // Returning a copy by deactivating it puts it first in line again.
  lent->SetActive(false);
  EXPECT_EQ(pool->Next(), copies[0].Get());
}

TEST_F(PoolTest, IdleMeansTheCopysOwnFlagNotItsParents) {
  SimplePoolSystem* pool = MakePool(2);
  GameObject* parent = GameObject::Create("Parent");
  // The empty callback is there to get the copy activated; plain Next() would leave it idle.
  GameObject* copy = pool->Next([](GameObject*) {});
  copy->transform()->SetParent(parent->transform());
  // Copy 0 is now inactive in the hierarchy although its own flag is still on. A pool that looked
  // at the hierarchy would lend it a second time.
  parent->SetActive(false);
  EXPECT_EQ(pool->Next(), pool->spawned()[1].Get());
}

TEST_F(PoolTest, PoolSystemLendsByTemplateName) {
  GameObject* holder = GameObject::Create("Effects");
  auto* pool = holder->AddComponent<PoolSystem>();
  pool->templates = {"Copy", "Other"};
  pool->maxToPrewarm = 3;
  engine.StepFrames(1, 1.0f / 60.0f);
  EXPECT_EQ(pool->CountOf("Copy"), 3);
  GameObject* other = pool->Next("Other", [](GameObject*) {});
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->name(), "Other");
  // One of the three was activated above, so two remain, while the stock of "Copy" is untouched.
  EXPECT_EQ(pool->Next("Other", 5).size(), 2u);
  EXPECT_EQ(pool->Next("Copy", 5).size(), 3u);
  EXPECT_EQ(pool->Next("Missing"), nullptr);
}

TEST_F(PoolTest, SpawnerInitReplacesItsCopiesAndCallsBeforeActivation) {
  // Created inactive so that templateName is set before activation, which makes the template
  // object without any engine step.
  GameObject* holder = GameObject::CreateInactive("Grid");
  auto* spawner = holder->AddComponent<Spawner>();
  spawner->templateName = "Copy";
  holder->SetActive(true);
  EXPECT_EQ(spawner->Count(), 0);
  ASSERT_NE(spawner->templateObject, nullptr);
  EXPECT_FALSE(spawner->templateObject->activeSelf());

  spawner->Init<Marker>(5);
  std::vector<GameObject*> old = spawner->spawned;
  std::vector<int> indices;
  spawner->Init<Marker>(3, [&](Marker* marker, int index) {
    marker->value = index;
    marker->wasActiveWhenSeen = marker->gameObject()->activeSelf();
    indices.push_back(index);
  });
  // Until this step the five copies of the first Init may still be children of the holder, which
  // would spoil the child count below.
  engine.StepFrames(1, 1.0f / 60.0f);  // destroys are deferred to the frame's end
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(spawner->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(spawner->Get<Marker>(i)->value, i);
    EXPECT_FALSE(spawner->Get<Marker>(i)->wasActiveWhenSeen);
    EXPECT_TRUE(spawner->spawned[static_cast<size_t>(i)]->activeSelf());
    EXPECT_EQ(spawner->spawned[static_cast<size_t>(i)]->transform()->parent(), holder->transform());
  }
  // The template and the three copies are the spawner's only children now.
  EXPECT_EQ(holder->transform()->childCount(), 4);
  // One past the last index, as the three copies are numbered 0 to 2.
  EXPECT_THROW(spawner->Get<Marker>(3), std::out_of_range);

  std::vector<std::string> seen;
  // This overload makes one copy per list item and passes the item along with its index, hence
  // "a0" and "b1".
  spawner->Init<Marker, std::string>(
      std::vector<std::string>{"a", "b"},
      std::function<void(Marker*, const std::string&, int)>(
          [&](Marker*, const std::string& item, int i) { seen.push_back(item + std::to_string(i)); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "b1"}));
}

}  // namespace
}  // namespace hc
