// Two or three clients of the game's own network facade against the room
// server on 127.0.0.1 (ports picked by the system): the walk through the name
// server to a region's master and on to the game server, the lobby's room
// list, properties and compare-and-set, views, RPCs, instantiation, the
// master switch, rejoining after a lost connection, room passwords and the
// ping-based region pick.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/core/Template.h"
#include "engine/prefs/Prefs.h"
#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/photon/PhotonRegions.h"
#include "game/net/photon/PhotonTesting.h"
#include "sdk/realtime/PingMono.h"
#include "servers/room/TestWorld.h"

namespace vexel::photon {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using engine::ValueArray;
using servers::room::testing::EnetWorld;
using servers::room::testing::TestConfig;
using photon::testing::Callbacks;

// The template's registration, the facade's set of networked templates and Instantiate all use
// this one name and have to agree on it.
constexpr const char* kCube = "PhotonCube";

// Returns a new object at each call, so a test can alter its settings without touching another
// client's.
std::shared_ptr<PUNServerSettings> CloudSettings(CloudRegionCode region = CloudRegionCode::eu) {
  auto settings = std::make_shared<PUNServerSettings>();
  settings->AppID = "app";
  settings->UseCloud("app", region);
  return settings;
}

// One player: its own world and facade, with the game's networked template.
struct PhotonClient : vexel::testing::Client {
  explicit PhotonClient(const std::string& name) {
    engine::Templates::Register(kCube, [](engine::SceneObject& root) {
      auto& view = root.AddComponent<PhotonView>();
      view.synchronization = ViewSynchronization::Unreliable;
      // The view observes the root's transform, which is what the streaming and forged-update
      // checks move and compare.
      view.ObservedComponents.emplace_back(&root.transform());
      root.AddComponent<vexel::testing::HitTarget>();
    });
    DizuvoNetwork::S().networkedTemplates.insert(kCube);
    DizuvoNetwork::set_sendRate(500);
    // Connect waits for JoinedLobby, a state the client wouldn't reach by itself with this
    // switched off.
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
    recorder = &world.Spawn("recorder").AddComponent<Callbacks>();
  }
  // The facade is static and several clients live in one process, so each has to be made current
  // before its world runs.
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  // Casts to a reference, so a peer of another kind throws instead of giving null. The suite's
  // InstallPhotonPeer has to come first.
  NetworkingPeer& photon() { return dynamic_cast<NetworkingPeer&>(peer()); }
  // Leaves this client current afterwards, as Target and state() do. A condition that then reads
  // another client's facade has to switch to that client first.
  engine::SceneObject* Object(int32_t viewId) {
    MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? &v->gameObject() : nullptr;
  }
  vexel::testing::HitTarget* Target(int32_t viewId) {
    engine::SceneObject* o = Object(viewId);
    return o != nullptr ? o->GetComponent<vexel::testing::HitTarget>() : nullptr;
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  Callbacks* recorder = nullptr;
};

class PhotonRoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once, ahead of any PhotonClient, so that the clients' facades get the Photon peer that
    // photon() expects.
    InstallPhotonPeer();
  }
  void SetUp() override {
    // A server that failed to start stops the test here instead of letting each wait run into its
    // time limit.
    ASSERT_TRUE(server.started());
    NetworkingPeer::NameServerHost = server.name();
  }
  void TearDown() override {
    // The clients go while the server still runs. Afterwards no client is left current, so the
    // static facade doesn't refer to a destroyed one.
    clients.clear();
    DizuvoNetwork::Use(nullptr);
  }

