#pragma once
// The jet pack's effect: its sound and every particle system below it,
// switched on and off as one.
#include "engine/core/Behaviour.h"

namespace vexel {

class JetPackScript : public engine::Behaviour {
 public:
  bool playing = false;

  // Only a change of state plays or stops anything.
  void PlayStop(bool play);

  template <class F>
  void Fields(F& f) {
    f("playing", playing);
  }
};

}  // namespace vexel
