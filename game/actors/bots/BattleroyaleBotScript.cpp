#include "game/actors/bots/BattleroyaleBotScript.h"

#include <bit>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/combat/WeaponScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

constexpr int kMeleeSlotWeapon = 18;
constexpr int kIgnoreRaycastLayer = std::countr_zero(static_cast<unsigned>(engine::Physics::IgnoreRaycastLayer));
constexpr float kTouchRadius = 0.4f;  // the character controller's

BattleroyaleController* Zone() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? dynamic_cast<BattleroyaleController*>(bcs->gameTypeController_) : nullptr;
}

// The melee weapon a bot lands with: weapon 18 where the catalogue makes it
// one, else the catalogue's knife, else its first melee weapon; never a gun.
int StartingMelee() {
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return -1;
  const auto melee = [is](size_t id) {
    const WeaponParamsObj* p = id < is->weaponParams.size() ? is->weaponParams[id].get() : nullptr;
    return p != nullptr && p->weaponGroup == WeaponGroup::melee ? p : nullptr;
  };
  if (melee(kMeleeSlotWeapon)) return kMeleeSlotWeapon;
  int first = -1;
  for (size_t id = 0; id < is->weaponParams.size(); ++id)
    if (const WeaponParamsObj* p = melee(id)) {
      if (p->name == "Knife") return static_cast<int>(id);
      if (first < 0) first = static_cast<int>(id);
    }
  return first;
}

}  // namespace

FastInventory BattleroyaleBotScript::MakeInventory() {
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  if (const int melee = StartingMelee(); melee >= 0)
    inv[2] = FastInventar(InventarType::weapons, melee);
  else
    engine::Log::Warning("BattleroyaleBotScript: the catalogue has no melee weapon");
  SetBotSpeed(0);
  return inv;
}

// The nav-mesh movement took the character's controller, and with it what
// touched the pick-ups: a trigger body of the controller's size, kept out of
// rays and shots, lets the bot touch the loot it walks to.
void BattleroyaleBotScript::InternalAwake() {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  engine::SceneObject& touch = engine::SceneObject::Create("LootTouch");
  touch.set_layer(kIgnoreRaycastLayer);
  touch.transform().SetParent(&transform(), false);
  auto& body = touch.AddComponent<engine::CapsuleCollider>();
  body.set_isTrigger(true);
  body.set_radius(kTouchRadius);
  body.set_height(config.height);
  body.set_center({0, config.height / 2, 0});
  if (gameObject().GetComponent<engine::Rigidbody>() == nullptr) {
    auto& rb = gameObject().AddComponent<engine::Rigidbody>();
    rb.set_isKinematic(true);
    rb.set_useGravity(false);
  }
}

void BattleroyaleBotScript::InternalUpdate() {
  PlayerScript* ps = _ps.get();
  WeaponScript* held = ps != nullptr ? ps->weaponGOScript.get() : nullptr;
  if (held == nullptr || ps->heldWeaponId() < 0) return;
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(ps->heldWeaponId());
  if (p == nullptr || p->weaponGroup == WeaponGroup::melee || held->bullets > 0) return;
  // Out of rounds: the gun goes, and the bot fights on with its knife.
  FastInventory inv = ps->fastInventar();
  inv[0] = FastInventar(-1, -1);
  ps->SetFastInventar(inv);
  ps->ChoseFirstAvailWeapon();
}

void BattleroyaleBotScript::InternalDie() {
  if (PlayerScript* ps = _ps.get()) {
    if (WeaponScript* held = ps->weaponGOScript.get()) held->bullets = 0;
    ps->DropWeapon(ps->heldWeaponId());
  }
}

Pawn* BattleroyaleBotScript::FindTarget() {
  PlayerScript* ps = _ps.get();
  BattleroyaleController* zone = Zone();
  if (ps == nullptr || zone == nullptr) return BotScript::FindTarget();
  const float now = engine::Time::time();
  const engine::Vector3 here = ps->transform().position();
  if (!zone->IsSafe(here)) {
    if (_nextLoot < now) {
      _loot = zone->NearestSafe();
      _nextLoot = now + 2.0f;
    }
    _target = nullptr;
    return nullptr;
  }
  if (now > _nextResample) {
    engine::NavMeshHit hit;
    isOnNavMesh = engine::NavMesh::SamplePosition(here, hit, 1.0f, engine::NavMesh::AllAreas);
    _nextResample = now + 1.0f;
  }
  if (!isOnNavMesh) return nullptr;
  if (Pawn* current = _target.get(); current != nullptr && !current->dead) return current;
  if (ps->fastInventar()[0] != FastInventar::NONE) return BotScript::FindTarget();
  if (_nextLoot < now && !_loot) {
    _loot = zone->FindLoot(here);
    _nextLoot = now + 2.0f;
  }
  return nullptr;
}

void BattleroyaleBotScript::NonTargetMovement() {
  PlayerScript* ps = _ps.get();
  if (ps != nullptr && isOnNavMesh) {
    if (ps->activity() == PlayerScript::PlayerActivity::Pickup) {
      ps->PickupItemTrigger();
      _loot = nullptr;
      return;
    }
    if (engine::Transform* loot = _loot.get()) {
      if (loot->gameObject().activeInHierarchy()) {
        _PFMS->WalkingFollowTarget(loot->position());
        // The yaw is absolute, so it comes from the world-frame velocity: an
        // angle of the bot's own frame would add its heading twice and spin it.
        const engine::Vector3 v = _PFMS->velocity();
        ps->rotationYmouseX = engine::Mathf::Atan2(v.x, v.z) * engine::Mathf::Rad2Deg;
        return;
      }
      _loot = nullptr;
    }
  }
  BotScript::NonTargetMovement();
}

}  // namespace vexel
