/*
 * Ties a collider's life to the physics world and measures points against its volume. Switching on
 * registers it, switching off unregisters it, and destruction also ends its touches through
 * Forget. ClosestPoint and DistanceTo read the pose and size the world last synced, so a transform
 * moved since then does not show in their answers.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/physics_world.h"

namespace hc {

Collider::~Collider() {
  if (_registered && _world) _world->Unregister(this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->Register(this);
}

void Collider::OnDisable() {
  if (_registered && _world) _world->Unregister(this);
}

void Collider::OnDestroy() {
  if (_world) _world->Forget(this);
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& p) const {
  // The conjugate of a unit quaternion is its inverse, so this brings p into the shape's own
  // frame, where a clamp finds the nearest point of a box.
  const glm::quat inverse = glm::conjugate(_worldRotation);
  const glm::vec3 local = inverse * (p - _worldCenter);
  glm::vec3 closest = local;
  switch (_shape) {
    case ColliderShape::Box:
      closest = glm::clamp(local, -_worldExtents, _worldExtents);
      break;
    case ColliderShape::Sphere: {
      const float length = glm::length(local);
      // Inside the sphere, closest stays p itself. Radius 1 and local (4, 0, 0) give the factor
      // 1/4 and the point (1, 0, 0).
      if (length > _worldExtents.x) closest = local * (_worldExtents.x / length);
      break;
    }
    case ColliderShape::Capsule: {
      glm::vec3 axisPoint(0.0f);
      axisPoint[_worldAxis] = std::clamp(local[_worldAxis], -_worldExtents.y, _worldExtents.y);
      const glm::vec3 away = local - axisPoint;
      const float length = glm::length(away);
      if (length > _worldExtents.x) closest = axisPoint + away * (_worldExtents.x / length);
      break;
    }
    case ColliderShape::BoxSet: {
      float best = -1.0f;
      for (const auto& [c, h] : _worldBoxes) {
        const glm::vec3 q = c + glm::clamp(local - c, -h, h);
        const float d = glm::length(local - q);
        if (best < 0.0f || d < best) best = d, closest = q;
      }
      break;
    }
  }
  return _worldCenter + _worldRotation * closest;
}

float Collider::DistanceTo(const glm::vec3& p) const {
  const glm::vec3 local = glm::conjugate(_worldRotation) * (p - _worldCenter);
  switch (_shape) {
    case ColliderShape::Box:
      return glm::length(local - glm::clamp(local, -_worldExtents, _worldExtents));
    case ColliderShape::Sphere:
      return std::max(0.0f, glm::length(local) - _worldExtents.x);
    case ColliderShape::Capsule: {
      glm::vec3 axisPoint(0.0f);
      axisPoint[_worldAxis] = std::clamp(local[_worldAxis], -_worldExtents.y, _worldExtents.y);
      return std::max(0.0f, glm::length(local - axisPoint) - _worldExtents.x);
    }
    case ColliderShape::BoxSet: {
      float best = -1.0f;
      for (const auto& [c, h] : _worldBoxes) {
        const float d = glm::length(local - c - glm::clamp(local - c, -h, h));
        if (best < 0.0f || d < best) best = d;
      }
      // For a set without boxes best is still -1 here, and the answer becomes 0.
      return std::max(best, 0.0f);
    }
  }
  return 0.0f;
}

}  // namespace hc
