/*
 * Carries out battle items: it places networked objects, hands out ammunition, armor and health,
 * throws grenades and sets off freeze blasts. `Use` runs for the player who uses the item, and
 * placing items go through `Place`, which makes the object, tags it and tells it its owner.
 * Objects that do their work in `Start` need their parameters set before that. MagicBullets and
 * MagicNetworkInst compare `playerId` with the local player there, so that other clients skip the
 * effect but still remove the object.
 */
#include "game/combat/MagicItem.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/AssetBundle4.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/backend/ServerScript.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/DizuvoNetwork.h"

ENGINE_MESSAGES_TABLE(vexel::MagicItem, SetParametersPos, SetParametersPoint, SetParameters)
ENGINE_MESSAGES_TABLE(vexel::MagicFreezeScript, SetDamageParam)
ENGINE_MESSAGES_TABLE(vexel::MagicNetworkInst, SetParameters, SetParametersPos, SetParametersPoint)

namespace vexel {

using engine::Quaternion;
using engine::Value;
using engine::Vector3;

namespace {

using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

// Null while `ASS4` is not set; `PlayAtSelf` then stays silent.
const Clips* PickupSounds() { return Vexel::ASS4 ? &Vexel::ASS4->pickupSounds : nullptr; }
const Clips* MountSounds() { return Vexel::ASS4 ? &Vexel::ASS4->mountSounds : nullptr; }

}  // namespace

// A missing list or an index past its end means no sound, never an error, so an item still works
// without its clips.
void MagicItem::PlayAtSelf(const Clips* clips, size_t index) {
  if (clips != nullptr && index < clips->size())
    Vexel::PlayClipAtPointOnce((*clips)[index], transform().position(), 1, 1);
}

// Writes `at` and `normal` only on a hit. Callers rely on this: they fill both with a fallback
// first and use them whatever the result.
bool MagicItem::WallPoint(CombatCharacter& player, Vector3& at, Vector3& normal) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(player.getCamRay(), hit, PlayerConfig::playerConfig().maxWallPlaceDist, kPlaceMask))
    return false;
  at = hit.point;
  normal = hit.normal;
  return true;
}

// The player's online id travels with the object as instantiation data, while the tag and the
// `SetOwner` message are applied here to the object just made. The template therefore needs a
// component that receives `SetOwner`.
engine::SceneObject* MagicItem::Place(CombatCharacter& player, const std::string& name, const Vector3& at,
                                      const Quaternion& rotation) {
  PlayAtSelf(MountSounds(), 0);
  const engine::ValueArray data{Value(static_cast<int32_t>(player.pawn().onlineId))};
  engine::SceneObject* made = DizuvoNetwork::Instantiate(name, at, rotation, 0, &data);
  if (made == nullptr) return nullptr;
  made->set_tag("ThisPlayerItem");
  made->SendMessage("SetOwner", Value(player.pawn().handle()), engine::SendMessageOptions::RequireReceiver);
  return made;
}

engine::SceneObject* MagicItem::Use(CombatCharacter& player) {
  const auto* props = GetComponent<ItemPropsScript>();
  if (props == nullptr) {
    engine::Log::Error("MagicItem: " + gameObject().name() + " has no item properties; it cannot be placed");
    return nullptr;
  }
  engine::Transform& body = player.pawn().transform();
  // The fallback spot is half a unit ahead: a body at (10, 1, 10) facing +z gives (10, 1, 10.5).
  // `WallPoint` replaces it only for `onAnyCube` items with a surface in reach.
  Vector3 at = body.position() + body.forward() * 0.5f, normal = Vector3::up;
  const bool onCube = props->placeType == ItemPlaceType::onAnyCube;
  const bool onWall = onCube && WallPoint(player, at, normal);
  engine::SceneObject* made = Place(player, resourceName, at, Quaternion::identity);
  // Made upright, then turned to face away from the wall; with no wall in
  // reach the look along the up hint is undefined and it stays upright.
  if (made != nullptr && onWall) made->transform().set_rotation(Quaternion::LookRotation(normal, Vector3::up));
  return made;
}

// Null here means that nothing was placed, not that the use failed; the same holds for the other
// consumables below.
engine::SceneObject* MagicAmmo::Use(CombatCharacter& player) {
  PlayAtSelf(PickupSounds(), 1);
  player.GetNewBullets(bulletGroup, amount);
  return nullptr;
}

