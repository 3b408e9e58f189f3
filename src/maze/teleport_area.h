#pragma once
// The teleport tool's target picker. While enabled it takes the next finger press: a ray from
// `magnetCam` through the finger picks what lies under it. A pick on a "Laser"-tagged object is
// ignored; a pick that is not a plain floor cell (a wall, a post, the ball, the goal, a trap) is
// refused; both leave the area waiting for another press. A plain floor cell is the target: the
// area switches itself off and hops `player` there on an arc (MovePlayerCo).

#include <functional>
#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class BaseMeshColor;
class Camera;
class Floor;
class GestureRecogniser;
struct PointerEventData;

class TeleportArea : public Component {
 public:
  static constexpr float kPickDistance = 1000.0f;
  static constexpr float kHopHeight = 1.5f;  // the arc's peak above the midpoint, world units

  float dist = 5;  // scene data; not read by behaviour
  Ref<Camera> magnetCam;
  Ref<GestureRecogniser> gestureRecogniser;
  Ref<BaseMeshColor> meshColorSphere;  // the marker shown while waiting for a pick (may be empty)
  Ref<GameObject> player;              // what a pick moves
  float hopTime = 0.5f;                // seconds of real time for the hop

  enum class Pick { None, Ignored, Refused, Accepted };
  // What a press at this screen point would do, and the target it would give.
  Pick PickAt(glm::vec2 screenPoint, glm::vec3& target) const;
  Pick lastPick() const { return _lastPick; }
  bool moving() const { return _move.IsRunning(); }

  // The hop arc: x and z run from p0 to p1 with k = elapsed / t; the height rises from the
  // midpoint's to kHopHeight above it by sin(k pi) and falls back. Ends on p1, then onEnd.
  Routine MovePlayerCo(Ref<GameObject> trs, float t, glm::vec3 p0, glm::vec3 p1, std::function<void()> onEnd);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e);

 private:
  Pick _lastPick = Pick::None;
  RoutineHandle _move;
  bool _listening = false;
};

}  // namespace hc
