/*
 * Lets a bot earn its weapons: kills add to _killcnt, enough of them raise _level, and the level
 * decides what the next inventory holds. The kill handler then rebuilds the loadout through
 * MakeInventory and hands it to the character. Both methods look the controller up afresh through
 * Ladder() and have their own way out when there is none.
 */
#include "game/actors/bots/GunGameBotScript.h"

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/GunGameController.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/GunGameConfigObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {
// Null when no battle exists or when another game type's controller runs it, so callers check the
// result.
GunGameController* Ladder() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? dynamic_cast<GunGameController*>(bcs->gameTypeController_) : nullptr;
}
}  // namespace

FastInventory GunGameBotScript::MakeInventory() {
  GunGameController* ladder = Ladder();
  if (ladder == nullptr) {
    engine::Log::Warning("GunGameBotScript: no gun-game controller; the bot takes the plain loadout");
    return BotScript::MakeInventory();
  }
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  // The ladder deals by the bot's own _level. This must come before the speed is set, because the
  // weight is read from the weapon in slot 1; an unknown weapon counts as weight 0.
  inv = ladder->RealMakeInventory(inv, _level);
  const WeaponParamsObj* p = PlayerScript::WeaponParamsOf(inv[1].Num);
  SetBotSpeed(p != nullptr ? p->Weight : 0.0f);
  _cachedWeaponSetup.reset();  // the new weapon gets a setup of its own
  return inv;
}

void GunGameBotScript::YouKilledPlayerFull(PlayerScript*, int, bool) {
  GunGameController* ladder = Ladder();
  if (ladder == nullptr || ladder->isWarmup()) return;
  ++_killcnt;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  const int killsInRow = GunGameController::config ? GunGameController::config->killsInRow : 2;
  // With killsInRow at 3, the first two kills stop here and the third climbs. On the last rung,
  // _finalLevel - 1, a single kill passes.
  if (_killcnt < killsInRow && _level != ladder->_finalLevel - 1) return;
  _killcnt = 0;
  ++_level;
  if (_level >= ladder->_finalLevel) {
    // The room learns of the win as from a player; here the match ends at once.
    RaiseGameEnd();
    ladder->EndGame(false, EndGameType::exit);
  }
  if (PlayerScript* ps = _ps.get()) {
    ps->SetFastInventar(MakeInventory());
    ps->ChoseFirstAvailWeapon();
  }
}

}  // namespace vexel
