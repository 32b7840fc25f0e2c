/*
 * Runs a Bullet world for the engine's colliders, bodies, joints and wheels. RefreshCollider,
 * RefreshBody and RefreshJoint register components and give them proxies; solid colliders below a
 * Rigidbody become children of its compound, while others get collision objects of their own.
 * FixedStep pulls transforms in, updates vehicles, steps Bullet, writes poses back, then gathers
 * touching pairs and compares them with the last step's to send enter, stay and exit events.
 * Queries share the pair rules through QueryFilter. Bullet keeps raw pointers to shapes, bodies
 * and proxies, so things leave its world before they are freed.
 */
#include "engine/physics/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxMeshContact.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (and report OnCollision*).
constexpr float kContactOffset = 0.01f;

// Room around a moving static collider's shape in the broadphase (world units).
constexpr float kStaticRoom = 0.25f;

// Seconds a body stays below its sleeping thresholds before it sleeps.
constexpr float kSleepDelay = 0.4f;
// Kinetic energy per unit of mass below which a body may sleep (the engine's default).
constexpr float kSleepEnergy = 0.005f;

// Objects are linked to their proxy in AddObject and RefreshBody. The temporary objects that
// overlap queries build have no link and give null here, so callers check the result.
const ObjectProxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectProxy*>(o->getUserPointer()) : nullptr;
}

// The engine averages the two surfaces; Bullet would multiply them.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Surfaces of 0.6 and 0.2 meet with a friction of 0.4, where a product would give 0.12.
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Walks from the collider's own object up through its parents, so a collider on root itself counts
// as inside.
bool InSubtree(const Collider& c, const SceneObject* root) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// The position limit is squared: 1e-12 means 1e-6 units apart. The absolute value of the dot is
// taken because a quaternion and its negation are the same rotation.
bool SamePose(const Vector3& p0, const Quaternion& r0, const Vector3& p1, const Quaternion& r1) {
  return (p0 - p1).sqrMagnitude() <= 1e-12f && std::fabs(Quaternion::Dot(r0, r1)) >= 1.0f - 1e-7f;
}

bool SameScale(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() <= 1e-12f; }

bool OnBodyObject(const ColliderProxy& p, const BodyProxy& b) {
  return &p.collider->gameObject() == &b.rigidbody->gameObject();
}

// A child pose within the tolerance of SamePose of its body's frame; `reach` is
// the squared distance of the frame from the origin, whose float rounding a
// child on the body's own object picks up when its pose is worked out again.
bool AtFrame(const btTransform& local, float reach) {
  // Far from the origin the tolerance grows with the distance: at 1000 units reach is 1e6 and the
  // child may be about 0.001 off, where at the origin it may be only 1e-6 off.
  return local.getOrigin().length2() <= 1e-12f * (1 + reach) &&
         std::fabs(local.getRotation().w()) >= 1.0f - 1e-7f;
}

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// One counter numbers both registrations and shape changes. It only grows, so a collider
// registered later has a greater serial, which GatherManifold uses to order pairs.
uint64_t nextSerial = 1;

// Bullet predicts the next pose of every dynamic body, asleep or not. A
// sleeping body has no speed (it is stopped as it falls asleep), so its
// predicted pose is its pose: it is skipped. Once woken it is integrated as usual.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      // Bullet scales velocity by (1 - damping)^dt. ApplyBodySettings stores 1 - exp(-drag), so a
      // drag of 1 over 0.02 s keeps exp(-0.02), about 0.98 of the speed.
      body->applyDamping(dt);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }
};

// ---- query callbacks ----------------------------------------------------------

struct RayCollector final : btCollisionWorld::RayResultCallback {
  // With all null the collector keeps only the nearest hit, in best; otherwise it adds one hit for
  // each collider to that list. The filter is held by reference and must outlive the collector.
  RayCollector(const PhysicsSystem& s, const QueryFilter& f, const btVector3& from, const btVector3& to,
               std::vector<RaycastHit>* all)
      : sys(s), filter(f), from(from), to(to), length((to - from).length()), hits(all) {
    // Triangles are hit only from their front side, and convex shapes are tested with the GJK ray
    // cast.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // Asked when Bullet walks the broadphase itself, as in RayAll. RayClosest tests objects one by
  // one and calls PreFilter on its own.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return sys.PreFilter(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  // The returned fraction tells Bullet how far the ray still has to be followed. A refused hit
  // returns the old one, so that it does not hide a valid hit behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a solid shape does not hit it.
    if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
    // RayClosest may test an object with a shortened ray, so fractions are brought back to the
    // whole ray before they are compared. With scale 0.5, a hit at 0.6 of the short ray lies at
    // 0.3 of the full one.
    float fraction = r.m_hitFraction * scale;  // along the whole ray
    if (!hits && best.collider && fraction >= bestFraction) return m_closestHitFraction;
    btVector3 point = from.lerp(to, fraction);
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = sys.ColliderAt(r.m_collisionObject, part, index, point);
    // PreFilter lets a body through if just one child is accepted, so the child that was really
    // hit is checked here.
    if (!c || !sys.Accepts(filter, *c)) return m_closestHitFraction;
    // Some Bullet tests report the normal in the object's own space; it is turned into world space
    // before use.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    RaycastHit hit;
    hit.point = FromBt(point);
    hit.normal = FromBt(n);
    hit.distance = fraction * length;
    hit.collider = c;
    const ObjectProxy* o = ProxyOf(r.m_collisionObject);
    // For a body the index may name a child of the compound instead of a triangle, so it is
    // reported only for objects that stand for a single collider.
    hit.triangleIndex = (o && o->kind != ObjectProxy::Kind::Body && part >= 0) ? index : -1;
    if (!hits) {
      best = hit;
      bestFraction = fraction;
      // This fraction is relative to the ray now being tested, not to the whole ray, because
      // Bullet compares it with further hits on the same object.
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      return r.m_hitFraction;
    }
    // A mesh can be crossed at several triangles, so a collider already listed has its entry
    // replaced only by a nearer hit. The closest fraction is not lowered, or Bullet would drop the
    // colliders farther along.
    for (RaycastHit& h : *hits)
      if (h.collider == c) {
        if (hit.distance < h.distance) h = hit;
        return m_closestHitFraction;
      }
    hits->push_back(hit);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;
  }

  const PhysicsSystem& sys;
  const QueryFilter& filter;
  btVector3 from, to;
  float length;
  std::vector<RaycastHit>* hits;
  RaycastHit best;
  float bestFraction = 1.0f;
  // Set by RayClosest before each object; it stays at 1 for RayAll.
  float scale = 1.0f;  // the part of the ray the current test covers
};

// The objects whose boxes a ray crosses, with the fraction of the ray where it enters each.
struct RayCandidates final : btBroadphaseRayCallback {
  // Prepares the ray for Bullet's slab test. The inverse is taken of the full, unnormalized path,
  // so that entry values run from 0 at the start to 1 at the end.
  RayCandidates(const btVector3& from, const btVector3& to, std::vector<std::pair<float, btCollisionObject*>>& out)
      : from(from), out(out) {
    btVector3 d = to - from;
    for (int i = 0; i < 3; ++i) {
      // An axis along which the ray does not move would divide by zero; a huge number stands in
      // for the inverse.
      m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = 1.0f;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
    float enter = 0;
    // A ray that starts within a box enters it behind its start, at a negative value, which is
    // raised to 0 so that such objects sort first.
    if (btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0.0f, 1.0f))
      out.emplace_back(std::max(enter, 0.0f), static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  btVector3 from;
  std::vector<std::pair<float, btCollisionObject*>>& out;
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  // direction must be a unit vector, as the facing test compares its dot product with the normal
  // against a fixed limit.
  SweepCollector(const PhysicsSystem& s, const QueryFilter& f, const btVector3& dir, bool skipStart)
      : sys(s), filter(f), direction(dir), skipStart(skipStart) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return sys.PreFilter(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Only a strictly nearer hit replaces the stored one. Refused hits leave the fraction alone,
    // so the sweep goes on past them to surfaces behind.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // A fraction of 0 means the shape touched this surface at the start; with skipStart such a
    // surface is passed over.
    if (skipStart && r.m_hitFraction <= 0.0f) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // Surfaces the shape moves away from or along do not stop it.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = sys.ColliderAt(r.m_hitCollisionObject, part, index, r.m_hitPointLocal);
    if (!c || !sys.Accepts(filter, *c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    result.fraction = r.m_hitFraction;
    result.point = r.m_hitPointLocal;
    result.normal = n;
    result.collider = c;
    result.object = r.m_hitCollisionObject;
    found = true;
    return r.m_hitFraction;
  }

  const PhysicsSystem& sys;
  const QueryFilter& filter;
  btVector3 direction;
  bool skipStart;
  bool found = false;
  SweepResult result;
};

// Shared base for contact tests of a temporary query object: it turns each Bullet point into a
// collider, a distance and a normal and passes these to OnContact. Distances that get there are 0
// or negative, the negative ones being depths.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
  ContactCollector(const PhysicsSystem& s, const QueryFilter& f, const btCollisionObject* q)
      : sys(s), filter(f), query(q) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The query object is left out so that it is not tested against itself.
    return o != query && sys.PreFilter(filter, o);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                           const btCollisionObjectWrapper* w1, int part1, int index1) override {
    // Bullet also reports points of shapes that are near each other but still apart; these are no
    // overlap.
    if (cp.getDistance() > 0.0f) return 0;
    bool queryIsA = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = queryIsA ? w1 : w0;
    const btCollisionShape* shape = other->getCollisionShape();
    // RefreshCollider stores the collider in its shape's user pointer, so a compound child names
    // its collider directly. Where the shape has none, ColliderAt works it out from the part,
    // index and point.
    auto* c = static_cast<Collider*>(shape ? shape->getUserPointer() : nullptr);
    if (!c) {
      const btVector3& point = queryIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
      c = sys.ColliderAt(other->getCollisionObject(), queryIsA ? part1 : part0, queryIsA ? index1 : index0, point);
    }
    if (!c || !sys.Accepts(filter, *c)) return 0;
    // Normal from the other shape towards the query shape.
    btVector3 n = queryIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    OnContact(*c, cp.getDistance(), n);
    return 0;
  }

  virtual void OnContact(Collider& c, float distance, const btVector3& normal) = 0;

  const PhysicsSystem& sys;
  const QueryFilter& filter;
  const btCollisionObject* query;
};

struct OverlapCollector final : ContactCollector {
  OverlapCollector(const PhysicsSystem& s, const QueryFilter& f, const btCollisionObject* q, size_t limit,
                   std::vector<Collider*>& out)
      : ContactCollector(s, f, q), limit(limit), out(out) {}
  void OnContact(Collider& c, float, const btVector3&) override {
    // Past the limit further colliders are ignored, but the contact test itself still runs to its
    // end.
    if (out.size() >= limit) return;
    // A collider touched at several points is listed once. The search is linear, so its cost grows
    // with the number of colliders found.
    if (std::find(out.begin(), out.end(), &c) == out.end()) out.push_back(&c);
  }
  size_t limit;
  std::vector<Collider*>& out;
};

struct PenetrationCollector final : ContactCollector {
  using ContactCollector::ContactCollector;
  void OnContact(Collider&, float distance, const btVector3& normal) override {
    // Keeps the deepest point alone and does not add pushes together. At distance -0.2 with normal
    // (0,1,0) the push is (0,0.2,0), which moves the query shape out of the other.
    if (distance < deepest) {
      deepest = distance;
      push = normal * -distance;
    }
  }
  // Starts just below zero, so that penetrations of 1e-4 or less are not reported;
  // DeepestPenetration compares with the same number.
  float deepest = -1e-4f;
  btVector3 push{0, 0, 0};
};

struct DeepestCollector final : ContactCollector {
  using ContactCollector::ContactCollector;
  void OnContact(Collider&, float distance, const btVector3&) override { deepest = std::min(deepest, distance); }
  // Stays at BT_LARGE_FLOAT when nothing touches, which is how DeepestAgainst tells its caller so.
  btScalar deepest = BT_LARGE_FLOAT;
};

}  // namespace

// Casts the suspension rays of one body's wheels and remembers what each hit.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(PhysicsSystem& s, BodyProxy& b) : sys_(s), body_(b) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    // Wheels pass through triggers and their own body, and the body's layer decides through the
    // collision matrix what they can stand on.
    QueryFilter f;
    f.hitTriggers = false;
    f.ignoreBody = &body_;
    f.layer = body_.rigidbody->gameObject().layer();
    RaycastHit hit;
    float length = (to - from).length();
    // A ray without length is refused before the division below. Returning null means to Bullet
    // that the wheel found no ground.
    if (length <= 0 || !sys_.RayClosest(from, to, f, &hit)) return nullptr;
    result.m_hitPointInWorld = ToBt(hit.point);
    result.m_hitNormalInWorld = ToBt(hit.normal);
    result.m_distFraction = hit.distance / length;
    // Bullet's wheel data does not keep an engine collider, so the ray's start is stored with it;
    // SyncVehicles finds the wheel's ground by that point.
    hits.emplace_back(from, hit.collider);
    return hit.collider;
  }

  std::vector<std::pair<btVector3, Collider*>> hits;

 private:
  PhysicsSystem& sys_;
  BodyProxy& body_;
};

