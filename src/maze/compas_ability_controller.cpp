#include "maze/compas_ability_controller.h"

#include <cmath>

#include "board/game.h"
#include "effects/mesh_color.h"
#include "frame/game_events.h"
#include "platform/ui/graphic.h"

namespace hc {

// ---------------------------------------------------------------------------------------------
// CompasAbilityController

void CompasAbilityController::Awake() {
  if (MeshColorEx* tint = meshColor.Get()) {
    tint->color.a = 0.0f;
    tint->gameObject()->SetActive(false);
  }
  if (GameEvents* events = GameEvents::Instance()) {
    events->onCompassToolChanged.AddListener(this, &CompasAbilityController::OnCompassToolChanged);
    _listening = true;
  }
}

void CompasAbilityController::OnDestroy() {
  if (_listening && GameEvents::HasInstance())
    GameEvents::Instance()->onCompassToolChanged.RemoveListener(this, &CompasAbilityController::OnCompassToolChanged);
}

void CompasAbilityController::OnCompassToolChanged(bool shown) {
  MeshColorEx* tint = meshColor.Get();
  _hide.Stop();
  _isVisible = shown;
  if (!tint) return;
  glm::vec4 target = tint->color;
  target.a = shown ? 1.0f : 0.0f;
  if (shown) tint->gameObject()->SetActive(true);
  tint->Animate(target, time);
  // The needle goes once it has faded out.
  if (!shown) _hide = StartRoutine(HideAfterFade(time));
}

Routine CompasAbilityController::HideAfterFade(float seconds) {
  co_await Wait(seconds);
  if (MeshColorEx* tint = meshColor.Get()) tint->gameObject()->SetActive(false);
}

void CompasAbilityController::LateUpdate() {
  if (!_isVisible || !Game::HasInstance()) return;
  const Game* game = Game::Instance();
  if (!game->GetGoalGo()) return;
  glm::vec3 goal = game->GetGoalPos();
  goal.y = 0.0f;
  // Straight above or below the goal there is no way to point.
  const glm::vec3 here = transform()->position();
  if (glm::length(glm::vec2(goal.x - here.x, goal.z - here.z)) < 1e-4f) return;
  transform()->LookAt(goal);
}

// ---------------------------------------------------------------------------------------------
// CampassController

float CampassController::AngleTo(glm::vec3 from, glm::vec3 to) {
  return glm::degrees(std::atan2(to.z - from.z, to.x - from.x));
}

void CampassController::Start() {
  if (Game::HasInstance()) _goal = Game::Instance()->GetGoalGo();
}

void CampassController::Update() {
  // The level is built after the HUD starts: take the goal up once there is one.
  if (!_goal && Game::HasInstance()) _goal = Game::Instance()->GetGoalGo();
  const GameObject* goal = _goal.Get();
  const GameObject* ball = player.Get();
  Image* image = arrow.Get();
  if (!goal || !ball || !image) return;
  // The image turns clockwise on screen; the floor's angle runs counter-clockwise seen from above.
  image->rotation = -AngleTo(ball->transform()->position(), goal->transform()->position());
}

}  // namespace hc
