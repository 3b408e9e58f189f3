#pragma once
// The panel manager: opens and closes the full-screen dialogs ("panels") over the game, one at a
// time, each through its ShowHideAnimator's "visible" parameter, and fades a dimming overlay in
// behind the first panel that opens and out after the last one closes. Panels are addressed by
// the name of their object ("Panel-Level-Completed", "Panel-Level-Failed", "Panel-Skins").
//
// Only a close deactivates a panel, 0.25 s of real time after its hide began; a panel that stops
// being current because another opens just loses "visible". A panel opened again inside that
// 0.25 s stays up: the pending close is called off. Another panel opened inside it lets the close
// put its own panel away but keeps the overlay shown. All fades run on real time. While a panel
// is current the level is paused (frame/game_pause.h); game time runs on for the panels.
//
// Also here: ButtonClosePanel (a button that closes the current panel) and PanelMessage (a
// message panel with a text, an OK button and a close button).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/singleton_component.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/ui/show_hide_animator.h"

namespace hc {

class Button;
class CanvasGroup;
class Text;

class PanelManager : public SingletonComponent<PanelManager> {
 public:
  static constexpr const char* TYPE_NAME = "PanelManager";
  // Real seconds between the start of a hide and the deactivation of the hidden panel.
  static constexpr float HIDE_DELAY = 0.25f;

  // ---- scene data
  // The full-screen group drawn behind the panels; the manager sets its opacity and active flag.
  Ref<CanvasGroup> overlay;
  // The panels, each an object with a ShowHideAnimator, found by object name (exact match).
  std::vector<Ref<ShowHideAnimator>> panels;
  float overlayTime = 0.25f;  // real seconds of each overlay fade
  bool animateOverlay = true;
  // Raised by every showPanel / simpleShowPanel that opens a panel.
  Event<> onDialogsShown;
  // Raised when the overlay has faded out after the last panel closed.
  Event<> onDialogsHidden;
  // Opened when the manager starts, when set.
  Ref<ShowHideAnimator> startWithPanel;

  // ---- queries
  bool HasAnyPanelOpened() const { return static_cast<bool>(_currentPanel); }
  // The first panel whose object is named `title`, or null.
  GameObject* findPanel(const std::string& title) const;
  template <typename T>
  T* GetCurrentPanel() const {
    ShowHideAnimator* current = _currentPanel.Get();
    return current ? current->gameObject()->GetComponent<T>() : nullptr;
  }
  ShowHideAnimator* currentPanel() const { return _currentPanel.Get(); }

  // ---- opening and closing
  // Opens the panel named `title` (the current one just loses "visible"), raises onDialogsShown,
  // gives a light haptic pulse and returns the panel's object; null, and nothing done, when no
  // panel has that name.
  GameObject* showPanel(const std::string& title);
  template <typename T>
  T* showPanel(const std::string& title) {
    GameObject* panel = showPanel(title);
    return panel ? panel->GetComponent<T>() : nullptr;
  }
  // As showPanel, but returns nothing, always fades the overlay in when nothing was open, and
  // gives no haptic pulse (for buttons bound in scene data).
  void simpleShowPanel(const std::string& title);
  // Closes the current panel when the named one is active, else opens it simply.
  void toggleShowPanel(const std::string& title);
  // Closes the current panel; nothing when none is open.
  void hidePanels();
  void HideAllPAnels() { hidePanels(); }
  void ShowFirstPanel();

  // Opens the panel, then waits until it is no longer the current one (closed or replaced). Ends
  // at once when no panel has that name.
  Routine showPanelAndWait(std::string title);
  // Waits until the panel's object is inactive (first tested on the next frame), then calls the
  // callback when one is given. A panel destroyed meanwhile ends the wait without the call.
  Routine waitForPanelHidden(Ref<ShowHideAnimator> panel, std::function<void()> callback);

  // ---- lifecycle
  void Start() override;
  void OnDestroy() override;

 private:
  GameObject* Open(const std::string& title, bool alwaysAnimateOverlay, bool haptic);
  Routine showImmediately(float from);
  Routine waitAndDisable(Ref<GameObject> object, float delay);
  void SetOverlay(float alpha, bool active);

  Ref<ShowHideAnimator> _currentPanel;
  RoutineHandle _overlayFade;
  // The close in progress, if any: the panel it puts away, and whether it has got to the
  // overlay's fade-out yet.
  RoutineHandle _pendingHide;
  Ref<ShowHideAnimator> _hidingPanel;
  bool _hideFading = false;
  uint32_t _hideGeneration = 0;  // the latest close does the fade-out
};

// A close button: closes the current panel when clicked.
class ButtonClosePanel : public Component {
 public:
  void Awake() override;
  void OnClick();

 private:
  Ref<Button> _button;
};

// A message panel: a text, an OK button and a close button; both buttons continue.
class PanelMessage : public Component {
 public:
  Ref<Text> textMessage;
  Ref<Button> buttonOk;
  Ref<Button> buttonClose;

  void Awake() override;
  virtual void OnContinue();

  PanelMessage* SetMessage(const std::string& text);
  // Runs the callback once this panel has been closed and put away (deactivated).
  PanelMessage* SetOnHiddenCallback(std::function<void()> callback);
};

}  // namespace hc
