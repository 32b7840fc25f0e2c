#pragma once
// The engine's global random generator: xorshift128, deterministic for a seed.
// Main thread only. It starts as if InitState(0) had been called so runs and
// tests repeat; an app that wants different runs seeds it from the clock.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  static void InitState(int seed);
  // The state InitState(seed) would set, leaving the generator alone.
  static State StateOf(int seed);
  // How many times InitState has run: generators of their own restart with each seeding.
  static uint32_t Seedings();
  static State state();
  // An all-zero state would stick at zero; it is refused with a warning.
  static void SetState(const State& state);

  // [0, 1], both ends included.
  static float value();
  // [min, max), max excluded; min when max == min. With max < min the result
  // lies in (max, min].
  static int Range(int min, int max);
  // [min, max], both ends included.
  static float Range(float min, float max);

  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  // Not uniform over rotations (a normalized random 4-vector), as the engine's.
  static Quaternion rotation();
  static Quaternion rotationUniform();
  // Alpha and each of h, s, v drawn between its min and max; hue wraps.
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                        float alphaMin = 1.0f, float alphaMax = 1.0f);

 private:
  static uint32_t Next();
};

}  // namespace engine
