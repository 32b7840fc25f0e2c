#pragma once
// A generator of an effect's own. It draws through engine::Random's functions
// on a state of its own, so the shared sequence that play relies on is left
// exactly where it was.
#include <cstdint>

#include "engine/math/Random.h"

namespace vexel {

class EffectRandom {
 public:
  explicit EffectRandom(int seed) {
    const engine::Random::State shared = engine::Random::state();
    engine::Random::InitState(seed);
    state_ = engine::Random::state();
    engine::Random::SetState(shared);
  }

  // Runs `draw` (which calls engine::Random) on this generator's state.
  template <class F>
  auto Draw(F&& draw) {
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
  engine::Random::State state_;
};

}  // namespace vexel