// Looks the system up in the current world at each call, so callers should not keep the reference
// across a change of world.
PhysicsSystem& CurrentPhysics() { return World::Get().GetSystem<PhysicsSystem>(); }

// ---- life --------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  // The order follows Bullet's needs: the dispatcher takes the configuration, and the world takes
  // all four objects as raw pointers.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              config_.get());
  dynamics_->setGravity(ToBt(gravity_));
  // Static objects are moved rarely; their boxes are refreshed when they move.
  dynamics_->setForceUpdateAllAabbs(false);
  // The filter callback decides which overlapping boxes become pairs, and the near callback
  // decides at each step which of those pairs are worked on.
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  dispatcher_->setNearCallback(&NearCallback);
  boxMesh_ = MakeBoxMeshCreateFunc(false);
  meshBox_ = MakeBoxMeshCreateFunc(true);
  // A pair may reach the dispatcher in either order, so box against mesh and mesh against box are
  // both registered.
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, boxMesh_.get());
  dispatcher_->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, meshBox_.get());
  // A body still for 0.4 s falls asleep, as the engine's bodies do (Bullet waits 2 s).
  gDeactivationTime = kSleepDelay;
  // These hooks and gDeactivationTime are globals of Bullet, so they hold for any Bullet world in
  // the process, not just for this one. They are static functions and find their system through
  // the proxies or colliders.
  gCompoundChildShapePairCallback = &ChildPairCallback;
  gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  // All bits set: at first each layer collides with each other layer and with itself.
  layerCollides_.fill(~0u);
}

PhysicsSystem::~PhysicsSystem() {
  // The world destroys its objects before its systems, so this normally finds
  // nothing registered; whatever is left loses its link here.
  for (Joint* j : jointList_) {
    auto& p = joints_[j];
    // Constraints refer to bodies, so they leave the Bullet world before any body does.
    if (p && p->constraint) dynamics_->removeConstraint(p->constraint.get());
    j->proxy_ = nullptr;
    j->system_ = nullptr;
  }
  joints_.clear();
  jointList_.clear();
  for (auto& [c, p] : colliders_) {
    auto* collider = const_cast<Collider*>(c);
    // Components may outlive the system; with their links cleared they no longer point at freed
    // proxies.
    collider->proxy_ = nullptr;
    collider->system_ = nullptr;
    if (p->own) RemoveObject(*p->own);
  }
  for (auto& [r, b] : bodies_) {
    RemoveBodyFromWorld(*b);
    b->rigidbody->proxy_ = nullptr;
    b->rigidbody->system_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
}

// ---- settings ----------------------------------------------------------------

void PhysicsSystem::set_gravity(const Vector3& g) {
  // The copy is kept because ApplyBodySettings hands gravity to a single body whenever its
  // settings are applied.
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31, not " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  if (ignore) {
    // Both rows are changed to keep the matrix symmetric, so a test may read either one. For
    // layers 3 and 5, row 3 loses bit 5 and row 5 loses bit 3. With a equal to b it is the same
    // bit twice.
    layerCollides_[a] &= ~(1u << b);
    layerCollides_[b] &= ~(1u << a);
  } else {
    layerCollides_[a] |= 1u << b;
    layerCollides_[b] |= 1u << a;
  }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("GetIgnoreLayerCollision: layers must be 0..31, not " + std::to_string(a) + " and " +
               std::to_string(b));
    // Layers out of range answer "not ignored" after the log line.
    return false;
  }
  return ((layerCollides_[a] >> b) & 1u) == 0;
}

void PhysicsSystem::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  // Both colliders must be registered here, because their entries are removed when they leave; a
  // pair stored for an unregistered collider could stay behind.
  if (!a.proxy_ || !b.proxy_ || a.system_ != this || b.system_ != this) {
    Log::Warning("IgnoreCollision: both colliders must be enabled on active objects");
    return;
  }
  // Ordering the two addresses makes (a, b) and (b, a) the same entry.
  PairKey key{std::min(&a, &b), std::max(&a, &b)};
  if (ignore) {
    ignoredPairs_.insert(key);
  } else {
    ignoredPairs_.erase(key);
  }
}

bool PhysicsSystem::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return ignoredPairs_.count(PairKey{std::min(&a, &b), std::max(&a, &b)}) != 0;
}

// The one rule for whether two colliders may meet, used for whole objects, for children of
// compounds and for contacts. Layers index the matrix directly, so they must lie in 0..31.
bool PhysicsSystem::CollidersInteract(const Collider& a, const Collider& b) const {
  int la = a.gameObject().layer(), lb = b.gameObject().layer();
  if (((layerCollides_[la] >> lb) & 1u) == 0) return false;
  return ignoredPairs_.empty() || ignoredPairs_.count(PairKey{std::min(&a, &b), std::max(&a, &b)}) == 0;
}

void PhysicsSystem::Forget(const Collider& c) {
  if (ignoredPairs_.empty()) return;
  // Entries are keyed by address. One left behind could apply to a new collider that is later made
  // at the same address.
  std::erase_if(ignoredPairs_, [&](const PairKey& k) { return k.a == &c || k.b == &c; });
}

// ---- pair filtering ------------------------------------------------------------

bool PhysicsSystem::Mobile(const ObjectProxy& o) { return o.kind != ObjectProxy::Kind::Static; }

// Reads the Rigidbody's setting, not the Bullet flags, so the answer follows isKinematic at once.
bool PhysicsSystem::Dynamic(const ObjectProxy& o) {
  return o.kind == ObjectProxy::Kind::Body && !o.body->rigidbody->isKinematic();
}

// BuildBody gives a body its child's own shape when one convex collider sits at its frame; any
// other shape but the compound therefore means exactly that first child. Null means that the
// children must be judged one at a time.
const Collider* PhysicsSystem::SoleCollider(const ObjectProxy& o) {
  if (o.kind != ObjectProxy::Kind::Body) return o.collider;
  const BodyProxy& b = *o.body;
  return b.body->getCollisionShape() != b.compound.get() ? b.children.front()->collider : nullptr;
}

// Triggers are not made children of a compound, so a body's object is not one; they have Static or
// Follower objects.
bool PhysicsSystem::IsTrigger(const ObjectProxy& o) {
  return (o.kind == ObjectProxy::Kind::Static || o.kind == ObjectProxy::Kind::Follower) && o.collider->isTrigger();
}

// Asked when a pair of boxes begins to overlap, and not again while the pair lasts. It therefore
// looks only at kind and body; layers, ignored pairs and trigger settings are judged at each step
// by ShouldProcess.
bool PhysicsSystem::FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectProxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const ObjectProxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return false;
  if (a->body && a->body == b->body) return false;
  return Mobile(*a) || Mobile(*b);
}

bool PhysicsSystem::ShouldProcess(const ObjectProxy& a, const ObjectProxy& b) const {
  // A trigger carried by a body does not react to the solid colliders of that same body.
  if (a.body && a.body == b.body) return false;
  if (!Mobile(a) && !Mobile(b)) return false;
  if (!IsTrigger(a) && !IsTrigger(b)) {
    // Without a dynamic body, or with one side that collides with nothing, there is
    // nothing to push and nothing to report.
    if (!Dynamic(a) && !Dynamic(b)) return false;
    if (!a.object->hasContactResponse() || !b.object->hasContactResponse()) return false;
  }
  // Compounds have their children filtered one by one (ChildPairCallback).
  const Collider* ca = SoleCollider(a);
  const Collider* cb = SoleCollider(b);
  if (ca && cb) return CollidersInteract(*ca, *cb);
  return true;
}

// Runs for each overlapping pair of boxes in a step. A pair is refused, found to be too far apart,
// or passed to Bullet's own callback, and in all three cases ReleaseUntouched has the last word.
void PhysicsSystem::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info) {
  const ObjectProxy* a = ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  const ObjectProxy* b = ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  if (!a || !b || !a->system->ShouldProcess(*a, *b)) {
    // Leave no stale contacts behind (the pair may have been touching before).
    if (pair.m_algorithm) ClearManifolds(*pair.m_algorithm);
    ReleaseUntouched(pair, dispatcher);
    return;
  }
  // Broadphase boxes hold room around the shapes. Two convex shapes whose own
  // boxes stay apart by more than the room for breaking contacts cannot touch:
  // the narrowphase would find no point and drop every one it kept, so the
  // manifold is emptied here. A pair's first pass still goes through, so that
  // its manifold is made when it would be; a pair at rest keeps what it has.
  if (pair.m_algorithm && dispatcher.needsCollision(a->object.get(), b->object.get()) &&
      Apart(*a->object, *b->object)) {
    ClearManifolds(*pair.m_algorithm);
    ReleaseUntouched(pair, dispatcher);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  ReleaseUntouched(pair, dispatcher);
}

void PhysicsSystem::ReleaseUntouched(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
  // Bullet's islands wake whatever shares a manifold with an awake kinematic
  // object, even an empty one: a body at rest beside a character would never
  // sleep. Such a pair keeps its algorithm only while it touches.
  if (!pair.m_algorithm) return;
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // True when k is an awake kind of kinematic object with contact response and other is a dynamic
  // one. A pair where neither order fits has no such effect and keeps its algorithm.
  auto wakes = [](const btCollisionObject& k, const btCollisionObject& other) {
    return k.isKinematicObject() && k.hasContactResponse() && !other.isStaticOrKinematicObject();
  };
  if (!wakes(*o0, *o1) && !wakes(*o1, *o0)) return;
  // Reused between calls to avoid an allocation for each pair; it is emptied first, as
  // getAllContactManifolds appends.
  thread_local btManifoldArray manifolds;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) return;
  // The algorithm lives in memory of the dispatcher's pool, so its destructor is called by hand
  // and the block is given back. With the pointer null, Bullet makes a new algorithm when the pair
  // is next processed.
  pair.m_algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
  pair.m_algorithm = nullptr;
}

