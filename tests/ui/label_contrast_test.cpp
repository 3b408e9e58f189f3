// Every button's label stands out from its button, as measured on a real frame: the game is
// booted with a window (SDL's offscreen driver) at 540 x 960 and drawn on the home view, in play,
// on the result panels, the pause overlay and the panels over the home view. On each button with
// a label, the button's colour is the commonest colour of its face around the letters, the
// label's the commonest colour among the letters that is not the button's; their contrast ratio
// (the accessibility guidelines' relative luminance) is at least 4.5:1, or 3:1 for text of 24
// pixels and more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board/game.h"
#include "frame/game_events.h"
#include "platform/core/format.h"
#include "platform/core/screen.h"
#include "platform/render/font.h"
#include "platform/render/render_system.h"
#include "platform/render/text_label.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "scenes/front_end_panels.h"
#include "test_support/game_harness.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(glm::vec3 c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  glm::vec3 At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

// The commonest colour among the pixels `keep` accepts, to 5 bits a channel (antialiased edges
// spread over many colours; a face of one colour stays one).
template <typename Keep>
bool CommonestColour(const Frame& frame, const UiRect& rect, Keep keep, glm::vec3& out) {
  std::map<int, std::pair<int, glm::vec3>> counts;
  const int x0 = std::max(0, static_cast<int>(rect.x)), x1 = std::min(frame.width, static_cast<int>(rect.xMax()));
  const int y0 = std::max(0, static_cast<int>(rect.y)), y1 = std::min(frame.height, static_cast<int>(rect.yMax()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!keep(x, y)) continue;
      const glm::vec3 c = frame.At(x, y);
      const int key = (static_cast<int>(c.r * 31.0f + 0.5f) << 10) | (static_cast<int>(c.g * 31.0f + 0.5f) << 5) |
                      static_cast<int>(c.b * 31.0f + 0.5f);
      auto& [n, colour] = counts[key];
      ++n;
      colour = c;
    }
  int best = 0;
  for (const auto& [key, entry] : counts)
    if (entry.first > best) {
      best = entry.first;
      out = entry.second;
    }
  return best > 0;
}

// Where a one-line label's letters are on screen: the measured text, aligned in its box.
UiRect LetterRect(const Text& text, const RectTransform& rect, float* px) {
  const UiFrame frame = rect.frame();
  const UiRect box = frame.screen();
  *px = text.fontSize * std::abs(frame.scale.y);
  const glm::vec2 size = Font::Default().Measure(text.text, *px);
  const float freeX = box.width - size.x, freeY = box.height - size.y;
  const float x = text.alignX == UiAlignX::kLeft ? 0.0f : text.alignX == UiAlignX::kRight ? freeX : freeX * 0.5f;
  const float y = text.alignY == UiAlignY::kTop ? 0.0f : text.alignY == UiAlignY::kBottom ? freeY : freeY * 0.5f;
  return {box.x + x, box.y + y, size.x, size.y};
}

struct Measured {
  std::string name;
  float contrast, needed, px;
};

// Each button on show under `root` with a one-line label.
std::vector<Measured> MeasureButtons(const Frame& frame, const GameObject* root) {
  std::vector<Measured> out;
  std::vector<Button*> buttons;
  root->GetComponentsInChildren<Button>(buttons);
  for (const Button* button : buttons) {
    const GameObject* go = button->gameObject();
    if (!go->activeInHierarchy() || CanvasGroup::EffectiveAlpha(go) < 0.99f) continue;
    std::vector<Text*> texts;
    go->GetComponentsInChildren<Text>(texts);
    for (const Text* text : texts) {
      if (!text->enabled() || text->text.empty() || text->wrap || text->text.find('\n') != std::string::npos) continue;
      float px = 0;
      const UiRect letters = LetterRect(*text, *text->gameObject()->GetComponent<RectTransform>(), &px);
      const UiRect face = go->GetComponent<RectTransform>()->screenRect();
      // The face: the band of the button beside the letters, clear of its rounded ends.
      const UiRect band{face.x + face.height * 0.5f, letters.y, face.width - face.height, letters.height};
      glm::vec3 back{}, ink{};
      const bool haveBack = CommonestColour(
          frame, band,
          [&](int x, int y) {
            return !letters.Contains({x, y});
          },
          back);
      if (!haveBack) continue;
      const bool haveInk = CommonestColour(
          frame, letters, [&](int x, int y) { return glm::length(frame.At(x, y) - back) > 0.12f; }, ink);
      Measured m{go->name() + " \"" + text->text + "\"", haveInk ? Contrast(back, ink) : 1.0f,
                 px >= 24.0f ? 3.0f : 4.5f, px};
      out.push_back(m);
    }
  }
  return out;
}

const GameObject* FindNamed(const GameObject* go, const std::string& name) {
  if (go->name() == name) return go;
  for (const Transform* child : go->transform()->children())
    if (const GameObject* found = FindNamed(child->gameObject(), name)) return found;
  return nullptr;
}

const GameObject* FindOnCanvases(const std::string& name) {
  for (const Canvas* canvas : Canvas::All())
    if (const GameObject* found = FindNamed(canvas->gameObject(), name)) return found;
  return nullptr;
}

class LabelContrastTest : public HeadlessGameTest {};

TEST_F(LabelContrastTest, EveryButtonLabelStandsOutFromItsButton) {
  engine = std::make_unique<Engine>(EngineConfig{false});
  BootOptions options;
  options.headless = false;
  BootGame(*engine, options);
  ASSERT_TRUE(RunUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
  StepSeconds(1.5f);
  RenderSystem* render = RenderSystem::Current();
  if (!render || !render->drawsWithGpu()) GTEST_SKIP() << "no GL window here (the sanitizers' suite draws none)";

  int measured = 0;
  auto check = [&](const char* where, const char* rootName) {
    SCOPED_TRACE(where);
    StepSeconds(0.2f);  // a frame drawn with the screen settled
    Frame frame;
    ASSERT_TRUE(render->ReadPixels(frame.rgba, frame.width, frame.height));
    const GameObject* root = FindOnCanvases(rootName);
    ASSERT_NE(root, nullptr) << rootName;
    for (const Measured& m : MeasureButtons(frame, root)) {
      ++measured;
      EXPECT_GE(m.contrast, m.needed) << m.name << " on " << where << " is " << m.contrast << ":1 at " << m.px << " px";
    }
  };
  check("the home view", "HUD-Home");
  for (const char* panel : {PanelNames::Settings, PanelNames::Skins}) {
    PanelManager::Instance()->showPanel(panel);
    StepSeconds(1.0f);
    check(panel, panel);
    PanelManager::Instance()->hidePanels();
    StepSeconds(1.0f);
  }
  TapScreenCentre();
  StepSeconds(1.5f);
  check("play", "HUD-Gameplay");
  GameEvents::Instance()->onPauseRequested.Invoke();
  StepSeconds(1.0f);
  check("the pause overlay", "Panel-Pause");
  TapButton(const_cast<Button*>(FindOnCanvases("ButtonResume")->GetComponent<Button>()));
  StepSeconds(1.0f);
  Game::Instance()->CompleteGame(0, nullptr);
  StepSeconds(4.0f);
  check("the completed panel", "Panel-Level-Completed");
  EXPECT_GE(measured, 6) << "too few labelled buttons were found to measure";
}

}  // namespace
}  // namespace hc
