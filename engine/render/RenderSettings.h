/*
 * Holds fog and ambient light as static inline members, so the whole program shares one set of
 * mutable values, with no instance and no separate definition needed.
 */
#pragma once
// Scene-wide render settings: fog and ambient light.
#include "engine/math/Color.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline float fogDensity = 0.01f;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

}  // namespace engine
