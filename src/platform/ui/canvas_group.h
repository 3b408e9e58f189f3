#pragma once
// A group of UI elements sharing an opacity and input flags. The opacity multiplies down the
// hierarchy; a group that does not block input lets the pointer through to what lies below.

#include "platform/core/object.h"

namespace hc {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Opacity and flags as they apply to this object, combined with the groups above it.
  static float EffectiveAlpha(const GameObject* object);
  static bool EffectiveInteractable(const GameObject* object);
  static bool EffectiveBlocksRaycasts(const GameObject* object);
};

}  // namespace hc
