#pragma once
// The peer without a transport: a connection only moves the client state, a
// room is local with the local player as actor 1, properties apply at once,
// RPCs run here and custom events loop back to the local subscribers.
#include <atomic>

#include "game/net/NetworkingPeerBase.h"

namespace vexel {

class NullPeer : public NetworkingPeerBase {
 public:
  NullPeer() = default;

  PeerStateValue PeerState() const override { return _peerState; }
  Room* CurrentRoom() const override { return currentRoom.get(); }
  int32_t ServerTimeInMilliSeconds() const override;
  bool OpSetPropertiesOfRoom(const engine::Hashtable& newProps, const engine::Hashtable* expected,
                             bool webForward) override;
  void OpSetPropertiesOfActor(int32_t actorID, const engine::Hashtable& customProps,
                              const engine::Hashtable* customPropsToCheck, bool webForward) override;
  void SetApp(const ServerSettings&, const std::string&) override {}
  bool OpLeaveRoom(bool becomeInactive) override;
  bool OpRaiseEvent(uint8_t eventCode, const engine::Value& customEventContent, bool sendReliable,
                    const RaiseEventOptions& raiseEventOptions) override;
  void RemoveInstantiatedGO(engine::SceneObject* go, bool localOnly) override;
  void ServerCleanInstantiateAndDestroy(int32_t, int32_t, bool) override {}
  void RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, const PlayerPtr& player, bool encrypt,
           const engine::ValueArray& parameters) override;
  bool OpFindFriends(const engine::StringArray&, const FindFriendsOptions&) override { return false; }
  bool OpJoinRoom(const EnterRoomParams& opParams) override;
  void FetchServerTimestamp() override {}
  bool ConnectAsSetup(const ServerSettings& serverSettings) override;
  bool ReconnectToMaster() override { return true; }
  bool AppliesPropertiesLocally() const override { return true; }

 private:
  std::atomic<PeerStateValue> _peerState{PeerStateValue::InitializingApplication};
};

}  // namespace vexel
