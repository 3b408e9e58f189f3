/*
 * Runs the simulation on Bullet and answers rays, sphere overlaps and controller sweeps. Rebuild
 * gives a registered collider a Bullet object whose kind follows from its Rigidbody, and
 * SyncCollider carries later transform and field changes over to it. Simulate refreshes kinds,
 * syncs, steps, writes simulated poses back, then compares the new touches with the previous ones
 * and sends enter and exit callbacks. Queries go through SyncForQuery first, so they need not wait
 * for a step. A rising generation number tells when kinds must be worked out again.
 * BarePhysicsWorld steps plain copies of the bodies in a second Bullet world.
 */
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hc {
namespace {

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Component order differs between the two libraries: btQuaternion is built from x, y, z, w, while
// glm::quat's constructor takes w first.
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Rebuild sets the user pointer before it adds the object to the world, because the pair filter
// already asks for the collider while the object is being added.
Collider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}
Collider* ColliderOf(const btBroadphaseProxy* proxy) {
  return proxy ? ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

Rigidbody* FindRigidbody(const Collider* c);

// The collider's layer as a mask bit: layer 3 gives 8. A layer out of range gives 0, which matches
// no mask, so queries and sweeps pass such a collider by.
int LayerBit(const Collider* c) {
  const int layer = c->gameObject()->layer();
  return layer >= 0 && layer < LayerMask::kLayerCount ? (1 << layer) : 0;
}

// Extents below this are treated as this, so a flat or empty shape still has a body.
constexpr float kMinExtent = 1.0e-3f;
// Upper limit for the collision margin of boxes; MakeShape goes below it for thin ones.
constexpr float kDefaultMargin = 0.04f;

}  // namespace

// Decides which pairs Bullet keeps: used by the broadphase and again before each narrowphase
// test, so a layer change is noticed without rebuilding the pair cache.
struct PhysicsFilter : public btOverlapFilterCallback {
  explicit PhysicsFilter(PhysicsWorld* world) : world(world) {}
  // Objects without a collider behind them are refused, so PairWanted can count on two real
  // colliders.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const Collider* a = ColliderOf(proxy0);
    const Collider* b = ColliderOf(proxy1);
    return a && b && world->PairWanted(a, b);
  }
  bool Wanted(const Collider* a, const Collider* b) const { return world->PairWanted(a, b); }
  PhysicsWorld* world;
};

namespace {

// Fixed colliders are kept asleep for Bullet, so that its step leaves their bounds alone (we put
// them in place ourselves, see PhysicsWorld::RefreshBounds); for touches they count as awake.
bool Awake(const btCollisionObject* object, const Collider* c) {
  return object->isActive() || (c && c->isRegistered() && object->isStaticObject());
}

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* config, const PhysicsFilter* filter)
      : btCollisionDispatcher(config), _filter(filter) {}
  // Takes the place of Bullet's own test. A pair in which neither side is awake is skipped before
  // the costlier filter runs; a sleeping body on fixed scenery is still tested, since Awake counts
  // the scenery as awake, and so their touch does not end when the body falls asleep.
  bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override {
    const Collider* a = ColliderOf(body0);
    const Collider* b = ColliderOf(body1);
    if (!Awake(body0, a) && !Awake(body1, b)) return false;
    return a && b && _filter->Wanted(a, b);
  }

 private:
  const PhysicsFilter* _filter;
};

// Adds the pairs of one collider's tree leaf with every leaf it overlaps, as the broadphase
// does for a collider that moves.
struct LeafPairFinder : btDbvt::ICollide {
  LeafPairFinder(btDbvtBroadphase* broadphase, btDbvtProxy* proxy) : broadphase(broadphase), proxy(proxy) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    // The walk also meets the collider's own leaf, which must not be paired with itself.
    if (a == b) return;
    auto* pa = static_cast<btDbvtProxy*>(a->data);
    auto* pb = static_cast<btDbvtProxy*>(b->data);
    // A fixed order by id makes a pair the same pair from whichever side it is found. The pair
    // cache then asks PhysicsFilter before it stores the pair and keeps a known pair as it is, so
    // finding one twice does no harm.
    if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
    broadphase->m_paircache->addOverlappingPair(pa, pb);
    ++broadphase->m_newpairs;
  }
  void Process(const btDbvtNode* leaf) override { Process(leaf, proxy->leaf); }
  btDbvtBroadphase* broadphase;
  btDbvtProxy* proxy;
};

}  // namespace

// Fixed colliders never pair with each other (see PairWanted), yet the broadphase looks for
// pairs around every collider that moves, and a crowd of hundreds of fixed members moves every
// frame. While this guard stands, a fixed collider is put in place without that search; the
// world remembers it, and before the next step every moving collider looks for its pairs
// instead (PhysicsWorld::FindPairsOfMovers), so the step sees the same pairs.
struct PhysicsWorld::QuietPlacement {
  // While m_deferedcollide is set, btDbvtBroadphase updates its tree but does not search for
  // overlaps. The guard reads _kind, so the kind must be set before the guard is made; for other
  // kinds it changes nothing and the search runs as usual.
  QuietPlacement(PhysicsWorld& world, const Collider* c)
      : broadphase(static_cast<btDbvtBroadphase*>(world._broadphase.get())),
        quiet(c->_kind == Collider::BodyKind::Static) {
    if (!quiet) return;
    broadphase->m_deferedcollide = true;
    world._placedQuietly = true;
  }
  ~QuietPlacement() {
    // Cleared as soon as the one placement is over, so that movers placed next search for their
    // pairs again.
    if (quiet) broadphase->m_deferedcollide = false;
  }
  QuietPlacement(const QuietPlacement&) = delete;
  QuietPlacement& operator=(const QuietPlacement&) = delete;
  btDbvtBroadphase* broadphase;
  bool quiet;
};

// Makes up for the searches QuietPlacement left out. It must run after the colliders are synced,
// when the tree leaves have their new bounds, and before the step that uses the pairs. Without a
// quiet placement since the last call there is nothing to make up for.
void PhysicsWorld::FindPairsOfMovers() {
  if (!_placedQuietly) return;
  _placedQuietly = false;
  auto* broadphase = static_cast<btDbvtBroadphase*>(_broadphase.get());
  for (Collider* c : _colliders) {
    if (c->_kind != Collider::BodyKind::Kinematic && c->_kind != Collider::BodyKind::Dynamic) continue;
    auto* proxy = c->_object ? static_cast<btDbvtProxy*>(c->_object->getBroadphaseHandle()) : nullptr;
    if (!proxy || !proxy->leaf) continue;
    LeafPairFinder finder(broadphase, proxy);
    // The broadphase keeps two trees, one for objects that moved lately and one for settled ones.
    // A mover's partner can be in either, so both are searched.
    for (btDbvt& tree : broadphase->m_sets)
      if (tree.m_root) tree.collideTTpersistentStack(tree.m_root, proxy->leaf, finder);
  }
}

