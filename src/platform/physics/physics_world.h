#pragma once
// 3D physics on Bullet: the engine system that steps the world (PhysicsWorld) and the queries
// game code calls (Physics::OverlapSphere, Physics::Raycast).
//
// Bodies. Each registered collider is one Bullet collision object, of one of three kinds:
//   fixed     no Rigidbody on its object or a parent, and not a CharacterController: scenery.
//             It may still be moved by its transform (tiles slide, crowd members walk).
//   moving    a kinematic Rigidbody, a collider on a child of a Rigidbody or beside the one the
//             body simulates, or a CharacterController: follows its transform, pushes dynamic
//             bodies, is never pushed.
//   dynamic   the simulated collider of a non-kinematic Rigidbody: its pose is written back to
//             the transform after each step.
// Fixed and moving colliders are handed their transforms at every step and before the first
// query of every frame (Physics::SyncTransforms does it on demand).
//
// Callbacks. A pair touches while Bullet keeps a contact between them. Touches are only looked
// for where at least one of the two is moving or dynamic, so fixed scenery never pairs with
// fixed scenery; queries find every collider. A pair with a trigger in it raises
// OnTriggerEnter/Exit(other collider), a pair of solids OnCollisionEnter/Exit(Collision), on
// every component of both objects (disabled components included, so they can switch themselves
// on), once when the touch begins and once when it ends. Exits of a frame go before its enters.
// An object that is inactive or being destroyed is not told. Collision::relativeVelocity is the
// other body's velocity minus this one's, taken before the step: a body landing on a floor sees
// it pointing up.
//
// Layers: a collider is on its object's layer (GameObject::layer, names in layer_mask.h). Two
// layers can be told never to touch (IgnoreLayerCollision); queries take a mask of layers.
//
// The world steps at a fixed 60 Hz, up to kMaxSubSteps steps a frame; callbacks follow the
// frame's last step. A frame too short for a step runs none and raises nothing.

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layer_mask.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
struct btOverlapFilterCallback;