engine::SceneObject* MagicAmmoKit::Use(CombatCharacter& player) {
  PlayAtSelf(PickupSounds(), 1);
  // One call for each listed group, with 0 as the amount; an empty list gives nothing but the
  // sound.
  for (BulletGroup group : bulletGroup) player.GetNewBullets(group, 0);
  return nullptr;
}

engine::SceneObject* MagicArmor::Use(CombatCharacter& player) {
  PlayAtSelf(PickupSounds(), 0);
  player.GiveHealth(11, amount);
  return nullptr;
}

// Uses the `amount` inherited from MagicArmor; only the first argument of `GiveHealth` differs.
engine::SceneObject* MagicHealth::Use(CombatCharacter& player) {
  PlayAtSelf(PickupSounds(), 0);
  player.GiveHealth(10, amount);
  return nullptr;
}

// The id check keeps the refill to the owning player's client, while the sound and the removal run
// on every client that starts the object.
void MagicBullets::Start() {
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* local = battle != nullptr ? battle->localPlayer() : nullptr;
  if (local != nullptr && local->pawn().onlineId == playerId) {
    std::string codes;
    // Always four codes in slot order, with 0 for slots the list lacks: {30, 5} is sent as 30, 5,
    // 0, 0. Entries past the fourth are ignored.
    for (size_t slot = 0; slot < 4; ++slot)
      codes += ServerScript::GetServerCode(slot < bulletsToRestore.size() ? bulletsToRestore[slot] : 0, 2);
    local->RestoreBullets(codes);
    // Moved to the player before the audio starts, so the sound comes from there.
    transform().set_position(local->pawn().transform().position());
  }
  if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
  // The delay keeps the object, and the AudioSource on it, for a second after the sound starts.
  engine::Object::Destroy(&gameObject(), 1.0f);
}

// Only the killer and team are kept from the record; its damage plays no part in a freeze. It has
// to arrive before `Start`, which reads both once.
void MagicFreezeScript::SetDamageParam(const DamageMessage& dm) {
  _killer = dm.id_killer;
  _team = dm.team;
}

// Sends `Freeze` to the object of each collider in the sphere. Objects with no handler are passed
// over, which is why no receiver is required. The team goes along in the message and is not used
// to filter here.
void MagicFreezeScript::Start() {
  const Value freeze = Value::Custom(FreezeStruct{_team, freezeTime});
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), explosionRadius)) {
    const Pawn* pawn = c->gameObject().GetComponent<Pawn>();
    // The cast also guards the id read: with no Pawn it yields null and the comparison is skipped.
    // A Pawn that is not a CombatCharacter is frozen even if its id equals the killer's.
    if (dynamic_cast<const CombatCharacter*>(pawn) != nullptr && pawn->onlineId == _killer) continue;
    c->gameObject().SendMessage("Freeze", freeze, engine::SendMessageOptions::DontRequireReceiver);
  }
}

void MagicNetworkInst::Start() {
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* local = battle != nullptr ? battle->localPlayer() : nullptr;
  if (local != nullptr && local->pawn().onlineId == playerId) {
    const Vector3 look = shotPoint - pos;
    // Two points closer than about 0.00001 give no usable direction, so the object stays upright.
    // Otherwise it faces the aim point: from (5, 1, 5) to (9, 1, 5) the look is (4, 0, 0), along
    // +x.
    const Quaternion rotation = look.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(look) : Quaternion::identity;
    // Unlike `Place`, this passes no instantiation data, so the owner is made known only through
    // `SetOwner`.
    if (engine::SceneObject* made = DizuvoNetwork::Instantiate(resourceName, pos, rotation, 0, nullptr))
      made->SendMessage("SetOwner", Value(local->pawn().handle()), engine::SendMessageOptions::RequireReceiver);
  }
  // Outside the id check, so the placer goes on clients that placed nothing as well.
  engine::Object::Destroy(&gameObject());
}

// Searches once and remembers the outcome, even when nothing was found, so a component added after
// the first call is not noticed. If several components implement IMagicThis, the last one counts.
// The Ref holds a Component, hence the cast back on each call.
IMagicThis* MagicThis::inner() {
  if (!innerLooked_) {
    innerLooked_ = true;
    for (engine::Component* c : gameObject().GetComponents<engine::Component>())
      if (dynamic_cast<IMagicThis*>(c) != nullptr) inner_ = engine::Ref<engine::Component>(c);
  }
  return dynamic_cast<IMagicThis*>(inner_.get());
}

