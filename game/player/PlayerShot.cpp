// The shot of the character this client drives: when it leaves the held
// weapon, where it goes, the view kick and the burst's accuracy; and the
// cosmetic shot the other clients draw from the synchronised aim.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "game/app/AssetBundle4.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/combat/WeaponScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Log;
using engine::Value;
using engine::Vector2;
using engine::Vector3;

namespace {

float Now() { return engine::Time::time(); }

// Returns null while there is no inventory, so every caller checks the result before reading
// weapon parameters.
const WeaponParamsObj* Params(int weaponId) {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? is->Weapon(weaponId) : nullptr;
}

// Rounds to one decimal place, for example 0.26 to 0.3.
float Round1(float v) { return engine::Mathf::Round(v * 10.0f) / 10.0f; }

bool NonAuto(const WeaponParamsObj* p) { return p != nullptr && (static_cast<int>(p->weaponFlags) & 1) != 0; }

}  // namespace

bool PlayerScript::IsAccurateWeapon(const WeaponParamsObj* p) {
  return p != nullptr && p->weaponGroup != WeaponGroup::special && p->DeltaShot > 0.3f;
}

// With the trigger held, permission given and a weapon present, every path returns early, so the
// burst count at the bottom is only cleared on calls where no shot is attempted.
void PlayerScript::FireDecision(bool permitted) {
  WeaponScript* w = weaponGOScript.get();
  const WeaponParamsObj* p = Params(currentWeapon_);
  const float now = Now();
  if (controlFire1 && permitted && w != nullptr && p != nullptr) {
    if (!w->canShoot()) return;
    // Still between shots: nothing is fired, but an empty clip already starts its reload here.
    if (now < nextShotTime) {
      if (w->clips < 1) ReloadGun();
      return;
    }
    // Too few rounds for one shot: the empty click is raised for the room and the next attempt is
    // held back by 1, so a held trigger does not repeat it on each call.
    if (w->clips < p->UsingBullets) {
      CreateEmptyClipEvent(currentWeapon_);
      nextShotTime = now + 1;
      ReloadGun();
      return;
    }
    // The check above guarantees at least UsingBullets rounds, so the clip cannot go below zero.
    w->clips -= p->UsingBullets;
    nextShotTime = now + w->DeltaShot;
    _lastShotTime = now;
    // Must come before CreateShot, because calcShotPoint spreads the shot by the accuracy set
    // here.
    SetRecoilAndAccuracy();
    const engine::Ray ray = getCamRay();
    CreateShot(ray.origin, ray.direction, currentWeapon_);
    if (w->clips < 1) ReloadGun();
    if (p->exitAimAfterShot && _aimMode) set_aimModeRequested(true);
    return;
  }
  // The burst outlives the cooldown by one more interval. With DeltaShot 0.1 and a shot at 10.0,
  // nextShotTime is 10.1 and the count clears from 10.2. If the clip cannot feed another shot, the
  // extra wait is 1 instead.
  if (_shotsInRow > 0 && w != nullptr && w->canShoot()) {
    const float wait = p != nullptr && w->clips < p->UsingBullets ? 1.0f : w->DeltaShot;
    if (now >= nextShotTime + wait) _shotsInRow = 0;
  }
}

