#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/window.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"
#include "platform/render/text_label.h"
#include "platform/ui/ui_draw.h"

namespace hc {
namespace {

// A headless engine with the window and renderer installed (the null backend) and a camera.
class RenderSystemTest : public ::testing::Test {
 protected:
  RenderSystemTest() {
    InstallWindowAndRenderer(engine);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(glm::vec3(0, 20, -20));
    cam->transform()->LookAt(glm::vec3(0.0f));
  }
  ~RenderSystemTest() override { ScreenTint::SetWeight(0); }

  MeshRenderer* Figure(std::shared_ptr<Material> material, glm::vec4 team, bool shadow = true) {
    auto* r = GameObject::Create("Figure")->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Capsule();
    r->SetMaterial(std::move(material));
    r->blobShadow = shadow;
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", team);
    r->SetPropertyBlock(block);
    return r;
  }
  RenderSystem& renderer() { return *engine.GetSystem<RenderSystem>(); }

  Engine engine;
  std::shared_ptr<Material> figure = Material::Create("Figure");
};

TEST_F(RenderSystemTest, AHeldFrameDrawsNothingAndTheNextDrawsWhatIsThen) {
  Figure(figure, glm::vec4(1, 0, 0, 1));
  engine.Step(1.0f / 60);
  ASSERT_EQ(renderer().batches().size(), 1u);
  ASSERT_EQ(renderer().instances().size(), 1u);

  Figure(Material::Create("Other"), glm::vec4(0, 0, 1, 1));
  renderer().HoldPicture();
  engine.Step(1.0f / 60);
  EXPECT_EQ(renderer().instances().size(), 1u) << "the last picture stands";
  engine.Step(1.0f / 60);
  EXPECT_EQ(renderer().batches().size(), 2u) << "one frame only";
  EXPECT_EQ(renderer().instances().size(), 2u);
}

TEST_F(RenderSystemTest, AnOverlayCameraDrawsTheMeshesAgainIntoItsRect) {
  for (int i = 0; i < 10; ++i) Figure(figure, glm::vec4(1, 0, 0, 1), false);
  engine.Step(1.0f / 60);
  const int alone = Renderer::stats().drawCalls;
  const int triangles = Renderer::stats().triangles;

  GameObject* go = GameObject::Create("Minimap");
  go->transform()->SetPosition({0, 50, 0});
  go->transform()->SetEulerAngles({90, 0, 0});
  Camera* minimap = go->AddComponent<Camera>();
  minimap->orthographic = true;
  minimap->rect = {0.5f, 0.0f, 0.5f, 0.25f};
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, alone) << "a plain second camera draws nothing";
  EXPECT_EQ(Camera::main()->CompareTag("MainCamera"), true);

  minimap->overlay = true;
  engine.Step(1.0f / 60);
  // Its pass starts with the view command, then the one mesh batch again.
  EXPECT_EQ(Renderer::stats().drawCalls, alone + 2);
  EXPECT_EQ(Renderer::stats().triangles, 2 * triangles);
  // Its projection fits its rect: half the screen's width over a quarter of its height.
  EXPECT_FLOAT_EQ(minimap->aspect(), Screen::aspect() * 2.0f);
  minimap->SetEnabled(false);
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, alone);
}

TEST_F(RenderSystemTest, AThousandTintedFiguresAreOneBatchAndOneShadowDraw) {
  for (int i = 0; i < 1000; ++i) Figure(figure, i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
  engine.Step(1.0f / 60);
  const RenderStats& s = Renderer::stats();
  EXPECT_FALSE(renderer().drawsWithGpu());
  EXPECT_EQ(s.batches, 1);
  EXPECT_EQ(s.instances, 1000);
  EXPECT_EQ(s.blobShadows, 1000);
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.triangles, 1000 * Meshes::Capsule()->triangleCount() + 2 * 1000);
  // The team colours travel per instance.
  ASSERT_EQ(renderer().batches().size(), 1u);
  EXPECT_EQ(renderer().batches()[0].block, nullptr);
}

