#include "engine/physics/KinematicCharacterMotor.h"

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
constexpr float kSkin = 0.01f;          // gap kept to what the capsule touches
constexpr int kMoveIterations = 5;
constexpr int kOverlapIterations = 3;
constexpr float kGroundProbe = 0.05f;   // reach of the ground probe in the air
}  // namespace

struct KinematicCharacterMotor::Hit {
  float distance = 0;
  Vector3 point, normal;
  Collider* collider = nullptr;
};

namespace {

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

bool SameBits(const btTransform& a, const btTransform& b) {
  for (int i = 0; i < 3; ++i)
    if (!SameBits(a.getBasis()[i], b.getBasis()[i])) return false;
  return SameBits(a.getOrigin(), b.getOrigin());
}

// What decides whether a collider can stop the motor's queries, whatever their
// layer mask: 0 when the motor never sees it, else one more than its layer.
uint64_t Seen(const PhysicsSystem& sys, const QueryFilter& all, const Collider& c) {
  return sys.Accepts(all, c) ? 1 + static_cast<uint64_t>(c.gameObject().layer()) : 0;
}

}  // namespace

// Answers of the motor's queries with their exact questions, kept while every
// collision object near them keeps its shape, pose and standing with the
// motor's filter: a character at rest asks the same questions each step. An
// object is known by its address and shape serial, so that one remade at a
// freed address is not taken for the one before it. An object that changes
// drops only the answers whose boxes its shape's box met before or meets now:
// a query tests nothing whose box stays clear of its own. A sweep's answer is
// the nearest of the hits on each object, first found first: it stays while
// the object was not the one hit and, as it is now, is hit only farther on.
// A penetration or an overlap that found nothing stays while the object alone
// gives nothing either.
struct MotorQueryMemo {
  enum class Kind { Penetration, Sweep, Ray, Overlap };
  struct Entry {
    Entry(Kind k, const btTransform& f, const btTransform& t, float r, float h, int m, size_t l = 0)
        : kind(k), from(f), to(t), radius(r), height(h), mask(m), limit(l) {}
    Kind kind;
    btTransform from, to;  // the shape's poses, or the ray's ends as origins
    float radius, height;
    int mask;
    size_t limit;
    bool found = false;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the box the question spans
    unsigned used = 0;                    // the last update that asked it
    btVector3 push{0, 0, 0};
    SweepResult sweep;
    RaycastHit ray;
    std::vector<Collider*> overlaps;
  };
  struct Near {
    const btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    uint64_t shapeSerial = 0;
    btTransform pose = btTransform::getIdentity();
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};       // its shape's box at that pose (not compared)
    uint64_t seen = 0;                        // Seen() of its colliders, six bits each
    std::vector<btTransform> children;        // a seen compound's child poses
    bool operator==(const Near& o) const {
      if (object != o.object || shape != o.shape || shapeSerial != o.shapeSerial || seen != o.seen ||
          !SameBits(pose, o.pose) || children.size() != o.children.size())
        return false;
      for (size_t i = 0; i < children.size(); ++i)
        if (!SameBits(children[i], o.children[i])) return false;
      return true;
    }
  };
  struct Gather final : btBroadphaseAabbCallback {
    std::vector<const btBroadphaseProxy*>& out;
    explicit Gather(std::vector<const btBroadphaseProxy*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      out.push_back(proxy);
      return true;
    }
  };
  static constexpr size_t kEntries = 8;
  static constexpr float kRoom = 0.1f;  // beyond the margins Bullet adds to any box

  PhysicsSystem* system = nullptr;
  int layer = 0;
  // The capsule the questions are asked with now.
  const btConvexShape* shape = nullptr;
  float radius = 0, height = 0;
  btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
  std::vector<Near> near;
  std::vector<Entry> entries;
  bool checked = false;  // compared with the world in this update
  unsigned update = 0;
  // Scratch of a comparison.
  std::vector<const btBroadphaseProxy*> objects;
  std::vector<Near> scratch;

  void SetShape(const btConvexShape& s, float r, float h) {
    shape = &s;
    radius = r;
    height = h;
  }

  void Clear() {
    entries.clear();
    near.clear();
    checked = false;
  }

  // The objects in the box that the motor's filter sees; false when one of
  // them cannot be told apart from a change (a body of very many colliders).
  // What it does not see cannot answer, and seen anew it joins the list.
  bool Snapshot(PhysicsSystem& sys, const QueryFilter& all, std::vector<Near>& out) {
    objects.clear();
    Gather gather(objects);
    sys.dynamics().getBroadphase()->aabbTest(boxMin, boxMax, gather);
    std::sort(objects.begin(), objects.end(), [](const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
      return a->m_clientObject < b->m_clientObject;
    });
    size_t count = 0;
    for (const btBroadphaseProxy* p : objects) {
      const auto* object = static_cast<const btCollisionObject*>(p->m_clientObject);
      const auto* proxy = static_cast<const ObjectProxy*>(object->getUserPointer());
      if (!proxy) return false;
      uint64_t seen = 0;
      if (proxy->kind == ObjectProxy::Kind::Body) {
        if (!proxy->body || proxy->body->children.size() > 10) return false;
        for (size_t k = 0; k < proxy->body->children.size(); ++k)
          seen |= Seen(sys, all, *proxy->body->children[k]->collider) << (6 * k);
      } else if (proxy->collider) {
        seen = Seen(sys, all, *proxy->collider);
      }
      if (seen == 0) continue;
      if (out.size() <= count) out.emplace_back();
      Near& n = out[count++];
      n.object = object;
      n.seen = seen;
      n.shape = object->getCollisionShape();
      n.shapeSerial = proxy->shapeSerial;
      n.pose = object->getWorldTransform();
      if (n.shape) {
        n.shape->getAabb(n.pose, n.lo, n.hi);
      } else {
        n.lo = p->m_aabbMin;
        n.hi = p->m_aabbMax;
      }
      n.children.clear();
      if (n.shape && n.shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(n.shape);
        for (int k = 0; k < compound->getNumChildShapes(); ++k) n.children.push_back(compound->getChildTransform(k));
      }
    }
    out.resize(count);
    return true;
  }

  // Whether the entries still hold; once per update, and again after the
  // controller was called.
  bool Valid(PhysicsSystem& sys, const QueryFilter& all) {
    if (entries.empty()) return false;
    if (&sys != system || all.layer != layer) {
      Clear();
      return false;
    }
    if (checked) return true;
    if (!Snapshot(sys, all, scratch)) {
      Clear();
      return false;
    }
    if (scratch != near) {
      DropTouched(sys, all);
      near.swap(scratch);
      if (entries.empty()) {
        Clear();
        return false;
      }
    }
    checked = true;
    return true;
  }

  // Drops the answers an object that differs between `near` and `scratch`
  // (both in address order) may have changed: it came, went or changed.
  void DropTouched(PhysicsSystem& sys, const QueryFilter& all) {
    auto drop = [&](const Near* before, const Near* now) {
      std::erase_if(entries, [&](const Entry& e) {
        const bool met = (before && TestAabbAgainstAabb2(e.lo, e.hi, before->lo, before->hi)) ||
                         (now && TestAabbAgainstAabb2(e.lo, e.hi, now->lo, now->hi));
        return met && !Stands(sys, all, e, before ? before->object : now->object, now);
      });
    };
    size_t i = 0, j = 0;
    while (i < near.size() || j < scratch.size()) {
      if (j == scratch.size() || (i < near.size() && near[i].object < scratch[j].object)) {
        drop(&near[i++], nullptr);
      } else if (i == near.size() || scratch[j].object < near[i].object) {
        drop(nullptr, &scratch[j++]);
      } else {
        if (!(near[i] == scratch[j])) drop(&near[i], &scratch[j]);
        ++i, ++j;
      }
    }
  }

  // Whether `e` keeps its answer across a change of `object`, which stands as
  // `now` (null: it left).
  bool Stands(PhysicsSystem& sys, const QueryFilter& all, const Entry& e, const btCollisionObject* object,
              const Near* now) const {
    if (!shape || e.radius != radius || e.height != height) return false;
    QueryFilter f = all;
    f.mask = e.mask;
    switch (e.kind) {
      case Kind::Sweep: {
        if (e.found && e.sweep.object == object) return false;
        SweepResult hit;
        if (!now || !sys.SweepAgainst(*shape, e.from, e.to, f, true, *now->object, hit)) return true;
        return e.found && hit.fraction > e.sweep.fraction;
      }
      case Kind::Penetration:
        return !e.found && (!now || sys.DeepestAgainst(*shape, e.from, f, *now->object) >= -1e-4f);
      case Kind::Overlap:
        return e.overlaps.empty() && (!now || sys.DeepestAgainst(*shape, e.from, f, *now->object) > 0);
      case Kind::Ray:
        return false;
    }
    return false;
  }

  Entry* Find(const Entry& q) {
    for (Entry& e : entries)
      if (e.kind == q.kind && e.radius == q.radius && e.height == q.height && e.mask == q.mask &&
          e.limit == q.limit && SameBits(e.from, q.from) && SameBits(e.to, q.to)) {
        e.used = update;
        return &e;
      }
    return nullptr;
  }

  // A new update: questions the last one did not ask are let go. The box and
  // the near world stay as they are: they still cover every question left (a
  // box shrunk by exact object boxes would miss the broadphase's wider ones).
  void Prune() {
    ++update;
    checked = false;
    std::erase_if(entries, [&](const Entry& e) { return e.used + 1 < update; });
    if (entries.empty()) Clear();
  }

  // Keeps a fresh answer whose question spans the box lo..hi; the near world is
  // looked at again, since the kept answers hold for it as it is now.
  void Keep(PhysicsSystem& sys, const QueryFilter& all, Entry entry, btVector3 lo, btVector3 hi) {
    if (entries.size() >= kEntries || !Valid(sys, all)) Clear();
    lo -= btVector3(kRoom, kRoom, kRoom);
    hi += btVector3(kRoom, kRoom, kRoom);
    entry.lo = lo;
    entry.hi = hi;
    entry.used = update;
    if (entries.empty()) {
      boxMin = lo;
      boxMax = hi;
    } else {
      boxMin.setMin(lo);
      boxMax.setMax(hi);
    }
    system = &sys;
    layer = all.layer;
    if (!Snapshot(sys, all, near)) {
      Clear();
      return;
    }
    entries.push_back(std::move(entry));
    checked = true;
  }
};