// Counts the shot into the burst, then derives two things from it: the kick that
// CalculateRecoilForCamera plays out over the next frames, and the spread for this shot.
void PlayerScript::SetRecoilAndAccuracy() {
  WeaponScript* w = weaponGOScript.get();
  const WeaponParamsObj* p = Params(currentWeapon_);
  if (w == nullptr || p == nullptr) return;
  ++_shotsInRow;
  const Vector3 r = _aimMode ? w->recoil : w->noAimRecoil;
  float c = 1, d = 1;
  // Here c scales spread and d scales kick. Without the flag, the first shot of a burst has no
  // spread and 0.75 of the kick, the second half the spread and the full kick, and later ones full
  // values. Flagged weapons get full values from the first shot.
  if (!NonAuto(p)) {
    if (_shotsInRow == 1) {
      c = 0;
      d = 0.75f;
    } else if (_shotsInRow == 2) {
      c = 0.5f;
    }
  }
  float roll = 0;
  const ObjectsHolderScript* app = Vexel::OH.get();
  // The roll alternates sides from shot to shot. Below 30 frames per second there is no roll and
  // the side is kept for the next shot that has one.
  if (app != nullptr && app->CurrentFPS() >= 30) {
    roll = ZLeftRecoil ? -r.z : r.z;
    ZLeftRecoil = !ZLeftRecoil;
  }
  float k = d;
  float a = c;
  if (_isCrouch) {
    k *= 0.85f;
    a *= 0.85f;
  }
  // Crouching and aiming multiply: both together give 0.85 * 0.85 = 0.7225, so a first unflagged
  // shot kicks with 0.75 * 0.7225, about 0.54.
  if (_aimMode) {
    k *= 0.85f;
    a *= 0.85f;
  }
  // Assigned, not added, so any unplayed rest of the previous kick is dropped. The y part is
  // negated because the camera step subtracts it, which raises the view.
  rotationShotOffset = {engine::Random::Range(-r.x, r.x) * k, -r.y * k, roll * k};
  w->WeaponAccuracy = a * p->Accuracy;
  // A sniper weapon reaches its own accuracy only once it reports being aimed. While aiming is in
  // progress or requested it gets half the no-aim value, and otherwise the full one.
  // WeaponAccuracy keeps the unmodified figure for the crosshair.
  if (!w->sniper) {
    w->accuracy = w->WeaponAccuracy;
  } else {
    const float noAim = PlayerConfig::playerConfig().sniperNoAimAccuracy;
    if (_aimMode || _aimModeRequested)
      w->accuracy = w->aimed ? w->WeaponAccuracy : noAim * 0.5f;
    else
      w->accuracy = noAim;
  }
}

// Works in two phases: the pending kick is first moved into the view angles at shotOffsetSpeed.x,
// and only when it is used up does the view return at shotOffsetSpeed.y. With y = -2, speed 10 and
// a frame of 0.1, the view rises by 1 and -1 is stored for the return.
void PlayerScript::CalculateRecoilForCamera() {
  const WeaponScript* w = weaponGOScript.get();
  const Vector2 speed = w != nullptr ? w->shotOffsetSpeed : Vector2(1, 1);
  const float dt = engine::Time::deltaTime();
  if (rotationShotOffset.sqrMagnitude() > 0.0001f) {
    const float size = rotationShotOffset.magnitude();
    const Vector3 n = rotationShotOffset / size;
    // The clamp stops a long frame from carrying the view past the end of the kick.
    const float step = std::clamp(dt * speed.x, 0.0f, size);
    rotationYmouseX -= n.x * step;
    rotationXmouseY -= n.y * step;
    rotationZ -= n.z * step;
    rotationShotOffset = rotationShotOffset - n * step;
    // Only pitch and roll are stored for the return; the sideways part of the kick stays in the
    // view.
    rotationShotFeedback.y += n.y * step;
    rotationShotFeedback.z += n.z * step;
  } else if (rotationShotFeedback.sqrMagnitude() > 0.0001f) {
    const float size = rotationShotFeedback.magnitude();
    const Vector3 n = rotationShotFeedback / size;
    const float step = std::clamp(dt * speed.y, 0.0f, size);
    rotationShotFeedback = rotationShotFeedback - n * step;
    rotationXmouseY += n.y * step;
    rotationZ += n.z * step;
    // Clears the small remainder of the steps, so the view does not stay slightly tilted.
    if (std::fabs(rotationZ) < 0.01f) rotationZ = 0;
  }
  const float mouseY = engine::Input::GetAxis("Mouse Y");
  // Mouse movement against the kick is deducted from the pending return, so the view is not
  // lowered twice. With -3 pending, mouse -0.5 and sensitivity 2, -2 remains; the minimum with 0
  // keeps the return from changing direction.
  if (rotationShotFeedback.y < 0 && mouseY < 0)
    rotationShotFeedback.y = std::min(rotationShotFeedback.y - mouseY * sensitivityY, 0.0f);
}

