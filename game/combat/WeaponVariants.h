#pragma once
// Weapons whose shot differs from the base: the burst rifle, the grenade
// launcher, the guided-missile launcher and the missile's one-frame bullet.
#include <memory>
#include <optional>
#include <string>

#include "game/combat/WeaponScript.h"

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