TEST_F(RenderSystemTest, BatchesSplitByMeshMaterialAndNonInstanceableBlocks) {
  auto other = Material::Create("Other");
  for (int i = 0; i < 10; ++i) Figure(figure, glm::vec4(1));
  for (int i = 0; i < 5; ++i) Figure(other, glm::vec4(1));
  MeshRenderer* sphere = Figure(figure, glm::vec4(1));
  sphere->mesh = Meshes::Sphere();
  MeshRenderer* textured = Figure(figure, glm::vec4(1));
  MaterialPropertyBlock b;
  b.SetTexture("_BaseMap", Texture::Dashes());
  textured->SetPropertyBlock(b);
  MeshRenderer* hidden = Figure(figure, glm::vec4(1));
  hidden->SetEnabled(false);
  Figure(figure, glm::vec4(1))->gameObject()->SetActive(false);
  engine.Step(1.0f / 60);

  // capsule+figure, capsule+other, sphere+figure, the textured capsule on its own
  EXPECT_EQ(Renderer::stats().batches, 4);
  EXPECT_EQ(Renderer::stats().instances, 17);
  EXPECT_EQ(Renderer::stats().blobShadows, 17);
  int largest = 0;
  for (const MeshBatch& batch : renderer().batches())
    largest = std::max(largest, static_cast<int>(batch.instanceCount));
  EXPECT_EQ(largest, 10);
}

TEST_F(RenderSystemTest, AllFourTextureRectanglesTravelPerInstance) {
  Figure(figure, glm::vec4(1));
  MeshRenderer* atlas = Figure(figure, glm::vec4(1));
  MaterialPropertyBlock b;
  atlas->GetPropertyBlock(b);
  const glm::vec4 rects[4] = {
      {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
  for (int k = 0; k < 4; ++k) b.SetVector("_uv" + std::to_string(k), rects[k]);
  atlas->SetPropertyBlock(b);
  engine.Step(1.0f / 60);
  ASSERT_EQ(Renderer::stats().batches, 1) << "the rectangles keep the atlas figure in the shared batch";
  ASSERT_EQ(renderer().instances().size(), 2u);
  // The plain figure shows the whole texture in every slot.
  const MeshInstance& first = renderer().instances()[0];
  const MeshInstance& second = renderer().instances()[1];
  const bool atlasFirst = first.uvRects[1] == rects[1];
  const MeshInstance& withAtlas = atlasFirst ? first : second;
  const MeshInstance& withoutAtlas = atlasFirst ? second : first;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(withAtlas.uvRects[k], rects[k]) << "_uv" << k;
    EXPECT_EQ(withoutAtlas.uvRects[k], glm::vec4(0, 0, 1, 1)) << "_uv" << k;
  }
}

// "_Speed" on a mesh scrolls its texture along u and v. A renderer's own speed moves its offset
// on frame by frame, so easing the speed to 0 stops the texture where it is (no jump back).
TEST_F(RenderSystemTest, MeshTexturesScrollByTheirSpeedAndStopWhereTheyAreWhenItDrops) {
  auto flowing = Material::Create("Water");
  flowing->SetVector("_Speed", {0.25f, 0.125f, 0, 0});
  MeshRenderer* shared = Figure(flowing, glm::vec4(1), false);
  MeshRenderer* own = Figure(figure, glm::vec4(1), false);
  MaterialPropertyBlock b;
  own->GetPropertyBlock(b);
  b.SetVector("_Speed", {0.5f, 0.25f, 0, 0});
  own->SetPropertyBlock(b);
  // A second renderer of `own`'s material, scrolling at its own speed, shares its batch.
  MeshRenderer* slower = Figure(figure, glm::vec4(1), false);
  MaterialPropertyBlock sb;
  slower->GetPropertyBlock(sb);
  sb.SetVector("_Speed", {0.125f, 0, 0, 0});
  slower->SetPropertyBlock(sb);
  auto scrollOf = [&](MeshRenderer* r) {
    for (const MeshBatch& batch : renderer().batches())
      if (batch.material == r->material().get()) {
        if (batch.instanceCount == 1) return renderer().instances()[batch.firstInstance].scroll;
        // own and slower: own is the one further along
        const glm::vec2 a = renderer().instances()[batch.firstInstance].scroll;
        const glm::vec2 b = renderer().instances()[batch.firstInstance + 1].scroll;
        const bool aIsOwn = a.y > b.y;
        return (r == own) == aIsOwn ? a : b;
      }
    ADD_FAILURE() << "no batch";
    return glm::vec2(-1.0f);
  };
  const float dt = 1.0f / 64;  // exact in binary, so the sums below are too
  for (int i = 0; i < 32; ++i) engine.Step(dt);
  EXPECT_EQ(Renderer::stats().batches, 2) << "the scroll travels per instance";
  EXPECT_NEAR(scrollOf(own).x, 0.25f, 1e-5f);
  EXPECT_NEAR(scrollOf(own).y, 0.125f, 1e-5f);
  EXPECT_NEAR(scrollOf(slower).x, 0.0625f, 1e-5f);
  EXPECT_NEAR(scrollOf(slower).y, 0.0f, 1e-5f);
  const glm::vec2 sharedAt = scrollOf(shared);
  EXPECT_NEAR(sharedAt.x, std::fmod(Time::time() * 0.25f, 1.0f), 1e-5f) << "a material's speed runs with the clock";
  EXPECT_NEAR(sharedAt.y, std::fmod(Time::time() * 0.125f, 1.0f), 1e-5f);
  b.SetVector("_Speed", {0, 0, 0, 0});
  own->SetPropertyBlock(b);
  for (int i = 0; i < 32; ++i) engine.Step(dt);
  EXPECT_NEAR(scrollOf(own).x, 0.25f, 1e-5f) << "stopped, not reset";
  EXPECT_NEAR(scrollOf(own).y, 0.125f, 1e-5f);
  b.SetVector("_Speed", {1.0f, 0, 0, 0});
  own->SetPropertyBlock(b);
  for (int i = 0; i < 64; ++i) engine.Step(dt);
  EXPECT_NEAR(scrollOf(own).x, 0.25f, 1e-4f) << "a whole repeat later, wrapped into 0..1";
}

TEST_F(RenderSystemTest, SeveralMaterialSlotsDrawOncePerSlot) {
  auto* r = Figure(figure, glm::vec4(1), false);
  r->materials.push_back(Material::Create("Outline"));
  r->materials.push_back(nullptr);  // an empty slot draws nothing
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().batches, 2);
  EXPECT_EQ(Renderer::stats().drawCalls, 2);
}

