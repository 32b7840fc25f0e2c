/*
 * Gives five kinds of weapon their own way of shooting on top of the common weapon script: bursts,
 * thrown grenades, blades, a gun that must spin up, and guided missiles. Their shots run as
 * routines that wait between steps, so each routine keeps a reference to its weapon and tests it
 * after a wait before touching a member. The damage record travels by value through those routines
 * and is handed to the projectile or the victim by a named message. Network objects and a blade's
 * damage to pawns are produced just where the owner is driven, so one shot does not count once per
 * machine.
 */
#include "game/combat/WeaponVariants.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/anim/Animator.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "game/app/GameUtils.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/HitLayers.h"
#include "game/world/WorldHolderScript.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/Explosion.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/WeaponParts.h"
#include "game/data/BotConfig.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"

// Lets SendMessage find the method by its name. The senders here do not require a receiver, so a
// missing entry would go unnoticed and the rocket would never be launched.
ENGINE_MESSAGES_TABLE(vexel::RocketPTURS, SetDamageParam)

namespace vexel {

using engine::Quaternion;
using engine::Value;
using engine::Vector3;

// ------------------------------------------------------------------ burst

void BurstWeaponScript::Prepare(CombatCharacter& character, int id, bool renew) {
  // The base takes the new id first; the catalogue entry is read after that.
  WeaponScript::Prepare(character, id, renew);
  if (const auto* burst = dynamic_cast<const BurstWeaponParamsObj*>(entry())) {
    numBurstShots = burst->numBurstShots;
    deltaBurstShot = burst->deltaBurstShot;
    return;
  }
  // A configuration fault: the burst fires with what it has.
  engine::Log::Error("BurstWeaponScript: weapon " + std::to_string(id) + " is not a burst weapon in the catalogue; " +
                     std::to_string(numBurstShots) + " shots every " + std::to_string(deltaBurstShot) + " s");
}

// Returns at once and leaves the shooting to the routine, which takes its arguments by value
// because the caller's references may be gone before the second shot.
void BurstWeaponScript::WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, Vector3 hitPoint,
                                   const DamageMessage& dm) {
  StartRoutine(Burst(engine::Ref<BurstWeaponScript>(this), bulletGO, hitPoint, dm));
}

// The qualified call is essential: a virtual call to WeaponShot would come back to this class and
// start another burst for each shot.
void BurstWeaponScript::FireOne(const std::shared_ptr<engine::Template>& bulletGO, const Vector3& hitPoint,
                                const DamageMessage& dm) {
  WeaponScript::WeaponShot(bulletGO, hitPoint, dm);
}

engine::Routine BurstWeaponScript::Burst(engine::Ref<BurstWeaponScript> self, std::shared_ptr<engine::Template> bulletGO,
                                         Vector3 hitPoint, DamageMessage dm) {
  // The character took the first shot's rounds; each further shot takes one.
  for (int i = 0; self && i < self->numBurstShots && self->clips >= 1; ++i) {
    self->FireOne(bulletGO, hitPoint, dm);
    // With 3 shots and 5 rounds left after the character's own deduction, the clip goes 5, 4, 3.
    // With 1 round left, the second shot brings it to 0 and the loop ends the burst there.
    if (i > 0) self->clips -= 1;
    // The loop condition tests self again after this wait, so a weapon destroyed in mid-burst ends
    // it quietly.
    co_await engine::WaitForSeconds(self->deltaBurstShot);
  }
}

// ------------------------------------------------------------------ grenade launcher

