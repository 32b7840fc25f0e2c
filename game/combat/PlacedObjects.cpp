/*
 * Implements the shield, barbed wire, heal zone and training dummy. The first three check copies
 * from other clients on instantiation, start an owner lookup from Start where needed and receive
 * the result through SetOwner. Shield and wire subtract damage locally; the hit that breaks them
 * goes through SendDie to _Die on each client in the room, and EndHere then destroys or hides the
 * object. The dummy falls and recovers on a local timer instead. _localRc is shared by this
 * client's shields and has to be raised and lowered in pairs.
 */
#include "game/combat/PlacedObjects.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/combat/RagdollHelper.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

// Invoke and SendMessage find methods by these names, so a renamed DestroyToTimer or GetUp must
// change here and in its Invoke call together.
ENGINE_MESSAGES_TABLE(vexel::ShieldScript, SetOwner, ApplyDamage, OnPhotonInstantiate)
ENGINE_MESSAGES_TABLE(vexel::Barbedwire, SetOwner, ApplyDamage, OnPhotonInstantiate)
ENGINE_MESSAGES_TABLE(vexel::HealZone, SetOwner, OnPhotonInstantiate, DestroyToTimer)
ENGINE_MESSAGES_TABLE(vexel::KillDummy, ApplyDamage, GetUp, AE_Up, DropBonus)

namespace vexel {

using engine::Log;
using engine::Value;
using engine::Vector3;

namespace {

// The owner destroys its object over the network; the others switch their copy off.
void EndHere(PlacedItem& item) {
  PhotonView* view = item.photonView();
  if (view != nullptr && view->isMine())
    DizuvoNetwork::Destroy(view);
  else
    item.gameObject().SetActive(false);
}

}  // namespace

// Outside a room _Die is looked up in the item's own RPC table and invoked directly, so both
// routes end in the same handler.
void SendDie(PlacedItem& item) {
  PhotonView* view = item.photonView();
  if (DizuvoNetwork::inRoom() && view != nullptr)
    view->RPC("_Die", PhotonTargets::All);
  else if (auto* receiver = dynamic_cast<IRpcReceiver*>(&item))
    for (const RpcMethod& m : receiver->RpcMethods())
      if (m.name == "_Die") m.invoke(item, {}, PhotonMessageInfo::Local(view));
}

void ShowPlaceRefused() {
  if (CombatHud* hud = CombatHud::current)
    hud->ShowMessage(Localize::T("ui_itemplaceerrorturrel"), engine::Color(1, 0, 0, 1), 2);
}

// ------------------------------------------------------------------ shield

bool ShieldScript::canUse(CombatCharacter&) {
  if (_localRc < 1) return true;
  ShowPlaceRefused();
  return false;
}

void ShieldScript::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void ShieldScript::Start() {
  type = owned() ? 0 : 1;
  // counted_ records that this instance raised the count. It stops a second Start from counting
  // twice and lets OnDestroy take back only what was added; another client's shield leaves the
  // count alone.
  if (type == 0 && !counted_) {
    counted_ = true;
    _localRc += 1;
  }
  StartRoutine(LookupDataFirst());
}

void ShieldScript::OnDestroy() {
  if (counted_) _localRc -= 1;
  counted_ = false;
}

void ShieldScript::SetOwner(const engine::Ref<Pawn>& ps) {
  // A lookup that finds nobody passes null, which must not erase an owner already set.
  if (!ps) return;
  _owner = ps;
  ShowOwnerMesh(gameObject(), ps.get(), blueMesh);
}

void ShieldScript::ApplyDamage(const DamageMessage& dm) {
  if (_dead) return;
  health -= dm.damage;
  // Breaks at exactly 0: health 30 survives a hit of 20 and breaks on the next 10. _dead is left
  // to _Die, which has to run first for the wreck to appear.
  if (health <= 0) SendDie(*this);
}

void ShieldScript::_Die(const PhotonMessageInfo&) {
  // Clients count health separately, so more than one may announce the break; only the first _Die
  // leaves a wreck.
  if (_dead) return;
  if (ragdollPrefab) {
    // The wreck copies the shield's pose, so it is made before EndHere takes the shield away.
    if (engine::SceneObject* wreck = engine::Instantiate(*ragdollPrefab, transform().position(), transform().rotation()))
      Pawn::CopyTransformsRecursively(transform(), wreck->transform());
  }
  _dead = true;
  EndHere(*this);
}

// ------------------------------------------------------------------ barbed wire

bool Barbedwire::Cuts(int16_t weaponType) {
  if (weaponType >= 0) {
    // Codes from 0 up index the weapon catalogue and are bounds-checked before the lookup; without
    // a catalogue they cut nothing. Negative codes name other damage sources.
    InventoryScript* catalogue = Vexel::IS.get();
    return catalogue != nullptr && weaponType < catalogue->WeaponCount() &&
           catalogue->weaponParams[weaponType]->weaponGroup == WeaponGroup::melee;
  }
  return weaponType == DamageMessage::Code(WeaponType::Grenade) || weaponType == DamageMessage::Code(WeaponType::LandMine);
}

void Barbedwire::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void Barbedwire::Start() {
  // The working count is taken from health once, so changing health after Start has no effect.
  _health = health;
  StartRoutine(LookupWaitForPlayer());
}

void Barbedwire::SetOwner(const engine::Ref<Pawn>& ps) {
  _owner = ps;
  if (!ps) return;
  // The gas component on the same object needs the owner's team and online id, so both are
  // refreshed whenever an owner is set.
  if (auto* gas = GetComponent<GasDamageScript>()) {
    gas->team = ps->getTeam();
    gas->killer_ID = ps->onlineId;
  }
  ShowOwnerMesh(gameObject(), ps.get(), blueMesh);
}

void Barbedwire::ApplyDamage(const DamageMessage& dm) {
  if (!Cuts(dm.weaponType)) return;
  _health -= dm.damage;
  // Unlike the shield, the wire stands at exactly 0: 50 less 50 holds, and 1 more breaks it. _dead
  // is set before sending, so this client announces the break once.
  if (_health < 0 && !_dead) {
    _dead = true;
    SendDie(*this);
  }
}

void Barbedwire::_Die(const PhotonMessageInfo&) { EndHere(*this); }

// ------------------------------------------------------------------ heal zone

void HealZone::OnPhotonInstantiate(const Value&) { AcceptInstantiation(); }

void HealZone::Start() {
  constexpr int kGround = (1 << 0) | (1 << 8) | (1 << 13);
  engine::RaycastHit hit;
  // Starting 0.1 above the zone lets the ray hit a floor the zone already touches. With no ground
  // within 50 units the zone stays where it was placed.
  if (engine::Physics::Raycast(transform().position() + Vector3(0, 0.1f, 0), Vector3::down, hit, 50, kGround))
    transform().set_position(hit.point);
  // The timer runs on all copies, but DestroyToTimer acts only where the object is owned.
  Invoke("DestroyToTimer", static_cast<float>(timeLive));
  if (!owned()) StartRoutine(LookupEachFrame());
}

void HealZone::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Pawn* pawn = other.transform().root()->gameObject().GetComponentInChildren<Pawn>();
  auto* c = dynamic_cast<CombatCharacter*>(pawn);
  PhotonView* view = pawn != nullptr ? PhotonView::Get(*pawn) : nullptr;
  if (c == nullptr || view == nullptr) return;
  const float now = engine::Time::time();
  // Keyed by view, not collider, so a player with several colliders is healed once per interval.
  // With dilayHill 1, a heal at time 5 blocks the next until 6.
  auto it = nextDamage.find(view->viewID());
  if (it != nextDamage.end() && it->second > now) return;
  nextDamage[view->viewID()] = now + dilayHill;
  c->GiveHealth(10, hillCount);
}