  PhotonClient& Add(const std::string& name) {
    // Each client sits behind its own pointer, so the references the tests hold stay valid when
    // the vector grows.
    clients.push_back(std::make_unique<PhotonClient>(name));
    return *clients.back();
  }
  // Frames every client until `done` holds (5 s at most).
  bool PumpUntil(const std::function<bool()>& done) {
    // Every client gets its frame, since an answer to one often depends on another's traffic.
    // Whichever client was current before, it may be a different one afterwards, which is why
    // tests call MakeCurrent again before using the facade.
    return vexel::testing::FrameUntil([&] { for (auto& c : clients) c->Frame(); }, done, 5000);
  }
  void PumpFor(int ms) {
    // The deadline is the condition itself. PumpUntil's own limit still applies, so waits have to
    // stay under 5000 ms.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([until] { return std::chrono::steady_clock::now() >= until; });
  }
  // True only once the client stands in the lobby. The default settings are built anew for each
  // call.
  bool Connect(PhotonClient& c, std::shared_ptr<PUNServerSettings> settings = CloudSettings()) {
    c.MakeCurrent();
    if (!DizuvoNetwork::ConnectUsingSettings(std::move(settings), "1.0")) return false;
    return PumpUntil([&c] { return c.state() == ClientStateValue::JoinedLobby; });
  }
  static std::shared_ptr<RoomOptions> Options(int32_t playerTtl = 0) {
    // "m" is listed in the lobby and "mcfg" is not, which lets a test tell the two kinds of room
    // property apart. With a playerTtl of 0 no time is granted for a return; the rejoin test
    // passes 60000.
    auto o = std::make_shared<RoomOptions>();
    o->MaxPlayers = 4;
    o->PlayerTtl = playerTtl;
    o->publishUserIdField = true;
    o->CustomRoomProperties = Hashtable{{Value("m"), Value("dm")}, {Value("mcfg"), Value(engine::IntArray{1})}};
    o->CustomRoomPropertiesForLobby = {"m", "pw", "r"};
    return o;
  }
  // A creates "arena" by join-or-create; the others join it.
  void EnterArena(std::vector<PhotonClient*> joiners, int32_t playerTtl = 0, const std::string& password = {}) {
    // The first client added creates the room, so it becomes actor 1 and must not be among the
    // joiners.
    PhotonClient& a = *clients.front();
    a.MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinOrCreateRoom("arena", Options(playerTtl), nullptr, nullptr, password));
    ASSERT_TRUE(PumpUntil([&a] { return a.state() == ClientStateValue::Joined; }));
    // Each joiner is in before the next one starts, so actor numbers follow the order of the list:
    // {&b, &c} become 2 and 3.
    for (PhotonClient* c : joiners) {
      c->MakeCurrent();
      ASSERT_TRUE(DizuvoNetwork::JoinRoom("arena"));
      ASSERT_TRUE(PumpUntil([c] { return c->state() == ClientStateValue::Joined; }));
    }
    // Being joined doesn't yet mean that the others have heard of it. This waits until every
    // client inside the room counts all of them; a client still in the lobby is passed over.
    size_t everyone = joiners.size() + 1;
    ASSERT_TRUE(PumpUntil([&] {
      for (auto& c : clients) {
        c->MakeCurrent();
        if (DizuvoNetwork::inRoom() && DizuvoNetwork::playerList().size() != everyone) return false;
      }
      return true;
    }));
  }

  EnetWorld server;
  std::vector<std::unique_ptr<PhotonClient>> clients;
};

