#pragma once
// Knives: melee weapons only; the first player to reach the score limit in
// kills ends the match for everybody, the result is by place.
#include "game/battle/modes/ShooterController.h"

namespace vexel {

class KnivesController : public ShooterController {
 public:
  int32_t _killCnt = 0;

  FastInventory MakeInventory() override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  bool CanDropWeapon(int32_t) override { return true; }
  void PlayerDeadByMe(PlayerScript& other) override;
  void OnEvent(uint8_t eventCode, const engine::Value& content, int32_t senderId) override;

 protected:
  void InternalAwake() override;
};

}  // namespace vexel