// Empties the points but keeps the algorithm and its manifolds, so the pair can go on without new
// allocations.
void PhysicsSystem::ClearManifolds(btCollisionAlgorithm& algorithm) {
  thread_local btManifoldArray manifolds;  // its room stays for the next pair
  manifolds.resize(0);
  algorithm.getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}

bool PhysicsSystem::Apart(const btCollisionObject& a, const btCollisionObject& b) {
  const btCollisionShape* sa = a.getCollisionShape();
  const btCollisionShape* sb = b.getCollisionShape();
  // Only convex pairs are judged by their boxes; for a compound or a mesh the answer is false and
  // the full test runs.
  if (!sa->isConvex() || !sb->isConvex()) return false;
  btVector3 loA, hiA, loB, hiB;
  sa->getAabb(a.getWorldTransform(), loA, hiA);
  sb->getAabb(b.getWorldTransform(), loB, hiB);
  // Grows one box by the gap and tests for overlap: the shapes are apart by more than the gap if
  // the boxes still miss each other.
  auto apartBy = [&](btScalar gap) {
    const btVector3 room(gap, gap, gap);
    return !TestAabbAgainstAabb2(loA - room, hiA + room, loB, hiB);
  };
  // With Bullet's usual threshold of 0.02 this is 0.04. The cheap test comes first, as most of the
  // work below is needed only if it succeeds.
  const btScalar least = 2 * gContactBreakingThreshold;
  if (!apartBy(least)) return false;
  // The dispatcher keeps a pair's points as far as the smaller shape's own
  // breaking room, which grows with its size.
  const btScalar own = btMin(sa->getContactBreakingThreshold(gContactBreakingThreshold),
                             sb->getContactBreakingThreshold(gContactBreakingThreshold));
  // If the shapes' own room is no larger than least, the first test has already covered it.
  return own <= least || apartBy(own);
}

bool PhysicsSystem::ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const Collider*>(s0 ? s0->getUserPointer() : nullptr);
  auto* b = static_cast<const Collider*>(s1 ? s1->getUserPointer() : nullptr);
  // A shape without a collider, or one whose collider has left the system, is not filtered here
  // and Bullet goes on with the pair.
  if (!a || !b || !a->system_) return true;
  return a->system_->CollidersInteract(*a, *b);
}

// ---- registration ------------------------------------------------------------

bool PhysicsSystem::Live(const Collider& c) const {
  // Checks enabled_ and then the collider's own object and its parents, one by one.
  if (!c.enabled_) return false;
  // An ancestor may already be inactive while this object has not heard yet.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (!t->gameObject().activeInHierarchy()) return false;
  return true;
}

// Puts a collider's own object into the world. The proxy's kind, body and collider must be set
// before the call, and the user pointer before addCollisionObject, because adding may at once ask
// the filter callback about new pairs, and it refuses objects without a proxy.
void PhysicsSystem::AddObject(ObjectProxy& o, int flags) {
  btCollisionObject& obj = *o.object;
  obj.setCollisionFlags(flags);
  obj.setUserPointer(&o);
  if (flags & btCollisionObject::CF_STATIC_OBJECT) {
    // A static object rests until it is touched by something awake. Kinematic ones are set never
    // to fall asleep, since they are moved from outside.
    obj.setActivationState(ISLAND_SLEEPING);
  } else {
    obj.setActivationState(DISABLE_DEACTIVATION);
  }
  o.system = this;
  o.shapeSerial = nextSerial++;
  // The place in objects_ is stored so that RemoveObject need not search for it.
  o.index = objects_.size();
  objects_.push_back(&o);
  dynamics_->addCollisionObject(&obj);
}

void PhysicsSystem::RemoveObject(ObjectProxy& o) {
  // The last entry takes the freed place, so removal costs the same at any size but changes the
  // order. Removing index 1 of five moves entry 4 to 1 and updates its index. The check keeps an
  // object that is not in the list from disturbing it.
  if (o.index < objects_.size() && objects_[o.index] == &o) {
    objects_[o.index] = objects_.back();
    objects_[o.index]->index = o.index;
    objects_.pop_back();
  }
  dynamics_->removeCollisionObject(o.object.get());
}

void PhysicsSystem::ApplyMaterial(btCollisionObject& object, const Collider& c) const {
  const PhysicMaterial* m = c.sharedMaterial().get();
  // The fallback values equal those of a new PhysicMaterial. The dynamic friction is the one
  // Bullet gets.
  object.setFriction(m ? m->dynamicFriction() : 0.6f);
  object.setRestitution(m ? m->bounciness() : 0.0f);
}

// Brings one collider's registration in line with its current state; it serves for the first
// registration, changed settings and changed parents alike. It detaches the collider from whatever
// it was part of, makes a new shape if needed, and attaches it as a wheel, a child of a body, or
// an object of its own.
void PhysicsSystem::RefreshCollider(Collider& c, bool geometryChanged) {
  if (!Live(c)) {
    RemoveCollider(c);
    return;
  }
  auto& slot = colliders_[&c];
  if (!slot) {
    slot = std::make_unique<ColliderProxy>();
    slot->collider = &c;
    // The serial is given once for each registration and survives later refreshes, so the order of
    // a pair does not flip when a collider changes.
    slot->serial = nextSerial++;
    c.proxy_ = slot.get();
    c.system_ = this;
  }
  ColliderProxy& p = *slot;
  // Must come before the shape is replaced, as a Bullet object or compound may still point at the
  // old one.
  Detach(p);

  auto* controller = dynamic_cast<CharacterController*>(&c);
  bool wheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
  Vector3 pos, scale;
  Quaternion rot;
  c.WorldPose(pos, rot, scale);
  // The old shape is reused when neither geometry nor scale changed, for instance when only the
  // parent body did. Wheels have no shape; their rays do the work.
  if (!wheel && (geometryChanged || !p.shape || !SameScale(scale, p.scale))) {
    p.shape = c.CreateShape(scale);
    p.scale = scale;
    if (p.shape) {
      p.shape->setUserPointer(&c);
      p.concave = p.shape->isConcave();
    }
  }
  if (!wheel && !p.shape) {
    RemoveCollider(c);  // no usable geometry yet
    return;
  }
  p.lastPosition = pos;
  p.lastRotation = rot;

  BodyProxy* body = nullptr;
  if (!controller)
    if (Rigidbody* rb = c.gameObject().GetComponentInParent<Rigidbody>(); rb && rb->proxy_ && rb->system_ == this)
      body = rb->proxy_;

  if (wheel) {
    if (!body) return;  // inert until a body appears above it
    // From here the vehicle reads the wheel's settings through its proxy; the whole vehicle is
    // rebuilt because its wheels must match the list one to one.
    p.body = body;
    body->wheels.push_back(&p);
    RebuildVehicle(*body);
    return;
  }
  if (body && !c.isTrigger_) {
    p.body = body;
    p.solid = true;
    // The collider must be in the children list before BuildBody runs, since the compound is made
    // from that list.
    body->children.push_back(&p);
    BuildBody(*body);
    return;
  }

  // What remains gets an object of its own: a controller is kinematic, a trigger under a body
  // follows it as a kinematic object without response, and the rest is static.
  p.own = std::make_unique<ObjectProxy>();
  ObjectProxy& o = *p.own;
  o.collider = &c;
  o.object = std::make_unique<btCollisionObject>();
  o.object->setCollisionShape(p.shape.get());
  o.object->setWorldTransform(MakeTransform(pos, rot));
  o.object->setInterpolationWorldTransform(o.object->getWorldTransform());
  ApplyMaterial(*o.object, c);
  int flags;
  if (controller) {
    o.kind = ObjectProxy::Kind::Controller;
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    // Without contact response, ShouldProcess drops the controller's solid pairs, while its
    // trigger pairs still go through.
    if (!controller->detectCollisions_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  } else if (body) {
    o.kind = ObjectProxy::Kind::Follower;
    o.body = body;
    p.body = body;
    body->triggers.push_back(&p);
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  } else {
    o.kind = ObjectProxy::Kind::Static;
    flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  AddObject(o, flags);
}

// Undoes whatever RefreshCollider attached but keeps the collider's record and shape. Lists are
// changed before BuildBody or RebuildVehicle runs, because both read them.
void PhysicsSystem::Detach(ColliderProxy& p) {
  p.placed = false;
  if (p.own) {
    // The object leaves the world before it is destroyed, as Bullet holds a raw pointer to it.
    RemoveObject(*p.own);
    p.own.reset();
  }
  if (BodyProxy* b = p.body) {
    // Cleared first, so that the record no longer refers to a body it is leaving while that body
    // is rebuilt.
    p.body = nullptr;
    EraseValue(b->triggers, &p);
    if (p.solid) {
      p.solid = false;
      p.child = -1;
      EraseValue(b->children, &p);
      BuildBody(*b);
    }
    if (std::find(b->wheels.begin(), b->wheels.end(), &p) != b->wheels.end()) {
      EraseValue(b->wheels, &p);
      RebuildVehicle(*b);
    }
  }
  // A wheel outside a vehicle is not updated any more, so its last contact is wiped here instead
  // of staying visible.
  if (auto* w = dynamic_cast<WheelCollider*>(p.collider)) {
    w->grounded_ = false;
    w->rpm_ = 0;
    w->hit_ = WheelHit{};
    w->ground_ = nullptr;
  }
}

// Detach and the pair cleanup need the record, so it is erased last. Unknown colliders are
// ignored, which makes a second call do nothing.
void PhysicsSystem::RemoveCollider(Collider& c) {
  auto it = colliders_.find(&c);
  if (it == colliders_.end()) return;
  Detach(*it->second);
  DropPairs(c);
  Forget(c);
  c.proxy_ = nullptr;
  c.system_ = nullptr;
  colliders_.erase(it);
}

// Pairs removed here send no exit event, since exits come only from pairs still listed when the
// next step compares.
void PhysicsSystem::DropPairs(const Collider& c) {
  auto before = pairs_.size();
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
  if (pairs_.size() == before) return;
  // Erasing shifts the later pairs, so the stored places are wrong and the index is built again in
  // full.
  pairIndex_.Clear();
  for (size_t i = 0; i < pairs_.size(); ++i) pairIndex_.Insert(PairKey{pairs_[i].a, pairs_[i].b}, i);
}

// ---- the pair table ----------------------------------------------------------------

void PhysicsSystem::PairTable::Clear() {
  // A slot counts as filled only if its stamp equals stamp_, so raising stamp_ empties the table
  // without touching the slots. An empty table keeps its stamp.
  if (count_ == 0) return;
  count_ = 0;
  if (++stamp_ != 0) return;
  // The stamps came round: every slot is emptied once.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  stamp_ = 1;
}

// Both addresses are mixed by multiplication, and the high bits are folded down because the mask
// keeps only the low ones. The mask works only for a power of two, which Grow ensures by starting
// at 64 and doubling.
size_t PhysicsSystem::PairTable::SlotOf(const PairKey& key) const {
  uint64_t h = reinterpret_cast<uintptr_t>(key.a) * 0x9E3779B97F4A7C15ull ^
               reinterpret_cast<uintptr_t>(key.b) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  return static_cast<size_t>(h) & (slots_.size() - 1);
}

size_t PhysicsSystem::PairTable::Find(const PairKey& key) const {
  // Also covers a table that has no slots yet, for which the mask below would be meaningless.
  if (count_ == 0) return npos;
  for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& s = slots_[i];
    // An empty slot ends the chain of entries with nearby hashes. This holds because entries are
    // not removed singly, only all together by Clear.
    if (s.stamp != stamp_) return npos;
    if (s.a == key.a && s.b == key.b) return s.place;
  }
}

// Returns the place stored for the key, and true if the key is new; a known key keeps its old
// place and the one passed in is ignored.
std::pair<size_t, bool> PhysicsSystem::PairTable::Insert(const PairKey& key, size_t place) {
  // At least half of the slots stay empty, which also makes the probing loops end. With 64 slots
  // 32 entries fit, and the next insert doubles the room.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& s = slots_[i];
    if (s.stamp != stamp_) {
      s = Slot{key.a, key.b, static_cast<uint32_t>(place), stamp_};
      ++count_;
      return {place, true};
    }
    if (s.a == key.a && s.b == key.b) return {s.place, false};
  }
}

