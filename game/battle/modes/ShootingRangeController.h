#pragma once
// Shooting range: practice without a time limit that spends no items; the
// player leaves through the menus.
#include "game/battle/GameTypeControllerBase.h"

namespace vexel {

class ShootingRangeController : public GameTypeControllerBase {
 public:
  void BeginGame() override;

 protected:
  void InternalAwake() override;
};

// The empty controller of the horde: the base rules.
class HordeController : public GameTypeControllerBase {};

}  // namespace vexel
