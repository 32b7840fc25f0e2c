// The movement of the local player's character: the react step's targets and
// jump, the physics step's bookkeeping of moveDir (gravity, landing, fall
// damage, leaving the world, a vehicle seat) with its bunny-hop and drop
// variants, jump pads, body geometry and step sounds.
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/WeaponScript.h"
#include "game/player/MyCharacterController.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Vector3;

namespace {

float Now() { return engine::Time::time(); }

// Without a battle view the pull is -20. The value is negative, so callers add it times the time
// step to make moveDir.y fall.
float Gravity() {
  const PlayerBattleView* battle = PlayerBattleView::current;
  return battle != nullptr ? battle->cachedGravity() : -20.0f;
}

// The impulse source is looked for below the character, where the camera hangs; a character
// without one just gets no shake.
void EmitImpulse(engine::SceneObject& root, float strength) {
  if (auto* source = root.GetComponentInChildren<engine::CameraImpulseSource>(true)) source->GenerateImpulse(strength);
}

}  // namespace

// The local player moves by a kinematic motor driven by its controller in
// place of the template's character controller.
void PlayerScript::AttachMotor() {
  // A second call finds the motor and leaves, so the object does not collect a second motor and
  // controller.
  if (_characterMotor) return;
  if (auto* c = gameObject().GetComponent<engine::CharacterController>()) engine::Object::Destroy(c);
  auto& motor = gameObject().AddComponent<engine::KinematicCharacterMotor>();
  auto& controller = gameObject().AddComponent<MyCharacterController>();
  controller.SetInitialValues(motor, PlayerConfig::playerConfig());
  // SetWeaponWeight may have run while there was no controller yet; the weight it kept in
  // _weaponWeight is handed over here.
  controller.SetWeaponWeight(_weaponWeight);
  _characterMotor = &motor;
  _characterController = &controller;
  if (auto* pivot = transform().Find("CameraPivot")) _cameraParentCached = pivot;
}

// An animator on the character itself wins over one on a child. The result is cached, but a failed
// search is not, so a body added later is found by the next call. Callers must expect null.
engine::Animator* PlayerScript::bodyAnimator() {
  if (!anim) {
    engine::Animator* found = gameObject().GetComponent<engine::Animator>();
    anim = found != nullptr ? found : gameObject().GetComponentInChildren<engine::Animator>(true);
  }
  return anim.get();
}

// Like its three siblings below, it skips a parameter the animator does not declare, so one call
// serves bodies whose animators differ.
void PlayerScript::AnimBool(std::string_view name, bool value) {
  if (engine::Animator* a = bodyAnimator(); a != nullptr && a->HasParameter(name)) a->SetBool(name, value);
}

void PlayerScript::AnimInt(std::string_view name, int value) {
  if (engine::Animator* a = bodyAnimator(); a != nullptr && a->HasParameter(name)) a->SetInteger(name, value);
}

void PlayerScript::AnimFloat(std::string_view name, float value) {
  if (engine::Animator* a = bodyAnimator(); a != nullptr && a->HasParameter(name)) a->SetFloat(name, value);
}

void PlayerScript::AnimTrigger(std::string_view name) {
  if (engine::Animator* a = bodyAnimator(); a != nullptr && a->HasParameter(name)) a->SetTrigger(name);
}

// Ground contact counts for maxInAirTime after it was last noted, so a short gap under the feet
// does not flip the animation. Physics itself goes by the grounded flag.
bool PlayerScript::_groundedByTime() const {
  return Now() - _lastGroundedTime <= PlayerConfig::playerConfig().maxInAirTime;
}

// The motor keeps a pose of its own. After a direct write to the transform this has to follow, or
// the motor would carry the character back to where it was.
void PlayerScript::SyncMotor() {
  if (engine::KinematicCharacterMotor* motor = _characterMotor.get()) {
    motor->SetPosition(transform().position());
    motor->SetRotation(transform().rotation());
  }
}