void PhysicsSystem::PairTable::Grow() {
  std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
  old.swap(slots_);
  // Insert counts the entries again as they are moved. The new room is large enough for them, so
  // it does not call Grow in turn.
  count_ = 0;
  const uint32_t live = stamp_;
  stamp_ = 1;  // the new room is all empty
  for (const Slot& s : old)
    if (s.stamp == live) Insert(PairKey{s.a, s.b}, s.place);
}

void PhysicsSystem::ReattachColliders(SceneObject& root) {
  // Passes false because only the owner of the colliders changed: shapes of the same scale are
  // reused.
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) RefreshCollider(*c, false);
}

// ---- bodies --------------------------------------------------------------------

btTransform PhysicsSystem::BodyWorldFrame(const BodyProxy& b) const {
  // Bullet places a body by its centre of mass, the engine by its object's origin. An unrotated
  // object at (0,1,0) with com (0,0.5,0) has its frame at (0,1.5,0). WriteBack does the reverse.
  const Transform& t = b.rigidbody->transform();
  Quaternion rot = t.rotation();
  return MakeTransform(t.position() + rot * b.com, rot);
}

// Creates the Bullet body of a Rigidbody, or removes it if an object above is inactive. A body
// already registered is left alone; changed settings go through BodySettingsChanged.
void PhysicsSystem::RefreshBody(Rigidbody& rb) {
  bool live = true;
  for (const Transform* t = &rb.transform(); t; t = t->parent())
    if (!t->gameObject().activeInHierarchy()) live = false;
  if (!live) {
    RemoveBody(rb);
    return;
  }
  if (bodies_.count(&rb)) return;
  auto owned = std::make_unique<BodyProxy>();
  BodyProxy& b = *owned;
  b.rigidbody = &rb;
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  // Set before the btRigidBody is constructed, since its constructor reads the start pose from the
  // motion state.
  b.motion.target = BodyWorldFrame(b);
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), &b.motion, b.compound.get(), btVector3(1, 1, 1));
  auto body = std::make_unique<btRigidBody>(info);
  b.body = body.get();
  b.object.kind = ObjectProxy::Kind::Body;
  b.object.system = this;
  b.object.body = &b;
  b.object.object = std::move(body);
  b.body->setUserPointer(&b.object);
  // The velocities stored on the component carry over, including those that RemoveBody saved when
  // the body was last taken out.
  b.body->setLinearVelocity(ToBt(rb.velocity_));
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  // The links and the map entry must be in place before ReattachColliders runs, because
  // RefreshCollider finds the body through rb.proxy_.
  rb.proxy_ = &b;
  rb.system_ = this;
  bodies_[&rb] = std::move(owned);
  bodyOrder_.push_back(&b);
  bodyOrderDirty_ = true;
  // Gives the body its flags, mass and pose while it has no children yet; only then does it enter
  // the world, as Bullet sorts bodies by these flags when they are added.
  BuildBody(b);
  AddBodyToWorld(b);
  if (rb.sleeping_) b.body->setActivationState(ISLAND_SLEEPING);
  // Colliders below that stood alone until now become children, triggers or wheels of this body,
  // and joints that waited for it can be made.
  ReattachColliders(rb.gameObject());
  RefreshJoints();
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
  auto it = bodies_.find(&rb);
  if (it == bodies_.end()) return;
  BodyProxy& b = *it->second;
  // Constraints refer to the Bullet body and have to go before it. The joints stay registered and
  // are made again if the body returns.
  for (Joint* j : jointList_)
    if (JointProxy* jp = joints_[j].get(); jp && (jp->a == &b || jp->b == &b)) DestroyConstraint(*j);

  // The colliders are noted first and refreshed at the very end: a refresh looks for a body again,
  // and by then this one must be gone, so that they join a body higher up or stand alone.
  std::vector<Collider*> moved;
  for (auto* list : {&b.children, &b.triggers, &b.wheels})
    for (ColliderProxy* p : *list) {
      if (p->own) {
        RemoveObject(*p->own);
        p->own.reset();
      }
      // Cleared by hand so that Detach, called from the later refresh, does not reach for the
      // erased body or rebuild it once for each child.
      p->body = nullptr;
      p->solid = false;
      p->child = -1;
      moved.push_back(p->collider);
    }
  b.children.clear();
  b.triggers.clear();
  b.wheels.clear();
  b.vehicle.reset();
  RemoveBodyFromWorld(b);
  // The settings outlive the simulated body.
  rb.velocity_ = FromBt(b.body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
  rb.sleeping_ = false;
  rb.proxy_ = nullptr;
  rb.system_ = nullptr;
  EraseValue(bodyOrder_, &b);
  bodies_.erase(it);
  for (Collider* c : moved) RefreshCollider(*c, false);
}

void PhysicsSystem::AddBodyToWorld(BodyProxy& b) {
  // The flag makes repeated calls do nothing, so callers can take a body out and put it back
  // without asking Bullet.
  if (b.inWorld) return;
  dynamics_->addRigidBody(b.body);
  b.inWorld = true;
}

void PhysicsSystem::RemoveBodyFromWorld(BodyProxy& b) {
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body);
  b.inWorld = false;
}

// Makes the compound, centre of mass and pose afresh from the current children. It runs when a
// solid collider joins or leaves, when a child's scale changes and on request through RebuildBody.
void PhysicsSystem::BuildBody(BodyProxy& b) {
  b.object.shapeSerial = nextSerial++;
  b.placed = false;
  bool wasInWorld = b.inWorld;
  // The old compound is freed below while the body still points at it, so the body must be outside
  // the world until it has its new shape.
  RemoveBodyFromWorld(b);
  Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  Vector3 objPos = t.position();
  Quaternion objRot = t.rotation();
  Quaternion inv = Quaternion::Inverse(objRot);

  // Centre of mass: as set, or the volume-weighted centre of the solid colliders.
  if (rb.customCenterOfMass_) {
    b.com = rb.centerOfMass_;
  } else {
    Vector3 sum;
    float total = 0;
    for (ColliderProxy* p : b.children) {
      // The bounds are a world-space box, so its centre is turned back into the object's frame.
      // Volumes 1 at x = 0 and 3 at x = 4 put the centre at x = 3.
      Bounds box = p->collider->ComputeBounds();
      Vector3 s = box.size();
      // Flat boxes have no volume; the small minimum still gives them a weight, so that total is
      // not zero when there are children.
      float volume = std::max(s.x * s.y * s.z, 1e-6f);
      sum += (inv * (box.center - objPos)) * volume;
      total += volume;
    }
    b.com = total > 0 ? sum / total : Vector3::zero;
  }
  btTransform frame = MakeTransform(objPos + objRot * b.com, objRot);
  btTransform frameInv = frame.inverse();

  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  b.concaveChild = false;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy& p = *b.children[i];
    Vector3 pos, scale;
    Quaternion rot;
    p.collider->WorldPose(pos, rot, scale);
    // Child poses are relative to the centre of mass, not to the object's origin, so they change
    // whenever com does.
    p.local = frameInv * MakeTransform(pos, rot);
    p.lastPosition = pos;
    p.lastRotation = rot;
    // The index in the compound equals the place in the list; FollowChildren moves children by it,
    // and ColliderAt finds colliders by it.
    p.child = static_cast<int>(i);
    b.compound->addChildShape(p.local, p.shape.get());
    b.concaveChild = b.concaveChild || p.concave;
    if (p.concave && !rb.isKinematic())
      Log::Warning("A non-convex MeshCollider on \"" + p.collider->name() +
                   "\" moves with a dynamic Rigidbody: it collides only with convex shapes");
  }
  // One convex collider at the body's own frame collides as itself: Bullet then
  // skips the compound's pass over its children. Mass and inertia still come
  // from the compound.
  btCollisionShape* shape = b.compound.get();
  // A hull off its pivot is off the frame, as the centre of mass is its bounds'.
  if (b.children.size() == 1 && !b.children[0]->concave &&
      AtFrame(b.children[0]->local, frame.getOrigin().length2()))
    shape = b.children[0]->shape.get();
  b.body->setCollisionShape(shape);
  // The body is placed again even if the object did not move, because the frame shifts with the
  // centre of mass. Setting the interpolation pose too keeps the shift from looking like motion.
  b.body->setWorldTransform(frame);
  b.body->setInterpolationWorldTransform(frame);
  b.motion.target = frame;
  b.lastPosition = objPos;
  b.lastRotation = objRot;
  // Comes after the compound is filled, as the inertia is computed from it.
  ApplyBodySettings(b);
  if (wasInWorld) AddBodyToWorld(b);
}

