#pragma once
// The random-mode bot: the mode deals its loadout each life, and it drops no weapon.
#include "game/actors/bots/BotScript.h"

namespace vexel {

class RandomBotScript : public BotScript {
 public:
  FastInventory MakeInventory() override;

 protected:
  void InternalDie() override {}
};

}  // namespace vexel
