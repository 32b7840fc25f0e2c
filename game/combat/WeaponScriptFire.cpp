// The weapon's shot, shells, empty click, reload and inspection.
#include <algorithm>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/CachedObject.h"
#include "game/app/GameTag.h"
#include "game/app/GameUtils.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/BulletScript.h"
#include "game/combat/BulletShellRotator.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WeaponParamsObj.h"

namespace vexel {

// Takes a shot from the character's attack to its bullet, sound, animation, muzzle flash and
// shell, and runs the reload. WeaponShot settles where the bullet starts and ends, then hands both
// to the CreateBullet coroutine, which may wait before it spawns anything. Shells are only counted
// at the shot, and RealCreate builds them. A plain reload is one clip and one animator trigger. A
// phased one loops through InsertBullet, one round a call, until ClosePhasedReload ends it, with
// _isRecharging telling both whether more rounds are wanted.
void WeaponScript::PrimaryAttack(int, const engine::Vector3& shotPoint, const DamageMessage& dm) {
  std::shared_ptr<engine::Template> t = bulletGo;
  // Only other characters' shots fall back to the simple bullet, at quality level 0 or 1 and when
  // the weapon has one.
  if (!localOwner() && VexelQuality::cachedLevel <= 1 && bulletGoSimple) t = bulletGoSimple;
  WeaponShot(t, shotPoint, dm);
}

void WeaponScript::WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                              const DamageMessage& dm) {
  if (shot) PlayShotSound(isSilencer && shotstil ? shotstil : shot);
  engine::Vector3 start = ShotOrigin();
  const bool local = localOwner();
  const WeaponParamsObj* e = entry();
  if (local) {
    CombatCharacter* c = ps();
    if (engine::Transform* cam = c != nullptr ? c->CameraTransform() : nullptr) {
      const engine::Vector3 eye = cam->position();
      const engine::Vector3 toHit = hitPoint - eye;
      const float length = toHit.magnitude();
      engine::RaycastHit hit;
      // The length test keeps the division from running on a zero vector, and the ray stops at the
      // hit point, so nothing behind the target counts.
      if (length > 1e-5f && engine::Physics::Raycast(eye, toHit / length, hit, length, kCameraObstacleMask)) {
        // An obstacle this near may lie between the eye and the muzzle, and a bullet from the
        // muzzle would begin behind it. With a target 30 units away, an obstacle at 1.2 moves the
        // start to the eye and keeps the hit point, while one at 12 keeps the muzzle and ends the
        // shot on the obstacle.
        if (hit.distance <= 2.0f)
          start = eye;
        else
          hitPoint = hit.point;
      }
    }
    if (e == nullptr || !e->ShellDropEvent) CreateShell();
  }
  StartRoutine(CreateBullet(bulletGO, start, hitPoint, dm));
  if (engine::Animator* a = _animator.get()) {
    if (!_fireAnimTriggers.empty()) SetAnimatorsTrigger(_fireAnimTriggers.front());
    if (a->HasParameter("Y") && a->GetFloat("Y") > 0.7f) SetAnimatorsTrigger("Fire_sprint");
  }
  // The local player's flash depends on the attachments, other characters' flash only on the
  // quality level.
  const bool muzzle = local ? !isSilencer && !isFlashHider : VexelQuality::cachedLevel > 0;
  if (muzzle) {
    if (_aim && e != nullptr && e->sniper) return;  // the scope hides the flash, and no shot is shown
    _muzzleFlashTime = weaponConfig ? weaponConfig->muzzleTime : 0.2f;
    if (muzzleFlashGo) muzzleFlashGo->SetActive(true);
    if (engine::ParticleSystem* p = muzzleFlash.get(); p != nullptr && !local) {
      p->emissionEnabled = true;
      p->Emit(1);
    }
    // The light needs a higher level than the flash: at level 1 another character's shot flashes
    // without lighting anything.
    if (engine::Light* l = lightObj.get(); l != nullptr && VexelQuality::cachedLevel > 1) {
      l->set_enabled(true);
      _lightTime = 0.05f;
    }
  }
  RaiseShot();
}

