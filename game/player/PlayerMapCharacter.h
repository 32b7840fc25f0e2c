#pragma once
// What the map's objects (teleports, jump pads, lifts, loot) see of a player
// character: a small component beside PlayerScript that forwards to it.
#include "game/world/MapCharacter.h"

namespace vexel {

class PlayerScript;

class PlayerMapCharacter : public MapCharacter {
 public:
  bool dead() const override;
  int32_t viewType() const override;
  bool isMine() const override;
  int32_t onlineId() const override;
  int32_t currentWeapon() const override;
  engine::Vector3& moveDir() override;

  void TeleportTo(const engine::Vector3& position, const engine::Vector3& euler) override;
  void JumperPush(const engine::Vector3& direction, float force) override;
  bool HaveKeys(bool red, bool green, bool blue, bool gold) override;
  void ApplyDamage(const DamageMessage& damage) override;
  void GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips, bool dropCurrentWeapon, bool isWeaponLocal,
                    bool switchToNewWeapon) override;
  void GiveHealth(int32_t group, int32_t amount) override;
  void RestoreBullets(const std::array<int32_t, 4>& amounts) override;
  void SurvivalRespawn(engine::Transform& place) override;

 private:
  PlayerScript& character() const;
  engine::Vector3 spare_;
};

}  // namespace vexel
