#pragma once
// Slows the menu character's idle ("standEmpty") to 0.15 of its speed.
#include "engine/core/Behaviour.h"

namespace vexel {

class MenuCharScript : public engine::Behaviour {
 public:
  static constexpr float kIdleSpeed = 0.15f;
  void Start() override;
};

}  // namespace vexel