engine::Routine GrenadeWeapon::CreateBullet(std::shared_ptr<engine::Template> bulletGO, Vector3 shotPoint,
                                            Vector3 hitPoint, DamageMessage dm) {
  // A copy of the character on another machine stops here, since the grenade reaches it as a
  // network object.
  if (!owner || !DrivenHere(*owner) || !bulletGO) co_return;
  engine::Ref<GrenadeWeapon> self(this);
  if (delayBullet > 0) {
    co_await engine::WaitForSeconds(delayBullet);
    // self is tested first because owner is a member of the weapon and may not be read once the
    // weapon is gone.
    if (!self || !owner) co_return;
  }
  // The thrower's online id is sent with the creation itself, so it is part of what the network
  // call passes on.
  const engine::ValueArray data{Value(static_cast<int32_t>(owner->onlineId))};
  engine::SceneObject* made =
      DizuvoNetwork::Instantiate(bulletGO->name(), shotPoint, owner->transform().rotation(), 0, &data);
  if (made == nullptr) co_return;
  // Done after the grenade is known to exist, so a failed creation leaves the round visible in the
  // launcher.
  if (HideBulletBeforeShoot && weaponCameraFollow && weaponCameraFollow->bulletForHide)
    weaponCameraFollow->bulletForHide->SetActive(false);
  made->transform().set_position(shotPoint);
  // A direction needs two distinct points: below a distance of about 0.00001 the rotation given at
  // creation is kept.
  if ((hitPoint - shotPoint).sqrMagnitude() > 1e-10f)
    made->transform().set_rotation(Quaternion::LookRotation(hitPoint - shotPoint));
  // The throw follows the object's forward axis, so it has to come after the rotation towards the
  // hit point.
  if (auto* grenade = made->GetComponent<NetGrenadeScript>()) grenade->Throw(made->transform().forward() * 300.0f);
  made->SendMessage("SetDamageParam", Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
}

// ------------------------------------------------------------------ melee

int MeleeWeapon::PickTrigger() {
  // Draws again until the index differs from the last one, so no swing is shown twice in a row:
  // with 3 triggers and 1 used last, the result is 0 or 2. At least two entries are needed for the
  // loop to end, hence the early return of 0 for fewer.
  const int count = static_cast<int>(_fireAnimTriggers.size());
  if (count < 2) return 0;
  int pick = _previousAnimationIndex;
  while (pick == _previousAnimationIndex) pick = engine::Random::Range(0, count);
  _previousAnimationIndex = pick;
  return pick;
}

// Refuses an inspection while one is playing, while the blend into one is still under way, or
// while layer 2 shows the grenade throw. The transition is tested separately because during a
// blend the current state may still be the old one.
bool MeleeWeapon::CanDemo() const {
  return Layer3AnimatorStateHash != InspectAnimHash && Layer3AnimatorTransitionHash != _anyToInspectTransitionHash &&
         Layer2AnimatorStateHash != _grenadeAnimHash;
}

// A blade has no muzzle, light or sights: only the models, the hands' rig and the sound's space.
void MeleeWeapon::SetView(bool third) {
  if (firstPersonGO) firstPersonGO->SetActive(!third);
  if (thirdPersonGO) thirdPersonGO->SetActive(third);
  if (third) {
    if (_audio) _audio->spatialBlend = 1;
  } else {
    // On the first call the model may not exist yet, so it is made here and fetched again below
    // rather than taken from the check at the top.
    MakeFirstPersonGO();
    if (engine::SceneObject* fp = firstPersonGO.get()) {
      if (engine::Transform* blade = game::GameUtils::FindChildRecursively(fp->transform(), "weapon")) {
        _weaponTransform = blade;
        // The parent is changed before the local pose is cleared, because the zero position and
        // rotation are meant relative to the holder.
        blade->SetParent(&FirstPersonHolder());
        blade->set_localPosition(Vector3::zero);
        blade->set_localRotation(Quaternion::identity);
        initialSwayPosition = originalShift = blade->localPosition();
      }
      SetLeftHandedScale();
      // The search includes inactive children, and an animator that is already known is kept.
      if (!_animator) _animator = fp->GetComponentInChildren<engine::Animator>(true);
      PassStartNextFrame();
      CatchSteps();
    }
    if (_audio) _audio->spatialBlend = 0;
  }
  if (gameObject().activeInHierarchy()) CustomizeWeapon(third);
  shotPointTr = &transform();
}

// The bullet template is ignored. A fast run, with Y above 0.7, sets "Fire_sprint" in addition to
// the swing's trigger. The attack starts even without an animator, so a weapon with no
// first-person rig still hits.
void MeleeWeapon::WeaponShot(const std::shared_ptr<engine::Template>&, Vector3 hitPoint, const DamageMessage& dm) {
  if (engine::Animator* animator = _animator.get()) {
    if (!_fireAnimTriggers.empty()) SetAnimatorsTrigger(_fireAnimTriggers[static_cast<size_t>(PickTrigger())]);
    if (animator->GetFloat("Y") > 0.7f) SetAnimatorsTrigger("Fire_sprint");
    animator->Play("Walk_base", 1, 0);
  }
  StartRoutine(MeleeAttack(hitPoint, dm));
}

engine::Routine MeleeWeapon::MeleeAttack(Vector3 shotPoint, DamageMessage dm) {
  engine::Ref<MeleeWeapon> self(this);
  PlayShotSound(shot);  // never the silenced clip
  // The hit is looked for 0.1 s into the swing, using positions read after the wait, so owner and
  // targets count where they are by then.
  co_await engine::WaitForSeconds(0.1f);
  if (!self) co_return;
  Vector3 origin = transform().position();
  // The default sphere is a tenth of the reach: a reach of 2 gives a radius of 0.2.
  float radius = fatalDistance / 10;
  const engine::Object* material = nullptr;
  Vector3 hitPoint = shotPoint;
  Pawn* ownerPawn = owner.get();
  auto* character = dynamic_cast<CombatCharacter*>(ownerPawn);
  if (character != nullptr) {
    if (character->isBotCharacter()) {
      GameParamsScript* profile = Vexel::GPS.get();
      const float chance = profile != nullptr ? profile->botConfig().meleeDamageChance : BotConfig{}.meleeDamageChance;
      // With a chance of 0.3, a roll of 0.5 ends the attack here. The swing has been heard by
      // then, but nothing is hit.
      if (engine::Random::value() > chance) co_return;  // the swing misses
    }
    engine::Transform& body = ownerPawn->transform();
    if (ownerPawn->type != 0) {
      // A character that is not the local player has no camera ray to use, so a wide sphere is
      // taken instead, with the full reach as radius, centred just ahead of the body at 1 above
      // its position.
      hitPoint = body.position() + body.forward() * 0.2f + body.up() * 1.0f;
      radius = fatalDistance;
    } else {
      const engine::Ray ray = character->getCamRay();
      const float length = ray.direction.magnitude();
      const Vector3 dir = length > 0.00001f ? ray.direction / length : Vector3::zero;
      // Starting half a unit behind the eye keeps a surface pressed against the camera in front of
      // the ray's start. The length is not extended, so a reach of 2 gets 1.5 beyond the eye.
      // Without a hit, the point handed in by the caller stays in use.
      origin = ray.origin - dir * 0.5f;
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(origin, ray.direction, hit, fatalDistance, kSwingMask)) {
        hitPoint = hit.point;
        if (hit.collider != nullptr) material = hit.collider->sharedMaterial().get();
      }
    }
  }
  const std::vector<engine::Collider*> around = engine::Physics::OverlapSphere(hitPoint, radius);
  engine::Collider* target = nullptr;
  const bool teams = CombatBattleView::current != nullptr && CombatBattleView::current->gameMode() == GameMode::teams;
  // Takes the first living opponent in the order the physics query returns them, which need not be
  // the nearest. The owner, the dead and, in team mode, team-mates are passed over. Metal objects
  // met on the way get the message at their root and do not stop the search.
  for (engine::Collider* c : around) {
    if (&c->transform().root()->gameObject() == &gameObject()) continue;
    if (Pawn* pawn = c->gameObject().GetComponentInParent<Pawn>()) {
      if (pawn == ownerPawn || pawn->dead) continue;
      if (teams && ownerPawn != nullptr && pawn->getTeam() == ownerPawn->getTeam()) continue;
      // Records the collider that was struck, not the pawn's root, so the receiver can tell which
      // part of the body it was.
      dm.tr = engine::Ref<engine::Transform>(&c->transform());
      target = c;
      break;
    }
    if (c->gameObject().layer() == hit::kMetalLayer)
      c->transform().root()->gameObject().SendMessageUpwards("ApplyDamage", Value::Custom(dm),
                                                             engine::SendMessageOptions::DontRequireReceiver);
  }
  if (target != nullptr) {
    dm.damagePos = hitPoint;
    dm.attacker = owner;
    // The distance is measured from the ray's start, or from the weapon for other characters. It
    // matters when the ray hit nothing and the hit point may lie far away: a target found there
    // takes no damage, and no world sound is played either.
    if (ownerPawn != nullptr && DrivenHere(*ownerPawn) && Vector3::Distance(origin, hitPoint) <= fatalDistance)
      target->gameObject().SendMessageUpwards("ApplyDamage", Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  } else if (ownerPawn != nullptr && ownerPawn->type == 0 && !around.empty()) {
    // The material is null unless the camera ray met a collider, so PlayWorldHit has to be able to
    // take null.
    if (WorldHolderScript* world = Vexel::WHS.get()) world->PlayWorldHit(hitPoint, SoundHitType::axe, material);
  }
}

// ------------------------------------------------------------------ rotary gun

bool SpinningWeaponScript::canShoot() const {
  // Without a character the speed alone decides. With one, the trigger must be held as well, so a
  // barrel still at full speed after release does not fire.
  CombatCharacter* character = ps();
  if (character != nullptr && !character->fireHeld()) return false;
  return _currentSpinningSpeed >= _maxSpinnigSpeed;
}

void SpinningWeaponScript::SetView(bool third) {
  WeaponScript::SetView(third);
  // Read after the base has set up the view, because the rotating bone comes from the first-person
  // rig.
  if (!third && weaponCameraFollow) _rotatorBone = weaponCameraFollow->SpinningWeaponRotator;
}

void SpinningWeaponScript::Start() {
  WeaponScript::Start();
  if (engine::AudioSource* source = _spinningAudioSource.get()) {
    source->playOnAwake = false;
    // The local player's own motor is heard flat, without position; for other characters the
    // source keeps its configured blend.
    if (localOwner()) source->spatialBlend = 0;
  }
}

void SpinningWeaponScript::Prepare(CombatCharacter& character, int id, bool renew) {
  WeaponScript::Prepare(character, id, renew);
  // Puts the local gun into the Stopped state whatever state it was in before, which also plays
  // the stop clip.
  if (localOwner()) OnStopSpinning();
}

void SpinningWeaponScript::set_isSpinning(bool on) {
  if (on == _isSpinning) return;
  _isSpinning = on;
  // The local gun turns back from where it is; other copies jump.
  if (localOwner() && _lerpStep != 0) _lerpStep = 1 - _lerpStep;
}

// Moves the step, derives the speed from it and then makes at most one change of sound state. At
// an acceleration of 0.5 and a fixed step of 0.02 s the step grows by 0.01, so full speed takes
// about 100 steps, or 2 s.
void SpinningWeaponScript::FixedUpdate() {
  CombatCharacter* character = ps();
  if (clips >= 1) {
    set_isSpinning(character != nullptr && character->fireHeld());
    if (_isSpinning || _currentSpinningSpeed > 0) {
      if (_lerpStep < 1) _lerpStep = std::clamp(_lerpStep + engine::Time::fixedDeltaTime() * _accelerationSpeed, 0.0f, 1.0f);
      const float speed = _isSpinning ? _maxSpinnigSpeed * _lerpStep : _maxSpinnigSpeed * (1 - _lerpStep);
      _currentSpinningSpeed = std::min(speed, _maxSpinnigSpeed);
      engine::AudioSource* source = _spinningAudioSource.get();
      // The start clip is allowed to finish before the loop begins, even if the trigger is
      // released meanwhile. Without an audio source the state moves on at once.
      if (_state == SpinningStates::StartSpinning && (source == nullptr || !source->isPlaying()))
        OnSpinning();
      else if (_state == SpinningStates::Stopped && _isSpinning)
        OnStartSpinning();
      else if (_state == SpinningStates::Spinning && !_isSpinning)
        OnStopSpinning();
      return;
    }
  }
  // Reached with an empty clip or once the gun has come to rest. The test lets the stop clip play
  // once instead of restarting at each step.
  if (_state != SpinningStates::Stopped) OnStopSpinning();
}

void SpinningWeaponScript::FirstPersonLateUpdate() {
  WeaponScript::FirstPersonLateUpdate();
  CombatCharacter* character = ps();
  const bool held = character != nullptr && character->fireHeld();
  // Keeps turning the barrel while it runs down after release, and does nothing without a
  // first-person rig.
  if (clips >= 1 && (held || _currentSpinningSpeed > 0) && weaponCameraFollow) Spinning();
}

void SpinningWeaponScript::Spinning() {
  // The speed acts as degrees per second: 600 over a frame of 0.02 s turns the bone by 12 degrees.
  // Multiplying on the right adds that turn about the bone's own axis to what it has already made.
  _rotationAngle.y = _currentSpinningSpeed * engine::Time::deltaTime();
  if (engine::Transform* bone = _rotatorBone.get())
    bone->set_localRotation(bone->localRotation() * Quaternion::Euler(_rotationAngle.x, _rotationAngle.y, _rotationAngle.z));
}

// One source serves all three sounds, so a new clip cuts off the previous one. The callers set the
// state beforehand, so it stays correct without a source.
void SpinningWeaponScript::Play(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
  engine::AudioSource* source = _spinningAudioSource.get();
  if (source == nullptr) return;
  source->clip = clip;
  source->loop = loop;
  source->Play();
}

void SpinningWeaponScript::OnStartSpinning() {
  _state = SpinningStates::StartSpinning;
  // Must not loop, because FixedUpdate recognises the end of the run-up by the source having
  // stopped.
  Play(_startSpinningClip, false);
}

void SpinningWeaponScript::OnSpinning() {
  _state = SpinningStates::Spinning;
  Play(_spinningClip, true);
}

void SpinningWeaponScript::OnStopSpinning() {
  _state = SpinningStates::Stopped;
  Play(_stopSpinningClip, false);
}

// ------------------------------------------------------------------ guided missiles

engine::Routine PTURSWeapon::CreateBullet(std::shared_ptr<engine::Template> bulletGO, Vector3 shotPoint,
                                          Vector3 hitPoint, DamageMessage dm) {
  // Taken before the wait, while the weapon certainly exists; localOwner is asked afterwards, so
  // the answer is the one valid at launch time.
  engine::Ref<PTURSWeapon> self(this);
  if (delayBullet > 0) {
    co_await engine::WaitForSeconds(delayBullet);
    if (!self) co_return;
  }
  // Only the local character launches: bots and copies never do.
  if (!localOwner() || !bulletGO) co_return;
  engine::SceneObject* made = DizuvoNetwork::Instantiate(bulletGO->name(), Vector3::zero, Quaternion::identity, 0);
  if (made == nullptr) co_return;
  // The object is created at the origin and moved here, so its place and direction are set before
  // the message below reaches it.
  made->transform().set_position(shotPoint);
  if ((hitPoint - shotPoint).sqrMagnitude() > 1e-10f)
    made->transform().set_rotation(Quaternion::LookRotation(hitPoint - shotPoint));
  if (auto* b = made->GetComponent<BulletScript>()) {
    b->accuarcy = accuracy;
    b->fatalDistance = fatalDistance;
    b->owner = owner;
    // The bullet's shotPoint receives the point aimed at, not the muzzle it leaves from.
    b->shotPoint = hitPoint;
  }
  made->SendMessage("SetDamageParam", Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
}

// Has to arrive before Start runs, since Start decides by this record whether to launch.
void RocketPTURS::SetDamageParam(const DamageMessage& message) { dm = Explosion::KeptRecord(message); }

// The object is a mere stand-by: it creates the real rocket over the network in its own place,
// passes the damage on under the same message name and then removes itself. With no record, or
// with a damage of 0, it disappears without launching.
void RocketPTURS::Start() {
  if (dm && dm->damage != 0) {
    engine::SceneObject* rocket =
        DizuvoNetwork::Instantiate(netRocketName, transform().position(), transform().rotation(), 0);
    if (rocket != nullptr)
      rocket->SendMessage("SetDamageParam", Value::Custom(*dm), engine::SendMessageOptions::DontRequireReceiver);
  }
  engine::Object::Destroy(&gameObject());
}

}  // namespace vexel