TEST_F(RenderSystemTest, TransparentBatchesDrawAfterOpaqueOnesFarthestFirst) {
  auto glass = Material::Create("Glass", glm::vec4(1, 1, 1, 0.5f));
  glass->transparent = true;
  auto glass2 = Material::Create("Glass2", glm::vec4(1, 1, 1, 0.5f));
  glass2->transparent = true;
  Figure(glass, glm::vec4(1), false)->transform()->SetPosition(glm::vec3(0, 0, -10));  // near the camera
  Figure(glass2, glm::vec4(1), false)->transform()->SetPosition(glm::vec3(0, 0, 10));  // far
  Figure(figure, glm::vec4(1), false);
  engine.Step(1.0f / 60);
  const auto& batches = renderer().batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_FALSE(batches[0].transparent);
  EXPECT_EQ(batches[1].material, glass2.get());
  EXPECT_EQ(batches[2].material, glass.get());
}

// Opaque draws go nearest first, so the depth test keeps the rasteriser from shading what later
// turns out hidden: batches by their nearest instance, and the instances of each batch too.
TEST_F(RenderSystemTest, OpaqueBatchesAndTheirInstancesDrawNearestFirst) {
  // The camera sits at (0, 20, -20) looking at the origin: larger z is farther.
  std::vector<std::shared_ptr<Material>> materials;
  for (int k = 0; k < 3; ++k) materials.push_back(Material::Create("Opaque" + std::to_string(k)));
  const struct {
    int material;
    float z;
  } kFigures[] = {{0, 12}, {1, -6}, {0, 2}, {2, 30}, {1, 20}, {0, -9}, {2, 25}};
  for (const auto& f : kFigures)
    Figure(materials[static_cast<size_t>(f.material)], glm::vec4(1), false)
        ->transform()
        ->SetPosition(glm::vec3(0, 0, f.z));
  engine.Step(1.0f / 60);
  const auto& batches = renderer().batches();
  const auto& instances = renderer().instances();
  ASSERT_EQ(batches.size(), 3u);
  const Material* order[3] = {materials[0].get(), materials[1].get(), materials[2].get()};
  float lastNearest = -1e9f;
  for (size_t b = 0; b < batches.size(); ++b) {
    EXPECT_EQ(batches[b].material, order[b]) << b;
    float last = -1e9f;
    for (uint32_t i = 0; i < batches[b].instanceCount; ++i) {
      const float z = instances[batches[b].firstInstance + i].model[3].z;
      EXPECT_GT(z, last) << "batch " << b << " instance " << i;
      last = z;
    }
    const float nearest = instances[batches[b].firstInstance].model[3].z;
    EXPECT_GT(nearest, lastNearest) << b;
    lastNearest = nearest;
  }
}

