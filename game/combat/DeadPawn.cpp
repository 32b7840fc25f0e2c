/*
 * Answers each hit on a corpse with sparks or blood, drawn on a random state shared by all
 * corpses, until a heavy hit on a bleeding one swaps it for gibs.
 */
#include "game/combat/DeadPawn.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/Vexel.h"
#include "game/combat/EffectRandom.h"
#include "game/world/WorldHolderScript.h"

ENGINE_MESSAGES_TABLE(vexel::DeadPawn, Start, ApplyDamage)

namespace vexel {

void DeadPawn::Start() { dead = true; }

void DeadPawn::ApplyDamage(const DamageMessage& dm) {
  if (_gibs) return;
  // A corpse's effects draw on a generator of their own: hits on the dead leave play's shared sequence put.
  static EffectRandom random(139);
  // Draw stores the callback's result in a variable, which can't be void, hence the dummy 0.
  random.Draw([&] {
    Bleed(dm);
    return 0;
  });
}

void DeadPawn::Bleed(const DamageMessage& dm) {
  // A corpse of this kind returns here, so no amount of damage turns it into gibs.
  if (bloodType != 0) {
    if (WorldHolderScript* world = Vexel::WHS.get())
      world->PlayWorldSparks(dm.damagePos, dm.damageDir, SoundHitType::bullet, nullptr);
    return;
  }
  PlayerBlood(dm.damagePos, dm.damageDir, dm.weaponType);
  AssetsScript3* effects = Vexel::ASS3.get();
  // 100 damage only bleeds, 101 bursts; without a gibs template the corpse stays and goes on
  // bleeding.
  if (dm.damage >= 101 && effects != nullptr && effects->bloodGibs) {
    game::CachedObject::Instantiate(*effects->bloodGibs, transform().position(), engine::Quaternion::identity);
    engine::Object::Destroy(&gameObject());
    _gibs = true;
  }
}

}  // namespace vexel
