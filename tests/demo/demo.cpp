// headcount-demo: a small scene of the engine's drawing for the windowed smoke test and for the
// renderer's figures. It shows the procedural meshes, a tinted property block, a dashed line,
// world and screen text, a button and a toggle, particles and (with --figures N) a crowd of
// instanced figures with blob shadows.
//
//   headcount-demo [--headless] [--frames N] [--figures N] [--screenshot FILE] [--stats]
//   headcount-demo --check-screenshot FILE   checks a screenshot of the demo (exit 1 if wrong)
#include <stb_image.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"
#include "platform/render/text_label.h"
#include "platform/screen.h"
#include "platform/ui/ui_draw.h"
#include "platform/window.h"

namespace {

using namespace hc;

// Colours the screenshot check looks for; the UI ones are drawn unlit, so they come out exact.
constexpr glm::vec4 kTeamRed{0.93f, 0.26f, 0.30f, 1.0f};
constexpr glm::vec4 kTeamBlue{0.22f, 0.47f, 0.95f, 1.0f};
constexpr glm::vec4 kButtonGreen{0.20f, 0.78f, 0.36f, 1.0f};
constexpr glm::vec4 kToggleOrange{1.0f, 0.60f, 0.10f, 1.0f};
constexpr glm::vec4 kBackground{0.55f, 0.78f, 0.95f, 1.0f};

// Marches the dashes of a line along it.
class DashScroller : public Component {
 public:
  float speed = 1.5f;
  void Update() override {
    auto* line = GetComponent<LineRenderer>();
    if (line) line->SetTextureOffset(glm::vec2(-Time::time() * speed, 0));
  }
};

// The UI of the demo, drawn straight into a draw list: a title, a button, a toggle and a row of
// sprites.
class DemoUi : public EngineSystem {
 public:
  DemoUi() { SetCurrentUiDrawList(&_list); }
  ~DemoUi() override { SetCurrentUiDrawList(nullptr); }
  void Render() override {
    _list.Clear();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float u = w / 540.0f;
    UiTextStyle title;
    title.fontSize = 44 * u;
    title.outlineWidth = 3 * u;
    title.outlineColor = glm::vec4(0.1f, 0.15f, 0.3f, 1);
    title.shadowOffset = glm::vec2(0, 3 * u);
    title.shadowColor = glm::vec4(0, 0, 0, 0.35f);
    _list.AddText(UiRect{0, 40 * u, w, 60 * u}, "Headcount ÷ x2 +3 -2", glm::vec4(1), title);

    // a button
    const UiRect button{w * 0.5f - 130 * u, h - 190 * u, 260 * u, 90 * u};
    _list.AddRect(UiRect{button.x, button.y + 8 * u, button.width, button.height}, glm::vec4(0.1f, 0.45f, 0.2f, 1),
                  30 * u);
    _list.AddRect(button, kButtonGreen, 30 * u);
    UiTextStyle label;
    label.fontSize = 46 * u;
    label.outlineWidth = 2 * u;
    label.outlineColor = glm::vec4(0.05f, 0.3f, 0.1f, 1);
    _list.AddText(button, "PLAY", glm::vec4(1), label);

    // a toggle, on
    const UiRect toggle{w - 150 * u, 130 * u, 110 * u, 56 * u};
    _list.AddSprite(toggle, UiSprite::kRoundedRect, kToggleOrange);
    _list.AddSprite(UiRect{toggle.xMax() - 52 * u, toggle.y + 4 * u, 48 * u, 48 * u}, UiSprite::kCircle, glm::vec4(1));

    // sprites in a clipped strip; the last ones fall outside the clip and must not show
    const UiSprite sprites[] = {UiSprite::kCoin,      UiSprite::kStar,      UiSprite::kCheck,   UiSprite::kArrow,
                                UiSprite::kLock,      UiSprite::kCross,     UiSprite::kHeart,   UiSprite::kGear,
                                UiSprite::kPlay,      UiSprite::kPause,     UiSprite::kSpeaker, UiSprite::kSpeakerMuted,
                                UiSprite::kMusicNote, UiSprite::kVibration, UiSprite::kHand,    UiSprite::kRefresh,
                                UiSprite::kHome,      UiSprite::kGift,      UiSprite::kVideo,   UiSprite::kTriangle,
                                UiSprite::kDiamond,   UiSprite::kRing};
    const float size = 52 * u, gap = 8 * u;
    const UiRect strip{10 * u, h - 330 * u, w - 20 * u, 2 * size + 3 * gap};
    _list.AddRect(strip, glm::vec4(0.1f, 0.12f, 0.2f, 0.55f), 16 * u);
    _list.PushClip(strip);
    for (size_t i = 0; i < std::size(sprites); ++i) {
      const int row = static_cast<int>(i) / 11, col = static_cast<int>(i) % 11;
      const UiRect r{strip.x + gap + static_cast<float>(col) * (size + gap * 0.6f),
                     strip.y + gap + static_cast<float>(row) * (size + gap), size, size};
      UiDrawItem& item =
          _list.AddSprite(r, sprites[i], sprites[i] == UiSprite::kCoin ? glm::vec4(1, 0.8f, 0.2f, 1) : glm::vec4(1));
      if (sprites[i] == UiSprite::kRing) item.lineWidth = 8 * u;
    }
    _list.PopClip();
    // a radial fill (a timer)
    UiDrawItem& timer =
        _list.AddSprite(UiRect{30 * u, 130 * u, 64 * u, 64 * u}, UiSprite::kCircle, glm::vec4(1, 1, 1, 0.9f));
    timer.fill = UiFill::kRadial;
    timer.fillAmount = 0.7f;
  }

