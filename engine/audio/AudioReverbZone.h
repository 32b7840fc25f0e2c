#pragma once
// A zone that gives the sounds heard inside it a reverb while it is enabled.
// Nothing is mixed here; the game switches it and tests read it.
#include "engine/core/Behaviour.h"

namespace engine {

class AudioReverbZone final : public Behaviour {
 public:
  float minDistance = 10;
  float maxDistance = 15;
};

}  // namespace engine
