#pragma once
// The level select: one slot per level of the set, numbered from 1; a tap plays that level.

#include "platform/core/object.h"

namespace hc {

class SimpleGridSlot;
class Spawner;

class LevelSelectGUI : public Component {
 public:
  // Makes the slots (SimpleGridSlot with a button and a label somewhere below it).
  Ref<Spawner> levelsSpawner;

  void Start() override;
  // Makes the level of the slot the current one and loads the game scene.
  void OnLevelSelect(SimpleGridSlot* slot);
};

}  // namespace hc