void PlayerScript::SetWeaponWeight(float weight) {
  _weaponWeight = weight;
  if (MyCharacterController* c = _characterController.get()) c->SetWeaponWeight(weight);
}

// The checks for reloading and pause count for the local player alone; the rest hold for everyone.
// The speed has to be above 1, so holding the sprint key while standing still is no sprint.
bool PlayerScript::IsSprint() {
  if (!_sprintPressed || dead || getVelocity().magnitude() <= 1) return false;
  if (isLocalPlayer() && (rechargingWeapon() || _paused)) return false;
  if (_aimMode || controlFire1 || (_stteFlags & 2) != 0 || _isCrouch) return false;
  const WeaponScript* weapon = weaponGOScript.get();
  return weapon == nullptr || !weapon->IsFireAnimPlaying();
}

// Turns the controls into moveDir, which is relative to where the character faces: z is forward
// and x sideways. On walkable ground y is left to PhyUpdate; in water, on ladders and on lifts it
// is set here.
void PlayerScript::MovementTargets() {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const float w = _weaponWeight;
  const engine::Vector2 a = analogMove;
  const bool sprint = IsSprint();
  const bool paused = _paused;
  float z = 0, x = 0;
  // Sprinting ignores how far the stick is pushed. The weight is added forward and subtracted
  // backward, so a negative one slows both: with runSpeed 5 and w = -1, an axis of 1 gives 4 and
  // an axis of -1 gives -4.
  if (controlForward) z = sprint ? sprintSpeed + w : w + a.y * runSpeed;
  else if (controlBackward) z = a.y * runSpeed - w;
  if (controlLeft) x = w + a.x * config.strafeSpeed;
  else if (controlRight) x = a.x * config.strafeSpeed - w;

  switch (typePhys) {
    case CubePhys::air:
    case CubePhys::solid: {
      MyCharacterController* motor = _characterController.get();
      if (motor != nullptr && motor->IsOnFlat() && !isDriveTransport && nextJump < Now() && controlJump) {
        DoJump();
      } else if (nextJump < Now()) {
        // JumpDir stays at 1 until the jump pause is over, which is what keeps the aim speed below
        // from applying in mid-jump.
        JumpDir = 0;
      }
      AnimInt("JumpDir", JumpDir);
      // Keeps a diagonal from being faster than straight ahead. With a limit of 5, x = 3 and z = 5
      // have length 5.83 and are scaled by 0.857 to 2.57 and 4.29.
      const float limit = (sprint ? sprintSpeed : runSpeed) + w;
      if (x * x + z * z > limit * limit) {
        const float scale = limit / std::sqrt(x * x + z * z);
        x *= scale;
        z *= scale;
      }
      // Keeps the direction but replaces the length by the gait times the stick's deflection. At z
      // = 2.5 from a half-pushed stick and a crouch gait of 2, k is 2 * 0.5 / 2.5 = 0.4 and z
      // becomes 1. Crouching goes before aiming.
      if (_isCrouch || (_aimMode && !sprint && JumpDir == 0)) {
        const float length = std::sqrt(x * x + z * z);
        const float gait = (_isCrouch ? config.CrouchSpeed : config.InAimSpeed) + w;
        // With no direction held the length is 0; the test avoids a division by zero that would
        // put NaN into moveDir.
        const float k = length < 0.00001f ? 0.0f : gait * a.magnitude() / length;
        x *= k;
        z *= k;
      }
      moveDir.x = x;
      moveDir.z = z;
      break;
    }
    case CubePhys::water:
      // Assigned, not added, so the sinking speed does not build up from call to call. With
      // gravity -20 and a frame of 0.02 s it is -8. Jumping wins over crouching when both are
      // held.
      moveDir.y = grounded ? 0.0f : Gravity() * engine::Time::deltaTime() * 20;
      if (controlJump && !paused) moveDir.y = jumpSpeed * 0.6f;
      else if (_isCrouch) moveDir.y = -0.6f * jumpSpeed;
      moveDir.x = x * 0.5f;
      moveDir.z = z * 0.5f;
      break;
    case CubePhys::ledder:
      // Setting y outright drops what gravity added since the last call, so a character with no
      // key held stays at its height on the ladder.
      moveDir.y = controlJump && !paused ? jumpSpeed : _isCrouch ? -0.6f * jumpSpeed : 0.0f;
      moveDir.x = x * 0.5f;
      moveDir.z = z * 0.5f;
      break;
    case CubePhys::liftOn:
      moveDir.y = controlJump && !paused ? jumpSpeed + 5 : 5.0f;
      moveDir.x = x * 0.5f;
      moveDir.z = z * 0.5f;
      break;
    case CubePhys::ice:
    case CubePhys::lava:
      break;  // the block keeps the character's motion
  }
  currentTypePhysFloor = _typePhysFloor;
  // Done after the switch so that it also stops the motion that ice and lava keep. y is spared: a
  // paused character still falls.
  if (paused) {
    moveDir.x = 0;
    moveDir.z = 0;
  }
}

