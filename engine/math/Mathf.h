#pragma once
// Scalar math with the engine's conventions: single precision, angles in
// degrees where an angle is named, rounding half to even.
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

class Mathf {
 public:
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // The smallest positive subnormal float, as the engine defines it.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Abs(float f) { return std::fabs(f); }
  // Saturates for INT_MIN, which has no positive counterpart.
  static int Abs(int value) {
    if (value == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
    return value < 0 ? -value : value;
  }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float power) { return std::exp(power); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float p) { return std::log(f) / std::log(p); }
  static float Log10(float f) { return std::log10(f); }
  static float Ceil(float f) { return std::ceil(f); }
  static float Floor(float f) { return std::floor(f); }

  static float Min(float a, float b) { return a < b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  // An empty list gives 0, as the engine does.
  static float Min(std::initializer_list<float> values);
  static int Min(std::initializer_list<int> values);
  static float Max(std::initializer_list<float> values);
  static int Max(std::initializer_list<int> values);

  // Half to even: Round(2.5) == 2, Round(-1.5) == -2.
  static float Round(float f);
  // The *ToInt conversions saturate at the int range and give 0 for NaN.
  static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }

  // 1 for zero and positive values, -1 otherwise.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Interpolates along the shorter way round the circle.
  static float LerpAngle(float a, float b, float t);
  static float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest signed difference target - current, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // t wrapped into [0, length].
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);
  static float SmoothStep(float from, float to, float t);
  // Critically damped spring towards target; velocity carries over between calls.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);

  static bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // Smallest power of two >= value; 0 for values <= 0 or above 2^30.
  static int NextPowerOfTwo(int value);
  static int ClosestPowerOfTwo(int value);
  static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

  // Improved Perlin noise, remapped into [0, 1]; the same input always gives the
  // same output. Non-finite input gives 0.
  static float PerlinNoise(float x, float y);

  // sRGB transfer curve.
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);

 private:
  static int ToIntSaturated(float f);
};

namespace math_detail {
// Logs an out-of-range component index and returns a scratch value, so a bad
// index neither crashes nor writes into a real component.
float& BadIndex(const char* type, int index);
// The scratch value behind BadIndex, zeroed on each call.
float& Scratch();
int& BadIntIndex(const char* type, int index);
// False (with a logged error) for a zero divisor.
bool DivisorOk(const char* type, int d);
// a / d for d != 0, saturating INT_MIN / -1.
constexpr int Divide(int a, int d) {
  return (a == std::numeric_limits<int>::min() && d == -1) ? std::numeric_limits<int>::max() : a / d;
}
}  // namespace math_detail

}  // namespace engine
