#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hc {
namespace {

// A few slides cover a corner (wall, then the other wall, then the floor).
constexpr int kMaxSlides = 4;
constexpr float kTinyMove = 1.0e-6f;

}  // namespace

uint8_t CharacterController::Move(const glm::vec3& motion) {
  _flags = kCollidedNone;
  Transform* t = transform();
  const float dt = Time::deltaTime();
  if (glm::length(motion) < std::max(minMoveDistance, kTinyMove)) {
    _lastVelocity = glm::vec3(0.0f);
    return _flags;
  }
  if (!isRegistered() || !_world) {
    // Not in a physics world (switched off): nothing can stop it.
    t->Translate(motion);
    _lastVelocity = dt > 0.0f ? motion / dt : glm::vec3(0.0f);
    return _flags;
  }

  _world->Reposition(this);
  const glm::vec3 startCenter = _worldCenter;
  glm::vec3 center = startCenter;
  glm::vec3 remaining = motion;
  const float groundCos = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  const float skin = std::max(skinWidth, 1.0e-4f);

  for (int slide = 0; slide < kMaxSlides; ++slide) {
    const float length = glm::length(remaining);
    if (length < kTinyMove) break;
    PhysicsWorld::SweepHit hit;
    if (!_world->SweepController(this, center, remaining, hit)) {
      center += remaining;
      break;
    }
    const glm::vec3 dir = remaining / length;
    const float travel = std::max(0.0f, hit.distance - skin);
    center += dir * travel;
    const glm::vec3 n = hit.normal;
    if (n.y >= groundCos - 1.0e-4f)
      _flags |= kCollidedBelow;
    else if (n.y <= -groundCos + 1.0e-4f && groundCos > 0.0f)
      _flags |= kCollidedAbove;
    else
      _flags |= kCollidedSides;
    // What is left of the move, without the part that pushes into the surface.
    remaining = dir * (length - travel);
    remaining -= n * glm::dot(remaining, n);
  }

  t->Translate(center - startCenter);
  _world->Reposition(this);
  _lastVelocity = dt > 0.0f ? (center - startCenter) / dt : glm::vec3(0.0f);
  return _flags;
}

uint8_t CharacterController::SimpleMove(const glm::vec3& velocity) { return Move(velocity * Time::deltaTime()); }

}  // namespace hc
