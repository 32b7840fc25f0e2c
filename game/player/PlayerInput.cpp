// The local player's input step (look, keys, gait, movement axes, fire and
// jump requests, the motor's inputs and the input code sent on change), the
// owner's per-frame and physics steps around it, and the copies' receiver of
// the input code.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/PlayerSettings.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/FPSCamera.h"
#include "game/player/MyCharacterController.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/world/IWorldPickup.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

float Now() { return engine::Time::time(); }

constexpr int kKeyReturn = 13, kKeyT = 116, kKeyG = 103, kKeyR = 114;

// Bits of the input code.
enum InputBit : int32_t {
  // InputCode writes these bits and _RcvInput reads them on other clients, so both sides must
  // agree on every value. A new bit must also fit within kInputBits, or the receiver's mask drops
  // it.
  kForward = 1,
  kBackward = 2,
  kLeft = 4,
  kRight = 8,
  kJump = 16,
  kFire = 32,
  kGrenade = 64,
  kAim = 128,
  kSprintZone = 256,
  kCrouch = 512,
};

// For callers that expect a HUD: its absence is logged. Code that can do without one reads
// PlayerHud::current directly.
PlayerHud* Hud() {
  if (PlayerHud::current == nullptr) engine::Log::MissingHook("PlayerHud", "current");
  return PlayerHud::current;
}

// A raw 0 stops the axis at once; anything else is approached at 5 per second.
float SmoothAxis(float current, float raw, float dt) {
  // The exact comparison works because ClampedMovementAxis returns a true zero below its
  // threshold. Letting go therefore stops the character in the same frame instead of easing out.
  if (raw == 0) return 0;
  // At dt 0.02 the factor is 0.1, so an axis at 0 heading for 1 reaches 0.1, then 0.19. The clamp
  // keeps a frame longer than 0.2 seconds from overshooting.
  return engine::Mathf::Lerp(current, raw, engine::Mathf::Clamp01(dt * 5));
}

bool StickSprint() {
  const TouchController* controller = TouchController::instance.get();
  const TouchStick* stick = controller != nullptr && !controller->sticks.empty() ? controller->sticks[0].get() : nullptr;
  return stick != nullptr && stick->sprint;
}

bool CanMove() {
  PlayerModeView* mode = PlayerModeView::current;
  return mode == nullptr || mode->CanMove();
}

}  // namespace

// Reduces the stick to three gaits: still, half speed and full speed, keeping its direction. A
// push of (0.36, 0.48) has length 0.6 and gives (0.3, 0.4); a diagonal (1, 1) is cut to about
// (0.71, 0.71), so diagonals are no faster.
Vector2 PlayerScript::ClampedMovementAxis() {
  const float h = VexelInput::GetAxis("Horizontal"), v = VexelInput::GetAxis("Vertical");
  const float m = std::sqrt(h * h + v * v);
  // Written as a negation so that a NaN length also ends here. It also keeps a zero length away
  // from the division below.
  if (!(m >= 0.5f)) return Vector2::zero;
  const Vector2 unit(h / m, v / m);
  return m < 0.99f ? unit * 0.5f : unit;
}

// Tells ButtonInput whether a shot comes on release instead of while the button is held. Only the
// shotgun and tactical groups can ask for it, each through its own option; with no weapon entry or
// options the answer is false.
bool PlayerScript::FireOnButtonUp() {
  const WeaponScript* weapon = weaponGOScript.get();
  const WeaponParamsObj* params = weapon != nullptr ? weapon->entry() : nullptr;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (params == nullptr || oh == nullptr) return false;
  if (params->weaponGroup == WeaponGroup::shotgun) return oh->fireOnUpShotgun;
  if (params->weaponGroup == WeaponGroup::tactical) return oh->fireOnUpSniper;
  return false;
}

void PlayerScript::SpawnInput() {
  _gyroscope = Vexel::OH && Vexel::OH->GyroscopeMode != 0;
  if (_gyroscope) engine::Input::gyro().enabled = true;
  if (Vexel::GPS) _gyroscopeSensitivity = Vexel::GPS->settings().GyroscopeSensitivity;
}