TEST_F(PhotonRoom, ConnectsThroughTheNameServerListsAndJoinsRooms) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  // Both have left the name server by now and stand on the region's master, and each callback has
  // come exactly once.
  for (PhotonClient* c : {&a, &b}) {
    c->MakeCurrent();
    EXPECT_EQ(DizuvoNetwork::Server(), ServerConnection::MasterServer);
    EXPECT_EQ(DizuvoNetwork::CloudRegion(), CloudRegionCode::eu);
    EXPECT_EQ(DizuvoNetwork::ServerAddress(), server.master());
    EXPECT_EQ(c->recorder->Count("OnConnectedToPhoton"), 1);
    EXPECT_EQ(c->recorder->Count("OnJoinedLobby"), 1);
    EXPECT_FALSE(c->photon().tokenCache.empty());
  }

  a.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("arena", Options(), nullptr));
  ASSERT_TRUE(PumpUntil([&] {
    // The list is read while b is current, and a.state() comes last because it makes a current.
    // The other way round, a's list would be counted.
    b.MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 1 && a.state() == ClientStateValue::Joined;
  }));
  b.MakeCurrent();
  std::shared_ptr<RoomInfo> listed = DizuvoNetwork::GetRoomList().front();
  EXPECT_EQ(listed->Name(), "arena");
  EXPECT_EQ(listed->MaxPlayers(), 4);
  EXPECT_EQ(listed->CustomProperties().Get(Value("m")), Value("dm"));
  EXPECT_FALSE(listed->CustomProperties().Contains(Value("mcfg")));  // not listed in the lobby
  EXPECT_FALSE(listed->IsPasswordProtected());

  ASSERT_TRUE(DizuvoNetwork::JoinRoom("arena"));
  ASSERT_TRUE(PumpUntil([&] {
    // state() makes b current: a's own list is read after it.
    if (b.state() != ClientStateValue::Joined) return false;
    a.MakeCurrent();
    return DizuvoNetwork::playerList().size() == 2;
  }));
  // The creator gets both callbacks, while the joiner gets just OnJoinedRoom. The creator also
  // hears of one other player, not of itself.
  EXPECT_EQ(a.recorder->Count("OnCreatedRoom"), 1);
  EXPECT_EQ(a.recorder->Count("OnJoinedRoom"), 1);
  EXPECT_EQ(a.recorder->Count("OnPhotonPlayerConnected"), 1);
  EXPECT_EQ(b.recorder->Count("OnCreatedRoom"), 0);
  EXPECT_EQ(b.recorder->Count("OnJoinedRoom"), 1);
  a.MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::Server(), ServerConnection::GameServer);
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 1);
  EXPECT_EQ(PhotonPlayer::Find(2)->NickName(), "bob");
  b.MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 2);
  EXPECT_EQ(DizuvoNetwork::masterClient()->ID(), 1);
  EXPECT_EQ(PhotonPlayer::Find(1)->NickName(), "alice");
  // Not listed in the lobby, yet it arrives with the join: the lobby filter doesn't limit what
  // members see.
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("mcfg")), Value(engine::IntArray{1}));

  // Leaving goes back to the master server.
  ASSERT_TRUE(DizuvoNetwork::LeaveRoom(false));
  // The client passes from the game server back to the master and into the lobby without a further
  // call by the test.
  ASSERT_TRUE(PumpUntil([&] { return b.state() == ClientStateValue::JoinedLobby; }));
  EXPECT_EQ(b.recorder->Count("OnLeftRoom"), 1);
  ASSERT_TRUE(PumpUntil([&] {
    a.MakeCurrent();
    return DizuvoNetwork::playerList().size() == 1;
  }));
  EXPECT_EQ(a.recorder->Count("OnPhotonPlayerDisconnected"), 1);
}

TEST_F(PhotonRoom, FriendsAndStatistics) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  // Only a enters the room; b stays on the master server, where friends are looked up and players
  // on the master are counted.
  EnterArena({});
  b.MakeCurrent();
  EXPECT_GE(DizuvoNetwork::countOfPlayersOnMaster(), 1);
  ASSERT_TRUE(DizuvoNetwork::FindFriends({"alice", "nobody"}, {}));
  EXPECT_FALSE(DizuvoNetwork::FindFriends({"alice"}, {}));  // one lookup at a time
  // The age is 0 while the lookup is under way and above 0 once the list has arrived.
  EXPECT_EQ(DizuvoNetwork::FriendsListAge(), 0);
  ASSERT_TRUE(PumpUntil([] { return DizuvoNetwork::Friends().size() == 2; }));
  // The answers stand in the order of the names asked for, so index 0 is "alice" and index 1 is
  // "nobody".
  EXPECT_TRUE(DizuvoNetwork::Friends()[0].IsInRoom());
  EXPECT_EQ(DizuvoNetwork::Friends()[0].Room, "arena");
  EXPECT_FALSE(DizuvoNetwork::Friends()[1].IsOnline);
  EXPECT_GT(DizuvoNetwork::FriendsListAge(), 0);
}

