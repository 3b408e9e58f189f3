#pragma once
// Collision volumes: BoxCollider, SphereCollider, CapsuleCollider (and CharacterController, in
// character_controller.h). A collider takes its object's layer and world pose; its own fields
// give the shape in the object's space, scaled by the object's world scale.
//
// A collider takes part in physics while it is enabled and its object is active. Switching it
// off removes it at once: queries stop finding it, and every touch it had ends with an exit
// callback at the next physics step. A destroyed collider ends its touches at once.
//
// Solid or trigger: a trigger (isTrigger) reports bodies entering and leaving it and never pushes
// anything. What kind of body a collider is follows from the components around it (see
// physics_world.h): fixed scenery, moved by its transform, or simulated by a Rigidbody.
// Fields may be changed at any time; the physics step (and the next query) picks them up.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/object.h"

class btCollisionObject;
class btCollisionShape;

namespace hc {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, BoxSet };

class Collider : public Component {
 public:
  ~Collider() override;

  // --- scene data
  glm::vec3 center{0.0f};  // centre of the shape in the object's space
  bool isTrigger = false;

  ColliderShape shape() const { return _shape; }
  // The Rigidbody this collider moves with (its own object's or a parent's), if any.
  Rigidbody* attachedRigidbody() const { return _rigidbody; }
  // In the physics world now (enabled, object active, and a physics system running).
  bool isRegistered() const { return _registered; }

  // World-space pose and size as last handed to the physics engine: the shape's centre and
  // rotation, and its extents (box: half size; sphere: radius in x; capsule: radius in x and
  // half the distance between the cap centres in y, along `worldAxis`).
  const glm::vec3& worldCenter() const { return _worldCenter; }
  const glm::quat& worldRotation() const { return _worldRotation; }
  const glm::vec3& worldExtents() const { return _worldExtents; }
  // Closest point of the volume to p (p itself when inside), in world space.
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
  // Distance from p to the volume's surface; 0 when p lies inside.
  float DistanceTo(const glm::vec3& p) const;

  // lifecycle
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(ColliderShape shape) : _shape(shape) {}
  // The shape's size in the object's space, before the object's scale: box full size; sphere
  // (radius, -, -); capsule (radius, height, direction).
  virtual glm::vec3 LocalDimensions() const = 0;

 private:
  friend class PhysicsWorld;
  friend class BarePhysicsWorld;
  friend class CharacterController;
  enum class BodyKind : uint8_t { None, Static, Kinematic, Dynamic };

  ColliderShape _shape;
  bool _controller = false;  // a CharacterController: known without a cast in every sync
  bool _registered = false;
  uint32_t _id = 0;  // unique per collider within its physics world, never reused
  size_t _slot = 0;  // its place in the world's list while registered, for a removal in O(1)
  PhysicsWorld* _world = nullptr;

  // Bullet side, owned by the physics world while registered.
  btCollisionObject* _object = nullptr;
  btCollisionShape* _btShape = nullptr;
  BodyKind _kind = BodyKind::None;
  Rigidbody* _rigidbody = nullptr;
  uint32_t _kindGeneration = 0;
  bool _btTrigger = false;
  int _countedLayer = -1;  // the layer it is counted on for the queries (PhysicsWorld::_perLayer)

  // What was last synced, to spot changes of the transform or of the fields.
  uint32_t _syncedVersion = 0;
  glm::vec3 _syncedCenter{0.0f};
  int _syncedLayer = 0;
  glm::vec3 _syncedDims{0.0f};
  glm::vec3 _worldCenter{0.0f};
  glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _worldExtents{0.0f};
  // A BoxSetCollider's boxes in the shape's frame (around _worldCenter, along _worldRotation),
  // scaled: centre and half size of each.
  std::vector<std::pair<glm::vec3, glm::vec3>> _worldBoxes;
  int _worldAxis = 1;             // capsule axis: 0 x, 1 y, 2 z
  glm::vec3 _velocity{0.0f};      // world velocity before the last step (contacts read it)
  glm::vec3 _stepPosition{0.0f};  // worldCenter at the last step, for the velocity of moved colliders
  bool _stepped = false;
  // Bounds handed to the broadphase for a fixed collider that moves: its box grown by a margin,
  // handed again only once the collider leaves it (see PhysicsWorld::RefreshBounds).
  glm::vec3 _boundsMin{0.0f};
  glm::vec3 _boundsMax{0.0f};
  bool _boundsHanded = false;
};

// An oriented box; size is the full size along the object's axes.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  glm::vec3 size{1.0f};

 protected:
  glm::vec3 LocalDimensions() const override { return size; }
};

// A sphere; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;

 protected:
  glm::vec3 LocalDimensions() const override { return {radius, 0.0f, 0.0f}; }
};

// A capsule along one of the object's axes; height is the full length, caps included, and is
// never less than twice the radius.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z

 protected:
  glm::vec3 LocalDimensions() const override { return {radius, height, static_cast<float>(direction)}; }
};

// Many axis-aligned boxes in the object's space that act as one fixed body: the boxes of a
// stretch of scenery (a maze's plain floors or stone walls) go into the physics as one object,
// so a big level adds a few bodies rather than one per piece. Queries and touches see the union
// of the boxes; a touch is with the whole set. After changing `boxes`, call MarkChanged.
class BoxSetCollider : public Collider {
 public:
  struct Box {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
  };
  BoxSetCollider() : Collider(ColliderShape::BoxSet) {}
  std::vector<Box> boxes;
  void MarkChanged() { ++_revision; }

 protected:
  glm::vec3 LocalDimensions() const override {
    return {static_cast<float>(_revision), static_cast<float>(boxes.size()), 0.0f};
  }

 private:
  uint32_t _revision = 0;
};

}  // namespace hc
