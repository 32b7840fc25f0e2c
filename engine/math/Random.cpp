/*
 * Advances one shared 128-bit state and shapes its 32-bit outputs into numbers, points, rotations
 * and colors. Everything drawn goes through Next, so the order and number of draws fix all later
 * results. Adding, removing or reordering a draw shifts the sequence for every caller after it.
 */
#include "engine/math/Random.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

// InitState raises this and SetState does not, so restoring a saved state does not count as a
// seeding.
uint32_t seedings = 0;

}  // namespace

Random::State Random::StateOf(int seed) {
  Random::State s;
  s.s0 = static_cast<uint32_t>(seed);
  // The + 1 keeps seed 0 usable: s0 is 0 but s1 becomes 1, so no seed yields the all-zero state.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

namespace {

Random::State& Current() {
  // Built on first use, so a draw made during static initialization already finds a seeded state.
  static Random::State state = Random::StateOf(0);
  return state;
}

}  // namespace

void Random::InitState(int seed) {
  Current() = StateOf(seed);
  ++seedings;
}

uint32_t Random::Seedings() { return seedings; }

Random::State Random::state() { return Current(); }

void Random::SetState(const State& state) {
  if (state == State{}) {
    Log::Warning("Random::SetState: an all-zero state is not valid; state left unchanged");
    return;
  }
  Current() = state;
}

uint32_t Random::Next() {
  State& s = Current();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  // The words move down in this order so that none is overwritten before it is copied; s3 still
  // holds its old value when the last line mixes it with t.
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = (s.s3 ^ (s.s3 >> 19)) ^ (t ^ (t >> 8));
  return s.s3;
}

float Random::value() {
  // The low 23 bits over 2^23 - 1 reach both 0 and 1.
  return static_cast<float>(Next() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  // Differences are taken in 64 bits so the full int range does not overflow.
  if (min < max) {
    auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
  }
  // For Range(10, 0) the span is 10 and 0 to 9 is subtracted, giving 1 to 10.
  auto span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(min - static_cast<int64_t>(Next() % span));
}

float Random::Range(float min, float max) {
  float t = value();
  // t weights min, so a draw of 1 gives min and 0 gives max. Swapping the weights would mirror
  // every seeded sequence.
  return t * min + (1.0f - t) * max;
}

Vector3 Random::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float angle = Range(0.0f, 2.0f * Mathf::PI);
  // A uniform z gives equal areas of the sphere equal chances. Max guards the root against a
  // rounding error below zero.
  float r = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * Mathf::Cos(angle), r * Mathf::Sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
  Vector3 direction = onUnitSphere();
  // Volume grows with the cube of the radius, so the cube root spreads points evenly; without it
  // they would crowd the center.
  return direction * Mathf::Pow(value(), 1.0f / 3.0f);
}

Vector2 Random::insideUnitCircle() {
  float angle = Range(0.0f, 2.0f * Mathf::PI);
  float radius = Mathf::Sqrt(value());
  return {Mathf::Cos(angle) * radius, Mathf::Sin(angle) * radius};
}

Quaternion Random::rotation() {
  // Sequenced one by one: argument evaluation order is unspecified.
  Quaternion q;
  q.x = Range(-1.0f, 1.0f);
  q.y = Range(-1.0f, 1.0f);
  q.z = Range(-1.0f, 1.0f);
  q.w = Range(-1.0f, 1.0f);
  return q.normalized();
}

Quaternion Random::rotationUniform() {
  // Shoemake's method: uniform over the unit 3-sphere.
  float u1 = value();
  float u2 = value() * 2.0f * Mathf::PI;
  float u3 = value() * 2.0f * Mathf::PI;
  // a and b satisfy a * a + b * b = 1: u1 = 0.25 gives 0.866 and 0.5.
  float a = Mathf::Sqrt(1.0f - u1), b = Mathf::Sqrt(u1);
  return Quaternion(a * Mathf::Sin(u2), a * Mathf::Cos(u2), b * Mathf::Sin(u3), b * Mathf::Cos(u3)).normalized();
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  // Four draws in a fixed order, hue to alpha, made even when a min equals its max, so the
  // arguments do not change how far the generator moves.
  float h = Mathf::Lerp(hueMin, hueMax, value());
  float s = Mathf::Lerp(saturationMin, saturationMax, value());
  float v = Mathf::Lerp(valueMin, valueMax, value());
  Color c = Color::HSVToRGB(h, s, v, true);
  c.a = Mathf::Lerp(alphaMin, alphaMax, value());
  return c;
}

}  // namespace engine
