#pragma once
// The UI system: fills the frame's UiDrawList in the Render phase (Engine::kOrderUi, before the
// renderer) and publishes it with SetCurrentUiDrawList; headless runs build it too.
//
// Drawing order: canvases in Canvas::All() order; inside a canvas, depth first in hierarchy
// order (an object before its children, children in sibling order). Inactive objects and their
// children are skipped; a disabled graphic is skipped but its children still draw. A subtree
// whose groups multiply to opacity 0 draws nothing. Objects with a RectMask clip everything
// under them (PushClip / PopClip around their children), and a mask with a cull margin skips
// the objects under it that lie wholly outside it.
//
// The same walk serves hit testing (UiHitTest), so what is hit is exactly what is seen on top.
// Hit testing also leaves out every subtree that is not there for the player to touch: one whose
// groups are not interactable, and one whose ShowHideAnimator is hiding it or has hidden it.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Graphic;
class Transform;
class GameObject;

class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  void Render() override;
  const UiDrawList& drawList() const { return _list; }

 private:
  UiDrawList _list;
};

// Appends the UI of every running canvas to a list (what UiSystem::Render does each frame).
void BuildUiDrawList(UiDrawList& list);
// The topmost graphic at a screen point that is a raycast target, runs, is inside every mask
// above it and whose groups block input; null when none.
Graphic* UiHitTest(glm::vec2 screenPoint);

// A UI object: a new active object with a RectTransform, under a parent.
GameObject* CreateUiObject(const std::string& name, Transform* parent = nullptr);

}  // namespace hc