TEST_F(PhotonRoom, PropertiesAndCompareAndSet) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  EnterArena({&b});

  a.MakeCurrent();
  Hashtable warmup{{Value("wrmu"), Value(0.0f)}};
  DizuvoNetwork::room()->SetCustomProperties(&warmup);
  Hashtable team{{Value("t"), Value(int32_t{1})}};
  DizuvoNetwork::SetPlayerCustomProperties(&team);
  ASSERT_TRUE(PumpUntil([&] {
    // b has to be current here: the test is whether a's writes arrived at the other client, not
    // whether a sees its own.
    b.MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties().Contains(Value("wrmu")) &&
           PhotonPlayer::Find(1)->CustomProperties.Contains(Value("t"));
  }));
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("wrmu")), Value(0.0f));
  EXPECT_EQ(PhotonPlayer::Find(1)->CustomProperties.Get(Value("t")), Value(int32_t{1}));

  // Both write "!sqn" on the same base: the server applies exactly one, and
  // both clients end with it. The loser's refusal is the mechanism working, not an error.
  LogCapture race;
  a.MakeCurrent();
  // Both writers later name this 0 as the expected value, so b must have received it before the
  // race begins.
  Hashtable base{{Value("!sqn"), Value(int32_t{0})}};
  DizuvoNetwork::room()->SetCustomProperties(&base);
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties().Contains(Value("!sqn"));
  }));
  // Both writes go out with no frame in between, so neither client has seen the other's. If 10
  // arrives first, the server holds 10, and the write of 20 fails because it expects 0.
  for (auto [c, v] : {std::pair{&a, 10}, std::pair{&b, 20}}) {
    c->MakeCurrent();
    Hashtable next{{Value("!sqn"), Value(int32_t{v})}};
    DizuvoNetwork::room()->SetCustomProperties(&next, &base);
  }
  auto sqn = [](PhotonClient& c) {
    c.MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties().Get(Value("!sqn")).GetOr<int32_t>(0);
  };
  // Testing against 0 rules out the shared starting value, on which the two would agree before
  // either write had taken effect.
  ASSERT_TRUE(PumpUntil([&] { return sqn(a) != 0 && sqn(a) == sqn(b); }));
  // Leaves time for a late second change, which would show in the comparison below.
  PumpFor(100);
  EXPECT_EQ(sqn(a), sqn(b));
  EXPECT_TRUE(sqn(a) == 10 || sqn(a) == 20);
  EXPECT_EQ(race.Count(engine::LogLevel::Error), 0u);

  // B writing A's team is refused by the server; A's own value stays everywhere.
  LogCapture log;
  b.MakeCurrent();
  // Calls the peer directly, since the test needs a write to actor 1 by a client that isn't actor
  // 1.
  b.peer().OpSetPropertiesOfActor(1, Hashtable{{Value("t"), Value(int32_t{0})}}, nullptr, false);
  PumpFor(150);
  a.MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("t")), Value(int32_t{1}));
  // b's own copy has to be unchanged as well: a refused write must not linger on the client that
  // tried it.
  b.MakeCurrent();
  EXPECT_EQ(PhotonPlayer::Find(1)->CustomProperties.Get(Value("t")), Value(int32_t{1}));

  // The master hands its role over by compare-and-set on key 248.
  a.MakeCurrent();
  // The call returning true says that the request went out; the switch itself is awaited on b.
  EXPECT_TRUE(DizuvoNetwork::SetMasterClient(*PhotonPlayer::Find(2)));
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return DizuvoNetwork::isMasterClient();
  }));
  EXPECT_EQ(b.recorder->Count("OnMasterClientSwitched"), 1);
}

// A player's property written on the master server, before any room, stays
// on the local player without a refused operation and reaches the room with
// the join.
TEST_F(PhotonRoom, PropertiesWrittenBeforeARoomGoOutWithTheJoin) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  LogCapture log;
  b.MakeCurrent();
  Hashtable team{{Value("t"), Value(int32_t{1})}};
  // No room exists yet, so the value can be kept only on the local player. The next lines check
  // both that and that no failed send was logged.
  DizuvoNetwork::SetPlayerCustomProperties(&team);
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_FALSE(log.Contains("OpSetPropertiesOfActor not sent"));
  EnterArena({&b});
  a.MakeCurrent();
  ASSERT_NE(PhotonPlayer::Find(2), nullptr);
  // Read on a, so the value must have travelled with b's join and not just stayed in b's own copy.
  EXPECT_EQ(PhotonPlayer::Find(2)->CustomProperties.Get(Value("t")), Value(int32_t{1}));
}

