#pragma once
// The event system: routes the pointer stream (platform/core/input.h) to UI elements and to scene
// receivers, in the input phase of the frame (Engine::kOrderUi, after the InputSystem).
//
// Routing of one press:
//   down   The topmost UI graphic under the pointer that is a raycast target and whose groups
//          block input is hit (hierarchy order: the last drawn wins; clip rectangles of masks
//          count). From the hit object upward, the nearest running component that handles an
//          event kind is that kind's target for the whole press. With no UI hit, the press goes
//          to the registered scene receivers instead (all of them, in the order they registered).
//   move   Once the pointer is more than dragThreshold screen pixels from where it went down,
//          the drag target gets OnBeginDrag, then OnDrag for that move and every later one.
//   up     The press target gets OnPointerUp; then, when the press never became a drag and the
//          release is over the same click target (for scene receivers: anywhere), OnPointerClick;
//          a drag ends with OnEndDrag.
// A turn of the mouse wheel goes, after the frame's pointer events, to the nearest running
// IScrollHandler at or above the topmost UI graphic under the pointer (hit as a press would be);
// over no UI, or with no handler above the hit, nobody gets it.
// A control that is not interactable still catches the pointer (a tap on a greyed-out button
// never reaches the board under it); the control itself ignores the event. What cannot be seen
// or is put away catches nothing (see ui_system.h): a subtree whose groups are transparent or
// not interactable, or whose show/hide animation is hiding it, lets the pointer through.
//
// Switching the system off (SetEnabled(false)) closes a press in progress at once (pointer up,
// and end drag when dragging, but no click) so that no receiver is left holding a press, and
// then delivers nothing until it is switched on again.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace hc {

struct PointerEventData {
  glm::vec2 position{0.0f};       // screen pixels, y down
  glm::vec2 delta{0.0f};          // screen pixels moved since the previous event of this press
  glm::vec2 pressPosition{0.0f};  // where the pointer went down
  int pointerId = 0;
  bool dragging = false;               // the press has become a drag
  GameObject* pointerEnter = nullptr;  // the object hit under the pointer now (null: none)
  GameObject* pointerPress = nullptr;  // the object hit when the pointer went down
  glm::vec2 scrollDelta{0.0f};         // OnScroll only: wheel notches (see WheelEvent)
};

// One interface per event kind, so that an event climbs to the nearest object that handles that
// kind: a button inside a scroll view takes the tap while the scroll view takes the drag.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

// Every kind at once with empty defaults: the shape of a scene receiver (the board's touch
// surface), which gets the presses that hit no UI.
class IPointerReceiver : public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  void OnPointerDown(const PointerEventData&) override {}
  void OnPointerUp(const PointerEventData&) override {}
  void OnPointerClick(const PointerEventData&) override {}
  void OnBeginDrag(const PointerEventData&) override {}
  void OnDrag(const PointerEventData&) override {}
  void OnEndDrag(const PointerEventData&) override {}
};

class Graphic;

class EventSystem : public EngineSystem {
 public:
  EventSystem();
  ~EventSystem() override;

  // The event system of the running engine, or null.
  static EventSystem* Current();

  // Screen pixels the pointer must travel from its press before the press becomes a drag.
  float dragThreshold = 10.0f;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);

  // Scene receivers get the presses that hit no UI. A receiver that is a component gets events
  // only while it is running (enabled on an active object) and is dropped once destroyed.
  // Adding the same receiver twice keeps one entry.
  void AddReceiver(IPointerReceiver* receiver);
  void RemoveReceiver(IPointerReceiver* receiver);

  // The topmost UI graphic that would catch the pointer at a screen point, or null.
  static Graphic* RaycastUi(glm::vec2 screenPoint);
  // True while a press is held (routed to UI or to scene receivers).
  bool pressActive() const { return _press.active; }
  // The object the current press hit, null when it hit no UI or no press is held.
  GameObject* currentPressObject() const { return _press.hit.Get(); }

  void BeginFrame() override;
  void OnSceneUnload() override;

 private:
  struct Receiver {
    IPointerReceiver* receiver = nullptr;
    Component* component = nullptr;  // the receiver as a component, when it is one
    std::shared_ptr<const LifeToken> token;
  };
  struct Press {
    bool active = false;
    bool dragging = false;
    bool toScene = false;
    int pointerId = 0;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    Ref<GameObject> hit;
    Ref<Component> down, up, click, beginDrag, drag, endDrag;
  };

  void Route(const PointerEvent& event);
  void RouteWheel(const WheelEvent& event);
  void OnDown(const PointerEvent& event);
  void OnMove(const PointerEvent& event);
  void OnUp(const PointerEvent& event);
  void CancelPress();
  PointerEventData MakeData(glm::vec2 position, GameObject* enter);
  template <typename Fn>
  void ForEachReceiver(Fn&& fn);

  bool _enabled = true;
  Press _press;
  std::vector<Receiver> _receivers;
};

// Adds the input system (Engine::kOrderInput), the event system and the UI system (both
// Engine::kOrderUi) to the engine and returns the event system.
EventSystem& InstallUi(Engine& engine);

}  // namespace hc