// The message to the others carries no aim: they rebuild the line in _CreateShotMin. This client
// draws its own shot by the direct call below, with the spread included.
void PlayerScript::CreateShot(const Vector3& rayOrigin, const Vector3& rayDirection, int numWeapon) {
  if (PhotonView* view = photonView(); view != nullptr && InRoom())
    view->RPC("_CreateShotMin", PhotonTargets::Others, {});
  const WeaponParamsObj* p = Params(numWeapon);
  const float distance = p != nullptr ? p->Distance : 0.0f;
  const Vector3 point = calcShotPoint(rayOrigin, rayDirection, distance, IsAccurateWeapon(p));
  _CreateShot(rayOrigin, point, LocalInfo());
  // Restores the full crosshair kick, which CalculateCrosshairSpread then lets decay.
  _additionalSpreadCoef = 1;
}

Vector3 PlayerScript::calcShotPoint(Vector3 rayOrigin, Vector3 rayDirection, float Distance, bool isAccurateWeapon) {
  // In this view the point is the first surface hit, or the end of the ray, and neither spread nor
  // snapping applies.
  if (_view3face) {
    rayDirection = rayDirection.normalized();
    // The two masks differ only in bit 0x200, which is tested when the character is not the local
    // one.
    const int mask = isLocalPlayer() ? 0x2B501 : 0x2B701;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(rayOrigin, rayDirection, hit, Distance, mask)) return hit.point;
    return rayOrigin + rayDirection * Distance;
  }
  const WeaponScript* w = weaponGOScript.get();
  // The random offset is at most accuracy long; for a unit direction and 0.02 that is a deviation
  // of about 1.1 degrees.
  if (w != nullptr) rayDirection = rayDirection + engine::Random::insideUnitSphere() * w->accuracy;
  const ReliableTrace& trace = _localReliableTrace;
  // A shot close to the last reliable trace is rebuilt from that trace plus differences rounded to
  // tenths. A trace with a near-zero position or rotation counts as unset and leaves the shot as
  // it is.
  if (!isAccurateWeapon && trace.pos.sqrMagnitude() > 1e-10f && trace.rot.sqrMagnitude() > 1e-10f) {
    const engine::Transform* camera = transform().Find("CameraPivot/MainCamera");
    const Vector3 eyeOffset = (camera != nullptr ? camera->position() : transform().position()) - transform().position();
    // Removing the eye offset brings the ray origin down to the body position, which is what
    // trace.pos is compared with.
    const Vector3 off = rayOrigin - eyeOffset - trace.pos;
    Vector3 angles = engine::Quaternion::LookRotation(rayDirection).eulerAngles();
    if (angles.y < 0) angles.y += 360;
    const float yawDelta = engine::Mathf::DeltaAngle(trace.rot.x, angles.y);
    // Trace pitch counts upwards and Euler pitch downwards, hence the sum: trace 10 and Euler 350
    // make 360, a difference of 0.
    const float pitchDelta = engine::Mathf::DeltaAngle(0, angles.x + trace.rot.y);
    const PlayerConfig& config = PlayerConfig::playerConfig();
    // The angle tolerance doubles for weapons reaching less than 5.
    const float t = config.rPosrotDeltaX * (Distance < 5 ? 2.0f : 1.0f);
    const float posTolerance = config.rPosposDelta;
    if (std::fabs(off.x) < posTolerance && std::fabs(off.y) < posTolerance && std::fabs(yawDelta) <= t &&
        std::fabs(pitchDelta) <= t && std::fabs(off.z) < posTolerance) {
      const Vector3 rounded{Round1(off.x), Round1(off.y), Round1(off.z)};
      const float pitch = Round1(pitchDelta), yaw = Round1(yawDelta);
      // An offset of 0.234 becomes 0.2 here; a pitch difference of 0.26 on a trace pitch of 10
      // gives an Euler pitch of 0.3 - 10 = -9.7.
      rayOrigin = eyeOffset + trace.pos + rounded;
      rayDirection = engine::Quaternion::Euler(pitch - trace.rot.y, trace.rot.x + yaw, 0) * Vector3::forward;
    }
  }
  return rayOrigin + rayDirection * Distance;
}

