/*
 * Deals damage by sending "ApplyDamage" messages, from volumes that act while something stands in
 * them and from a freezing ray cast once. Gas keeps a separate due time for each actor, while
 * contact damage keeps a single time for everyone it touches. The freeze bullet does all its work
 * in Start, so SetDamageParam has to reach it before then. Who sends a hit matters on the network:
 * gas reports a character only where that character is driven, but a monster wherever the gas
 * runs.
 */
#include "game/combat/AreaDamage.h"

#include <algorithm>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/app/CachedObject.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/HitLayers.h"

ENGINE_MESSAGES_TABLE(vexel::GasDamageScript, Awake, SetOwner)
ENGINE_MESSAGES_TABLE(vexel::FreezeBullet, Start, SetDamageParam)

namespace vexel {

namespace {

void Send(engine::SceneObject& to, const char* method, engine::Value value, bool upward) {
  if (upward)
    to.SendMessageUpwards(method, value, engine::SendMessageOptions::DontRequireReceiver);
  else
    to.SendMessage(method, value, engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace

void GasDamageScript::Awake() {
  if (!autoDestroyScript) {
    auto* removal = GetComponent<AutoDestroyScript>();
    if (removal == nullptr) removal = &gameObject().AddComponent<AutoDestroyScript>();
    autoDestroyScript = engine::Ref<AutoDestroyScript>(removal);
    // Set only on a removal found or added here; one assigned beforehand keeps its own setting.
    removal->setInactive = true;
  }
  if (timeAction != -1) autoDestroyScript->timeToDestroy = timeAction;
}

void GasDamageScript::SetTimeAction(float seconds) {
  timeAction = seconds;
  if (timeAction != -1 && autoDestroyScript) autoDestroyScript->timeToDestroy = timeAction;
}

void GasDamageScript::SetOwner(const engine::Ref<Pawn>& owner) {
  if (Pawn* p = owner.get()) killer_ID = p->onlineId;
}

// Called for as long as a collider stays inside, so the due time in nextDamage turns a stream of
// calls into one hit per delay. With a delay of 0.5, a hit at 2.0 s makes calls before 2.5 s
// return early. The actor is looked up from the root, so several colliders of one body share an
// entry.
void GasDamageScript::OnTriggerStay(engine::Collider& other) {
  engine::SceneObject& root = other.transform().root()->gameObject();
  const bool character = other.gameObject().CompareTag("Player");
  if (!character && !root.CompareTag("Monster")) return;
  Pawn* actor = root.GetComponentInChildren<Pawn>();
  if (actor == nullptr) return;
  const float now = engine::Time::time();
  auto entry = std::find_if(nextDamage.begin(), nextDamage.end(), [actor](const auto& e) { return e.first.get() == actor; });
  if (entry != nextDamage.end() && entry->second > now) return;
  DamageMessage dm;
  dm.damage = static_cast<int16_t>(damage);
  dm.id_killer = killer_ID;
  dm.weaponType = weaponType;
  dm.damagePos = other.transform().position() + engine::Random::insideUnitSphere() * 0.2f;
  if (character) {
    CombatBattleView* battle = CombatBattleView::current;
    // Team mates of the thrower are spared; the thrower is not.
    if (battle != nullptr && battle->gameMode() == GameMode::teams && killer_ID != actor->onlineId &&
        actor->getTeam() == team)
      return;
    // The due time below moves on even when this client does not drive the character and sends
    // nothing.
    if (DrivenHere(*actor)) Send(actor->gameObject(), "ApplyDamage", engine::Value::Custom(dm), false);
  } else {
    Send(root, "ApplyDamage", engine::Value::Custom(dm), false);
  }
  // The iterator found above is still in use here, so nothing between the search and this point
  // may change nextDamage.
  if (entry != nextDamage.end())
    entry->second = now + delay;
  else
    nextDamage.emplace_back(engine::Ref<Pawn>(actor), now + delay);
  // Drops the entries whose pawn is gone, so the list does not grow with every actor that ever
  // passed through.
  std::erase_if(nextDamage, [](const auto& e) { return !e.first; });
}

void GasDamageScript::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name().starts_with("Smoke")) RemoveNow();
}

void GasDamageScript::OnApplicationFocus(bool focused) {
  if (focused) return;
  CombatBattleView* battle = CombatBattleView::current;
  // Only the client whose player owns the gas removes it on losing focus; on other clients
  // killer_ID does not match.
  if (battle != nullptr && battle->localPlayer() != nullptr && battle->playerOnlineId() == killer_ID) RemoveNow();
}

void GasDamageScript::RemoveNow() {
  gameObject().SetActive(false);
  game::CachedObject::Destroy(&gameObject(), 0);
}

void DamageIfCollision::OnTriggerStay(engine::Collider& other) {
  engine::SceneObject& root = other.transform().root()->gameObject();
  if (!root.CompareTag("Player")) return;
  const float now = engine::Time::time();
  // hitOnce_ lets the first contact hurt at once, even when game time is still shorter than the
  // interval.
  if (hitOnce_ && now - lastDamageTime < damageDeltaTime) return;
  DamageMessage dm;
  // The cast cuts the fraction off: 50 * 0.25 = 12.5 becomes 12 per hit.
  dm.damage = static_cast<int16_t>(damagePerSec * damageDeltaTime);
  dm.weaponType = DamageMessage::Code(WeaponType::GENERIC);
  dm.team = -1;
  dm.id_killer = -1;
  root.SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  lastDamageTime = now;
  hitOnce_ = true;
}

void FreezeBullet::SetDamageParam(const DamageMessage& message) {
  dm = message.Clone();
  // The stored copy keeps no reference to the attacker; id_killer still names who fired.
  dm.attacker = {};
}

// With fatalDistance 100 and d 60, a hit at 103 gives 60 / 3 = 20, and one at 100.5 divides by 1
// and stays 60.
int FreezeBullet::Falloff(int d, float x) const {
  // Within one unit past the fatal distance the quotient would exceed d.
  return engine::Mathf::RoundToInt(static_cast<float>(d) / std::max(1.0f, x - fatalDistance));
}

void FreezeBullet::Start() {
  const engine::Vector3 origin = transform().position();
  if (sound) game::CachedObject::Instantiate(*sound, origin, transform().rotation());
  // Tilts the shot by a random angle of up to accuarcy degrees; 0 fires straight ahead.
  hitDir = (engine::Quaternion::Euler(engine::Random::insideUnitSphere() * accuarcy) * transform().forward()).normalized();
  CombatBattleView* battle = CombatBattleView::current;
  const bool ownShot = battle != nullptr && battle->localPlayer() != nullptr && battle->playerOnlineId() == dm.id_killer;
  // The shooter's own client leaves its player out of the ray, which could otherwise stop at the
  // character that fired it.
  const int mask = ownShot ? hit::kProjectileMaskWithoutLocalPlayer : hit::kProjectileMask;
  engine::RaycastHit rh;
  if (!engine::Physics::Raycast(origin, hitDir, rh, distance, mask)) {
    if (bulletTrace)
      if (engine::SceneObject* trace = game::CachedObject::Instantiate(*bulletTrace, origin, transform().rotation()))
        trace->SendMessage("SetBulletTrace", engine::Value(origin + hitDir * distance),
                           engine::SendMessageOptions::DontRequireReceiver);
    return;
  }
  hitPos = rh.point;
  if (bulletTrace) {
    if (engine::SceneObject* trace = game::CachedObject::Instantiate(*bulletTrace, origin, transform().rotation())) {
      trace->transform().LookAt(hitPos);
      if (traceFollowWeapon) trace->transform().SetParent(&transform());
      trace->SendMessage("SetBulletTrace", engine::Value(rh.point), engine::SendMessageOptions::DontRequireReceiver);
    }
  }
  if (sparkles)
    game::CachedObject::Instantiate(*sparkles, rh.point, engine::Quaternion::FromToRotation(engine::Vector3::forward, rh.normal));
  engine::Collider& struck = *rh.collider;
  const bool block = struck.gameObject().layer() == hit::kBlockLayer;
  // Tested before the falloff: a shot of 40 that lands 100 units past fatalDistance rounds to 0
  // but still sends its message and still freezes. A bullet that starts with 0 damage does
  // neither.
  if (dm.damage != 0) {
    if (rh.distance > fatalDistance && fatalDistance != distance)
      dm.damage = static_cast<int16_t>(Falloff(dm.damage, rh.distance));
    if (!block) {
      dm.damagePos = rh.point;
      Send(struck.gameObject(), "ApplyDamage", engine::Value::Custom(dm), true);
      Send(struck.transform().root()->gameObject(), "Freeze", engine::Value::Custom(FreezeStruct{dm.team, freezeTime}),
           true);
    }
  }
  if (block) BulletScript::WorldEffects(struck, rh.point, rh.normal);
}

}  // namespace vexel
