#pragma once
// The front end by keys and controllers: what the back key means and where the focus ring may go.
//
// Back (Escape, a phone's back key, the controller's Back or Start, and B over a panel):
//   - over a panel: closes it; over the pause overlay: resumes; the result panels stay (they
//     are the way on), and nothing is closed while an ad screen is up;
//   - in play: opens the pause overlay (as its button does);
//   - on the home view: asks before quitting ("Panel-Quit": quit or stay).
// The focus ring (platform/ui/focus_ring.h) moves over the top panel's controls, or over the
// home view's when no panel is open. A press with nothing focused focuses the panel's first
// control (a press must never buy or watch anything unseen), and on the home view leaves it for
// play, as a tap on the board does.
//
// It lives on the panels' canvas, which stays active.

#include "platform/core/object.h"

namespace hc {

class FocusRing;

class KeyboardControl : public Component {
 public:
  static constexpr const char* QUIT_PANEL = "Panel-Quit";
  // Panels the back key leaves open: they are the level's outcome and the way on from it.
  static constexpr const char* KEPT_PANELS[] = {"Panel-Level-Completed", "Panel-Level-Failed"};

  Ref<GameObject> homeView;
  Ref<FocusRing> ring;

  // What the back key does now (see above); answers whether it did anything.
  bool Back();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPressWithoutFocus();
  bool _listening = false;
};

}  // namespace hc
