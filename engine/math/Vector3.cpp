/*
 * Implements the Vector3 functions that turn along an arc, plus the spring step. Slerp and
 * RotateTowards share one scheme: split both vectors into length and direction, build a unit
 * vector at right angles to the start, combine the two by cosine and sine, then scale by a
 * separately computed length. Inputs with no usable direction or arc fall back to straight-line
 * movement.
 */
#include "engine/math/Vector3.h"

#include "engine/math/SmoothDamp.h"

namespace engine {
namespace {

// A unit vector perpendicular to the unit vector `n`.
Vector3 AnyPerpendicular(Vector3 n) {
  // The helper axis must not be nearly parallel to n, or the cross product would shrink towards
  // zero and lose its direction.
  Vector3 other = Mathf::Abs(n.x) < 0.9f ? Vector3::right : Vector3::up;
  return Vector3::Normalize(Vector3::Cross(n, other));
}

// Unit vector in the plane of unit `from` and `to`, perpendicular to `from`,
// on the side of `to`; any perpendicular when they are (anti)parallel.
Vector3 TurnDirection(Vector3 from, Vector3 to, float dot) {
  // Removing the part of `to` along `from` leaves the sideways part. For opposite vectors dot is
  // -1 and nothing remains, which selects the fallback below.
  Vector3 perpendicular = Vector3::Normalize(to - from * dot);
  return perpendicular == Vector3::zero ? AnyPerpendicular(from) : perpendicular;
}

constexpr float kMagnitudeEpsilon = 1e-5f;

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float aMag = a.magnitude();
  float bMag = b.magnitude();
  if (aMag < kMagnitudeEpsilon || bMag < kMagnitudeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 aDir = a / aMag;
  Vector3 bDir = b / bMag;
  float dot = Mathf::Clamp(Dot(aDir, bDir), -1.0f, 1.0f);
  // Nearly parallel directions leave too small a sideways part to normalize reliably, and the
  // chord matches the arc closely anyway.
  if (dot > 1.0f - kMagnitudeEpsilon) return LerpUnclamped(a, b, t);
  float angle = Mathf::Acos(dot) * t;
  Vector3 turn = TurnDirection(aDir, bDir, dot);
  Vector3 direction = aDir * Mathf::Cos(angle) + turn * Mathf::Sin(angle);
  return direction * Mathf::LerpUnclamped(aMag, bMag, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float currentMag = current.magnitude();
  float targetMag = target.magnitude();
  if (currentMag < kMagnitudeEpsilon || targetMag < kMagnitudeEpsilon) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  Vector3 currentDir = current / currentMag;
  Vector3 targetDir = target / targetMag;
  float dot = Mathf::Clamp(Dot(currentDir, targetDir), -1.0f, 1.0f);
  if (dot > 1.0f - kMagnitudeEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  // Capping at the full angle between the directions stops the turn on the target instead of past
  // it.
  float angle = Mathf::Min(maxRadiansDelta, Mathf::Acos(dot));
  Vector3 turn = TurnDirection(currentDir, targetDir, dot);
  Vector3 direction = currentDir * Mathf::Cos(angle) + turn * Mathf::Sin(angle);
  return direction * Mathf::MoveTowards(currentMag, targetMag, maxMagnitudeDelta);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