void PlayerScript::DoJump() {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  if (Vexel::OH && Vexel::OH->CurrentPing() > config.fatalNoJumpPing) return;
  // A crouched character stands up in place of jumping. No jump pause starts here, so the next
  // press can jump at once.
  if (_isCrouch) {
    set_IsCrouch(false);
    return;
  }
  if (!grounded) return;
  // The controller has to be told of the jump itself: PhyUpdate sets an upward moveDir.y back to 0
  // as long as the motor still reports ground.
  if (MyCharacterController* c = _characterController.get()) c->DoJump();
  if (WeaponScript* w = weaponGOScript.get()) w->PlayJump();
  _jumpStep = 0;
  JumpDir = 1;
  moveDir.y += jumpSpeed;
  nextJump = Now() + config.jumpDelay;
  AnimInt("JumpDir", 1);
  AnimTrigger("IsJump");
  EmitImpulse(gameObject(), _jumpImpulseStrength);
  if (AssetBundle4* sounds = Vexel::ASS4.get(); sounds != nullptr && sounds->JumpSound) {
    auto* source = gameObject().GetComponent<engine::AudioSource>();
    if (source == nullptr) source = &gameObject().AddComponent<engine::AudioSource>();
    source->PlayOneShot(sounds->JumpSound);
  }
}

// Does nothing while 0.3 s or more of the jump pause remain, so a pad that stays in touch cannot
// add its force at each contact. dir is in world space; BunnnyPhyUpdate turns it into the
// character's own axes and wears it down.
void PlayerScript::JumperPush(const Vector3& dir, float force) {
  if (nextJump - Now() >= 0.3f) return;
  moveDir.y += jumpSpeed;
  pushVelocity += dir * force;
  nextJump = Now() + PlayerConfig::playerConfig().bunnyHopJumpDelay;
}

void PlayerScript::PlayStepSound() {
  AssetBundle4* sounds = Vexel::ASS4.get();
  if (sounds == nullptr || (isLocalPlayer() && _isCrouch)) return;
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (source == nullptr) source = &gameObject().AddComponent<engine::AudioSource>();
  // The common clips serve unless the ground's material has an entry of its own. An entry with no
  // clips means silence, not a return to the common ones.
  const std::vector<AssetBundle4::Clip>* clips = &sounds->footStep;
  if (_footStepMaterial) {
    const int entry = sounds->FindSoundIndex(_footStepMaterial.get());
    if (entry >= 0) clips = &sounds->footStepMaterials[static_cast<size_t>(entry)].footStep;
  }
  if (clips->empty()) return;
  source->PlayOneShot((*clips)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips->size())))]);
}

