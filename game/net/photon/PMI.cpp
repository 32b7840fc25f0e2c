#include "game/net/photon/PMI.h"

#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"

namespace vexel {

PhotonMessageInfo PMI::Def() {
  PhotonView* view = localCharacterView ? localCharacterView() : nullptr;
  PhotonMessageInfo info(DizuvoNetwork::player(), DizuvoNetwork::ServerTimestamp(), view);
  info.local = true;
  return info;
}

PhotonMessageInfo PMI::ForView(PhotonView& view) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  PlayerPtr owner = peer != nullptr ? peer->GetPlayerWithId(view.ownerId) : nullptr;
  PhotonMessageInfo info(owner, DizuvoNetwork::ServerTimestamp(), &view);
  info.senderActor = view.ownerId;
  return info;
}

}  // namespace vexel
