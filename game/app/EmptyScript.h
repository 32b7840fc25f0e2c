#pragma once
#include "engine/core/Behaviour.h"

namespace vexel {

// A component that does nothing, so that an object can carry one.
class EmptyScript final : public engine::Behaviour {
 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace vexel