KinematicCharacterMotor::KinematicCharacterMotor() = default;
KinematicCharacterMotor::~KinematicCharacterMotor() = default;

void KinematicCharacterMotor::Awake() {
  position_ = transform().position();
  rotation_ = transform().rotation();
  capsule_ = GetComponent<CapsuleCollider>();
  if (!capsule_) capsule_ = &gameObject().AddComponent<CapsuleCollider>();
  SetCapsuleDimensions(radius_, height_, yOffset_);
}

void KinematicCharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
  radius_ = std::isfinite(radius) ? std::max(radius, 0.01f) : 0.5f;
  height_ = std::isfinite(height) ? std::max(height, radius_ * 2) : radius_ * 2;
  yOffset_ = std::isfinite(yOffset) ? yOffset : height_ * 0.5f;
  shape_ = std::make_unique<btCapsuleShape>(radius_, height_ - 2 * radius_);
  if (memo_) memo_->SetShape(*shape_, radius_, height_);
  if (CapsuleCollider* c = capsule_.get()) {
    c->set_radius(radius_);
    c->set_height(height_);
    c->set_center({0, yOffset_, 0});
  }
}

void KinematicCharacterMotor::SetCapsuleCollisionsActivation(bool on) {
  capsuleCollisions_ = on;
  if (CapsuleCollider* c = capsule_.get()) c->set_enabled(on);
}