// Runs for the local shot and for those rebuilt from the network. The origin is not used; only the
// end point reaches the weapon.
void PlayerScript::_CreateShot(const Vector3&, const Vector3& shotPoint, const PhotonMessageInfo&) {
  WeaponScript* weapon = weaponGOScript.get();
  if (weapon == nullptr) return;
  int w = currentWeapon_;
  // The weapon object in hand wins over the recorded id, so damage, shot count and shell sound
  // refer to the same weapon.
  if (w != weapon->weaponId) {
    Log::Info("WID:" + std::to_string(w) + " -- " + std::to_string(weapon->weaponId) + ", owner: " + playerName());
    w = weapon->weaponId;
  }
  if (auto* body = gameObject().GetComponentInChildren<engine::Animator>(true); body != nullptr && body->HasParameter("Shoot"))
    body->SetTrigger("Shoot");
  const float now = Now();
  // Characters of type 1 keep their shot interval here; for the driven character FireDecision has
  // already advanced nextShotTime.
  if (type == 1) {
    if (now < nextShotTime) return;
    nextShotTime = now + weapon->DeltaShot;
    _lastShotTime = now;
  } else if (FPSCamera* camera = gameObject().GetComponentInChildren<FPSCamera>(true)) {
    camera->Recoil(weapon->Damage);
  }
  DamageMessage dm;
  dm.attacker = this;
  dm.weaponType = static_cast<int16_t>(w);
  dm.damage = weapon->Damage;
  dm.id_killer = onlineId;
  dm.team = facts.team;
  PhotonView* view = photonView();
  const bool mine = view != nullptr && view->isMine();
  // The bomb plants from its attack on the character that holds it here.
  const bool bombHere = isLocalPlayer() && weapon->plantsOnAttack();
  if ((mine || _view3face) && !bombHere) {
    std::shared_ptr<engine::Template> bullet = weapon->bulletGo;
    // Low quality swaps in the simple bullet for other characters only, and only if the weapon has
    // one.
    if (!isLocalPlayer() && VexelQuality::cachedLevel <= 1 && weapon->bulletGoSimple) bullet = weapon->bulletGoSimple;
    weapon->WeaponShot(bullet, shotPoint, dm);
  } else {
    weapon->PrimaryAttack(w, shotPoint, dm);
  }
  // The counters are indexed by weapon id and grow on demand: id 8 with five counters resizes to
  // nine. Ids missing from the catalogue never cause growth.
  if (w >= 0 && static_cast<size_t>(w) < ShotsAtLifetime.size()) {
    ++ShotsAtLifetime[static_cast<size_t>(w)];
  } else if (Params(w) != nullptr) {
    ShotsAtLifetime.resize(static_cast<size_t>(w) + 1, 0);
    ++ShotsAtLifetime[static_cast<size_t>(w)];
  } else {
    Log::Warning("Shot with weapon " + std::to_string(w) + ", outside the catalogue: not counted");
  }
  if (isLocalPlayer()) PlayShellDrop(w);
  if (VexelQuality::cachedLevel > 0 && (weapon->shootSmoke || weapon->shootSilencerSmoke)) StartSmoke();
}

void PlayerScript::PlayShellDrop(int weaponId) {
  const AssetBundle4* sounds = Vexel::ASS4.get();
  const WeaponParamsObj* p = Params(weaponId);
  if (sounds == nullptr || p == nullptr) return;
  AssetBundle4::Clip clip = sounds->FindShellDropSoundIndex(static_cast<int>(p->weaponGroup));
  if (!clip) return;
  // The source is created with the first shell sound and reused afterwards.
  if (!ShellAudioSource)
    ShellAudioSource = &engine::SceneObject::Create("ShellAudio", &transform()).AddComponent<engine::AudioSource>();
  ShellAudioSource->PlayOneShot(clip);
}

void PlayerScript::ShowFireControls() {
  PlayerHud* hud = PlayerHud::current;
  if (hud == nullptr) return;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const WeaponParamsObj* p = Params(currentWeapon_);
  // A weapon without parameters counts as allowing automatic fire. The flag can only be true when
  // oh is set, which the next line relies on when it reads oh.
  const bool autoFire = oh != nullptr && oh->autofire && (p == nullptr || p->autoFire);
  // With automatic fire the button shows only when the player keeps it.
  const bool visible = !autoFire || oh->visibleShootButton;
  const int mode = oh != nullptr ? oh->shootButtonMode : 0;
  // Each of the two low mode bits hides one control: 1 the first, 2 the second, 3 both.
  hud->ShowFireControls(visible && (mode & 1) == 0, visible && (mode & 2) == 0);
}

