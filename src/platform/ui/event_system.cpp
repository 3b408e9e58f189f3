#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace hc {

namespace {

// The nearest running component at or above an object that handles one event kind.
template <typename Handler>
Component* FindHandler(GameObject* from) {
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
  return nullptr;
}

// The handler behind a stored target, when the target still runs.
template <typename Handler>
Handler* Live(const Ref<Component>& target) {
  Component* c = target.Get();
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<Handler*>(c);
}

GameObject* HitObject(glm::vec2 point) {
  Graphic* g = UiHitTest(point);
  return g ? g->gameObject() : nullptr;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() { return Engine::Exists() ? Engine::Current().GetSystem<EventSystem>() : nullptr; }

Graphic* EventSystem::RaycastUi(glm::vec2 screenPoint) { return UiHitTest(screenPoint); }

void EventSystem::SetEnabled(bool enabled) {
  if (!enabled && _enabled) CancelPress();
  _enabled = enabled;
}

void EventSystem::AddReceiver(IPointerReceiver* receiver) {
  if (!receiver) return;
  for (Receiver& r : _receivers) {
    if (r.receiver != receiver) continue;
    // A destroyed receiver's address may be reused by a new one: that entry is stale.
    if (!r.component || (r.token && r.token->alive)) return;
    r.receiver = nullptr;
  }
  Receiver r;
  r.receiver = receiver;
  r.component = dynamic_cast<Component*>(receiver);
  if (r.component) r.token = r.component->lifeToken();
  _receivers.push_back(std::move(r));
}

void EventSystem::RemoveReceiver(IPointerReceiver* receiver) {
  // Entries are only cleared here: a receiver may remove itself while it is being called.
  for (Receiver& r : _receivers)
    if (r.receiver == receiver) r.receiver = nullptr;
}

template <typename Fn>
void EventSystem::ForEachReceiver(Fn&& fn) {
  const size_t count = _receivers.size();  // receivers added while routing wait for the next event
  for (size_t i = 0; i < count; ++i) {
    Receiver& r = _receivers[i];
    if (!r.receiver) continue;
    if (r.component) {
      if (!r.token || !r.token->alive) {
        r.receiver = nullptr;
        continue;
      }
      if (!r.component->isActiveAndEnabled()) continue;
    }
    fn(*r.receiver);
  }
}

void EventSystem::BeginFrame() {
  if (_enabled) {
    for (const PointerEvent& e : Input::frameEvents()) {
      Route(e);
      if (!_enabled) break;  // a handler switched the system off
    }
  }
  if (_enabled) {
    for (const WheelEvent& e : Input::frameWheelEvents()) {
      RouteWheel(e);
      if (!_enabled) break;
    }
  }
  std::erase_if(_receivers, [](const Receiver& r) { return r.receiver == nullptr; });
}

void EventSystem::OnSceneUnload() {
  // The press targets go with the scene; nothing is told.
  _press = Press{};
}

PointerEventData EventSystem::MakeData(glm::vec2 position, GameObject* enter) {
  PointerEventData d;
  d.position = position;
  d.delta = position - _press.lastPosition;
  d.pressPosition = _press.pressPosition;
  d.pointerId = _press.pointerId;
  d.dragging = _press.dragging;
  d.pointerEnter = enter;
  d.pointerPress = _press.hit.Get();
  return d;
}

void EventSystem::Route(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::kDown:
      OnDown(event);
      break;
    case PointerEvent::Kind::kMove:
      OnMove(event);
      break;
    case PointerEvent::Kind::kUp:
      OnUp(event);
      break;
  }
}

void EventSystem::RouteWheel(const WheelEvent& event) {
  GameObject* hit = HitObject(event.position);
  if (!hit) return;
  Component* target = FindHandler<IScrollHandler>(hit);
  auto* handler = dynamic_cast<IScrollHandler*>(target);
  if (!handler) return;
  PointerEventData data;
  data.position = event.position;
  data.pointerEnter = hit;
  data.scrollDelta = event.notches;
  handler->OnScroll(data);
}

void EventSystem::OnDown(const PointerEvent& event) {
  if (_press.active) CancelPress();  // the stream lost a release; never leave a press open
  _press = Press{};
  _press.active = true;
  _press.pointerId = event.pointerId;
  _press.pressPosition = _press.lastPosition = event.position;

  GameObject* hit = HitObject(event.position);
  PointerEventData data = MakeData(event.position, hit);
  if (!hit) {
    _press.toScene = true;
    ForEachReceiver([&](IPointerReceiver& r) { r.OnPointerDown(data); });
    return;
  }
  _press.hit = hit;
  _press.down = FindHandler<IPointerDownHandler>(hit);
  _press.up = FindHandler<IPointerUpHandler>(hit);
  _press.click = FindHandler<IPointerClickHandler>(hit);
  _press.beginDrag = FindHandler<IBeginDragHandler>(hit);
  _press.drag = FindHandler<IDragHandler>(hit);
  _press.endDrag = FindHandler<IEndDragHandler>(hit);
  data.pointerPress = hit;
  if (auto* h = Live<IPointerDownHandler>(_press.down)) h->OnPointerDown(data);
}

void EventSystem::OnMove(const PointerEvent& event) {
  if (!_press.active || event.pointerId != _press.pointerId) return;
  bool starts = !_press.dragging && glm::distance(event.position, _press.pressPosition) >= dragThreshold;
  GameObject* enter = _press.toScene ? nullptr : HitObject(event.position);
  if (starts) {
    _press.dragging = true;
    PointerEventData data = MakeData(event.position, enter);
    if (_press.toScene) {
      ForEachReceiver([&](IPointerReceiver& r) { r.OnBeginDrag(data); });
    } else {
      // When something above the pressed control takes the drag (a scroll view under a button),
      // the control is released now, so its pressed look does not stay for the whole drag.
      Component* dragger = _press.drag.Get() ? _press.drag.Get() : _press.beginDrag.Get();
      Component* pressed = _press.up.Get();
      if (pressed && dragger && pressed->gameObject() != dragger->gameObject()) {
        if (auto* h = Live<IPointerUpHandler>(_press.up)) h->OnPointerUp(data);
        _press.up.Reset();
        _press.down.Reset();
      }
      if (auto* h = Live<IBeginDragHandler>(_press.beginDrag)) h->OnBeginDrag(data);
    }
  }
  if (_press.dragging) {
    PointerEventData data = MakeData(event.position, enter);
    if (_press.toScene) {
      ForEachReceiver([&](IPointerReceiver& r) { r.OnDrag(data); });
    } else if (auto* h = Live<IDragHandler>(_press.drag)) {
      h->OnDrag(data);
    }
  }
  _press.lastPosition = event.position;
}

void EventSystem::OnUp(const PointerEvent& event) {
  if (!_press.active || event.pointerId != _press.pointerId) return;
  GameObject* enter = HitObject(event.position);
  PointerEventData data = MakeData(event.position, enter);
  // Close the press before calling out, so a handler that presses again starts clean.
  Press press = std::move(_press);
  _press = Press{};
  if (press.toScene) {
    // A click needs the release to land on the board too, not on UI that opened meanwhile.
    bool click = !press.dragging && !enter;
    ForEachReceiver([&](IPointerReceiver& r) { r.OnPointerUp(data); });
    if (click) ForEachReceiver([&](IPointerReceiver& r) { r.OnPointerClick(data); });
    if (press.dragging) ForEachReceiver([&](IPointerReceiver& r) { r.OnEndDrag(data); });
    return;
  }
  if (auto* h = Live<IPointerUpHandler>(press.up)) h->OnPointerUp(data);
  if (!press.dragging && press.click && FindHandler<IPointerClickHandler>(enter) == press.click.Get()) {
    if (auto* h = Live<IPointerClickHandler>(press.click)) h->OnPointerClick(data);
  }
  if (press.dragging)
    if (auto* h = Live<IEndDragHandler>(press.endDrag)) h->OnEndDrag(data);
}

void EventSystem::CancelPress() {
  if (!_press.active) return;
  Press press = std::move(_press);
  _press = Press{};
  PointerEventData data;
  data.position = press.lastPosition;
  data.pressPosition = press.pressPosition;
  data.pointerId = press.pointerId;
  data.dragging = press.dragging;
  data.pointerPress = press.hit.Get();
  if (press.toScene) {
    ForEachReceiver([&](IPointerReceiver& r) { r.OnPointerUp(data); });
    if (press.dragging) ForEachReceiver([&](IPointerReceiver& r) { r.OnEndDrag(data); });
    return;
  }
  if (auto* h = Live<IPointerUpHandler>(press.up)) h->OnPointerUp(data);
  if (press.dragging)
    if (auto* h = Live<IEndDragHandler>(press.endDrag)) h->OnEndDrag(data);
}

EventSystem& InstallUi(Engine& engine) {
  engine.EmplaceSystem<InputSystem>(Engine::kOrderInput);
  auto* events = engine.EmplaceSystem<EventSystem>(Engine::kOrderUi);
  engine.EmplaceSystem<UiSystem>(Engine::kOrderUi);
  return *events;
}

}  // namespace hc