// --- RaycastHit ------------------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- Physics ---------------------------------------------------------------------------------

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results, int layerMask,
                           bool includeTriggers) {
  // Get makes the physics system on first use. When it has no world to give, for lack of an
  // engine, the static queries answer that nothing was found and the setters do nothing.
  PhysicsWorld* world = PhysicsWorld::Get();
  return world ? world->OverlapSphere(center, radius, results, layerMask, includeTriggers) : 0;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity, int layerMask,
                           bool includeTriggers) {
  if (!results || capacity <= 0) return 0;
  return OverlapSphere(center, radius, std::span<Collider*>(results, static_cast<size_t>(capacity)), layerMask,
                       includeTriggers);
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, int layerMask, bool includeTriggers) {
  // A buffer of one is enough for a yes or no, and it lets the tree walk stop at the first
  // collider that passes.
  Collider* found[1] = {nullptr};
  return OverlapSphere(center, radius, std::span<Collider*>(found), layerMask, includeTriggers) > 0;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, bool includeTriggers) {
  PhysicsWorld* world = PhysicsWorld::Get();
  // Cleared before anything else, so a miss or an absent world cannot leave an earlier hit in the
  // caller's struct.
  hit = RaycastHit{};
  return world && world->Raycast(origin, direction, maxDistance, layerMask, hit, includeTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  return Raycast(origin, direction, maxDistance, layerMask, hit, true);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* world = PhysicsWorld::Get();
  // Without a world, or with a layer out of range, the answer is false: LayersCollide answers true
  // for such layers.
  return world && !world->LayersCollide(layerA, layerB);
}

glm::vec3 Physics::gravity() {
  PhysicsWorld* world = PhysicsWorld::Get();
  // The fallback is the same gravity the constructor gives a new world.
  return world ? world->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& g) {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->SyncTransforms();
}

// --- PhysicsWorld: set-up --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  // Bullet's dispatcher and world keep plain pointers to what they are given, so the parts are
  // made in order of need. The filter is in place before the first collider is added, and
  // therefore no pair gets past it.
  _config = std::make_unique<btDefaultCollisionConfiguration>();
  _filter = std::make_unique<PhysicsFilter>(this);
  _dispatcher = std::make_unique<FilteringDispatcher>(_config.get(), static_cast<const PhysicsFilter*>(_filter.get()));
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world =
      std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
  _world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Only awake bodies have their bounds refreshed by the step; fixed ones refresh their own.
  _world->setForceUpdateAllAabbs(false);
  _touches.reserve(256);
  _scratch.reserve(256);
  _queryStack.reserve(128);
  _events.reserve(64);
  _enterEvents.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the system (an engine replacing it) let go of their bodies here.
  for (Collider* c : _colliders) {
    // DestroyBody still uses the Bullet world and writes to the collider's Rigidbody. That is why
    // the colliders go first, the Rigidbodies are cut loose after them, and _world is released
    // last.
    DestroyBody(c);
    c->_registered = false;
    c->_world = nullptr;
  }
  for (Rigidbody* rb : _bodies) {
    rb->_registered = false;
    rb->_world = nullptr;
    rb->_body = nullptr;
    rb->_primary = nullptr;
  }
  _colliders.clear();
  _bodies.clear();
  // Released by hand ahead of the other parts, because the Bullet world's destructor still reaches
  // for its broadphase and dispatcher.
  _world.reset();
}

PhysicsWorld* PhysicsWorld::Get() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Current();
  if (auto* system = engine.GetSystem<PhysicsWorld>()) return system;
  return engine.EmplaceSystem<PhysicsWorld>(Engine::kOrderPhysics);
}

void PhysicsWorld::OnSceneUnload() {
  // The scene's colliders leave one by one as their objects are destroyed (their touches with
  // survivors end with exits); nothing else is per scene.
}

// --- layers ----------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerB < 0 || layerA >= LayerMask::kLayerCount || layerB >= LayerMask::kLayerCount) {
    Log::Warning("IgnoreLayerCollision: layer out of range");
    return;
  }
  // Both masks are changed together, so comparing one of them is enough to see that nothing
  // changed and to spare the re-adding below.
  const uint32_t before = _ignoreMask[layerA];
  if (ignore) {
    _ignoreMask[layerA] |= 1u << layerB;
    _ignoreMask[layerB] |= 1u << layerA;
  } else {
    _ignoreMask[layerA] &= ~(1u << layerB);
    _ignoreMask[layerB] &= ~(1u << layerA);
  }
  if (_ignoreMask[layerA] == before) return;
  // Bullet only asks about a pair when it begins; pairs of these layers are asked about again.
  for (Collider* c : _colliders) {
    const int layer = c->gameObject()->layer();
    if (layer == layerA || layer == layerB) Readd(c);
  }
}

