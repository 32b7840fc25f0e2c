/*
 * Steps a test world by whole frames: 1 second at 0.02 runs 50.
 */
#include "engine/core/Testing.h"

#include <cmath>

namespace engine::testing {

void World::StepSeconds(double seconds, float delta) {
  long frames = std::lround(seconds / delta);
  for (long i = 0; i < frames; ++i) world_.Frame(delta);
}

}  // namespace engine::testing
