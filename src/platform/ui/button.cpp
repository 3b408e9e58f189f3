/*
 * Turns pointer events into pressed and disabled looks, clicks and on/off changes. The pointer
 * handlers only update state or raise events; ApplyLook() derives the scale and tint from the
 * pressed flag and the current interactable state. LateUpdate() repeats that derivation, so a
 * group switched off higher up shows without any notification. The click handlers test
 * IsInteractable() themselves, because the event system delivers taps to greyed-out controls too.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas_group.h"

namespace hc {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyLook();
}

void Selectable::OnEnable() { ApplyLook(); }

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  _pressed = true;
  ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  _pressed = false;
  ApplyLook();
}

void Selectable::OnDisable() {
  // A control hidden mid-press comes back unpressed.
  _pressed = false;
  ApplyLook();
}

void Selectable::LateUpdate() { ApplyLook(); }

void Selectable::ApplyLook() {
  bool usable = IsInteractable();
  // Drops the press for good: a control that becomes usable again while the pointer is still held
  // stays unpressed until the next pointer down.
  if (!usable) _pressed = false;
  if (RectTransform* rect = GetComponent<RectTransform>()) rect->lookScale = _pressed ? pressedScale : 1.0f;
  if (Graphic* g = targetGraphic.Get()) g->tint = !usable ? disabledTint : _pressed ? pressedTint : glm::vec4(1.0f);
}

// ---------------------------------------------------------------------------------------------

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable())
    onClick.Invoke();
  else
    onRefusedClick.Invoke();
}

// ---------------------------------------------------------------------------------------------

void Toggle::Awake() {
  Selectable::Awake();
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  if (on == _isOn) return;
  SetIsOnWithoutNotify(on);
  // Raised after the value and marks have changed, so a listener reading isOn() agrees with the
  // argument. A listener that sets the same value again stops at the equality test above.
  onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowState();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // The marks may be assigned after the toggle woke up; keep them in step.
  ShowState();
}

void Toggle::ShowState() {
  // Calls SetActive() only on a mismatch, since LateUpdate() comes through here repeatedly.
  if (GameObject* on = graphic.Get(); on && on->activeSelf() != _isOn) on->SetActive(_isOn);
  if (GameObject* off = offGraphic.Get(); off && off->activeSelf() == _isOn) off->SetActive(!_isOn);
}

}  // namespace hc