// Takes the object out of the Bullet world and puts it back. This drops its old pairs and makes
// the filter decide about new ones, which is what a changed layer or layer rule needs.
void PhysicsWorld::Readd(Collider* c) {
  if (!c->_object) return;
  if (auto* body = btRigidBody::upcast(c->_object)) {
    _world->removeRigidBody(body);
    _world->addRigidBody(body);
    if (c->_rigidbody) {
      // Storing the opposite of useGravity as the applied value makes ApplyRigidbody see a
      // difference and set gravity again.
      c->_rigidbody->_appliedGravity = !c->_rigidbody->useGravity;  // adding resets a body's gravity
      ApplyRigidbody(c->_rigidbody);
    }
  } else {
    _world->removeCollisionObject(c->_object);
    const QuietPlacement quiet(*this, c);
    _world->addCollisionObject(c->_object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // The re-added object has a new proxy with bounds of its own, so the grown bounds remembered
    // from before no longer count as handed over.
    c->_boundsHanded = false;
  }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  // A layer out of range has no bit in the masks and collides with everything, in contrast to the
  // query masks, where it matches nothing.
  if (layerA < 0 || layerB < 0 || layerA >= LayerMask::kLayerCount || layerB >= LayerMask::kLayerCount) return true;
  return (_ignoreMask[layerA] & (1u << layerB)) == 0;
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(_world->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) { _world->setGravity(ToBt(g)); }

// The one rule for which colliders may touch. It is asked when a pair forms, before each
// narrowphase test, and again in CollectTouches, so a change to what it reads ends a touch at the
// next step.
bool PhysicsWorld::PairWanted(const Collider* a, const Collider* b) const {
  if (a == b || a->gameObject() == b->gameObject()) return false;
  const bool aMoves = a->_kind == Collider::BodyKind::Kinematic || a->_kind == Collider::BodyKind::Dynamic;
  const bool bMoves = b->_kind == Collider::BodyKind::Kinematic || b->_kind == Collider::BodyKind::Dynamic;
  // At least one side has to move. A kind of None counts as not moving, so a collider without a
  // body pairs with nothing but a mover.
  if (!aMoves && !bMoves) return false;
  // Parts of one body do not touch each other. The null check matters: two colliders without any
  // Rigidbody both hold null and would otherwise pass for parts of the same body.
  if (a->_rigidbody && a->_rigidbody == b->_rigidbody) return false;
  if (a->_rigidbody && !a->_rigidbody->detectCollisions) return false;
  if (b->_rigidbody && !b->_rigidbody->detectCollisions) return false;
  return LayersCollide(a->gameObject()->layer(), b->gameObject()->layer());
}

bool PhysicsWorld::QueryAccepts(const Collider* c, int layerMask, bool includeTriggers) const {
  // Reads the object's layer as it is now, not the counted one, so the final word on a candidate
  // does not depend on the counts.
  if (!c || !c->_registered) return false;
  if ((LayerBit(c) & layerMask) == 0) return false;
  return includeTriggers || !c->isTrigger;
}

// Lets a query end early when no registered collider is on the layers it asks for. The counts are
// kept up by Register and Unregister; once some object has changed layer they are stale and are
// made again in full here. With colliders on layer 2 only, mask 8 (layer 3) answers false without
// a tree walk.
bool PhysicsWorld::AnyOnLayers(int layerMask) {
  if (_countedLayerChanges != GameObject::layerChanges()) {
    std::fill(std::begin(_perLayer), std::end(_perLayer), 0);
    _countedLayerChanges = GameObject::layerChanges();
    for (Collider* c : _colliders) CountIn(c);
  }
  for (int layer = 0; layer < LayerMask::kLayerCount; ++layer)
    if (_perLayer[layer] > 0 && (layerMask & (1 << layer)) != 0) return true;
  return false;
}

void PhysicsWorld::CountIn(Collider* c) {
  const int layer = c->gameObject()->layer();
  // The counted layer is remembered, so that CountOut takes the collider off the very count it was
  // added to. A layer out of range is stored as -1 and not counted.
  c->_countedLayer = layer >= 0 && layer < LayerMask::kLayerCount ? layer : -1;
  if (c->_countedLayer >= 0) ++_perLayer[c->_countedLayer];
}

void PhysicsWorld::CountOut(Collider* c) {
  if (c->_countedLayer >= 0) --_perLayer[c->_countedLayer];
  c->_countedLayer = -1;
}

// --- bookkeeping -----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
  if (c->_registered) return;
  // The id is given at the first registration and stays through switching off and on. A collider
  // switched off and on between two steps therefore keeps its touch keys, and a touch still there
  // at the next step goes on without exit and enter.
  if (c->_id == 0) c->_id = _nextId++;
  c->_world = this;
  c->_registered = true;
  c->_kind = Collider::BodyKind::None;
  c->_stepped = false;
  c->_slot = _colliders.size();
  _colliders.push_back(c);
  // Counts out of date are made again in full at the next query.
  if (_countedLayerChanges == GameObject::layerChanges()) CountIn(c);
  // Only a collider that moves with a Rigidbody can change what other colliders are (it may
  // become the body's simulated one); any other is built on its own, without looking over every
  // collider's kind again. A crowd member switched on or off in a fight is of that other kind.
  // Either way the next query hands every moved transform over first.
  if (FindRigidbody(c)) ++_generation;
  _syncedFrame = kNotSynced;
  // Built at once, so a collider switched on is found by the very next query.
  Rebuild(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c->_registered) return;
  // Read now, because _rigidbody is cleared below, while the choice to raise the generation comes
  // last.
  const bool hadBody = c->_rigidbody != nullptr;
  // Done while _rigidbody is still set, so DestroyBody can save the velocity of a simulated body.
  // The touches stay in _touches; the next step does not find them again and sends their exits.
  DestroyBody(c);
  c->_registered = false;
  // Stale counts are left alone, since AnyOnLayers will make them again from the list, which by
  // then lacks this collider.
  if (_countedLayerChanges == GameObject::layerChanges()) CountOut(c);
  if (c->_rigidbody && c->_rigidbody->_primary == c) c->_rigidbody->_primary = nullptr;
  c->_rigidbody = nullptr;
  // The last one takes its place: a level's thousands of colliders leave in linear time.
  if (c->_slot < _colliders.size() && _colliders[c->_slot] == c) {
    // With five colliders, removing slot 1 moves the one from slot 4 there and sets its _slot to
    // 1. When c is itself the last, this assigns it to itself and the pop removes it. The order of
    // the list is not kept.
    _colliders[c->_slot] = _colliders.back();
    _colliders[c->_slot]->_slot = c->_slot;
    _colliders.pop_back();
  }
  // As in Register: without a body it leaves every other collider what it was.
  if (hadBody) ++_generation;
  _syncedFrame = kNotSynced;
}

void PhysicsWorld::Forget(Collider* c) {
  Unregister(c);
  // Its touches end now, while both sides still exist; the next step would be too late.
  for (size_t i = 0; i < _touches.size();) {
    // A copy, because the entry is erased before the event goes out. Erasing first means a
    // callback that ends up here again cannot send the same exit twice.
    const Touch touch = _touches[i];
    if (touch.a != c && touch.b != c) {
      ++i;
      continue;
    }
    _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
    Event e{touch.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, Ref<Collider>(touch.a),
            Ref<Collider>(touch.b), touch.point, glm::vec3(0.0f)};
    Deliver(e);
    // Delivery may have changed the list; look again from the start of what is left.
    i = 0;
  }
  // From here on the collider's destructor finds no world and leaves it alone.
  c->_world = nullptr;
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->_registered) return;
  rb->_world = this;
  rb->_registered = true;
  _bodies.push_back(rb);
  // The colliders on this object and below it may now belong to the body; the raised generation
  // makes the next query or step look at them again.
  ++_generation;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (!rb->_registered) return;
  // Cleared before the rebuilds below, so that FindRigidbody passes this body over and finds the
  // next one up the hierarchy, or none.
  rb->_registered = false;
  auto it = std::find(_bodies.begin(), _bodies.end(), rb);
  if (it != _bodies.end()) {
    *it = _bodies.back();
    _bodies.pop_back();
  }
  // Colliders that moved with it become what they are without it, now, so nothing keeps
  // pointing at a body that may be about to go.
  if (rb->_body) rb->_velocity = ToGlm(rb->_body->getLinearVelocity());
  rb->_primary = nullptr;
  // Rebuild changes colliders but not the list, so it can be called from within this loop.
  for (Collider* c : _colliders)
    if (c->_rigidbody == rb) Rebuild(c);
  rb->_body = nullptr;
  ++_generation;
}

// Rebuild stamps each collider with the current generation, so one already handled is skipped.
// Most of the cost is the search for the Rigidbody; a collider whose kind turns out the same keeps
// its Bullet object.
void PhysicsWorld::RefreshKinds() {
  for (Collider* c : _colliders)
    if (c->_kindGeneration != _generation) Rebuild(c);
}

// --- bodies ----------------------------------------------------------------------------------

namespace {

// The Rigidbody a collider moves with: the nearest enabled one on its object or a parent.
Rigidbody* FindRigidbody(const Collider* c) {
  // Goes upward from the collider's own object and asks isRegistered, so a switched-off Rigidbody
  // does not end the search: an enabled one on a parent is used instead.
  for (const Transform* t = c->transform(); t; t = t->parent())
    for (const auto& component : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
        if (rb->isRegistered()) return rb;
  return nullptr;
}

// The collider a dynamic body simulates: the first enabled solid collider on its own object.
const Collider* PrimaryOf(const Rigidbody* rb) {
  // Component order decides, which keeps the choice stable. Rebuild makes this one collider
  // Dynamic and the body's other colliders Kinematic.
  for (const auto& component : rb->gameObject()->components())
    if (auto* c = dynamic_cast<Collider*>(component.get()))
      if (c->isRegistered() && !c->isTrigger && !dynamic_cast<CharacterController*>(c)) return c;
  return nullptr;
}

using WorldBoxes = std::vector<std::pair<glm::vec3, glm::vec3>>;

// Makes a Bullet shape from world-scaled extents. The caller owns it and must release it with
// DeleteShape, because neither a Bullet object nor a compound shape deletes the shapes it points
// to.
btCollisionShape* MakeShape(ColliderShape shape, const glm::vec3& extents, int axis, const WorldBoxes& boxes) {
  switch (shape) {
    case ColliderShape::BoxSet: {
      // Children keep their own tree of bounds, so a contact or a ray tests the few boxes near it.
      auto* set = new btCompoundShape(true, static_cast<int>(boxes.size()));
      for (const auto& [center, half] : boxes) {
        auto* box = new btBoxShape(ToBt(glm::max(half, glm::vec3(kMinExtent))));
        box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
        btTransform at;
        at.setIdentity();
        at.setOrigin(ToBt(center));
        set->addChildShape(at, box);
      }
      return set;
    }
    case ColliderShape::Box: {
      auto* box = new btBoxShape(ToBt(extents));
      // The margin is held to half the smallest half size, so it fits inside thin boxes: half
      // sizes (1, 0.01, 1) give min(0.04, 0.005) = 0.005.
      box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({extents.x, extents.y, extents.z})));
      return box;
    }
    case ColliderShape::Sphere:
      return new btSphereShape(extents.x);
    case ColliderShape::Capsule: {
      const float r = extents.x;
      // Bullet's capsule height is the distance between the cap centres, without the caps. Radius
      // 0.5 and extents.y 0.5 give 1, and with both caps a full length of 2.
      const float h = 2.0f * extents.y;
      if (axis == 0) return new btCapsuleShapeX(r, h);
      if (axis == 2) return new btCapsuleShapeZ(r, h);
      return new btCapsuleShape(r, h);
    }
  }
  return new btSphereShape(extents.x);
}

// A box set's children are its own.
void DeleteShape(btCollisionShape* shape) {
  // The compound's destructor does not touch its children, so they are deleted here first.
  if (auto* set = dynamic_cast<btCompoundShape*>(shape))
    for (int i = set->getNumChildShapes() - 1; i >= 0; --i) delete set->getChildShape(i);
  delete shape;
}

}  // namespace

