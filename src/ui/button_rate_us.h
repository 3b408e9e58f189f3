#pragma once
// Two buttons of the settings panel: ButtonRateUs opens the game's store page (an https:// link
// from the remote defaults; the button hides itself while there is none), ButtonReloadGame
// restarts the game from start-up.

#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace hc {

class Button;

class ButtonRateUs : public Component {
 public:
  // The store page; taken from the remote "rate_url" when left empty.
  std::string url;
  // Close the current panel after opening the page.
  bool hidePanels = false;
  // Raised after the store page was opened (not when the link was refused).
  Event<> onRated;

  void Awake() override;
  void OnClick();

 private:
  Ref<Button> _button;
};

class ButtonReloadGame : public Component {
 public:
  void Start() override;
  // Loads the bootstrap scene straight away, without the loader's fade.
  void OnClick();

 private:
  Ref<Button> _button;
};

}  // namespace hc