// The parameters are taken by value because the coroutine can resume after WeaponShot has
// returned, when references to its arguments would dangle.
engine::Routine WeaponScript::CreateBullet(std::shared_ptr<engine::Template> bulletGO, engine::Vector3 shotPoint,
                                           engine::Vector3 hitPoint, DamageMessage dm) {
  if (delayBullet > 0) co_await engine::WaitForSeconds(delayBullet);
  if (!bulletGO) co_return;
  const engine::Vector3 dir = hitPoint - shotPoint;
  // A zero direction gives no rotation to look along, so start and hit points closer than about
  // 0.00001 units use the identity.
  const engine::Quaternion look =
      dir.sqrMagnitude() > 1e-10f ? engine::Quaternion::LookRotation(dir) : engine::Quaternion::identity;
  engine::SceneObject* bullet = game::CachedObject::Instantiate(*bulletGO, shotPoint, look);
  if (bullet == nullptr) co_return;
  if (auto* script = bullet->GetComponent<BulletScript>()) {
    script->accuarcy = accuracy;
    script->fatalDistance = fatalDistance;
    script->owner = owner;
    // The bullet's shotPoint receives the point to be hit, not the muzzle; the start is already
    // the bullet's position.
    script->shotPoint = hitPoint;
  }
  // The damage data must arrive before DoTraceDamage, which starts the trace.
  bullet->SendMessage("SetDamageParam", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
  bullet->SendMessage("DoTraceDamage", engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
}

void WeaponScript::PlayShotSound(const std::shared_ptr<engine::AudioClip>& clip) {
  engine::AudioSource* source = _audio.get();
  if (source == nullptr || !clip) return;
  source->clip = GetAudioClipOverride(clip);
  // A looping sound that is still playing is not restarted; the shot only prolongs it below.
  if (!(isLoopSound && source->isPlaying())) {
    if (delaySound > 0)
      StartRoutine(PlayShotDelayed(delaySound));
    else
      source->Play();
  }
  if (isLoopSound) {
    source->loop = true;
    // Each shot drops the pending loop end and sets a new one 0.25 s ahead. Shots at 0, 0.1 and
    // 0.2 s keep the loop on until 0.45 s.
    CancelInvoke();
    Invoke("SetAudioLoopFalse", 0.25f);
  }
}

engine::Routine WeaponScript::PlayShotDelayed(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // The source is fetched again since it may be gone after the wait, and it plays whatever clip it
  // holds by then.
  if (engine::AudioSource* source = _audio.get()) source->Play();
}

void WeaponScript::SetAudioLoopFalse() {
  if (engine::AudioSource* s = _audio.get()) s->loop = false;
}

void WeaponScript::CreateShell() {
  if (VexelQuality::cachedLevel > 0 && shellGO) ++_shellCountToSpawn;
}

// Uses shellGO unchecked: CreateShell counts a shell only when the template is set.
void WeaponScript::RealCreate() {
  engine::Transform* point = shellThrowPointTr ? shellThrowPointTr.get() : &transform();
  engine::SceneObject* shell = game::CachedObject::Instantiate(*shellGO, point->position(), point->rotation());
  if (shell == nullptr) return;
  shell->SetActive(true);
  shell->set_layer(GameLayer::FPSWeapon);
  CombatCharacter* c = ps();
  // Without an owner or character the shell still appears, but gets no push.
  if (!owner || c == nullptr) return;
  const float impulse = weaponConfig ? weaponConfig->playerShellImpulse : 0.5f;
  const engine::Vector3 velocity = transform().InverseTransformDirection(c->getVelocity()) * impulse;
  if (auto* rotator = shell->GetComponent<BulletShellRotator>()) {
    rotator->SetPositionAndPlayerVelocity(point->position(), velocity);
  } else if (auto* body = shell->GetComponent<engine::Rigidbody>()) {
    body->set_velocity(engine::Vector3::zero);
    const float step = engine::Time::fixedDeltaTime();
    // With a fixed step of 0.02 s each axis gets a torque between -1800 and 1800.
    body->AddRelativeTorque({engine::Random::Range(-90, 90) * 1000.0f * step,
                             engine::Random::Range(-90, 90) * 1000.0f * step,
                             engine::Random::Range(-90, 90) * 1000.0f * step},
                            engine::ForceMode::Impulse);
    body->AddRelativeForce(velocity + point->right() * (weaponConfig ? weaponConfig->shellImpulse : 1.0f),
                           engine::ForceMode::Impulse);
  }
}

void WeaponScript::WeaponEmptyClip() {
  engine::AudioSource* s = _audio.get();
  if (s == nullptr || !empty) return;
  s->clip = GetAudioClipOverride(empty);
  // Clears a loop left on by the shot sound, which would repeat the click.
  s->loop = false;
  s->Play();
}

void WeaponScript::WeaponReload() {
  if (HideBulletBeforeShoot && weaponCameraFollow && weaponCameraFollow->bulletForHide)
    weaponCameraFollow->bulletForHide->SetActive(true);
  const WeaponParamsObj* e = entry();
  const bool phased = e != nullptr && e->PhasedReload;
  // clips is the rounds in the magazine and bullets the reserve, as InsertBullet moves them.
  const bool emptyMag = currentWeapon().clips < 1;
  if (reload) {
    if (localOwner() && !phased) {
      const auto& clip = emptyMag || !reloadShort ? reload : reloadShort;
      // reloadSpeedMul is a percentage: 125 plays the clip at 1.25 times its speed.
      reloadAudioSource = Vexel::PlayClip(clip, 1, reloadSpeedMul * 0.01f);
    } else if (engine::AudioSource* s = reloadAudioSource.get()) {
      s->clip = reload;
      s->Play();
    }
  }
  if (engine::Animator* a = _animator.get()) {
    // A sprint shot's trigger not yet consumed could otherwise fire during the reload.
    if (a->HasParameter("Fire_sprint")) a->ResetTrigger("Fire_sprint");
    if (phased)
      StartPhasedReload();
    else
      SetAnimatorsTrigger(emptyMag ? "Reload" : "Reload_tactical");
  }
}

void WeaponScript::StartPhasedReload() {
  // Two running routines would each ask for an insert.
  if (PhasedReloadRoutine) StopRoutine(PhasedReloadRoutine);
  PhasedReloadRoutine = StartRoutine(PhasedReload());
}

engine::Routine WeaponScript::PhasedReload() {
  _isRecharging = true;
  SetAnimatorsTrigger("Reload");
  if (reloadOpen) Vexel::PlayClip(reloadOpen, 1, 1);
  WeaponScript* self = this;
  // Read from the animator itself: a copy shown in third person runs no late step.
  co_await engine::WaitUntil([self] {
    engine::Animator* a = self->_animator.get();
    return a == nullptr || a->layerCount() <= 3 ||
           a->GetCurrentAnimatorStateInfo(3).shortNameHash == _reloadStartAnimHash;
  });
  // A reload called off during the wait stops here if a round is loaded; with an empty magazine
  // one insert is still requested.
  if (!_isRecharging && currentWeapon().clips > 0) co_return;
  SetAnimatorsTrigger("Reload_insert");
}

// Moves one round from the reserve to the magazine, then asks for another or closes the reload.
// With clipSize 8, 6 loaded and 5 in reserve, the first call gives 7 and 4 and requests an insert;
// the second gives 8 and 3 and closes.
void WeaponScript::InsertBullet() {
  WeaponScript& held = currentWeapon();
  held.clips += 1;
  CombatBattleView* battle = CombatBattleView::current;
  // On the shooting range the reserve is not used up.
  if (battle == nullptr || battle->gameType() != GameType::shootingRange) held.bullets -= 1;
  if (reload) Vexel::PlayClip(reload, 1, 1);
  if (_isRecharging) {
    if (held.bullets > 0 && held.clips < clipSize) {
      SetAnimatorsTrigger("Reload_insert");
      return;
    }
    _isRecharging = false;
  }
  if (closeRoutine_) StopRoutine(closeRoutine_);
  closeRoutine_ = StartRoutine(ClosePhasedReload());
}

// Follows layer 3 through insert, end and base states, and only then clears the character's
// reloading flag and the HUD indicator. Without that layer the lambda returns nullopt, every wait
// falls through and the flag clears at once.
engine::Routine WeaponScript::ClosePhasedReload() {
  WeaponScript* self = this;
  // Without the hands' layers there is no animation to wait for.
  auto layer3 = [self]() -> std::optional<int> {
    engine::Animator* a = self->_animator.get();
    if (a == nullptr || a->layerCount() <= 3) return std::nullopt;
    return a->GetCurrentAnimatorStateInfo(3).shortNameHash;
  };
  while (layer3() == _reloadInsertAnimHash) co_await engine::NextFrame();
  if (layer3() && layer3() != _reloadEndAnimHash) SetAnimatorsTrigger("Reload_end");
  while (layer3() && layer3() != _reloadEndAnimHash) co_await engine::NextFrame();
  if (reloadClose) Vexel::PlayClip(reloadClose, 1, 1);
  while (layer3() && layer3() != _baseAnimHash) co_await engine::NextFrame();
  if (CombatCharacter* c = ps()) c->set_rechargingWeapon(false);
  if (CombatHud* hud = CombatHud::current) hud->SetReloadIndicatorVisible(false);
}

void WeaponScript::BreakPhasedReload() {
  // An empty magazine cannot break off its reload; at least one round must be in.
  if (!_isRecharging || ps() == nullptr || currentWeapon().clips < 1) return;
  if (PhasedReloadRoutine) StopRoutine(PhasedReloadRoutine);
  PhasedReloadRoutine = {};
  if (closeRoutine_) StopRoutine(closeRoutine_);
  closeRoutine_ = StartRoutine(ClosePhasedReload());
  // An InsertBullet arriving after this still adds its round, but finds the flag down and restarts
  // the closing instead of asking for more.
  _isRecharging = false;
}

void WeaponScript::Demo() {
  SetAnimatorsTrigger("Inspect");
  if (engine::AudioSource* s = _audio.get(); s != nullptr && _demoAudioclip) {
    // Inspection shares the source with the shots, so its clip replaces theirs until the next shot
    // sets its own.
    s->clip = GetAudioClipOverride(_demoAudioclip);
    s->Play();
  }
}

}  // namespace vexel