void KinematicCharacterMotor::SetPosition(const Vector3& position) {
  position_ = position;
  transform().set_position(position);
  platform_ = {};
}

void KinematicCharacterMotor::SetRotation(const Quaternion& rotation) {
  rotation_ = rotation;
  transform().set_rotation(rotation);
}

Vector3 KinematicCharacterMotor::Centre(const Vector3& feet) const { return feet + CharacterUp() * yOffset_; }

bool KinematicCharacterMotor::Stable(const Vector3& normal) const {
  return Vector3::Angle(normal, CharacterUp()) <= MaxStableSlopeAngle + 1e-3f;
}

static QueryFilter MotorFilter(const KinematicCharacterMotor& m, int layers) {
  QueryFilter f;
  f.mask = layers;
  f.hitTriggers = false;
  f.layer = m.gameObject().layer();
  f.ignoreRoot = &m.gameObject();
  return f;
}

bool KinematicCharacterMotor::SweepCapsule(const Vector3& from, const Vector3& delta, Hit& hit) const {
  float length = delta.magnitude();
  if (length < 1e-7f) return false;
  SweepResult out;
  if (!Sweep(Centre(from), Centre(from + delta), out)) return false;
  // A collider the controller refuses is not met at all on this sweep.
  if (out.collider && CharacterController) {
    const bool valid = CharacterController->IsColliderValidForCollisions(*out.collider);
    Heard();
    if (!valid) return false;
  }
  hit = {out.fraction * length, FromBt(out.point), FromBt(out.normal).normalized(), out.collider};
  return true;
}

