// The camera rig of a character: the weapon camera while viewed in first
// person, the follow object's offset behind it in third person, and the look
// pivot that the pitch tilts (the shot's ray leaves along it).
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/PlayerConfig.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/CombatHud.h"
#include "game/combat/WeaponScript.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerScript.h"
#include "game/player/SmoothFollow.h"

namespace vexel {

using engine::Vector3;

void PlayerScript::UpdateCameraRig() {
  engine::Transform* pivot = _cameraParentCached ? _cameraParentCached.get() : transform().Find("CameraPivot");
  FPSCamera* fps = pivot != nullptr ? pivot->gameObject().GetComponent<FPSCamera>() : nullptr;
  // The component is created on the first switch to first person, so a character seen only from
  // outside never gets one from here.
  if (!_view3face && fps == nullptr && pivot != nullptr) {
    fps = &pivot->gameObject().AddComponent<FPSCamera>();
    fps->Init(*this);
  }
  if (fps != nullptr) {
    fps->set_enabled(!_view3face);
    fps->SetView(_view3face);
  }
  // The HUD's hit markers are placed through the view this character now gives.
  if (CombatHud* hud = CombatHud::current; hud != nullptr && fps != nullptr && !_view3face)
    if (BulletHitDrawer* drawer = hud->HitDrawer()) {
      drawer->FPSCamera = fps->playerView;
      drawer->ClearPoints();
    }
  if (isLocalPlayer()) SetCameraOffset(_view3face ? PlayerConfig::playerConfig().thirdPersonOffset : Vector3::zero);
}

// Looks for the follow object through the FPSCamera first and then on a virtual camera among the
// children. If neither has one, nothing changes.
void PlayerScript::SetCameraOffset(const Vector3& offset) {
  SmoothFollow* follow = nullptr;
  if (auto* fps = gameObject().GetComponentInChildren<FPSCamera>(true)) follow = fps->follow.get();
  if (follow == nullptr) {
    if (auto* camera = gameObject().GetComponentInChildren<engine::VirtualCamera>(true))
      follow = camera->gameObject().GetComponent<SmoothFollow>();
  }
  if (follow == nullptr) return;
  Vector3 at = offset;
  if (offset.sqrMagnitude() >= 1e-10f) {
    engine::Quaternion q = follow->transform().localRotation();
    // The other components of a unit quaternion are at most 1, so 180 swamps them: from identity,
    // normalising leaves y near 1 and w near 0.006, a turn of about 179.4 degrees.
    q.y = 180;  // a half turn about the vertical once normalised, facing back at the character
    follow->SetRotation(q.normalized());
    at = -offset;
  }
  if (type == 1) follow->SetOwner(*this);
  follow->SetPosition(at);
}

void PlayerScript::SharedUpdate(float dt) {
  if (dead) return;
  UpdateFirstPersonWalkingAnim();
  engine::Transform* pivot = _cameraParentCached.get();
  // The target lies 10 units along the pivot's view and is left alone while aiming. It uses the
  // pivot's pose from before the two updates below.
  if (engine::Transform* shootAt = ShootAtTransform.get(); shootAt != nullptr && pivot != nullptr && !_aimMode)
    shootAt->set_position(pivot->position() + pivot->forward() * 10.0f);
  UpdateCameraHeight(dt);
  MoveCameraRotation(dt);
}

void PlayerScript::UpdateFirstPersonWalkingAnim() {
  const float now = engine::Time::time();
  if (grounded) _lastGroundedTime = now;
  WeaponScript* w = weaponGOScript.get();
  if (w == nullptr) return;
  const PlayerConfig& config = PlayerConfig::playerConfig();
  bool sprint = IsSprint();
  float side = 0, forward = 0;
  bool fire = false;
  // A speed over a divisor that a heavy weapon may bring to zero.
  auto ratio = [](float speed, float divisor) { return std::abs(divisor) > 1e-4f ? speed / divisor : 0.0f; };
  // Short hops keep the walk animation going. Only after maxInAirTime without ground do sprint and
  // both axes drop to rest.
  if (now - _lastGroundedTime > config.maxInAirTime) {
    sprint = false;
  } else if (!isLocalPlayer()) {
    // A remote copy has no stick to read, so its axes come from the control flags and its speed:
    // moveDir.z = 5 with a runSpeed of 4.5 and a weight of 0.5 gives 1. Sprint is passed as a
    // fixed 1.5.
    if (controlForward) forward = sprint ? 1.5f : ratio(moveDir.z, runSpeed + _weaponWeight);
    else if (controlBackward) forward = ratio(moveDir.z, runSpeed - _weaponWeight);
    if (controlLeft) side = ratio(moveDir.x, config.strafeSpeed + _weaponWeight);
    else if (controlRight) side = ratio(moveDir.x, config.strafeSpeed - _weaponWeight);
    fire = controlFire1;
  } else if (_paused) {
    sprint = false;
  } else {
    side = analogMove.x;
    forward = analogMove.y;
    fire = controlFire1;
  }
  w->SetAnimatorWalkingValue(side, forward, sprint, fire);
}

void PlayerScript::UpdateCameraHeight(float dt) {
  engine::Transform* pivot = _cameraParentCached.get();
  if (pivot == nullptr) return;
  const PlayerConfig& config = PlayerConfig::playerConfig();
  Vector3 target = _camPos;
  // The eye sinks by as much as the body shortens: heights of 1.8 and 1.26 would lower it by 0.54.
  if (_isCrouch) target.y -= config.height - config.CrouchHeight;
  const Vector3 at = pivot->localPosition();
  // Covers a fifth of the remaining way at dt = 0.02; from dt = 0.1 upward the clamp puts the
  // pivot exactly on the target.
  pivot->set_localPosition(at + (target - at) * std::clamp(dt * 10.0f, 0.0f, 1.0f));
}

void PlayerScript::MoveCameraRotation(float dt) {
  engine::Transform* pivot = _cameraParentCached.get();
  if (pivot == nullptr) return;
  float pitch = rotationXmouseY;
  if (!isLocalPlayer()) {
    // Remote pitch arrives in steps, so it is limited to the allowed range and eased, a tenth of
    // the gap at dt = 0.02. The local player's own pitch is applied directly, without lag.
    _rotationY += (std::clamp(rotationXmouseY, minimumY, maximumY) - _rotationY) * std::clamp(dt * 5.0f, 0.0f, 1.0f);
    pitch = _rotationY;
  }
  // The sign flips because a positive pitch value looks up while a positive x angle tilts the
  // pivot down. In a vehicle the pivot also carries the yaw; on foot it takes only pitch and
  // rotationZ.
  pivot->set_localEulerAngles(isDriveTransport ? Vector3(-pitch, rotationYmouseX, 0) : Vector3(-pitch, 0, rotationZ));
}

}  // namespace vexel
