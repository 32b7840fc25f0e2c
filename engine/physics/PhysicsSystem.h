#pragma once
// The physics world of one engine World, on Bullet: it keeps the simulation in
// step with the scene, runs the fixed step, reports contacts to behaviours and
// answers queries. The components and Physics use it; game code does not.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

namespace engine {

class CharacterController;
class Collider;
class Joint;
class PhysicsSystem;
class Rigidbody;
class WheelCollider;
struct BodyProxy;
struct ObjectProxy;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// One collision object in the Bullet world and what it stands for.
struct ObjectProxy {
  enum class Kind { Static, Body, Follower, Controller };
  Kind kind = Kind::Static;
  PhysicsSystem* system = nullptr;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Body
  Collider* collider = nullptr;               // the one collider of every kind but Body
  BodyProxy* body = nullptr;                  // Body, and the triggers that follow one
  size_t index = 0;                           // place in the system's object list
  // New whenever the object is made or its shape is made again; no two objects
  // ever share one, so it tells a remade object from the one it replaced.
  uint64_t shapeSerial = 0;
  // A static object that moves hands the broadphase a box with room around its
  // shape, and a new one only once the shape leaves it.
  bool roomy = false;
  btVector3 roomMin{0, 0, 0};
  btVector3 roomMax{0, 0, 0};
};

// What the system keeps for each registered collider.
struct ColliderProxy {
  Collider* collider = nullptr;
  uint64_t serial = 0;                      // registration order
  std::unique_ptr<btCollisionShape> shape;  // null for wheels
  Vector3 scale;                            // world scale the shape was made for
  std::unique_ptr<ObjectProxy> own;         // its own collision object (static, trigger, controller)
  BodyProxy* body = nullptr;                // the body it moves with
  int child = -1;                           // index in the body's compound
  bool concave = false;
  bool solid = false;  // part of the body's compound
  btTransform local = btTransform::getIdentity();  // pose in the body frame
  Vector3 lastPosition;
  Quaternion lastRotation = Quaternion::identity;
  // Its own object was last brought to the pose the transform had at this
  // pose version: while the version stays, there is nothing to bring.
  bool placed = false;
  uint32_t placedVersion = 0;
  // The behaviours that hear its contacts on its own object and on its body's,
  // as that object's components were at a hierarchy stamp (0: none kept).
  struct Hearers {
    const SceneObject* object = nullptr;
    uint64_t stamp = 0;
    std::vector<Ref<Behaviour>> behaviours;
  };
  std::array<Hearers, 2> hearers;
};

// Kinematic bodies take their next pose from here; Bullet derives their velocity.
class TargetMotionState final : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

class WheelRaycaster;

struct VehicleProxy {
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

struct BodyProxy {
  Rigidbody* rigidbody = nullptr;
  ObjectProxy object;
  btRigidBody* body = nullptr;  // object.object
  TargetMotionState motion;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body without colliders
  std::vector<ColliderProxy*> children;     // solid colliders in compound order
  bool concaveChild = false;                // one of them is a non-convex mesh
  std::vector<ColliderProxy*> triggers;     // trigger colliders that follow the body
  std::vector<ColliderProxy*> wheels;
  std::unique_ptr<VehicleProxy> vehicle;
  Vector3 com;  // centre of mass in the object's rotated frame
  Vector3 lastPosition;
  Quaternion lastRotation = Quaternion::identity;
  bool hasMoveTarget = false;
  Vector3 movePosition;
  Quaternion moveRotation = Quaternion::identity;
  // Its frame was last matched with the transform at this pose version, and
  // every solid collider sits on the body's own object.
  bool placed = false;
  uint32_t placedVersion = 0;
  btVector3 preVelocity{0, 0, 0};
  btVector3 preAngular{0, 0, 0};
  int depth = 0;
  bool inWorld = false;
};

struct JointProxy {
  std::unique_ptr<btTypedConstraint> constraint;
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;
};

// Which colliders a query may see.
struct QueryFilter {
  int mask = -1;
  bool hitTriggers = true;
  int layer = -1;                             // also obey the collision matrix for this layer
  const Collider* self = nullptr;             // also obey IgnoreCollision with this collider
  const SceneObject* ignoreRoot = nullptr;    // skip colliders in this subtree
  const ObjectProxy* ignoreObject = nullptr;
  const BodyProxy* ignoreBody = nullptr;
};

struct SweepResult {
  float fraction = 1.0f;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
  Collider* collider = nullptr;
  const btCollisionObject* object = nullptr;  // the collider's collision object
};

class PhysicsSystem final : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void FixedStep(float dt) override;