// Carries all settings of the Rigidbody over to Bullet. It is called with the body out of the
// world, and needs b.compound to be up to date for the inertia.
void PhysicsSystem::ApplyBodySettings(BodyProxy& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  // These three bits are worked out anew; setMassProps also changes the static bit itself,
  // depending on whether the mass is zero.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!rb.detectCollisions_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  if (rb.isKinematic_) {
    // Mass 0 keeps forces and contacts from moving the body; it follows its motion target only and
    // is set not to fall asleep.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(1, 1, 1);
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(rb.mass_, inertia);
    } else {
      // A body without colliders still needs some inertia to turn: a mass of 6 gives 1 about each
      // axis.
      inertia *= rb.mass_ / 6.0f;  // a unit cube
    }
    body.setMassProps(rb.mass_, inertia);
    // The engine lets a body sleep while its kinetic energy per unit of mass stays
    // below kSleepEnergy: so it moves slower than 0.1, and turns slower than its
    // largest moment of inertia allows (a small body may turn faster than a big one).
    const float moment = std::max({inertia.x(), inertia.y(), inertia.z()}) / rb.mass_;
    body.setSleepingThresholds(std::sqrt(2.0f * kSleepEnergy),
                               moment > 0 ? std::sqrt(2.0f * kSleepEnergy / moment) : 0.1f);
    // A body that was kinematic has sleeping switched off. Bullet's setActivationState does not
    // leave that state, so it is forced back.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  body.updateInertiaTensor();
  // The flag stops the world from giving the body its gravity, both when it is added and when
  // world gravity changes.
  body.setFlags(rb.useGravity_ ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  body.setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  // Per-step damping that matches the engine's drag (v /= 1 + drag * dt for small dt).
  body.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
  using RC = RigidbodyConstraints;
  RC c = rb.constraints_;
  // A factor of 0 on an axis blocks the solver and forces from changing the velocity along it.
  body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
  // Frozen axes hold still from now on.
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  // A Bullet body has one friction and one restitution, so the material of the first child stands
  // for the whole body.
  if (!b.children.empty()) ApplyMaterial(body, *b.children.front()->collider);
}

void PhysicsSystem::RebuildBody(Rigidbody& rb) {
  if (rb.proxy_) BuildBody(*rb.proxy_);
}

void PhysicsSystem::BodySettingsChanged(Rigidbody& rb) {
  if (!rb.proxy_) return;
  BodyProxy& b = *rb.proxy_;
  b.placed = false;
  bool wasInWorld = b.inWorld;
  // Bullet sorts bodies into static and moving ones when they are added, so the flags and mass are
  // changed while the body is outside.
  RemoveBodyFromWorld(b);
  bool wasKinematic = b.body->isKinematicObject();
  ApplyBodySettings(b);
  if (wasKinematic != rb.isKinematic_) {
    // A kinematic body starts from where its transform is.
    btTransform frame = BodyWorldFrame(b);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.motion.target = frame;
    if (!rb.isKinematic_) b.body->activate(true);
  }
  if (wasInWorld) AddBodyToWorld(b);
  // Kinematic bodies pair with other things than dynamic ones.
  if (b.body->getBroadphaseHandle())
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher_.get());
}

// ---- vehicles --------------------------------------------------------------------

void PhysicsSystem::RebuildVehicle(BodyProxy& b) {
  // The old vehicle goes first; a body without wheels has none at all. It is not added to the
  // dynamics world as an action, so SyncVehicles updates it.
  b.vehicle.reset();
  if (b.wheels.empty()) return;
  auto v = std::make_unique<VehicleProxy>();
  v->raycaster = std::make_unique<WheelRaycaster>(*this, b);
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body, v->raycaster.get());
  // Axis numbers for right, up and forward: x, y and z.
  v->vehicle->setCoordinateSystem(0, 1, 2);
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    // Wheels are added in list order, so wheel i of the vehicle is b.wheels[i]. SyncVehicles
    // depends on this.
    auto& w = static_cast<WheelCollider&>(*b.wheels[i]->collider);
    // The geometry is refreshed from the wheel's transform before every step.
    v->vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.suspensionDistance_,
                         w.radius_, tuning, false);
  }
  b.vehicle = std::move(v);
}

// Copies the wheel components' settings into Bullet, updates the vehicle, and copies the contact
// results back. It runs before the world's step, so that the wheels' impulses are part of that
// step.
void PhysicsSystem::SyncVehicles(float dt) {
  for (BodyProxy* b : bodyOrder_) {
    if (!b->vehicle || b->rigidbody->isKinematic_) continue;
    btRaycastVehicle& v = *b->vehicle->vehicle;
    bool driven = false;
    for (int i = 0; i < v.getNumWheels(); ++i) {
      const auto& w = static_cast<const WheelCollider&>(*b->wheels[i]->collider);
      // A motor torque or a steering angle different from the last one handed over wakes the body,
      // since otherwise a parked car would not react. The brake does not wake it.
      if (w.motorTorque_ != 0.0f || w.steerAngle_ * Mathf::Deg2Rad != v.getWheelInfo(i).m_steering) driven = true;
    }
    if (driven) b->body->activate();
    // Only the vehicle's own update reads the wheels' settings: a vehicle at rest needs none.
    if (!b->body->isActive()) continue;
    // Bullet wants the wheels in the chassis frame, which lies at the centre of mass, so world
    // values from the transforms are converted with this inverse.
    btTransform inv = b->body->getWorldTransform().inverse();
    // The minimum avoids a division by zero further down. A spring of 30000 on a mass of 1500
    // becomes a stiffness of 20.
    float mass = std::max(b->rigidbody->mass_, 1e-3f);
    for (int i = 0; i < v.getNumWheels(); ++i) {
      auto& w = static_cast<WheelCollider&>(*b->wheels[i]->collider);
      btWheelInfo& info = v.getWheelInfo(i);
      const Transform& t = w.transform();
      info.m_chassisConnectionPointCS = inv * ToBt(t.TransformPoint(w.center_));
      info.m_wheelDirectionCS = inv.getBasis() * ToBt(-t.up());
      // Bullet's forward is up x axle: an axle pointing left makes forward +z.
      info.m_wheelAxleCS = inv.getBasis() * ToBt(-t.right());
      info.m_suspensionRestLength1 = w.suspensionDistance_;
      // Bullet takes this length in centimetres: 0.3 units become 30.
      info.m_maxSuspensionTravelCm = w.suspensionDistance_ * 100.0f;
      info.m_wheelsRadius = w.radius_;
      // Bullet's suspension figures are per unit of chassis mass.
      info.m_suspensionStiffness = w.spring_.spring / mass;
      info.m_wheelsDampingCompression = w.spring_.damper / mass;
      info.m_wheelsDampingRelaxation = w.spring_.damper / mass;
      info.m_frictionSlip = 1.2f;
      info.m_maxSuspensionForce = 1e9f;
      // Torque divided by radius is the force at the rim: 300 at a radius of 0.3 pushes with 1000.
      // The radius must therefore not be zero, here and for the brake.
      v.applyEngineForce(w.motorTorque_ / w.radius_, i);
      // The brake is a per-step impulse limit in Bullet.
      v.setBrake(w.brakeTorque_ / w.radius_ * dt, i);
      v.setSteeringValue(w.steerAngle_ * Mathf::Deg2Rad, i);
    }
    // updateVehicle fills the list again through castRay, so only hits of this step remain.
    b->vehicle->raycaster->hits.clear();
    v.updateVehicle(dt);
    for (int i = 0; i < v.getNumWheels(); ++i) {
      auto& w = static_cast<WheelCollider&>(*b->wheels[i]->collider);
      const btWheelInfo& info = v.getWheelInfo(i);
      w.grounded_ = info.m_raycastInfo.m_isInContact;
      // m_deltaRotation is the angle turned in this step. With 0.2 radians in 0.02 s the wheel
      // turns at 10 radians per second, about 95.5 rpm.
      w.rpm_ = info.m_deltaRotation / dt * 60.0f / (2.0f * Mathf::PI);
      // Reset first, so a wheel in the air reports a default hit and no ground.
      w.hit_ = WheelHit{};
      w.ground_ = nullptr;
      if (w.grounded_) {
        w.hit_.point = FromBt(info.m_raycastInfo.m_contactPointWS);
        w.hit_.normal = FromBt(info.m_raycastInfo.m_contactNormalWS);
        w.hit_.force = info.m_wheelsSuspensionForce;
        // A wheel's ray starts at its hard point, so the hit that began within 1e-4 units of it
        // belongs to this wheel.
        for (auto& [from, collider] : b->vehicle->raycaster->hits)
          if ((from - info.m_raycastInfo.m_hardPointWS).length2() < 1e-8f) w.ground_ = collider;
      }
    }
  }
}

// ---- joints ---------------------------------------------------------------------

void PhysicsSystem::RefreshJoint(Joint& joint) {
  // As with bodies, one inactive object above is enough to take the joint out.
  bool live = true;
  for (const Transform* t = &joint.transform(); t; t = t->parent())
    if (!t->gameObject().activeInHierarchy()) live = false;
  if (!live) {
    RemoveJoint(joint);
    return;
  }
  auto& slot = joints_[&joint];
  if (!slot) {
    slot = std::make_unique<JointProxy>();
    jointList_.push_back(&joint);
    joint.proxy_ = slot.get();
    joint.system_ = this;
  }
  // RefreshJoints leaves existing constraints alone if their bodies did not change, so the old one
  // has to go for new settings to take effect.
  DestroyConstraint(joint);  // made again with the current settings
  RefreshJoints();
}

void PhysicsSystem::RemoveJoint(Joint& joint) {
  auto it = joints_.find(&joint);
  if (it == joints_.end()) return;
  // The constraint leaves Bullet before its record is freed, and the joint's links are cleared
  // last.
  DestroyConstraint(joint);
  joints_.erase(it);
  EraseValue(jointList_, &joint);
  joint.proxy_ = nullptr;
  joint.system_ = nullptr;
}

void PhysicsSystem::DestroyConstraint(Joint& joint) {
  JointProxy* p = joints_[&joint].get();
  if (!p || !p->constraint) return;
  dynamics_->removeConstraint(p->constraint.get());
  p->constraint.reset();
  p->a = p->b = nullptr;
}

// Compares each joint with the bodies available now: constraints whose bodies have gone or changed
// are removed, and missing ones are made if possible. It may be called at any change, because
// joints that already fit are skipped.
void PhysicsSystem::RefreshJoints() {
  for (Joint* j : jointList_) {
    JointProxy& p = *joints_[j];
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyProxy* a = own && own->system_ == this ? own->proxy_ : nullptr;
    Rigidbody* other = j->connected_.get();
    BodyProxy* b = other && other->system_ == this ? other->proxy_ : nullptr;
    // The joint's own object needs a registered body. Without a connected body the joint holds to
    // the world; with one, that body must be registered too and must not be the same body.
    bool ok = a && (!other || b) && a != b;
    if (p.constraint && (!ok || p.a != a || p.b != b)) DestroyConstraint(*j);
    if (!ok || p.constraint) continue;

    const Transform& t = j->transform();
    Vector3 x = t.TransformDirection(j->axis_).normalized();
    // A normalized vector has length 1, or near 0 if the axis was zero, so 0.5 tells the two
    // apart.
    if (x.sqrMagnitude() < 0.5f) x = t.right();
    Vector3 y = t.TransformDirection(j->SecondaryAxis());
    // Takes away the part of y along x, which leaves it at a right angle. With x = (1,0,0) and a
    // secondary axis of (1,1,0), y becomes (0,1,0).
    y = (y - x * Vector3::Dot(x, y)).normalized();
    if (y.sqrMagnitude() < 0.5f) {
      // The secondary axis was zero or parallel to x, so any perpendicular will do. Up is used
      // unless x itself points nearly along it.
      y = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::right).normalized();
    }
    Vector3 z = Vector3::Cross(x, y);
    // btMatrix3x3 takes its numbers row by row, so the three axes end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frame(basis, ToBt(t.TransformPoint(j->anchor_)));
    // The same world frame is expressed in each body, so the poses at this moment become the
    // joint's rest position. Without a second body it stays in world space.
    btTransform frameA = a->body->getWorldTransform().inverse() * frame;
    btTransform frameB = b ? b->body->getWorldTransform().inverse() * frame : frame;
    p.constraint = j->CreateConstraint(*a->body, b ? b->body : nullptr, frameA, frameB);
    // If no constraint was made, p.a and p.b stay null and the next call tries again.
    if (!p.constraint) continue;
    p.a = a;
    p.b = b;
    dynamics_->addConstraint(p.constraint.get(), !j->enableCollision_);
    // Sleeping bodies would not feel the new joint, so both are woken.
    a->body->activate(true);
    if (b) b->body->activate(true);
  }
}

