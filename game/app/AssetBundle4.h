#pragma once
// Holder of pack "Assets4": the sound templates the registry plays clips on,
// footstep and impact sounds by surface, and the game's sound effects.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicMaterial.h"

namespace vexel {

class AssetBundle4 : public engine::Behaviour {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  struct FootStepMaterials {
    std::shared_ptr<engine::PhysicMaterial> material;
    std::shared_ptr<engine::Template> bulletSparks;  // may be none
    std::vector<Clip> footStep;
    Clip bulletImpactSound;  // may be none
    template <class F>
    void Fields(F& f) {
      f("material", material);
      f("bulletSparks", bulletSparks);
      f("footStep", footStep);
      f("bulletImpactSound", bulletImpactSound);
    }
  };
  struct ShellDropSounds {
    int WeaponGroup = 0;
    std::vector<Clip> Clips;
    template <class F>
    void Fields(F& f) {
      f("WeaponGroup", WeaponGroup);
      f("Clips", Clips);
    }
  };

  std::shared_ptr<engine::Template> soundPrefab;    // positional sounds
  std::shared_ptr<engine::Template> soundPrefab2D;  // flat sounds
  std::vector<FootStepMaterials> footStepMaterials;
  std::vector<Clip> footStep;
  Clip JumpSound;
  Clip killSound, killHeadshotSound;  // the local player's kills; may be none
  Clip endBattle;  // the end screen's card
  std::vector<Clip> defaultBulletImpactSounds;
  std::vector<ShellDropSounds> ShellsSounds;
  std::vector<Clip> painSounds, damageSound, AimSounds, pickupSounds, mountSounds, GrenadeCollisionSounds,
      WeaponCollisionSounds;
  Clip playergetknife, gunleaderswich, survivalCarSiren, StartDefuseBombClip, BombFoundClip;

  // The entry of that surface (the same object, else the same name); -1 when none.
  int FindSoundIndex(const engine::PhysicMaterial* material) const;
  // A random clip of the weapon group's entry; none for melee (0), special (6)
  // and groups without an entry.
  Clip FindShellDropSoundIndex(int weaponGroup) const;

  void Awake() override;
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("soundPrefab", soundPrefab);
    f("soundPrefab2D", soundPrefab2D);
    f("footStepMaterials", footStepMaterials);
    f("footStep", footStep);
    f("JumpSound", JumpSound);
    f("killSound", killSound);
    f("killHeadshotSound", killHeadshotSound);
    f("endBattle", endBattle);
    f("defaultBulletImpactSounds", defaultBulletImpactSounds);
    f("ShellsSounds", ShellsSounds);
    f("painSounds", painSounds);
    f("damageSound", damageSound);
    f("AimSounds", AimSounds);
    f("pickupSounds", pickupSounds);
    f("mountSounds", mountSounds);
    f("GrenadeCollisionSounds", GrenadeCollisionSounds);
    f("WeaponCollisionSounds", WeaponCollisionSounds);
    f("playergetknife", playergetknife);
    f("gunleaderswich", gunleaderswich);
    f("survivalCarSiren", survivalCarSiren);
    f("StartDefuseBombClip", StartDefuseBombClip);
    f("BombFoundClip", BombFoundClip);
  }
};

}  // namespace vexel