// Once the client asked to leave, the server has it out of the room: what the
// leaving still raises or writes is not sent, and no refusal comes back.
TEST_F(PhotonRoom, NothingIsRaisedIntoARoomBeingLeft) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  EnterArena({&b});
  LogCapture log;
  a.MakeCurrent();
  // Called on the peer with no frame afterwards, so the leave has been asked for but not answered.
  // That is the moment the next calls are about.
  ASSERT_TRUE(a.photon().OpLeaveRoom(false));
  EXPECT_FALSE(a.photon().OpRaiseEvent(1, Value(int32_t{1}), true, RaiseEventOptions{}));
  Hashtable team{{Value("t"), Value(int32_t{1})}};
  DizuvoNetwork::SetPlayerCustomProperties(&team);
  EXPECT_FALSE(a.photon().OpSetPropertiesOfRoom(team, nullptr, false));
  // A refusal by the server would need a round trip, so the log is read after a wait.
  PumpFor(200);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "could not be executed"));
}

TEST_F(PhotonRoom, InstantiationViewsAndRpcs) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  EnterArena({&b});

  a.MakeCurrent();
  engine::SceneObject* cube = DizuvoNetwork::Instantiate(kCube, {1, 2, 3}, engine::Quaternion::identity, 0);
  ASSERT_NE(cube, nullptr);
  const int32_t id = cube->GetComponent<PhotonView>()->viewID();
  // Actor 1's first view: PUN gives each actor a block of 1000 ids, so 1 * 1000 + 1.
  EXPECT_EQ(id, 1001);
  ASSERT_TRUE(PumpUntil([&] { return b.Object(id) != nullptr; }));
  EXPECT_EQ(b.Object(id)->transform().position(), engine::Vector3(1, 2, 3));
  // The owner is actor 1 on b's side too, which the later refusal of b's update depends on.
  EXPECT_EQ(b.Object(id)->GetComponent<PhotonView>()->ownerId, 1);

  // The owner's view streams to the other client.
  a.MakeCurrent();
  a.Object(id)->transform().set_localPosition({4, 5, 6});
  // Runs the pass at once, so the new position goes out without waiting for the next regular one.
  a.peer().RunViewUpdatePass();
  ASSERT_TRUE(PumpUntil([&] { return b.Object(id)->transform().localPosition() == engine::Vector3(4, 5, 6); }));

  // RPCs to all, and to the master with the sender the server stamped.
  a.MakeCurrent();
  PhotonView::Find(id)->RPC("Hit", PhotonTargets::AllViaServer, {Value(int32_t{3})});
  b.MakeCurrent();
  PhotonView::Find(id)->RPC("Hit", PhotonTargets::MasterClient, {Value(int32_t{5})});
  // a collects two hits, its own call returned through the server and b's call to the master. b
  // gets just the first.
  ASSERT_TRUE(PumpUntil([&] { return a.Target(id)->hits.size() == 2 && b.Target(id)->hits.size() == 1; }));
  EXPECT_EQ(b.Target(id)->hits[0].amount, 3);
  EXPECT_EQ(b.Target(id)->hits[0].sender, 1);
  bool fromB = false;
  // Searches instead of reading an index, since the two calls come from different clients and may
  // arrive in either order.
  for (const auto& h : a.Target(id)->hits) fromB = fromB || (h.amount == 5 && h.sender == 2);
  EXPECT_TRUE(fromB);

  // B forges a view update of A's cube: refused on A's side.
  LogCapture log;
  b.MakeCurrent();
  // Carries the position 9, 9, 9, unlike the 4, 5, 6 streamed before, so an accepted update would
  // show in the comparison.
  ValueArray record{Value(id), Value(false), Value(), Value(engine::Vector3(9, 9, 9)),
                    Value(engine::Quaternion::identity)};
  b.peer().OpRaiseEvent(DozEvent::SendSerialize,
                        Value(Hashtable{{Value(uint8_t{0}), Value(int32_t{0})}, {Value(uint8_t{10}), Value(record)}}),
                        false, {});
  // Waits for the refusal in the log; comparing the position straight away would pass before the
  // event had even arrived.
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Refused view update from actor 2"); }));
  EXPECT_EQ(a.Object(id)->transform().localPosition(), engine::Vector3(4, 5, 6));

  // Destroying it reaches the other client.
  a.MakeCurrent();
  DizuvoNetwork::Destroy(a.Object(id));
  ASSERT_TRUE(PumpUntil([&] { return b.Object(id) == nullptr; }));
}

