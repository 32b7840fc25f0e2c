/*
 * Gives the fallback behaviour of a character that overrides nothing, worked out from its pawn,
 * along with the test of who controls a pawn.
 */
#include "game/combat/CombatCharacter.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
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

namespace vexel {

engine::Ray CombatCharacter::getCamRay() {
  engine::Transform& t = pawn().transform();
  // The height is added along world up: a pawn at y = 1 with aim height 1.5 aims from y = 2.5.
  return engine::Ray(t.position() + engine::Vector3::up * pawn().getAimHeight(), t.forward());
}

// The call is virtual, so overriding getCamRay moves the grenade's start as well.
engine::Vector3 CombatCharacter::throwGrenadePos() { return getCamRay().origin; }

void CombatCharacter::GetNewBullets(BulletGroup, int) {
  // Logs instead of ignoring the refill, so a character without an override is noticed.
  engine::Log::Error("combat: " + pawn().gameObject().name() + " takes no ammunition");
}

void CombatCharacter::GiveHealth(int, int) {
  engine::Log::Error("combat: " + pawn().gameObject().name() + " takes no health or armour");
}

}  // namespace vexel
