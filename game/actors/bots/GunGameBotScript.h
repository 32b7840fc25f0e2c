#pragma once
// The gun-game bot: climbs the match's weapon ladder by its own kills and, on
// its last rung's kill, wins and ends the match for everybody.
#include "game/actors/bots/BotScript.h"

namespace vexel {

class GunGameBotScript : public BotScript {
 public:
  int _level = 0;
  int _killcnt = 0;

  FastInventory MakeInventory() override;
  void YouKilledPlayerFull(PlayerScript* other, int weaponType, bool isHeadshot) override;
};

}  // namespace vexel
