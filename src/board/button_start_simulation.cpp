/*
 * Ties the start button to the level's state. A path event switches the button's interactable
 * flag; an accepted click goes on to Game::Play, while a refused one is counted, answered with an
 * error sound and, unless motion is reduced, with a shake. The button is looked up on first need,
 * since a path event may come before Start.
 */
#include "board/button_start_simulation.h"

#include <cmath>
#include <numbers>

#include "audio/sfx.h"
#include "board/game.h"
#include "frame/game_events.h"
#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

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
  if (Button* button = FindButton()) {
    button->onClick.AddListener(this, &ButtonStartSimulation::OnClick);
    button->onRefusedClick.AddListener(this, &ButtonStartSimulation::OnRefusedClick);
  }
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

void ButtonStartSimulation::OnRefusedClick() {
  ++_shakes;
  Sfx::Play(Sfx::SfxID::Error);
  // Kept still, the refusal is heard only.
  if (!_shaking && !ReducedMotion()) StartRoutine(ShakeCo());
}

Routine ButtonStartSimulation::ShakeCo() {
  // A few quick swings from side to side that die away, in real time so it shows whatever the
  // game's time scale.
  constexpr float kShakeTime = 0.35f;
  constexpr float kSwing = 18.0f;  // canvas units
  constexpr float kSwingsPerSecond = 14.0f;
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) co_return;
  // Holds off a second shake: a tap during this one is still counted and heard, but another
  // routine would take the swung-out position for its rest.
  _shaking = true;
  const glm::vec2 rest = rect->anchoredPosition;
  // The reach shrinks in a straight line: at t = 0.175 fade is 0.5, so the swing stays within 9
  // units.
  for (float t = 0.0f; t < kShakeTime; t += Time::unscaledDeltaTime()) {
    const float fade = 1.0f - t / kShakeTime;
    rect->anchoredPosition =
        rest + glm::vec2(kSwing * fade * std::sin(t * kSwingsPerSecond * 2.0f * std::numbers::pi_v<float>), 0.0f);
    co_await NextFrame();
  }
  // 0.35 s at 14 swings a second is 4.9 swings, so the loop ends off centre.
  rect->anchoredPosition = rest;
  _shaking = false;
}

}  // namespace hc