// A capsule resting on an edge sees a slanted contact; the ground it stands on
// is the face just beyond the edge.
Vector3 KinematicCharacterMotor::SurfaceNormal(const Hit& hit, const Vector3& feet) const {
  Vector3 up = CharacterUp();
  Vector3 outward = hit.point - feet;
  outward -= up * Vector3::Dot(outward, up);
  Vector3 probe = hit.point + outward.normalized() * 0.01f;
  RaycastHit ray;
  if (Ray(probe + up * 0.05f, probe - up * 0.1f, ray) && ray.collider == hit.collider) return ray.normal;
  return hit.normal;
}

void KinematicCharacterMotor::Report(Hit& hit, HitStabilityReport& report, bool ground) {
  if (!CharacterController || !hit.collider) return;
  if (ground) CharacterController->OnGroundHit(*hit.collider, hit.normal, hit.point, report);
  else CharacterController->OnMovementHit(*hit.collider, hit.normal, hit.point, report);
  CharacterController->ProcessHitStabilityReport(*hit.collider, hit.normal, hit.point, position_, rotation_, report);
  Heard();
}

// The controller may have changed the world: the memo looks at it again before
// it answers next.
void KinematicCharacterMotor::Heard() const {
  if (memo_) memo_->checked = false;
}

void KinematicCharacterMotor::CarryByGround() {
  Transform* ground = platform_.get();
  if (!ground) return;
  Vector3 nowPos = ground->position();
  Quaternion nowRot = ground->rotation();
  Quaternion turn = nowRot * Quaternion::Inverse(platformRotation_);
  Vector3 carried = nowPos + turn * (position_ - platformPosition_);
  // A character on the axis is not moved, but it turns all the same.
  if (carried != position_ || turn != Quaternion::identity) {
    position_ = carried;
    rotation_ = turn * rotation_;
  }
}

