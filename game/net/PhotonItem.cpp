/*
 * Spends a pick-up in two steps. OnTouch runs where the touching character is owned, announces the
 * touch to the other clients and applies the effect; _Touch runs on each client, blocks further
 * use there and lets the view's owner destroy the object.
 */
#include "game/net/PhotonItem.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {

void PhotonItem::OnTouch(Photon::NetComponent& character) {
  PhotonView* characterView = character.photonView();
  // A remote player's touch is handled on that player's client.
  if (_touched || characterView == nullptr || !characterView->isMine()) return;
  PhotonView* view = photonView();
  if (view == nullptr) {
    engine::Log::Error("PhotonItem needs a PhotonView on its object");
    return;
  }
  view->RPC("_Touch", PhotonTargets::Others);
  PhotonMessageInfo local(DizuvoNetwork::player(), DizuvoNetwork::ServerTimestamp(), characterView);
  local.local = true;
  // The RPC goes to the others only, so this client takes the same step by a direct call.
  _Touch(local);
  Photon::NetComponent* player = localCharacter ? localCharacter() : nullptr;
  if (auto* item = gameObject().GetComponent<IUsableItem>(); item != nullptr && player != nullptr) {
    item->Use(*player);
  } else {
    // The item is already spent by now, even though nobody received its effect.
    engine::Log::Warning("PhotonItem: no consumable or no local player character to apply it to");
  }
  _touched = true;
}

void PhotonItem::_Touch(const PhotonMessageInfo&) {
  _touched = true;  // this client's player can no longer use it
  PhotonView* view = photonView();
  if (view != nullptr && view->isMine()) DizuvoNetwork::Destroy(&gameObject());
}

}  // namespace vexel