TEST_F(PhotonRoom, MasterSwitchesWhenTheMasterLeaves) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  PhotonClient& c = Add("carol");
  for (PhotonClient* x : {&a, &b, &c}) ASSERT_TRUE(Connect(*x));
  // Gives a, b and c the numbers 1, 2 and 3, so 2 is the lowest left when a goes.
  EnterArena({&b, &c});
  a.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::LeaveRoom(false));
  ASSERT_TRUE(PumpUntil([&] {
    // Waits for the callback on both remaining clients, since each learns of the switch from its
    // own events.
    return b.recorder->Count("OnMasterClientSwitched") == 1 && c.recorder->Count("OnMasterClientSwitched") == 1;
  }));
  for (PhotonClient* x : {&b, &c}) {
    x->MakeCurrent();
    EXPECT_EQ(DizuvoNetwork::masterClient()->ID(), 2);
    EXPECT_EQ(PlayerOf(*x->recorder->Last("OnMasterClientSwitched"))->ID(), 2);
    EXPECT_EQ(DizuvoNetwork::playerList().size(), 2u);
  }
  b.MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
}

TEST_F(PhotonRoom, RejoinsAfterALostConnection) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  // The 60000 ms give b's place time to outlast the lost connection; with 0 there would be no
  // inactive player to come back to.
  EnterArena({&b}, 60000);

  // B's connection drops without a leave: B stays in the room, inactive.
  b.MakeCurrent();
  // Drops the connection below the facade, so no leave is sent. LeaveRoom would take another path.
  b.photon().loadBalancingPeer->Disconnect();
  ASSERT_TRUE(PumpUntil([&] {
    a.MakeCurrent();
    // Find(2) is tested before it is used, so a player missing from a's list means waiting on, not
    // a null dereference.
    return b.recorder->Count("OnDisconnectedFromPhoton") == 1 && PhotonPlayer::Find(2) &&
           PhotonPlayer::Find(2)->IsInactive;
  }));
  EXPECT_EQ(a.recorder->Count("OnPhotonPlayerActivityChanged"), 1);
  // The client that lost its connection gets OnLeftRoom too, even though the server keeps its
  // place.
  EXPECT_EQ(b.recorder->Count("OnLeftRoom"), 1);

  b.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::ReconnectAndRejoin());
  ASSERT_TRUE(PumpUntil([&] {
    // B's state() makes B current: read A's list after it.
    if (b.state() != ClientStateValue::Joined) return false;
    a.MakeCurrent();
    return PhotonPlayer::Find(2) && !PhotonPlayer::Find(2)->IsInactive;
  }));
  b.MakeCurrent();
  // The old number comes back, so b took up its former place and didn't join as a new actor 3.
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 2);
  EXPECT_EQ(b.recorder->Count("OnJoinedRoom"), 2);
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 2u);
  // One change to inactive and one back to active; a hears of no new player in between.
  EXPECT_EQ(a.recorder->Count("OnPhotonPlayerActivityChanged"), 2);
}