void PlayerScript::ApplyConfig() {
  if (!isLocalPlayer()) return;
  if (PlayerHud* hud = PlayerHud::current; hud != nullptr && Vexel::OH) hud->SetLeftHandedMode(Vexel::OH->lefthanded);
  // Skipped while aiming, so applying the settings does not disturb the field of view of the aim
  // in progress.
  if (!_aimMode) {
    SetFOVOnAimModeChanged(false);
    if (engine::VirtualCamera* camera = deadCamera(); camera != nullptr && Vexel::GPS)
      camera->fieldOfView = static_cast<float>(Vexel::GPS->settings().FieldOfView);
  }
  // The quality's shader, so a body given its first material back keeps it.
  if (_initialPlayerMaterial) {
    const std::vector<engine::Renderer*> body = bodyRenderers();
    if (!body.empty() && body.front() != nullptr && body.front()->sharedMaterial())
      _initialPlayerMaterial->shader = body.front()->sharedMaterial()->shader;
  }
  // Run again so that a changed gyroscope mode or sensitivity takes effect without a new spawn.
  SpawnInput();
}

// Packs the held controls into one number: forward, jump and crouch together give 1 + 16 + 512 =
// 529. Grenade comes from bit 2 of _stteFlags, the same bit _RcvInput sets on the copies.
int32_t PlayerScript::InputCode() const {
  int32_t code = 0;
  if (controlForward) code |= kForward;
  if (controlBackward) code |= kBackward;
  if (controlLeft) code |= kLeft;
  if (controlRight) code |= kRight;
  if (controlJump) code |= kJump;
  if (controlFire1) code |= kFire;
  if ((_stteFlags & 2) != 0) code |= kGrenade;
  if (_aimMode) code |= kAim;
  if (_sprintPressed) code |= kSprintZone;
  if (_isCrouch) code |= kCrouch;
  return code;
}

// Called every input frame but sends only when the code differs from the last one, so holding a
// key steadily costs no traffic.
void PlayerScript::SendInputCode() {
  const int32_t code = InputCode();
  if (code == _lastInputCode) return;
  // A view whose number the match's end already freed speaks for no one.
  if (PhotonView* view = photonView(); view != nullptr && view->viewID() > 0 && DizuvoNetwork::room() != nullptr)
    view->RPC("_RcvInput", PhotonTargets::Others, {engine::Value(code)});
  _lastInputCode = code;
}

// The order matters: looking comes before the chat test, so the view still turns while typing. The
// code is sent last, once keys, stance, movement and buttons have settled for this frame.
void PlayerScript::PlayerInput() {
  const float dt = engine::Time::deltaTime();
  if (HoldInputOnBadPing()) return;
  LookInput(dt);
  if (const PlayerHud* hud = Hud(); hud != nullptr && hud->isChat()) {
    controlFire1 = VexelInput::GetAxis("Fire1") != 0;
    controlFire1Down_ = VexelInput::GetButtonDown("Fire1");
    AnimInt("JumpDir", 0);
    AnimFloat("Speed", 0);
    return;
  }
  KeyInput();
  StanceInput();
  MoveInput(dt);
  ButtonInput();
  PassInputsToController();
  if (VexelInput::GetKeyDown('e')) PickupItemTrigger();
  if (VexelInput::GetKeyDown('f')) InspectWeapon();
  SendInputCode();
}

// True means the rest of the input step is skipped, looking included. The motor gets empty inputs
// so that the character stops, with crouch carried over so that it does not stand up.
bool PlayerScript::HoldInputOnBadPing() {
  const PlayerBattleMoves* battle = PlayerBattleMoves::current;
  if (battle == nullptr || !battle->IsBadPing()) return false;
  PlayerCharacterInputs idle;
  idle.CrouchDown = _isCrouch;
  analogMove = Vector2::zero;
  controlLeft = controlRight = controlForward = controlBackward = false;
  if (PlayerHud* hud = Hud()) hud->ShowBadConnection();
  if (MyCharacterController* c = _characterController.get()) c->SetInputs(idle);
  return true;
}

