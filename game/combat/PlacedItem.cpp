/*
 * Ties a placed object to the character that placed it. A copy from another client first passes
 * AcceptInstantiation, which checks the sent id against the sender; a subclass then runs one of
 * the three lookup routines, which report through SetOwnerFound. The lookups read the current
 * battle view afresh on each try, because it or the character may not exist yet when the object
 * appears.
 */
#include "game/combat/PlacedItem.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Value;
using engine::ValueArray;

CombatCharacter* PlacedItem::ownerCharacter() const { return dynamic_cast<CombatCharacter*>(_owner.get()); }

// Unlike the rocket's check, a missing view counts as owned here.
bool PlacedItem::owned() {
  PhotonView* view = photonView();
  return view == nullptr || view->isMine();
}

bool PlacedItem::MarkedOwner(Pawn& owner) {
  CombatBattleView* battle = CombatBattleView::current;
  // Without a battle the rule for modes other than teams applies.
  const bool teams = battle != nullptr && battle->gameMode() == GameMode::teams;
  return teams ? owner.getTeam() == 1 : owner.type != 0;
}

void PlacedItem::ShowOwnerMesh(engine::SceneObject& root, Pawn* owner, const std::shared_ptr<engine::Mesh>& mesh) {
  if (owner == nullptr || !mesh || !MarkedOwner(*owner)) return;
  if (auto* filter = root.GetComponentInChildren<engine::MeshFilter>(true)) filter->sharedMesh = mesh;
}

// The id must be at least 1000, belong to a character known here and be controlled by the sender:
// actor 2 naming a character that actor 3 drives is refused. The null tests come first because the
// later ones dereference what they check.
bool PlacedItem::ValidData(const ValueArray& data, int32_t sender, NetworkingPeerBase* peer) {
  if (data.size() != 1 || peer == nullptr || sender == 0) return false;
  const int32_t* id = data[0].TryGet<int32_t>();
  CombatBattleView* battle = CombatBattleView::current;
  if (id == nullptr || *id < 1000 || battle == nullptr || battle->FindPlayerById(*id) == nullptr) return false;
  return peer->ViewController(*id) == sender;
}

void PlacedItem::KeepOutOfPool(engine::SceneObject& object) {
  if (auto pool = std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool())) pool->NeverReuse(object);
}

bool PlacedItem::AcceptInstantiation() {
  // Comes before the early return, so the placing client's own object is kept out of the pool as
  // well as accepted and refused copies.
  KeepOutOfPool(gameObject());
  PhotonView* view = photonView();
  if (view == nullptr || view->isMine()) return true;
  const ValueArray* data = view->instantiationData();
  if (data != nullptr && ValidData(*data, view->CreatorActorNr(), DizuvoNetwork::networkingPeer())) return true;
  engine::Log::Error("PlacedItem: refused the placed " + gameObject().name() + " of actor " +
                     std::to_string(view->CreatorActorNr()) + ": " + (data ? Value(*data).ToString() : "no data"));
  // Affects this client's copy alone; nothing is destroyed over the network.
  gameObject().SetActive(false);
  return false;
}

CombatCharacter* PlacedItem::ViewOwnerCharacter() {
  CombatBattleView* battle = CombatBattleView::current;
  PhotonView* view = photonView();
  return battle != nullptr && view != nullptr ? battle->FindCharacterByPP(view->OwnerActorNr()) : nullptr;
}

// Tries at once, then once a second with no limit, until the view owner's character appears.
engine::Routine PlacedItem::LookupWaitForPlayer() {
  for (;;) {
    if (CombatCharacter* found = ViewOwnerCharacter()) {
      SetOwnerFound(&found->pawn());
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
}

engine::Routine PlacedItem::LookupDataFirst() {
  PhotonView* view = photonView();
  const ValueArray* data = view != nullptr ? view->instantiationData() : nullptr;
  if (data != nullptr && !data->empty()) {
    CombatBattleView* battle = CombatBattleView::current;
    const int32_t* id = (*data)[0].TryGet<int32_t>();
    CombatCharacter* found = battle != nullptr && id != nullptr ? battle->FindPlayerById(*id) : nullptr;
    // Data settles the matter in one try: an id that finds nobody reports null, and no retry
    // follows. A subclass must therefore accept null in SetOwnerFound.
    SetOwnerFound(found != nullptr ? &found->pawn() : nullptr);
    co_return;
  }
  co_await LookupWaitForPlayer();
}

// The condition is tested again each frame, so the routine also ends when SetOwner supplies the
// owner in the meantime.
engine::Routine PlacedItem::LookupEachFrame() {
  // The placing client writes one element, so the view owner's character is
  // always the one (a longer array is refused before this runs).
  while (!ownerKnown()) {
    if (CombatCharacter* found = ViewOwnerCharacter()) {
      SetOwnerFound(&found->pawn());
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace vexel
