// Cost of the UI each frame: filling the draw list and hit testing a shop-sized screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace hc {
namespace {

// A HUD and an open panel: 12 rows of a slot background, an icon, a label and a button, under
// a group: 37 graphics, more than any screen of the game shows at once.
struct BusyScreen {
  Engine engine;
  BusyScreen() {
    Screen::SetSize(540, 960);
    InstallUi(engine);
    GameObject* root = CreateUiObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* panel = CreateUiObject("panel", root->transform());
    panel->GetComponent<RectTransform>()->Stretch(40, 200, 40, 200);
    panel->AddComponent<Image>()->cornerRadius = 40;
    panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
    for (int i = 0; i < 12; ++i) {
      GameObject* row = CreateUiObject("row", panel->transform());
      row->GetComponent<RectTransform>()->Place({0, 0}, {20, 20.0f + 110.0f * float(i)}, {900, 100});
      row->AddComponent<Image>()->sprite = UiSprite::kRoundedRect;
      row->AddComponent<Button>();
      GameObject* icon = CreateUiObject("icon", row->transform());
      icon->GetComponent<RectTransform>()->Place({0, 0.5f}, {10, 0}, {80, 80});
      icon->AddComponent<Image>()->sprite = UiSprite::kCoin;
      GameObject* label = CreateUiObject("label", row->transform());
      label->GetComponent<RectTransform>()->Stretch(100, 0, 0, 0);
      label->AddComponent<Text>()->text = "Item " + std::to_string(i);
    }
    engine.Step(1.0f / 60.0f);
  }
};

void BM_BuildUiDrawList(benchmark::State& state) {
  BusyScreen screen;
  UiDrawList list;
  for (auto _ : state) {
    list.Clear();
    BuildUiDrawList(list);
    benchmark::DoNotOptimize(list.items().data());
  }
  state.counters["items"] = double(list.items().size());
}
BENCHMARK(BM_BuildUiDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
  BusyScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(UiHitTest({270, 500}));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

// A whole headless frame of that screen with a tap in progress.
void BM_UiFrameWithTap(benchmark::State& state) {
  BusyScreen screen;
  bool down = false;
  for (auto _ : state) {
    if (down) {
      Input::InjectPointerUp({270, 500});
    } else {
      Input::InjectPointerDown({270, 500});
    }
    down = !down;
    screen.engine.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_UiFrameWithTap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