// Zero chooses the bunny-hop step and other values the drop. The drop later hands over to the
// plain PhyUpdate, which then stays until setPhy is called again.
void PlayerScript::setPhy(int kind) { PhyDelegate = kind != 0 ? &PlayerScript::DropPhyUpdate : &PlayerScript::BunnnyPhyUpdate; }

void PlayerScript::OwnerFixedUpdate() { (this->*PhyDelegate)(); }

// One physics step: seat or gravity first, then the world's bounds, then the landing. The landing
// has to come last, since it reads the fall speed and then clears it.
void PlayerScript::PhyUpdate() {
  const float g = Gravity();
  const float dt = engine::Time::fixedDeltaTime();
  if (isDriveTransport) {
    if (PlayerVehicle* vehicle = transportToDriveScript) {
      if (engine::Transform* seat = vehicle->GetDriveTransform(transportToDrivePlace)) {
        transform().set_position(seat->position());
        transform().set_rotation(seat->rotation());
        SyncMotor();
      }
    }
  } else {
    const engine::KinematicCharacterMotor* motor = _characterMotor.get();
    // A motor switched off holds the character where it is: no fall speed builds up.
    if (motor == nullptr || motor->enabled()) moveDir.y += g * dt;
    grounded = motor != nullptr && motor->GroundingStatus().FoundAnyGround;
    // While the motor reports ground an upward speed is dropped, so it cannot add up over steps.
    if (grounded && moveDir.y > 0) moveDir.y = 0;
    AnimBool("Grounded", _groundedByTime());
  }
  const Vector3 position = transform().position();
  if (position.y < -100 || position.y > 50) {
    DamageMessage dm;
    // The field holds 16 bits. A maximum health of 4000 gives 40000, which is held at 32767; a
    // bare cast would wrap it to -25536 and turn the damage negative.
    dm.damage = static_cast<int16_t>(std::clamp(maxHealth() * 10, -32768, 32767));
    dm.team = 10;
    dm.weaponType = -1;
    dm.id_killer = onlineId;
    dm.damagePos = position;
    gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
  }
  // In water and on ladders or lifts the fall speed is not judged, so coming down there does not
  // hurt.
  if ((typePhys == CubePhys::air || typePhys == CubePhys::solid) && grounded) {
    // On foot this undoes the addition above. A standing character goes from 0 to g * dt and back
    // to 0, so rest does not count as a landing.
    const float v = moveDir.y - g * dt;  // before this step's gravity
    if (std::abs(v) > _cameraImpulseVelocityThreshold) _needGenerateCameraImpulse = true;
    if (std::abs(v) > saveFallVelocity) {
      // Damage grows with the speed beyond the limit: with fallDamage 10 and a limit of 10,
      // landing at 15 costs 50. A result that is not finite becomes 0, because converting it to an
      // integer is undefined.
      const float amount = fallDamage * (std::abs(v) - saveFallVelocity);
      DamageMessage dm;
      dm.damage = std::isfinite(amount) ? static_cast<int16_t>(static_cast<int32_t>(amount)) : int16_t{0};
      dm.weaponType = DamageMessage::Code(WeaponType::Gravity);
      dm.id_killer = onlineId;
      dm.team = facts.team;
      dm.damagePos = position;
      gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
    }
    moveDir.y = 0;
  }
}

// Wears down the pad's push, feeds it into moveDir and then runs PhyUpdate, so the landing check
// there sees the speed with the push included.
void PlayerScript::BunnnyPhyUpdate() {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const float dt = engine::Time::fixedDeltaTime();
  const float s = pushVelocity.magnitude();
  if (s > 0) {
    const float f = grounded ? config.GROUND_FRICTION : config.AIR_FRICTION;
    // Friction takes a share of the current speed: 8 with friction 2 and a step of 0.02 s becomes
    // 7.68. The floor at 0 keeps a large friction from reversing the push.
    const float slowed = std::max(s - s * f * dt, 0.0f);
    pushVelocity = pushVelocity.normalized() * slowed;
    if (pushVelocity.y < 0) pushVelocity.y = 0;
    if (controlForward && !grounded) moveDir.z += config.airAccelerate * dt;
    // pushVelocity lives in world space and moveDir in the character's own, so the push keeps its
    // course when the player turns.
    moveDir += transform().InverseTransformDirection(pushVelocity) * dt;
  }
  PhyUpdate();
}

