/*
 * Moves a selected index through pages or strings and reports it to a single callback. Dot taps
 * and wrapping steps in the dots pager, like arrow clicks in the label pager, end in that class's
 * SetValue, which stores the index before calling back. The label pager also refreshes its arrows,
 * spacers and text on each selection, and its arrows stop at the list's ends.
 */
#include "platform/ui/ui_pager.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// UIDot

void UIDot::Awake() {
  if (Button* button = GetComponent<Button>()) button->onClick.AddListener(this, &UIDot::OnButtonClicked);
}

// ---------------------------------------------------------------------------------------------
// UIDotsPager

void UIDotsPager::Setup(int items, int selectedPage, std::function<void(int)> callback, bool sendEvent) {
  // Stored before SetValue, so the initial selection already reaches the new callback.
  onValueChanged = std::move(callback);
  SpawnNewDots(items);
  SetValue(selectedPage, sendEvent);
}

void UIDotsPager::SpawnNewDots(int count) {
  for (const auto& dot : spawnedDots)
    if (GameObject* object = dot.Get()) object->SetActive(false);
  spawnedDots.clear();
  for (int i = 0; i < count; ++i) {
    GameObject* object = Templates::Instantiate(dotTemplate, transform());
    if (!object) return;  // logged by the registry
    if (UIDot* dot = object->GetComponent<UIDot>()) {
      dot->index = i;
      dot->onClicked.AddListener(this, &UIDotsPager::OnDotClicked);
    }
    object->SetActive(true);
    spawnedDots.emplace_back(object);
  }
  // New dots take their places at once, so the next tap finds them where they are drawn.
  if (LayoutGroup* layout = GetComponent<LayoutGroup>()) layout->Layout();
}

void UIDotsPager::SetValue(int value, bool sendEvent) {
  selected = value;
  if (sendEvent && onValueChanged) onValueChanged(value);
}

void UIDotsPager::MoveForward() {
  const int next = selected + 1;
  // With 5 dots, stepping from 4 gives 5, which wraps to 0.
  SetValue(next >= static_cast<int>(spawnedDots.size()) ? 0 : next, true);
}

void UIDotsPager::MoveBack() {
  const int previous = selected - 1;
  // With 5 dots, stepping back from 0 gives -1, which wraps to 4.
  SetValue(previous < 0 ? static_cast<int>(spawnedDots.size()) - 1 : previous, true);
}

// ---------------------------------------------------------------------------------------------
// UIPager

void UIPager::Setup(int selectedItem, std::function<void(int)> callback) {
  // This overload keeps the current items; only the callback and the selection change.
  onValueChanged = std::move(callback);
  SetValue(selectedItem, true);
}

void UIPager::Setup(const std::vector<std::string>& list, int selectedItem, std::function<void(int)> callback) {
  onValueChanged = std::move(callback);
  // The list must be in place before SetValue, because UpdateState reads its size and text.
  items = list;
  SetValue(selectedItem, true);
}

void UIPager::SetValue(int value, bool sendEvent) {
  selected = value;
  UpdateState();
  if (sendEvent && onValueChanged) onValueChanged(value);
}

void UIPager::OnButtonNextClicked() {
  // The size is cast before subtracting, so an empty list gives -1 and the step is refused, where
  // an unsigned size would wrap to a huge number.
  if (selected < static_cast<int>(items.size()) - 1) SetValue(selected + 1, true);
}

void UIPager::OnButtonPrevClicked() {
  if (selected > 0) SetValue(selected - 1, true);
}

void UIPager::UpdateState() {
  Button* back = reverse ? buttonNext.Get() : buttonPrev.Get();
  Button* forward = reverse ? buttonPrev.Get() : buttonNext.Get();
  const int count = static_cast<int>(items.size());
  const bool hasBack = showArrows && selected > 0;
  // With 3 items, index 0 offers only forward, 1 offers both and 2 only back; an empty list at
  // index 0 offers neither.
  const bool hasForward = showArrows && selected < count - 1;
  if (back) back->gameObject()->SetActive(hasBack);
  if (forward) forward->gameObject()->SetActive(hasForward);
  if (GameObject* space = spacePrev.Get()) space->SetActive(showArrows && !hasBack);
  if (GameObject* space = spaceNext.Get()) space->SetActive(showArrows && !hasForward);
  // An index outside the list, or an empty list, blanks the label instead of reading out of
  // bounds.
  if (Text* label = textValue.Get())
    label->text = selected >= 0 && selected < count ? items[static_cast<size_t>(selected)] : std::string();
}

void UIPager::Awake() {
  if (Button* prev = buttonPrev.Get()) {
    prev->onClick.RemoveListener(this, &UIPager::OnButtonPrevClicked);
    prev->onClick.AddListener(this, &UIPager::OnButtonNextClicked);
  }
  if (Button* next = buttonNext.Get()) {
    next->onClick.RemoveListener(this, &UIPager::OnButtonNextClicked);
    next->onClick.AddListener(this, &UIPager::OnButtonPrevClicked);
  }
}

}  // namespace hc
