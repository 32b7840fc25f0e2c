#include "game/combat/CombatCharacter.h"

#include "game/combat/CombatBattleView.h"
#include "game/net/PhotonView.h"

namespace vexel {

bool DrivenHere(Pawn& pawn) {
  PhotonView* view = pawn.photonView();
  return view != nullptr && view->isMine();
}

bool CombatCharacter::drivenHere() { return DrivenHere(pawn()); }

int32_t CombatBattleView::playerOnlineId() const {
  CombatCharacter* local = localPlayer();
  return local != nullptr ? local->pawn().onlineId : -1;
}

}  // namespace vexel
