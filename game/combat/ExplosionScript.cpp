/*
 * Animates an explosion effect and applies its delayed blast. Start schedules DoExplosion, and the
 * damage record that arrives by message decides whether the blast hurts anyone or merely pushes.
 * Debris pieces move on their own, with directions from a separate generator.
 */
#include "game/combat/ExplosionScript.h"

#include <algorithm>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/app/CachedObject.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/EffectRandom.h"
#include "game/combat/Explosion.h"
#include "game/combat/HitLayers.h"

// Messages are found by name through this table: Invoke needs DoExplosion in it, and
// Explosion::SpawnEffect sends SetDamageParam.
ENGINE_MESSAGES_TABLE(vexel::ExplosionScript, Start, SetDamageParam, DoExplosion)
ENGINE_MESSAGES_TABLE(vexel::ExplosionTrailScript, Start)

namespace vexel {

namespace {

// The player character of that id, or for a negative id the monster.
Pawn* FindAttacker(int32_t id) {
  // Without a running battle nobody can be looked up, and the blast then deals no damage. An id of
  // -12 looks for pawn 12.
  CombatBattleView* battle = CombatBattleView::current;
  if (battle == nullptr) return nullptr;
  if (id < 0) return battle->FindPawnById(-id);
  CombatCharacter* character = battle->FindPlayerById(id);
  return character != nullptr ? &character->pawn() : nullptr;
}

}  // namespace

// The short delay leaves time for SetDamageParam, which the spawner sends after creating the
// effect.
void ExplosionScript::Start() { Invoke("DoExplosion", 0.05f); }

void ExplosionScript::Update() {
  if (engine::Light* l = light.get()) l->intensity -= 2.5f * engine::Time::deltaTime();
}

void ExplosionScript::SetDamageParam(const DamageMessage& message) {
  dm = message.Clone();
}

void ExplosionScript::DoExplosion() {
  const engine::Vector3 at = transform().position();
  Pawn* attacker = dm ? FindAttacker(dm->id_killer) : nullptr;
  // Being true also proves that dm holds a record, so the dereferences below rely on it.
  const bool damages = attacker != nullptr && attacker->type == 0;
  BlastHits hits;
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, explosionRadius, hit::kEffectBlastMask)) {
    const engine::Vector3 away = c->transform().position() - at;
    // Measured to the object's origin, which can lie outside the sphere although its collider
    // touches it; the clamp keeps the factor from going negative. At 3 of 10 units it is 0.7, an
    // impulse of 70 with the default force.
    const float factor = std::max(0.0f, 1.0f - away.magnitude() / explosionRadius);
    if (auto* body = c->gameObject().GetComponent<engine::Rigidbody>())
      body->AddForce(away.normalized() * (factor * force), engine::ForceMode::Impulse);
    if (damages && c->gameObject().GetComponentInParent<Pawn>() != nullptr)
      hits.Add(*c, engine::Mathf::RoundToInt(factor * static_cast<float>(dm->damage)));
  }
  for (const BlastHits::Hit& h : hits.hits()) {
    DamageMessage one = dm->Clone();
    one.damage = static_cast<int16_t>(h.damage);
    one.tr = engine::Ref<engine::Transform>(&h.collider->transform());
    one.damagePos = at;
    // The parent lookup cannot come back null, as colliders without a pawn above them were never
    // added.
    h.collider->gameObject().GetComponentInParent<Pawn>()->gameObject().SendMessage(
        "ApplyDamage", engine::Value::Custom(one), engine::SendMessageOptions::DontRequireReceiver);
  }
  game::CachedObject::Destroy(&gameObject(), 5);
}

void ExplosionTrailScript::Start() {
  // Debris draws on a generator of its own: play's shared sequence stays put.
  static EffectRandom random(107);
  // A pooled effect starts again: its pieces fly out from where they began.
  if (!startPlaced_) {
    startPosition_ = transform().localPosition();
    startPlaced_ = true;
  }
  // Without this reset a reused piece would start from wherever its last flight ended.
  transform().set_localPosition(startPosition_);
  startTime = engine::Time::time();
  dir = random.Draw([] { return engine::Random::onUnitSphere(); });
}

void ExplosionTrailScript::Update() {
  const float t = (engine::Time::time() - startTime) / timeOfLife;
  if (t <= 0) return;
  // Outward speed shrinks with age while gravitation is a steady sinking speed, not an
  // acceleration. With the defaults, halfway through its life a piece moves 5 units a second
  // outwards and 1 down.
  transform().set_position(transform().position() +
                           (dir * ((1 - t) * speed) - engine::Vector3::up * gravitation) * engine::Time::deltaTime());
}

}  // namespace vexel