namespace hc {

class Collider;
class Rigidbody;
class CharacterController;

// What a ray hit.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};   // world point where the ray met the surface
  glm::vec3 normal{0.0f};  // surface normal there, unit length, facing the ray
  float distance = 0.0f;   // from the ray's origin to point

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

// Queries of the current engine's physics world. Each one is allocation-free.
class Physics {
 public:
  // Colliders whose volume reaches within `radius` of `center`, on the layers of `layerMask`,
  // triggers only when includeTriggers. Fills at most results.size() entries and answers how
  // many it filled; the order is the physics engine's and the same for the same scene.
  static int OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results,
                           int layerMask = LayerMask::Everything, bool includeTriggers = true);
  static int OverlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                           int layerMask = LayerMask::Everything, bool includeTriggers = true);
  // Whether any collider reaches within radius of center (same filters).
  static bool CheckSphere(const glm::vec3& center, float radius, int layerMask = LayerMask::Everything,
                          bool includeTriggers = true);

  // The nearest collider on the layers of `layerMask` met by the ray from origin along
  // direction within maxDistance. A zero direction or a negative distance hits nothing; a
  // collider the ray starts inside is not hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, bool includeTriggers = true);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kMaxRayDistance, int layerMask = LayerMask::Everything);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  // Hands every moved transform to the physics engine now.
  static void SyncTransforms();

  static constexpr float kMaxRayDistance = 1.0e6f;
};

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;
  // How far a fixed collider may move before its bounds in the broadphase are handed again.
  static constexpr float kBoundsMargin = 0.25f;
  static constexpr int kMaxSubSteps = 5;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's physics system, added at Engine::kOrderPhysics on first use; null when
  // no engine runs. A program may add it itself at start-up.
  static PhysicsWorld* Get();

  void Simulate(float deltaTime) override;
  void OnSceneUnload() override;

  // queries (see Physics)
  int OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results, int layerMask,
                    bool includeTriggers);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
               bool includeTriggers);
  // Nearest solid hit of the controller's capsule swept by `motion`; false when free.
  struct SweepHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    Collider* collider = nullptr;
  };
  bool SweepController(CharacterController* controller, const glm::vec3& from, const glm::vec3& motion, SweepHit& hit);
  void SyncTransforms();

  // layers
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool LayersCollide(int layerA, int layerB) const;
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);

  // bookkeeping called by the components
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void Forget(Collider* collider);  // destroyed: end its touches now
  void Register(Rigidbody* body);
  void Unregister(Rigidbody* body);
  // Puts a collider moved outside the step (a CharacterController) in place now.
  void Reposition(Collider* collider);

  // For tests and benchmarks.
  int colliderCount() const { return static_cast<int>(_colliders.size()); }
  int touchCount() const { return static_cast<int>(_touches.size()); }
  btDiscreteDynamicsWorld* bulletWorld() { return _world.get(); }

 private:
  struct Touch {
    uint64_t key;  // lower id in the high half
    Collider* a;
    Collider* b;
    bool trigger;
    glm::vec3 point;
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Event {
    EventKind kind;
    Ref<Collider> a;
    Ref<Collider> b;
    glm::vec3 point;
    glm::vec3 relativeVelocity;  // b's velocity minus a's
  };
  friend struct PhysicsFilter;
  friend class Rigidbody;
  friend class BarePhysicsWorld;

  struct QuietPlacement;
  // Looks for the pairs of every moving collider, after fixed ones were placed quietly.
  void FindPairsOfMovers();
  void RefreshKinds();
  void Rebuild(Collider* c);
  void DestroyBody(Collider* c);
  void Readd(Collider* c);  // drops and re-adds its Bullet object, so its pairs are looked at anew
  bool SyncCollider(Collider* c, float dt);
  void SyncColliders(float dt);  // every collider, in order
  // Puts a moved collider's bounds in the broadphase. A fixed collider hands over its box grown
  // by kBoundsMargin and does nothing more until it leaves that box, so a crowd member walking a
  // few centimetres a frame is re-sorted into the tree every few frames rather than every one;
  // queries still test the exact shape, so what they find is the same.
  void RefreshBounds(Collider* c);
  void ApplyRigidbody(Rigidbody* rb);
  void WriteBack(Collider* c);
  void CollectTouches();
  void DispatchEvents();
  void Deliver(const Event& e);
  bool PairWanted(const Collider* a, const Collider* b) const;
  bool QueryAccepts(const Collider* c, int layerMask, bool includeTriggers) const;
  // Whether any registered collider is on a layer of the mask.
  bool AnyOnLayers(int layerMask);
  void CountIn(Collider* c);
  void CountOut(Collider* c);
  void SyncForQuery();

  std::unique_ptr<btCollisionConfiguration> _config;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::unique_ptr<btOverlapFilterCallback> _filter;

  std::vector<Collider*> _colliders;
  std::vector<Rigidbody*> _bodies;
  uint32_t _nextId = 1;
  uint32_t _generation = 1;                           // bumped when what a collider is may change
  uint32_t _ignoreMask[LayerMask::kLayerCount] = {};  // bit j of row i: layers i and j never touch

  std::vector<Touch> _touches;  // sorted by key
  std::vector<Touch> _scratch;
  std::vector<Event> _events;
  std::vector<Event> _enterEvents;
  uint32_t _refreshedGeneration = 0;
  float _accumulator = 0.0f;
  static constexpr uint64_t kNotSynced = ~uint64_t{0};
  uint64_t _syncedFrame = kNotSynced;  // frame of the last full hand-over of the transforms
  bool _dispatching = false;
  bool _placedQuietly = false;  // a fixed collider was put in place without a pair search
  // Registered colliders per layer, so that a query on layers nobody is on answers at once (a
  // member's checks look for trap and bonus tiles every time). Counted again when any object
  // changed layer since the last count.
  int _perLayer[LayerMask::kLayerCount] = {};
  uint32_t _countedLayerChanges = ~0u;
  // Nodes of the broadphase's trees still to look at in a query (kept to spare an allocation).
  std::vector<const void*> _queryStack;
};

// A second Bullet world with nothing of ours around it, holding a copy of the game world's
// colliders (same shapes, poses and flags; fixed ones never pair with each other, as in ours).
// Benchmarks step it beside the game's frame to weigh our physics step against Bullet's own.
class BarePhysicsWorld {
 public:
  explicit BarePhysicsWorld(PhysicsWorld& world);
  ~BarePhysicsWorld();
  BarePhysicsWorld(const BarePhysicsWorld&) = delete;
  BarePhysicsWorld& operator=(const BarePhysicsWorld&) = delete;

  // Makes this world's objects the game world's colliders as they are now (added and removed).
  void CopyColliders();
  // Hands every object that moved the pose of its collider in the game world, then steps
  // Bullet once. Only what Bullet needs to find the same pairs: a fixed object's bounds go to
  // the broadphase grown by PhysicsWorld::kBoundsMargin, and again only once it leaves them, so
  // a walking member is not re-sorted into the tree at every step, and without a search for
  // its pairs (fixed objects never pair with one another; a body that rests against a moved
  // fixed one is not looked at again, where ours is: no fight scene holds one); unmoved objects
  // are left alone. Call CopyColliders first in the same frame.
  void Step();
  int objectCount() const { return static_cast<int>(_entries.size()); }

 private:
  struct Entry {
    uint32_t id;                    // the game collider's id
    const btCollisionObject* live;  // its Bullet object in the game world, as of the last copy
    btCollisionObject* copy;
    btCollisionShape* shape;
    uint32_t seen;  // copy pass that last found the collider
    bool fixed;
    bool boundsHanded;  // the broadphase holds boundsMin..boundsMax for it
    glm::vec3 boundsMin, boundsMax;
  };
  PhysicsWorld& _source;
  std::unique_ptr<btCollisionConfiguration> _config;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::vector<Entry> _entries;
  uint32_t _pass = 0;
};

}  // namespace hc
