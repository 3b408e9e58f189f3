// Zone styling: the swatch of a zone written into the shared materials, and the backdrop; and
// the members pool held against the shipped levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "effects/game_materials.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "maze/env_spawner.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "scenes/crowd_templates.h"

namespace hc {
namespace {

// Templates and RenderSettings are static and outlive an engine, so both are reset before and
// after each test. Otherwise a template or a fog colour left by one test could decide the result
// of another.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    RenderSettings::Reset();
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    // The engine goes first, so anything its teardown still writes to the shared state is wiped by
    // the two resets after it.
    engine.reset();
    Templates::Clear();
    RenderSettings::Reset();
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(EnvironmentTest, TheSwatchOfAZoneIsTheZoneModuloTheSwatchCount) {
  GameMaterials materials;
  struct Case {
    int swatches, zone, expected;
  };
  // Zone 7 of three swatches is 7 % 3 = 1, zone 3 wraps back to 0, and with a single swatch every
  // zone lands on 0.
  for (const Case c : {Case{3, 7, 1}, Case{3, 2, 2}, Case{3, 3, 0}, Case{1, 5, 0}, Case{1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.swatches << " swatches, zone " << c.zone);
    materials.swatches.assign(static_cast<size_t>(c.swatches), {});
    for (int i = 0; i < c.swatches; ++i)
      materials.swatches[static_cast<size_t>(i)].colorFloor = glm::vec4(static_cast<float>(i));
    // Addresses are compared, so a copy or another swatch with equal colours would not pass.
    EXPECT_EQ(&materials.SwatchOfZone(c.zone), &materials.swatches[static_cast<size_t>(c.expected)]);
  }
  // With an empty list the modulo would divide by zero, so this case needs an answer of its own;
  // the default swatch is recognised by its five team colours.
  materials.swatches.clear();
  EXPECT_EQ(materials.SwatchOfZone(4).teamColors.size(), 5u) << "no swatch: the defaults";
}

// The team colours come from the scene's GameMaterials as it is at the moment of asking: one
// made, switched off, destroyed (at once and at the end of a frame), or a second beside it.
TEST_F(EnvironmentTest, TheCurrentSwatchIsTheSceneMaterialsOfTheMoment) {
  const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  // Team 0 reads entry 1 of teamColors, which is why the colour under test is the second one. Team
  // 1 would need entry 2, which these swatches lack, and gets grey.
  auto make = [](const char* name, glm::vec4 user, bool active) {
    GameObject* go = active ? GameObject::Create(name) : GameObject::CreateInactive(name);
    GameMaterials* materials = go->AddComponent<GameMaterials>();
    materials->swatches.resize(1);
    materials->swatches[0].teamColors = {{0.5f, 0.5f, 0.5f, 1.0f}, user};
    return materials;
  };
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 1, 1, 1)) << "none in the scene: the default swatch";
  {
    GameMaterials outside;  // not on any object of the scene
    EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 1, 1, 1));
  }
  GameMaterials* first = make("First", {1, 1, 0, 1}, false);
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(1, 1, 0, 1)) << "found on an inactive object too";
  EXPECT_EQ(GameMaterials::TeamColor(1), grey) << "no entry for the team";
  GameMaterials* second = make("Second", {0, 0, 1, 1}, true);
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(1, 1, 0, 1)) << "two: the first in the scene";
  // The object is only marked here and goes at the end of the frame, so the lookup has to pass
  // over it while it still exists. The step below carries out the removal, and the answer must
  // stay the same.
  Destroy(first->gameObject());
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 0, 1, 1)) << "one being destroyed no longer counts";
  engine->Step(1.0f / 60.0f);
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 0, 1, 1));
  Destroy(second->gameObject());
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 1, 1, 1)) << "the last one being destroyed";
  engine->Step(1.0f / 60.0f);
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(0, 1, 1, 1));
  make("Third", {1, 0, 1, 1}, true);
  EXPECT_EQ(GameMaterials::TeamColor(0), glm::vec4(1, 0, 1, 1)) << "a new one is seen at once";
}

