/*
 * Asks the match's mode controller for a fresh loadout, leaving the slots empty if there is no
 * controller, then sets the bot's speed from the weapon in slot 1.
 */
#include "game/actors/bots/RandomBotScript.h"

#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

FastInventory RandomBotScript::MakeInventory() {
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  if (BattleControllerScript* bcs = Vexel::BCS.get(); bcs != nullptr && bcs->gameTypeController_ != nullptr)
    inv = bcs->gameTypeController_->MakeInventory(inv);
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(inv[1].Num);
  SetBotSpeed(p != nullptr ? p->Weight : 0.0f);
  // A setup cached for the previous weapon must not carry over to this one.
  _cachedWeaponSetup.reset();
  return inv;
}

}  // namespace vexel
