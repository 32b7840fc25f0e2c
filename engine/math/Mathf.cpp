/*
 * Holds the larger scalar helpers: fallbacks for bad indices and divisors, rounding, angles in
 * degrees, smoothing, powers of two, noise and the sRGB curves. Repeat is the base of the angle
 * code: DeltaAngle uses it to find the shorter turn, and the angle versions of MoveTowards and
 * SmoothDamp use that turn to restate the target near the current value. Most functions keep no
 * state; the exceptions are the scratch slots and the noise table, which is built on first use.
 */
#include "engine/math/Mathf.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/math/SmoothDamp.h"

namespace engine {

// Zeroed on each call, so a value written through an earlier bad index is not read back later. The
// reference stays valid, but the next call clears what it refers to.
float& math_detail::Scratch() {
  static float scratch;
  scratch = 0.0f;
  return scratch;
}

namespace {

void LogBadIndex(const char* type, int index) {
  Log::Error(std::string(type) + ": component index " + std::to_string(index) + " is out of range");
}

}  // namespace

// Returns a reference so that both reads and writes can carry on: a read sees 0 and a write is
// dropped.
float& math_detail::BadIndex(const char* type, int index) {
  LogBadIndex(type, index);
  return Scratch();
}

int& math_detail::BadIntIndex(const char* type, int index) {
  LogBadIndex(type, index);
  static int scratch;
  scratch = 0;
  return scratch;
}

// Only reports the zero; the caller has to skip the division when this returns false.
bool math_detail::DivisorOk(const char* type, int d) {
  if (d != 0) return true;
  Log::Error(std::string(type) + ": division by zero");
  return false;
}

float Mathf::Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v < m ? v : m;
  return m;
}

int Mathf::Min(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int m = *values.begin();
  for (int v : values) m = v < m ? v : m;
  return m;
}

float Mathf::Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v > m ? v : m;
  return m;
}

int Mathf::Max(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int m = *values.begin();
  for (int v : values) m = v > m ? v : m;
  return m;
}

float Mathf::Round(float f) {
  // Explicit rather than nearbyint so the result never depends on the FPU mode.
  float below = std::floor(f);
  double fraction = static_cast<double>(f) - below;  // exact in double
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1.0f;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has the odd floor -3, so it
  // gives -2. Infinities and NaN also end up here and come out unchanged.
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int Mathf::ToIntSaturated(float f) {
  if (std::isnan(f)) return 0;
  // INT_MAX has no exact float, so the test is against 2^31. Casting a float outside the int range
  // is undefined, hence the checks before the cast; -2^31 itself fits and passes.
  if (f >= 2147483648.0f) return INT_MAX;
  if (f < -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  // The result is not wrapped: from 350 to 10 the delta is 20, so halfway gives 360, not 0.
  return a + delta * Clamp01(t);
}

// Returns target itself once in reach, so it cannot overshoot. A negative maxDelta skips that
// return and moves away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at current + delta to take the shorter way: from 350 towards 10 by 5 heads for 370 and
  // gives 355.
  return MoveTowards(current, current + delta, maxDelta);
}

// The result lies in (-180, 180]; an exact half turn counts as positive. From 10 to 350, Repeat
// gives 340, which becomes -20.
float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::Repeat(float t, float length) {
  // floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp absorbs
  // rounding error, and the result can equal length for a tiny negative t.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // Folds a cycle of twice the length: t = 5 with length 3 stays 5, then 3 - |5 - 3| = 1.
  return length - Abs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Moves the target to within half a turn of current, so 350 towards 10 is smoothed towards 370
  // and does not swing back through 180.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 0 || value > (1 << 30)) return 0;
  // Subtracting 1 lets exact powers map to themselves. The shifts then fill all bits below the
  // highest one: 9 becomes 8, then 15, then 16, while 8 becomes 7 and returns to 8.
  uint32_t v = static_cast<uint32_t>(value) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  if (value > (1 << 30)) return 1 << 30;
  int next = NextPowerOfTwo(value);
  int previous = next >> 1;
  // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8, while 5 gives 4.
  return value - previous < next - value ? previous : next;
}

namespace {

// A fixed shuffle of 0..255, doubled so lookups never wrap.
const std::array<uint8_t, 512>& Permutation() {
  static const std::array<uint8_t, 512> table = [] {
    std::array<uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    // The fixed seed gives the same table, and so the same noise, on every run. It must not be
    // zero, because the xor and shift steps would then produce only zeros.
    uint32_t s = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
      std::swap(p[i], p[j]);
    }
    // Lookups reach index 255 + 255 + 1 = 511 at most, exactly the last slot of the doubled table.
    for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
    return p;
  }();
  return table;
}

// The curve is flat at 0 and 1, so neighbouring noise cells join without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// The low three bits pick one of eight directions, four diagonal and four along the axes; the
// result is its dot product with (x, y).
float Gradient(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// floor(v) mod 256 without converting a huge float to int.
int Cell(float floored) {
  // Also wraps negative cells upwards: -1 becomes -1 + 256 = 255.
  double wrapped = static_cast<double>(floored) - 256.0 * std::floor(static_cast<double>(floored) / 256.0);
  return static_cast<int>(wrapped) & 255;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
  const auto& p = Permutation();
  float fx = std::floor(x), fy = std::floor(y);
  int xi = Cell(fx), yi = Cell(fy);
  float xf = x - fx, yf = y - fy;
  float u = Fade(xf), v = Fade(yf);
  // Hashes the four corners of the cell. The second half of the table makes cell 255 border on
  // cell 0, so the pattern repeats every 256 units without a seam.
  int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1];
  int ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
  float bottom = LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
  float top = LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
  float n = LerpUnclamped(bottom, top, v);  // about [-1, 1]
  // Maps [-1, 1] to [0, 1]. At whole-number coordinates the offsets and weights are 0, so n is 0
  // and the result is 0.5.
  return Clamp01((n + 1.0f) * 0.5f);
}

float Mathf::GammaToLinearSpace(float value) {
  // Negative values take this straight part too, which keeps them out of pow, where a fractional
  // exponent would give NaN.
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine
