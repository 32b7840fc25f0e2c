// What the facade hands the peer for rooms, friends, the master role and RPC
// routing, seen through a peer that records its calls.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/net/NetTesting.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

// Each operation stores its arguments and reports success without sending anything or changing the
// client state, so a test can call the facade repeatedly from the same state. A player lookup
// consults only the actor table and gives null for an unknown number.
class RecordingPeer : public NetworkingPeerBase {
 public:
  PlayerPtr GetPlayerWithId(int32_t id) const override {
    auto it = mActors.find(id);
    return it != mActors.end() ? it->second : nullptr;
  }
  bool OpLeaveRoom(bool becomeInactive) override {
    leaves.push_back(becomeInactive);
    return true;
  }
  bool OpFindFriends(const engine::StringArray& ids, const FindFriendsOptions&) override {
    friends = ids;
    return true;
  }
  bool OpCreateGame(const EnterRoomParams& p) override {
    created.push_back(p.RoomName);
    return true;
  }
  bool OpRaiseEvent(uint8_t code, const Value&, bool, const RaiseEventOptions& options) override {
    raised.push_back({code, options});
    return true;
  }
  void OpSetPropertiesOfActor(int32_t actorID, const Hashtable&, const Hashtable*, bool) override {
    actorWrites.push_back(actorID);
  }
  std::vector<int32_t> actorWrites;
  std::vector<bool> leaves;
  engine::StringArray friends;
  std::vector<std::string> created;
  std::vector<std::pair<uint8_t, RaiseEventOptions>> raised;
};

class Facade : public ::testing::Test {
 protected:
  // Ownership moves to the network state, and the raw pointer stays valid only as long as this
  // peer is installed. Connected to the master server is the starting state from which the tests
  // create, find or enter rooms.
  void SetUp() override {
    auto owned = NetworkingPeerBase::Make<RecordingPeer>("me");
    peer = owned.get();
    DizuvoNetwork::S().SetPeer(std::move(owned));
    peer->ClientState = ClientStateValue::ConnectedToMaster;
    peer->Server = ServerConnection::MasterServer;
  }
  // In a room of actors 1 (us) and 2 whose master is `master`.
  Room& EnterRoom(int32_t master, bool serverSide) {
    peer->ClientState = ClientStateValue::Joined;
    peer->ChangeLocalID(1, "-1");
    peer->AddNewPlayer(2, std::make_shared<PhotonPlayer>(false, 2, ""));
    auto room = std::make_shared<Room>("r", nullptr);
    room->IsLocalClientInside = true;
    room->SetMasterClientId(master);
    room->serverSideMasterClient = serverSide;
    // The peer has to share ownership of the room, because only a reference is returned to the
    // caller.
    peer->SetCurrentRoom(room);
    return *room;
  }
  Client client;
  RecordingPeer* peer = nullptr;
};

// An empty name reaches the peer unchanged while online.
TEST_F(Facade, CreateRoomOnlineSkipsTheNameCheck) {
  EXPECT_TRUE(DizuvoNetwork::CreateRoom(""));
  EXPECT_EQ(peer->created, (std::vector<std::string>{""}));
}

TEST_F(Facade, ABotsRecordKeepsItsPropertiesOnItsClient) {
  EnterRoom(1, true);
  Hashtable weapon{{Value("@w"), Value(int32_t{5})}};
  auto bot = std::make_shared<PhotonPlayer>(false, 0, "bot");  // actor 0: known to no server
  // Changes only the bot's own record. Had this been sent, the recorded writes would be {0, 1}
  // instead of {1}.
  bot->SetCustomProperties(&weapon);
  EXPECT_EQ(bot->CustomProperties.Get(Value("@w")), Value(int32_t{5}));
  DizuvoNetwork::SetPlayerCustomProperties(&weapon);
  EXPECT_EQ(peer->actorWrites, (std::vector<int32_t>{1})) << "only the local player's write goes out";
}

// All three calls ask to stay inactive. Outside a room the wish is passed on with a log message;
// in a room without a player time to live it becomes false; with 60000 set it stays true.
TEST_F(Facade, LeavingAskesForInactivityOnlyWhenTheRoomKeepsPlayers) {
  LogCapture log;
  DizuvoNetwork::LeaveRoom(true);
  EXPECT_TRUE(log.Contains("You don't have to call LeaveRoom() when you're not in one"));
  Room& room = EnterRoom(1, true);
  DizuvoNetwork::LeaveRoom(true);
  room.SetPlayerTtl(60000);
  DizuvoNetwork::LeaveRoom(true);
  EXPECT_EQ(peer->leaves, (std::vector<bool>{true, false, true}));
}

