#pragma once
// A monster that jumps next to a random living player each time it has lost
// a set amount of health, and bobs a visual child up and down.
#include "game/actors/monsters/MonsterScript.h"

namespace vexel {

class GhostScript : public MonsterScript {
 public:
  float nextDamageTeleport = 0;
  float damageToTeleport = 40;
  float teleportDistance = 5;
  engine::Ref<engine::Transform> waveTranform;
  float bobFreq = 10, bobAmp = 0.02f;
  engine::Vector3 _origPos;

  template <class F>
  void Fields(F& f) {
    MonsterScript::Fields(f);
    f("damageToTeleport", damageToTeleport);
    f("teleportDistance", teleportDistance);
    f("waveTranform", waveTranform);
    f("bobFreq", bobFreq);
    f("bobAmp", bobAmp);
  }

  void MonsterStart() override;
  void Think() override;
  void LateUpdate() override;
  void _Teleport(const engine::Vector3& position, const PhotonMessageInfo& info);
  const RpcMethodTable& RpcMethods() const override;
};

}  // namespace vexel
