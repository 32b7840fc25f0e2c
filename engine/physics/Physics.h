#pragma once
// Queries and settings of the current world's physics. Queries see colliders as
// they were at the last physics step (or SyncTransforms), except controllers,
// which are up to date after each Move. Layer masks are bit sets of layers
// 0..31; every query can leave triggers out.
#include <span>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers says
  Ignore,
  Collide,
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  // Longer queries are cut to this length.
  static constexpr float MaxQueryDistance = 100000.0f;

  static Vector3 gravity();
  static void set_gravity(const Vector3& g);
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool on);
  // When on, every query first brings colliders to their transforms' poses.
  static bool autoSyncTransforms();
  static void set_autoSyncTransforms(bool on);
  static void SyncTransforms();

  // The layer collision matrix: ignored pairs neither collide nor trigger.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Per pair of colliders; forgotten when either leaves the physics world.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);

  using QTI = QueryTriggerInteraction;

  // Nearest hit along the ray. A ray starting inside a solid shape does not hit it.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QTI q = QTI::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QTI q = QTI::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  // Every collider the ray crosses, once each (its nearest hit), in no set order.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  // The same into the caller's buffer: returns how many were stored (at most its size).
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                             int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                       QTI q = QTI::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  // A sphere swept along the ray; colliders it overlaps at the start are not hit.
  // `distance` is how far the sphere travelled.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QTI q = QTI::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);

  // Colliders touching or inside the sphere, once each, in no set order.
  static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                              QTI q = QTI::UseGlobal);
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers, QTI q = QTI::UseGlobal);
  static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                          QTI q = QTI::UseGlobal);
  // The capsule around the segment point0..point1.
  static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask = AllLayers, QTI q = QTI::UseGlobal);
  static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::span<Collider*> results, int layerMask = AllLayers,
                                    QTI q = QTI::UseGlobal);
  static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                           int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
};

}  // namespace engine
