/*
 * Builds message infos afresh on request, passing null for a view or an owner that cannot be
 * looked up.
 */
#include "game/net/photon/PMI.h"

#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {

PhotonMessageInfo PMI::Def() {
  return PhotonMessageInfo::Local(localCharacterView ? localCharacterView() : nullptr);
}

PhotonMessageInfo PMI::ForView(PhotonView& view) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  PlayerPtr owner = peer != nullptr ? peer->GetPlayerWithId(view.ownerId) : nullptr;
  PhotonMessageInfo info(owner, DizuvoNetwork::ServerTimestamp(), &view);
  // Taken from the view itself, so it is set even when owner is null.
  info.senderActor = view.ownerId;
  return info;
}

}  // namespace vexel
