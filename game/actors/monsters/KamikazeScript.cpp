/*
 * Sets off a blast when the target is nearer than distToExplode. Explode runs the hurting Blast
 * here and then sends _Explode, whose receivers run the same Blast for its effect only.
 */
#include "game/actors/monsters/KamikazeScript.h"

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/combat/Explosion.h"

namespace vexel {

const RpcMethodTable& KamikazeScript::RpcMethods() const {
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = BaseRpcs();
    t.push_back(VEXEL_RPC(KamikazeScript, _Explode, SenderRule::ViewOwner()));
    return t;
  }();
  return table;
}

void KamikazeScript::Think() {
  if (monsterBhv != 1) return;
  Pawn* target = targetPlayer.get();
  if (target == nullptr) return;
  // A target that has died is given up by going back to behaviour 0, without a blast.
  if (target->dead) {
    monsterBhv = 0;
    return;
  }
  if ((target->transform().position() - transform().position()).magnitude() < distToExplode) Explode();
}

void KamikazeScript::Explode() {
  if (dead) return;
  Blast(true);
  SendToOthers("_Explode", {});
}

void KamikazeScript::_Explode(const PhotonMessageInfo&) {
  if (dead) return;
  Blast(false);
}

// Every client shows the blast; its damage comes from the owner's alone, so a
// victim is hit once however many clients see it.
void KamikazeScript::Blast(bool hurts) {
  DamageMessage dm;
  dm.weaponType = -3;
  // The message holds 16 bits, so damageExplode must not exceed 32767 to arrive unchanged.
  dm.damage = hurts ? static_cast<int16_t>(damageExplode) : int16_t{0};
  dm.attacker = this;
  health = 10;
  if (hurts) {
    Explosion::Create(transform().position(), explosionRadius, dm, explosion);
  } else if (explosion) {
    // Spawns the effect alone, bypassing Create and its radius; with no template, nothing is
    // shown.
    Explosion::SpawnEffect(explosion, transform().position(), engine::Quaternion::identity, dm);
  }
}

}  // namespace vexel