TEST_F(PhotonRoom, RoomPasswordIsCheckedByTheServerAndNeverListed) {
  PhotonClient& a = Add("alice");
  PhotonClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  std::vector<std::string> boxes;
  // The hook is static and holds boxes by reference, so it has to be cleared before boxes goes out
  // of scope.
  NetworkingPeer::showMessageBox = [&boxes](const std::string& text) { boxes.push_back(text); };
  a.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::JoinOrCreateRoom("locked", Options(), nullptr, nullptr, "hunter2"));
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 1;
  }));
  b.MakeCurrent();
  std::shared_ptr<RoomInfo> listed = DizuvoNetwork::GetRoomList().front();
  EXPECT_TRUE(listed->IsPasswordProtected());
  // What the lobby shows under "pw" is a flag, not the password text.
  EXPECT_EQ(listed->CustomProperties().Get(Value("pw")), Value(true));

  DizuvoNetwork::TryJoinRoomWithPassword("locked", "wrong");
  // The refusal comes back as a callback with one message box, and the client ends up in the
  // lobby, from where the second attempt can start.
  ASSERT_TRUE(PumpUntil([&] { return b.recorder->Count("OnPhotonJoinRoomFailed") == 1; }));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(b.state(), ClientStateValue::JoinedLobby);

  DizuvoNetwork::TryJoinRoomWithPassword("locked", "hunter2");
  ASSERT_TRUE(PumpUntil([&] { return b.state() == ClientStateValue::Joined; }));
  // Inside the room the property is still just the flag, even for a member who gave the right
  // password.
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("pw")), Value(true));
  NetworkingPeer::showMessageBox = nullptr;
}

// Regions: "eu" names a host where nothing answers, "us" this server.
class PhotonRegions : public PhotonRoom {
 protected:
  // Static, because it supplies the initial value of regionServer while the fixture is still being
  // built.
  static servers::room::RoomServerConfig Config() {
    servers::room::RoomServerConfig c = TestConfig();
    c.regions = {{"eu", "", "127.0.0.2"}, {"us", "", ""}};
    return c;
  }
  PhotonRegions() : PhotonRoom() {}
  void SetUp() override {
    ASSERT_TRUE(regionServer.started());
    // The base's SetUp isn't called, so both name server settings have to be pointed at
    // regionServer here.
    NetworkingPeer::NameServerHost = regionServer.name();
    PhotonRegionsFetcher::NAME_SERVER_ADDRESS = regionServer.name();
    // Pings go to the master's port, where this server answers for "us" and nothing answers at the
    // address of "eu".
    sdk::realtime::PingMono::Port = regionServer.config().masterPort;
    // The best region is kept in the preferences: a file of the test's own.
    prefsPath = ::testing::TempDir() + "photon_prefs_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    // Removes what an earlier run may have left, so a stored region can't decide the outcome.
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
    ASSERT_TRUE(engine::Prefs::Open(prefsPath));
  }
  void TearDown() override {
    // The base's clients go first, so none is left to use the preferences when they close.
    PhotonRoom::TearDown();
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
  }
  std::string prefsPath;
  EnetWorld regionServer{Config()};
};

TEST_F(PhotonRegions, BestRegionIsPickedByPing) {
  PhotonClient& a = Add("alice");
  a.MakeCurrent();
  // Without a stored choice the client has to ping the regions to find one.
  PUNServerSettings::ResetBestRegionCodeInPreferences();
  auto settings = CloudSettings();
  settings->UseCloudBestRegion("app");
  ASSERT_TRUE(DizuvoNetwork::ConnectUsingSettings(settings, "1.0"));
  // Has a loop of its own because a ping to a silent host can take longer than the 5 s PumpUntil
  // allows.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (a.state() != ClientStateValue::JoinedLobby && std::chrono::steady_clock::now() < deadline) {
    a.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(a.state(), ClientStateValue::JoinedLobby);
  EXPECT_EQ(a.recorder->Count("OnUpdatedRegionList"), 1);
  ASSERT_TRUE(a.photon().AvailableRegions.has_value());
  // The silent region still counts as available; it just loses the pick to "us".
  EXPECT_EQ(a.photon().AvailableRegions->size(), 2u);
  EXPECT_EQ(DizuvoNetwork::CloudRegion(), CloudRegionCode::us);
  // The pick is also stored, which is why it is cleared again on the next line.
  EXPECT_EQ(PUNServerSettings::BestRegionCodeInPreferences(), CloudRegionCode::us);
  PUNServerSettings::ResetBestRegionCodeInPreferences();
}

