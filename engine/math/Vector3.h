/*
 * Provides the three-float vector used for positions and directions, converting implicitly to and
 * from Vector2. Simple operations are inline and rest on Dot, Cross and sqrMagnitude, while the
 * arc functions and SmoothDamp live in Vector3.cpp. Degenerate input such as a zero-length vector
 * or normal is caught before the division in Normalize, Angle, Project and ProjectOnPlane, which
 * then return a defined value. Clamped interpolators limit t and pass it on to their unclamped
 * counterparts.
 */
#pragma once
// 3D vector in the engine's space: Y up, left-handed (x right, z forward).
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Implicit both ways, as the engine has them: z is dropped or zero.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
  // Both conversions are declared in this struct, so Vector2 needs no knowledge of Vector3 and
  // neither direction has two competing routes.
  constexpr operator Vector2() const { return {x, y}; }

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 positiveInfinity;
  static const Vector3 negativeInfinity;

  float operator[](int i) const {
    if (i == 0) return x;
    if (i == 1) return y;
    if (i == 2) return z;
    return math_detail::BadIndex("Vector3", i);
  }
  float& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    if (i == 2) return z;
    // As in Vector2, the result must be an lvalue; assigning through index 3 leaves x, y and z
    // untouched.
    return math_detail::BadIndex("Vector3", i);
  }

  void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Vectors shorter than 1e-5 normalize to zero.
  Vector3 normalized() const { return Normalize(*this); }
  // Shares its name with the static overload below; the argument list tells them apart, and the
  // static one does the work.
  void Normalize() { *this = Normalize(*this); }

  // Mixing a Vector2 and a Vector3 operand is ambiguous, because each converts to the other;
  // convert one side explicitly.
  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  // Only scalar factors are offered as operators here; the component-wise product is Scale.
  friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  Vector3& operator/=(float d) { return *this = *this / d; }
  // Approximate, as the engine compares: squared distance below 1e-10.
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Operand order sets the sign: Cross(right, up) has z = 1 * 1 - 0 * 0 = 1, which is forward, and
  // swapping them gives back.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Normalize(Vector3 v) {
    float mag = v.magnitude();
    // The comparison is false for a NaN length too, so such a vector also becomes zero.
    return mag > 1e-5f ? v / mag : Vector3();
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // At t = -1 from zero to one this yields (-1, -1, -1); no limit is applied to t.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 to = target - current;
    float sqDist = to.sqrMagnitude();
    // Arrival returns target itself, so repeated calls end exactly on it without rounding drift. A
    // negative delta skips the arrival test and backs away.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + to / Mathf::Sqrt(sqDist) * maxDistanceDelta;
  }
  // Unsigned angle in degrees, [0, 180].
  static float Angle(Vector3 from, Vector3 to) {
    // One square root of the product replaces two separate lengths.
    float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero-length input has no direction; the angle is reported as 0.
    if (denominator < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
  }
  // Angle signed by the turn about `axis`: forward to right about up is +90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Only the side that axis points to matters, not its length. Forward crossed with right is (0,
    // 1, 0), whose dot with up is 1, so the angle stays positive; about down it would turn
    // negative.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sqrMag = onNormal.sqrMagnitude();
    if (sqrMag < Mathf::Epsilon) return Vector3();
    // Dividing by the squared length means onNormal need not be unit length. For (3, 4, 5) on (0,
    // 2, 0) the factor is 8 / 4 = 2, giving (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    float sqrMag = planeNormal.sqrMagnitude();
    // With no normal there is no plane to flatten onto, so v is returned whole, whereas Project
    // returns zero in the same case.
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
  }
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal) {
    // Unlike Project, this does not divide by the normal's squared length, so inNormal must
    // already be a unit vector.
    return -2.0f * Dot(inNormal, inDirection) * inNormal + inDirection;
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  void Scale(Vector3 s) { *this = Scale(*this, s); }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // No component is NaN or infinite.
  static bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // For (0, 10, 0) and a limit of 2, 100 > 4 holds and the result is (0, 2, 0). An infinite
    // limit never triggers the clamp, which is how SmoothDamp runs without a speed cap.
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  // Direction interpolated along the arc, length linearly.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t beyond 1 keeps turning past b and keeps changing the length at the same rate. If either
  // vector is shorter than 1e-5, or the directions nearly coincide, it is a plain LerpUnclamped.
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  // Turns `current` towards `target` by at most maxRadiansDelta and changes its
  // length by at most maxMagnitudeDelta.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  // Pass back the velocity from the previous step. When the result would overshoot, it becomes the
  // target and the velocity is reset to zero.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

// Defined outside the struct, where Vector3 is complete and its constexpr constructor can be
// evaluated.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

}  // namespace engine