void PlayerScript::CalculateCrosshairSpread(float dt) {
  const WeaponScript* w = weaponGOScript.get();
  if (w == nullptr) return;
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const WeaponParamsObj* p = Params(currentWeapon_);
  float a = w->WeaponAccuracy;
  // From 0.2 after the last shot the weapon's spread leaves the crosshair, unless its parameters
  // ask to show it.
  if (Now() - _lastShotTime > 0.2f && (p == nullptr || !p->showAccuracy)) a = 0;
  const float kick = _additionalSpreadCoef * config.additionalSpread;
  const float base = config.spreadSize * std::tan((kick + a) * engine::Mathf::Deg2Rad);
  float move = controlForward || controlBackward || controlLeft || controlRight ? config.spreadSize * 0.017455066f : 0.0f;
  // Being airborne replaces the walking value; the HUD then gets the larger of movement and shot
  // spread, not their sum.
  if (!grounded) move = config.spreadSize * std::tan((kick + config.accuracyOnJump) * engine::Mathf::Deg2Rad);
  if (PlayerHud* hud = PlayerHud::current) hud->SetCrosshairSpread(std::max(move, base));
  // Removes a share of what is left: a frame of 0.02 at speed 5 takes 10 percent, so 1 becomes
  // 0.9, then 0.81. The clamp keeps a long frame from making it negative.
  _additionalSpreadCoef -= _additionalSpreadCoef * std::clamp(dt * config.SpreadDecreaseSpeed, 0.0f, 1.0f);
}

// Uses the synchronised position and view angles without random spread, so the line drawn here can
// differ from the shooter's own.
void PlayerScript::_CreateShotMin(const PhotonMessageInfo&) {
  if (weaponGOScript == nullptr) return;
  const WeaponParamsObj* p = Params(currentWeapon_);
  const float distance = p != nullptr ? p->Distance : 0.0f;
  _CreateShot(correctPlayerPos, AimAtPoint(correctPlayerPos, {rotationYmouseX, rotationXmouseY}, distance),
              PhotonMessageInfo{});
}

Vector3 PlayerScript::AimAtPoint(const Vector3& efromPos, const Vector2& rot, float dist) {
  const engine::Transform* parent = _cameraParentCached.get();
  if (parent == nullptr) parent = transform().Find("CameraPivot");
  const Vector3 local = parent != nullptr ? parent->localPosition() : Vector3::zero;
  // The eye offset turns with yaw alone, so looking up or down does not move the starting point.
  const Vector3 eye = efromPos + engine::Quaternion::Euler(0, rot.x, 0) * local;
  // rot.x is yaw and rot.y is upward pitch, so the pitch is negated for the Euler angles, as in
  // calcShotPoint.
  const Vector3 direction = engine::Quaternion::Euler(-rot.y, rot.x, 0) * Vector3::forward;
  return eye + direction * dist;
}

// In a room the message goes to everyone including this client, so the direct call is made only
// outside one; calling both would click twice.
void PlayerScript::CreateEmptyClipEvent(int numWeapon) {
  if (PhotonView* view = photonView(); view != nullptr && InRoom())
    view->RPC("_CreateEmptyClipEvent", PhotonTargets::All, {Value(int32_t{numWeapon})});
  else
    _CreateEmptyClipEvent(numWeapon, LocalInfo());
}

void PlayerScript::_CreateEmptyClipEvent(int32_t, const PhotonMessageInfo&) {
  if (WeaponScript* w = weaponGOScript.get()) w->WeaponEmptyClip();
}

void PlayerScript::StartSmoke() {
  // Restarting the wait means that shots less than half a second apart produce a single puff,
  // after the last of them.
  if (smokeRoutine) StopRoutine(smokeRoutine);
  smokeRoutine = StartRoutine(Smoke(engine::Ref<PlayerScript>(this)));
}

engine::Routine PlayerScript::Smoke(engine::Ref<PlayerScript> self) {
  co_await engine::WaitForSeconds(0.5f);
  // The character may be gone after the wait, so the reference is checked again. The weapon is
  // also looked up only now, so the smoke belongs to whichever one is held at that moment.
  if (!self) co_return;
  WeaponScript* w = self->weaponGOScript.get();
  if (w == nullptr) co_return;
  engine::SceneObject* smoke = (w->isSilencer ? w->shootSilencerSmoke : w->shootSmoke).get();
  if (smoke != nullptr)
    if (auto* p = smoke->GetComponent<engine::ParticleSystem>()) p->Play();
}

}  // namespace vexel