// An opaque panel over the whole window hides the scene: no mesh, shadow or tint is drawn under
// it, nor the UI before it. Anything short of that (see-through, rounded, short of an edge,
// inside a clip) leaves the scene drawn.
TEST_F(RenderSystemTest, AnOpaquePanelOverTheWholeWindowSkipsWhatItHides) {
  Figure(figure, glm::vec4(1, 0, 0, 1));
  ScreenTint::Set(glm::vec4(0, 0, 1, 1), 0.5f);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const struct {
    const char* what;
    UiRect rect;
    float alpha;
    float corner;
    bool clipped;
    bool hides;
  } kCases[] = {
      {"opaque, whole window", {0, 0, w, h}, 1.0f, 0, false, true},
      {"larger than the window", {-10, -10, w + 20, h + 20}, 1.0f, 0, false, true},
      {"see-through", {0, 0, w, h}, 0.9f, 0, false, false},
      {"rounded corners", {0, 0, w, h}, 1.0f, 12, false, false},
      {"short of the bottom", {0, 0, w, h - 1}, 1.0f, 0, false, false},
      {"inside a clip", {0, 0, w, h}, 1.0f, 0, true, false},
  };
  const UiDrawList* before = &CurrentUiDrawList();
  for (const auto& c : kCases) {
    UiDrawList list;
    list.AddRect(UiRect{0, 0, 50, 50}, glm::vec4(1));  // a HUD item under the panel
    if (c.clipped) list.PushClip(UiRect{0, 0, w, h});
    list.AddRect(c.rect, glm::vec4(0.2f, 0.3f, 0.4f, c.alpha), c.corner);
    if (c.clipped) list.PopClip();
    list.AddRect(UiRect{10, 10, 20, 20}, glm::vec4(1));  // a button on the panel
    SetCurrentUiDrawList(&list);
    engine.Step(1.0f / 60);
    EXPECT_EQ(Renderer::stats().sceneHidden, c.hides) << c.what;
    EXPECT_EQ(renderer().batches().empty(), c.hides) << c.what;
    EXPECT_EQ(Renderer::stats().blobShadows == 0, c.hides) << c.what;
    // Hidden: one UI draw of the panel and its button. Shown: the figure, its shadow, the tint
    // and the UI.
    if (c.hides) {
      EXPECT_EQ(Renderer::stats().drawCalls, 1) << c.what;
      EXPECT_EQ(Renderer::stats().triangles, 2 * 2) << c.what;
    } else {
      EXPECT_GE(Renderer::stats().drawCalls, 4) << c.what;
    }
  }
  SetCurrentUiDrawList(before);
}

