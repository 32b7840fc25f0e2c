#pragma once
// Small weapon components: the bomb of the bomb modes, planted by holding fire
// on a floor; the launcher that shows its loaded rocket; and the floating,
// turning weapon model placed in a map.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "game/combat/WeaponScript.h"

namespace vexel {

class WeaponBomb : public WeaponScript {
 public:
  bool _init = false;  // a plant is in progress
  float rechargingWeaponStart = 0;
  float reloadTime = 5;
  std::string prefabName = "Assets26/BombDrop";
  engine::Vector3 _initialPos;

  template <class F>
  void Fields(F& f) {
    WeaponScript::Fields(f);
    f("reloadTime", reloadTime);
    f("prefabName", prefabName);
  }

  // Makes no sound, bullet, muzzle effect or shot event.
  void WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                  const DamageMessage& dm) override;
  // Starts a plant where the owner looks at a floor within 2 units.
  void PrimaryAttack(int numWeapon, const engine::Vector3& shotPoint, const DamageMessage& dm) override;
  bool plantsOnAttack() const override { return true; }
  void UpdateHUD();
  void Update() override;
};

class WeaponRPGScript : public WeaponScript {
 public:
  engine::Ref<engine::SceneObject> rocket;
  template <class F>
  void Fields(F& f) {
    WeaponScript::Fields(f);
    f("rocket", rocket);
  }
  void WeaponShot(const std::shared_ptr<engine::Template>& bulletGO, engine::Vector3 hitPoint,
                  const DamageMessage& dm) override;
  void ReRocket();

 private:
  ENGINE_MESSAGES(WeaponRPGScript)
};

class WeaponOnTheMapScript : public engine::Behaviour {
 public:
  float flyingHeightAmp = 0.2f;
  float flyingHeightPeriod = 2;
  float flyingRotationSpeed = 1.5f;
  float height = 0.5f;
  template <class F>
  void Fields(F& f) {
    f("flyingHeightAmp", flyingHeightAmp);
    f("flyingHeightPeriod", flyingHeightPeriod);
    f("flyingRotationSpeed", flyingRotationSpeed);
    f("height", height);
  }
  void Update() override;
};

}  // namespace vexel
