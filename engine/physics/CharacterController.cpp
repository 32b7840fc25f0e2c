/*
 * Moves an upright capsule through the world by sweeping it rather than simulating it. Move builds
 * the capsule and a query filter, pushes the capsule out of overlaps, lets a Pass go up, sideways
 * and down, and takes over where the pass ended and what it touched. Grounding comes from the
 * downward sweep and decides whether the next Move may climb steps. Transform, flags and velocity
 * are updated before the hit receivers run, so they see the finished move.
 */
#include "engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;

struct Touch {
  Collider* collider;
  Vector3 point;
  Vector3 normal;
};

}  // namespace

// One try at a move: where it ends and what it touched.
struct CharacterController::Pass {
  Pass(PhysicsSystem& s, const btConvexShape& sh, const QueryFilter& f, float skin, float slope, const Vector3& start)
      : sys(s), shape(sh), filter(f), skin(skin), slopeLimit(slope), pos(start) {}

  PhysicsSystem& sys;
  const btConvexShape& shape;
  const QueryFilter& filter;
  float skin;
  float slopeLimit;

  Vector3 pos;
  CollisionFlags flags = CollisionFlags::None;
  bool ground = false;
  Vector3 groundNormal;
  std::vector<Touch> touches;

  static btTransform At(const Vector3& p) { return btTransform(btQuaternion::getIdentity(), ToBt(p)); }

  // The test for facing up matters because the slope limit may exceed 90 degrees; the small margin
  // keeps a slope right at the limit walkable despite rounding.
  bool Walkable(const Vector3& normal) const { return normal.y > 0 && Vector3::Angle(normal, Vector3::up) <= slopeLimit + 1e-3f; }

  // Moves pos by as much of `delta` as keeps `skin` between the capsule and what
  // it meets; true (and the touch) when something lies within that reach.
  bool Step(const Vector3& delta, Touch& touch) {
    float len = delta.magnitude();
    if (len < 1e-7f) return false;
    Vector3 dir = delta / len;
    float reach = len + skin;
    SweepResult r;
    if (!sys.Sweep(shape, At(pos), At(pos + dir * reach), filter, false, r)) {
      pos += delta;
      return false;
    }
    Vector3 n = FromBt(r.normal);
    float travel = r.fraction * reach;
    // The gap is measured along the normal, so a slanted hit must back off further along dir. With
    // len 1, skin 0.08 and travel 0.54, a head-on hit (facing 1) allows 0.46 and facing 0.5 allows
    // 0.38. The floor of 0.05 limits the back-off to 20 skins, and the clamp below forbids moving
    // backwards.
    float facing = std::max(-Vector3::Dot(dir, n), 0.05f);
    float allowed = std::clamp(travel - skin / facing, 0.0f, len);
    pos += dir * allowed;
    touch = Touch{r.collider, FromBt(r.point), n};
    touches.push_back(touch);
    return true;
  }

  // The surface under a contact point: a capsule resting on an edge sees a slanted
  // contact normal, but the ground it stands on is the face beyond the edge.
  Vector3 SurfaceNormal(const Touch& t) const {
    // Casts a short vertical ray 0.01 further out from the capsule's axis than the contact. If it
    // finds nothing or another collider, the contact normal stands.
    Vector3 fromAxis(t.point.x - pos.x, 0, t.point.z - pos.z);
    Vector3 probe = t.point + fromAxis.normalized() * 0.01f;
    RaycastHit hit;
    if (sys.RayClosest(ToBt(probe + Vector3::up * 0.05f), ToBt(probe - Vector3::up * 0.1f), filter, &hit) &&
        hit.collider == t.collider)
      return hit.normal;
    return t.normal;
  }