TEST_F(PhotonRegions, FetcherCallsBackOnceAndEnds) {
  PhotonClient& a = Add("alice");
  a.MakeCurrent();
  auto& host = a.world.Spawn("host").AddComponent<Callbacks>();
  int calls = 0;
  std::optional<std::vector<Region>> got;
  PhotonRegionsFetcher fetcher(DozConnectionProtocol::Udp, "app", "1.0_1.101");
  fetcher.FetchRegions(host, [&](const std::optional<std::vector<Region>>& list) {
    ++calls;
    got = list;
  });
  // Waits for the callback and for the fetcher's end, as the list can arrive while it is still
  // disconnecting.
  ASSERT_TRUE(PumpUntil([&] { return calls > 0 && !fetcher.Running(); }));
  PumpFor(200);  // the disconnect after the answer calls nothing again
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].Code, CloudRegionCode::eu);
  // The host was configured without a port, so the master's port is added to it.
  EXPECT_EQ((*got)[0].HostAndPort, "127.0.0.2:" + std::to_string(regionServer.config().masterPort));
  EXPECT_EQ((*got)[1].Code, CloudRegionCode::us);

  // A name server that does not answer: no list, once.
  PhotonRegionsFetcher::NAME_SERVER_ADDRESS = "256.0.0.1:1";
  int lost = 0;
  PhotonRegionsFetcher nowhere(DozConnectionProtocol::Udp, "app", "1.0_1.101");
  nowhere.FetchRegions(host, [&](const std::optional<std::vector<Region>>& list) {
    ++lost;
    EXPECT_FALSE(list.has_value());
  });
  PumpUntil([&] { return lost > 0 && !nowhere.Running(); });
  // Gives a second callback time to turn up before the count is compared with 1.
  PumpFor(100);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(nowhere.Running());
}

TEST(Region, CodesFlagsAndTexts) {
  struct Case {
    int32_t mask;
    CloudRegionCode code;
  };
  // The mask may hold several bits: 48 is 16 + 32, both au and usw, and au comes first. A mask of
  // 0 gives none.
  for (Case c : {Case{16, CloudRegionCode::au}, Case{48, CloudRegionCode::au}, Case{32, CloudRegionCode::usw},
                 Case{0, CloudRegionCode::none}, Case{8192, CloudRegionCode::tr}, Case{1, CloudRegionCode::eu}})
    EXPECT_EQ(Region::GetFirstCodeAtFlag(c.mask), c.code) << c.mask;
  EXPECT_EQ(Region::ParseFlag(CloudRegionCode::none), 0);
  EXPECT_EQ(Region::ParseFlag(CloudRegionCode::au), 16);
  EXPECT_EQ(Region::ParseFlag(CloudRegionCode::jp), 8);
  // The text before the slash decides, in any letter case: "EU/cluster" gives eu, while "/eu" has
  // nothing there and gives none. A null pointer gives none as well.
  EXPECT_EQ(Region::Parse("/eu"), CloudRegionCode::none);
  EXPECT_EQ(Region::Parse("usw"), CloudRegionCode::usw);
  EXPECT_EQ(Region::Parse("EU/cluster"), CloudRegionCode::eu);
  EXPECT_EQ(Region::Parse(nullptr), CloudRegionCode::none);
  // Both the scheme and the port are cut off, and an address without a scheme loses just its port.
  EXPECT_EQ(PhotonPingManager::HostOf("wss://host.example:19093"), "host.example");
  EXPECT_EQ(PhotonPingManager::HostOf("127.0.0.1:5055"), "127.0.0.1");
  EXPECT_EQ(PhotonPingManager::ResolveHost("127.0.0.1"), "127.0.0.1");
}

}  // namespace
}  // namespace vexel::photon
