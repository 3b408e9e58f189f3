#pragma once
// Rigidbody: makes its object's colliders move as one body. A dynamic body (isKinematic false)
// falls under gravity, is pushed by contacts, forces and impulses, and writes its pose back to
// the object's transform after each physics step. A kinematic body follows its transform and
// pushes dynamic bodies without being pushed; it also counts as a moving body for trigger and
// contact callbacks.
//
// The simulated shape of a dynamic body is the first enabled solid collider on its own object;
// further colliders on the object and colliders on its children follow the transform. A body
// without a collider does not move. Fields may be changed at any time; the next physics step
// applies them. Velocities and forces given before the body first enters the simulation are kept
// and applied then.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"

class btRigidBody;

namespace hc {

class PhysicsWorld;
class Collider;

enum class ForceMode : uint8_t {
  Force,           // newtons, applied over the next step (mass and step time matter)
  Impulse,         // newton-seconds, a change of momentum now (mass matters)
  VelocityChange,  // a change of velocity now (mass does not matter)
  Acceleration,    // metres per second squared over the next step (mass does not matter)
};

// Axes a body may not move or turn about.
enum RigidbodyConstraints : uint8_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 0,
  kFreezePositionY = 1 << 1,
  kFreezePositionZ = 1 << 2,
  kFreezeRotationX = 1 << 3,
  kFreezeRotationY = 1 << 4,
  kFreezeRotationZ = 1 << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // --- scene data
  float mass = 1.0f;          // kilograms [> 0]
  float drag = 0.0f;          // linear damping [0, 1]
  float angularDrag = 0.05f;  // angular damping [0, 1]
  bool isKinematic = false;
  bool useGravity = true;
  bool detectCollisions = true;     // false: the body passes through everything and touches nothing
  bool continuousCollision = true;  // swept tests keep fast bodies from passing through thin walls
  uint8_t constraints = kConstraintsNone;

  // --- motion
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);
  // Pushes the body through its centre of mass. Ignored by kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Pushes the body at a world point, which also turns it. Ignored by kinematic bodies.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
  // Whether the body is resting (the simulation stopped moving it).
  bool IsSleeping() const;
  void WakeUp();

  // In the physics world now (enabled, object active, and a physics system running).
  bool isRegistered() const { return _registered; }
  // The collider the simulation moves (dynamic bodies only), or null.
  Collider* simulatedCollider() const { return _primary; }

  // lifecycle
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Flush();  // hands pending velocities and pushes to the body once it exists

  PhysicsWorld* _world = nullptr;
  bool _registered = false;
  Collider* _primary = nullptr;
  btRigidBody* _body = nullptr;

  // Given before the body existed (or for a kinematic body, kept as given).
  glm::vec3 _velocity{0.0f};
  glm::vec3 _angularVelocity{0.0f};
  bool _velocityPending = false;
  glm::vec3 _pendingLinearImpulse{0.0f};
  glm::vec3 _pendingForce{0.0f};
  struct PointPush {
    glm::vec3 impulse;
    glm::vec3 point;
  };
  std::vector<PointPush> _pendingPointImpulses;

  // Last applied settings, so changes of the fields are noticed.
  float _appliedMass = -1.0f;
  float _appliedDrag = -1.0f;
  float _appliedAngularDrag = -1.0f;
  bool _appliedGravity = false;
  bool _appliedKinematic = false;
  bool _appliedDetect = true;
  bool _appliedContinuous = false;
  uint8_t _appliedConstraints = 0xff;
};

}  // namespace hc
