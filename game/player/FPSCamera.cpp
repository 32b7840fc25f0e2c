/*
 * Draws the held weapon through a second camera laid over the battle's output camera, and moves
 * that camera with zoom, bob and recoil. Init has to run first: it finds the owner's view camera
 * and the output camera, builds the weapon camera and puts it on the output's stack, while
 * enabling and disabling add and remove it later. Recoil only stores a kick; Update plays it out
 * and eases the field of view. LateUpdate then tilts the owner's main view by the weapon's
 * animation. Until the references are set, these steps return without doing anything.
 */
#include "game/player/FPSCamera.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/PlayerConfig.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/SmoothFollow.h"

namespace vexel {

using engine::Vector3;

void FPSCamera::LateUpdate() {
  // The weapon animation's camera node moves the view; the view's own tilt decays by the same rule.
  PlayerScript* owner = _ps.get();
  engine::VirtualCamera* main = _playerVirtualCamera.get();
  WeaponScript* weapon = owner != nullptr ? owner->weaponGOScript.get() : nullptr;
  WeaponCameraFollow* rig = weapon != nullptr ? weapon->weaponCameraFollow.get() : nullptr;
  engine::SceneObject* node = rig != nullptr ? rig->Camera.get() : nullptr;
  if (main == nullptr || node == nullptr) return;
  const engine::Quaternion q1 = main->transform().localRotation();
  const engine::Quaternion q2 = node->transform().localRotation();
  // Quaternion components are used as small angles. With the node at rest, a tilt of 2 degrees
  // about x has q1.x = 0.01745, which times a force of 100 becomes 1.745 degrees, so the tilt
  // shrinks by about an eighth on each call.
  main->transform().set_localRotation(engine::Quaternion::Euler(
      (q1.x + q2.x) * CamAnimForce, (q1.y + q2.y) * CamAnimForce, (q1.z + q2.z) * CamAnimForce));
}

void FPSCamera::set_ps(PlayerScript& owner) {
  _ps = &owner;
  _playerVirtualCamera = owner.gameObject().GetComponentInChildren<engine::VirtualCamera>(true);
}

void FPSCamera::Init(PlayerScript& owner) {
  set_ps(owner);
  follow = gameObject().GetComponentInChildren<SmoothFollow>(true);
  if (const PlayerBattleView* battle = PlayerBattleView::current) cameraComp = battle->GetCamera();
  engine::Transform* parent = follow ? &follow->transform() : &transform();
  auto& o = engine::SceneObject::Create("CamFPS", parent);
  o.transform().set_localPosition(Vector3::zero);
  o.transform().set_localRotation(engine::Quaternion::identity);
  auto& camera = o.AddComponent<engine::Camera>();
  const int layer = engine::LayerMask::NameToLayer("FPSWeapon");
  // An unknown layer gives a negative number, which must not be used as a shift count; the mask is
  // then 0 and the camera draws nothing.
  camera.cullingMask = layer >= 0 ? 1 << layer : 0;
  camera.nearClipPlane = 0.01f;
  camera.farClipPlane = 15;
  camera.clearFlags = engine::CameraClearFlags::Depth;  // drawn over the output camera
  playerView = &camera;
  o.AddComponent<engine::AudioListener>();  // the own character's ears, at its eyes
  // Called here as well as in OnEnable, because an OnEnable that came before Init found no cameras
  // and returned.
  JoinStack();
}

void FPSCamera::JoinStack() {
  engine::Camera* output = cameraComp.get();
  engine::Camera* view = playerView.get();
  if (output == nullptr || view == nullptr) return;
  auto& stack = output->cameraStack;
  // Both Init and OnEnable can get here, so the view is added only if the stack does not hold it
  // yet.
  if (std::none_of(stack.begin(), stack.end(), [view](const engine::Ref<engine::Camera>& c) { return c.get() == view; }))
    stack.emplace_back(view);
}

void FPSCamera::LeaveStack() {
  engine::Camera* output = cameraComp.get();
  engine::Camera* view = playerView.get();
  if (output == nullptr || view == nullptr) return;
  auto& stack = output->cameraStack;
  stack.erase(std::remove_if(stack.begin(), stack.end(),
                             [view](const engine::Ref<engine::Camera>& c) { return c.get() == view; }),
              stack.end());
}

void FPSCamera::OnEnable() { JoinStack(); }
void FPSCamera::OnDisable() { LeaveStack(); }

void FPSCamera::SetView(bool thirdPerson) {
  if (engine::Camera* view = playerView.get()) view->gameObject().SetActive(!thirdPerson);
}

void FPSCamera::Recoil(float force) {
  // Kicks add up along negative z but never exceed maxRecoilDistance: two of 0.03 give 0.05, not
  // 0.06.
  _AccumulatedRecoil = Vector3::ClampMagnitude(_AccumulatedRecoil + Vector3(0, 0, -1) * force, maxRecoilDistance);
}

void FPSCamera::CalculateRecoil(float dt) {
  // Both z values are zero or negative. With a kick of -0.05 the recoil chases it until it passes
  // -0.0495, then turns back towards zero. Copying _recoil into _AccumulatedRecoil on the way back
  // keeps this test false, so the return continues until a new kick comes.
  if (_recoil.z >= _AccumulatedRecoil.z * 0.99f) {
    _recoil = Vector3::Lerp(_recoil, _AccumulatedRecoil, engine::Mathf::Clamp01(recoilSharpness * dt));
  } else {
    _recoil = Vector3::Lerp(_recoil, Vector3::zero, engine::Mathf::Clamp01(recoilRestitutionSharpness * dt));
    _AccumulatedRecoil = _recoil;
  }
}

void FPSCamera::Update() {
  PlayerScript* owner = _ps.get();
  engine::Camera* view = playerView.get();
  if (owner == nullptr || view == nullptr) return;
  const float dt = engine::Time::deltaTime();
  WeaponScript* weapon = owner->weaponGOScript.get();
  const WeaponParamsObj* params = weapon != nullptr ? weapon->entry() : nullptr;
  float target = owner->_firstPersonCameraZoomValue - _fov;
  if (_showVignette && params != nullptr) {
    target -= params->fov;
    if (weapon->AimUpgradeIndex >= 0)
      if (const WSkinDescObj* sight = WeaponSkins::Get(weapon->AimUpgradeIndex)) target -= sight->fovCamFps;
  }
  // Closes a share of the gap each frame, a fifth at dt = 0.02. The clamp makes a frame of 0.1 s
  // or longer land on the target instead of overshooting it.
  view->fieldOfView += (target - view->fieldOfView) * engine::Mathf::Clamp01(dt * 10);
  CalculateRecoil(dt);
  // While aiming with a tactical weapon, or with no weapon at all, bob and recoil are left out so
  // the view stays still. The recoil was still advanced above, so it does not resume from an old
  // value afterwards.
  const bool sniperAim = _showVignette && (weapon == nullptr || (params != nullptr && params->weaponGroup == WeaponGroup::tactical));
  view->transform().set_localPosition(sniperAim ? Vector3::zero : _bob - _recoil);
}

}  // namespace vexel
