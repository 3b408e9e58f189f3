#pragma once
// Pagers: UIDotsPager, a row of dots with one dot per page that reports the page chosen; UIDot,
// one such dot; UIPager, a label with two arrow buttons that steps through a list of strings.
// They hold no state of the game: whoever sets them up keeps the pages.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace hc {

class Button;
class Image;
class Text;

// One dot of a dots pager; a button on its object raises onClicked with the dot's index.
class UIDot : public Component {
 public:
  int32_t index = 0;
  Ref<Image> icon;  // its look; not changed by code
  Event<int> onClicked;

  void Awake() override;

 private:
  void OnButtonClicked() { onClicked.Invoke(index); }
};

class UIDotsPager : public Component {
 public:
  // The stored template (Templates) of one dot; it carries a UIDot.
  std::string dotTemplate;
  int32_t selected = 0;
  std::vector<Ref<GameObject>> spawnedDots;
  std::function<void(int)> onValueChanged;

  // Makes `items` dots and selects `selected`, reporting it when sendEvent is set.
  void Setup(int items, int selected, std::function<void(int)> onValueChanged, bool sendEvent);
  // Puts away the dots made so far (deactivated, not destroyed) and makes `count` new ones.
  void SpawnNewDots(int count);
  // Selects a page; reports it to the callback when sendEvent is set. Nothing else changes.
  void SetValue(int value, bool sendEvent);
  void OnDotClicked(int index) { SetValue(index, true); }
  // Steps with wrap-around.
  void MoveForward();
  void MoveBack();
};

class UIPager : public Component {
 public:
  Ref<Text> textValue;  // optional: shows the current item
  Ref<Button> buttonNext, buttonPrev;
  Ref<GameObject> spaceNext, spacePrev;  // optional: shown in place of a hidden arrow
  bool reverse = false;                  // swaps which button is shown as the back arrow
  bool showArrows = true;
  int32_t selected = 0;
  std::vector<std::string> items;
  std::function<void(int)> onValueChanged;

  void Setup(int selected, std::function<void(int)> onValueChanged);
  void Setup(const std::vector<std::string>& items, int selected, std::function<void(int)> onValueChanged);
  void SetValue(int value, bool sendEvent);
  void OnButtonNextClicked();
  void OnButtonPrevClicked();
  // Arrows, spacers and label for the current index.
  void UpdateState();

  // Wires the arrows. The wiring is crosswise: the previous button's click steps forward and
  // the next button's click steps back, which agrees with the arrows' looks only when `reverse`
  // is set (with it unset, buttonPrev is shown as the back arrow).
  void Awake() override;
};

}  // namespace hc
