// Two clients of the game's own network facade with SmartFox settings against
// servers/smartfox on 127.0.0.1: login to the lobby, the room list, join or
// create and join, variables as properties, events and RPCs through the
// extension, instantiation and view updates, the server clock, buddies, and
// closing a room on the server.
#include "game/net/smartfox/SmartfoxPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Template.h"
#include "game/net/NetTesting.h"
#include "servers/smartfox/SmartFoxServer.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;

constexpr const char* kCube = "FoxCube";

struct FoxClient : vexel::testing::Client {
  explicit FoxClient(const std::string& name) {
    engine::Templates::Register(kCube, [](engine::SceneObject& root) {
      auto& view = root.AddComponent<PhotonView>();
      view.synchronization = ViewSynchronization::Unreliable;
      view.ObservedComponents.emplace_back(&root.transform());
      root.AddComponent<vexel::testing::HitTarget>();
    });
    DizuvoNetwork::S().networkedTemplates.insert(kCube);
    DizuvoNetwork::set_sendRate(500);
    DizuvoNetwork::set_playerName(name);
    recorder = &Recorder();
    user = name;
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  SmartfoxPeer& fox() { return dynamic_cast<SmartfoxPeer&>(peer()); }
  PhotonView* View(int32_t id) {
    MakeCurrent();
    return PhotonView::Find(id);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  vexel::testing::CallbackRecorder* recorder = nullptr;
  std::string user;
};

class SmartfoxFacade : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallSmartfoxPeer(); }
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }
  void TearDown() override {
    clients.clear();
    DizuvoNetwork::Use(nullptr);
  }

  FoxClient& Add(const std::string& name) {
    clients.push_back(std::make_unique<FoxClient>(name));
    return *clients.back();
  }
  bool PumpUntil(const std::function<bool()>& done) {
    return vexel::testing::FrameUntil([&] { for (auto& c : clients) c->Frame(); }, done, 5000);
  }
  void PumpFor(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([until] { return std::chrono::steady_clock::now() >= until; });
  }
  bool Connect(FoxClient& c) {
    c.MakeCurrent();
    auto settings = std::make_shared<SmartfoxSettings>();
    settings->Port = server.Port();
    settings->zone = "DOZ";
    DizuvoNetwork::set_AuthValues(nullptr);
    if (!DizuvoNetwork::ConnectUsingSettings(settings, "7")) return false;
    auto auth = std::make_shared<AuthenticationValues>(c.user);
    auth->AuthGetParameters = "token=" + c.user;
    c.peer().AuthValues = auth;
    return PumpUntil([&c] { return c.state() == ClientStateValue::JoinedLobby; });
  }
  static std::shared_ptr<RoomOptions> Options() {
    auto o = std::make_shared<RoomOptions>();
    o->MaxPlayers = 4;
    o->CustomRoomProperties = Hashtable{{Value("m"), Value("dm")}, {Value("sc"), Value::Short(5)}};
    return o;
  }
  void EnterArena(FoxClient& a, FoxClient& b) {
    a.MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinOrCreateRoom("arena", Options(), nullptr, nullptr, ""));
    ASSERT_TRUE(PumpUntil([&] { return a.state() == ClientStateValue::Joined; }));
    ASSERT_TRUE(PumpUntil([&] {
      b.MakeCurrent();
      return b.fox().gameList().size() == 1;
    }));
    b.MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinRoom("arena"));
    ASSERT_TRUE(PumpUntil([&] {
      // state() makes b current: a's own list is read after it.
      if (b.state() != ClientStateValue::Joined) return false;
      a.MakeCurrent();
      return DizuvoNetwork::playerList().size() == 2;
    }));
  }

  servers::smartfox::SmartFoxServer server;
  std::vector<std::unique_ptr<FoxClient>> clients;
};