  void Run(const Vector3& motion, float stepOffset) {
    Vector3 lateral(motion.x, 0, motion.z);
    float rise = std::max(motion.y, 0.0f);
    float fall = std::max(-motion.y, 0.0f);
    Touch touch{};

    // Up: the upward part of the motion plus the step height.
    float lifted = 0;
    if (rise + stepOffset > 0) {
      float before = pos.y;
      if (Step(Vector3(0, rise + stepOffset, 0), touch) && rise > 0 && touch.normal.y < 0)
        flags = flags | CollisionFlags::Above;
      // Only height gained beyond the wanted rise is owed back on the way down. With rise 0 and a
      // step of 0.3 under a ceiling that stops the lift at 0.1, lifted is 0.1.
      lifted = std::max(0.0f, pos.y - before - rise);
    }

    // Sides: slide along what is in the way; walkable ground may be climbed,
    // anything steeper only stops the horizontal motion.
    Vector3 remaining = lateral;
    for (int i = 0; i < kSlideIterations && remaining.sqrMagnitude() > 1e-12f; ++i) {
      Vector3 before = pos;
      if (!Step(remaining, touch)) break;
      Vector3 left = remaining - (pos - before);
      Vector3 n = touch.normal;
      if (!Walkable(n)) {
        flags = flags | CollisionFlags::Sides;
        // Flattening the normal keeps the slide horizontal, so a steep face cannot lift the
        // capsule. A normal with no horizontal part gives no direction to slide along.
        n = Vector3(n.x, 0, n.z).normalized();
        if (n.sqrMagnitude() == 0) break;
      }
      // Takes out the part that heads into the surface: (1, 0, 1) left against normal (-1, 0, 0)
      // becomes (0, 0, 1).
      left -= n * Vector3::Dot(left, n);
      // Ends a slide that makes no more headway along the wanted motion, so a corner does not send
      // the capsule back.
      if (Vector3::Dot(left, lateral) <= 0) break;
      remaining = left;
    }

    // Down: back by the step height, then the downward part of the motion.
    float drop = lifted + fall;
    // An upward-facing contact sets Below however steep it is; steepness is judged later, when
    // Move checks groundNormal after a step.
    if (drop > 0 && Step(Vector3(0, -drop, 0), touch) && touch.normal.y > 1e-3f) {
      flags = flags | CollisionFlags::Below;
      ground = true;
      groundNormal = SurfaceNormal(touch);
    }
  }
};

CollisionFlags CharacterController::Move(const Vector3& motion) {
  if (!physicsSystem()) {
    Log::Error("CharacterController.Move called on inactive controller");
    return CollisionFlags::None;
  }
  // NaN would slip past the length test below, since comparisons with it are false, and end up in
  // the transform.
  if (!Vector3::IsFinite(motion)) {
    Log::Error("CharacterController.Move: the motion must be finite");
    return CollisionFlags::None;
  }
  if (motion.magnitude() < minMoveDistance_) {
    flags_ = CollisionFlags::None;
    velocity_ = Vector3::zero;
    return flags_;
  }
  PhysicsSystem& sys = *physicsSystem();
  Vector3 centre;
  float radius, half;
  WorldCapsule(centre, radius, half);
  btCapsuleShape shape(radius, half * 2.0f);
  QueryFilter filter;
  filter.hitTriggers = false;
  filter.layer = gameObject().layer();
  filter.self = this;
  filter.ignoreRoot = &gameObject();
  filter.ignoreObject = proxy()->own.get();

  // Kept from before the overlap recovery, so the displacement applied to the transform includes
  // the push.
  Vector3 start = centre;
  if (overlapRecovery_) {
    // Leaving one overlap may cause another, so this repeats, at most four times. The extra 1e-3
    // along the push leaves the capsule just clear.
    for (int i = 0; i < 4; ++i) {
      btVector3 push;
      if (!sys.DeepestPenetration(shape, Pass::At(centre), filter, push)) break;
      centre += FromBt(push) + FromBt(push.normalized()) * 1e-3f;
    }
  }

  float skin = std::max(skinWidth_, 1e-4f);
  // Uses grounded_ from the previous Move: a capsule in the air, or one not asked to go sideways,
  // gets no step lift.
  bool stepping = grounded_ && stepOffset_ > 0 && (motion.x != 0 || motion.z != 0);
  Pass stepped(sys, shape, filter, skin, slopeLimit_, centre);
  stepped.Run(motion, stepping ? stepOffset_ : 0.0f);
  Pass* chosen = &stepped;
  // A step onto ground too steep to stand on is no step: move again without it.
  Pass flat(sys, shape, filter, skin, slopeLimit_, centre);
  if (stepping && stepped.pos.y > centre.y + 1e-4f && stepped.ground && !stepped.Walkable(stepped.groundNormal)) {
    flat.Run(motion, 0.0f);
    chosen = &flat;
  }
  Pass& pass = *chosen;

  Transform& t = transform();
  // Adds a displacement instead of assigning pos, which is the capsule's centre and differs from
  // the transform's position when center_ is not zero.
  t.set_position(t.position() + (pass.pos - start));
  sys.MoveController(*this, pass.pos);
  float dt = Time::deltaTime();
  velocity_ = dt > 0 ? (pass.pos - start) / dt : Vector3::zero;
  flags_ = pass.flags;
  grounded_ = HasFlag(flags_, CollisionFlags::Below);

  // Tell the object's receivers about each collider touched, once.
  if (!pass.touches.empty()) {
    std::vector<Touch> unique;
    for (const Touch& touch : pass.touches)
      if (std::none_of(unique.begin(), unique.end(), [&](const Touch& u) { return u.collider == touch.collider; }))
        unique.push_back(touch);
    // Receivers are gathered before the first call because a callback may change the object's
    // components; for the same reason each one is checked again just before it is called.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components())
      if (dynamic_cast<ControllerColliderHitReceiver*>(c.get())) receivers.emplace_back(c.get());
    float length = motion.magnitude();
    Vector3 direction = length > 0 ? motion / length : Vector3::zero;
    for (const Touch& touch : unique)
      for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        ControllerColliderHit hit{this, touch.collider, touch.point, touch.normal, direction, length};
        dynamic_cast<ControllerColliderHitReceiver*>(c)->OnControllerColliderHit(hit);
      }
  }
  return flags_;
}