// Every entry equal to the local id "42" is dropped, duplicates included, and the rest keep their
// order.
TEST_F(Facade, FindFriendsLeavesOutTheLocalPlayer) {
  DizuvoNetwork::S().profilePlayerId = [] { return std::string("42"); };
  EXPECT_TRUE(DizuvoNetwork::FindFriends({"7", "42", "9", "42"}, {}));
  EXPECT_EQ(peer->friends, (engine::StringArray{"7", "9"}));
  // Offline mode is refused while connected, so the state is set back first. Offline, the search
  // returns false.
  peer->ClientState = ClientStateValue::PeerCreated;
  DizuvoNetwork::set_offlineMode(true);
  EXPECT_FALSE(DizuvoNetwork::FindFriends({"7"}, {}));
}

// The master is actor 2 and we are actor 1, so allocating a scene view yields -1. Passing true
// skips the role check and gives the first id, 1.
TEST_F(Facade, MasterRoleAndMasterOnlyOperations) {
  EnterRoom(2, false);
  LogCapture log;
  EXPECT_EQ(DizuvoNetwork::AllocateSceneViewID(), -1);
  EXPECT_TRUE(log.Contains("Only the Master Client can AllocateSceneViewID()"));
  EXPECT_EQ(DizuvoNetwork::AllocateSceneViewID(true), 1);
  DizuvoNetwork::DestroyPlayerObjects(2);
  EXPECT_TRUE(log.Contains("This is master: False"));
  DizuvoNetwork::set_logLevel(PhotonLogLevel::Full);
  // Drops the earlier messages, so the check below sees only what SetMasterClient logs. At Full
  // the message must be absent, because its level is compared for equality and not as a threshold.
  log.Clear();
  DizuvoNetwork::set_offlineMode(false);
  peer->ClientState = ClientStateValue::Joining;
  EXPECT_FALSE(DizuvoNetwork::SetMasterClient(*PhotonPlayer::Find(2)));
  EXPECT_FALSE(log.Contains("Can not SetMasterClient()")) << "only at Informational exactly";
  DizuvoNetwork::set_logLevel(PhotonLogLevel::ErrorsOnly);
}

// Without a server-side master role, the server's master group may not match the switched master,
// so the call names actor 2 directly. Once the room has that role, the group is used and no target
// actors are set.
TEST_F(Facade, RpcToTheMasterAfterASwitchGoesToThatPlayer) {
  EnterRoom(2, false);
  peer->hasSwitchedMC = true;
  PhotonView& view = client.SpawnView(1001);
  view.RPC("Hit", PhotonTargets::MasterClient, {Value(int32_t{1})});
  ASSERT_EQ(peer->raised.size(), 1u);
  EXPECT_EQ(peer->raised[0].second.TargetActors, (engine::IntArray{2}));
  peer->CurrentRoom()->serverSideMasterClient = true;
  view.RPC("Hit", PhotonTargets::MasterClient, {Value(int32_t{1})});
  EXPECT_EQ(peer->raised[1].second.Receivers, ReceiverGroup::MasterClient);
  EXPECT_FALSE(peer->raised[1].second.TargetActors);
}

// Offline mode alone does not count as being in a room, so the first call returns null. Clearing
// InstantiateInRoomOnly lifts that condition and the same call succeeds.
TEST_F(Facade, InstantiateOutsideARoomOnlyWhenAllowed) {
  engine::Templates::Register("Box", [](engine::SceneObject& root) { root.AddComponent<PhotonView>(); });
  peer->ClientState = ClientStateValue::PeerCreated;
  DizuvoNetwork::set_offlineMode(true);
  LogCapture log;
  EXPECT_EQ(DizuvoNetwork::Instantiate("Box", {}, engine::Quaternion::identity, 0), nullptr);
  EXPECT_TRUE(log.Contains("Failed to Instantiate prefab: Box. Client should be in a room."));
  DizuvoNetwork::S().InstantiateInRoomOnly = false;
  EXPECT_NE(DizuvoNetwork::Instantiate("Box", {}, engine::Quaternion::identity, 0), nullptr);
}

}  // namespace
}  // namespace vexel
