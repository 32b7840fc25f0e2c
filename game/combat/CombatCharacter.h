#pragma once
// What hits need of a player character; the player character implements it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/Pawn.h"
#include "game/data/ItemEnums.h"

namespace engine {
class Animator;
class Transform;
}

namespace vexel {

class WeaponScript;

class CombatCharacter {
 public:
  virtual ~CombatCharacter() = default;
  // Its team (getTeam) and online id are the pawn's.
  virtual Pawn& pawn() = 0;
  // This client controls the character's view (its own player or its own bot).
  virtual bool drivenHere();

  // What a weapon reads and sets of the character holding it.
  virtual bool aimMode() { return false; }
  virtual bool IsCrouch() { return false; }
  virtual bool paused() { return false; }
  virtual int shotsInRow() { return 0; }
  // Game time of the last shot; far in the past before one.
  virtual float lastShotTime() { return -1000.0f; }
  virtual bool FireOnButtonUp() { return false; }
  virtual bool controlFire1Down() { return false; }
  // The fire control is held this frame (controlFire1), not only pressed.
  virtual bool fireHeld() { return false; }
  // The eye camera's node; null without one.
  virtual engine::Transform* CameraTransform() { return nullptr; }
  virtual engine::Vector3 getVelocity() { return engine::Vector3::zero; }
  virtual void PlayStepSound() {}
  // The reload flag (rechargingWeapon) the weapon clears when a shell-by-shell reload closes.
  virtual void set_rechargingWeapon(bool) {}
  // The spread penalty added to a weapon's base spread.
  virtual float CurrentAccuracy() { return 0.0f; }
  // Shown in third person (_view3face).
  virtual bool view3face() { return false; }
  // The body's animator (third-person look); null without one.
  virtual engine::Animator* bodyAnimator() { return nullptr; }
  // The length of moveDir, and the speed above which the character runs (walkSpeed).
  virtual float moveSpeed() { return 0.0f; }
  virtual float walkSpeed() { return 0.0f; }
  // Takes the weapon out of the character's slots (RemoveWeapon).
  virtual void RemoveWeapon(int32_t /*weaponId*/) {}
  // The weapon in hand; null: the one asking.
  virtual WeaponScript* currentWeapon() { return nullptr; }

  // What battle items use: the aim ray, where a thrown grenade starts, and
  // the refills of ammunition (0: each weapon's pickup amount) and of health
  // (kind 10) or armour (kind 11).
  virtual engine::Ray getCamRay();
  virtual engine::Vector3 throwGrenadePos();
  virtual void GetNewBullets(BulletGroup /*group*/, int /*amount*/);
  virtual void GiveHealth(int /*kind*/, int /*amount*/);
  // Rounds back per weapon slot, as four two-letter server codes (the bullets item).
  virtual void RestoreBullets(std::string_view /*codes*/) {}
  // A bot character (checkIsBot), whose melee swings may miss.
  virtual bool isBotCharacter() { return false; }

  // What dropped weapons ask: the network time the character was made (-1:
  // unknown), the game time of its last state record (copies), and taking a
  // picked-up weapon with the dropper's rounds and setup (not its own, held at once).
  virtual double InstantiationTime() { return -1; }
  virtual float lastStateTime() { return 0; }
  virtual void TakeDroppedWeapon(int32_t /*weaponId*/, int32_t /*bullets*/, int32_t /*clips*/,
                                 const std::vector<int>& /*setup*/) {}
};

// This client controls the pawn's networked view; false without one.
bool DrivenHere(Pawn& pawn);

}  // namespace vexel
