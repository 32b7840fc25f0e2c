// The Photon peer's handling of answers and events, fed to it directly: the
// players of a join, the master client, callbacks and their order, and the
// refusal of what only the service may send.
#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/photon/PhotonTesting.h"

namespace vexel::photon {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using sdk::realtime::EventMessage;
using sdk::realtime::OperationResponse;
using sdk::realtime::ParameterTable;

Value B(int v) { return Value(static_cast<uint8_t>(v)); }

class PhotonEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = NetworkingPeerBase::Make<NetworkingPeer>("me", DozConnectionProtocol::Udp);
    peer = owned.get();
    DizuvoNetwork::S().SetPeer(std::move(owned));
    calls = &client.world.Spawn("calls").AddComponent<testing::Callbacks>();
  }
  // The game server's answer to a join: `local` among `actors`, with a
  // server-side master when `master` is above 0.
  void Enter(int32_t local, engine::IntArray actors, int32_t master, JoinType join = JoinType::JoinRoom) {
    peer->Server = ServerConnection::GameServer;
    peer->ClientState = ClientStateValue::Joining;
    peer->lastJoinType = join;
    EnterRoomParams params;
    params.RoomName = "r";
    peer->enterRoomParamsCache = params;
    Hashtable room;
    if (master > 0) room.Set(B(248), Value(master));
    ParameterTable p{{254, Value(local)}, {252, Value(actors)}};
    if (!room.empty()) p.Set(248, Value(room));
    peer->OnOperationResponse({226, 0, "", p});
    Event(255, local, {{252, Value(actors)}});
  }
  void Event(uint8_t code, int32_t sender, ParameterTable p = {}) { peer->OnEvent({code, sender, std::move(p)}); }

  vexel::testing::Client client;
  NetworkingPeer* peer = nullptr;
  testing::Callbacks* calls = nullptr;
};

TEST_F(PhotonEvents, JoinMakesTheOtherPlayersAndReportsTheJoin) {
  Enter(2, {1, 2, 3}, 1);
  EXPECT_EQ(peer->mActors.size(), 3u);
  EXPECT_FALSE(peer->GetPlayerWithId(1)->IsLocal);
  EXPECT_TRUE(peer->GetPlayerWithId(2)->IsLocal);
  EXPECT_EQ(calls->Count("OnJoinedRoom"), 1);
  EXPECT_EQ(calls->Count("OnCreatedRoom"), 0);
  EXPECT_EQ(DizuvoNetwork::masterClient()->ID(), 1);
  EXPECT_EQ(DizuvoNetwork::connectionStateDetailed(), ClientStateValue::Joined);
}

TEST_F(PhotonEvents, JoinOrCreateThatMadeTheRoomReportsItsCreation) {
  Enter(1, {1}, 1, JoinType::JoinOrCreateRoom);
  ASSERT_GE(calls->calls.size(), 2u);
  EXPECT_EQ(calls->Count("OnCreatedRoom"), 1);
  auto created = std::find(calls->calls.begin(), calls->calls.end(), "OnCreatedRoom");
  auto joined = std::find(calls->calls.begin(), calls->calls.end(), "OnJoinedRoom");
  EXPECT_LT(created, joined);
}

TEST_F(PhotonEvents, MasterClientOnLeave) {
  // No server-side master: the lowest actor takes over when the master leaves.
  Enter(4, {1, 3, 4}, 0);
  EXPECT_EQ(peer->mMasterClientId(), 1);
  Event(254, 1);
  EXPECT_EQ(peer->mMasterClientId(), 3);
  ASSERT_NE(calls->Last("OnMasterClientSwitched"), nullptr);
  EXPECT_EQ(PlayerOf(*calls->Last("OnMasterClientSwitched"))->ID(), 3);
  EXPECT_EQ(calls->Count("OnPhotonPlayerDisconnected"), 1);
}

TEST_F(PhotonEvents, LeaveNamingNoNewMasterKeepsIt) {
  Enter(2, {1, 2, 3}, 1);
  Event(254, 3, {{203, Value(int32_t{0})}});
  EXPECT_EQ(peer->mMasterClientId(), 1);
  EXPECT_EQ(calls->Count("OnMasterClientSwitched"), 0);
  Event(254, 1, {{203, Value(int32_t{2})}});
  EXPECT_EQ(peer->mMasterClientId(), 2);
  EXPECT_EQ(calls->Count("OnMasterClientSwitched"), 1);
}

TEST_F(PhotonEvents, WhatOnlyTheServiceOrTheServerDecidesIsRefusedFromPlayers) {
  Enter(2, {1, 2, 3}, 1);
  LogCapture log;
  Event(203, 1);  // "close connection" from the master: the client stays
  EXPECT_EQ(DizuvoNetwork::connectionStateDetailed(), ClientStateValue::Joined);
  Event(208, 1, {{245, Value(Hashtable{{B(1), Value(int32_t{3})}})}});  // the server owns the master choice
  EXPECT_EQ(peer->mMasterClientId(), 1);
  Event(230, 3, {{222, Value(Hashtable{{Value("fake"), Value(Hashtable{})}})}});  // a room list from a player
  EXPECT_TRUE(peer->mGameList.empty());
  Event(207, 3, {{245, Value(Hashtable{{B(0), Value(int32_t{-1})}})}});  // "destroy everything"
  EXPECT_TRUE(log.Contains("Refused event 208 from actor 1"));
  EXPECT_TRUE(log.Contains("Refused event 230 from actor 3"));
  EXPECT_TRUE(log.Contains("Refused event 207 from actor 3"));
  // A room's password flag comes only from the room server.
  Event(253, 3, {{253, Value(int32_t{0})}, {251, Value(Hashtable{{Value("pw"), Value(false)}})}});
  EXPECT_FALSE(DizuvoNetwork::room()->CustomProperties().Contains(Value("pw")));
}

TEST_F(PhotonEvents, MaxCcuAnswerDisconnectsThenReportsInOrder) {
  peer->Server = ServerConnection::MasterServer;
  LogCapture log;
  peer->OnOperationResponse({230, 32757, "full", {}});
  EXPECT_TRUE(log.Contains("Authentication failed: 'full' Code: 32757"));
  EXPECT_EQ(peer->ClientState, ClientStateValue::Disconnecting);
  ASSERT_EQ(calls->calls, (std::vector<std::string>{"OnPhotonMaxCccuReached", "OnConnectionFail"}));
  EXPECT_EQ(calls->values[1], Value(DisconnectCause::MaxCcuReached));
}

TEST_F(PhotonEvents, AlternativePortsAndClusters) {
  DizuvoNetwork::S().UseAlternativeUdpPorts = true;
  EXPECT_EQ(peer->RewritePorts("10.0.0.1:5055"), "10.0.0.1:27001");
  EXPECT_EQ(peer->RewritePorts("10.0.0.1:5058"), "10.0.0.1:27000");
  peer->TransportProtocol = DozConnectionProtocol::Tcp;
  EXPECT_EQ(peer->RewritePorts("10.0.0.1:5055"), "10.0.0.1:5055");
  DizuvoNetwork::S().UseAlternativeUdpPorts = false;
  peer->CallAuthenticate();  // not connected: nothing goes out, but the cluster is kept
  EXPECT_EQ(peer->cloudCluster, "*");
}

}  // namespace
}  // namespace vexel::photon
