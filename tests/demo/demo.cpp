// headcount-demo: a small scene of the engine's drawing for the windowed smoke test and for the
// renderer's figures. It shows the procedural meshes, a tinted property block, a dashed line,
// world text, particles and (with --figures N) a crowd of instanced figures with blob shadows,
// under a screen-space UI built from the UI toolkit: a title, a timer, a toggle, a masked strip
// of sprites and a button. With --taps the demo taps the toggle and the button through the
// pointer stream and prints a line when each reacts.
//
//   headcount-demo [--headless] [--frames N] [--figures N] [--taps] [--screenshot FILE] [--stats]
//   headcount-demo --check-screenshot FILE   checks a screenshot of a --taps run (exit 1 if wrong)
#include <stb_image.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/screen.h"
#include "platform/core/window.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_tint.h"
#include "platform/render/text_label.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace hc;

// Colours the screenshot check looks for; the UI ones are drawn unlit, so they come out exact.
// The toggle's track is orange only once the scripted tap has switched it on.
constexpr glm::vec4 kTeamRed{0.93f, 0.26f, 0.30f, 1.0f};
constexpr glm::vec4 kTeamBlue{0.22f, 0.47f, 0.95f, 1.0f};
constexpr glm::vec4 kButtonGreen{0.20f, 0.78f, 0.36f, 1.0f};
constexpr glm::vec4 kToggleOrange{1.0f, 0.60f, 0.10f, 1.0f};
constexpr glm::vec4 kToggleOff{0.62f, 0.66f, 0.72f, 1.0f};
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

// Prints what the controls report, so the smoke run can tell that a tap reached them, and keeps
// the toggle's track coloured by its value.
class ControlsReporter : public Component {
 public:
  Ref<Image> track;

  void OnPlayClicked() { std::printf("demo: PLAY clicked\n"); }
  void OnToggleChanged(bool on) {
    ShowToggle(on);
    std::printf("demo: toggle switched %s\n", on ? "on" : "off");
  }
  void ShowToggle(bool on) {
    if (Image* t = track.Get()) t->color = on ? kToggleOrange : kToggleOff;
  }
};

// Drains the timer's radial fill, starting over every few seconds.
class TimerFill : public Component {
 public:
  float seconds = 4.0f;
  void Update() override {
    if (auto* image = GetComponent<Image>()) image->fillAmount = 1.0f - std::fmod(Time::time(), seconds) / seconds;
  }
};

struct DemoUi {
  Button* play = nullptr;
  Toggle* toggle = nullptr;
};

// Layout values are canvas units of the 1080x1920 reference (half of that in a 540x960 window).
Image* AddImage(const char* name, Transform* parent, UiSprite sprite, glm::vec4 color) {
  auto* image = CreateUiObject(name, parent)->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  return image;
}

