#include "platform/ui/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hc {

namespace {

FocusRing* g_current = nullptr;

// Above every panel and the ad screen: the ring is drawn over what it frames.
constexpr int kRingSortOrder = 1000;
// A control covering this much of the screen each way is a catcher of stray taps, not a control
// a player would aim at.
constexpr float kCatcherShare = 0.9f;

bool AnyDown(std::initializer_list<Key> keys) {
  for (Key k : keys)
    if (Input::GetKeyDown(k)) return true;
  return false;
}

glm::vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

UiRect RectOf(const Selectable* control) { return control->GetComponent<RectTransform>()->screenRect(); }

}  // namespace

FocusRing* FocusRing::Current() { return g_current; }

void FocusRing::Awake() {
  g_current = this;
  GameObject* ring = CreateUiObject("FocusRingFrame", transform());
  RectTransform* rect = ring->GetComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
  rect->pivot = glm::vec2(0.0f);
  // Four bars, so the ring frames the control without covering it, each over a dark edge a
  // little wider, so the ring reads on the pale home view and on a panel's dimming alike.
  for (const char* layer : {"Edge", "Ring"})
    for (const char* name : {"Top", "Bottom", "Left", "Right"}) {
      GameObject* side = CreateUiObject(std::string(layer) + name, ring->transform());
      Image* image = side->AddComponent<Image>();
      image->raycastTarget = false;
      image->cornerRadius = thickness * 0.5f;
      _sides.emplace_back(image);
    }
  _ring = ring;
  _ringRect = rect;
  ring->SetActive(false);
}

void FocusRing::OnDestroy() {
  if (g_current == this) g_current = nullptr;
}

bool FocusRing::ringShown() const { return _ring && _ring->activeSelf(); }

void FocusRing::Focus(Selectable* control) { _focused = control; }

void FocusRing::FrameRect(const UiRect& screen, bool held) {
  _framed = true;
  _frameRect = screen;
  _frameHeld = held;
}

std::vector<Selectable*> FocusRing::Candidates() const {
  std::vector<Selectable*> out;
  GameObject* root = scope.Get();
  if (!root || !root->activeInHierarchy()) return out;
  std::vector<Selectable*> all;
  root->GetComponentsInChildren<Selectable>(all);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (Selectable* s : all) {
    if (!s->IsInteractable()) continue;
    const UiRect r = RectOf(s);
    if (r.width <= 0 || r.height <= 0) continue;
    if (r.width >= w * kCatcherShare && r.height >= h * kCatcherShare) continue;
    // Off the screen (a scrolled-away slot, a page beside the one shown) is not reachable.
    if (r.x + r.width <= 0 || r.y + r.height <= 0 || r.x >= w || r.y >= h) continue;
    out.push_back(s);
  }
  // Reading order: rows from the top (controls whose centres lie within half a height count as
  // one row), left to right within a row.
  std::stable_sort(out.begin(), out.end(), [](const Selectable* a, const Selectable* b) {
    const UiRect ra = RectOf(a), rb = RectOf(b);
    const glm::vec2 ca = Centre(ra), cb = Centre(rb);
    if (std::abs(ca.y - cb.y) > std::min(ra.height, rb.height) * 0.5f) return ca.y < cb.y;
    return ca.x < cb.x;
  });
  return out;
}

void FocusRing::Move(glm::vec2 direction) {
  const std::vector<Selectable*> candidates = Candidates();
  if (candidates.empty()) return;
  Selectable* from = _focused.Get();
  if (!from || std::find(candidates.begin(), candidates.end(), from) == candidates.end()) {
    Focus(candidates.front());
    return;
  }
  // The nearest control that lies that way, distances across the way weighing double: a press
  // of the down arrow prefers the control below over one far to the side and a little lower.
  const glm::vec2 origin = Centre(RectOf(from));
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* c : candidates) {
    if (c == from) continue;
    const glm::vec2 d = Centre(RectOf(c)) - origin;
    const float along = glm::dot(d, direction);
    if (along <= 1.0f) continue;
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (best) Focus(best);
}

void FocusRing::Step(int by) {
  const std::vector<Selectable*> candidates = Candidates();
  if (candidates.empty()) return;
  const auto at = std::find(candidates.begin(), candidates.end(), _focused.Get());
  if (at == candidates.end()) {
    Focus(by > 0 ? candidates.front() : candidates.back());
    return;
  }
  const int n = static_cast<int>(candidates.size());
  const int index = (static_cast<int>(at - candidates.begin()) + by % n + n) % n;
  Focus(candidates[static_cast<size_t>(index)]);
}

