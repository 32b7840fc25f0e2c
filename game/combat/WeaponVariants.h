#pragma once
// Weapons whose shot differs from the base: the burst rifle, the grenade
// launcher, the guided-missile launcher and the missile's one-frame bullet.
#include <memory>
#include <optional>
#include <string>

#include "game/combat/WeaponScript.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace vexel {

// One trigger pull fires a burst of shots.
class BurstWeaponScript : public WeaponScript {
 public:
  int numBurstShots = 3;
  float deltaBurstShot = 0.2f;

  template <class F>
  void Fields(F& f) {
    WeaponScript::Fields(f);
    f("numBurstShots", numBurstShots);
    f("deltaBurstShot", deltaBurstShot);
  }
  void Prepare(CombatCharacter& character, int weaponId, bool renew) override;
  void WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                  const DamageMessage& dm) override;

 protected:
  // One shot of the burst: the base shot.
  virtual void FireOne(const std::shared_ptr<engine::Template>& bulletGO, const engine::Vector3& hitPoint,
                       const DamageMessage& dm);

 private:
  static engine::Routine Burst(engine::Ref<BurstWeaponScript> self, std::shared_ptr<engine::Template> bulletGO,
                               engine::Vector3 hitPoint, DamageMessage dm);
};

// The bullet is a networked grenade thrown from the muzzle.
class GrenadeWeapon : public WeaponScript {
 public:
  engine::Routine CreateBullet(std::shared_ptr<engine::Template> bulletGO, engine::Vector3 shotPoint,
                               engine::Vector3 hitPoint, DamageMessage dm) override;
};

// The bullet is a networked missile, launched by the local character only.
class PTURSWeapon : public WeaponScript {
 public:
  engine::Ref<engine::SceneObject> bullet;  // while it exists the launcher does not fire
  bool canShoot() const override { return !bullet; }
  engine::Routine CreateBullet(std::shared_ptr<engine::Template> bulletGO, engine::Vector3 shotPoint,
                               engine::Vector3 hitPoint, DamageMessage dm) override;
};

// A swing with a delayed hit test instead of a bullet.
class MeleeWeapon : public WeaponScript {
 public:
  // Layers the local character's swing ray sees: 0, 8, 10, 12, 13, 15, 17 and 23.
  static constexpr int kSwingMask = 8566017;
  int _previousAnimationIndex = -1;

  bool IsValidAnimationForShooting() const override { return true; }
  // Not while inspecting or throwing a grenade; the equip animation does not hold it.
  bool CanDemo() const override;
  bool CanAim() const override { return false; }
  void SetView(bool isThirdPerson) override;
  void WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                  const DamageMessage& dm) override;
  engine::Routine MeleeAttack(engine::Vector3 shotPoint, DamageMessage dm);
  // The fire trigger of the next swing: never the last one when there are two or more.
  int PickTrigger();
};

// The rotary gun: fires only once its barrel is at full spin.
class SpinningWeaponScript : public WeaponScript {
 public:
  enum class SpinningStates { StartSpinning = 0, Spinning = 1, Stopped = 2 };

  float _accelerationSpeed = 5;  // spin-up progress per second of physics time
  float _maxSpinnigSpeed = 30;   // degrees per second of the barrel bone
  std::shared_ptr<engine::AudioClip> _startSpinningClip, _spinningClip, _stopSpinningClip;
  engine::Ref<engine::AudioSource> _spinningAudioSource;
  SpinningStates _state = SpinningStates::Stopped;
  float _currentSpinningSpeed = 0;
  engine::Ref<engine::Transform> _rotatorBone;
  float _lerpStep = 0;
  engine::Vector3 _rotationAngle;

  template <class F>
  void Fields(F& f) {
    WeaponScript::Fields(f);
    f("_accelerationSpeed", _accelerationSpeed);
    f("_maxSpinnigSpeed", _maxSpinnigSpeed);
    f("_startSpinningClip", _startSpinningClip);
    f("_spinningClip", _spinningClip);
    f("_stopSpinningClip", _stopSpinningClip);
    f("_spinningAudioSource", _spinningAudioSource);
    f("_rotatorBone", _rotatorBone);
    f("_rotationAngle", _rotationAngle);
  }

  bool canShoot() const override;
  bool CanAim() const override { return false; }
  void SetView(bool isThirdPerson) override;
  void Start() override;
  void FixedUpdate() override;
  void FirstPersonLateUpdate() override;
  void Prepare(CombatCharacter& character, int weaponId, bool renew) override;
  bool isSpinning() const { return _isSpinning; }
  void set_isSpinning(bool on);
  void Spinning();
  void OnStartSpinning();
  void OnSpinning();
  void OnStopSpinning();

 private:
  void Play(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
  bool _isSpinning = false;
};

// A bullet that becomes a networked rocket on its first frame.
class RocketPTURS : public engine::Behaviour {
 public:
  std::string netRocketName;
  std::optional<DamageMessage> dm;
  template <class F>
  void Fields(F& f) {
    f("netRocketName", netRocketName);
  }
  void SetDamageParam(const DamageMessage& message);
  void Start() override;

  ENGINE_MESSAGES(RocketPTURS)
};

}  // namespace vexel