// A modal panel's backdrop: the frame that first shows it settled keeps what lies under it, and
// the frames after show that picture instead of drawing the scene again until something under
// the backdrop changes. What changes on the panel above it draws over the same picture; the
// scene's own motion, the camera's included, is held still.
TEST_F(RenderSystemTest, AModalBackdropHoldsWhatLiesUnderItUntilSomethingThereChanges) {
  Figure(figure, glm::vec4(1, 0, 0, 1));
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Transform* camera = Camera::main()->transform();
  struct Ui {
    glm::vec4 hud{1.0f};
    UiRect backdrop;
    glm::vec4 dim{0, 0, 0, 0.5f};
    bool holds = true;
    glm::vec4 button{1.0f};
  } ui;
  ui.backdrop = UiRect{0, 0, w, h};
  UiDrawList list;
  const UiDrawList* before = &CurrentUiDrawList();
  SetCurrentUiDrawList(&list);
  auto frame = [&] {
    list.Clear();
    list.AddRect(UiRect{0, 0, 50, 50}, ui.hud);  // a HUD item under the panel
    list.AddRect(ui.backdrop, ui.dim).holdsBehind = ui.holds;
    list.AddRect(UiRect{10, 10, 20, 20}, ui.button);  // a button on the panel
    engine.Step(1.0f / 60);
    return Renderer::stats().sceneHeld;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool heldAfter;  // the frame after the change shows the held picture
  } kCases[] = {
      {"nothing changes", [] {}, true},
      {"a button on the panel lights", [&] { ui.button = glm::vec4(1, 1, 0, 1); }, true},
      {"the backdrop fades", [&] { ui.dim.a = 0.6f; }, false},
      {"a HUD item under it changes", [&] { ui.hud = glm::vec4(0, 1, 0, 1); }, false},
      {"the camera moves", [&] { camera->SetPosition(camera->position() + glm::vec3(0, 1, 0)); }, true},
      {"a figure appears", [&] { Figure(figure, glm::vec4(0, 0, 1, 1)); }, false},
  };
  for (const auto& c : kCases) {
    frame();
    ASSERT_TRUE(frame()) << c.what << ": the picture is held once the backdrop has settled";
    EXPECT_TRUE(renderer().batches().empty()) << c.what << ": no scene is planned under a held picture";
    EXPECT_EQ(Renderer::stats().blobShadows, 0) << c.what;
    EXPECT_EQ(Renderer::stats().drawCalls, 2) << c.what << ": the picture and the panel's UI";
    c.change();
    EXPECT_EQ(frame(), c.heldAfter) << c.what;
    if (!c.heldAfter) {
      EXPECT_FALSE(renderer().batches().empty()) << c.what << ": the scene is drawn again";
      EXPECT_TRUE(frame()) << c.what << ": and held again from the frame after";
    }
  }

  // Only a backdrop marked to hold, over the whole window, holds anything.
  const struct {
    const char* what;
    UiRect rect;
    bool holds;
  } kNever[] = {
      {"not marked", {0, 0, w, h}, false},
      {"short of the bottom", {0, 0, w, h - 1}, true},
  };
  for (const auto& c : kNever) {
    ui.backdrop = c.rect;
    ui.holds = c.holds;
    frame();
    EXPECT_FALSE(frame()) << c.what;
    EXPECT_FALSE(renderer().batches().empty()) << c.what;
  }
  SetCurrentUiDrawList(before);
}

TEST_F(RenderSystemTest, TextLinesTintAndUiAreCountedAsDraws) {
  auto* label = GameObject::Create("Count")->AddComponent<TextLabel>();
  label->text = "÷3";
  auto* line = GameObject::Create("Path")->AddComponent<LineRenderer>();
  line->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, 2) << "one line batch, one text batch";
  EXPECT_EQ(Renderer::stats().triangles, 2 * 2 + 2 * 2) << "two line segments, two glyphs";

  ScreenTint::Set(glm::vec4(0, 0, 1, 1), 1.5f);
  EXPECT_EQ(ScreenTint::weight(), 1.0f);
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, 3);
  ScreenTint::SetWeight(0);
  engine.Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, 2);
}