DemoUi BuildUi() {
  DemoUi ui;
  GameObject* canvas = CreateUiObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->GetComponent<RectTransform>()->Stretch();
  auto* reporter = canvas->AddComponent<ControlsReporter>();

  GameObject* titleObject = CreateUiObject("Title", canvas->transform());
  auto* titleRect = titleObject->GetComponent<RectTransform>();
  titleRect->anchorMin = glm::vec2(0, 0);
  titleRect->anchorMax = glm::vec2(1, 0);
  titleRect->pivot = glm::vec2(0.5f, 0);
  titleRect->anchoredPosition = glm::vec2(0, 80);
  titleRect->sizeDelta = glm::vec2(0, 120);
  auto* title = titleObject->AddComponent<Text>();
  title->text = "Headcount ÷ x2 +3 -2";
  title->fontSize = 88;
  title->outlineWidth = 6;
  title->outlineColor = glm::vec4(0.1f, 0.15f, 0.3f, 1);
  title->shadowOffset = glm::vec2(0, 6);
  title->shadowColor = glm::vec4(0, 0, 0, 0.35f);

  // A timer: a disc cut by a radial fill.
  Image* timer = AddImage("Timer", canvas->transform(), UiSprite::kCircle, glm::vec4(1, 1, 1, 0.9f));
  timer->rectTransform()->Place({0, 0}, {60, 260}, {128, 128});
  timer->fillMethod = UiFill::kRadial;
  timer->raycastTarget = false;
  timer->gameObject()->AddComponent<TimerFill>();

  // A toggle: a pill track (grey off, orange on) with a knob that sits left when off and right
  // when on. It starts off, so an orange track on screen means a tap switched it on.
  GameObject* toggleObject = CreateUiObject("Toggle", canvas->transform());
  toggleObject->GetComponent<RectTransform>()->Place({1, 0}, {-80, 260}, {220, 112});
  auto* track = toggleObject->AddComponent<Image>();
  track->sprite = UiSprite::kRoundedRect;
  Image* knobOn = AddImage("KnobOn", toggleObject->transform(), UiSprite::kCircle, glm::vec4(1));
  knobOn->rectTransform()->Place({1, 0.5f}, {-8, 0}, {96, 96});
  Image* knobOff = AddImage("KnobOff", toggleObject->transform(), UiSprite::kCircle, glm::vec4(1));
  knobOff->rectTransform()->Place({0, 0.5f}, {8, 0}, {96, 96});
  ui.toggle = toggleObject->AddComponent<Toggle>();
  ui.toggle->graphic = knobOn->gameObject();
  ui.toggle->offGraphic = knobOff->gameObject();
  ui.toggle->SetIsOnWithoutNotify(false);
  reporter->track = track;
  reporter->ShowToggle(false);
  ui.toggle->onValueChanged.AddListener(reporter, &ControlsReporter::OnToggleChanged);

  // Sprites in a clipped strip; the last of each row fall outside the mask and must not show.
  const UiSprite sprites[] = {UiSprite::kCoin,      UiSprite::kStar,      UiSprite::kCheck,   UiSprite::kArrow,
                              UiSprite::kLock,      UiSprite::kCross,     UiSprite::kHeart,   UiSprite::kGear,
                              UiSprite::kPlay,      UiSprite::kPause,     UiSprite::kSpeaker, UiSprite::kSpeakerMuted,
                              UiSprite::kMusicNote, UiSprite::kVibration, UiSprite::kHand,    UiSprite::kRefresh,
                              UiSprite::kHome,      UiSprite::kGift,      UiSprite::kVideo,   UiSprite::kTriangle,
                              UiSprite::kDiamond,   UiSprite::kRing};
  const float size = 104, gap = 16;
  Image* strip = AddImage("Strip", canvas->transform(), UiSprite::kNone, glm::vec4(0.1f, 0.12f, 0.2f, 0.55f));
  strip->cornerRadius = 32;
  strip->raycastTarget = false;
  RectTransform* stripRect = strip->rectTransform();
  stripRect->anchorMin = glm::vec2(0, 1);
  stripRect->anchorMax = glm::vec2(1, 1);
  stripRect->pivot = glm::vec2(0.5f, 1);
  stripRect->anchoredPosition = glm::vec2(0, -404);
  stripRect->sizeDelta = glm::vec2(-40, 2 * size + 3 * gap);
  strip->gameObject()->AddComponent<RectMask>();
  for (size_t i = 0; i < std::size(sprites); ++i) {
    const int row = static_cast<int>(i) / 11, col = static_cast<int>(i) % 11;
    const glm::vec4 color = sprites[i] == UiSprite::kCoin ? glm::vec4(1, 0.8f, 0.2f, 1) : glm::vec4(1);
    Image* icon = AddImage("Icon", strip->transform(), sprites[i], color);
    icon->rectTransform()->Place(
        {0, 0}, {gap + static_cast<float>(col) * (size + gap * 0.6f), gap + static_cast<float>(row) * (size + gap)},
        {size, size});
    icon->raycastTarget = false;
    if (sprites[i] == UiSprite::kRing) icon->lineWidth = 16;
  }

  // A button: a darker slab under a green face, both pressed down together.
  GameObject* buttonObject = CreateUiObject("PlayButton", canvas->transform());
  buttonObject->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -200}, {520, 180});
  Image* shade = AddImage("Shade", buttonObject->transform(), UiSprite::kNone, glm::vec4(0.1f, 0.45f, 0.2f, 1));
  shade->rectTransform()->Stretch(0, 16, 0, -16);
  shade->cornerRadius = 60;
  Image* face = AddImage("Face", buttonObject->transform(), UiSprite::kNone, kButtonGreen);
  face->rectTransform()->Stretch();
  face->cornerRadius = 60;
  GameObject* labelObject = CreateUiObject("Label", face->transform());
  labelObject->GetComponent<RectTransform>()->Stretch();
  auto* label = labelObject->AddComponent<Text>();
  label->text = "PLAY";
  label->fontSize = 92;
  label->outlineWidth = 4;
  label->outlineColor = glm::vec4(0.05f, 0.3f, 0.1f, 1);
  ui.play = buttonObject->AddComponent<Button>();
  ui.play->targetGraphic = face;
  ui.play->onClick.AddListener(reporter, &ControlsReporter::OnPlayClicked);
  return ui;
}

// Taps the toggle and then the button through the pointer stream, as a finger would: down at the
// centre of the control's rectangle on screen, held for a few frames, then up at the same point.
class ScriptedTaps : public Component {
 public:
  Ref<RectTransform> first, second;
  void Start() override { StartRoutine(Run()); }

 private:
  Routine Tap(const char* what, RectTransform* target) {
    if (!target) co_return;
    const UiRect r = target->screenRect();
    const glm::vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    std::printf("demo: tapping %s at %.0f,%.0f\n", what, at.x, at.y);
    Input::InjectPointerDown(at);
    for (int i = 0; i < 3; ++i) co_await NextFrame();
    Input::InjectPointerUp(at);
    co_await NextFrame();
  }
  Routine Run() {
    for (int i = 0; i < 3; ++i) co_await NextFrame();
    co_await Tap("toggle", first.Get());
    for (int i = 0; i < 3; ++i) co_await NextFrame();
    co_await Tap("PLAY", second.Get());
  }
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
  bool headless = false, stats = false, taps = false;
  int frames = 60, figures = 40;
  std::string screenshot, check;
  CLI::App app{"Headcount engine demo"};
  app.add_flag("--headless", headless, "No window: the null renderer");
  app.add_option("--frames", frames, "Frames to run before quitting")->check(CLI::NonNegativeNumber);
  app.add_option("--figures", figures, "Instanced figures with blob shadows")->check(CLI::NonNegativeNumber);
  app.add_flag("--taps", taps, "Tap the toggle and the button through the pointer stream");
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
  InstallUi(engine);
  BuildScene(figures);
  const DemoUi ui = BuildUi();
  if (taps) {
    auto* script = GameObject::Create("ScriptedTaps")->AddComponent<ScriptedTaps>();
    script->first = ui.toggle->GetComponent<RectTransform>();
    script->second = ui.play->GetComponent<RectTransform>();
  }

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
