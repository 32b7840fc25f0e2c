/*
 * Picks shuffle indices from one process-wide generator, reseeding it whenever the engine's count
 * of seedings differs from the one last seen.
 */
#include "game/app/RandomExtensions.h"

#include <chrono>
#include <random>

#include "engine/math/Random.h"

namespace vexel {
namespace {

struct ShuffleSource {
  std::mt19937 generator{static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         std::random_device{}()};
  std::uint32_t seedings = 0;
};

ShuffleSource& Source() {
  static ShuffleSource source;
  return source;
}

}  // namespace

size_t RandomExtensions::ShuffleDraw(size_t n) {
  if (n < 2) return 0;
  ShuffleSource& source = Source();
  // The remembered count starts at 0, so the clock seed serves until the engine reports another
  // number.
  if (const std::uint32_t seedings = engine::Random::Seedings(); seedings != source.seedings) {
    // Read, not drawn: the shared sequence stays where play left it.
    source.seedings = seedings;
    const engine::Random::State shared = engine::Random::state();
    std::seed_seq seed{shared.s0, shared.s1, shared.s2, shared.s3};
    source.generator.seed(seed);
  }
  // Both bounds are inclusive, hence n - 1.
  return std::uniform_int_distribution<size_t>(0, n - 1)(source.generator);
}

}  // namespace vexel