// Headless, nothing is drawn: texts are laid out (and counted) from the glyph metrics without
// baking a glyph, and glyphs asked for ahead of play are dropped rather than baked.
TEST_F(RenderSystemTest, HeadlessTextBakesNoGlyphs) {
  const uint32_t atlasBefore = Font::Default().atlas().version;
  auto* label = GameObject::Create("Count")->AddComponent<TextLabel>();
  label->text =
      "\u00D7"
      "7 Qj";
  renderer().BakeGlyphsAhead("@#%&{}[]<>");
  EXPECT_TRUE(renderer().bakingGlyphs());
  renderer().WarmUpDrawing();
  engine.Step(1.0f / 60);
  EXPECT_FALSE(renderer().bakingGlyphs());
  EXPECT_EQ(Renderer::stats().triangles, 4 * 2) << "four visible glyphs laid out";
  EXPECT_EQ(Font::Default().atlas().version, atlasBefore) << "and none baked";
}

TEST_F(RenderSystemTest, HeadlessScreenshotsAreRefusedWithAReason) {
  engine.Step(1.0f / 60);
  LogCapture log;
  EXPECT_FALSE(Renderer::SaveScreenshot("headless.png"));
  EXPECT_TRUE(log.Contains("headless.png"));
  EXPECT_FALSE(std::filesystem::exists("headless.png"));
}

// Through the real GL backend (an offscreen window): what a level's renderers draw with is on the
// GPU once the frame that built them starts rendering, not when a camera first draws it, so a
// level's first frame never waits for uploads in the middle of its draws. No camera runs here,
// so nothing is drawn and only the preparation can have uploaded them.
TEST(RenderPrepareTest, NewRenderersHaveTheirMeshesAndTexturesUploadedBeforeTheyAreDrawn) {
  Engine engine(EngineConfig{false});
  Window& window = InstallWindowAndRenderer(engine);
  engine.Step(1.0f / 60.0f);
  if (!window.hasContext()) GTEST_SKIP() << "no SDL video here";

  auto mesh = MeshBuilder::RoundedSlab({1, 0.3f, 1}, 0.1f, 2);
  auto texture = std::make_shared<Texture>(4, 4, glm::vec4(0.5f));
  auto material = Material::Create("Prepared");
  material->SetTexture("_BaseMap", texture);
  auto slotTexture = std::make_shared<Texture>(2, 2, glm::vec4(0.2f));
  GameObject* root = GameObject::CreateInactive("Level");
  for (int i = 0; i < 3; ++i) {
    auto* r = GameObject::Create("Piece", root->transform())->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(material);
    MaterialPropertyBlock block;
    block.SetTexture("_BaseMap", slotTexture);
    if (i == 2) r->SetPropertyBlock(block, 0);
  }
  // A renderer that never runs keeps its mesh off the GPU.
  auto idle = MeshBuilder::Box({1, 1, 1});
  GameObject::CreateInactive("Idle")->AddComponent<MeshRenderer>()->mesh = idle;
  EXPECT_EQ(mesh->gpuHandle, 0u);

  root->SetActive(true);
  engine.Step(1.0f / 60.0f);
  EXPECT_NE(mesh->gpuHandle, 0u);
  EXPECT_EQ(mesh->gpuVersion, mesh->version());
  EXPECT_NE(texture->gpuHandle, 0u);
  EXPECT_NE(slotTexture->gpuHandle, 0u) << "a slot's own texture is uploaded as well";
  EXPECT_EQ(idle->gpuHandle, 0u);

  // Renderers started later in play are prepared in their first frame too.
  auto later = MeshBuilder::Sphere(0.5f, 8, 4);
  auto* r = GameObject::Create("Later")->AddComponent<MeshRenderer>();
  r->mesh = later;
  r->SetMaterial(material);
  engine.Step(1.0f / 60.0f);
  EXPECT_NE(later->gpuHandle, 0u);
}