void PlayerScript::DropPhyUpdate() {
  // The cap comes before PhyUpdate adds gravity and takes it off again for the landing, so the
  // speed judged there is at most the limit, and damage needs more than the limit.
  moveDir.y = std::max(moveDir.y, -saveFallVelocity);
  const engine::KinematicCharacterMotor* motor = _characterMotor.get();
  const engine::CharacterController* controller = gameObject().GetComponent<engine::CharacterController>();
  if ((motor != nullptr && motor->GroundingStatus().FoundAnyGround) || (controller != nullptr && controller->isGrounded()))
    PhyDelegate = &PlayerScript::PhyUpdate;
  PhyUpdate();
}

float PlayerScript::getHeight() const {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  return _isCrouch ? config.CrouchHeight : config.height;
}

// The height of the capsule as it is now, whereas getHeight gives the configured height for the
// current stance.
float PlayerScript::height() const {
  if (const engine::KinematicCharacterMotor* motor = _characterMotor.get()) return motor->CapsuleHeight();
  if (const auto* c = gameObject().GetComponent<engine::CharacterController>()) return c->height();
  return 1.7f;
}

Vector3 PlayerScript::centr() const {
  if (const engine::KinematicCharacterMotor* motor = _characterMotor.get()) return {0, motor->CapsuleYOffset(), 0};
  if (const auto* c = gameObject().GetComponent<engine::CharacterController>()) return c->center();
  return _centr;
}

// Standing, this is 1.3 whatever the configured height; crouching lowers it by the difference of
// the two heights. With 1.8 and 1.2 it is 1.2 - 0.5 = 0.7. GetHeadHeight works the same way from
// headHeight.
float PlayerScript::getAimHeight() { return getHeight() - (PlayerConfig::playerConfig().height - 1.3f); }

float PlayerScript::GetHeadHeight() {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  return getHeight() - (config.height - config.headHeight);
}

// After each frame the occupant sits at his seat (a vehicle gone meanwhile
// lets him off where he is), then a weapon seen from inside runs its late step.
void PlayerScript::LateUpdate() {
  if (!started_) return;
  if (_view3face && !dead) ThirdPersonAnimUpdate();
  if (isDriveTransport) {
    // The object's handle turns empty when the vehicle is destroyed; the plain script pointer does
    // not, so it is cleared before the lines below use it.
    if (!transportToDriveObject) transportToDriveScript = nullptr;
    if (PlayerVehicle* vehicle = transportToDriveScript) {
      if (engine::Transform* seat = vehicle->GetDriveTransform(transportToDrivePlace)) {
        // The seat is taken again after the physics step's copy, because the vehicle may have
        // moved since then in the same frame.
        transform().set_position(seat->position());
        transform().set_rotation(seat->rotation());
        SyncMotor();
      }
      vehicle->LateAnimateDriver(transportToDrivePlace, *this);
    } else {
      ExitTransport(Vector3::zero);
    }
  }
  if ((isLocalPlayer() || !_view3face) && !dead)
    if (WeaponScript* w = weaponGOScript.get()) {
      // After the eye's last move of the frame: the drawn model keeps up with the weapon camera.
      w->FollowEye(_view3face ? nullptr : _cameraParentCached.get());
      w->FirstPersonLateUpdate();
    }
}