// ---- poses -------------------------------------------------------------------------

void PhysicsSystem::SyncCollider(ColliderProxy& p) {
  // Only for colliders with an object of their own; children of a compound are followed by
  // SyncBody.
  if (!p.own) return;
  Collider& c = *p.collider;
  const uint32_t version = c.transform().poseVersion();
  // The version check skips the pose computation for colliders whose transform has not changed
  // since the last sync.
  if (p.placed && p.placedVersion == version) return;
  p.placed = true;
  p.placedVersion = version;
  Vector3 pos, scale;
  Quaternion rot;
  c.WorldPose(pos, rot, scale);
  btCollisionObject& obj = *p.own->object;
  // A new scale needs a new shape. The object is given it before the old one is freed, the roomy
  // box is dropped because it was sized for the old shape, and cached pairs are cleaned because
  // their algorithms refer to the old one.
  if (!SameScale(scale, p.scale)) {
    std::unique_ptr<btCollisionShape> shape = c.CreateShape(scale);
    if (shape) {
      shape->setUserPointer(&c);
      obj.setCollisionShape(shape.get());
      p.shape = std::move(shape);
      p.own->shapeSerial = nextSerial++;
      p.concave = p.shape->isConcave();
      p.own->roomy = false;
      if (obj.getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(obj.getBroadphaseHandle(), dispatcher_.get());
    }
    // Stored even if no shape could be made, so that the attempt is not repeated at each sync.
    p.scale = scale;
  } else if (SamePose(pos, rot, p.lastPosition, p.lastRotation)) {
    return;
  }
  btTransform pose = MakeTransform(pos, rot);
  obj.setWorldTransform(pose);
  obj.setInterpolationWorldTransform(pose);
  if (p.own->kind == ObjectProxy::Kind::Static) {
    // Static objects get boxes with spare room, as they are not refreshed by the step; the others
    // get an exact update.
    MoveStaticBounds(*p.own);
  } else {
    dynamics_->updateSingleAabb(&obj);
  }
  p.lastPosition = pos;
  p.lastRotation = rot;
}

void PhysicsSystem::MoveStaticBounds(ObjectProxy& o) {
  btCollisionObject& obj = *o.object;
  // Without a broadphase handle the object is not in the world and has no box to move.
  if (!obj.getBroadphaseHandle()) return;
  btVector3 lo, hi;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
  // As the world's own update does: room for contacts about to break.
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  // A character's colliders move this far in a few steps: the tree is searched
  // for new neighbours once in those steps, not at each. The same box again
  // only tells the broadphase that the object still moves, so that it does not
  // take it for still and shift it between its trees.
  if (!(o.roomy && lo.x() >= o.roomMin.x() && lo.y() >= o.roomMin.y() && lo.z() >= o.roomMin.z() &&
        hi.x() <= o.roomMax.x() && hi.y() <= o.roomMax.y() && hi.z() <= o.roomMax.z())) {
    // A box from 0 to 1 is first widened by Bullet's threshold, then by 0.25 on each side. As long
    // as the object stays within that room, the stored box is used again.
    const btVector3 room(kStaticRoom, kStaticRoom, kStaticRoom);
    o.roomMin = lo - room;
    o.roomMax = hi + room;
    o.roomy = true;
  }
  broadphase_->setAabb(obj.getBroadphaseHandle(), o.roomMin, o.roomMax, dispatcher_.get());
}

// The body's frame, made only when something needs it: a body at rest whose
// colliders sit on its own object needs none.
struct PhysicsSystem::LazyFrame {
  // These refer to locals of SyncBody, so the frame must not be kept beyond that call.
  const Vector3& pos;
  const Quaternion& rot;
  const Vector3& com;
  btTransform at;
  bool made = false;

  const btTransform& operator()() {
    if (!made) {
      at = MakeTransform(pos + rot * com, rot);
      made = true;
    }
    return at;
  }
};

// Colliders below the body may move on their own (or change scale): a moved
// one is placed anew in the compound.
PhysicsSystem::ChildChanges PhysicsSystem::FollowChildren(BodyProxy& b, LazyFrame& frame) {
  // Reports what changed and leaves the larger work to SyncBody: a new scale asks for a rebuild, a
  // moved child only for new bounds.
  ChildChanges changes;
  btTransform frameInv;
  bool inverted = false;  // the inverse only when a child off the body's object needs it
  for (ColliderProxy* p : b.children) {
    if (OnBodyObject(*p, b)) {
      // It moves with the body: only a new scale changes it (its own changes rebuild the body).
      if (!SameScale(p->collider->transform().lossyScale(), p->scale)) changes.rebuild = true;
      continue;
    }
    // Such a child may move while the body's own transform keeps its version, so SyncBody must not
    // skip this body next time.
    changes.allOnObject = false;
    Vector3 cp, cs;
    Quaternion cr;
    p->collider->WorldPose(cp, cr, cs);
    if (!SameScale(cs, p->scale)) {
      changes.rebuild = true;
      continue;
    }
    if (!inverted) {
      frameInv = frame().inverse();
      inverted = true;
    }
    btTransform local = frameInv * MakeTransform(cp, cr);
    // The exact comparison is cheap and settles most children; only a difference leads to the
    // tolerance test, which needs quaternions.
    if (!(local == p->local)) {
      if ((local.getOrigin() - p->local.getOrigin()).length2() > 1e-12f ||
          std::fabs(local.getRotation().dot(p->local.getRotation())) < 1.0f - 1e-7f) {
        p->local = local;
        // The false leaves the compound's bounds as they are, since RefitCompound computes them
        // once after all children have been moved.
        b.compound->updateChildTransform(p->child, local, false);
        changes.moved = true;
      }
    }
  }
  return changes;
}

// New shapes for the colliders whose world scale changed.
void PhysicsSystem::RescaleChildren(BodyProxy& b) {
  for (ColliderProxy* p : b.children) {
    Vector3 cp, cs;
    Quaternion cr;
    p->collider->WorldPose(cp, cr, cs);
    // Children with the same scale keep their shape. The caller must run BuildBody afterwards, as
    // the compound still holds the old shapes.
    if (SameScale(cs, p->scale)) continue;
    if (auto shape = p->collider->CreateShape(cs)) {
      shape->setUserPointer(p->collider);
      p->shape = std::move(shape);
      p->concave = p->shape->isConcave();
    }
    p->scale = cs;
  }
}

// The compound's bounds after a child moved in it.
void PhysicsSystem::RefitCompound(BodyProxy& b) {
  if (b.body->getCollisionShape() != b.compound.get()) {
    // The lone collider left the body's frame: the compound places it now.
    b.body->setCollisionShape(b.compound.get());
    // Cached pairs hold algorithms chosen for the lone convex shape, which do not fit a compound.
    if (b.inWorld && b.body->getBroadphaseHandle())
      broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher_.get());
  }
  b.compound->recalculateLocalAabb();
  if (b.inWorld) dynamics_->updateSingleAabb(b.body);
}

// Brings a body in line with changes made to its transform or its children since the last sync.
// Transforms that WriteBack set itself do not count as moves, because it stores the same pose in
// lastPosition and lastRotation.
void PhysicsSystem::SyncBody(BodyProxy& b) {
  Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  const uint32_t version = t.poseVersion();
  // Nothing has moved since it was placed, and no move was asked for.
  if (b.placed && b.placedVersion == version && !b.hasMoveTarget) return;
  Vector3 pos = t.position();
  Quaternion rot = t.rotation();
  bool teleported = !SamePose(pos, rot, b.lastPosition, b.lastRotation);

  LazyFrame frame{pos, rot, b.com, btTransform(), false};
  const ChildChanges changes = FollowChildren(b, frame);
  if (changes.rebuild) {
    // Shapes first, then the body made from them. BuildBody also takes in the current pose, so
    // nothing else is left to do.
    RescaleChildren(b);
    BuildBody(b);
    return;
  }
  if (changes.moved) RefitCompound(b);

  if (rb.isKinematic_) {
    if (teleported) {
      // Setting world, interpolation and target pose together makes a jump: Bullet sees no
      // distance covered and gives the body no speed.
      b.body->setWorldTransform(frame());
      b.body->setInterpolationWorldTransform(frame());
      b.motion.target = frame();
    }
    if (b.hasMoveTarget) {
      // Only the target moves here. Bullet derives the body's velocity from the way to it in the
      // step, so things in its path are pushed.
      b.motion.target = MakeTransform(b.movePosition + b.moveRotation * b.com, b.moveRotation);
    } else if (teleported) {
      b.motion.target = frame();
    }
  } else if (teleported) {
    // A dynamic body keeps its velocity when it is placed elsewhere. It is woken, since it may
    // have lost its support, and its box is updated at once so that queries before the next step
    // find it.
    b.body->setWorldTransform(frame());
    b.body->setInterpolationWorldTransform(frame());
    b.body->activate(true);
    if (b.inWorld) dynamics_->updateSingleAabb(b.body);
  } else if (b.hasMoveTarget) {
    b.hasMoveTarget = false;
  }
  b.lastPosition = pos;
  b.lastRotation = rot;
  // With children on other objects the body is looked at again on each sync.
  b.placed = changes.allOnObject;
  b.placedVersion = version;
}

void PhysicsSystem::SyncTransforms() {
  // objects_ holds only colliders with an object of their own, added by AddObject; bodies are kept
  // in bodyOrder_ and follow in the second loop.
  for (size_t i = 0; i < objects_.size(); ++i) SyncCollider(*objects_[i]->collider->proxy_);
  for (size_t i = 0; i < bodyOrder_.size(); ++i) SyncBody(*bodyOrder_[i]);
}

// Places a controller's object directly, without going through its transform, so that queries see
// it where it has just moved. Controllers stay upright, so the rotation is identity.
void PhysicsSystem::MoveController(CharacterController& controller, const Vector3& centre) {
  ColliderProxy* p = controller.proxy_;
  if (!p || !p->own) return;
  btTransform pose = MakeTransform(centre, Quaternion::identity);
  p->own->object->setWorldTransform(pose);
  p->own->object->setInterpolationWorldTransform(pose);
  dynamics_->updateSingleAabb(p->own->object.get());
  p->lastPosition = centre;
  p->lastRotation = Quaternion::identity;
  p->placed = false;  // the transform may still be elsewhere
}

