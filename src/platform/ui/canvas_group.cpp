/*
 * Combines group settings by walking from the object itself up to the root, afresh on every call.
 * Disabled groups are skipped, and an object without groups gets full opacity and true flags.
 */
#include "platform/ui/canvas_group.h"

namespace hc {

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float alpha = 1.0f;
  for (const Transform* t = object->transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
      // A group at 0.5 under one at 0.8 gives 0.4.
      alpha *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  }
  return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* object) {
  for (const Transform* t = object->transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      // Tested after the group's own flag, so ignoring parents shuts out the groups above but not
      // this one.
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* object) {
  for (const Transform* t = object->transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace hc
