#pragma once
// A particle system as the game drives it: whether it emits, its emission rate
// and whether it was cleared. Nothing is simulated or drawn.
#include "engine/core/Component.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  float emissionRate = 10;  // particles per second
  bool emitting = true;
  int clears = 0;

  void Play() { emitting = true; }
  void Stop() { emitting = false; }
  void Clear() { ++clears; }
};

}  // namespace engine