TEST_F(SmartfoxFacade, LobbyRoomsAndProperties) {
  std::string token, zone;
  server.Stop();
  server.SetLoginCheck([&](const std::string& z, const std::string&, const Hashtable& p) {
    zone = z;
    token = p.Get(Value("get")).GetOr(std::string_view(""));
    return std::string();
  });
  ASSERT_TRUE(server.Start(0));
  FoxClient& a = Add("alice");
  FoxClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  EXPECT_EQ(zone, "DOZ7");
  EXPECT_EQ(token, "token=alice");
  ASSERT_TRUE(Connect(b));
  EXPECT_EQ(b.recorder->Count("OnJoinedLobby"), 1);

  EnterArena(a, b);
  a.MakeCurrent();
  EXPECT_EQ(a.peer().LocalPlayer->ID(), 1);
  EXPECT_EQ(a.recorder->Count("OnCreatedRoom"), 1);
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  b.MakeCurrent();
  EXPECT_EQ(b.peer().LocalPlayer->ID(), 2);
  EXPECT_EQ(b.recorder->Count("OnCreatedRoom"), 0);
  EXPECT_EQ(b.recorder->Count("OnJoinedRoom"), 1);
  // The room's variables came in as properties, the 16-bit value as itself.
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("sc")), Value::Short(5));
  EXPECT_EQ(a.recorder->Count("OnPhotonPlayerConnected"), 1);

  // Room and player properties reach the other client. The update names its
  // writer, so a later write of a creation-only key ("m"), which only the
  // join answer may carry, is not taken.
  a.MakeCurrent();
  Hashtable roomProps{{Value("v3"), Value(engine::Vector3(1, 2, 3))}, {Value("m"), Value("later")}};
  DizuvoNetwork::room()->SetCustomProperties(&roomProps);
  b.MakeCurrent();
  Hashtable mine{{Value("lvl"), Value(int32_t{9})}};
  DizuvoNetwork::player()->SetCustomProperties(&mine);
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    const bool room = DizuvoNetwork::room()->CustomProperties().Get(Value("v3")) == Value(engine::Vector3(1, 2, 3));
    a.MakeCurrent();
    PlayerPtr bob = a.peer().GetPlayerWithId(2);
    return room && bob && bob->CustomProperties.Get(Value("lvl")) == Value(int32_t{9});
  }));
  EXPECT_EQ(a.peer().GetPlayerWithId(2)->NickName(), "bob");
  b.MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("m")), Value("dm"));

  // Closing the room closes it on the server: a third player cannot join.
  a.MakeCurrent();
  a.peer().SetRoomOpenStatus(false);
  FoxClient& c = Add("carol");
  ASSERT_TRUE(Connect(c));
  ASSERT_TRUE(PumpUntil([&] {
    c.MakeCurrent();
    return !c.fox().gameList().empty() && c.peer().IsRoomProtectedWithPassword(*c.fox().gameList()[0]);
  }));
  ASSERT_TRUE(DizuvoNetwork::JoinRoom("arena"));
  ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count("OnPhotonJoinRoomFailed") == 1; }));
  EXPECT_NE(c.state(), ClientStateValue::Joined);
  // Nor with any password: closing is not a password of four digits.
  std::vector<std::string> boxes;
  SmartfoxPeer::showMessageBox = [&](const std::string& text) { boxes.push_back(text); };
  c.MakeCurrent();
  c.peer().TryJoinRoomWithPassword("arena", "1234");
  ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count("OnPhotonJoinRoomFailed") == 2; }));
  EXPECT_NE(c.state(), ClientStateValue::Joined);
  EXPECT_TRUE(boxes.empty());  // closed, not a wrong password
  SmartfoxPeer::showMessageBox = nullptr;

  // A creation error reaches the caller's callback.
  c.MakeCurrent();
  sdk::smartfox::RoomSettings taken;
  taken.name = "arena";
  taken.groupId = "games";
  taken.isGame = true;
  c.fox().sfs->CreateRoom(taken, false);
  ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count("OnPhotonCreateRoomFailed") == 1; }));

  // Leaving returns the master role to the one who stays.
  a.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return a.state() == ClientStateValue::JoinedLobby && b.recorder->Count("OnMasterClientSwitched") == 1; }));
  EXPECT_EQ(a.recorder->Count("OnLeftRoom"), 1);
  b.MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
}

