/*
 * Gives the engine its two-float vector, with arithmetic, length, interpolation, angle and
 * clamping helpers that take and return values. The code is layered: sqrMagnitude feeds magnitude,
 * which feeds normalized, Distance and ClampMagnitude, while the compound operators go through the
 * binary ones. SmoothDamp is defined in Vector2.cpp and carries its state between calls in the
 * caller's velocity argument.
 */
#pragma once
// 2D vector. Operators are hidden friends so that a Vector3 never silently
// decays to a Vector2 to find one of them.
#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;
  static const Vector2 positiveInfinity;
  static const Vector2 negativeInfinity;

  float operator[](int i) const {
    if (i == 0) return x;
    if (i == 1) return y;
    return math_detail::BadIndex("Vector2", i);
  }
  float& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    // BadIndex has to return a float lvalue for this to compile, so a write through a bad index
    // lands outside this vector's components.
    return math_detail::BadIndex("Vector2", i);
  }

  void Set(float newX, float newY) { x = newX; y = newY; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Vectors shorter than 1e-5 normalize to zero.
  Vector2 normalized() const {
    float mag = magnitude();
    // The cutoff also keeps a zero length out of the division, where 0 / 0 would give NaN.
    return mag > 1e-5f ? Vector2(x / mag, y / mag) : Vector2();
  }
  void Normalize() { *this = normalized(); }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }
  // Approximate, as the engine compares: squared distance below 1e-10.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  // Being the negation of ==, this is true whenever a component is NaN, even for a vector compared
  // with itself.
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t outside [0, 1] extrapolates along the line through a and b; Lerp is the clamped form.
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 to = target - current;
    float sqDist = to.sqrMagnitude();
    // The zero test avoids 0 / 0 when already on the target. The sign test is needed because
    // squaring hides the sign: a step of -3 at distance 1 would pass 1 <= 9 and jump to the
    // target, whereas it should move away from it.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + to / Mathf::Sqrt(sqDist) * maxDistanceDelta;
  }
  // Unsigned angle in degrees.
  static float Angle(Vector2 from, Vector2 to) {
    float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where the arc cosine is
    // NaN, hence the clamp.
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
  }
  // Positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the z of the cross product: right to up gives 1 * 1 - 0 * 0 = 1, so +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
  }
  // Rotated 90 degrees counter-clockwise.
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // Expects a unit normal, since the normal enters twice and its length would scale the correction
  // by its square. For (1, -1) and normal (0, 1) the dot is -1, so (0, 2) is added and the result
  // is (1, 1).
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
    return -2.0f * Dot(inNormal, inDirection) * inNormal + inDirection;
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return a * b; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    // Comparing squares needs no square root for vectors that are already short enough; those come
    // back unchanged.
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  // currentVelocity is read and rewritten, so the caller must keep it between steps and pass the
  // same variable for the same motion.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

// The constants are defined after the struct because a constexpr object needs a complete type;
// inline lets several source files include the header.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace engine
