/*
 * Checks the input of physics queries and settings and passes them on to the PhysicsSystem of the
 * current world. A cast first goes through CastSegment, which turns direction and distance into a
 * unit vector and a capped length; sphere and capsule queries check their radius too. The query
 * then takes its system from System(), which may first sync colliders, and hands it a segment or
 * Bullet shape with a filter from MakeFilter. Bad input is logged and gives an empty result.
 * Several forms that fill buffers or answer yes or no keep static scratch vectors, so they must
 * stay on one thread.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// Queries get their system here, not from CurrentPhysics(), so that autoSyncTransforms takes
// effect before the world is searched. They call it after checking their input, so a refused query
// costs no sync.
PhysicsSystem& System() {
  PhysicsSystem& s = CurrentPhysics();
  if (s.autoSyncTransforms) s.SyncTransforms();
  return s;
}

// The cast's unit direction and length; false (logged when the input is bad) for no cast.
bool CastSegment(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance,
                 Vector3& dir, float& length) {
  // An infinite maxDistance passes, as it is the default; only NaN is refused. Origin and
  // direction must be finite.
  if (!Vector3::IsFinite(origin) || !Vector3::IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Error(std::string("Physics.") + query + ": the origin, direction and distance must be numbers");
    return false;
  }
  // Leaves dir with length 1, so that origin + dir * length is the end point and a hit fraction
  // times length is a distance. With Mathf::Infinity the length becomes 100000. A zero direction
  // or a distance of 0 or less returns false without a log line.
  dir = direction.normalized();
  length = std::min(maxDistance, Physics::MaxQueryDistance);
  return dir.sqrMagnitude() > 0 && length > 0;
}

// Zero passes, while negative, NaN and infinite radii are logged under the name of the calling
// query.
bool RadiusOk(const char* query, float radius) {
  if (std::isfinite(radius) && radius >= 0) return true;
  Log::Error(std::string("Physics.") + query + ": the radius must be 0 or more, not " + std::to_string(radius));
  return false;
}

// The capsule around a segment as a Bullet shape and pose.
btTransform CapsulePose(const Vector3& p0, const Vector3& p1, float& halfLength) {
  // Bullet's capsule stands along its local Y axis, so the pose turns up onto the segment and sits
  // at its middle. When both points coincide there is no direction to turn to, and identity is
  // used.
  Vector3 axis = p1 - p0;
  halfLength = axis.magnitude() * 0.5f;
  Quaternion q = halfLength > 1e-6f ? Quaternion::FromToRotation(Vector3::up, axis) : Quaternion::identity;
  return btTransform(ToBt(q), ToBt((p0 + p1) * 0.5f));
}

// Clears out before any check, so a refused query leaves an empty list and no results of an
// earlier call. A limit of 0, from an empty result buffer, ends it without a search.
void OverlapCapsuleInto(const char* query, const Vector3& p0, const Vector3& p1, float radius, int mask,
                        QueryTriggerInteraction q, size_t limit, std::vector<Collider*>& out) {
  out.clear();
  if (!RadiusOk(query, radius) || limit == 0) return;
  if (!Vector3::IsFinite(p0) || !Vector3::IsFinite(p1)) {
    Log::Error(std::string("Physics.") + query + ": the points must be numbers");
    return;
  }
  float half;
  btTransform pose = CapsulePose(p0, p1, half);
  // Bullet's capsule height is the distance between the centres of its two end spheres, without
  // the caps. Points 2 apart give half = 1 and height 2, and with radius 0.5 the capsule is 3 long
  // in all. A radius of 0 is raised to 1e-4 to leave the shape some thickness.
  btCapsuleShape shape(std::max(radius, 1e-4f), half * 2.0f);
  PhysicsSystem& s = System();
  s.Overlap(shape, pose, s.MakeFilter(mask, q), limit, out);
}

// Works as OverlapCapsuleInto does: clear, check, then search with a shape on the stack that lives
// only for this call.
void OverlapSphereInto(const char* query, const Vector3& position, float radius, int mask, QueryTriggerInteraction q,
                       size_t limit, std::vector<Collider*>& out) {
  out.clear();
  if (!RadiusOk(query, radius) || limit == 0) return;
  if (!Vector3::IsFinite(position)) {
    Log::Error(std::string("Physics.") + query + ": the position must be numbers");
    return;
  }
  btSphereShape shape(std::max(radius, 1e-4f));
  PhysicsSystem& s = System();
  s.Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(position)), s.MakeFilter(mask, q), limit, out);
}

int CopyInto(const std::vector<Collider*>& found, std::span<Collider*> results) {
  size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return static_cast<int>(n);
}

}  // namespace

// Settings go straight to CurrentPhysics(), since reading or changing one needs no synced
// colliders.
Vector3 Physics::gravity() { return CurrentPhysics().gravity(); }
void Physics::set_gravity(const Vector3& g) {
  // A NaN or infinite gravity would spread into the velocity of the bodies it acts on, so the old
  // value is kept.
  if (!Vector3::IsFinite(g)) {
    Log::Error("Physics.gravity must be finite");
    return;
  }
  CurrentPhysics().set_gravity(g);
}
bool Physics::queriesHitTriggers() { return CurrentPhysics().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool on) { CurrentPhysics().queriesHitTriggers = on; }
bool Physics::autoSyncTransforms() { return CurrentPhysics().autoSyncTransforms; }
void Physics::set_autoSyncTransforms(bool on) { CurrentPhysics().autoSyncTransforms = on; }
void Physics::SyncTransforms() { CurrentPhysics().SyncTransforms(); }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  CurrentPhysics().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return CurrentPhysics().GetIgnoreLayerCollision(layer1, layer2);
}
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { CurrentPhysics().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return CurrentPhysics().GetIgnoreCollision(a, b);
}

// The other Raycast overloads and both Linecasts end here. hit is written only when something was
// hit; on false it keeps what the caller had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI q) {
  Vector3 dir;
  float length;
  if (!CastSegment("Raycast", origin, direction, maxDistance, dir, length)) return false;
  PhysicsSystem& s = System();
  return s.RayClosest(ToBt(origin), ToBt(origin + dir * length), s.MakeFilter(layerMask, q), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, QTI q) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QTI q) {
  RaycastHit hit;
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QTI q) {
  std::vector<RaycastHit> hits;
  Vector3 dir;
  float length;
  if (!CastSegment("RaycastAll", origin, direction, maxDistance, dir, length)) return hits;
  PhysicsSystem& s = System();
  s.RayAll(ToBt(origin), ToBt(origin + dir * length), s.MakeFilter(layerMask, q), hits);
  return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QTI q) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

// Keeps the first hits in the order RayAll found them. When more colliders are hit than fit, the
// ones left out are not necessarily the farthest.
int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask, QTI q) {
  if (results.empty()) return 0;
  Vector3 dir;
  float length;
  if (!CastSegment("RaycastNonAlloc", ray.origin, ray.direction, maxDistance, dir, length)) return 0;
  // Queries run on the main thread and call no user code: one scratch list serves them all.
  static std::vector<RaycastHit> hits;
  PhysicsSystem& s = System();
  s.RayAll(ToBt(ray.origin), ToBt(ray.origin + dir * length), s.MakeFilter(layerMask, q), hits);
  size_t n = std::min(hits.size(), results.size());
  std::copy_n(hits.begin(), n, results.begin());
  return static_cast<int>(n);
}

// The direction need not be unit length, as CastSegment normalizes it, and the distance ends the
// ray at end. From (0,0,0) to (0,0,5) it casts along (0,0,1) for 5. Equal points give no direction
// and so no hit.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask, QTI q) {
  return Raycast(start, end - start, hit, Vector3::Distance(start, end), layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QTI q) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI q) {
  if (!RadiusOk("SphereCast", radius)) return false;
  // A sphere without size is a ray, so the ray code answers, and its hit can carry a triangle
  // index. The sweep below leaves that field at its default.
  if (radius == 0) return Raycast(origin, direction, hit, maxDistance, layerMask, q);
  Vector3 dir;
  float length;
  if (!CastSegment("SphereCast", origin, direction, maxDistance, dir, length)) return false;
  btSphereShape shape(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  PhysicsSystem& s = System();
  SweepResult r;
  if (!s.Sweep(shape, from, to, s.MakeFilter(layerMask, q), true, r)) return false;
  // Starts from a fresh hit so that no field survives from an earlier use of the caller's struct.
  // The sweep reports a fraction of the path: 0.25 of a length of 20 is a distance of 5.
  hit = RaycastHit{};
  hit.point = FromBt(r.point);
  hit.normal = FromBt(r.normal);
  hit.distance = r.fraction * length;
  hit.collider = r.collider;
  return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int layerMask, QTI q) {
  RaycastHit hit;
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask, QTI q) {
  std::vector<Collider*> out;
  // SIZE_MAX means no limit, so the list grows to hold what the search finds.
  OverlapSphereInto("OverlapSphere", position, radius, layerMask, q, SIZE_MAX, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results, int layerMask,
                                   QTI q) {
  static std::vector<Collider*> out;
  // The buffer's size is the limit, so the search stores no more colliders than CopyInto can hand
  // over.
  OverlapSphereInto("OverlapSphereNonAlloc", position, radius, layerMask, q, results.size(), out);
  return CopyInto(out, results);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QTI q) {
  static std::vector<Collider*> out;
  // One collider is enough for a yes, so the limit of 1 keeps the list from growing further.
  OverlapSphereInto("CheckSphere", position, radius, layerMask, q, 1, out);
  return !out.empty();
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, QTI q) {
  std::vector<Collider*> out;
  OverlapCapsuleInto("OverlapCapsule", point0, point1, radius, layerMask, q, SIZE_MAX, out);
  return out;
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::span<Collider*> results, int layerMask, QTI q) {
  // Static so that its memory is kept between calls; OverlapCapsuleInto clears the old results
  // first.
  static std::vector<Collider*> out;
  OverlapCapsuleInto("OverlapCapsuleNonAlloc", point0, point1, radius, layerMask, q, results.size(), out);
  return CopyInto(out, results);
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask, QTI q) {
  static std::vector<Collider*> out;
  OverlapCapsuleInto("CheckCapsule", start, end, radius, layerMask, q, 1, out);
  return !out.empty();
}

}  // namespace engine