TEST_F(SmartfoxFacade, EventsRpcsViewsClockAndBuddies) {
  FoxClient& a = Add("alice");
  FoxClient& b = Add("bob");
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  EnterArena(a, b);

  // A game event through the extension, with the sender's actor number.
  std::vector<std::pair<uint8_t, int32_t>> seen;
  b.MakeCurrent();
  DizuvoNetwork::S().OnEventCall.push_back(std::make_shared<EventCallback>(
      [&](uint8_t code, const Value&, int32_t sender) { seen.emplace_back(code, sender); }));
  a.MakeCurrent();
  a.peer().OpRaiseEvent(5, Value(Hashtable{{Value(uint8_t{1}), Value("go")}}), true, {});
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0], (std::pair<uint8_t, int32_t>{5, 1}));

  // Instantiation, a view update and RPCs.
  a.MakeCurrent();
  engine::SceneObject* cube = DizuvoNetwork::Instantiate(kCube, {1, 2, 3}, engine::Quaternion::identity, 0);
  ASSERT_NE(cube, nullptr);
  const int32_t id = cube->GetComponent<PhotonView>()->viewID();
  ASSERT_TRUE(PumpUntil([&] { return b.View(id) != nullptr; }));
  EXPECT_EQ(b.View(id)->gameObject().transform().position(), engine::Vector3(1, 2, 3));
  a.MakeCurrent();
  cube->transform().set_localPosition({4, 5, 6});
  ASSERT_TRUE(PumpUntil([&] { return b.View(id)->gameObject().transform().localPosition() == engine::Vector3(4, 5, 6); }));
  a.MakeCurrent();
  PhotonView::Find(id)->RPC("Hit", PhotonTargets::AllViaServer, {Value(int32_t{3})});
  auto hits = [&](FoxClient& c) {
    PhotonView* v = c.View(id);
    return v ? v->gameObject().GetComponent<vexel::testing::HitTarget>()->hits.size() : 0u;
  };
  ASSERT_TRUE(PumpUntil([&] { return hits(a) == 1 && hits(b) == 1; }));

  // A removal record (202 with only the id) is never instantiated.
  LogCapture log;
  a.MakeCurrent();
  a.peer().OpRaiseEvent(DozEvent::Instantiation, Value(Hashtable{{Value(uint8_t{7}), Value(int32_t{2001})}}), true, {});
  PumpFor(100);
  EXPECT_EQ(b.View(2001), nullptr);

  // The server clock, from the answer to "tck".
  b.MakeCurrent();
  b.peer().FetchServerTimestamp();
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return b.peer().ServerTimeInMilliSeconds() != 0;
  }));

  // Buddies through "buds", then one more added by the library.
  b.MakeCurrent();
  ASSERT_TRUE(b.peer().OpFindFriends({"alice", "zed"}, {}));
  EXPECT_FALSE(b.peer().OpFindFriends({"alice"}, {}));  // one request at a time
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return DizuvoNetwork::Friends().size() == 2;
  }));
  EXPECT_TRUE(DizuvoNetwork::Friends()[0].IsOnline);
  EXPECT_FALSE(DizuvoNetwork::Friends()[1].IsOnline);
  ASSERT_TRUE(b.peer().OpFindFriends({"carol"}, {}));
  ASSERT_TRUE(PumpUntil([&] {
    b.MakeCurrent();
    return DizuvoNetwork::Friends().size() == 3;
  }));

  // Destroying the cube reaches the other client.
  a.MakeCurrent();
  DizuvoNetwork::Destroy(cube);
  ASSERT_TRUE(PumpUntil([&] { return b.View(id) == nullptr; }));
}

TEST(SmartfoxVariables, KeyNamesAndValues) {
  EXPECT_EQ(SmartfoxPeer::sfs_a2s(255), "\n0");
  EXPECT_EQ(SmartfoxPeer::sfs_a2s(1), "\nFE");
  EXPECT_EQ(SmartfoxPeer::sfs_a2s(0), "\nFF");
  EXPECT_EQ(SmartfoxPeer::sfs_s2a("\n0"), Value(uint8_t{255}));
  EXPECT_EQ(SmartfoxPeer::sfs_s2a("\n\n"), Value(uint8_t{255}));
  EXPECT_EQ(SmartfoxPeer::sfs_s2a("\nFE"), Value(uint8_t{1}));
  auto vars = SmartfoxPeer::SFSRoomVars(Hashtable{{Value("1"), Value(int32_t{7})},
                                                  {Value(uint8_t{1}), Value::Short(3)},
                                                  {Value(int32_t{9}), Value(true)}});
  ASSERT_EQ(vars.size(), 2u);  // the int key is left out
  EXPECT_EQ(vars[0].type(), sdk::smartfox::VariableType::Int);
  EXPECT_EQ(vars[1].type(), sdk::smartfox::VariableType::Array);
  Hashtable back;
  SmartfoxPeer::ConvertVarsToProps(back, vars, nullptr);
  EXPECT_EQ(back.Get(Value("1")), Value(int32_t{7}));
  EXPECT_EQ(back.Get(Value(uint8_t{1})), Value::Short(3));
  // An object variable holding "o" = 03 00 00 00 07 is the integer 7.
  sdk::smartfox::Variable object{"x", Value(Hashtable{{"o", engine::ByteArray{3, 0, 0, 0, 7}}})};
  EXPECT_EQ(SmartfoxPeer::DecodeVariable(object), Value(int32_t{7}));
}

}  // namespace
}  // namespace vexel