void CharacterController::set_center(const Vector3& c) {
  SetAndNotify(center_, c, [this] { ShapeChanged(); });
}

void CharacterController::set_radius(float r) {
  // Non-finite input becomes 0 and then meets the lower bound, so NaN is stored as 0.001.
  SetAndNotify(radius_, std::max(std::isfinite(r) ? r : 0.0f, 1e-3f), [this] { ShapeChanged(); });
}

void CharacterController::set_height(float h) {
  SetAndNotify(height_, std::max(std::isfinite(h) ? h : 0.0f, 0.0f), [this] { ShapeChanged(); });
}

void CharacterController::set_slopeLimit(float degrees) {
  slopeLimit_ = std::clamp(std::isfinite(degrees) ? degrees : 45.0f, 0.0f, 180.0f);
}

void CharacterController::set_stepOffset(float h) { stepOffset_ = std::max(std::isfinite(h) ? h : 0.0f, 0.0f); }

void CharacterController::set_skinWidth(float w) { skinWidth_ = std::max(std::isfinite(w) ? w : 0.0f, 1e-4f); }

void CharacterController::set_minMoveDistance(float d) {
  // At 0 no motion counts as too short, not even a zero one.
  minMoveDistance_ = std::max(std::isfinite(d) ? d : 0.0f, 0.0f);
}

void CharacterController::set_detectCollisions(bool on) {
  SetIfChanged(detectCollisions_, on, [this] { ShapeChanged(); });
}

void CharacterController::WorldCapsule(Vector3& centre, float& radius, float& halfSegment) const {
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  Vector3 s = AbsScale(scale);
  // The offset keeps the sign of the scale, so a mirrored object mirrors it, and it ignores
  // rotation. Sizes use the absolute scale: (2, 1, 1) on the default sizes gives radius 1 and
  // halfSegment max(0, 1 - 1) = 0.
  centre = t.position() + Vector3::Scale(center_, scale);
  radius = std::max(radius_ * std::max(s.x, s.z), 1e-3f);
  halfSegment = std::max(0.0f, height_ * s.y * 0.5f - radius);
}

void CharacterController::WorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
  float radius, half;
  WorldCapsule(position, radius, half);
  rotation = Quaternion::identity;  // always upright
  scale = transform().lossyScale();
}

Vector3 CharacterController::ClosestPoint(const Vector3& position) const {
  Vector3 c;
  float r, half;
  WorldCapsule(c, r, half);
  // The segment is vertical, so clamping y alone finds its nearest point.
  Vector3 q(c.x, std::clamp(position.y, c.y - half, c.y + half), c.z);
  Vector3 d = position - q;
  float dist = d.magnitude();
  if (dist <= r || dist <= 0.0f) return position;
  return q + d * (r / dist);
}

Bounds CharacterController::ComputeBounds() const {
  Vector3 c;
  float r, half;
  WorldCapsule(c, r, half);
  Bounds b;
  b.center = c;
  b.extents = Vector3(r, half + r, r);
  return b;
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(const Vector3& scale) const {
  // These formulas must stay the same as in WorldCapsule, or the shape made here would differ in
  // size from the one Move sweeps.
  Vector3 s = AbsScale(scale);
  float r = std::max(radius_ * std::max(s.x, s.z), 1e-3f);
  float half = std::max(0.0f, height_ * s.y * 0.5f - r);
  return std::make_unique<btCapsuleShape>(r, half * 2.0f);
}

}  // namespace engine
