#include "maze/maze_tool_rules.h"

#include <cmath>

#include "board/game.h"
#include "frame/game_events.h"
#include "frame/texts.h"
#include "maze/maze_pause.h"
#include "maze/roller_ball.h"
#include "maze/teleport_area.h"
#include "maze/tools_controller.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace hc {

namespace {
constexpr float kCell = 4.0f;
}  // namespace

void MazeToolRules::OnEnable() {
  if (GameEvents* events = GameEvents::Instance()) events->onToolUsed.AddListener(this, &MazeToolRules::OnToolUsed);
}

void MazeToolRules::OnDisable() {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onToolUsed.RemoveListener(this, &MazeToolRules::OnToolUsed);
  // The HUD goes with its level (the scene is being torn down): a freeze ends with the pieces it
  // held, and nothing is raised into a scene that is going away.
  _freeze.Stop();
  _frozen = false;
}

RollerBall* MazeToolRules::Ball() const {
  GameObject* ball = Engine::Current().world().Find(ballName);
  return ball ? ball->GetComponent<RollerBall>() : nullptr;
}

void MazeToolRules::OnToolUsed(Tools tool) {
  RollerBall* ball = Ball();
  if (!ball || ball->isDead()) return;
  switch (tool) {
    case Tools::Dynamite:
      LightDynamite(*ball);
      break;
    case Tools::FreezeTime:
      _freeze.Stop();
      _freeze = StartRoutine(FreezeCo());
      break;
    case Tools::Teleport:
      ArmTeleport(*ball);
      break;
    case Tools::Rush:
      ball->Rush(rushFactor, rushSeconds);
      break;
    case Tools::None:
      break;
  }
}

void MazeToolRules::LightDynamite(RollerBall& ball) {
  if (dynamiteTemplate.empty()) return;
  GameObject* charge = Templates::Instantiate(dynamiteTemplate, ball.transform()->parent());
  if (!charge) return;
  // On the centre of the ball's cell, so the blast reaches that cell's four sides whatever
  // wall the ball leans against.
  const glm::vec3 p = ball.transform()->position();
  const float column = std::floor((p.x + 2.0f) / kCell + 0.5f), row = std::floor((p.z + 2.0f) / kCell + 0.5f);
  charge->transform()->SetPosition({kCell * column - 2.0f, 0.0f, kCell * row - 2.0f});
}

void MazeToolRules::ArmTeleport(RollerBall& ball) {
  TeleportArea* area = ball.GetComponentInChildren<TeleportArea>(true);
  if (!area) return;
  area->player = ball.gameObject();
  // The press is seen through the game's touch surface and picked through the camera that shows
  // the maze.
  if (Game* game = Game::HasInstance() ? Game::Instance() : nullptr; game && !area->gestureRecogniser)
    area->gestureRecogniser = game->gestureRecognizer;
  if (!area->magnetCam) area->magnetCam = Camera::main();
  area->gameObject()->SetActive(true);
  area->SetEnabled(true);
  _armed = Ref<TeleportArea>(area);
}

void MazeToolRules::LateUpdate() {
  // Late, once a used tool has left the slot (which hides its name) in this frame's input.
  const TeleportArea* area = _armed.Get();
  if (!area) return;
  ToolsController* tools = GetComponent<ToolsController>();
  ToolSlot* slot = tools ? tools->slotMain.Get() : nullptr;
  const Text* line = slot ? slot->textName.Get() : nullptr;
  if (area->isActiveAndEnabled()) {
    if (line && !line->gameObject()->activeInHierarchy()) slot->ShowLine(Tr(TextId::ToolTeleportAim));
    return;
  }
  if (slot) slot->HideLine(Tr(TextId::ToolTeleportAim));
  _armed = Ref<TeleportArea>();
}

void MazeToolRules::SetFrozen(bool frozen) {
  _frozen = frozen;
  if (GameEvents* events = GameEvents::Instance()) events->onTimeFreezeChanged.Invoke(frozen);
}

Routine MazeToolRules::FreezeCo() {
  if (!_frozen) SetFrozen(true);
  co_await WaitInPlay(freezeSeconds);
  SetFrozen(false);
}

}  // namespace hc
