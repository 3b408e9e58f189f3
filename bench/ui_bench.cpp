// Cost of the UI each frame: filling the draw list and hit testing a shop-sized screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "ui/coins_animation.h"
#include "ui/coins_text.h"
#include "ui/panel_manager.h"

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

// A result screen at its busiest: the busy screen's panel opened by the panel manager over its
// overlay, and a fly-over of 10 coins in the air (flights stretched to an hour, so that every
// measured frame moves them; one long frame gets them past their take-off delay). One frame: routines (panel show
// animation, overlay, flights), the UI draw list and the rest of a headless frame.
struct ResultScreen : BusyScreen {
  CoinsAnimation* effect = nullptr;
  ResultScreen() {
    GameObject* root = CreateUiObject("Overlay Canvas");
    root->AddComponent<Canvas>()->sortOrder = 1;
    GameObject* overlay = CreateUiObject("Overlay", root->transform());
    overlay->GetComponent<RectTransform>()->Stretch();
    overlay->AddComponent<Image>()->color = glm::vec4(0, 0, 0, 0.6f);
    GameObject* panel = CreateUiObject("Panel-Level-Completed", root->transform());
    panel->GetComponent<RectTransform>()->Stretch(60, 400, 60, 400);
    panel->AddComponent<Image>()->cornerRadius = 48;
    auto* manager = GameObject::Create("PanelManager")->AddComponent<PanelManager>();
    manager->overlay = overlay->AddComponent<CanvasGroup>();
    manager->panels.emplace_back(panel->AddComponent<ShowHideAnimator>());

    GameObject* layer = CreateUiObject("Coins", root->transform());
    layer->GetComponent<RectTransform>()->Stretch();
    effect = layer->AddComponent<CoinsAnimation>();
    effect->coinsAnimationCg = layer->AddComponent<CanvasGroup>();
    auto counter = [&](const char* name, glm::vec2 at) {
      GameObject* object = CreateUiObject(name, root->transform());
      object->GetComponent<RectTransform>()->Place({0, 0}, at, {200, 80});
      auto* text = object->AddComponent<CoinsText>();
      text->textCoins = object->AddComponent<Text>();
      return text;
    };
    effect->coins = counter("Reward", {440, 1100});
    effect->coinsGeneral = counter("Wallet", {840, 60});
    effect->source = effect->coins->GetComponent<RectTransform>();
    effect->target = effect->coinsGeneral->GetComponent<RectTransform>();
    effect->startRadius = effect->endRadius = 60;
    effect->timeBefore = 0;
    effect->minTime = effect->maxTime = 3600;
    for (int i = 0; i < 10; ++i) {
      GameObject* coin = CreateUiObject("Coin", layer->transform());
      coin->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {72, 72});
      auto* image = coin->AddComponent<Image>();
      image->sprite = UiSprite::kCoin;
      effect->images.emplace_back(image);
    }
    engine.Step(1.0f / 60.0f);
    manager->showPanel("Panel-Level-Completed");
    effect->Play(100, nullptr);
    engine.Step(1201);  // past the take-off delay of a third of the flight time
    engine.StepFrames(2, 1.0f / 60.0f);
  }
};

void BM_ResultScreenFrame(benchmark::State& state) {
  ResultScreen screen;
  for (auto _ : state) screen.engine.Step(1.0f / 60.0f);
  state.counters["items"] = double(CurrentUiDrawList().items().size());
  state.counters["routines"] = double(screen.engine.routines().runningCount());
  int inAir = 0;
  for (const auto& coin : screen.effect->images) inAir += coin->color.a == 1.0f;
  state.counters["coinsInAir"] = inAir;
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
