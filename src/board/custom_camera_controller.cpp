/*
 * Steps the camera once per frame in LateUpdate: its position eases towards the blended follow
 * point, then a stored aim point eases towards the blended look-at point and the camera turns to
 * face it. Because the aim is kept between frames, a change of target or factor shows as a glide,
 * not a jump.
 */
#include "board/custom_camera_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace hc {

void CustomCameraController::Start() {
  _camera = Camera::main();
  _defaultLookAtfactor = LookAtfactor;
  // Starting on the target keeps the aim from sweeping in from the origin.
  if (const GameObject* target = LookAt.Get()) _targetPos = AimPoint(target);
}

glm::vec3 CustomCameraController::FollowPoint(const GameObject* target) const {
  const Transform* t = target->transform();
  return t->position() + (transformFollow ? t->rotation() * FollowOffset : FollowOffset);
}

glm::vec3 CustomCameraController::AimPoint(const GameObject* target) const {
  const Transform* t = target->transform();
  return t->position() + (transformLookAt ? t->rotation() * LookAtOffset : LookAtOffset);
}

void CustomCameraController::LateUpdate() { UpdateCameraState(); }

void CustomCameraController::UpdateCameraState(glm::vec3 /*up*/, float /*v*/) {
  // With smoothness 8, a 0.016 s frame covers 0.128 of the way; the upper clamp stops a long frame
  // from overshooting.
  const float s = std::clamp(smoothness * Time::unscaledDeltaTime(), 0.0f, 1.0f);
  Transform* self = transform();

  if (const GameObject* follow = Follow.Get()) {
    glm::vec3 wanted = FollowPoint(follow);
    if (const GameObject* follow2 = Follow2.Get())
      wanted += (FollowPoint(follow2) - wanted) * std::clamp(FollowFactor, 0.0f, 1.0f);
    self->SetPosition(self->position() + (wanted - self->position()) * s);
  }

  const GameObject* look = LookAt.Get();
  if (!look) return;
  glm::vec3 aim = AimPoint(look);
  glm::vec3 up(0, 1, 0);
  const GameObject* look2 = LookAt2.Get();
  if (!look2 || !look2->activeInHierarchy()) {
    if (!transformLookAt) up = look->transform()->up();
  } else {
    const float f = std::clamp(LookAtfactor, 0.0f, 1.0f);
    const glm::vec3 aim2 = AimPoint(look2);
    if (transformLookAt) {
      // Blend across the board only: the aim keeps the first target's height.
      aim.x += (aim2.x - aim.x) * f;
      aim.z += (aim2.z - aim.z) * f;
    } else {
      aim += (aim2 - aim) * f;
    }
  }
  _targetPos += (aim - _targetPos) * s;
  // A point on top of the camera gives no direction, so the old rotation stays.
  if (glm::length(_targetPos - self->position()) > 1e-5f) self->LookAt(_targetPos, up);
}

}  // namespace hc