 private:
  UiDrawList _list;
};

std::shared_ptr<Material> Lit(const char* name, glm::vec4 color) { return Material::Create(name, color); }

MeshRenderer* AddMesh(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, glm::vec3 at,
                      glm::vec3 scale = glm::vec3(1.0f)) {
  GameObject* o = GameObject::Create(name);
  o->transform()->SetPosition(at);
  o->transform()->SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(std::move(material));
  return r;
}

void BuildScene(int figures) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 50;
  camera->backgroundColor = kBackground;
  cameraObject->transform()->SetPosition(glm::vec3(0, 30, -21));
  cameraObject->transform()->LookAt(glm::vec3(0, 0, -1.5f));
  RenderSettings::fog() = true;
  RenderSettings::fogColor() = kBackground;
  RenderSettings::fogStart() = 45;
  RenderSettings::fogEnd() = 110;

  AddMesh("Ground", Meshes::Plane(), Lit("Ground", glm::vec4(0.72f, 0.9f, 0.66f, 1)), glm::vec3(0), glm::vec3(2.0f));

  // The five procedural shapes in a row; the slab shares the box's material but is tinted blue
  // through a property block.
  auto shared = Lit("Shared", glm::vec4(0.98f, 0.85f, 0.45f, 1));
  AddMesh("Box", Meshes::Box(), shared, glm::vec3(-6, 0.75f, 5), glm::vec3(1.5f));
  MeshRenderer* slab =
      AddMesh("Slab", Meshes::RoundedSlab(), shared, glm::vec3(-3, 0.25f, 5), glm::vec3(2.2f, 2, 2.2f));
  MaterialPropertyBlock tint;
  tint.SetColor("_BaseColor", glm::vec4(0.45f, 0.7f, 1.0f, 1));
  slab->SetPropertyBlock(tint);
  AddMesh("Cylinder", Meshes::Cylinder(), Lit("Cylinder", glm::vec4(0.7f, 0.5f, 0.95f, 1)), glm::vec3(0, 0.75f, 5),
          glm::vec3(1.4f, 1.5f, 1.4f))
      ->blobShadow = true;
  AddMesh("Capsule", Meshes::Capsule(), Lit("Capsule", glm::vec4(1.0f, 0.65f, 0.8f, 1)), glm::vec3(3, 1.0f, 5))
      ->blobShadow = true;
  AddMesh("Sphere", Meshes::Sphere(), Lit("Sphere", glm::vec4(1.0f, 0.6f, 0.3f, 1)), glm::vec3(6, 0.75f, 5),
          glm::vec3(1.5f))
      ->blobShadow = true;

