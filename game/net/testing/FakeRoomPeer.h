/*
 * Plugs the peer core into the in-process room: FakeRoomSettings makes a FakeRoomPeer, which owns
 * the transport and is also its listener. Calls go down through the Op methods, and the room's
 * answers come back through the three On callbacks as the inbox is dispatched. Settings and peers
 * hold only a reference to the room server, so it must outlive them.
 */
#pragma once
// A test backend on the in-process room stand-in: joins the one room, sends
// properties and events through it, and hands what arrives to the peer core
// and its dispatcher exactly as a real backend does.
#include <memory>

#include "game/net/NetworkingPeerBase.h"
#include "game/net/ServerSettings.h"
#include "game/net/testing/FakeRealtime.h"

namespace vexel::testing {

class FakeRoomPeer : public NetworkingPeerBase, public realtime::PeerListener {
 public:
  // The transport gets this object before it is fully built, which works because the PhotonPeer
  // constructor only stores the reference.
  explicit FakeRoomPeer(realtime::InProcessRoomServer& server) : transport_(*this, server) {}

  PeerStateValue PeerState() const override { return transport_.PeerState(); }
  PlayerPtr GetPlayerWithId(int32_t number) const override;
  int32_t ServerTimeInMilliSeconds() const override { return transport_.ServerTimeInMilliSeconds(); }
  bool OpSetPropertiesOfRoom(const engine::Hashtable& newProps, const engine::Hashtable* expected,
                             bool webForward) override;
  void OpSetPropertiesOfActor(int32_t actorID, const engine::Hashtable& customProps,
                              const engine::Hashtable* customPropsToCheck, bool webForward) override;
  void UpdatePeer() override;
  bool DispatchIncomingCommands() override { return transport_.DispatchIncomingCommands(); }
  void Disconnect() override { transport_.Disconnect(); }
  bool OpLeaveRoom(bool becomeInactive) override;
  bool OpRaiseEvent(uint8_t eventCode, const engine::Value& content, bool sendReliable,
                    const RaiseEventOptions& options) override;
  bool OpJoinRoom(const EnterRoomParams& opParams) override;
  // Creating and joining are the same operation here; the server opens the room on the first join.
  bool OpCreateGame(const EnterRoomParams& opParams) override { return OpJoinRoom(opParams); }
  bool ConnectAsSetup(const ServerSettings& serverSettings) override;

  void OnStatusChanged(int status) override;
  void OnOperationResponse(const realtime::OperationResponse& response) override;
  void OnEvent(const realtime::EventMessage& message) override;

 private:
  realtime::PhotonPeer transport_;
  // Set by OpJoinRoom and read when the client's own join event arrives, to decide whether
  // OnCreatedRoom is sent.
  bool creating_ = false;
};

class FakeRoomSettings : public ServerSettings {
 public:
  explicit FakeRoomSettings(realtime::InProcessRoomServer& server) : server_(server) {}
  // Peers made from the same settings share one server, and so meet in the same room.
  std::unique_ptr<NetworkingPeerBase> CreatePeer(const std::string& playerName) override {
    return NetworkingPeerBase::Make<FakeRoomPeer>(playerName, server_);
  }
  std::string ToString() const override { return "ServerSettings: in-process room"; }

 private:
  realtime::InProcessRoomServer& server_;
};

}  // namespace vexel::testing
