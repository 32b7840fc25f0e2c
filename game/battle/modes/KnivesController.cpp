/*
 * Restricts a battle to the knife slot and ends it on kills. MakeInventory builds the loadout from
 * the player's own inventory and the shop's working set, then the overload strips it to one slot.
 * The client whose count reaches the limit raises the game-end event and ends its own match; the
 * others end theirs in OnEvent, which doesn't raise it again.
 */
#include "game/battle/modes/KnivesController.h"

#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"

namespace vexel {

namespace {
const FastInventar kEmpty(-1, -1);
}  // namespace

void KnivesController::InternalAwake() {
  ShooterController::InternalAwake();
  _canUseSpecItems = false;
  _canOpenShop = true;
  _canUseKillstreak = false;
  _autoRespawn = true;
}

FastInventory KnivesController::MakeInventory() {
  FastInventory fi;
  fi.fill(FastInventar::NONE);
  if (Vexel::GPS) fi = Vexel::GPS->CloneRealInventory();
  if (Vexel::IS) Vexel::IS->ScanClearFI(fi, true);
  // The knife chosen in the shop's working set A, else the player's own set A's.
  const FastInventar chosen = ShopTemporarySetAEntry(2);
  // Read before fi changes, because it decides both the knife used here and whether the shop's set
  // is rewritten below.
  const bool shopHasKnife = chosen.Type == InventarType::weapons;
  if (shopHasKnife) {
    fi[2] = chosen;
  } else if (fi[2].Type != InventarType::weapons && Vexel::GPS) {
    fi[2] = Vexel::GPS->FastInventarABC[0][2];
  }
  fi = MakeInventory(fi);
  // A knife already chosen in the shop is left alone; only a set without one takes over the
  // result.
  if (!shopHasKnife) RenewShopTemporarySetA(fi);
  return fi;
}

FastInventory KnivesController::MakeInventory(FastInventory fastInventar) {
  // Slot 2 passes through unchecked, so the caller must have put the knife there.
  for (size_t slot = 0; slot < fastInventar.size(); ++slot)
    if (slot != 2) fastInventar[slot] = kEmpty;
  return fastInventar;
}

void KnivesController::PlayerDeadByMe(PlayerScript& /*other*/) {
  if (_warmup) return;
  // Counted before the process test: a kill outside the running game still adds to the score but
  // can't end the match. With a limit of 20, the twentieth kill makes 20 >= 20 and ends it.
  ++_killCnt;
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  if (_killCnt >= bcs->gameMaxScore()) {
    RaiseGameEnd();
    EndGame(false, EndGameType::exit);
  }
}

void KnivesController::OnEvent(uint8_t eventCode, const engine::Value& content, int32_t senderId) {
  if (eventCode != kGameEndEvent || !AdmitGameEnd(*this, content, senderId, true)) return;
  EndGame(false, EndGameType::exit);
}

}  // namespace vexel