void KinematicCharacterMotor::ProbeGround(float dt) {
  lastGrounding_ = grounding_;
  grounding_ = {};
  if (!solveGround_) return;
  if (ungroundTime_ > 0) {
    ungroundTime_ = std::max(0.0f, ungroundTime_ - dt);
    return;
  }
  // A character that stood last step follows the ground down slopes and steps.
  float reach = lastGrounding_.IsStableOnGround ? std::max(GroundSnapDistance, MaxStepHeight) : kGroundProbe;
  Hit hit;
  if (!SweepCapsule(position_, -CharacterUp() * (reach + kSkin), hit)) return;
  Vector3 normal = SurfaceNormal(hit, position_ - CharacterUp() * hit.distance);
  HitStabilityReport report{Stable(normal)};
  grounding_.FoundAnyGround = true;
  grounding_.GroundNormal = normal;
  grounding_.GroundPoint = hit.point;
  grounding_.GroundCollider = hit.collider;
  Report(hit, report, true);
  grounding_.IsStableOnGround = report.IsStable;
  if (report.IsStable) position_ -= CharacterUp() * std::max(0.0f, hit.distance - kSkin);
}

bool KinematicCharacterMotor::TryStep(Vector3& feet, const Vector3& horizontal) {
  if (StepHandling == StepHandlingMethod::None || MaxStepHeight <= 0 || horizontal.sqrMagnitude() < 1e-10f) return false;
  Vector3 up = CharacterUp();
  Hit hit;
  float rise = SweepCapsule(feet, up * MaxStepHeight, hit) ? std::max(0.0f, hit.distance - kSkin) : MaxStepHeight;
  Vector3 raised = feet + up * rise;
  Vector3 ahead = raised + horizontal;
  if (SweepCapsule(raised, horizontal, hit)) {
    float len = horizontal.magnitude();
    float go = std::max(0.0f, hit.distance - kSkin);
    if (go < 1e-4f) return false;  // still a wall above the step height
    ahead = raised + horizontal * (go / len);
  }
  if (!SweepCapsule(ahead, -up * (rise + kSkin), hit)) return false;  // a step down into the void is no step
  Vector3 landed = ahead - up * std::max(0.0f, hit.distance - kSkin);
  float climbed = Vector3::Dot(landed - feet, up);
  if (climbed <= 1e-4f || climbed > MaxStepHeight + kSkin) return false;
  if (!Stable(SurfaceNormal(hit, landed))) return false;
  feet = landed;
  return true;
}

Vector3 KinematicCharacterMotor::Move(Vector3 delta) {
  Vector3 up = CharacterUp();
  Vector3 feet = position_;
  bool grounded = grounding_.IsStableOnGround;
  for (int i = 0; i < kMoveIterations && delta.sqrMagnitude() > 1e-12f; ++i) {
    Hit hit;
    if (!solveMovement_ || !SweepCapsule(feet, delta, hit)) {
      feet += delta;
      break;
    }
    float len = delta.magnitude();
    Vector3 dir = delta / len;
    float facing = std::max(-Vector3::Dot(dir, hit.normal), 0.05f);
    float go = std::clamp(hit.distance - kSkin / facing, 0.0f, len);
    feet += dir * go;
    delta -= dir * go;

    // The contact itself decides: the edge of a step is no ground to walk up.
    HitStabilityReport report{Stable(hit.normal)};
    Report(hit, report, false);
    if (report.IsStable) {
      LastMovementIterationFoundAnyGround = true;
      if (!grounded && Vector3::Dot(BaseVelocity, up) <= 0) grounded = true;  // landed
    }
    Vector3 horizontal = delta - up * Vector3::Dot(delta, up);
    if (!report.IsStable && grounded && TryStep(feet, horizontal)) {
      delta = up * std::min(0.0f, Vector3::Dot(delta, up));
      continue;
    }
    Vector3 n = hit.normal;
    if (!report.IsStable && grounded) {
      // Too steep to walk up: a wall for the ground mover, however it leans.
      n -= up * Vector3::Dot(n, up);
      if (n.sqrMagnitude() < 1e-8f) break;
      n = n.normalized();
    }
    delta -= n * Vector3::Dot(delta, n);
    float into = Vector3::Dot(BaseVelocity, n);
    if (into < 0) BaseVelocity -= n * into;
  }
  return feet;
}

// The box Bullet gives the capsule at a pose.
static void CapsuleBox(const btCapsuleShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi) {
  shape.getAabb(pose, lo, hi);
}