void HealZone::DestroyToTimer() {
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

// ------------------------------------------------------------------ training dummy

void KillDummy::Start() {
  anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  health = maxHealth;
}

void KillDummy::ApplyDamage(const DamageMessage& dm) {
  // Comes before the dead check, so a fallen dummy still bleeds but loses no health.
  PlayerBlood(dm.damagePos, dm.damageDir, dm.weaponType);
  if (dead || _gibs) return;
  engine::Transform* headBone = anim ? anim->GetBoneTransform(engine::HumanBodyBones::Head) : nullptr;
  if (headBone == nullptr && head) headBone = &head->transform();
  // Only a hit on this very transform counts as a head hit; one on a child of it does not.
  const bool headHit = dm.tr && headBone != nullptr && dm.tr.get() == headBone;
  // The fraction is dropped: 25 to the head becomes 37.
  const int n = headHit ? static_cast<int>(std::trunc(dm.damage * 1.5f)) : dm.damage;
  health -= n;
  CombatBattleView::ShowPointsText(transform().position(),
                                   CombatBattleView::PointsTextList(engine::Color(1, 1, 1, 1), 22, "+" + std::to_string(n)));
  if (dm.weaponType == DamageMessage::Code(WeaponType::Melee)) {
    Vector3 forward = transform().forward(), dir = dm.damageDir;
    forward.y = 0;
    dir.y = 0;
    // Both directions are flattened first, so height does not affect the angle. If either has
    // almost no length the angle counts as 0, below the default limit of 60.
    const float a = forward.magnitude() * dir.magnitude() < 1e-15f ? 0.0f : Vector3::Angle(forward, dir);
    if (a < fatalAngle) {
      Log::Info("kicked angle: " + std::to_string(a));
      if (anim) anim->SetTrigger("Kicked");
    }
  }
  if (health <= 0) {
    // Hides the head only when the killing hit struck it; GetUp shows it again.
    if (headHit && head) head->SetActive(false);
    Die(headHit);
  }
}

void KillDummy::Die(bool) {
  // While dead is set, ApplyDamage takes no health, so a second fall cannot be scheduled before
  // GetUp.
  dead = true;
  if (RagdollHelper* body = GetComponent<RagdollHelper>()) body->set_ragdolled(true);
  Invoke("GetUp", 10);
}

void KillDummy::GetUp() {
  dead = false;
  health = maxHealth;
  if (head) head->SetActive(true);
  if (RagdollHelper* body = GetComponent<RagdollHelper>()) body->set_ragdolled(false);
}

void KillDummy::AE_Up() {
  if (anim) anim->SetInteger("Kicked", 0);
}

}  // namespace vexel
