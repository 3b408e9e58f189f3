/*
 * Turns key and controller presses into navigation. Each frame Update points the focus ring at the
 * open panel or the home view, then polls the back keys and passes a press to Back. A press the
 * ring reports without a focus arrives separately, through the listener added in Start. The
 * current screen is not stored here: it is read afresh from the panel manager and the HUD
 * switcher's value.
 */
#include "ui/keyboard_control.h"

#include <string>
#include <vector>

#include "board/game.h"
#include "frame/game_events.h"
#include "frame/game_pause.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_switcher.h"
#include "ui/panel_manager.h"
#include "ui/pause_menu.h"

namespace hc {

namespace {

Game* SceneGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

// Gives -1 without a game or switcher, which matches neither the home view (1) nor play (0), so
// both tests below fail.
int HudView() {
  const Game* game = SceneGame();
  const UISwitcher* hud = game ? game->hudSwitcher.Get() : nullptr;
  return hud ? hud->value : -1;
}

bool OnHomeView() { return HudView() == 1; }

bool InPlay() {
  const Game* game = SceneGame();
  return game && game->DidStartGame() && !game->DidFinishGame() && HudView() == 0;
}

}  // namespace

void KeyboardControl::Start() {
  if (FocusRing* r = ring.Get()) {
    r->onPressWithoutFocus.AddListener(this, &KeyboardControl::OnPressWithoutFocus);
    _listening = true;
  }
}

void KeyboardControl::OnDestroy() {
  if (FocusRing* r = ring.Get(); r && _listening)
    r->onPressWithoutFocus.RemoveListener(this, &KeyboardControl::OnPressWithoutFocus);
}

bool KeyboardControl::Back() {
  PanelManager* panels = PanelManager::Instance();
  // Checked before everything else, so during an ad back neither closes a panel, pauses, nor asks
  // to quit.
  if (!panels || GamePause::Holds(GamePause::kAd)) return false;
  if (ShowHideAnimator* current = panels->currentPanel()) {
    const std::string& name = current->gameObject()->name();
    for (const char* kept : KEPT_PANELS)
      if (name == kept) return false;
    if (name == PauseMenu::PANEL) {
      if (PauseMenu* menu = GetComponent<PauseMenu>()) menu->Resume();
      return true;
    }
    panels->hidePanels();
    return true;
  }
  if (InPlay()) {
    if (GameEvents* events = GameEvents::Instance()) events->onPauseRequested.Invoke();
    // Read after the event, so the answer tells whether the game is now paused, not merely that a
    // pause was requested.
    return PauseMenu::IsPaused();
  }
  if (OnHomeView()) return panels->showPanel(QUIT_PANEL) != nullptr;
  return false;
}

void KeyboardControl::Update() {
  PanelManager* panels = PanelManager::Instance();
  const bool panelOpen = panels && panels->HasAnyPanelOpened();
  if (FocusRing* r = ring.Get()) {
    GameObject* scope = nullptr;
    if (panelOpen)
      scope = panels->currentPanel()->gameObject();
    else if (OnHomeView())
      scope = homeView.Get();
    r->scope = scope;
  }
  // Joined into one flag: Escape and Start pressed in the same frame call Back once, rather than
  // pausing and at once resuming.
  const bool back = Input::GetKeyDown(Key::kEscape) || Input::GetKeyDown(Key::kBack) ||
                    Input::GetKeyDown(Key::kPadBack) || Input::GetKeyDown(Key::kPadStart) ||
                    (panelOpen && Input::GetKeyDown(Key::kPadB));
  if (back) Back();
}

void KeyboardControl::OnPressWithoutFocus() {
  PanelManager* panels = PanelManager::Instance();
  FocusRing* r = ring.Get();
  if (!panels || !r) return;
  if (!panels->HasAnyPanelOpened()) {
    // The home view's own way into play: a tap on the board.
    if (Game* game = SceneGame(); game && OnHomeView()) game->ShowMainHud();
    return;
  }
  // Over a panel the first press only shows where the focus is: a press of its own could be the
  // panel's video offer.
  const std::vector<Selectable*> candidates = r->Candidates();
  if (!candidates.empty()) r->Focus(candidates.front());
}

}  // namespace hc
