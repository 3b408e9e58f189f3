#pragma once
// Controls: Button (a click) and Toggle (an on/off value), on top of Selectable, which knows
// whether the control takes input and gives it its pressed and disabled looks.
//
// A control reacts only while it is interactable: its own flag, every CanvasGroup above it
// interactable, and the component running. A press shows the pressed look (the rectangle scaled
// by pressedScale about its pivot and the target graphic darkened by pressedTint) until the
// pointer is released; a non-interactable control draws its target graphic with disabledTint.
// A press that becomes a drag (a swipe over a scroll view's page) gives no click.

#include <glm/glm.hpp>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace hc {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  // The graphic that shows the look; the Graphic on the same object when left empty.
  Ref<Graphic> targetGraphic;
  float pressedScale = 0.95f;
  glm::vec4 pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
  glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable by its own flag and its groups, and running.
  bool IsInteractable() const;
  bool pressed() const { return _pressed; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Keeps the look in step with the interactable state (a group can change it at any time).
  void LateUpdate() override;

 protected:
  void ApplyLook();

 private:
  bool _pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  // Raised instead of onClick when a tap lands while the button cannot be used, so the screen
  // can show why nothing happened.
  Event<> onRefusedClick;

  // Raises onClick as a tap would (only when interactable).
  void Press();
  void OnPointerClick(const PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // Shown while the toggle is on (a check mark, a knob on the right); optional.
  Ref<GameObject> graphic;
  // Shown while the toggle is off; optional.
  Ref<GameObject> offGraphic;
  Event<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  // Sets the value; raises onValueChanged only when it changes.
  void SetIsOn(bool on);
  // Sets the value and its look without raising onValueChanged (a panel mirroring stored
  // settings when it opens).
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& e) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  void ShowState();
  bool _isOn = true;
};

}  // namespace hc
