#include "board/button_start_simulation.h"

#include "board/game.h"
#include "frame/game_events.h"
#include "platform/ui/button.h"

namespace hc {

Button* ButtonStartSimulation::FindButton() {
  if (!_button) _button = GetComponent<Button>();
  return _button.Get();
}

void ButtonStartSimulation::Awake() {
  if (GameEvents* events = GameEvents::Instance())
    events->onPathAvailableChanged.AddListener(this, &ButtonStartSimulation::OnPathAvailableChanged);
}

void ButtonStartSimulation::Start() {
  if (Button* button = FindButton()) button->onClick.AddListener(this, &ButtonStartSimulation::OnClick);
}

void ButtonStartSimulation::OnDestroy() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onPathAvailableChanged.RemoveListener(this, &ButtonStartSimulation::OnPathAvailableChanged);
}

void ButtonStartSimulation::OnPathAvailableChanged(bool available) {
  if (Button* button = FindButton()) button->interactable = available;
}

void ButtonStartSimulation::OnClick() {
  if (Game* game = Game::Instance()) game->Play();
}

}  // namespace hc
