/*
 * Fires one ray from the bullet's position and, when it strikes, spreads damage and a push over
 * the colliders within explosionRadius of the hit point. The damage record comes in through the
 * SetDamageParam message and has to be there before Start, which reads it once and finishes the
 * shot in one pass. Sound, tracer and sparkles are optional templates, skipped when null.
 */
#include "game/combat/BulletExplosiveScript.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/CachedObject.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/Explosion.h"
#include "game/combat/HitLayers.h"

ENGINE_MESSAGES_TABLE(vexel::BulletExplosiveScript, Start, SetDamageParam)

namespace vexel {

void BulletExplosiveScript::SetDamageParam(const DamageMessage& message) {
  dm = message.Clone();
  dm->attacker = {};
}

void BulletExplosiveScript::Start() {
  const engine::Vector3 origin = transform().position();
  if (sound) game::CachedObject::Instantiate(*sound, origin, transform().rotation());
  // The random offset is at most accuarcy on each Euler axis; zero fires straight along forward.
  hitDir = (engine::Quaternion::Euler(engine::Random::insideUnitSphere() * accuarcy) * transform().forward()).normalized();
  const DamageMessage record = dm.value_or(DamageMessage());
  CombatBattleView* battle = CombatBattleView::current;
  const int localId = battle != nullptr ? battle->playerOnlineId() : -1;
  const int mask = record.id_killer == localId ? hit::kProjectileMaskWithoutLocalPlayer : hit::kProjectileMask;
  engine::RaycastHit rh;
  // A miss still draws a tracer out to the full range, then ends with no blast and hitPos
  // untouched.
  if (!engine::Physics::Raycast(origin, hitDir, rh, distance, mask)) {
    if (bulletTrace)
      if (engine::SceneObject* trace = game::CachedObject::Instantiate(*bulletTrace, origin, engine::Quaternion::identity))
        trace->SendMessage("SetBulletTrace", engine::Value(origin + hitDir * distance));
    return;
  }
  hitPos = rh.point;
  if (bulletTrace)
    if (engine::SceneObject* trace = game::CachedObject::Instantiate(*bulletTrace, origin, transform().rotation()))
      trace->SendMessage("SetBulletTrace", engine::Value(rh.point));  // a tracer must take it
  if (sparkles)
    game::CachedObject::Instantiate(*sparkles, rh.point,
                                    engine::Quaternion::FromToRotation(engine::Vector3::forward, rh.normal));
  for (engine::Collider* c : engine::Physics::OverlapSphere(hitPos, explosionRadius)) {
    float damage = 0;
    if (record.damage != 0) {
      const float d = engine::Vector3::Distance(hitPos, c->ClosestPointOnBounds(hitPos));
      // Linear falloff, cut to a whole number: damage 40 at 0.73 from the hit with radius 2 gives
      // 40 x 0.635 = 25.4, so 25.
      damage = static_cast<float>(static_cast<int>((1 - d / explosionRadius) * record.damage));
      if (c->gameObject().layer() != hit::kBlockLayer) {
        // A clone per collider keeps the full damage in record for the next one.
        DamageMessage one = record.Clone();
        one.damage = static_cast<int16_t>(damage);
        Explosion::Deliver(*c, one);
      }
    }
    if (auto* body = c->gameObject().GetComponent<engine::Rigidbody>()) {
      const engine::Vector3 dir = (body->position() - hitPos).normalized();
      // Damage 25 pushes with 0.25; zero damage still pushes, with a fixed 0.5.
      body->AddForceAtPosition(dir * (damage != 0 ? damage * 0.01f : 0.5f), hitPos, engine::ForceMode::Impulse);
    }
  }
}

}  // namespace vexel
