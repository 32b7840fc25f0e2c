#pragma once
// An effect (an explosion) that shakes the viewed camera once when it starts,
// by less the farther it is.
#include "engine/core/Behaviour.h"

namespace vexel {

class SmoothFollow;

class ShakeSource : public engine::Behaviour {
 public:
  float magnitude = 0.35f;
  float _distance = 20;
  float _roughness = 4;
  float _fadeInTime = 0.1f;
  float _fadeOutTime = 1;

  template <class F>
  void Fields(F& f) {
    f("magnitude", magnitude);
    f("_distance", _distance);
    f("_roughness", _roughness);
    f("_fadeInTime", _fadeInTime);
    f("_fadeOutTime", _fadeOutTime);
  }

  void Start() override;
  // The follow object of what the battle views; null when nothing is viewed.
  static SmoothFollow* ViewedFollow();

  ENGINE_MESSAGES(ShakeSource)  // a pooled effect starts again by message
};

}  // namespace vexel