// Takes the object out of the Bullet world before deleting it, since that world holds a plain
// pointer. Without an object it does nothing, so it can be called again.
void PhysicsWorld::DestroyBody(Collider* c) {
  if (!c->_object) return;
  if (auto* body = btRigidBody::upcast(c->_object))
    _world->removeRigidBody(body);
  else
    _world->removeCollisionObject(c->_object);
  // Holds only for the collider whose object is the body's current one. After the body has moved
  // to another collider, rebuilding the old one leaves _body as it is.
  if (c->_rigidbody && c->_rigidbody->_body == c->_object) {
    c->_rigidbody->_velocity = ToGlm(c->_rigidbody->_body->getLinearVelocity());
    c->_rigidbody->_body = nullptr;
  }
  // The object goes before its shape, so that it does not point at a deleted shape.
  delete c->_object;
  DeleteShape(c->_btShape);
  c->_object = nullptr;
  c->_btShape = nullptr;
  c->_kind = Collider::BodyKind::None;
}

// Works out what kind of body the collider should be and replaces its Bullet object if the kind,
// the Rigidbody or the trigger setting differs. Changes of pose, size and layer are SyncCollider's
// work and need no new object.
void PhysicsWorld::Rebuild(Collider* c) {
  // Stamped before the early returns, so a collider that needs no change is not looked at again in
  // this generation.
  c->_kindGeneration = _generation;
  if (!c->_registered) return;
  Rigidbody* rb = FindRigidbody(c);
  if (rb && !rb->_registered) rb = nullptr;
  Collider::BodyKind kind = Collider::BodyKind::Static;
  // On an object with a non-kinematic Rigidbody and two solid boxes, the first box becomes Dynamic
  // and the second Kinematic. A collider on a child object is Kinematic too, and one with no
  // Rigidbody above it is Static unless it is a CharacterController.
  if (rb && rb->gameObject() == c->gameObject() && !rb->isKinematic && PrimaryOf(rb) == c)
    kind = Collider::BodyKind::Dynamic;
  else if (rb || dynamic_cast<CharacterController*>(c))
    kind = Collider::BodyKind::Kinematic;

  if (c->_object && kind == c->_kind && rb == c->_rigidbody && c->_btTrigger == c->isTrigger) return;
  DestroyBody(c);
  c->_rigidbody = rb;
  c->_kind = kind;
  c->_btTrigger = c->isTrigger;

  // Pose and size first: the shape is made to the collider's world size.
  c->_syncedVersion = c->transform()->version() - 1;
  // There is no Bullet object at this point, so this only works out pose, size and boxes. The
  // version set one back makes it do so even when the transform has not changed.
  SyncCollider(c, 0.0f);
  c->_btShape = MakeShape(c->_shape, c->_worldExtents, c->_worldAxis, c->_worldBoxes);
  const btTransform pose(ToBt(c->_worldRotation), ToBt(c->_worldCenter));

  if (kind == Collider::BodyKind::Dynamic) {
    // Bullet takes a mass of 0 for a body that cannot move, so a mass that is not positive becomes
    // 1.
    const float mass = rb->mass > 0.0f ? rb->mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    c->_btShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, c->_btShape, inertia);
    info.m_startWorldTransform = pose;
    auto* body = new btRigidBody(info);
    c->_object = body;
    body->setUserPointer(c);
    _world->addRigidBody(body);
    // Remembered before _primary is replaced. The new body is also stored in rb->_body before the
    // previous collider is rebuilt, so that taking down the old object does not clear the pointer
    // to the new one.
    Collider* previous = rb->_primary;
    rb->_primary = c;
    rb->_body = body;
    // Nothing has been applied to the new body yet. These values are set to differ from the
    // fields, the two booleans by taking the opposite, so that ApplyRigidbody hands the settings
    // over.
    rb->_appliedMass = -1.0f;
    rb->_appliedConstraints = 0xff;
    rb->_appliedDrag = rb->_appliedAngularDrag = -1.0f;
    rb->_appliedGravity = !rb->useGravity;
    rb->_appliedContinuous = !rb->continuousCollision;
    ApplyRigidbody(rb);
    rb->Flush();
    // The body moved to this collider; the one it had follows the transform from now on.
    if (previous && previous != c) Rebuild(previous);
  } else {
    // A plain collision object rather than a rigid body: Bullet tests it for contacts but does not
    // move it, and its pose comes from the transform alone.
    auto* object = new btCollisionObject();
    object->setCollisionShape(c->_btShape);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    object->setUserPointer(c);
    if (kind == Collider::BodyKind::Kinematic) {
      object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Kept awake for good, so its contacts are tested and the step refreshes its bounds even
      // while it stands still.
      object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (kind == Collider::BodyKind::Static) object->setActivationState(ISLAND_SLEEPING);
    c->_object = object;
    c->_boundsHanded = false;
    // The kind is already set, as the guard needs. The filter groups passed below are wide open
    // because the overlap callback set in the constructor replaces Bullet's group test and applies
    // the layer rules.
    const QuietPlacement quiet(*this, c);
    _world->addCollisionObject(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // The collider was the simulated one and is no longer, for example because it became a trigger
    // or its body kinematic. With _primary null, ApplyRigidbody leaves the Rigidbody alone.
    if (rb && rb->_primary == c) rb->_primary = nullptr;
  }
  // Bullet still finds the contacts, which the trigger callbacks need, but does not push the
  // bodies apart.
  if (c->isTrigger)
    c->_object->setCollisionFlags(c->_object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // The next velocity of a collider moved by its transform is measured from here.
  c->_stepPosition = c->_worldCenter;
  c->_syncedLayer = c->gameObject()->layer();
}

// Carries changes of layer, transform and fields to the Bullet object and answers whether pose or
// size was worked out anew. It compares the transform's version and the fields with what was last
// synced, so a collider at rest costs little. A dt above 0 comes from Simulate and also updates
// the velocity.
bool PhysicsWorld::SyncCollider(Collider* c, float dt) {
  Transform* t = c->transform();
  const uint32_t version = t->version();
  const glm::vec3 dims = c->LocalDimensions();
  const bool fieldsChanged = dims != c->_syncedDims || c->center != c->_syncedCenter;
  bool moved = false;
  if (const int layer = c->gameObject()->layer(); layer != c->_syncedLayer) {
    c->_syncedLayer = layer;
    Readd(c);
  }
  if (version != c->_syncedVersion || fieldsChanged) {
    c->_syncedVersion = version;
    c->_syncedDims = dims;
    c->_syncedCenter = c->center;
    // Sizes use the scale without its sign, so a mirrored object still has positive extents;
    // TransformPoint below places the centre with the transform's own scale.
    const glm::vec3 scale = glm::abs(t->lossyScale());
    c->_worldCenter = t->TransformPoint(c->center);
    c->_worldRotation = t->rotation();
    glm::vec3 extents(0.0f);
    int axis = 1;
    switch (c->_shape) {
      case ColliderShape::Box:
        // Full size (2, 1, 1) at scale (1, 3, 1) gives half sizes (1, 1.5, 0.5).
        extents = glm::max(glm::abs(dims) * 0.5f * scale, glm::vec3(kMinExtent));
        break;
      case ColliderShape::Sphere: {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        const float r = std::max(std::abs(dims.x) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
        extents = glm::vec3(r);
        break;
      }
      case ColliderShape::Capsule: {
        axis = std::clamp(static_cast<int>(dims.z), 0, 2);
        // The two axes across the capsule; for axis 1 (y) these are z and x. The larger scale sets
        // the radius, as the cross section has to stay round.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(std::abs(dims.x) * across, kMinExtent);
        const float length = std::abs(dims.y) * scale[axis];
        // Radius 0.5 and height 2 at scale (1, 2, 1) give a length of 4 and 2 - 0.5 = 1.5 from the
        // middle to each cap centre. A height below twice the radius gives 0, which leaves a
        // sphere.
        extents = glm::vec3(r, std::max(0.0f, 0.5f * length - r), 0.0f);
        break;
      }
      case ColliderShape::BoxSet: {
        // The extents bound the whole set; the boxes go around the centre, scaled.
        const auto* set = static_cast<const BoxSetCollider*>(c);
        c->_worldBoxes.clear();
        glm::vec3 lo(0.0f), hi(0.0f);
        for (const BoxSetCollider::Box& b : set->boxes) {
          const glm::vec3 at = (b.center - c->center) * scale, half = glm::abs(b.size) * 0.5f * scale;
          c->_worldBoxes.emplace_back(at, half);
          // The first box sets the bounds and the others widen them, so the zero start does not
          // count as a point of the set.
          lo = c->_worldBoxes.size() == 1 ? at - half : glm::min(lo, at - half);
          hi = c->_worldBoxes.size() == 1 ? at + half : glm::max(hi, at + half);
        }
        // Extents reach equally far to both sides of the centre, so the farther side decides: one
        // box from x 2 to x 4 gives 4. A set without boxes gets the smallest extent.
        extents = glm::max(glm::max(glm::abs(lo), glm::abs(hi)), glm::vec3(kMinExtent));
        break;
      }
    }
    // The small tolerance keeps rounding in the scale from making a new shape each time an object
    // turns. A box set is made anew on any field change, because its boxes can change while their
    // outer bounds stay the same.
    const bool resized = glm::any(glm::greaterThan(glm::abs(extents - c->_worldExtents), glm::vec3(1.0e-6f))) ||
                         axis != c->_worldAxis || (c->_shape == ColliderShape::BoxSet && fieldsChanged);
    c->_worldExtents = extents;
    c->_worldAxis = axis;
    moved = true;

    if (c->_object) {
      if (resized) {
        btCollisionShape* shape = MakeShape(c->_shape, extents, axis, c->_worldBoxes);
        // The object gets the new shape before the old one is deleted below, so it has a valid
        // shape throughout.
        c->_object->setCollisionShape(shape);
        if (auto* body = btRigidBody::upcast(c->_object); body && c->_kind == Collider::BodyKind::Dynamic) {
          c->_rigidbody->_appliedMass = -1.0f;  // inertia follows the new shape
        }
        DeleteShape(c->_btShape);
        c->_btShape = shape;
        // Cached pairs hold collision algorithms that were set up for the old shape. Dropping them
        // makes Bullet create new ones for the shape it has now.
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(c->_object->getBroadphaseHandle(),
                                                                    _dispatcher.get());
      }
      const btTransform pose(ToBt(c->_worldRotation), ToBt(c->_worldCenter));
      c->_object->setWorldTransform(pose);
      c->_object->setInterpolationWorldTransform(pose);
      // The transform was changed from outside. A sleeping body is not simulated, so it is woken
      // to react to its new place. WriteBack records the version it causes, so the body's own
      // movement does not lead here.
      if (c->_kind == Collider::BodyKind::Dynamic) c->_object->activate(true);
      // The old bounds may still contain a shape that shrank, but they would be needlessly wide;
      // clearing this hands over new ones.
      if (resized) c->_boundsHanded = false;
      RefreshBounds(c);
    }
  }
  // Queries and Reposition pass 0 and leave this part alone, so the distance covers the whole time
  // since the last step. A collider moved 0.2 units over a dt of 0.02 gets a speed of 10; at its
  // first step it has no earlier place and gets 0.
  if (dt > 0.0f) {
    if (c->_kind == Collider::BodyKind::Dynamic && c->_rigidbody && c->_rigidbody->_body)
      c->_velocity = ToGlm(c->_rigidbody->_body->getLinearVelocity());
    else if (c->_controller)
      c->_velocity = static_cast<CharacterController*>(c)->velocity();
    else
      c->_velocity = c->_stepped ? (c->_worldCenter - c->_stepPosition) / dt : glm::vec3(0.0f);
    c->_stepPosition = c->_worldCenter;
    c->_stepped = true;
  }
  return moved;
}

void PhysicsWorld::RefreshBounds(Collider* c) {
  const QuietPlacement quiet(*this, c);
  btBroadphaseProxy* proxy = c->_object->getBroadphaseHandle();
  // Kinematic and Dynamic colliders get tight bounds, and their search for pairs runs at once.
  if (c->_kind != Collider::BodyKind::Static || !proxy) {
    _world->updateSingleAabb(c->_object);
    return;
  }
  btVector3 lo, hi;
  c->_object->getCollisionShape()->getAabb(c->_object->getWorldTransform(), lo, hi);
  const glm::vec3 min = ToGlm(lo), max = ToGlm(hi);
  // Still inside the grown box, so the tree stays as it is. With a margin m, a collider handed
  // over at x 0 to 1 is stored as -m to 1 + m, and moves of up to m along x cost no tree update.
  // The stored box contains the real one, and queries measure the exact shape afterwards.
  if (c->_boundsHanded && glm::all(glm::greaterThanEqual(min, c->_boundsMin)) &&
      glm::all(glm::lessThanEqual(max, c->_boundsMax)))
    return;
  c->_boundsMin = min - glm::vec3(kBoundsMargin);
  c->_boundsMax = max + glm::vec3(kBoundsMargin);
  c->_boundsHanded = true;
  _broadphase->setAabb(proxy, ToBt(c->_boundsMin), ToBt(c->_boundsMax), _dispatcher.get());
}

// Compares each setting with the value last applied and hands over only what differs, so it can
// run for every body at each step. Without a simulated collider there is nothing to set.
void PhysicsWorld::ApplyRigidbody(Rigidbody* rb) {
  btRigidBody* body = rb->_body;
  if (!body || !rb->_primary) return;
  if (rb->mass != rb->_appliedMass) {
    const float mass = rb->mass > 0.0f ? rb->mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    // Stores the field itself, not the replacement value 1. A mass of 0 would otherwise differ at
    // every call and be applied over and over.
    rb->_appliedMass = rb->mass;
  }
  if (rb->drag != rb->_appliedDrag || rb->angularDrag != rb->_appliedAngularDrag) {
    body->setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    rb->_appliedDrag = rb->drag;
    rb->_appliedAngularDrag = rb->angularDrag;
  }
  if (rb->useGravity != rb->_appliedGravity) {
    if (rb->useGravity) {
      body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(_world->getGravity());
    } else {
      // The flag keeps later changes of world gravity away from this body; the zero below removes
      // the gravity it already has.
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    rb->_appliedGravity = rb->useGravity;
    // A sleeping body would hang where it is when its gravity comes back, so it is woken.
    body->activate(true);
  }
  if (rb->constraints != rb->_appliedConstraints) {
    const uint8_t k = rb->constraints;
    // A factor of 0 cancels movement along that axis and 1 leaves it free.
    body->setLinearFactor(btVector3(k & kFreezePositionX ? 0.0f : 1.0f, k & kFreezePositionY ? 0.0f : 1.0f,
                                    k & kFreezePositionZ ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(k & kFreezeRotationX ? 0.0f : 1.0f, k & kFreezeRotationY ? 0.0f : 1.0f,
                                     k & kFreezeRotationZ ? 0.0f : 1.0f));
    rb->_appliedConstraints = k;
    body->activate(true);
  }
  if (rb->continuousCollision != rb->_appliedContinuous) {
    if (rb->continuousCollision) {
      // For box half sizes (0.5, 0.1, 0.5) the smallest is 0.1: moving more than 0.05 in a step
      // starts the swept test, made with a sphere of radius 0.08 that fits inside the box. A
      // threshold of 0 turns the test off.
      const glm::vec3& e = rb->_primary->_worldExtents;
      const float smallest = rb->_primary->_shape == ColliderShape::Box ? std::min({e.x, e.y, e.z}) : e.x;
      body->setCcdMotionThreshold(smallest * 0.5f);
      body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
      body->setCcdMotionThreshold(0.0f);
      body->setCcdSweptSphereRadius(0.0f);
    }
    rb->_appliedContinuous = rb->continuousCollision;
  }
}

// Moves the object to where its body went, the reverse of SyncCollider. Bullet's origin is the
// shape's centre, so the scaled and turned centre offset is taken off: centre (0, 1, 0) at scale
// 2, unturned, with the body at y 5 puts the object at y 3.
void PhysicsWorld::WriteBack(Collider* c) {
  const btTransform& pose = c->_object->getWorldTransform();
  Transform* t = c->transform();
  const glm::quat rotation = ToGlm(pose.getRotation());
  const glm::vec3 center = ToGlm(pose.getOrigin());
  const glm::vec3 offset = rotation * (t->lossyScale() * c->center);
  t->SetPositionAndRotation(center - offset, rotation);
  c->_worldCenter = center;
  c->_worldRotation = rotation;
  // Records the version this write produced. Otherwise the next sync would take it for a change
  // from outside and wake the body, and it could not stay asleep.
  c->_syncedVersion = t->version();
}

void PhysicsWorld::SyncTransforms() {
  // Kinds come before poses, as a rebuilt collider may get a different Bullet object to place.
  if (_generation != _refreshedGeneration) {
    RefreshKinds();
    _refreshedGeneration = _generation;
  }
  SyncColliders(0.0f);
  _syncedFrame = Time::frameCount();
}

void PhysicsWorld::SyncColliders(float dt) {
  // Colliders, their objects and their bodies lie apart in memory: asked for ahead.
  VisitAhead(
      _colliders, [](const Collider* c) { Prefetch(c, sizeof(Collider)); },
      [](const Collider* c) {
        Prefetch(c->gameObject());
        if (c->_object) PrefetchForWrite(c->_object, sizeof(btCollisionObject));
      },
      kNothingAhead, [this, dt](Collider* c) { SyncCollider(c, dt); });
}

void PhysicsWorld::SyncForQuery() {
  // One full sync serves the queries of a whole frame. Registering or removing a collider, or a
  // raised generation, makes the next query sync again; a transform moved after the first query is
  // picked up by SyncTransforms, by Reposition for that collider, or by a sync in a later frame.
  if (_syncedFrame != Time::frameCount() || _generation != _refreshedGeneration) SyncTransforms();
}

// Syncs one collider without the cost of all the others. CharacterController::Move calls it before
// its sweeps, to start from the current place, and after them, so queries find the capsule where
// it ended.
void PhysicsWorld::Reposition(Collider* c) {
  if (c->_registered) SyncCollider(c, 0.0f);
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::Simulate(float deltaTime) {
  // Written this way round so that a NaN is refused along with 0 and negative times.
  if (!(deltaTime > 0.0f)) return;
  // Field changes that change what kind of body a collider is.
  for (Rigidbody* rb : _bodies)
    if (rb->isKinematic != rb->_appliedKinematic) {
      // The generation may rise several times in these loops; the one refresh below answers all of
      // them.
      rb->_appliedKinematic = rb->isKinematic;
      ++_generation;
    }
  for (Collider* c : _colliders)
    if (c->isTrigger != c->_btTrigger) ++_generation;
  if (_generation != _refreshedGeneration) {
    RefreshKinds();
    _refreshedGeneration = _generation;
  }

  // Time that does not fill a step waits for later frames. With steps of 1/60 s and frames of 1/40
  // s, the first frame makes 1 step and keeps about 0.0083 s; the second then has 0.0333 s and
  // makes 2.
  _accumulator += deltaTime;
  // A small tolerance keeps a 60 Hz frame at exactly one step despite rounding.
  int steps = static_cast<int>((_accumulator + 1.0e-5f) / kFixedStep);
  if (steps > kMaxSubSteps) {
    steps = kMaxSubSteps;
    _accumulator = 0.0f;  // a long frame is not caught up later
  } else {
    // The tolerance can round the step count up, which would leave a tiny negative rest; it is
    // held at 0.
    _accumulator = std::max(0.0f, _accumulator - static_cast<float>(steps) * kFixedStep);
  }
  // A frame too short for a step ends here, without sync, write-back or callbacks.
  if (steps == 0) return;

  const float frameStep = static_cast<float>(steps) * kFixedStep;
  // The sync comes first: it sets poses, velocities before the step, and a reset mass for resized
  // bodies, which ApplyRigidbody then turns into new inertia. The velocities are measured over all
  // the steps of this frame together.
  SyncColliders(frameStep);
  _syncedFrame = Time::frameCount();
  for (Rigidbody* rb : _bodies) {
    ApplyRigidbody(rb);
    rb->Flush();
  }
  FindPairsOfMovers();
  // With 0 sub-steps Bullet advances by exactly the time it is given and keeps no accumulator of
  // its own, so the one above stays in charge.
  for (int i = 0; i < steps; ++i) _world->stepSimulation(kFixedStep, 0, kFixedStep);
  for (Collider* c : _colliders)
    if (c->_kind == Collider::BodyKind::Dynamic) WriteBack(c);

  // Runs after the write-back, so the callbacks see the transforms as the step left them.
  CollectTouches();
  DispatchEvents();
}

// Turns Bullet's contacts into a sorted list of touches, one per pair, and compares it with the
// list of the step before to find what began and what ended. Several steps in one frame count as
// one: only contacts present after the last are seen.
void PhysicsWorld::CollectTouches() {
  _scratch.clear();
  const int manifolds = _dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    // Bullet keeps a manifold for pairs that are merely near each other; without a contact point
    // they do not touch.
    if (m->getNumContacts() == 0) continue;
    Collider* a = ColliderOf(m->getBody0());
    Collider* b = ColliderOf(m->getBody1());
    if (!a || !b || !a->_registered || !b->_registered || !PairWanted(a, b)) continue;
    // The smaller id goes first, so a pair has the same key whichever way Bullet lists it. Ids 7
    // and 3 give 3 in the upper 32 bits and 7 in the lower.
    if (a->_id > b->_id) std::swap(a, b);
    const uint64_t key = (static_cast<uint64_t>(a->_id) << 32) | b->_id;
    _scratch.push_back({key, a, b, a->_btTrigger || b->_btTrigger, ToGlm(m->getContactPoint(0).getPositionWorldOnB())});
  }
  std::sort(_scratch.begin(), _scratch.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // A pair with more than one manifold is still one touch; sorting has put equal keys side by
  // side.
  _scratch.erase(
      std::unique(_scratch.begin(), _scratch.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
      _scratch.end());

  // Merge the sorted lists: only in the old one ended, only in the new one began.
  _events.clear();
  _enterEvents.clear();
  // The touch of the step before is used, so an exit reports the last known contact point. Its
  // collider pointers are still good, because Forget removes a collider's touches when it is
  // destroyed.
  auto exitOf = [this](const Touch& t) {
    _events.push_back({t.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, Ref<Collider>(t.a),
                       Ref<Collider>(t.b), t.point, glm::vec3(0.0f)});
  };
  // The velocity of b as seen from a, taken from before the step, so a hit reports the speed of
  // the impact and not what the solver left of it.
  auto enterOf = [this](const Touch& t) {
    _enterEvents.push_back({t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, Ref<Collider>(t.a),
                            Ref<Collider>(t.b), t.point, t.b->_velocity - t.a->_velocity});
  };
  size_t i = 0, j = 0;
  // Old keys 1 and 4 against new keys 4 and 9 give an exit for 1, nothing for 4 and an enter for
  // 9. Each pass moves on in at least one list, so the loop ends.
  while (i < _touches.size() || j < _scratch.size()) {
    if (j == _scratch.size() || (i < _touches.size() && _touches[i].key < _scratch[j].key)) {
      exitOf(_touches[i++]);
    } else if (i == _touches.size() || _scratch[j].key < _touches[i].key) {
      enterOf(_scratch[j++]);
    } else {
      // The pair still touches, but one side became a trigger or stopped being one. The old kind
      // of touch ends and the new kind begins, so enter and exit callbacks stay matched.
      if (_touches[i].trigger != _scratch[j].trigger) {
        exitOf(_touches[i]);
        enterOf(_scratch[j]);
      }
      ++i;
      ++j;
    }
  }
  // The new touches become the ones to compare with next time, before any callback runs. The old
  // list's memory is used again for the next collection.
  _touches.swap(_scratch);
  // Enters go behind the exits, so a collider hears what it left before it hears what it came to
  // touch.
  _events.insert(_events.end(), _enterEvents.begin(), _enterEvents.end());
}

void PhysicsWorld::DispatchEvents() {
  if (_dispatching) return;
  _dispatching = true;
  // Callbacks may switch colliders on and off; the events were taken before any of them ran.
  for (size_t i = 0; i < _events.size(); ++i) Deliver(_events[i]);
  _events.clear();
  _dispatching = false;
}

namespace {

// Tells the components of one side about an event. kind is EventKind as a number, and the cases
// count on the order trigger enter, trigger exit, collision enter, collision exit; a change to
// that enum must be matched here.
void DeliverTo(Collider* self, const Ref<Collider>& otherRef, int kind, const glm::vec3& point,
               const glm::vec3& relativeVelocity) {
  GameObject* object = self->gameObject();
  // An object that is switched off or about to be destroyed gets no callback itself; the other
  // side still hears of the event.
  if (!object->activeInHierarchy() || object->isPendingDestroy()) return;
  Ref<GameObject> keep(object);
  // A callback may destroy this object or change its components, so the reference, the size and
  // the component are read anew in each round.
  for (size_t i = 0; keep && i < object->components().size(); ++i) {
    // Looked up again before each call, because an earlier component's callback may have destroyed
    // the other collider.
    Collider* other = otherRef.Get();
    if (!other) return;
    Component* component = object->components()[i].get();
    switch (kind) {
      case 0:
        component->OnTriggerEnter(other);
        break;
      case 1:
        component->OnTriggerExit(other);
        break;
      default: {
        Collision collision;
        collision.gameObject = other->gameObject();
        collision.collider = other;
        collision.relativeVelocity = relativeVelocity;
        collision.point = point;
        if (kind == 2)
          component->OnCollisionEnter(collision);
        else
          component->OnCollisionExit(collision);
      }
    }
  }
}

}  // namespace

void PhysicsWorld::Deliver(const Event& e) {
  // If either side is already gone, neither is told. Forget has by then sent the exits of a
  // destroyed collider.
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b) return;
  const int kind = static_cast<int>(e.kind);
  DeliverTo(a, e.b, kind, e.point, e.relativeVelocity);
  // The callbacks of a may have destroyed b, so b is looked up again. The sign turns because each
  // side gets the velocity of the other as seen from itself.
  if (Collider* stillB = e.b.Get()) DeliverTo(stillB, e.a, kind, e.point, -e.relativeVelocity);
}

// --- queries ---------------------------------------------------------------------------------

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results, int layerMask,
                                bool includeTriggers) {
  // Negative and NaN radii are refused by the first test and infinite ones by the second. A radius
  // of 0 is allowed and finds the volumes that contain the point.
  if (results.empty() || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  SyncForQuery();
  if (!AnyOnLayers(layerMask)) return 0;
  struct Gather {
    void process(const btBroadphaseProxy* proxy) {
      // The layer the collider is counted on first (AnyOnLayers made the counts current), then
      // the distance: both read only the collider, and in a fight of two crowds half the boxes
      // in reach are of the other layer, each spared the distance. The object's own layer is
      // read last, for the few that pass.
      Collider* c = ColliderOf(proxy);
      if (!c || !c->_registered || c->_countedLayer < 0 || ((1 << c->_countedLayer) & mask) == 0) return;
      // The tree only compares boxes, so the real distance decides. With radius 1, a tiny collider
      // at (0.9, 0.9, 0) from the centre overlaps the search box but is about 1.27 away.
      if (!(c->DistanceTo(center) <= radius)) return;
      // There is room for this result, because the walk checks the count before each node and a
      // leaf adds one at most.
      if (world->QueryAccepts(c, mask, triggers)) results[count++] = c;
    }
    const PhysicsWorld* world = nullptr;
    std::span<Collider*> results;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    int mask = 0;
    bool triggers = true;
    size_t count = 0;
  } gather;
  gather.world = this;
  gather.results = results;
  gather.center = center;
  gather.radius = radius;
  gather.mask = layerMask;
  gather.triggers = includeTriggers;
  const btVector3 reach(radius, radius, radius);
  // The broadphase's own box test walks both of its trees to the end; this walk visits the
  // leaves in the same order and stops once the buffer is full, which for a member's checks
  // (a buffer of one, in a crowd) is usually after a few leaves.
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(center) - reach, ToBt(center) + reach);
  auto* broadphase = static_cast<btDbvtBroadphase*>(_broadphase.get());
  // Results come in tree order, not by distance, so a full buffer holds the first ones found and
  // not the nearest.
  for (const btDbvt& tree : broadphase->m_sets) {
    if (!tree.m_root) continue;
    _queryStack.clear();
    _queryStack.push_back(tree.m_root);
    while (!_queryStack.empty() && gather.count < results.size()) {
      const auto* node = static_cast<const btDbvtNode*>(_queryStack.back());
      _queryStack.pop_back();
      // A box that misses the search box rules out everything below it in the tree.
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        _queryStack.push_back(node->childs[0]);
        _queryStack.push_back(node->childs[1]);
      } else {
        gather.process(static_cast<const btBroadphaseProxy*>(node->data));
      }
    }
    if (gather.count >= results.size()) break;
  }
  return static_cast<int>(gather.count);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                           RaycastHit& hit, bool includeTriggers) {
  hit = RaycastHit{};
  const float length = glm::length(direction);
  // Refuses a direction too short to have a meaning, and a negative or NaN distance.
  if (!(length > 1.0e-8f) || !(maxDistance >= 0.0f)) return false;
  // An infinite distance would give an end point Bullet cannot work with, so the ray is cut to a
  // finite length.
  maxDistance = std::min(maxDistance, Physics::kMaxRayDistance);
  SyncForQuery();
  // The direction need not be a unit vector. Direction (0, 0, 5) with maxDistance 10 ends 10 units
  // away, and a hit at fraction 0.25 has the distance 2.5.
  const glm::vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);
  struct Nearest : public btCollisionWorld::ClosestRayResultCallback {
    Nearest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    // Replaces Bullet's group test by the query's own mask and trigger choice, so refused
    // colliders do not hide those behind them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return world->QueryAccepts(ColliderOf(proxy), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      // A ray that starts inside a volume does not hit it.
      const Collider* c = ColliderOf(result.m_collisionObject);
      // Returning the current fraction leaves the ray as long as it was, so it goes on to what
      // lies beyond this volume.
      if (c && c->DistanceTo(origin) <= 0.0f) return m_closestHitFraction;
      return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const PhysicsWorld* world = nullptr;
    glm::vec3 origin{0.0f};
    int mask = 0;
    bool triggers = true;
  } nearest(from, to);
  nearest.world = this;
  nearest.origin = origin;
  nearest.mask = layerMask;
  nearest.triggers = includeTriggers;
  _world->rayTest(from, to, nearest);
  if (!nearest.hasHit()) return false;
  hit.collider = ColliderOf(nearest.m_collisionObject);
  hit.distance = nearest.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  glm::vec3 normal = ToGlm(nearest.m_hitNormalWorld);
  const float n = glm::length(normal);
  // If Bullet gives no usable normal, the one facing back along the ray stands in; the next line
  // turns a normal that points along the ray.
  normal = n > 1.0e-8f ? normal / n : -dir;
  if (glm::dot(normal, dir) > 0.0f) normal = -normal;
  hit.normal = normal;
  return hit.collider != nullptr;
}

// Finds the first solid surface the controller's capsule meets on its way from one centre to
// another. The start is passed in because Move makes several slides before the collider itself is
// placed anew.
bool PhysicsWorld::SweepController(CharacterController* controller, const glm::vec3& from, const glm::vec3& motion,
                                   SweepHit& hit) {
  auto* shape = dynamic_cast<btConvexShape*>(controller->_btShape);
  const float length = glm::length(motion);
  // Without a shape, as for a controller that has no body, nothing is reported in the way.
  if (!shape || !(length > 0.0f)) return false;
  const btQuaternion rotation = ToBt(controller->_worldRotation);
  const btTransform start(rotation, ToBt(from));
  const btTransform end(rotation, ToBt(from + motion));
  struct Blocking : public btCollisionWorld::ClosestConvexResultCallback {
    Blocking(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Collider* c = ColliderOf(proxy);
      // Triggers, the controller itself and other colliders on its object do not block. Both its
      // own collisionMask and the layer matrix have to allow the rest.
      if (!c || c == self || !c->isRegistered() || c->isTrigger) return false;
      if (c->gameObject() == self->gameObject()) return false;
      if ((LayerBit(c) & self->collisionMask) == 0) return false;
      return world->LayersCollide(self->gameObject()->layer(), c->gameObject()->layer());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
      // Bullet may give the normal in the hit object's space, so it is turned to world space
      // before the comparison. Moving along +x, a floor with normal (0, 1, 0) gives 0 and is
      // passed over; a wall with normal (-1, 0, 0) gives -1 and stops the move.
      btVector3 normal = normalInWorldSpace
                             ? result.m_hitNormalLocal
                             : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      // Surfaces the move runs along or away from do not stop it (a floor under a walk).
      if (normal.dot(direction) >= -1.0e-4f) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const PhysicsWorld* world = nullptr;
    const CharacterController* self = nullptr;
    btVector3 direction;
  } blocking(start.getOrigin(), end.getOrigin());
  blocking.world = this;
  blocking.self = controller;
  blocking.direction = ToBt(motion / length);
  _world->convexSweepTest(shape, start, end, blocking, 0.0f);
  if (!blocking.hasHit()) return false;
  // Distance along the motion up to the contact. Move takes its skin width off this, so a gap
  // stays.
  hit.distance = blocking.m_closestHitFraction * length;
  glm::vec3 normal = ToGlm(blocking.m_hitNormalWorld);
  const float n = glm::length(normal);
  hit.normal = n > 1.0e-8f ? normal / n : -motion / length;
  hit.collider = ColliderOf(blocking.m_hitCollisionObject);
  return true;
}

// --- bare world ------------------------------------------------------------------------------

BarePhysicsWorld::BarePhysicsWorld(PhysicsWorld& world) : _source(world) {
  // Uses Bullet's stock dispatcher and no overlap callback, so pairs follow Bullet's filter groups
  // instead of the layer rules. Gravity is copied once, here.
  _config = std::make_unique<btDefaultCollisionConfiguration>();
  _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world =
      std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
  _world->setGravity(_source._world->getGravity());
  // Fixed objects sleep, so the step refreshes only the bounds of bodies it moves itself.
  _world->setForceUpdateAllAabbs(false);
}

BarePhysicsWorld::~BarePhysicsWorld() {
  for (Entry& e : _entries) {
    if (auto* body = btRigidBody::upcast(e.copy))
      _world->removeRigidBody(body);
    else
      _world->removeCollisionObject(e.copy);
    // As in DestroyBody: out of the world first, then the object, then its shape.
    delete e.copy;
    DeleteShape(e.shape);
  }
}

// Brings the entries in line with the source's colliders: new ones are copied, known ones are
// marked with this pass, and those left unmarked are removed. Step reads the live objects, so this
// must run after the source has rebuilt or removed any and before the next Step.
void BarePhysicsWorld::CopyColliders() {
  ++_pass;
  for (Collider* c : _source._colliders) {
    if (!c->_object) continue;
    auto it = std::find_if(_entries.begin(), _entries.end(), [c](const Entry& e) { return e.id == c->_id; });
    if (it == _entries.end()) {
      btCollisionShape* shape = MakeShape(c->_shape, c->_worldExtents, c->_worldAxis, c->_worldBoxes);
      btCollisionObject* copy = nullptr;
      const bool fixed = c->_kind == Collider::BodyKind::Static;
      if (const btRigidBody* live = btRigidBody::upcast(c->_object)) {
        // Bullet stores the inverse mass: 0.25 gives 4, and 0 stands for a body that cannot move.
        const float mass = live->getInvMass() > 0 ? 1.0f / live->getInvMass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto* body = new btRigidBody(mass, nullptr, shape, inertia);
        body->setWorldTransform(live->getWorldTransform());
        body->setCollisionFlags(live->getCollisionFlags());
        _world->addRigidBody(body);
        copy = body;
      } else {
        copy = new btCollisionObject();
        copy->setCollisionShape(shape);
        copy->setWorldTransform(c->_object->getWorldTransform());
        copy->setCollisionFlags(c->_object->getCollisionFlags());
        if (!fixed) copy->setActivationState(c->_object->getActivationState());
        // Bullet's own way to keep scenery from pairing with scenery.
        if (fixed) {
          copy->setActivationState(ISLAND_SLEEPING);
          _world->addCollisionObject(copy, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
          _world->addCollisionObject(copy, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
      }
      // Starts with no bounds handed over, so the first Step places the entry whatever its pose.
      _entries.push_back({c->_id, c->_object, copy, shape, _pass, fixed && !btRigidBody::upcast(copy), false,
                          glm::vec3(0.0f), glm::vec3(0.0f)});
    } else {
      // A rebuilt collider keeps its id but has a new Bullet object, so the pointer is renewed at
      // each pass.
      it->live = c->_object;
      it->seen = _pass;
    }
  }
  for (size_t i = 0; i < _entries.size();) {
    Entry& e = _entries[i];
    if (e.seen == _pass) {
      ++i;
      continue;
    }
    if (auto* body = btRigidBody::upcast(e.copy))
      _world->removeRigidBody(body);
    else
      _world->removeCollisionObject(e.copy);
    delete e.copy;
    DeleteShape(e.shape);
    // The last entry takes the free place and i stays where it is, so that the moved entry is
    // checked as well.
    e = _entries.back();
    _entries.pop_back();
  }
}

void BarePhysicsWorld::Step() {
  // The broadphase does not look for the pairs of a fixed box it is handed (see the header);
  // bodies the step moves still look for theirs.
  auto* broadphase = static_cast<btDbvtBroadphase*>(_broadphase.get());
  broadphase->m_deferedcollide = true;
  for (Entry& e : _entries) {
    const btTransform& pose = e.live->getWorldTransform();
    // Only fixed entries ever get boundsHanded, so they are skipped while they stand still, and
    // bodies take the live pose at each step instead of drifting away from it.
    if (e.boundsHanded && pose == e.copy->getWorldTransform()) continue;
    e.copy->setWorldTransform(pose);
    e.copy->setInterpolationWorldTransform(pose);
    if (!e.fixed) continue;  // the step refreshes bodies' bounds
    btVector3 lo, hi;
    e.copy->getCollisionShape()->getAabb(pose, lo, hi);
    const glm::vec3 min = ToGlm(lo), max = ToGlm(hi);
    // The same saving as in RefreshBounds, with the same margin: the tree is touched only when the
    // box leaves its grown bounds.
    if (e.boundsHanded && glm::all(glm::greaterThanEqual(min, e.boundsMin)) &&
        glm::all(glm::lessThanEqual(max, e.boundsMax)))
      continue;
    e.boundsMin = min - glm::vec3(PhysicsWorld::kBoundsMargin);
    e.boundsMax = max + glm::vec3(PhysicsWorld::kBoundsMargin);
    e.boundsHanded = true;
    _broadphase->setAabb(e.copy->getBroadphaseHandle(), ToBt(e.boundsMin), ToBt(e.boundsMax), _dispatcher.get());
  }
  // Switched back before the step, so that the bodies it moves search for their pairs.
  broadphase->m_deferedcollide = false;
  _world->stepSimulation(PhysicsWorld::kFixedStep, 0, PhysicsWorld::kFixedStep);
}

}  // namespace hc
