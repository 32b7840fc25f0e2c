#pragma once
// Puts a ragdoll's bodies to rest when it is switched off, ready for its next
// activation, and wakes them when it is switched on.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"

namespace engine {
class Rigidbody;
}

namespace vexel {

class RagDollWakeUp : public engine::Behaviour {
 public:
  std::vector<engine::Quaternion> _initials;
  std::vector<engine::Ref<engine::Rigidbody>> _rb;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vexel
