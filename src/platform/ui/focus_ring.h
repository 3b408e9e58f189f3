#pragma once
// Keyboard and controller focus over the buttons of one part of the screen, shown by a ring.
//
// The game says where the focus may go (scope: a panel, the home view); every active,
// interactable Button, Toggle and FocusTarget under it that is not a full-screen catcher (a panel's "tap
// anywhere") can take it. The arrows and the d-pad move it to the nearest control that way on
// the screen; Tab and Shift+Tab walk them in reading order. Enter, Space and the A button press
// the focused control as a tap would. Nothing is focused until the first of those keys, and a
// touch or a click takes the ring away again, so a player who never touches a key never sees it.
//
// The ring can also frame a rectangle that is not a control (the board's picked tile), drawn in
// the held colour when the thing it frames is being moved.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Image;
class RectTransform;
class Selectable;

// A place the focus can go that takes no touch of its own (a line of text a finger reaches
// through to what lies below): a key or a controller presses it.
class FocusTarget : public Selectable {
 public:
  Event<> onPress;
};

class FocusRing : public Component {
 public:
  // The one ring of the running scenes, or null.
  static FocusRing* Current();

  Ref<GameObject> scope;  // where the focus may go; empty: nowhere
  glm::vec4 color{1.0f, 0.86f, 0.2f, 1.0f};
  glm::vec4 heldColor{0.3f, 0.95f, 0.55f, 1.0f};
  glm::vec4 edgeColor{0.12f, 0.1f, 0.25f, 0.85f};  // the dark edge round the ring
  float margin = 10;                               // canvas units between a control and its ring
  float thickness = 12;                            // canvas units
  // Raised by a press key while nothing is focused (the caller may choose what it means).
  Event<> onPressWithoutFocus;

  Selectable* focused() const { return _focused.Get(); }
  // Focuses a control of the scope (null: nothing).
  void Focus(Selectable* control);
  // The controls the focus may go to now, in reading order.
  std::vector<Selectable*> Candidates() const;
  // Frames a screen rectangle (pixels) in this frame instead of a control; held: the held colour.
  void FrameRect(const UiRect& screen, bool held);
  bool ringShown() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Move(glm::vec2 direction);
  void Step(int by);
  void Place(const UiRect& screen, glm::vec4 tint);

  Ref<Selectable> _focused;
  Ref<GameObject> _scopeBefore;
  bool _framed = false;  // FrameRect this frame
  UiRect _frameRect;
  bool _frameHeld = false;
  Ref<GameObject> _ring;
  Ref<RectTransform> _ringRect;
  std::vector<Ref<Image>> _sides;
};

// Makes the ring on a canvas of its own above every other (kept across scene loads) and returns it.
FocusRing* CreateFocusRing();

}  // namespace hc
