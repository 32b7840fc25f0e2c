/*
 * Provides exact integer pairs that mirror the Vector2 interface and become Vector2 implicitly,
 * while the way back goes through a named rounding function. Lengths are summed in int and turn to
 * float just before the square root. Indexing and division hand their bad cases to math_detail
 * helpers, so a wrong index or a zero divisor yields a value rather than a crash.
 */
#pragma once
// 2D integer vector (grid cells, pixel sizes). Converts implicitly to Vector2.
#include "engine/math/Vector2.h"

namespace engine {

struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  // Floats hold integers exactly up to 2^24 in size; larger components may be rounded here.
  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  static const Vector2Int zero;
  static const Vector2Int one;
  static const Vector2Int up;
  static const Vector2Int down;
  static const Vector2Int left;
  static const Vector2Int right;

  int operator[](int i) const {
    if (i == 0) return x;
    if (i == 1) return y;
    return math_detail::BadIntIndex("Vector2Int", i);
  }
  int& operator[](int i) {
    if (i == 0) return x;
    if (i == 1) return y;
    return math_detail::BadIntIndex("Vector2Int", i);
  }

  void Set(int newX, int newY) { x = newX; y = newY; }
  // The sum is computed in int, so with 32-bit int components should stay within +-32767: 2 *
  // 32767 * 32767 still fits, 2 * 32768 * 32768 does not.
  int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
  // Clamps each component into [min, max].
  void Clamp(Vector2Int min, Vector2Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
  }

  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
  friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  // A float factor converts to int before the multiply, so (3, 4) * 2.5f gives (6, 8); convert to
  // Vector2 first for fractional scaling.
  friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2Int operator*(int d, Vector2Int a) { return {a.x * d, a.y * d}; }
  // Division by zero logs an error and gives zero.
  friend Vector2Int operator/(Vector2Int a, int d) {
    // Checking the divisor once for the whole vector logs one error, not one per component.
    if (!math_detail::DivisorOk("Vector2Int", d)) return {};
    // Divide replaces plain / because INT_MIN / -1 does not fit in an int; it gives INT_MAX there.
    return {math_detail::Divide(a.x, d), math_detail::Divide(a.y, d)};
  }
  Vector2Int& operator+=(Vector2Int b) { return *this = *this + b; }
  Vector2Int& operator-=(Vector2Int b) { return *this = *this - b; }
  Vector2Int& operator*=(int d) { return *this = *this * d; }
  // Exact, unlike Vector2. Comparing with a Vector2 converts this side and uses the tolerant
  // comparison instead.
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }

  static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
  static Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static Vector2Int Scale(Vector2Int a, Vector2Int b) { return a * b; }
  // Floors rather than truncates, so -0.5 goes to cell -1 and cells stay evenly sized across zero.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

}  // namespace engine
