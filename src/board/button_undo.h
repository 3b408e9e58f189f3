#pragma once
// The undo button: interactable while the game controller can take a slide back; a click takes
// back the last one. It follows the controller's state each frame, so it greys out while a tile
// moves and when nothing is left to undo, and leaves the view once the run starts.

#include "platform/core/object.h"

namespace hc {

class Button;

class ButtonUndo : public Component {
 public:
  void OnClick();

  void Start() override;
  void Update() override;

 private:
  Ref<Button> _button;
};

}  // namespace hc
