#pragma once
// A generator of an effect's own. It draws through engine::Random's functions
// on a state of its own, so the shared sequence that play relies on is left
// exactly where it was. It starts again from its seed whenever the shared one
// is seeded (a match's start), so a match repeats whatever ran before it.
#include <cstdint>

#include "engine/math/Random.h"

namespace vexel {

class EffectRandom {
 public:
  explicit EffectRandom(int seed)
      : seed_(seed), seedings_(engine::Random::Seedings()), state_(engine::Random::StateOf(seed)) {}

  // Runs `draw` (which calls engine::Random) on this generator's state.
  template <class F>
  auto Draw(F&& draw) {
    if (seedings_ != engine::Random::Seedings()) {
      seedings_ = engine::Random::Seedings();
      state_ = engine::Random::StateOf(seed_);
    }
    Swap();
    auto result = draw();
    Swap();
    return result;
  }

 private:
  void Swap() {
    const engine::Random::State shared = engine::Random::state();
    engine::Random::SetState(state_);
    state_ = shared;
  }
  int seed_;
  std::uint32_t seedings_;
  engine::Random::State state_;
};

}  // namespace vexel
