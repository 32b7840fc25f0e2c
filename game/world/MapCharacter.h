#pragma once
// What the map's objects use of a character (the player character implements
// it; tests use a fake). Found on the character's objects by component.
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"

namespace vexel {

class MapCharacter : public engine::Behaviour {
 public:
  // Layers characters are put on: this client's own player, every other one.
  static constexpr int kOwnPlayerLayer = 9;
  static constexpr int kOtherPlayerLayer = 10;

  virtual bool dead() const = 0;
  // 0 when this client drives the character without a networked view.
  virtual int32_t viewType() const = 0;
  // Whether this client drives the character (its own player or a bot it runs).
  virtual bool isMine() const = 0;
  virtual int32_t onlineId() const = 0;
  virtual int32_t currentWeapon() const = 0;
  // The follow camera's transform, which takes "SetPosition"; null when none.
  virtual engine::Transform* CameraTransform() { return nullptr; }
  // The character's move speed; the lift adds to its vertical part.
  virtual engine::Vector3& moveDir() = 0;

  virtual void TeleportTo(const engine::Vector3& position, const engine::Vector3& euler) = 0;
  virtual void JumperPush(const engine::Vector3& direction, float force) = 0;
  virtual bool HaveKeys(bool red, bool green, bool blue, bool gold) = 0;
  virtual void ApplyDamage(const DamageMessage& damage) = 0;
  virtual void GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips, bool dropCurrentWeapon,
                            bool isWeaponLocal, bool switchToNewWeapon) = 0;
  // Health (group 10) or armour (11) up to the most.
  virtual void GiveHealth(int32_t group, int32_t amount) = 0;
  // Rounds back per weapon slot: at most each weapon's pick-up amount, up to its most.
  virtual void RestoreBullets(const std::array<int32_t, 4>& amounts) = 0;
  // Asks this dead character's owner to bring it back at `place`.
  virtual void SurvivalRespawn(engine::Transform& place) = 0;

  // The message a teleport trigger's wire sends: the target cell alone, so
  // the character keeps its facing.
  void Teleport(const engine::Vector3& cell);

  ENGINE_MESSAGES(MapCharacter)
};

}  // namespace vexel
