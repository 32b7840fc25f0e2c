#pragma once
// The sounds of a monster's held weapon: its idle loop, and the attack clip
// on a hit, after which the idle loop comes back.
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioClip;
}

namespace vexel {

class MonsterWeaponScript : public engine::Behaviour {
 public:
  std::shared_ptr<engine::AudioClip> idle, attack;

  template <class F>
  void Fields(F& f) {
    f("idle", idle);
    f("attack", attack);
  }

  void Start() override { IdleWeapon(); }
  void IdleWeapon();
  void AttackWeapon();

  ENGINE_MESSAGES(MonsterWeaponScript)
};

}  // namespace vexel