namespace {

// The answer to `question`: the memo's while it holds, else a fresh one from
// `ask`, which the memo keeps while the character rests; `box` gives the box
// the question spans.
template <class Ask, class Box>
const MotorQueryMemo::Entry& Answer(MotorQueryMemo* memo, bool resting, PhysicsSystem& sys, const QueryFilter& all,
                                    MotorQueryMemo::Entry& question, Ask ask, Box box) {
  if (!resting || !memo) {
    ask(question);
    return question;
  }
  if (memo->Valid(sys, all))
    if (const MotorQueryMemo::Entry* e = memo->Find(question)) return *e;
  ask(question);
  btVector3 lo, hi;
  box(lo, hi);
  memo->Keep(sys, all, question, lo, hi);
  return question;
}

}  // namespace

bool KinematicCharacterMotor::Sweep(const Vector3& fromCentre, const Vector3& toCentre, SweepResult& out) const {
  PhysicsSystem& sys = CurrentPhysics();
  const btQuaternion r = ToBt(rotation_);
  MotorQueryMemo::Entry q(MotorQueryMemo::Kind::Sweep, btTransform(r, ToBt(fromCentre)), btTransform(r, ToBt(toCentre)),
                          radius_, height_, CollidableLayers);
  const QueryFilter filter = MotorFilter(*this, CollidableLayers);
  const MotorQueryMemo::Entry& a = Answer(
      memo_.get(), resting_, sys, MotorFilter(*this, -1), q,
      [&](MotorQueryMemo::Entry& e) { e.found = sys.Sweep(*shape_, e.from, e.to, filter, true, e.sweep); },
      [&](btVector3& lo, btVector3& hi) {
        btVector3 lo2, hi2;
        CapsuleBox(*shape_, q.from, lo, hi);
        CapsuleBox(*shape_, q.to, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
      });
  if (a.found) out = a.sweep;
  return a.found;
}

bool KinematicCharacterMotor::Penetration(const Vector3& centre, btVector3& push) const {
  PhysicsSystem& sys = CurrentPhysics();
  const btTransform pose(ToBt(rotation_), ToBt(centre));
  MotorQueryMemo::Entry q(MotorQueryMemo::Kind::Penetration, pose, pose, radius_, height_, CollidableLayers);
  const QueryFilter filter = MotorFilter(*this, CollidableLayers);
  const MotorQueryMemo::Entry& a = Answer(
      memo_.get(), resting_, sys, MotorFilter(*this, -1), q,
      [&](MotorQueryMemo::Entry& e) { e.found = sys.DeepestPenetration(*shape_, pose, filter, e.push); },
      [&](btVector3& lo, btVector3& hi) { CapsuleBox(*shape_, pose, lo, hi); });
  if (a.found) push = a.push;
  return a.found;
}

bool KinematicCharacterMotor::Ray(const Vector3& from, const Vector3& to, RaycastHit& hit) const {
  PhysicsSystem& sys = CurrentPhysics();
  MotorQueryMemo::Entry q(MotorQueryMemo::Kind::Ray, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                          btTransform(btQuaternion::getIdentity(), ToBt(to)), 0, 0, CollidableLayers);
  const QueryFilter filter = MotorFilter(*this, CollidableLayers);
  const MotorQueryMemo::Entry& a = Answer(
      memo_.get(), resting_, sys, MotorFilter(*this, -1), q,
      [&](MotorQueryMemo::Entry& e) { e.found = sys.RayClosest(ToBt(from), ToBt(to), filter, &e.ray); },
      [&](btVector3& lo, btVector3& hi) {
        lo = hi = ToBt(from);
        lo.setMin(ToBt(to));
        hi.setMax(ToBt(to));
      });
  if (a.found) hit = a.ray;
  return a.found;
}

int KinematicCharacterMotor::CharacterOverlap(const Vector3& position, const Quaternion& rotation,
                                              std::span<Collider*> results, int layers) const {
  // A controller may change the world in its callbacks and then ask: it gets a fresh answer.
  return Overlap(position, rotation, results, layers, false);
}

int KinematicCharacterMotor::Overlap(const Vector3& position, const Quaternion& rotation,
                                     std::span<Collider*> results, int layers, bool remember) const {
  PhysicsSystem& sys = CurrentPhysics();
  const btTransform pose(ToBt(rotation), ToBt(position + rotation * Vector3::up * yOffset_));
  MotorQueryMemo::Entry q(MotorQueryMemo::Kind::Overlap, pose, pose, radius_, height_, layers, results.size());
  const QueryFilter filter = MotorFilter(*this, layers);
  const MotorQueryMemo::Entry& a = Answer(
      memo_.get(), remember, sys, MotorFilter(*this, -1), q,
      [&](MotorQueryMemo::Entry& e) { sys.Overlap(*shape_, pose, filter, results.size(), e.overlaps); },
      [&](btVector3& lo, btVector3& hi) { CapsuleBox(*shape_, pose, lo, hi); });
  const size_t n = std::min(a.overlaps.size(), results.size());
  std::copy_n(a.overlaps.begin(), n, results.begin());
  return int(n);
}

void KinematicCharacterMotor::UpdateMotor(float dt) {
  if (dt <= 0 || !shape_) return;
  ICharacterController* cc = CharacterController;
  LastMovementIterationFoundAnyGround = false;
  if (cc) cc->BeforeCharacterUpdate(dt);

  // A character that starts where the last update left it asks what it asked
  // then; only then are the answers worth keeping.
  resting_ = std::memcmp(&position_, &restPosition_, sizeof position_) == 0 &&
             std::memcmp(&rotation_, &restRotation_, sizeof rotation_) == 0;
  if (resting_) {
    if (!memo_) {
      memo_ = std::make_unique<MotorQueryMemo>();
      memo_->SetShape(*shape_, radius_, height_);
    }
    memo_->Prune();
  }

  if (solveMovement_) {
    CarryByGround();
    for (int i = 0; i < kOverlapIterations; ++i) {
      btVector3 push;
      if (!Penetration(Centre(position_), push)) break;
      position_ += FromBt(push) + FromBt(push.normalized()) * 1e-3f;
    }
  }

  ProbeGround(dt);
  if (cc) cc->PostGroundingUpdate(dt);

  Quaternion rotation = rotation_;
  if (cc) cc->UpdateRotation(rotation, dt);
  rotation_ = rotation;
  if (cc) cc->UpdateVelocity(BaseVelocity, dt);
  Heard();
  if (!Vector3::IsFinite(BaseVelocity)) BaseVelocity = Vector3::zero;

  Vector3 platformVelocity;
  if (Transform* p = platform_.get()) platformVelocity = (p->position() - platformPosition_) / dt;
  position_ = Move(BaseVelocity * dt);

  if (DiscreteCollisionEvents && cc) {
    Collider* overlaps[8];
    int n = Overlap(position_, rotation_, overlaps, CollidableLayers, resting_);
    for (int i = 0; i < n; ++i) cc->OnDiscreteCollisionDetected(*overlaps[i]);
    Heard();
  }

  // Ride what we stand on next step; leaving it keeps its speed.
  Transform* ground = grounding_.IsStableOnGround && grounding_.GroundCollider
                          ? &grounding_.GroundCollider->transform()
                          : nullptr;
  if (!ground && platform_) BaseVelocity += platformVelocity;
  platform_ = ground;
  if (ground) platformPosition_ = ground->position(), platformRotation_ = ground->rotation();

  transform().set_position(position_);
  transform().set_rotation(rotation_);
  if (cc) cc->AfterCharacterUpdate(dt);
  restPosition_ = position_;
  restRotation_ = rotation_;
  resting_ = false;
  Heard();
}

void KinematicCharacterMotor::FixedUpdate() { UpdateMotor(Time::fixedDeltaTime()); }

}  // namespace engine
