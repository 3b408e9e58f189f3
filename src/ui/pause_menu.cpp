#include "ui/pause_menu.h"

#include "board/game.h"
#include "frame/game_events.h"
#include "frame/game_pause.h"
#include "levels/daily_puzzle.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_switcher.h"
#include "ui/panel_manager.h"

namespace hc {

namespace {

Game* SceneGame() { return Game::HasInstance() ? Game::Instance() : nullptr; }

// A level is being played: built, not decided, on the gameplay view of the HUD.
bool InPlay() {
  const Game* game = SceneGame();
  if (!game || !game->DidStartGame() || game->DidFinishGame()) return false;
  const UISwitcher* hud = game->hudSwitcher.Get();
  return !hud || hud->value == 0;
}

}  // namespace

bool PauseMenu::IsPaused() { return GamePause::Holds(GamePause::kPlayer); }

void PauseMenu::Awake() {
  if (Button* b = buttonResume.Get()) b->onClick.AddListener(this, &PauseMenu::Resume);
  if (Button* b = tapToResume.Get()) b->onClick.AddListener(this, &PauseMenu::Resume);
  if (Button* b = buttonRetry.Get()) b->onClick.AddListener(this, &PauseMenu::Retry);
  if (Button* b = buttonHome.Get()) b->onClick.AddListener(this, &PauseMenu::Home);
  if (Button* b = buttonSettings.Get()) b->onClick.AddListener(this, &PauseMenu::OpenSettings);
  if (GameEvents* events = GameEvents::Instance()) {
    events->onPauseRequested.AddListener(this, &PauseMenu::OnPauseRequested);
    _subscribed = true;
  }
}

void PauseMenu::OnDestroy() {
  if (_subscribed && GameEvents::HasInstance())
    GameEvents::Instance()->onPauseRequested.RemoveListener(this, &PauseMenu::OnPauseRequested);
  GamePause::Hold(GamePause::kPlayer, false);
}

bool PauseMenu::Open() {
  PanelManager* panels = PanelManager::Instance();
  if (_leaving || !panels || !InPlay() || panels->HasAnyPanelOpened() || GamePause::Holds(GamePause::kAd)) return false;
  GamePause::Hold(GamePause::kPlayer, true);
  panels->showPanel(PANEL);
  Log::Debug("PauseMenu: paused");
  return true;
}

void PauseMenu::Update() {
  // Back from the settings opened here: the overlay comes back while the pause holds.
  if (!IsPaused() || _leaving) return;
  PanelManager* panels = PanelManager::Instance();
  if (panels && !panels->HasAnyPanelOpened()) panels->showPanel(PANEL);
}

void PauseMenu::Resume() {
  if (!IsPaused() || _leaving) return;
  GamePause::Hold(GamePause::kPlayer, false);
  if (PanelManager* panels = PanelManager::Instance()) panels->hidePanels();
  Log::Debug("PauseMenu: resumed");
}

void PauseMenu::Leave() {
  _leaving = true;
  for (Ref<Button>* b : {&buttonResume, &buttonRetry, &buttonHome, &buttonSettings, &tapToResume})
    if (Button* button = b->Get()) button->interactable = false;
}

void PauseMenu::Retry() {
  Game* game = SceneGame();
  if (!IsPaused() || _leaving || !game) return;
  // The level stays held until the scene goes: nothing moves under the fade.
  Leave();
  game->ReloadThisLevel();
}

void PauseMenu::Home() {
  Game* game = SceneGame();
  if (!IsPaused() || _leaving || !game) return;
  // Every load of the game scene opens on the home view, on the level set's level.
  Leave();
  DailyPuzzle::Stop();
  game->LoadGameScene();
}

void PauseMenu::OpenSettings() {
  if (!IsPaused() || _leaving) return;
  if (PanelManager* panels = PanelManager::Instance()) panels->showPanel(settingsPanel);
}

}  // namespace hc
