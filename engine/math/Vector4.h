/*
 * Holds four floats and does componentwise arithmetic on them, with w counting as a full fourth
 * component in lengths, dot products and comparisons. Operands are passed by value and results
 * come back as new vectors; only Set, Normalize, the compound assignments and the writable index
 * change an object. Normalizing, distance, equality, stepping and projection all build on the
 * squared length.
 */
#pragma once
// 4D vector (homogeneous points, matrix columns, shader-style parameters).
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  // Two or three floats leave the rest at zero, so a homogeneous point must pass its w of 1
  // explicitly.
  constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  // Implicit both ways with Vector3 (w is zero or dropped), as the engine has them.
  constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
  constexpr operator Vector3() const { return {x, y, z}; }

  // Only declared here, because the type is still incomplete inside its own body; the constexpr
  // definitions follow the class.
  static const Vector4 zero;
  static const Vector4 one;

  float operator[](int i) const {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      case 3: return w;
      default: return math_detail::BadIndex("Vector4", i);
    }
  }
  // Returns a reference so that v[2] = 5 writes z; an index outside 0 to 3 goes to BadIndex.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      case 3: return w;
      default: return math_detail::BadIndex("Vector4", i);
    }
  }

  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    float mag = magnitude();
    // Short vectors give zero instead of a division by almost nothing; (3, 0, 0, 4) has length 5
    // and gives (0.6, 0, 0, 0.8).
    return mag > 1e-5f ? *this / mag : Vector4();
  }
  void Normalize() { *this = normalized(); }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  Vector4& operator+=(Vector4 b) { return *this = *this + b; }
  Vector4& operator-=(Vector4 b) { return *this = *this - b; }
  Vector4& operator*=(float d) { return *this = *this * d; }
  Vector4& operator/=(float d) { return *this = *this / d; }
  // Equal means closer than about 1e-5, so equality is not transitive and does not suit hashing; a
  // NaN component makes even a vector unequal to itself.
  friend bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t outside 0 to 1 extrapolates: from 2 to 6 at 1.5 gives 8.
  static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
  static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    Vector4 to = target - current;
    float sqDist = to.sqrMagnitude();
    // The zero test also covers a negative delta, which would otherwise reach the division below
    // with 0 / 0.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    // A negative delta steps away from the target.
    return current + to / Mathf::Sqrt(sqDist) * maxDistanceDelta;
  }
  static Vector4 Project(Vector4 a, Vector4 b) {
    float sqrMag = b.sqrMagnitude();
    // Dividing by the squared length means b need not be unit: (3, 4, 0, 0) onto (2, 0, 0, 0)
    // scales b by 6 / 4, giving (3, 0, 0, 0).
    return sqrMag < Mathf::Epsilon ? Vector4() : b * (Dot(a, b) / sqrMag);
  }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
