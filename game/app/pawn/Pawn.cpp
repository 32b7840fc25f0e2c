/*
 * Carries a hit on a battle actor from its record to what the players see. ApplyDamageAndForce
 * delivers a DamageMessage by name and leaves the force in _damageForce, where PopRigidDamageForce
 * later reads it to push the ragdoll that CopyTransformsRecursively has posed. Fire takes two
 * steps: SetFire decides whether this client may light the actor, and _SetFire builds and arms the
 * effect. Players, fire arming and body pushes are reached through the shared PawnLinks table, and
 * an effect whose link is empty is logged and skipped.
 */
#include "game/app/pawn/Pawn.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {

namespace {

void MissingLink(std::string_view name) { engine::Log::MissingHook("Pawn", name); }

// The first Molotov in catalogue order, or null without an inventory or a match. The inventory
// keeps ownership, so use the pointer at once and do not store it.
const MolotovItemDesc* FirstMolotov() {
  InventoryScript* inventory = Vexel::IS.get();
  if (inventory == nullptr) return nullptr;
  for (const auto& desc : inventory->itemDesc)
    if (auto* m = dynamic_cast<const MolotovItemDesc*>(desc.get())) return m;
  return nullptr;
}

}  // namespace

DamageMessage DamageMessage::FromMonster(Pawn& monster, int16_t explosionDamage, int16_t weaponType) {
  DamageMessage dm;
  dm.attacker = engine::Ref<Pawn>(&monster);
  // Negating keeps monsters apart from players in one id field: monster 5002 is recorded as -5002.
  // The team stays at its default of -1.
  dm.id_killer = -monster.onlineId;
  dm.weaponType = weaponType;
  dm.damage = explosionDamage;
  return dm;
}

DamageMessage DamageMessage::FromCharacter(Pawn& character, int16_t explosionDamage, int16_t weaponType) {
  DamageMessage dm;
  dm.attacker = engine::Ref<Pawn>(&character);
  dm.id_killer = character.onlineId;
  // getTeam is virtual, so the derived class answers; a plain Pawn would put 99 here.
  dm.team = character.getTeam();
  dm.weaponType = weaponType;
  dm.damage = explosionDamage;
  return dm;
}

DamageMessage DamageMessage::Clone() const {
  DamageMessage copy;
  copy.attacker = attacker;
  copy.damage = damage;
  copy.id_killer = id_killer;
  copy.weaponType = weaponType;
  copy.team = team;
  return copy;
}

// Refuses a value that holds no int32, an id findPlayer does not know, and any id at all while
// findPlayer is not installed.
ArgRule Pawn::KillerOfTheBattle() {
  return ArgRule::Int().And("a player of the battle", [](const engine::Value& v, const MessageContext&) {
    const auto* id = v.TryGet<int32_t>();
    return id != nullptr && links().findPlayer && links().findPlayer(*id) != nullptr;
  });
}

// One table for all pawns, created on first use. It is returned by reference so that installers
// can write into it.
PawnLinks& Pawn::links() {
  static PawnLinks links;
  return links;
}

engine::Collider* Pawn::getCollider() {
  // The search is repeated while _col is empty, so a collider added after the first query is still
  // found.
  if (!_col) _col = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
  return _col.get();
}

engine::Vector3 Pawn::ClosestPoint(const engine::Vector3& point) {
  engine::Collider* col = getCollider();
  return col != nullptr ? col->ClosestPoint(point) : transform().position();
}

void Pawn::SetFire(int idKiller) {
  // Only a fire that is active in the hierarchy blocks a new one; with an inactive one left in
  // fireObj the actor can be lit again.
  if (fireObj && fireObj->activeInHierarchy()) return;
  PhotonView* view = photonView();
  if (view == nullptr || !view->isMine()) return;
  // In a room the call goes to every client, this one included, so it must return here or the
  // owner would light the actor twice.
  if (DizuvoNetwork::inRoom()) {
    view->RPC("_SetFire", PhotonTargets::All, {engine::Value(static_cast<int32_t>(idKiller))});
    return;
  }
  PhotonMessageInfo local;
  local.local = true;
  _SetFire(idKiller, local);
}

// The killer, the effect and the Molotov are looked up before anything is spawned, so a failed
// lookup leaves the actor unlit.
void Pawn::_SetFire(int32_t id, const PhotonMessageInfo&) {
  if (!links().findPlayer) return MissingLink("findPlayer");
  Pawn* killer = links().findPlayer(id);
  if (killer == nullptr) return;
  AssetsScript3* effects = Vexel::ASS3.get();
  if (effects == nullptr || !effects->fire) {
    engine::Log::Error("pawn: no fire effect to set an actor on fire with");
    return;
  }
  const MolotovItemDesc* molotov = FirstMolotov();
  if (molotov == nullptr) {
    engine::Log::Error("pawn: the catalogue holds no Molotov to take the fire's damage from");
    return;
  }
  engine::SceneObject* fire =
      game::CachedObject::Instantiate(*effects->fire, transform().position(), engine::Quaternion::identity);
  if (fire == nullptr) return;
  // isBurning and the guard in SetFire both read this reference.
  fireObj = engine::Ref<engine::SceneObject>(fire);
  fire->transform().SetParent(&transform());
  fire->transform().set_localPosition(engine::Vector3::zero);
  FireDamage damage;
  damage.killer_ID = id;
  damage.damage = molotov->fireDamage;
  damage.delay = molotov->fireDelay;
  damage.timeAction = molotov->fireDuration;
  // The killer's team, not the burning actor's.
  damage.team = killer->getTeam();
  if (links().armFire)
    links().armFire(*fire, damage);
  else
    MissingLink("armFire");
}

