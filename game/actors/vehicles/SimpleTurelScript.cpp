/*
 * Carries a gun's aim, heat and shots between the clients of a room. On the gunner's side DriveCar
 * turns input into a platform rotation, heat and a ray. CreateShot only sends that ray; each
 * volley, the gunner's own included, starts in _CreateShot, which finds the target point and hands
 * it to the CreateBullet routine. Separately, NetSender sends rotation and heat, _NS stores them
 * as targets, and TransportUpdate moves a following copy to them. lastShootTime links the paths:
 * it limits the firing rate in DriveCar and times the barrels' spin in TransportUpdate.
 */
#include "game/actors/vehicles/SimpleTurelScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/NetObjectBounds.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Value;
using engine::Vector3;

// Compares the squared length, so lengths from about 0.995 to 1.005 pass; (0, 0, 0, 3) gives 9 and
// fails, as do NaN and infinite components.
bool UnitRotation(const Quaternion& q) {
  const float n = Quaternion::Dot(q, q);
  return std::isfinite(n) && std::fabs(n - 1.0f) < 0.01f;
}

}  // namespace

// Built once, on the first call, from a copy of the base's table, so the base's entries stay in
// it. Whether the sender is the gunner is checked in the handlers.
const RpcMethodTable& SimpleTurelScript::RpcMethods() const {
  static const RpcMethodTable table = [](const RpcMethodTable& base) {
    RpcMethodTable t = base;
    // DriveCar keeps heat below 1.4 (under 1, plus 0.1 and 0.3) and cooling can end slightly under
    // 0, so the range admits both.
    t.push_back(VEXEL_RPC(SimpleTurelScript, _NS, SenderRule::Member(),
                          {ArgRule::Of(engine::ValueType::Quaternion), ArgRule::Float(-1, 2)}));
    t.push_back(VEXEL_RPC(SimpleTurelScript, _CreateShot, SenderRule::Member(),
                          {ArgRule::Of(engine::ValueType::Vector3), ArgRule::Of(engine::ValueType::Vector3)}));
    return t;
  }(TransportScript::RpcMethods());
  return table;
}

engine::Transform& SimpleTurelScript::Platform() { return platform ? platform->transform() : transform(); }

void SimpleTurelScript::TransportDrive(int32_t seat) {
  if (seat == 0) DriveCar();
}

void SimpleTurelScript::DriveCar() {
  Controls in;
  in.fire = VexelInput::GetAxis("Fire1");
  in.lookX = VexelInput::GetAxis("Mouse X");
  in.lookY = VexelInput::GetAxis("Mouse Y");
  DriveCar(in);
}

void SimpleTurelScript::DriveCar(const Controls& in) {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->ps && bcs->ps->paused()) return;
  const float now = engine::Time::time();
  // Passing 1 costs an extra 0.3: heat 0.95 becomes 1.05, then 1.35, and at 0.15 per second takes
  // about 2.3 s to fall below 1 again. The shot goes out before this frame's look input turns the
  // platform.
  if (in.fire > 0 && overHeat < 1 && now - lastShootTime > shootDeltaTime) {
    lastShootTime = now;
    overHeat += 0.1f;
    if (overHeat > 1) overHeat += 0.3f;
    // The volley leaves from the first muzzle along the platform's aim.
    const engine::Transform& from = !turrelShoot.empty() && turrelShoot[0] ? turrelShoot[0]->transform() : Platform();
    CreateShot(from.position(), Platform().forward());
  }
  engine::Transform& p = Platform();
  const Vector3 euler = p.eulerAngles();
  const float yaw = euler.y + in.lookX * 4;
  float tilt = euler.z + in.lookY * -4;
  // Euler angles come back as 0 to 360, so a tilt of 350 must become -10 first; otherwise the
  // clamp would throw it to +35.
  if (tilt > 180) tilt -= 360;
  tilt = Mathf::Clamp(tilt, -35.0f, 35.0f);
  p.set_rotation(Quaternion::Euler(0, yaw, tilt));
}

void SimpleTurelScript::TransportUpdate(int32_t seat) {
  const float dt = engine::Time::deltaTime();
  engine::Transform& p = Platform();
  if (Follows(seat)) {
    // Until a first state arrives the gun holds where it points.
    if (flagNewData) {
      // The share of the remaining turn made this frame: 0.02 s at 4 sends per second gives 0.08.
      // The clamp keeps a long frame from overshooting the target.
      const float t = Mathf::Clamp(dt * static_cast<float>(DizuvoNetwork::sendRateOnSerialize()), 0.0f, 1.0f);
      p.set_rotation(Quaternion::Slerp(p.rotation(), newRotation, t));
      overHeat = newOverHeat;
    }
  } else {
    // A copy that is not following keeps its targets equal to its own state, so if it starts to
    // follow later it does not swing back to an old aim.
    newRotation = p.rotation();
    newOverHeat = overHeat;
  }
  // Turns at 10 radians (about 573 degrees) per second about each barrel's own x axis.
  if (engine::Time::time() - lastShootTime < shootDeltaTime)
    for (const auto& gun : turrelGun)
      if (gun) gun->transform().set_localRotation(gun->transform().localRotation() *
                                                  Quaternion::AngleAxis(dt * 10 * Mathf::Rad2Deg, Vector3::right));
  if (overHeat > 0) overHeat -= dt * 0.15f;
}

