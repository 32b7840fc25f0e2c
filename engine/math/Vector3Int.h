/*
 * Provides exact integer triples for cell coordinates, with the same shape as Vector2Int plus z.
 * Going to Vector3 is implicit, while coming back requires choosing floor, ceiling or nearest.
 * Arithmetic and equality stay in int; magnitude and Distance are the members that return float.
 * Division and out-of-range indexing pass through shared math_detail helpers that log the problem
 * and let the program continue.
 */
#pragma once
// 3D integer vector (voxel cells). Converts implicitly to Vector3.
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  constexpr Vector3Int() = default;
  // z defaults to 0, so a two-argument call gives a cell in the z = 0 layer.
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  // C++ applies at most one user-defined conversion implicitly, so a Vector3Int does not reach
  // Vector2 through Vector3 unless a cast is written.
  constexpr operator Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  // Drops z; explicit as in the engine.
  explicit constexpr operator Vector2Int() const { return {x, y}; }

  static const Vector3Int zero;
  static const Vector3Int one;
  static const Vector3Int up;
  static const Vector3Int down;
  static const Vector3Int left;
  static const Vector3Int right;
  static const Vector3Int forward;
  static const Vector3Int back;

  int operator[](int i) const {
    if (i == 0) return x;
    if (i == 1) return y;
    if (i == 2) return z;
    return math_detail::BadIntIndex("Vector3Int", i);
  }
  int& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    if (i == 2) return z;
    // The helper returns an int lvalue that is not part of this vector; reading it after a bad
    // index gives 0.
    return math_detail::BadIntIndex("Vector3Int", i);
  }

  void Set(int newX, int newY, int newZ) { x = newX; y = newY; z = newZ; }
  // Three squares are added in int. With 32-bit int, components within +-26754 are certain to fit,
  // as 3 * 26754 * 26754 is 2147329548, just under INT_MAX.
  int sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
  // Limits the cell in place to the box spanned by min and max, treating the axes independently,
  // so a cell outside on one axis keeps its other coordinates.
  void Clamp(Vector3Int min, Vector3Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
    z = Mathf::Clamp(z, min.z, max.z);
  }

  friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3Int operator*(int d, Vector3Int a) { return {a.x * d, a.y * d, a.z * d}; }
  // Division by zero logs an error and gives zero.
  friend Vector3Int operator/(Vector3Int a, int d) {
    // Returning before the divisions matters, as integer division by zero is undefined behaviour.
    // The zero vector is the stated result, not an error marker, so callers who must tell the two
    // apart have to test d themselves.
    if (!math_detail::DivisorOk("Vector3Int", d)) return {};
    // For ordinary values this truncates as int division does: (4, 8, -6) / 2 is (2, 4, -3).
    return {math_detail::Divide(a.x, d), math_detail::Divide(a.y, d), math_detail::Divide(a.z, d)};
  }
  Vector3Int& operator+=(Vector3Int b) { return *this = *this + b; }
  Vector3Int& operator-=(Vector3Int b) { return *this = *this - b; }
  Vector3Int& operator*=(int d) { return *this = *this * d; }
  // No tolerance is involved, so this can serve where cells must match exactly, and it also works
  // in constant expressions.
  friend constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(Vector3Int a, Vector3Int b) { return !(a == b); }

  // The difference is taken and squared in int, so the range noted at sqrMagnitude applies to the
  // gap between the cells, not to their positions.
  static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }
  static Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3Int Scale(Vector3Int a, Vector3Int b) { return a * b; }
  // Rounds towards negative infinity on all axes, which maps a point to the cell whose minimum
  // corner is at or below it.
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
  // Halves go to the even neighbour: (0.5, 1.5, -2.5) becomes (0, 2, -2).
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }
};

// Same pattern as the float vectors: declared const inside, defined constexpr once the type is
// complete.
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

}  // namespace engine