TEST_F(EnvironmentTest, ApplyingASwatchPaintsTheSharedMaterialsThenTheCameraAndWater) {
  // Created inactive so that the routine cannot start before the lists, the camera, the water and
  // the swatch are all in place; SetActive below lets it go.
  GameObject* go = GameObject::CreateInactive("Materials");
  GameMaterials* materials = go->AddComponent<GameMaterials>();
  auto floor = Material::Create("floor", glm::vec4(0.1f));
  auto sliding = Material::Create("sliding", glm::vec4(0.1f));
  auto background = Material::Create("background", glm::vec4(0.1f));
  auto traps = Material::Create("traps", glm::vec4(0.1f));
  // The null entry checks that an unfilled slot in a list is passed over.
  materials->materialsFloor = {floor, nullptr};
  materials->materialsSlidingWalls = {sliding};
  materials->materialsBackground = {background};
  materials->materialsTraps = {traps};
  GameObject* cameraGo = GameObject::Create("Camera");
  Camera* camera = cameraGo->AddComponent<Camera>();
  materials->cameraMain = camera;
  GameObject* waterGo = GameObject::Create("Water");
  MeshRenderer* water = waterGo->AddComponent<MeshRenderer>();
  water->mesh = Meshes::Plane();
  materials->waterSurface = water;
  GameMaterials::Swatch s;
  s.colorFloor = {0.9f, 0.8f, 0.7f, 1};
  s.colorSlidingWall = {0.4f, 0.6f, 0.8f, 1};
  s.colorTraps = {1, 0.2f, 0.3f, 1};
  s.colorBackgroundDefault = {0.2f, 0.4f, 0.6f, 1};
  s.colorWaterFoam = {0.1f, 0.1f, 0.1f, 0.5f};
  materials->swatches = {s};
  go->SetActive(true);

  engine->Step(0.016f);  // the routine starts with the scene's first frame
  EXPECT_EQ(floor->color(), s.colorFloor);
  EXPECT_EQ(traps->color(), s.colorTraps);
  // Alpha is halved along with the colour: (0.4, 0.6, 0.8, 1) * 0.5 = (0.2, 0.3, 0.4, 0.5).
  EXPECT_EQ(sliding->GetColor("_SColor"), glm::vec4(0.2f, 0.3f, 0.4f, 0.5f)) << "an opaque colour halves to alpha 0.5";
  EXPECT_NE(camera->backgroundColor, s.colorBackgroundDefault) << "the camera waits one frame";
  engine->Step(0.016f);
  EXPECT_EQ(camera->backgroundColor, s.colorBackgroundDefault);
  EXPECT_EQ(background->color(), s.colorBackgroundDefault);
  EXPECT_EQ(background->GetColor("_WaterColorDeep"), s.colorBackgroundDefault);
  EXPECT_EQ(background->GetColor("_SurfaceFoamColor2"), s.colorWaterFoam);
  // The expected values fit the background colour taken three quarters of the way to white: red
  // 0.2 + 0.75 * 0.8 = 0.8, blue 0.6 + 0.75 * 0.4 = 0.9. They are compared with a tolerance
  // because of float rounding.
  const glm::vec4 shallow = background->GetColor("_WaterColorShallow");
  EXPECT_NEAR(shallow.r, 0.8f, 1e-5f);
  EXPECT_NEAR(shallow.b, 0.9f, 1e-5f);
  // The water surface has no material assigned here, so its colours are read from the renderer's
  // property block.
  MaterialPropertyBlock block;
  water->GetPropertyBlock(block);
  EXPECT_EQ(block.GetColor("_WaterColorDeep"), s.colorBackgroundDefault);
  EXPECT_EQ(block.GetColor("_SurfaceFoamColor2"), s.colorWaterFoam);
}

// Adds a spawner with one template and one style. A test that wants a keepOut must set it before
// calling MakeSpawner, which hands it over before activation; left empty, it removes nothing.
class BackdropTest : public EnvironmentTest {
 protected:
  EnvSpawner* MakeSpawner(float spacing) {
    Templates::Register("Block", [](Transform* p) {
      GameObject* go = GameObject::Create("Block", p);
      // Width and depth differ from 1, so a test can tell that the spawner rewrites the height
      // alone.
      go->transform()->SetLocalScale({2, 1, 3});
      return go;
    });
    GameObject* go = GameObject::CreateInactive(EnvSpawner::TYPE_NAME);
    go->transform()->SetPosition({0, -20, 0});
    EnvSpawner* spawner = go->AddComponent<EnvSpawner>();
    spawner->buildingTemplates = {"Block"};
    spawner->distanceBetweenBuildings = spacing;
    spawner->materialToChange = material;
    auto styles = std::make_shared<EnvSpawner::EnvStyleCollection>();
    // A single style, so the colours are known whichever way the spawner chooses.
    styles->styles = {{{0.3f, 0.3f, 0.4f, 1}, {0.7f, 0.8f, 0.9f, 1}}};
    spawner->stylesCollection = styles;
    spawner->keepOut = keepOut;
    go->SetActive(true);
    engine->StepFrames(3, 0.016f);
    return spawner;
  }
  std::shared_ptr<Material> material = Material::Create("buildings", glm::vec4(1));
  std::function<bool(const GameObject&)> keepOut;
};

