#pragma once
// The level map: one slot per level of the set, numbered from 1, in a scroll view clipped to its
// card and opened on the current level. A slot shows whether its level is locked, current or
// won (with the level's best stars, when it has any). Only a reached level can be chosen: a
// tap on a locked one bumps it and plays the refused sound. Choosing a level behind the player
// replays it without moving the player's progress (Levels::ChooseLevel).

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Image;
class RectTransform;
class ScrollRect;
class SimpleGridSlot;
class Spawner;
class Text;

// The look of one slot of the map. The scene data points it at its parts; Show sets them.
class LevelMapSlot : public Component {
 public:
  static constexpr int MAX_STARS = 3;

  Ref<RectTransform> face;  // everything the slot draws; the bump shakes it
  Ref<Image> body;
  Ref<Text> number;
  Ref<GameObject> lockMark;       // shown while locked
  Ref<GameObject> currentMark;    // shown on the current level
  Ref<GameObject> wonMark;        // shown once won
  std::vector<Ref<Image>> stars;  // the best stars: the first of them lit, shown once won

  glm::vec4 colorLocked{0.84f, 0.83f, 0.9f, 1.0f};
  glm::vec4 colorOpen{0.45f, 0.72f, 0.98f, 1.0f};
  glm::vec4 colorWon{0.36f, 0.78f, 0.52f, 1.0f};
  glm::vec4 colorCurrent{1.0f, 0.66f, 0.36f, 1.0f};
  glm::vec4 numberColor{1.0f};
  glm::vec4 numberColorLocked{0.62f, 0.6f, 0.72f, 1.0f};
  glm::vec4 starLit{1.0f, 0.8f, 0.22f, 1.0f};
  glm::vec4 starUnlit{1.0f, 1.0f, 1.0f, 0.35f};

  // Shows the state of its level.
  void Show(bool reached, bool current, bool won, int starCount);
  bool locked() const { return _locked; }
  bool current() const { return _current; }
  bool won() const { return _won; }
  int starCount() const { return _stars; }

  // A short sideways shake on real time: this level cannot be chosen yet.
  void Bump();
  bool bumping() const { return _bump.IsRunning(); }

  void OnDisable() override;

 private:
  Routine BumpCo();
  RoutineHandle _bump;
  bool _locked = true, _current = false, _won = false;
  int _stars = 0;
};

class LevelSelectGUI : public Component {
 public:
  // Makes the slots (SimpleGridSlot with a button, a LevelMapSlot and a label below it) on the
  // scrolled content, which carries the GridLayout that places them.
  Ref<Spawner> levelsSpawner;
  // The view over the slots.
  Ref<ScrollRect> scroll;
  // Optional: "LEVEL 7 / 200", how far the player has come.
  Ref<Text> textProgress;
  // Canvas units of content above the first row and below the last.
  float padding = 30;

  void Start() override;
  // Each opening shows the stored progress as it is now, with the current level in view.
  void OnEnable() override;

  // Plays the slot's level when it is reached; bumps the slot and plays the refused sound when
  // it is not.
  void OnLevelSelect(SimpleGridSlot* slot);
  // Sets every slot's look from the stored progress and scrolls to the current level.
  void Refresh();
  // The slot of a level, null before the slots are made or outside the set.
  LevelMapSlot* SlotOf(int levelIndex) const;

 private:
  bool _built = false;
  bool _chosen = false;  // a level was chosen in this opening
};

}  // namespace hc
