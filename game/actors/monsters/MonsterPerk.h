#pragma once
// Components on a monster or its children that act when it dies.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Template;
}

namespace vexel {

class MonsterScript;

class MonsterPerk : public engine::Behaviour {
 public:
  void Awake() override;
  MonsterScript* owner() const { return _owner.get(); }

 protected:
  engine::Ref<MonsterScript> _owner;
};

// At death: a blast (effect 0) or the template `prefab` at the perk's place.
// A networked template is made once, by the monster's owner; a blast hurts
// only on the owner's client.
class DeadTriggerPerk : public MonsterPerk {
 public:
  std::shared_ptr<engine::Template> prefab;
  int32_t effect = 0;
  int32_t damage = 0;

  template <class F>
  void Fields(F& f) {
    f("prefab", prefab);
    f("effect", effect);
    f("damage", damage);
  }

  void DiePerk();

  ENGINE_MESSAGES(DeadTriggerPerk)
};

}  // namespace vexel
