#pragma once
// CharacterController: a capsule moved by Move(vector) that stops at solid colliders and slides
// along them instead of passing through or bouncing. It is a collider itself (solid, moved by
// its calls, never pushed), and counts as a moving body for trigger and contact callbacks.
// Gravity is the caller's business: Move only goes where it is told.

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace hc {

// Which sides the last Move touched.
enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1 << 0,
  kCollidedAbove = 1 << 1,
  kCollidedBelow = 1 << 2,
};

class CharacterController : public Collider {
 public:
  CharacterController() : Collider(ColliderShape::Capsule) { _controller = true; }

  // --- scene data (capsule along the object's y axis)
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;      // steepest surface, in degrees, that counts as ground [0, 90]
  float skinWidth = 0.02f;       // gap kept to what the capsule stops at [> 0]
  float minMoveDistance = 0.0f;  // shorter moves are not made [>= 0]
  int collisionMask = -1;        // layers that stop the capsule (and the layer matrix applies too)

  // Moves the object by `motion` (world units), stopping at solid colliders and sliding along
  // them. Answers which sides were touched. Its collider is in place for queries at once.
  uint8_t Move(const glm::vec3& motion);
  // Moves by velocity × the frame's scaled time.
  uint8_t SimpleMove(const glm::vec3& velocity);

  // The last Move ended on ground (a surface no steeper than slopeLimit below the capsule).
  bool isGrounded() const { return (_flags & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return _flags; }
  // Distance actually moved by the last Move, divided by the frame time.
  const glm::vec3& velocity() const { return _lastVelocity; }

 protected:
  glm::vec3 LocalDimensions() const override { return {radius, height, 1.0f}; }

 private:
  uint8_t _flags = kCollidedNone;
  glm::vec3 _lastVelocity{0.0f};
};

}  // namespace hc
