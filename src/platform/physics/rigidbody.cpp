/*
 * Sends velocities, forces and impulses either straight to the Bullet body, when _body is set, or
 * into pending fields when it is not. Flush later replays those fields onto the body and clears
 * the pushes. Enabling and disabling only ask the physics world to register or unregister the
 * component; nothing here assigns _body, _world or _registered. Each call that changes a live body
 * also activates it, because Bullet does not move a sleeping body.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace hc {
namespace {

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

Rigidbody::~Rigidbody() {
  if (_registered && _world) _world->Unregister(this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->Register(this);
}

void Rigidbody::OnDisable() {
  if (_registered && _world) _world->Unregister(this);
}

glm::vec3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (_body) {
    _body->setLinearVelocity(ToBt(v));
    _body->activate(true);
    return;
  }
  _velocity = v;
  _velocityPending = true;
}

glm::vec3 Rigidbody::angularVelocity() const { return _body ? ToGlm(_body->getAngularVelocity()) : _angularVelocity; }

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (_body) {
    _body->setAngularVelocity(ToBt(w));
    _body->activate(true);
    return;
  }
  _angularVelocity = w;
  _velocityPending = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less counts as 1, so the two modes that scale by mass still push.
  const float m = mass > 0.0f ? mass : 1.0f;
  const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  // Bullet divides an impulse by the body's mass, so these modes multiply by it first: a velocity
  // change of 3 on a mass of 2 becomes an impulse of 6, which Bullet turns back into 3.
  const glm::vec3 amount = (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) ? force * m : force;
  if (_body) {
    if (impulse)
      _body->applyCentralImpulse(ToBt(amount));
    else
      _body->applyCentralForce(ToBt(amount));
    _body->activate(true);
    return;
  }
  if (impulse)
    _pendingLinearImpulse += amount;
  else
    _pendingForce += amount;
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
  if (isKinematic) return;
  const float m = mass > 0.0f ? mass : 1.0f;
  const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const glm::vec3 amount = (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) ? force * m : force;
  if (_body) {
    // Bullet expects the offset from the centre of mass in world axes, not the world point itself.
    const btVector3 arm = ToBt(position) - _body->getCenterOfMassPosition();
    if (impulse)
      _body->applyImpulse(ToBt(amount), arm);
    else
      _body->applyForce(ToBt(amount), arm);
    _body->activate(true);
    return;
  }
  // Kept as the push of one fixed step, which is what a force does before the next step.
  _pendingPointImpulses.push_back({impulse ? amount : amount * PhysicsWorld::kFixedStep, position});
}

bool Rigidbody::IsSleeping() const { return _body && !_body->isActive(); }

void Rigidbody::WakeUp() {
  if (_body) _body->activate(true);
}

void Rigidbody::Flush() {
  if (!_body) return;
  // Velocities go first because setting one replaces what the body has, which would wipe out an
  // impulse applied earlier. One flag covers both, so setting either also writes the stored value
  // of the other.
  if (_velocityPending) {
    _body->setLinearVelocity(ToBt(_velocity));
    _body->setAngularVelocity(ToBt(_angularVelocity));
    _velocityPending = false;
  }
  if (_pendingLinearImpulse != glm::vec3(0.0f)) _body->applyCentralImpulse(ToBt(_pendingLinearImpulse));
  if (_pendingForce != glm::vec3(0.0f)) _body->applyCentralForce(ToBt(_pendingForce));
  // The points were stored in world space, so the arm is measured from where the centre of mass is
  // now, not where it was when the push was requested.
  for (const PointPush& push : _pendingPointImpulses)
    _body->applyImpulse(ToBt(push.impulse), ToBt(push.point) - _body->getCenterOfMassPosition());
  _pendingLinearImpulse = glm::vec3(0.0f);
  _pendingForce = glm::vec3(0.0f);
  _pendingPointImpulses.clear();
  _body->activate(true);
}

}  // namespace hc
