#pragma once
// Duel: team deathmatch of two, kills scored without assists, the spawn point
// away from the rival.
#include "game/battle/modes/TeamShooterController.h"

namespace vexel {

class DuelController : public TeamShooterController {
 public:
  void PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t weaponType, bool isHeadshot,
                    double time) override;
  engine::Transform* findSpawnPos(int32_t team) override;
};

// Team blitz: enters at once; the spawn side and point away from the living characters.
class TeamBlitzController : public TeamShooterController {
 public:
  void EnterGame(int32_t team) override;
  engine::Transform* findSpawnPos(int32_t team) override;
};

// Team sniper: one sniper-class weapon and the melee weapon; other weapons do no damage.
class TeamSniperController : public TeamShooterController {
 public:
  FastInventory MakeInventory() override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  bool ValidateDamage(Pawn* killer, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                      const engine::Vector3& damagePos, double time) override;

 protected:
  void InternalAwake() override;
};

// Random: one random weapon per spawn beside the melee weapon.
class RandomController : public TeamShooterController {
 public:
  void BeginGame() override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  using TeamShooterController::MakeInventory;
  bool CanDropWeapon(int32_t) override { return false; }

 protected:
  void InternalAwake() override;
};

}  // namespace vexel