void SimpleTurelScript::NetSender(int32_t seat) {
  if (seat != 0 || !InRoom()) return;
  SendToOthers("_NS", {Value(Platform().rotation()), Value(overHeat)});
}

void SimpleTurelScript::_NS(const Quaternion& rotation, float heat, const PhotonMessageInfo& info) {
  Init();
  if (!FromController(info)) return Refuse("_NS", info, "not the gunner's client");
  if (!UnitRotation(rotation)) return Refuse("_NS", info, "not a rotation");
  // Normalized because the check above lets slightly wrong lengths through.
  newRotation = rotation.normalized();
  newOverHeat = heat;
  flagNewData = true;
}

// ------------------------------------------------------------------ shots

void SimpleTurelScript::CreateShot(const Vector3& rayOrigin, const Vector3& rayDirection) {
  Send("_CreateShot", false, {Value(rayOrigin), Value(rayDirection)});
}

void SimpleTurelScript::_CreateShot(const Vector3& rayOrigin, const Vector3& rayDirection,
                                    const PhotonMessageInfo& info) {
  Init();
  // Calls made by this client itself skip these checks.
  if (!info.local) {
    if (driversId[0] == 0 || !Drives(info, driversId[0])) return Refuse("_CreateShot", info, "not the gunner's client");
    bool near = Vector3::Distance(rayOrigin, Platform().position()) <= kShotReach;
    // Muzzles can sit away from the platform's pivot, so being in reach of one of them is enough.
    for (const auto& muzzle : turrelShoot)
      near = near || (muzzle && Vector3::Distance(rayOrigin, muzzle->transform().position()) <= kShotReach);
    if (!InsideMapBox(rayOrigin) || !near || !Vector3::IsFinite(rayDirection))
      return Refuse("_CreateShot", info, "a shot from away from the turret");
  }
  lastShootTime = engine::Time::time();
  const int mask = InRoom() && !IsMine() ? kShotMaskOfOthers : kShotMask;
  const float length = rayDirection.magnitude();
  const Vector3 direction = length > 1e-5f ? rayDirection / length : Vector3::zero;
  // On a miss the bullets aim at the ray's far end; with a zero direction this is the origin
  // itself and no ray is cast.
  Vector3 shotPoint = rayOrigin + direction * distance;
  engine::RaycastHit hit;
  if (length > 1e-5f && engine::Physics::Raycast(rayOrigin, direction, hit, distance, mask)) shotPoint = hit.point;

  BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* me = bcs != nullptr ? bcs->ps.get() : nullptr;
  const int32_t myId = bcs != nullptr ? bcs->playerOnlineId() : -1;
  DamageMessage dm;
  const bool gunner = myId == driversId[0];
  // Each client spawns its own bullets, so just the gunner's carry damage; otherwise one volley
  // would carry it once per client. The cast drops any fraction.
  dm.damage = gunner ? static_cast<int16_t>(damage) : int16_t(0);
  dm.id_killer = myId;
  dm.team = me != nullptr ? me->getTeam() : -1;
  dm.weaponType = 0;
  if (gunner && me != nullptr) dm.attacker = me;
  StartRoutine(CreateBullet(shotPoint, dm));
}

// Parameters are taken by value because the routine outlives the _CreateShot call that starts it.
engine::Routine SimpleTurelScript::CreateBullet(Vector3 shotPoint, DamageMessage dm) {
  // Three muzzles at 0.5 s fire at 0, 0.167 and 0.333 s, so the volley is over before the next may
  // start. The empty case avoids dividing by zero.
  const float gap = turrelShoot.empty() ? 0.0f : shootDeltaTime / static_cast<float>(turrelShoot.size());
  const float start = engine::Time::time();
  for (size_t k = 0; k < turrelShoot.size(); ++k) {
    // Timed from the volley's start, so that frame steps do not add up.
    if (k > 0) co_await engine::WaitForSeconds(start + gap * static_cast<float>(k) - engine::Time::time());
    engine::SceneObject* muzzle = turrelShoot[k].get();
    // A missing muzzle is skipped but keeps its time slot.
    if (muzzle == nullptr) continue;
    // Read after the wait, so a bullet leaves from where the muzzle is now, while the target point
    // stays fixed.
    const Vector3 at = muzzle->transform().position();
    if (bulletPrefab) {
      const Vector3 aim = shotPoint - at;
      // A target practically at the muzzle gives no direction to look along, so the muzzle's own
      // rotation is used.
      const Quaternion look = aim.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(aim) : muzzle->transform().rotation();
      if (engine::SceneObject* bullet = engine::Instantiate(*bulletPrefab, at, look))
        bullet->SendMessage("SetDamageParam", Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
    } else {
      engine::Log::Error("Turret " + gameObject().name() + " has no bullet template");
    }
    if (auto* sound = muzzle->GetComponent<engine::AudioSource>()) sound->Play();
  }
}

}  // namespace vexel