void PlayerScript::ExitTransport(const Vector3& exitVector) {
  if (!isDriveTransport) return;
  // Asked before the fields below are cleared, since the answer needs both the vehicle and the
  // seat number.
  if (transportToDriveScript != nullptr && transportToDriveScript->driverIsHidden(transportToDrivePlace) && type == 1)
    SetView(true);
  isDriveTransport = false;
  transportToDriveScript = nullptr;
  transportToDriveObject = nullptr;
  transportToDrivePlace = 0;
  if (auto* c = gameObject().GetComponent<engine::CharacterController>()) c->set_enabled(true);
  transform().set_position(transform().position() + exitVector);
  if (engine::KinematicCharacterMotor* motor = _characterMotor.get()) motor->set_enabled(true);
  // Comes after the transform was moved, so the motor starts again from the exit point and not
  // from where it was last.
  SyncMotor();
  // A speed left from before the ride would otherwise be judged as a fall at the next landing.
  moveDir = Vector3::zero;
  if (isLocalPlayer()) {
    if (auto* camera = gameObject().GetComponentInChildren<engine::VirtualCamera>(true))
      camera->gameObject().SendMessage("UnsetTemporaryTransform", engine::Value(),
                                       engine::SendMessageOptions::DontRequireReceiver);
  }
}

}  // namespace vexel

namespace vexel {

engine::Transform* PlayerScript::CameraTransform() { return transform().Find("CameraPivot/MainCamera"); }

// The ray starts at the eye, but takes the eye's direction only while aiming and the pivot's
// otherwise. A missing camera or pivot is replaced by the character's own transform.
engine::Ray PlayerScript::getCamRay() const {
  const engine::Transform* eye = transform().Find("CameraPivot/MainCamera");
  const engine::Transform* pivot = _cameraParentCached ? _cameraParentCached.get() : transform().Find("CameraPivot");
  if (eye == nullptr) eye = &transform();
  if (pivot == nullptr) pivot = &transform();
  const Vector3 forward = (_aimMode ? eye : pivot)->forward();
  return engine::Ray(eye->position(), forward.magnitude() <= 0.00001f ? Vector3::zero : forward.normalized());
}

bool PlayerScript::CanPlace(const ItemPropsScript* props) {
  if (props == nullptr || props->magicItem) return true;
  constexpr int kBlocksMask = 257;  // layers 0 and 8
  engine::RaycastHit hit;
  switch (props->placeType) {
    case ItemPlaceType::onAnyCube: {
      const engine::Ray ray = getCamRay();
      if (!engine::Physics::Raycast(ray, hit, PlayerConfig::playerConfig().maxWallPlaceDist, kBlocksMask)) return false;
      break;
    }
    case ItemPlaceType::onFloor: {
      if (!grounded) return false;
      if (WorldHolderScript* world = Vexel::WHS.get(); world != nullptr && !world->canMount(transform().position())) {
        if (PlayerHud* hud = PlayerHud::current)
          hud->ShowSystemMessage(Localize::ui_itemplacerroronresp.value_or(""), engine::Color(1, 0, 0, 1), 2);
        return false;
      }
      // The ray from the capsule's centre reaches 0.6 of its height. For a centre at half height
      // that is a tenth of the height past the feet, enough to meet ground he stands on but not
      // ground far below.
      if (!engine::Physics::Raycast(transform().position() + centr(), Vector3::down, hit, height() * 0.6f, kBlocksMask))
        return false;
      // The probe sphere sits half a unit ahead with its lowest point at 0.6 - 0.5 = 0.1 above the
      // feet, so level floor does not count as an obstacle but a block in front does.
      const Vector3 spot = transform().position() + transform().forward() * 0.5f + transform().up() * 0.6f;
      if (engine::Physics::CheckSphere(spot, 0.5f, kBlocksMask)) return false;
      break;
    }
    default:
      return true;
  }
  engine::Log::Info("Put on: " + (hit.collider != nullptr ? hit.collider->gameObject().name() : std::string()));
  return true;
}

}  // namespace vexel