TEST(UiPlanTest, ClipsSplitTheUiIntoScissoredRuns) {
  UiDrawList list;
  list.AddRect(UiRect{0, 0, 100, 50}, glm::vec4(1));
  list.AddRect(UiRect{0, 0, 100, 50}, glm::vec4(1, 1, 1, 0));  // invisible: no quad
  list.PushClip(UiRect{10, 10, 50, 50});
  list.AddSprite(UiRect{0, 0, 40, 40}, UiSprite::kStar, glm::vec4(1));
  UiTextStyle style;
  style.fontSize = 30;
  list.AddText(UiRect{0, 0, 200, 40}, "x2", glm::vec4(1), style);
  list.PopClip();
  list.PushClip(UiRect{500, 500, 0, 0});  // empty clip: nothing inside is drawn
  list.AddRect(UiRect{500, 500, 10, 10}, glm::vec4(1));
  list.PopClip();
  list.AddSprite(UiRect{0, 0, 40, 40}, UiSprite::kCoin, glm::vec4(1));
  FramePlan plan;
  BuildUiPlan(list, plan);
  // Inside the clip the star and the glyphs are two runs: sprites draw with the shader's costlier
  // build, boxes and glyphs without it.
  ASSERT_EQ(plan.commands.size(), 4u);
  EXPECT_FALSE(plan.commands[0].scissor);
  EXPECT_FALSE(plan.commands[0].sprites);
  EXPECT_EQ(plan.commands[0].count, 6u);
  for (size_t k : {1u, 2u}) {
    EXPECT_TRUE(plan.commands[k].scissor) << k;
    EXPECT_EQ(plan.commands[k].clip.x, 10) << k;
  }
  EXPECT_TRUE(plan.commands[1].sprites);
  EXPECT_EQ(plan.commands[1].count, 6u) << "the star";
  EXPECT_FALSE(plan.commands[2].sprites);
  EXPECT_EQ(plan.commands[2].count, 6u * 2) << "two glyphs";
  EXPECT_FALSE(plan.commands[3].scissor);
  EXPECT_TRUE(plan.commands[3].sprites);
  EXPECT_EQ(plan.uiVertices[plan.commands[3].first].shape.x, static_cast<float>(UiSprite::kCoin));
}

TEST(UiPlanTest, BoxesAndGlyphsDrawApartFromSprites) {
  // Neighbours of one kind share a draw; a change of kind starts a new one, in drawing order.
  UiDrawList list;
  UiTextStyle style;
  style.fontSize = 30;
  list.AddRect(UiRect{0, 0, 540, 960}, glm::vec4(0, 0, 0, 0.5f));
  list.AddSprite(UiRect{0, 0, 40, 40}, UiSprite::kRoundedRect, glm::vec4(1));
  list.AddText(UiRect{0, 0, 200, 40}, "a", glm::vec4(1), style);
  list.AddSprite(UiRect{0, 0, 40, 40}, UiSprite::kCircle, glm::vec4(1));
  list.AddSprite(UiRect{0, 0, 40, 40}, UiSprite::kStar, glm::vec4(1));
  list.AddRect(UiRect{0, 0, 40, 40}, glm::vec4(1));
  FramePlan plan;
  BuildUiPlan(list, plan);
  ASSERT_EQ(plan.commands.size(), 3u);
  const bool sprites[3] = {false, true, false};
  const uint32_t counts[3] = {6u * 3, 6u * 2, 6u};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(plan.commands[k].sprites, sprites[k]) << k;
    EXPECT_EQ(plan.commands[k].count, counts[k]) << k;
  }
}

TEST(UiPlanTest, RotatedSpritesTurnClockwiseAboutTheirCentre) {
  UiDrawList list;
  UiDrawItem& arrow = list.AddSprite(UiRect{100, 100, 20, 20}, UiSprite::kArrow, glm::vec4(1));
  arrow.rotation = 90;
  FramePlan plan;
  BuildUiPlan(list, plan);
  ASSERT_EQ(plan.uiVertices.size(), 6u);
  // The first corner is the item's top-left (grown by a pixel of margin); a quarter turn clockwise
  // on a y-down screen carries it to the top-right.
  EXPECT_NEAR(plan.uiVertices[0].position.x, 121.0f, 1e-4f);
  EXPECT_NEAR(plan.uiVertices[0].position.y, 99.0f, 1e-4f);
  EXPECT_EQ(plan.uiVertices[0].local, glm::vec2(-11, -11));
}