void PhysicsSystem::WriteBack() {
  // Parents must be written before their children, because moving a parent carries its children
  // along and would spoil a pose already written. Sorting by depth gives that order, and is done
  // only after bodies were added.
  if (bodyOrderDirty_) {
    for (BodyProxy* b : bodyOrder_) {
      b->depth = 0;
      for (const Transform* t = b->rigidbody->transform().parent(); t; t = t->parent()) ++b->depth;
    }
    std::stable_sort(bodyOrder_.begin(), bodyOrder_.end(),
                     [](const BodyProxy* a, const BodyProxy* b) { return a->depth < b->depth; });
    bodyOrderDirty_ = false;
  }
  for (BodyProxy* b : bodyOrder_) {
    Rigidbody& rb = *b->rigidbody;
    if (rb.isKinematic_) {
      // A kinematic body is moved by its transform, so it is written back only if a move target
      // was asked for. The request is used up here.
      if (!b->hasMoveTarget) continue;
      b->hasMoveTarget = false;
    } else if (!b->body->isActive()) {
      continue;
    }
    const btTransform& w = b->body->getWorldTransform();
    Quaternion rot = FromBt(w.getRotation());
    // Takes the centre of mass out again: a frame at (0,1.5,0) with com (0,0.5,0) puts the object
    // at (0,1,0).
    Vector3 pos = FromBt(w.getOrigin()) - rot * b->com;
    rb.transform().SetPositionAndRotation(pos, rot);
    // Without this the next SyncBody would take the step's own motion for a teleport.
    b->lastPosition = pos;
    b->lastRotation = rot;
  }
}

// ---- the step ---------------------------------------------------------------------

void PhysicsSystem::FixedStep(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  // With nothing registered there is nothing to simulate, and pairs of the last step are
  // forgotten.
  if (objects_.empty() && bodies_.empty()) {
    pairs_.clear();
    pairIndex_.Clear();
    return;
  }
  // The order matters from here on: poses are read before velocities are saved, vehicles act
  // before the step, and events come last, when transforms already show the new poses.
  SyncTransforms();
  for (BodyProxy* b : bodyOrder_) {
    // The solver changes velocities when things hit, so the values before the step are kept for
    // the relative velocity in collision events.
    b->preVelocity = b->body->getLinearVelocity();
    b->preAngular = b->body->getAngularVelocity();
  }
  SyncVehicles(dt);
  // With 0 as the number of substeps Bullet makes exactly one step of length dt, without
  // interpolation.
  dynamics_->stepSimulation(dt, 0, dt);
  WriteBack();
  GatherPairs();
  DispatchEvents();
}

// ---- contacts -----------------------------------------------------------------------

Collider* PhysicsSystem::ColliderAt(const btCollisionObject* object, int shapePart, int index,
                                    const btVector3& point) const {
  // Works out which collider a Bullet result belongs to. Objects other than bodies stand for one
  // collider, so only bodies need the part, index and point.
  const ObjectProxy* o = ProxyOf(object);
  if (!o) return nullptr;
  if (o->kind != ObjectProxy::Kind::Body) return o->collider;
  const auto& children = o->body->children;
  if (children.empty()) return nullptr;
  // For a convex child of a compound Bullet gives part -1 and the child's number as index. A part
  // of 0 or more means that the index counts triangles.
  if (shapePart < 0 && index >= 0 && index < static_cast<int>(children.size()) && !children[index]->concave)
    return children[index]->collider;
  // A triangle of a non-convex child hides the child's index: take the child
  // whose box holds the point.
  for (ColliderProxy* p : children) {
    if (!p->concave) continue;
    btVector3 lo, hi;
    p->shape->getAabb(object->getWorldTransform() * p->local, lo, hi);
    // The point may lie slightly off the surface, so the box is widened by 0.01.
    btVector3 pad(0.01f, 0.01f, 0.01f);
    lo -= pad;
    hi += pad;
    if (point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() && point.x() <= hi.x() &&
        point.y() <= hi.y() && point.z() <= hi.z())
      return p->collider;
  }
  // Reached by a body that uses its lone child's shape, as there is no index then, and when no box
  // holds the point.
  return children.front()->collider;
}

btVector3 PhysicsSystem::VelocityAt(const Collider& c, const btVector3& point, bool beforeStep) const {
  const ColliderProxy* p = c.proxy_;
  if (!p) return btVector3(0, 0, 0);
  if (p->body) {
    const BodyProxy& b = *p->body;
    // The velocity at a point is v + w x r, with r measured from the centre of mass. Spinning at 2
    // about y, a point 1 out along x moves at (0,0,-2).
    btVector3 rel = point - b.body->getCenterOfMassPosition();
    if (beforeStep) return b.preVelocity + b.preAngular.cross(rel);
    return b.body->getVelocityInLocalPoint(rel);
  }
  if (p->own && p->own->kind == ObjectProxy::Kind::Controller)
    return ToBt(static_cast<const CharacterController&>(c).velocity());
  return btVector3(0, 0, 0);
}

void PhysicsSystem::GatherPairs() {
  // Lists and indexes are swapped together, since previousIndex_ must refer to places in
  // previous_. Swapping also keeps the memory of both for later steps.
  previous_.swap(pairs_);
  std::swap(previousIndex_, pairIndex_);
  pairs_.clear();
  pairIndex_.Clear();
  contacts_.clear();
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) GatherManifold(dispatcher_->getManifoldByIndexInternal(i));
}

// The pairs and contacts of one manifold; a sleeping pair's contacts are not kept.
void PhysicsSystem::GatherManifold(btPersistentManifold* m) {
  int contacts = m->getNumContacts();
  // Boxes may overlap without a contact, which leaves an empty manifold.
  if (contacts == 0) return;
  const ObjectProxy* oa = ProxyOf(m->getBody0());
  const ObjectProxy* ob = ProxyOf(m->getBody1());
  if (!oa || !ob) return;
  // Bullet keeps the contacts of sleeping bodies as they were: such a touch goes
  // on, but sleeping bodies hear no stay of it, in a still trigger neither.
  // A trigger carried by a body never sleeps in Bullet: it rests with its body.
  auto awake = [](const ObjectProxy& o, const btCollisionObject* obj) {
    return o.kind == ObjectProxy::Kind::Follower && o.body ? o.body->body->isActive() : obj->isActive();
  };
  // True only if neither side is awake; one awake side is enough for the pair to go on as usual.
  const bool resting = !awake(*oa, m->getBody0()) && !awake(*ob, m->getBody1());
  // Without a non-convex child on either side every contact of a manifold
  // stands for the same two colliders: once that pair is known to sleep, the
  // rest of its contacts add nothing.
  // So their colliders, and then their pair, are worked out once.
  const bool onePair = !(oa->body && oa->body->concaveChild) && !(ob->body && ob->body->concaveChild);
  // These hold the result for the current pair of colliders. With onePair they are set at the
  // first contact and used for the rest; otherwise each contact sets them again.
  Collider* ca = nullptr;
  Collider* cb = nullptr;
  bool trigger = false, swapped = false, meets = false;
  size_t place = PairTable::npos;
  for (int j = 0; j < contacts; ++j) {
    const btManifoldPoint& cp = m->getContactPoint(j);
    if (j == 0 || !onePair) {
      // Only a body stands for more than one collider.
      ca = oa->kind != ObjectProxy::Kind::Body
               ? oa->collider
               : ColliderAt(m->getBody0(), cp.m_partId0, cp.m_index0, cp.getPositionWorldOnA());
      cb = ob->kind != ObjectProxy::Kind::Body
               ? ob->collider
               : ColliderAt(m->getBody1(), cp.m_partId1, cp.m_index1, cp.getPositionWorldOnB());
      meets = ca && cb && ca != cb;
      if (meets) {
        trigger = ca->isTrigger() || cb->isTrigger();
        meets = (trigger || Dynamic(*oa) || Dynamic(*ob)) && CollidersInteract(*ca, *cb);
      }
      // Pairs are ordered by registration so that delivery order is repeatable.
      swapped = meets && ca->proxy_->serial > cb->proxy_->serial;
      // The lower serial comes first, so a pair has the same key in each step whichever side
      // Bullet lists first. The normal is turned to match below.
      if (swapped) std::swap(ca, cb);
      place = PairTable::npos;
    }
    if (!meets) {
      if (onePair) break;
      continue;
    }
    // Solid colliders count as touching with a gap of up to 0.01, triggers only once they really
    // overlap. A gap of 0.005 is thus a collision but no trigger event.
    if (cp.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
    const btVector3 normal = swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;  // from b towards a
    if (place == PairTable::npos) {
      PairKey key{ca, cb};
      // The place handed in is where the pair will stand, so exactly one push_back to pairs_ must
      // follow when added is true. Another manifold may already have added the pair; then its
      // place comes back.
      auto [at, added] = pairIndex_.Insert(key, pairs_.size());
      place = at;
      if (added) {
        const size_t before = previousIndex_.Find(key);
        const bool seen = before != PairTable::npos;
        // Marks the old entry as still touching; DispatchEvents sends an exit for those left
        // unmarked.
        if (seen) previous_[before].stays = true;
        if (resting && seen) {
          // The pair is listed without contacts and marked asleep: it causes no stay event, yet
          // the next step still finds it and sends neither an exit nor a second enter.
          pairs_.push_back(Pair{ca, cb, trigger, btVector3(0, 0, 0), true});
          pairs_.back().seen = true;
          if (onePair) break;
          continue;
        }
        btVector3 point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
        // The velocity of b as seen from a, taken at the contact point from the values before the
        // step. It is set by the first contact that counts.
        pairs_.push_back(Pair{ca, cb, trigger, VelocityAt(*cb, point, true) - VelocityAt(*ca, point, true)});
        pairs_.back().seen = seen;
      }
    }
    Pair& pair = pairs_[place];
    // A trigger keeps no contacts: once its pair is known, so is all the
    // manifold says of it.
    if (pair.asleep || trigger) {
      if (onePair) break;
      continue;
    }
    AddContact(pair, cp, normal);
  }
}

// A contact appended to its pair's list.
void PhysicsSystem::AddContact(Pair& pair, const btManifoldPoint& cp, const btVector3& normal) {
  // The position is the middle between the points on both surfaces. Contacts of different pairs
  // may be mixed in contacts_, so those of one pair are linked by index, which stays valid when
  // the vector grows; -1 ends the chain.
  btVector3 point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
  const int at = static_cast<int>(contacts_.size());
  contacts_.push_back(ContactRecord{point, normal, cp.getDistance(), cp.getAppliedImpulse(), -1});
  if (pair.lastContact >= 0) {
    contacts_[static_cast<size_t>(pair.lastContact)].next = at;
  } else {
    pair.firstContact = at;
  }
  pair.lastContact = at;
}

// Calls the handlers on the collider's own object, and on its Rigidbody's object if that is
// another one. collision is null for triggers and is read only for solid contacts.
void PhysicsSystem::Deliver(Collider& self, Collider& other, EventKind kind, bool trigger,
                            const Collision* collision) {
  SceneObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  for (size_t k = 0; k < 2; ++k) {
    SceneObject* target = targets[k];
    if (!target) continue;
    // The list kept for the target's stamp, or one gathered into the spare
    // room. Either is borrowed while it runs, so that a handler that gets here
    // again gathers its own.
    const uint64_t stamp = target->transform().hierarchyStamp();
    std::vector<Ref<Behaviour>> receivers;
    if (ColliderProxy* p = self.proxy_;
        p && stamp != 0 && p->hearers[k].stamp == stamp && p->hearers[k].object == target) {
      receivers.swap(p->hearers[k].behaviours);
      p->hearers[k].stamp = 0;
    } else {
      receivers.swap(receivers_);
      receivers.clear();
      for (const auto& c : target->components())
        if (auto* b = ComponentCast<Behaviour>(c.get())) receivers.emplace_back(b);
    }
    for (const Ref<Behaviour>& r : receivers) {
      // A handler may destroy or deactivate things, so each behaviour is checked again right
      // before its call.
      Behaviour* b = r.get();
      // Switched-off behaviours hear contacts too, as in the engine, so they can switch on.
      if (!b || !b->gameObject().activeInHierarchy()) continue;
      if (trigger) {
        switch (kind) {
          case EventKind::Enter: b->OnTriggerEnter(other); break;
          case EventKind::Stay: b->OnTriggerStay(other); break;
          case EventKind::Exit: b->OnTriggerExit(other); break;
        }
      } else {
        switch (kind) {
          case EventKind::Enter: b->OnCollisionEnter(*collision); break;
          case EventKind::Stay: b->OnCollisionStay(*collision); break;
          case EventKind::Exit: b->OnCollisionExit(*collision); break;
        }
      }
    }
    // Kept for the stamp it was gathered at, unless the collider left the world.
    if (ColliderProxy* p = self.proxy_; p && stamp != 0) {
      ColliderProxy::Hearers& kept = p->hearers[k];
      kept.object = target;
      kept.stamp = stamp;
      kept.behaviours.swap(receivers);
    }
    receivers.clear();
    // Whichever of the two vectors has more room is kept as the spare, so allocations die down
    // over time.
    if (receivers.capacity() >= receivers_.capacity()) receivers.swap(receivers_);
  }
}

// Turns this step's and the last step's pairs into events and delivers them. All events are listed
// before the first handler runs, since handlers may remove colliders and so change pairs_.
void PhysicsSystem::DispatchEvents() {
  std::vector<Event> events;
  events.swap(events_);
  events.clear();
  for (const Pair& p : pairs_) {
    if (p.asleep) continue;
    // A pair that was there in the last step stays, and a new one enters.
    events.push_back(Event{p.seen ? EventKind::Stay : EventKind::Enter, p.a, p.b, p.trigger, p.relativeVelocity,
                           p.firstContact});
  }
  for (const Pair& p : previous_)
    if (!p.stays) events.push_back(Event{EventKind::Exit, p.a, p.b, p.trigger, p.relativeVelocity, -1});
  previous_.clear();
  previousIndex_.Clear();
  // The contacts go with the events: the next step gathers into other room.
  std::vector<ContactRecord> contacts;
  contacts.swap(contacts_);

  for (const Event& e : events) {
    // An earlier handler may have taken either collider out of the world.
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || !a->proxy_ || !b->proxy_) continue;
    if (e.trigger) {
      Deliver(*a, *b, e.kind, true, nullptr);
      // Checked again because the first side's handlers may have removed a collider.
      if (a->proxy_ && b->proxy_) Deliver(*b, *a, e.kind, true, nullptr);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      if (!self->proxy_ || !other->proxy_) break;
      // Values are stored as seen by a: the normal points towards it. For b, normal, impulse and
      // velocity are negated. An impulse of 3 along (0,1,0) reaches a as (0,3,0) and b as
      // (0,-3,0).
      float sign = side == 0 ? 1.0f : -1.0f;
      std::vector<ContactPoint> points;
      points.swap(points_);
      points.clear();
      btVector3 impulse(0, 0, 0);
      for (int i = e.firstContact; i >= 0; i = contacts[static_cast<size_t>(i)].next) {
        const ContactRecord& r = contacts[static_cast<size_t>(i)];
        btVector3 n = r.normalOnB * sign;
        points.push_back(ContactPoint{FromBt(r.point), FromBt(n), r.distance, self, other});
        impulse += n * r.impulse;
      }
      Collision collision(other, std::move(points), FromBt(e.relativeVelocity * sign), FromBt(impulse));
      Deliver(*self, *other, e.kind, false, &collision);
      // The collision took over the vector; its room is fetched back for the next event once the
      // handlers are done.
      if (collision.contacts_.capacity() >= points_.capacity()) points_.swap(collision.contacts_);
    }
  }
  events.clear();
  if (events.capacity() >= events_.capacity()) events.swap(events_);
  if (contacts.capacity() >= contacts_.capacity()) contacts.swap(contacts_);
}