void PlayerScript::LookInput(float dt) {
  SetSensitivity();
  const float dx = VexelInput::GetAxis("Mouse X"), dy = VexelInput::GetAxis("Mouse Y");
  // Each axis is the mean of this frame's reading and the previous one. A single jerk of 10
  // between zeros becomes 5 and 5: the total turn is kept but spread over two frames.
  float fx = (dx + _filter_dx) * 0.5f;
  const float fy = (dy + _filter_dy) * 0.5f;
  _filter_dx = dx;
  _filter_dy = dy;
  PlayerSettings* settings = Vexel::GPS ? &Vexel::GPS->settings() : nullptr;
  // Acceleration applies to horizontal turning only, and only past the threshold. A cached value
  // of 0.5 makes the turn 1.5 times as large; without settings the factor is 1.
  if (const ObjectsHolderScript* oh = Vexel::OH.get(); oh != nullptr && std::abs(fx) > oh->accelerationThreshold)
    fx *= (settings != nullptr ? settings->aimAccelerationValueCached : 0.0f) + 1;
  // On foot the yaw starts from the body's real angle, so a turn applied from elsewhere is kept.
  // In a transport it builds on its own stored value, independent of the body's angle.
  if (isDriveTransport) rotationYmouseX += fx * sensitivityX;
  else rotationYmouseX = transform().localEulerAngles().y + fx * sensitivityX;
  rotationXmouseY += fy * sensitivityY;
  if (_gyroscope) GyroscopeLook(dt, settings);
  // Clamped after the gyroscope has added its share, so neither source can push the pitch past the
  // limits.
  rotationXmouseY = engine::Mathf::Clamp(rotationXmouseY, minimumY, maximumY);
}

// Multiplying the rate by dt gives the angle turned in this frame, whatever the frame rate.
// Rotation about the device's x axis moves the pitch and about its y axis the yaw.
void PlayerScript::GyroscopeLook(float dt, const PlayerSettings* settings) {
  const Vector3 rate = engine::Input::gyro().rotationRateUnbiased;
  float gx = rate.x * dt, gy = rate.y * dt;
  if (settings != nullptr && settings->GyroInversionModeEnabled) {
    gx = -gx;
    gy = -gy;
  }
  const int mode = Vexel::OH ? Vexel::OH->GyroscopeMode : 0;
  // Aiming always lets the gyroscope steer. Bit 2 of the mode extends that to moving about without
  // aiming.
  if (_aimMode || (mode & 2) != 0) {
    // Rates are radians while the angles are degrees: the sensitivity absorbs the factor.
    const float vertical = settings != nullptr ? settings->GyroAimVerticalMul : 1.0f;
    // The floor of 0.01 keeps a zero or negative multiplier from freezing or reversing the look
    // while aiming.
    const float m = _aimMode ? std::max(GetGyroscopeSensitivityMul(), 0.01f) : 1.0f;
    rotationYmouseX -= m * gy * _gyroscopeSensitivity;
    rotationXmouseY += m * gx * _gyroscopeSensitivity * vertical;
  }
}