// The item's own IMagicThis component may refuse first. After that only `onFloor` items need free
// room; others, and those with no properties, are accepted.
bool MagicThis::canUse(CombatCharacter& player) {
  if (IMagicThis* i = inner(); i != nullptr && !i->canUse(player)) return false;
  const auto* props = GetComponent<ItemPropsScript>();
  if (props == nullptr || props->placeType != ItemPlaceType::onFloor) return true;
  engine::Transform& body = player.pawn().transform();
  // The capsule stands one unit ahead, with its axis from 0.5 to 1.5 above the body's position and
  // a radius of 0.4. Its lowest point is thus 0.1 above that position, so ground level with it
  // does not block the item.
  const Vector3 s = body.position() + body.forward() * 1 + body.up() * 0.5f;
  const Vector3 e = s + body.up();
  return !engine::Physics::CheckCapsule(s, e, 0.4f, engine::Physics::DefaultRaycastLayers);
}

engine::SceneObject* MagicThis::Use(CombatCharacter& player) {
  const auto* props = GetComponent<ItemPropsScript>();
  if (props == nullptr) {
    engine::Log::Error("MagicThis: " + gameObject().name() + " has no item properties; it cannot be placed");
    return nullptr;
  }
  engine::Transform& body = player.pawn().transform();
  Vector3 at = body.position() + body.forward() * forward_offset, normal = Vector3::up;
  Quaternion rotation = Quaternion::identity;
  if (props->placeType == ItemPlaceType::onAnyCube) {
    // With no surface in reach, `at` keeps the spot one unit ahead and the rotation stays upright.
    if (WallPoint(player, at, normal)) rotation = Quaternion::LookRotation(normal, Vector3::up);
  } else if (props->placeType == ItemPlaceType::onFloor) {
    rotation = Quaternion::LookRotation(body.forward(), Vector3::up);
  }
  // The object's own name serves as the template name, not `resourceName`, so the two must match
  // for the copy to be made.
  return Place(player, gameObject().name(), at, rotation);
}

// The id is stored before any check because `Use` sends it with the grenade. Damage and type keep
// their template values when there is no catalogue, the id is out of range or the entry is not a
// grenade.
void MagicGrenade::Prepare(int32_t itemId) {
  _itemId = itemId;
  InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr || itemId < 0 || itemId >= static_cast<int>(catalogue->itemDesc.size())) return;
  if (const auto* desc = dynamic_cast<const GrenadeItemDesc*>(catalogue->itemDesc[itemId].get())) {
    damage = desc->damage;
    damageType = desc->damageType;
  }
}

engine::SceneObject* MagicGrenade::Use(CombatCharacter& player) {
  if (!grenadeGO) {
    engine::Log::Error("MagicGrenade: " + gameObject().name() + " names no grenade");
    return nullptr;
  }
  const Vector3 d = player.getCamRay().direction;
  const engine::ValueArray data{Value(static_cast<int32_t>(player.pawn().onlineId)), Value(static_cast<int16_t>(_itemId))};
  engine::SceneObject* made =
      DizuvoNetwork::Instantiate(grenadeGO->name(), player.throwGrenadePos(), Quaternion::identity, 0, &data);
  if (made == nullptr) return nullptr;
  auto* grenade = made->GetComponent<NetGrenadeScript>();
  auto* body = made->GetComponent<engine::Rigidbody>();
  if (grenade != nullptr) {
    const float mass = body != nullptr ? body->mass() : 1.0f;
    // The upward share is added to the aim before scaling, so it also lengthens the throw vector.
    // Scaling by mass lets light and heavy grenades leave equally fast; without a Rigidbody the
    // mass counts as 1.
    grenade->Throw((d + Vector3::up * PlayerConfig::playerConfig().ThrowAngle) * (mass * 15));
  }
  DamageMessage dm;
  dm.id_killer = player.pawn().onlineId;
  dm.weaponType = DamageMessage::Code(damageType);
  dm.team = player.pawn().getTeam();
  // The cast drops the fraction: 180.7 becomes 180.
  dm.damage = static_cast<int16_t>(damage);
  made->SendMessage("SetDamageParam", Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  return made;
}

}  // namespace vexel