  // Registration. Refresh* (re)registers a component as its state asks; Remove*
  // takes it out of the world.
  void RefreshCollider(Collider& collider, bool geometryChanged = false);
  void RemoveCollider(Collider& collider);
  void RefreshBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void BodySettingsChanged(Rigidbody& rigidbody);
  // The shape, centre of mass and inertia again.
  void RebuildBody(Rigidbody& rigidbody);
  void RefreshJoint(Joint& joint);
  void RemoveJoint(Joint& joint);

  // Settings.
  Vector3 gravity() const { return gravity_; }
  void set_gravity(const Vector3& g);
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  bool CollidersInteract(const Collider& a, const Collider& b) const;

  // Queries.
  QueryFilter MakeFilter(int mask, QueryTriggerInteraction q) const;
  bool Accepts(const QueryFilter& f, const Collider& c) const;
  bool PreFilter(const QueryFilter& f, const btCollisionObject* object) const;
  bool RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& f, RaycastHit* hit);
  // Each collider once (its nearest hit), in no particular order.
  void RayAll(const btVector3& from, const btVector3& to, const QueryFilter& f, std::vector<RaycastHit>& hits);
  // Nearest hit of the shape moved from `from` to `to`. Hits the moving shape
  // leaves behind (normal along the motion) are skipped; so are ones at the
  // start when skipStartOverlaps.
  bool Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const QueryFilter& f,
             bool skipStartOverlaps, SweepResult& out);
  // The same against one object alone, whether or not its box meets the way.
  bool SweepAgainst(const btConvexShape& shape, const btTransform& from, const btTransform& to, const QueryFilter& f,
                    bool skipStartOverlaps, const btCollisionObject& object, SweepResult& out);
  // Colliders the shape overlaps at `pose`, each once; stops after `limit`.
  void Overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f, size_t limit,
               std::vector<Collider*>& out);
  // The deepest penetration of the shape at `pose`: the push that frees it from that one.
  bool DeepestPenetration(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                          btVector3& push);
  // The distance of the deepest touch (0 or less) of the shape at `pose` with
  // one object alone, as the two queries above find it; BT_LARGE_FLOAT when none.
  btScalar DeepestAgainst(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                          const btCollisionObject& object);

  // Brings every collision object to its scene pose.
  void SyncTransforms();
  void MoveController(CharacterController& controller, const Vector3& centre);

  // The collider a hit on `object` stands for.
  Collider* ColliderAt(const btCollisionObject* object, int shapePart, int index, const btVector3& point) const;
  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  World& world() { return world_; }

 private:
  struct ContactRecord {
    btVector3 point;
    btVector3 normalOnB;  // from b towards a
    float distance;
    float impulse;
    int next;  // the pair's next contact in contacts_, or -1
  };
  struct Pair {
    Collider* a;
    Collider* b;
    bool trigger;
    btVector3 relativeVelocity;  // b's velocity minus a's at the first contact
    bool asleep = false;         // a touch of bodies at rest: it stays, but reports nothing
    int firstContact = -1;       // its contacts, chained through contacts_
    int lastContact = -1;
    bool seen = false;   // it touched at the step before
    bool stays = false;  // (a pair of the step before) it touches at this step too
  };
  struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
    }
  };
  // Places of pairs in their list by their two colliders. Open addressing over
  // room that is kept from step to step: the step allocates nothing once warm.
  // A slot holds a key only while it carries the table's stamp, so that
  // clearing is a new stamp, not a pass over the room.
  class PairTable {
   public:
    static constexpr size_t npos = ~size_t{0};
    void Clear();
    size_t Find(const PairKey& key) const;
    // The place of `key`, and whether it was added at `place`.
    std::pair<size_t, bool> Insert(const PairKey& key, size_t place);
    size_t size() const { return count_; }

   private:
    struct Slot {
      const Collider* a = nullptr;
      const Collider* b = nullptr;
      uint32_t place = 0;
      uint32_t stamp = 0;  // not the table's: empty
    };
    size_t SlotOf(const PairKey& key) const;
    void Grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
    uint32_t stamp_ = 1;
  };
  enum class EventKind { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    bool trigger;
    btVector3 relativeVelocity;
    int firstContact;
  };
  class FilterCallback : public btOverlapFilterCallback {
   public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  static bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b);
  // Two convex objects too far apart to touch.
  static bool Apart(const btCollisionObject& a, const btCollisionObject& b);
  static void ClearManifolds(btCollisionAlgorithm& algorithm);
  static void ReleaseUntouched(btBroadphasePair& pair, btCollisionDispatcher& dispatcher);

  bool ShouldProcess(const ObjectProxy& a, const ObjectProxy& b) const;
  static bool Mobile(const ObjectProxy& o);
  static bool Dynamic(const ObjectProxy& o);
  static bool IsTrigger(const ObjectProxy& o);
  // The one collider an object collides as, or null for a compound body.
  static const Collider* SoleCollider(const ObjectProxy& o);

  // Registration.
  bool Live(const Collider& c) const;
  void Detach(ColliderProxy& p);
  void AddObject(ObjectProxy& o, int flags);
  void RemoveObject(ObjectProxy& o);
  void ApplyMaterial(btCollisionObject& object, const Collider& c) const;
  void BuildBody(BodyProxy& b);
  void ApplyBodySettings(BodyProxy& b);
  void RemoveBodyFromWorld(BodyProxy& b);
  void AddBodyToWorld(BodyProxy& b);
  void RebuildVehicle(BodyProxy& b);
  void ReattachColliders(SceneObject& root);
  void RefreshJoints();
  void DestroyConstraint(Joint& joint);
  void DropPairs(const Collider& c);
  void Forget(const Collider& c);

  // Poses.
  btTransform BodyWorldFrame(const BodyProxy& b) const;
  void SyncCollider(ColliderProxy& p);
  void MoveStaticBounds(ObjectProxy& o);
  void SyncBody(BodyProxy& b);
  struct LazyFrame;
  struct ChildChanges {
    bool rebuild = false;     // a collider's scale changed: the body is built again
    bool moved = false;       // a collider moved in the body's frame
    bool allOnObject = true;  // every collider sits on the body's own object
  };
  ChildChanges FollowChildren(BodyProxy& b, LazyFrame& frame);
  void RescaleChildren(BodyProxy& b);
  void RefitCompound(BodyProxy& b);
  void SyncVehicles(float dt);
  void WriteBack();

  // Contacts.
  void GatherPairs();
  void GatherManifold(btPersistentManifold* m);
  void AddContact(Pair& pair, const btManifoldPoint& cp, const btVector3& normal);
  void DispatchEvents();
  void Deliver(Collider& self, Collider& other, EventKind kind, bool trigger, const Collision* collision);
  btVector3 VelocityAt(const Collider& c, const btVector3& point, bool beforeStep) const;

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxMesh_, meshBox_;  // a box against a mesh, either order
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  FilterCallback filter_;

  std::unordered_map<const Collider*, std::unique_ptr<ColliderProxy>> colliders_;
  std::unordered_map<const Rigidbody*, std::unique_ptr<BodyProxy>> bodies_;
  std::vector<BodyProxy*> bodyOrder_;  // parents before children
  bool bodyOrderDirty_ = false;
  std::vector<ObjectProxy*> objects_;  // standalone objects (static, followers, controllers)
  std::unordered_map<const Joint*, std::unique_ptr<JointProxy>> joints_;
  std::vector<Joint*> jointList_;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<uint32_t, 32> layerCollides_;
  std::unordered_set<PairKey, PairKeyHash> ignoredPairs_;

  std::vector<std::pair<float, btCollisionObject*>> rayScratch_;
  std::vector<Pair> pairs_;  // touching after the last step, in discovery order
  PairTable pairIndex_;
  std::vector<Pair> previous_;
  PairTable previousIndex_;
  std::vector<ContactRecord> contacts_;  // of pairs_, until their events are out
  // Room kept for the events' delivery.
  std::vector<Event> events_;
  std::vector<ContactPoint> points_;
  std::vector<Ref<Behaviour>> receivers_;
};

// The current world's physics (made on first use).
PhysicsSystem& CurrentPhysics();

}  // namespace engine
