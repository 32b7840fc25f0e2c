#pragma once
// The brain of bomb and clan-war bomb games: it buys its weapons with the
// round money it earns, and on the defending side walks to a found bomb and
// defuses it when it is the one to do so. It is the bomb mode's bomb bot.
#include "game/actors/bots/BotScript.h"
#include "game/battle/modes/BombController.h"

namespace engine {
class Transform;
}

namespace vexel {

class BombBotBrain : public BotScript, public BombBotScript {
 public:
  int32_t _shopMoney = 0;
  engine::Ref<BombScript> _bomb;
  engine::Ref<engine::Transform> _bombTr;

  int32_t ShopMoney() const override { return _shopMoney; }
  void set_ShopMoney(int32_t value) override;
  void BombDetected(BombScript& bomb) override;

  FastInventory MakeInventory() override;
  void YouKilledPlayerFull(PlayerScript* other, int weaponType, bool isHeadshot) override;
  std::vector<int> WeaponsForPurchase() const;
  std::vector<int> GetMainWeapons() const;
  std::vector<int> GetSecondaryWeapons() const;

 protected:
  void InternalAwake() override;
  void InternalRespawn() override;
  void InternalUpdate() override;
  void NonTargetMovement() override;

 private:
  void ForgetBomb();
  bool InGame() const;
};

}  // namespace vexel