void FocusRing::Update() {
  if (scope.Get() != _scopeBefore.Get()) {
    // Another panel: the focus starts again there (on the first key, as always).
    _focused = {};
    _scopeBefore = scope;
  }
  if (Input::GetPointerDown()) _focused = {};
  if (!scope.Get()) return;
  if (Input::GetKeyDown(Key::kTab)) Step(Input::GetKey(Key::kLeftShift) || Input::GetKey(Key::kRightShift) ? -1 : 1);
  if (AnyDown({Key::kUpArrow, Key::kPadUp})) Move({0, -1});
  if (AnyDown({Key::kDownArrow, Key::kPadDown})) Move({0, 1});
  if (AnyDown({Key::kLeftArrow, Key::kPadLeft})) Move({-1, 0});
  if (AnyDown({Key::kRightArrow, Key::kPadRight})) Move({1, 0});
  if (!AnyDown({Key::kReturn, Key::kSpace, Key::kPadA})) return;
  Selectable* control = _focused.Get();
  const std::vector<Selectable*> candidates = Candidates();
  if (!control || std::find(candidates.begin(), candidates.end(), control) == candidates.end()) {
    onPressWithoutFocus.Invoke();
    return;
  }
  if (auto* button = dynamic_cast<Button*>(control))
    button->Press();
  else if (auto* toggle = dynamic_cast<Toggle*>(control))
    toggle->SetIsOn(!toggle->isOn());
  else if (auto* target = dynamic_cast<FocusTarget*>(control))
    target->onPress.Invoke();
}

void FocusRing::Place(const UiRect& screen, glm::vec4 tint) {
  RectTransform* ring = _ringRect.Get();
  Canvas* canvas = GetComponent<Canvas>();
  if (!ring || !canvas) return;
  const UiFrame frame = canvas->rootFrame();
  const glm::vec2 min = frame.ToLayout({screen.x, screen.y});
  const glm::vec2 max = frame.ToLayout({screen.x + screen.width, screen.y + screen.height});
  const glm::vec2 size = max - min + glm::vec2(2 * (margin + thickness));
  ring->anchoredPosition = min - glm::vec2(margin + thickness);
  ring->sizeDelta = size;
  const float t = thickness;
  const glm::vec4 places[] = {
      {0, 0, size.x, t}, {0, size.y - t, size.x, t}, {0, 0, t, size.y}, {size.x - t, 0, t, size.y}};
  // The edge sticks out by a third of the ring's width all round.
  const float e = thickness / 3.0f;
  for (size_t i = 0; i < _sides.size(); ++i) {
    Image* side = _sides[i].Get();
    if (!side) continue;
    const bool edge = i < 4;
    const glm::vec4 p = places[i % 4];
    side->color = edge ? edgeColor : tint;
    RectTransform* r = side->GetComponent<RectTransform>();
    r->anchorMin = r->anchorMax = glm::vec2(0.0f);
    r->pivot = glm::vec2(0.0f);
    r->anchoredPosition = edge ? glm::vec2(p.x - e, p.y - e) : glm::vec2(p.x, p.y);
    r->sizeDelta = edge ? glm::vec2(p.z + 2 * e, p.w + 2 * e) : glm::vec2(p.z, p.w);
  }
}

void FocusRing::LateUpdate() {
  GameObject* ring = _ring.Get();
  if (!ring) return;
  bool show = false;
  if (_framed) {
    Place(_frameRect, _frameHeld ? heldColor : color);
    show = true;
  } else if (Selectable* control = _focused.Get(); control && control->IsInteractable()) {
    Place(RectOf(control), color);
    show = true;
  }
  _framed = false;
  if (ring->activeSelf() != show) ring->SetActive(show);
}

FocusRing* CreateFocusRing() {
  GameObject* go = CreateUiObject("FocusRing");
  go->SetActive(false);
  go->GetComponent<RectTransform>()->Stretch();
  go->AddComponent<Canvas>()->sortOrder = kRingSortOrder;
  FocusRing* ring = go->AddComponent<FocusRing>();
  go->SetActive(true);
  return ring;
}

}  // namespace hc