  // Counted tiles with their labels lying on them.
  const char* counts[] = {"+3", "x2", "÷3", "-2"};
  auto tileMaterial = Lit("Tile", glm::vec4(1, 1, 1, 1));
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 at(-6.0f + static_cast<float>(i) * 4.0f, 0.2f, 0.5f);
    MeshRenderer* tile = AddMesh("Tile", Meshes::RoundedSlab(), tileMaterial, at, glm::vec3(3.4f, 1.4f, 3.4f));
    MaterialPropertyBlock b;
    b.SetColor("_BaseColor", i % 2 ? glm::vec4(0.6f, 0.85f, 1.0f, 1) : glm::vec4(1.0f, 0.8f, 0.55f, 1));
    tile->SetPropertyBlock(b);
    GameObject* labelObject = GameObject::Create("Count");
    labelObject->transform()->SetPosition(at + glm::vec3(0, 0.2f, 0));
    labelObject->transform()->SetEulerAngles(glm::vec3(90, 0, 0));
    auto* label = labelObject->AddComponent<TextLabel>();
    label->text = counts[i];
    label->fontSize = 1.8f;
    label->color = glm::vec4(1);
    label->outlineWidth = 0.08f;
    label->outlineColor = glm::vec4(0.15f, 0.2f, 0.35f, 1);
  }

  // A dashed path.
  GameObject* path = GameObject::Create("Path");
  auto* line = path->AddComponent<LineRenderer>();
  line->points = {{-8, 0.05f, -3}, {-2, 0.05f, -3}, {-2, 0.05f, -6}, {6, 0.05f, -6}};
  line->SetWidth(0.6f);
  line->startColor = glm::vec4(1, 1, 1, 1);
  line->endColor = glm::vec4(1, 1, 0.6f, 1);
  path->AddComponent<DashScroller>();

  // A flag label that faces the camera.
  GameObject* flag = GameObject::Create("Flag");
  flag->transform()->SetPosition(glm::vec3(7, 3.2f, -2));
  auto* flagLabel = flag->AddComponent<TextLabel>();
  flagLabel->text = "12";
  flagLabel->fontSize = 1.6f;
  flagLabel->billboard = true;
  flagLabel->color = kTeamRed;
  flagLabel->outlineWidth = 0.1f;

  // A little fountain of particles.
  GameObject* fountain = GameObject::CreateInactive("Fountain");
  fountain->transform()->SetPosition(glm::vec3(7, 0.2f, -2));
  auto* ps = fountain->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->duration = 2;
  ps->rateOverTime = 40;
  ps->startSpeed = 5;
  ps->startLifetime = 1.2f;
  ps->gravityModifier = 0.6f;
  ps->startColor = glm::vec4(1, 0.9f, 0.3f, 1);
  ps->playOnAwake = true;
  fountain->SetActive(true);

  // The crowds: two teams of capsules with blob shadows; their colour comes from a property
  // block, so each team stays one instanced draw.
  auto figureMaterial = Lit("Figure", glm::vec4(1));
  const int perRow = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(figures)))));
  const float spacing = 12.0f / static_cast<float>(perRow);
  for (int i = 0; i < figures; ++i) {
    const int row = i / perRow, col = i % perRow;
    const bool red = col < perRow / 2;
    const float scale = spacing * 0.55f;
    const glm::vec3 at(-6.0f + (static_cast<float>(col) + 0.5f) * spacing, scale,
                       -13.0f + static_cast<float>(row) * spacing * 0.8f);
    MeshRenderer* f = AddMesh("Figure", Meshes::Capsule(), figureMaterial, at, glm::vec3(scale));
    f->blobShadow = true;
    f->blobShadowRadius = spacing * 0.45f;
    MaterialPropertyBlock team;
    team.SetColor("_BaseColor", red ? kTeamRed : kTeamBlue);
    f->SetPropertyBlock(team);
  }
}

// True when a pixel is within `tolerance` of the colour on every channel.
bool Near(const unsigned char* p, glm::vec4 c, float tolerance) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(static_cast<float>(p[k]) / 255.0f - c[k]) > tolerance) return false;
  return true;
}