void PlayerScript::KeyInput() {
  // Pairs of key and inventory slot. Digits map to one less than their number, 0 is the tenth
  // slot, and slot 6 is on q.
  static constexpr std::pair<int, int> kSlotKeys[] = {
      {'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}, {'5', 4}, {'6', 5}, {'q', 6}, {'8', 7}, {'9', 8}, {'0', 9}};
  for (const auto& [key, slot] : kSlotKeys)
    if (VexelInput::GetKeyDown(key)) ChoseFastInventar(slot);
  // GetKey is true for as long as the key is down, so slot 3 is requested on every frame of the
  // hold, unlike the single presses above.
  if (engine::Input::GetKey(engine::KeyCode::G)) ChoseFastInventar(3);
  if (VexelInput::GetKeyDown('z')) GetKillStreakWeapon();
  if (VexelInput::GetKeyDown('c'))
    if (PlayerHud* hud = PlayerHud::current) hud->ShowWeaponsSelect();
  if (VexelInput::GetKeyDown('x'))
    if (const InventoryScript* catalogue = Vexel::IS.get(); catalogue != nullptr && catalogue->DroppableWeapon(currentWeapon_))
      DropWeaponAndClearSlot(-1, true);
}

void PlayerScript::StanceInput() {
  _sprintPressed = StickSprint();
  const ObjectsHolderScript* oh = Vexel::OH.get();
  // In hold mode the stance follows the button each frame. Otherwise each press flips it, which
  // needs GetButtonDown: GetButton would flip it on every frame held.
  if (oh != nullptr && oh->HoldToCrouch) set_IsCrouch(VexelInput::GetButton("Down"));
  else if (VexelInput::GetButtonDown("Down")) set_IsCrouch(!_isCrouch);
}

void PlayerScript::MoveInput(float dt) {
  // The smoothed axes are zeroed as well as the flags, so movement starts again from rest when
  // control returns.
  if (isDriveTransport || !CanMove()) {
    analogMove = Vector2::zero;
    controlLeft = controlRight = controlForward = controlBackward = false;
    return;
  }
  const Vector2 raw = ClampedMovementAxis();
  analogMove.x = SmoothAxis(analogMove.x, raw.x, dt);
  analogMove.y = SmoothAxis(analogMove.y, raw.y, dt);
  // The dead band of 0.02 ignores a barely started push, and testing left first keeps left and
  // right from both being set. The flags feed the input code, while the motor takes the analogue
  // values.
  controlLeft = analogMove.x < -0.02f;
  controlRight = !controlLeft && analogMove.x > 0.02f;
  controlBackward = analogMove.y < -0.02f;
  controlForward = !controlBackward && analogMove.y > 0.02f;
}

void PlayerScript::ButtonInput() {
  AimButton();
  const bool fireRaw = FireOnButtonUp() ? VexelInput::GetButtonUp("Fire1") : VexelInput::GetButton("Fire1");
  // Bit 2 of _stteFlags, sent as the grenade bit, blocks firing for as long as it is set.
  controlFire1 = fireRaw && (_stteFlags & 2) == 0;
  controlFire2 = VexelInput::GetButton("Fire2");
  controlFire1Down_ = VexelInput::GetButtonDown("Fire1");
  // True only on the frame of the press, so holding the button does not ask for repeated jumps.
  controlJump = VexelInput::GetButtonDown("Jump") && CanMove();
  controlDown = VexelInput::GetButtonDown("Down");
}

// Must follow MoveInput, StanceInput and AimButton, since it copies what they have just set.
// Movement is given relative to the camera's rotation, or the body's when no camera parent is
// cached.
void PlayerScript::PassInputsToController() {
  _playerInputs.MoveAxisForward = analogMove.y;
  _playerInputs.MoveAxisRight = analogMove.x;
  _playerInputs.CameraRotation =
      _cameraParentCached ? _cameraParentCached->rotation() : transform().rotation();
  _playerInputs.CrouchDown = _isCrouch;
  _playerInputs.SprintDown = IsSprint();
  _playerInputs.AimDown = _aimMode;
  if (MyCharacterController* c = _characterController.get()) c->SetInputs(_playerInputs);
}

// Rebuilds the sender's controls on a copy, then derives its animation and moveDir from them. The
// owner's analogue axes are not sent, so a copy knows only directions, not half or full gait.
void PlayerScript::_RcvInput(int32_t code, const PhotonMessageInfo&) {
  // Bits above the known ones are dropped before anything is read.
  code &= (1 << kInputBits) - 1;
  controlForward = (code & kForward) != 0;
  controlBackward = (code & kBackward) != 0;
  controlLeft = (code & kLeft) != 0;
  controlRight = (code & kRight) != 0;
  controlJump = (code & kJump) != 0;
  controlFire1 = (code & kFire) != 0;
  _sprintPressed = (code & kSprintZone) != 0;
  // Only bit 2 is replaced; the other state flags keep their values.
  _stteFlags = (code & kGrenade) != 0 ? (_stteFlags | 2) : (_stteFlags & ~2);
  set_aimMode((code & kAim) != 0);
  set_IsCrouch((code & kCrouch) != 0);

  const PlayerConfig& config = PlayerConfig::playerConfig();
  float z = 0, x = 0;
  // The weapon's weight changes the speed equally both ways: a run speed of 6 with a weight of -1
  // gives 5 forward and -5 backward.
  if (controlForward) z = runSpeed + _weaponWeight;
  else if (controlBackward) z = -runSpeed - _weaponWeight;
  if (controlLeft) x = _weaponWeight - config.strafeSpeed;
  else if (controlRight) x = config.strafeSpeed + _weaponWeight;
  // A jump needs ground contact and the jump delay to have passed, so a repeated code cannot stack
  // impulses within the delay.
  if (grounded && controlJump && nextJump < Now()) {
    AnimTrigger("IsJump");
    if (!_view3face) {
      if (WeaponScript* w = weaponGOScript.get()) w->PlayJump();
    }
    moveDir.y += jumpSpeed;
    nextJump = Now() + config.jumpDelay;
    // Set half a second back, so the copy counts as having left the ground some time ago.
    _lastGroundedTime = Now() - 0.5f;
  }
  moveDir.z = z;
  moveDir.x = x;
}

// ------------------------------------------------------------------ the owner's steps

void PlayerScript::OwnerUpdate() {
  if (PlayerModeView* mode = PlayerModeView::current) mode->HudDisplay(dead);
  if (MyCharacterController* c = _characterController.get()) _footStepMaterial = c->GroundHitMaterial;
  if (PlayerHud* hud = PlayerHud::current; hud != nullptr && !hud->isChat()) {
    const CombatBattleView* battle = CombatBattleView::current;
    if (VexelInput::GetKeyDown(kKeyReturn)) hud->BeginChat(false);
    else if (battle != nullptr && battle->gameMode() == GameMode::teams && VexelInput::GetKeyDown(kKeyT)) hud->BeginChat(true);
  }
  if (dead) {
    DeadUpdate();
    return;
  }
  // Cleared before input is read, so a jump or shot from the last frame does not carry over into a
  // frame where PlayerInput is skipped.
  controlLeft = controlRight = controlForward = controlJump = controlDown = controlFire1 = controlFire2 = false;
  if (!_paused && Now() > nextControl) {
    PlayerInput();
  } else if (MyCharacterController* c = _characterController.get()) {
    // While paused or before nextControl the motor still gets inputs, empty ones, so it does not
    // go on with the last movement. Crouch is kept.
    PlayerCharacterInputs idle;
    idle.CrouchDown = _isCrouch;
    c->SetInputs(idle);
  }
  // The HUD's pick-up button and activity line follow what the character touches.
  if (PlayerHud* hud = PlayerHud::current; hud != nullptr && isLocalPlayer()) {
    if (IWorldPickup* touched = touchPickupItem(); touched != nullptr && !touched->IsDestroyed()) {
      // The disarm hint is shown to team 1 only, the use hint to whichever team touches the
      // object.
      if (_activity == PlayerActivity::Pickup) hud->ActivateWeaponPickupButton(touched->TryGetIndex());
      else if ((_activity == PlayerActivity::Disarm && facts.team == 1) || _activity == PlayerActivity::Use)
        hud->ActivityMessage(Localize::BCS_touch_disarm.value_or(""));
    }
  }
  // The one-second wait after a drop keeps a weapon just thrown away from being taken straight
  // back.
  if (_activity == PlayerActivity::Pickup && Now() - _lastDropTime >= 1 && Vexel::OH && Vexel::OH->EnableWeaponAutopickup) {
    IWorldPickup* item = touchPickupItem();
    if (item != nullptr && !item->IsDestroyed()) {
      const int weapon = item->TryGetIndex();
      const int slot = weapon >= 0 ? invSlotOfWeapon(weapon) : -1;
      if (slot >= 0 && slot < static_cast<int>(_inventory.size())) {
        // Automatic pick-up fills an empty slot only; it never swaps out a weapon already held.
        const InventarType held = _inventory[static_cast<size_t>(slot)].Type;
        if (held == InventarType::none || static_cast<int>(held) == 0) PickupItemTrigger();
      }
    }
  }
  // Runs after the input step, so the turn and the fire decision use this frame's controls.
  PlayerReact();
  ReloadProgress();
}

void PlayerScript::PlayerReact() {
  // A one-shot request: the landing sound, camera shake and weapon animation play once, then the
  // flag is cleared.
  if (_needGenerateCameraImpulse) {
    PlayStepSound();
    if (auto* source = gameObject().GetComponentInChildren<engine::CameraImpulseSource>(true))
      source->GenerateImpulse(_fallImpulseStrength);
    if (WeaponScript* w = weaponGOScript.get()) w->PlayLandingAnim();
    _needGenerateCameraImpulse = false;
  }
  // On foot the weapon is always allowed; in a transport the seat taken decides. This also governs
  // turning the body below.
  const bool weaponAllowed = !isDriveTransport || transportToDriveScript == nullptr ||
                             transportToDriveScript->driverCanUseOwnWeapon(transportToDrivePlace);
  if (!_paused && weaponAllowed) {
    CalculateRecoilForCamera();
    const engine::Quaternion yaw = engine::Quaternion::Euler(0, rotationYmouseX, 0);
    transform().set_localRotation(yaw);
    // The motor keeps a rotation of its own and would write it back over the transform, so it has
    // to be given the new one too.
    if (engine::KinematicCharacterMotor* motor = _characterMotor.get()) motor->SetRotation(transform().rotation());
  }
  MovementTargets();
  // A move-only character, or one behind a menu, neither fires, reloads nor throws.
  if (const ObjectsHolderScript* oh = Vexel::OH.get(); onlyMove || (oh != nullptr && oh->isMenu())) return;
  if (_activity == PlayerActivity::Disarm && engine::Input::GetKey(engine::KeyCode::E)) {
    if (IWorldPickup* bomb = touchPickupItem()) {
      if (PlayerBattleMoves* battle = PlayerBattleMoves::current) battle->ActivateByPlayer(*bomb, *this);
    }
  }
  // A destroyed pick-up is forgotten together with its activity, so no later frame offers an
  // action on it.
  if (IWorldPickup* item = touchPickupItem(); item != nullptr && item->IsDestroyed()) {
    _touchPickupItem = nullptr;
    _activity = PlayerActivity::None;
  }
  if (isDriveTransport && transportToDriveScript != nullptr && VexelInput::GetKeyDown('f'))
    transportToDriveScript->ExitDrive(onlineId);
  ShowFireControls();
  if (const ObjectsHolderScript* oh = Vexel::OH.get(); oh == nullptr || oh->DynamicCrosshair)
    CalculateCrosshairSpread(engine::Time::deltaTime());
  if (VexelInput::GetKeyDown(kKeyG) && JumpDir == 0 && !_paused) UseGrenade();
  WeaponScript* w = weaponGOScript.get();
  // Worked out once, before the reload is interrupted below. A press that breaks a phased reload
  // therefore leaves this false and does not count as permission to fire in the same frame.
  const bool permitted = weaponAllowed && !_paused && currentWeapon_ != -1 && !rechargingWeapon() && w != nullptr &&
                         w->IsValidAnimationForShooting();
  if (rechargingWeapon() && w != nullptr && VexelInput::GetButtonDown("Fire1"))
    if (const WeaponParamsObj* p = w->entry(); p != nullptr && p->PhasedReload) w->BreakPhasedReload();
  FireDecision(permitted);
  // A requested aim is released from a quarter of a second before the next shot is due: with
  // nextShotTime 10, once the time passes 9.75.
  if (_aimModeRequested && nextShotTime - 0.25f < Now()) set_aimModeRequested(false);
  if (VexelInput::GetKeyDown(kKeyR)) ReloadGun();
  // The physical B key opens the in-battle shop while the chat input is closed.
  if (engine::Input::GetKeyDown(engine::KeyCode::B)) {
    if (PlayerHud* hud = Hud(); hud != nullptr && !hud->isChat()) hud->OpenShop();
  }
}

void PlayerScript::FixedUpdate() {
  if (!started_) return;
  // Once the transport object is gone its script pointer is dropped, so the null tests elsewhere
  // hold.
  if (!transportToDriveObject) transportToDriveScript = nullptr;
  _isOnFlat = false;
  if (isLocalPlayer()) OwnerFixedUpdate();
  const Vector3 position = transform().position();
  WorldHolderScript* world = Vexel::WHS.get();
  auto kind = [world](const Vector3& p) { return world != nullptr ? world->GetCubePhysType(p) : CubePhys::air; };
  // Ground contact settles the floor as solid without asking the world. Otherwise the block half a
  // unit below the feet is read: at height 10, the one at 9.5.
  _typePhysFloor = grounded ? CubePhys::solid : kind(position - Vector3(0, 0.5f, 0));
  // Any water depth wins over the block, which is read half a unit above the position. With no
  // world both probes report air.
  typePhys = _waterDepth > 0 ? CubePhys::water : kind(position + Vector3(0, 0.5f, 0));
}

}  // namespace vexel