TEST_F(BackdropTest, RowsOfTwoBuildingsFillTheBoxAndTakeTheStyleColours) {
  EnvSpawner* spawner = MakeSpawner(10);
  ASSERT_EQ(spawner->buildings().size(), 10u) << "five rows at z = -25, -15, -5, 5, 15";
  for (size_t i = 0; i < spawner->buildings().size(); ++i) {
    const Transform* trs = spawner->buildings()[i]->transform();
    // Two buildings share a row, so i / 2 is the row number: building 7 is in row 3, at z = -25 +
    // 30 = 5.
    EXPECT_FLOAT_EQ(trs->position().z, -25.0f + 10.0f * static_cast<float>(i / 2));
    EXPECT_FLOAT_EQ(trs->position().y, -20.0f) << "at the spawner's own height";
    EXPECT_LE(std::abs(trs->position().x), 25.0f);
    EXPECT_EQ(i % 2 == 0, trs->position().x <= 0.0f) << "one to the left, one to the right";
    EXPECT_GE(trs->localScale().y, 10.0f);
    EXPECT_LE(trs->localScale().y, 100.0f);
    EXPECT_EQ(trs->localScale().x, 2.0f) << "only the height is drawn";
    EXPECT_EQ(trs->parent(), spawner->transform());
  }
  EXPECT_EQ(material->color(), glm::vec4(0.3f, 0.3f, 0.4f, 1));
  EXPECT_EQ(RenderSettings::fogColor(), glm::vec4(0.7f, 0.8f, 0.9f, 1));
}

TEST_F(BackdropTest, BuildingsTheSceneKeepsOutAreTakenAwayAndTheRestStay) {
  // The scene keeps out everything left of the middle; the right-hand building of each row stays.
  int asked = 0;
  keepOut = [&asked](const GameObject& building) {
    ++asked;
    return building.transform()->position().x <= 0.0f;
  };
  EnvSpawner* spawner = MakeSpawner(10);
  EXPECT_EQ(asked, 10) << "asked once of every building placed";
  ASSERT_EQ(spawner->buildings().size(), 5u);
  for (GameObject* building : spawner->buildings()) EXPECT_GT(building->transform()->position().x, 0.0f);
  // Destruction is deferred, so frames have to pass before the child count can be trusted to match
  // the list.
  engine->StepFrames(2, 0.016f);
  EXPECT_EQ(spawner->transform()->childCount(), 5) << "the kept-out ones are destroyed";
}

TEST_F(BackdropTest, AWideSpacingLeavesASingleRow) {
  // The second row would stand at z = -25 + 60 = 35, beyond the box.
  EnvSpawner* spawner = MakeSpawner(60);
  ASSERT_EQ(spawner->buildings().size(), 2u);
  EXPECT_FLOAT_EQ(spawner->buildings()[0]->transform()->position().z, -25.0f);
}

// The largest a crowd can grow on a level: its start with every bonus of the board taken, the
// additions before the factors.
int LargestCrowd(const Level& level, LevelEntityType leader) {
  // For a start of 10, a +5 and a x3 this gives (10 + 5) * 3 = 45, where multiplying first would
  // give only 35.
  int start = 0, plus = 0, factor = 1;
  for (const auto& e : level.entities) {
    // Several entities of the leader's type are not summed; the largest one counts.
    if (e->type == leader) start = std::max(start, e->count);
    if (e->type == LevelEntityType::Goal) plus += e->count;
    // A count below 1 is taken as 1, so it cannot wipe out or shrink the product.
    if (e->type == LevelEntityType::GoalMul) factor *= std::max(1, e->count);
  }
  return (start + plus) * factor;
}

TEST(CrowdPools, TheMembersPoolHoldsBothCrowdsOfEveryShippedLevelAtTheirLargest) {
  const std::filesystem::path content = std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content";
  std::shared_ptr<LevelSet> set = LevelSet::LoadFile(content / "levelset.json");
  // An empty set would skip the loop and pass without checking a single level.
  ASSERT_GT(set->LevelCount(), 0);
  int largest = 0;
  for (const std::string& file : set->levelFiles) {
    SCOPED_TRACE(file);
    const LevelResult loaded = Level::LoadFile(content / file);
    // Must be an ASSERT, since the level is dereferenced just below.
    ASSERT_TRUE(loaded.ok()) << "the shipped level loads";
    // Each crowd is credited with every bonus on the board, so the sum is an upper bound even when
    // the two compete for them.
    const int both = LargestCrowd(*loaded.level, LevelEntityType::TilePlayer) +
                     LargestCrowd(*loaded.level, LevelEntityType::TileEnemy);
    largest = std::max(largest, both);
    EXPECT_LE(both, kMembersPoolSize);
  }
  // Goes into the test report, showing how much room is left under kMembersPoolSize.
  RecordProperty("largest_two_crowds", largest);
}

}  // namespace
}  // namespace hc