// A big merged piece of scenery (cullByBounds) is drawn only while a camera that draws the
// scene (the main one or an overlay) can see its bounds; each of its placements is an instance.
TEST_F(RenderSystemTest, AMeshCulledByItsBoundsIsDrawnOnlyWhereACameraSeesIt) {
  auto piece = [&](glm::vec3 at, bool cull) {
    auto* r = GameObject::Create("Stretch")->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Box();
    r->SetMaterial(figure);
    r->placements = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0))};
    r->cullByBounds = cull;
    r->cullMin = glm::vec3(-0.5f);
    r->cullMax = glm::vec3(2.5f, 0.5f, 0.5f);
    r->transform()->SetPosition(at);
    return r;
  };
  piece({0, 0, 0}, true);
  MeshRenderer* away = piece({500, 0, 0}, true);
  engine.Step(1.0f / 60);
  EXPECT_EQ(renderer().stats().instances, 2) << "the one in view, once per placement";
  away->cullByBounds = false;
  engine.Step(1.0f / 60);
  EXPECT_EQ(renderer().stats().instances, 4) << "drawn when it asks not to be culled";
  away->cullByBounds = true;
  GameObject* overlayGo = GameObject::Create("Overlay");
  Camera* overlay = overlayGo->AddComponent<Camera>();
  overlay->overlay = true;
  overlayGo->transform()->SetPosition({500, 20, -20});
  overlayGo->transform()->LookAt(glm::vec3(500, 0, 0));
  engine.Step(1.0f / 60);
  EXPECT_EQ(renderer().stats().instances, 4) << "an overlay camera's view counts too";
}

// A see-through piece between the main camera and the see-through target is drawn faded for
// that camera (in the blended pass, its alpha scaled) and as it is for an overlay; pieces
// beside or behind the target are not faded.
TEST_F(RenderSystemTest, APieceBetweenTheCameraAndTheTargetIsDrawnFaded) {
  auto wall = Material::Create("Wall", glm::vec4(0.7f, 0.7f, 0.9f, 1.0f));
  wall->seeThrough = true;
  auto block = MeshBuilder::Box({4.0f, 2.2f, 0.5f});
  auto place = [&](const char* name, glm::vec3 at) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->mesh = block;
    r->SetMaterial(wall);
    r->transform()->SetPosition(at);
    return r;
  };
  // The camera looks down at the target from (0, 20, -20).
  place("Between", {0, 1.1f, -1.0f});
  place("Behind", {0, 1.1f, 1.5f});
  place("Beside", {5, 1.1f, 0});
  RenderSettings::seeThroughTarget() = {0, 0.75f, 0};
  struct Case {
    float radius;
    int faded;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{0.8f, 1}}) {
    RenderSettings::seeThroughRadius() = c.radius;
    engine.Step(1.0f / 60);
    EXPECT_EQ(renderer().stats().seeThroughInstances, c.faded) << "radius " << c.radius;
    int blended = 0;
    for (const MeshBatch& b : renderer().batches())
      if (b.transparent) {
        blended += static_cast<int>(b.instanceCount);
        EXPECT_NEAR(renderer().instances()[b.firstInstance].color.a, RenderSettings::seeThroughAlpha(), 1e-5f);
      }
    EXPECT_EQ(blended, c.faded) << "radius " << c.radius;
  }
  // An overlay (a minimap) draws the faded piece as it is.
  GameObject* overlayGo = GameObject::Create("Overlay");
  overlayGo->AddComponent<Camera>()->overlay = true;
  overlayGo->transform()->SetPosition({0, 30, 0});
  overlayGo->transform()->LookAt(glm::vec3(0.0f));
  engine.Step(1.0f / 60);
  int mainFaded = 0, overlayOnly = 0;
  for (const MeshBatch& b : renderer().batches()) {
    if (b.views == MeshBatch::Views::kMain) mainFaded += static_cast<int>(b.instanceCount);
    if (b.views == MeshBatch::Views::kOverlays) {
      overlayOnly += static_cast<int>(b.instanceCount);
      EXPECT_FALSE(b.transparent);
      EXPECT_NEAR(renderer().instances()[b.firstInstance].color.a, 1.0f, 1e-5f);
    }
  }
  EXPECT_EQ(mainFaded, 1);
  EXPECT_EQ(overlayOnly, 1);
  RenderSettings::Reset();
}

}  // namespace
}  // namespace hc
