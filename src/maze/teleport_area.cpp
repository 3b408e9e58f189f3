#include "maze/teleport_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "audio/sfx.h"
#include "board/game.h"
#include "board/gesture_recogniser.h"
#include "effects/mesh_color.h"
#include "frame/tags.h"
#include "maze/maze_statics.h"
#include "maze/roller_ball.h"
#include "maze/traps.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_switcher.h"

namespace hc {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

void TeleportArea::OnEnable() {
  if (GestureRecogniser* g = gestureRecogniser.Get()) {
    g->onPointerDownImmediate.AddListener(this, &TeleportArea::OnPointerDown);
    _listening = true;
  }
  if (BaseMeshColor* sphere = meshColorSphere.Get()) {
    sphere->gameObject()->SetActive(true);
    sphere->Animate(0.0f, 1.0f, 0.5f);
  }
}

void TeleportArea::OnDisable() {
  if (_listening)
    if (GestureRecogniser* g = gestureRecogniser.Get())
      g->onPointerDownImmediate.RemoveListener(this, &TeleportArea::OnPointerDown);
  _listening = false;
  if (BaseMeshColor* sphere = meshColorSphere.Get()) sphere->gameObject()->SetActive(false);
}

TeleportArea::Pick TeleportArea::PickAt(glm::vec2 screenPoint, glm::vec3& target) const {
  const Camera* cam = magnetCam.Get();
  if (!cam) return Pick::None;
  const Ray ray = cam->ScreenPointToRay(screenPoint);
  RaycastHit hit;
  // Solid bodies only: the trigger volumes over the cells (junctions, pickups) are not what the
  // player sees under the finger.
  if (!Physics::Raycast(ray.origin, ray.direction, kPickDistance, LayerMask::Everything, hit, false)) return Pick::None;
  GameObject* hitObject = hit.gameObject();
  if (!hitObject) return Pick::None;
  if (hitObject->CompareTag(Tags::Laser)) return Pick::Ignored;
  const Floor* floor = hitObject->GetComponentInParent<Floor>();
  // The plain cells lie merged in the maze's chunks: the hit point tells the cell.
  if (const MazeStatics* statics = floor ? nullptr : hitObject->GetComponentInParent<MazeStatics>();
      statics && statics->IsFloorChunk(hitObject) && statics->PlainCellAt(hit.point, target))
    return Pick::Accepted;
  // Plain floor only: a hop onto the goal would skip the maze, one into a trap would be a trap.
  const UISwitcher* view = floor ? floor->switcher.Get() : nullptr;
  if (!floor || (view && view->value != 0)) return Pick::Refused;
  target = floor->transform()->position();
  return Pick::Accepted;
}

void TeleportArea::OnPointerDown(const PointerEventData& e) {
  if (_move.IsRunning()) return;
  // A level that is over (the panels take the taps) or a dead ball takes no hop.
  if (Game::HasInstance() && Game::Instance()->DidFinishGame()) return;
  GameObject* who = player.Get();
  if (const RollerBall* ball = who ? who->GetComponent<RollerBall>() : nullptr; ball && ball->isDead()) return;
  glm::vec3 target{0.0f};
  _lastPick = PickAt(e.position, target);
  if (_lastPick != Pick::Accepted || !who) return;
  SetEnabled(false);  // one hop per use
  if (RollerBall* ball = who->GetComponent<RollerBall>()) ball->StopDashing();
  const glm::vec3 from = who->transform()->position();
  target.y = from.y;
  Sfx::Play(Sfx::SfxID::Teleport);
  _move = StartRoutine(MovePlayerCo(Ref<GameObject>(who), hopTime, from, target, {}));
}

Routine TeleportArea::MovePlayerCo(Ref<GameObject> trs, float t, glm::vec3 p0, glm::vec3 p1,
                                   std::function<void()> onEnd) {
  const glm::vec3 mid = (p0 + p1) * 0.5f;
  const glm::vec3 peak = mid + glm::vec3(0.0f, kHopHeight, 0.0f);
  // The hop lands on its target without touching what lies between.
  if (GameObject* go = trs.Get())
    if (RollerBall* ball = go->GetComponent<RollerBall>()) ball->SetHopping(true);
  for (float elapsed = 0; elapsed < t; elapsed += Time::unscaledDeltaTime()) {
    GameObject* movedGo = trs.Get();
    if (!movedGo) co_return;
    Transform* moved = movedGo->transform();
    // The press may go on into a swipe: the ball does not dash off in the middle of the hop.
    if (RollerBall* ball = movedGo->GetComponent<RollerBall>()) ball->StopDashing();
    const float k = std::clamp(elapsed / t, 0.0f, 1.0f);
    const float s = std::clamp(std::sin(k * kPi), 0.0f, 1.0f);
    const glm::vec3 ground = glm::mix(p0, p1, k);
    moved->SetPosition({ground.x, mid.y + (peak.y - mid.y) * s, ground.z});
    co_await NextFrame();
  }
  if (GameObject* moved = trs.Get()) {
    moved->transform()->SetPosition(p1);
    if (RollerBall* ball = moved->GetComponent<RollerBall>()) ball->SetHopping(false);
  }
  if (onEnd) onEnd();
}

}  // namespace hc