int CheckScreenshot(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!pixels) {
    std::fprintf(stderr, "check: %s cannot be read: %s\n", path.c_str(), stbi_failure_reason());
    return 1;
  }
  struct Want {
    const char* what;
    glm::vec4 color;
    float tolerance;
    int minimum;
    int found = 0;
  };
  // Lit colours vary with the light, so the team checks go by dominant channel instead.
  std::vector<Want> wants = {{"button green", kButtonGreen, 0.03f, 2000},
                             {"toggle orange", kToggleOrange, 0.03f, 500},
                             {"background", kBackground, 0.06f, 2000},
                             {"white text", glm::vec4(1), 0.03f, 300}};
  int red = 0, blue = 0;
  std::vector<int> histogram(4096, 0);
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = pixels + i * 3;
    for (Want& want : wants)
      if (Near(p, want.color, want.tolerance)) ++want.found;
    if (p[0] > 150 && p[1] < 110 && p[2] < 120) ++red;
    if (p[2] > 150 && p[0] < 110 && p[1] < 160) ++blue;
    ++histogram[static_cast<size_t>((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4))];
  }
  stbi_image_free(pixels);
  const int distinct =
      static_cast<int>(std::count_if(histogram.begin(), histogram.end(), [](int c) { return c > 20; }));
  int failures = 0;
  auto report = [&](const char* what, int found, int minimum) {
    const bool ok = found >= minimum;
    std::printf("check: %-14s %7d pixels (need %d) %s\n", what, found, minimum, ok ? "ok" : "MISSING");
    if (!ok) ++failures;
  };
  for (const Want& want : wants) report(want.what, want.found, want.minimum);
  report("team red", red, 300);
  report("team blue", blue, 300);
  report("colour buckets", distinct, 40);
  std::printf("check: %s %dx%d %s\n", path.c_str(), w, h, failures ? "FAILED" : "passed");
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false, stats = false;
  int frames = 60, figures = 40;
  std::string screenshot, check;
  CLI::App app{"Headcount engine demo"};
  app.add_flag("--headless", headless, "No window: the null renderer");
  app.add_option("--frames", frames, "Frames to run before quitting")->check(CLI::NonNegativeNumber);
  app.add_option("--figures", figures, "Instanced figures with blob shadows")->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", screenshot, "Write the last frame to this PNG");
  app.add_flag("--stats", stats, "Print draw calls, triangles and frame times");
  app.add_option("--check-screenshot", check, "Check a screenshot of the demo and exit");
  CLI11_PARSE(app, argc, argv);
  if (!check.empty()) return CheckScreenshot(check);

  Engine engine(EngineConfig{headless});
  WindowConfig config;
  config.title = "Headcount demo";
  config.vsync = false;
  Window& window = InstallWindowAndRenderer(engine, config);
  engine.EmplaceSystem<DemoUi>(Engine::kOrderUi);
  BuildScene(figures);

  std::vector<float> renderMs;
  std::vector<float> frameMs;
  using Clock = std::chrono::steady_clock;
  for (int frame = 0; frame < frames && !engine.quitRequested(); ++frame) {
    const auto start = Clock::now();
    engine.Step(1.0f / 60.0f);
    frameMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - start).count());
    renderMs.push_back(Renderer::stats().renderMs);
  }
  if (stats) {
    const RenderStats& s = Renderer::stats();
    auto median = [](std::vector<float> v) {
      if (v.empty()) return 0.0f;
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf(
        "stats: %s figures=%d draw_calls=%d triangles=%d batches=%d instances=%d blob_shadows=%d "
        "frame_ms_median=%.2f render_ms_median=%.2f frames=%d size=%dx%d\n",
        window.hasContext() ? "gpu" : "null", figures, s.drawCalls, s.triangles, s.batches, s.instances, s.blobShadows,
        median(frameMs), median(renderMs), static_cast<int>(frameMs.size()), Screen::width(), Screen::height());
  }
  if (!screenshot.empty()) {
    if (!Screen::Capture(screenshot)) {
      std::fprintf(stderr, "demo: no screenshot written to %s\n", screenshot.c_str());
      return 1;
    }
    std::printf("demo: wrote %s\n", screenshot.c_str());
  }
  return 0;
}