// ---- queries --------------------------------------------------------------------------

QueryFilter PhysicsSystem::MakeFilter(int mask, QueryTriggerInteraction q) const {
  // The fields for ignored objects and the layer keep their defaults here; callers such as
  // WheelRaycaster set them for themselves.
  QueryFilter f;
  f.mask = mask;
  f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  return f;
}

// The full test for one collider. The cheap checks come first and the walk up the hierarchy for
// ignoreRoot comes last.
bool PhysicsSystem::Accepts(const QueryFilter& f, const Collider& c) const {
  if (&c == f.self) return false;
  int layer = c.gameObject().layer();
  // Bit n of the mask stands for layer n: with DefaultRaycastLayers bit 2 is clear, so layer 2 is
  // refused.
  if (((static_cast<uint32_t>(f.mask) >> layer) & 1u) == 0) return false;
  if (!f.hitTriggers && c.isTrigger()) return false;
  // A negative layer means that the query has no layer of its own, and the collision matrix is not
  // asked.
  if (f.layer >= 0 && ((layerCollides_[f.layer] >> layer) & 1u) == 0) return false;
  if (f.self && GetIgnoreCollision(*f.self, c)) return false;
  if (f.ignoreRoot && InSubtree(c, f.ignoreRoot)) return false;
  return true;
}

// Decides whether a whole object is worth testing. For a body a yes only means that some child may
// be hit, so the collectors call Accepts again for the child they find.
bool PhysicsSystem::PreFilter(const QueryFilter& f, const btCollisionObject* object) const {
  const ObjectProxy* o = ProxyOf(object);
  if (!o || o == f.ignoreObject) return false;
  if (f.ignoreBody && o->body == f.ignoreBody) return false;
  if (o->kind != ObjectProxy::Kind::Body) return Accepts(f, *o->collider);
  // A hit on a body counts only for a child the filter accepts: a body none of
  // whose children it accepts (a character's own, which its sweeps start inside)
  // is not tested at all.
  for (const ColliderProxy* p : o->body->children)
    if (Accepts(f, *p->collider)) return true;
  return false;
}

bool PhysicsSystem::RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& f, RaycastHit* hit) {
  if ((to - from).length2() <= 0) return false;
  // Nearest boxes first, each tested only up to the best hit so far: a long ray
  // over the block world stops looking once a chunk has stopped it.
  std::vector<std::pair<float, btCollisionObject*>>& candidates = rayScratch_;
  // A member vector is reused to save allocations, so a second RayClosest must not start while one
  // is running.
  candidates.clear();
  RayCandidates gather(from, to, candidates);
  broadphase_->rayTest(from, to, gather);
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  RayCollector cb(*this, f, from, to, nullptr);
  btVector3 d = to - from;
  btTransform start(btQuaternion::getIdentity(), from);
  for (const auto& [enter, object] : candidates) {
    // Boxes are sorted by entry, so once one is entered behind the best hit, neither it nor those
    // after it can hold a nearer one.
    if (cb.best.collider && enter > cb.bestFraction) break;
    if (!PreFilter(f, object)) continue;
    // The ray is cut just past the best hit; the small extra keeps rounding from losing a surface
    // at almost the same distance. A best hit at 0.3 gives a scale of 0.3001.
    cb.scale = cb.best.collider ? std::min(1.0f, cb.bestFraction + 1e-4f) : 1.0f;
    // Starts over for each object, as the old value was a fraction of a ray of another length.
    cb.m_closestHitFraction = 1.0f;
    btTransform end(btQuaternion::getIdentity(), from + d * cb.scale);
    btCollisionWorld::rayTestSingle(start, end, object, object->getCollisionShape(), object->getWorldTransform(), cb);
  }
  if (!cb.best.collider) return false;
  if (hit) *hit = cb.best;
  return true;
}

void PhysicsSystem::RayAll(const btVector3& from, const btVector3& to, const QueryFilter& f,
                           std::vector<RaycastHit>& hits) {
  hits.clear();
  if ((to - from).length2() <= 0) return;
  RayCollector cb(*this, f, from, to, &hits);
  // Here Bullet walks the broadphase, with needsCollision as the filter, because each object along
  // the full ray is wanted.
  dynamics_->rayTest(from, to, cb);
}

bool PhysicsSystem::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                          const QueryFilter& f, bool skipStartOverlaps, SweepResult& out) {
  btVector3 dir = to.getOrigin() - from.getOrigin();
  // Below 1e-6 units there is no usable direction for the facing test, so no sweep is made. out is
  // written only on a hit.
  if (dir.length2() < 1e-12f) return false;
  SweepCollector cb(*this, f, dir.normalized(), skipStartOverlaps);
  dynamics_->convexSweepTest(&shape, from, to, cb, 0.0f);
  if (!cb.found) return false;
  out = cb.result;
  return true;
}

bool PhysicsSystem::SweepAgainst(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                 const QueryFilter& f, bool skipStartOverlaps, const btCollisionObject& object,
                                 SweepResult& out) {
  btVector3 dir = to.getOrigin() - from.getOrigin();
  // No broadphase is involved, so the object has to be filtered by hand before the sweep.
  if (dir.length2() < 1e-12f || !PreFilter(f, &object)) return false;
  SweepCollector cb(*this, f, dir.normalized(), skipStartOverlaps);
  btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(&object),
                                      object.getCollisionShape(), object.getWorldTransform(), cb, 0.0f);
  if (!cb.found) return false;
  out = cb.result;
  return true;
}

void PhysicsSystem::Overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                            size_t limit, std::vector<Collider*>& out) {
  // A temporary object that is not added to the world. Results are appended to out, so the caller
  // clears it first. The cast is there because Bullet's interface takes non-const shapes.
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(pose);
  OverlapCollector cb(*this, f, &query, limit, out);
  dynamics_->contactTest(&query, cb);
}

bool PhysicsSystem::DeepestPenetration(const btCollisionShape& shape, const btTransform& pose,
                                       const QueryFilter& f, btVector3& push) {
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(pose);
  PenetrationCollector cb(*this, f, &query);
  dynamics_->contactTest(&query, cb);
  // The collector's start value means nothing was deeper than 1e-4, and push is left unwritten.
  if (cb.deepest >= -1e-4f) return false;
  push = cb.push;
  return true;
}

btScalar PhysicsSystem::DeepestAgainst(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                                       const btCollisionObject& object) {
  // A filtered object gives the same answer as one that is not touched; otherwise the result is 0
  // or negative, the depth at the deepest point.
  if (!PreFilter(f, &object)) return BT_LARGE_FLOAT;
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(pose);
  DeepestCollector cb(*this, f, &query);
  dynamics_->contactPairTest(&query, const_cast<btCollisionObject*>(&object), cb);
  return cb.deepest;
}

}  // namespace engine
