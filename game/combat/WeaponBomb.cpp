/*
 * Lets a player plant a bomb by holding fire, hides a rocket for a moment after each shot, and
 * floats a weapon on the map. For the bomb, PrimaryAttack checks the place and sets _init and the
 * start time, Update then cancels or finishes the planting, and UpdateHUD draws the bar from the
 * same two values.
 */
#include "game/combat/WeaponBomb.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/app/Localize.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/net/DizuvoNetwork.h"

ENGINE_MESSAGES_TABLE(vexel::WeaponRPGScript, ReRocket)

namespace vexel {

namespace {

// The first is how far the ray from the eye looks for a floor, the second how far the owner may
// get from the found point before planting stops.
constexpr float kPlantReach = 2.0f, kPlantLeave = 2.2f;
constexpr int kFloorMask = 257;  // layers 0 and 8

float Now() { return engine::Time::time(); }

}  // namespace

// The bomb fires nothing; its work starts in PrimaryAttack.
void WeaponBomb::WeaponShot(const std::shared_ptr<engine::Template>&, engine::Vector3, const DamageMessage&) {}

void WeaponBomb::PrimaryAttack(int, const engine::Vector3&, const DamageMessage&) {
  // A planting under way keeps its point and start time; a repeated attack would otherwise set the
  // timer back.
  if (_init) return;
  const CombatBattleView* battle = CombatBattleView::current;
  if (battle == nullptr || !battle->bombMode() || !owner) return;
  // The owner's own position is checked here, while Update checks the point on the floor.
  if (!battle->canPlant(owner->transform().position())) return;
  CombatCharacter* c = ps();
  engine::Transform* eye = c != nullptr ? c->CameraTransform() : nullptr;
  if (eye == nullptr) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(eye->position(), eye->forward(), hit, kPlantReach, kFloorMask)) return;
  // A floor facing up: the normal within a squared distance of 0.1 of up.
  if ((hit.normal - engine::Vector3::up).sqrMagnitude() > 0.1f) return;
  _init = true;
  _initialPos = hit.point;
  rechargingWeaponStart = Now();
}

void WeaponBomb::Update() {
  // The bar is updated before the state changes below, so a cancelled planting loses its bar on
  // the next call.
  UpdateHUD();
  if (!localOwner() || !_init) return;
  const CombatBattleView* battle = CombatBattleView::current;
  // Release and distance are tested before the time, so letting go in the very frame the time runs
  // out still cancels.
  if (engine::Input::GetAxis("Fire1") == 0) {
    _init = false;
  } else if (engine::Vector3::Distance(owner->transform().position(), _initialPos) > kPlantLeave) {
    _init = false;
  } else if ((Now() - rechargingWeaponStart) / reloadTime >= 1) {
    _init = false;
    const int bomb = battle != nullptr ? battle->defaultBomb() : -1;
    const engine::Vector3 at = _initialPos + engine::Vector3::up * 0.5f;
    // Without a battle the id is -1 and no weapon is removed.
    if (CombatCharacter* c = ps(); c != nullptr && bomb >= 0) c->RemoveWeapon(bomb);
    engine::Log::Info("drop bomb");
    DizuvoNetwork::Instantiate(prefabName, at, engine::Quaternion::identity, 0);
    return;  // this component may be gone with the weapon
  }
  // The place is checked again on each update, so planting also stops when the battle ends or the
  // point is no longer allowed.
  if (_init && (battle == nullptr || !battle->canPlant(_initialPos))) _init = false;
}

void WeaponBomb::UpdateHUD() {
  if (!localOwner()) return;
  CombatHud* hud = CombatHud::current;
  if (hud == nullptr) return;
  const float elapsed = Now() - rechargingWeaponStart;
  if (_init && elapsed < reloadTime)
    hud->ShowActivityBar(Localize::plant_msg.value_or("plant_msg"), reloadTime, elapsed, true);
  else
    hud->HideActivityBar();
}

void WeaponRPGScript::WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                                 const DamageMessage& dm) {
  WeaponScript::WeaponShot(bulletGO, hitPoint, dm);
  if (rocket) rocket->SetActive(false);
  // The rocket shows again after 0.6 s. The method is given by name, so the text must match the
  // entry in the messages table above.
  Invoke("ReRocket", 0.6f);
}

void WeaponRPGScript::ReRocket() {
  if (rocket) rocket->SetActive(true);
}

void WeaponOnTheMapScript::Update() {
  // One full wave takes flyingHeightPeriod: a quarter of the way in, the sine is 1 and the weapon
  // floats at height plus flyingHeightAmp.
  const float y = height + flyingHeightAmp * std::sin(2 * engine::Mathf::PI * Now() / flyingHeightPeriod);
  transform().set_localPosition({0, y, 0});
  // Turning around its own position spins the weapon without moving it.
  transform().RotateAround(transform().position(), engine::Vector3::up,
                           flyingRotationSpeed * engine::Time::deltaTime());
}

}  // namespace vexel