void Pawn::ApplyDamageAndForce(const DamageMessage& dm, float force, const engine::Vector3& direction) {
  gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
  // The direction is not normalized, so its length scales the push: force 10 along a vector of
  // length 2 stores 20.
  ApplyForce(direction * force, dm.damagePos);
}

// Keeps the latest hit only. The time stored here is what PopRigidDamageForce measures the hit's
// age from.
void Pawn::ApplyForce(const engine::Vector3& force, const engine::Vector3& position) {
  _damageForce = {force, position, engine::Time::time()};
}

void Pawn::PlayerBlood(const engine::Vector3& p, const engine::Vector3& n, int weaponType) {
  AssetsScript3* effects = Vexel::ASS3.get();
  // Weapon type -9 gives no effect at all, while -2 further down only leaves out the sound.
  if (weaponType == -9 || effects == nullptr) return;
  engine::Quaternion rotation = engine::Quaternion::FromToRotation(engine::Vector3::up, n);
  const auto& splashes = effects->bloodSplashFromBullets;
  if (!splashes.empty()) {
    const auto& splash = splashes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(splashes.size())))];
    // A normal of almost no length gives no direction to move along, so the splash stays at the
    // hit point. Otherwise it sits 0.2 off the surface: a hit at (0, 1, 0) with normal (0, 1, 0)
    // puts it at (0, 1.2, 0).
    engine::Vector3 at = n.magnitude() < 1e-5f ? p : p + n.normalized() * 0.2f;
    if (splash) game::CachedObject::Instantiate(*splash, at, rotation);
  }
  if (weaponType != -2) {
    AssetBundle4* sounds = Vexel::ASS4.get();
    if (sounds != nullptr && !sounds->defaultBulletImpactSounds.empty()) {
      const auto& clips = sounds->defaultBulletImpactSounds;
      Vexel::PlayClipAtPointOnce(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))],
                                 p, 0.7f, 0.9f + engine::Random::Range(0.0f, 0.15f));
    }
  }
  // Height above the actor's own origin, both bounds excluded: 1.5 adds the splash, 1.0 and 2.0 do
  // not.
  float height = p.y - transform().position().y;
  if (height > 1.1f && height < 1.8f && effects->bloodSplash) engine::Instantiate(*effects->bloodSplash, p, rotation);
}

void Pawn::PopRigidDamageForce(engine::SceneObject& ragdoll, const engine::Vector3& velocity,
                               const engine::Vector3& hipsPosition) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !gps->enableRForce || _damageForce.time == 0) return;
  float age = engine::Time::time() - _damageForce.time;
  // Past this age even the movement push below is left out.
  if (age > gps->maximumRigidForceTime) return;
  if (!links().forceBackRigidbodies) return MissingLink("forceBackRigidbodies");
  std::vector<engine::Rigidbody*> bodies = ragdoll.GetComponentsInChildren<engine::Rigidbody>(true);
  // Both stay zero when the hit is older than applyRigidForceTime but within
  // maximumRigidForceTime; the ragdoll then gets only the movement push.
  engine::Vector3 push, at;
  if (age < gps->applyRigidForceTime) {
    push = _damageForce.force * gps->RigidForceDamageMul;
    at = _damageForce.pos;
  }
  // Only the hit's push is capped, not the movement push: force 10 times 75 is 750, cut to a
  // maximum of 400.
  push = engine::Vector3::ClampMagnitude(push, gps->RigidForceMax);
  links().forceBackRigidbodies(bodies, push, at);
  links().forceBackRigidbodies(bodies, velocity * gps->RigidForceMovementMul, hipsPosition);
}

void Pawn::CopyTransformsRecursively(engine::Transform& source, engine::Transform& destination) {
  // World pose, and parent before children: moving a parent afterwards would drag along children
  // that were already placed.
  destination.SetPositionAndRotation(source.position(), source.rotation());
  destination.gameObject().SetActive(true);
  if (auto* body = destination.GetComponent<engine::Rigidbody>()) body->Sleep();
  // Children are paired by name and the first namesake wins. A child without one keeps its local
  // pose, and its whole subtree is left untouched.
  for (engine::Transform* child : destination.children()) {
    for (engine::Transform* twin : source.children())
      if (twin->gameObject().name() == child->gameObject().name()) {
        CopyTransformsRecursively(*twin, *child);
        break;
      }
  }
}

// Copies the active flag of `object` to the first direct child of `other` with the same name;
// deeper descendants are not searched.
void Pawn::CopyGOState(engine::SceneObject& other, engine::SceneObject& object) {
  for (engine::Transform* child : other.transform().children())
    if (child->gameObject().name() == object.name()) {
      child->gameObject().SetActive(object.activeSelf());
      return;
    }
}

// Hands over the whole object, not just its view.
void Pawn::DestroyPhotonView() { DizuvoNetwork::Destroy(&gameObject()); }

}  // namespace vexel
