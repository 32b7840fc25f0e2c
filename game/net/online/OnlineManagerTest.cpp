// The online manager: its processes, the region rules, the authentication
// answer, and a connect through the room server on 127.0.0.1.
#include "game/net/online/OnlineManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "game/app/ZEvalEngine.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/AuthenticationValues.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/ServerSettings.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/online/OnlineTesting.h"
#include "servers/room/AuthProvider.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using engine::Hashtable;
using engine::Value;
using photon::CloudRegionFlag;
using photon::Region;

// Gives each test its own preferences file, client world and manager with a hidden popup. Tests
// start a process on the manager, advance the world by hand, then look at the process, the log and
// the static region values. Those that need a network start a local room server and call
// UseRoomServer before Connect.
class OnlineManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  // The region values are static and would carry over from the test before, so they are reset
  // here. The client is made current before the manager is added to its world.
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time off each other's
    // database and lock file.
    prefsPath = ::testing::TempDir() + "online_manager_prefs-" + std::to_string(getpid()) + ".sqlite";
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
    engine::Prefs::Open(prefsPath);
    OnlineManager::_PreferredRegion = CloudRegionCode::none;
    OnlineManager::BestRegionCodeByPing = CloudRegionCode::none;
    OnlineManager::CurrentRegion = CloudRegionCode::eu;
    OnlineManager::EnabledRegions = 0;
    client.MakeCurrent();
    auto& o = client.world.Spawn("online");
    manager = &o.AddComponent<OnlineManager>();
    manager->popup = engine::Ref<engine::SceneObject>(&client.world.Spawn("popup"));
    manager->popup->SetActive(false);
  }
  // Links may hold lambdas that refer to a test's local variables, so they are cleared before the
  // next test. The preferences are closed before their file is removed.
  void TearDown() override {
    OnlineManager::links() = {};
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
  }
  // Advances game time by 0.02 seconds a step without real waiting, so it suits checks that need
  // no answer from a server.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) client.world.Step(0.02f);
  }
  // Connections go to `server`, every region of it.
  void UseRoomServer(servers::room::testing::EnetWorld& server) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    DizuvoNetwork::set_autoJoinLobby(true);
    testing::ResetRegions();
  }
  // Steps the world until the manager has no process, for at most 8 real seconds. The short sleep
  // gives the server time to answer. Running out of time is not a failure here, so the caller has
  // to check the outcome. A process that was stopped but is still held also uses up the whole
  // time.
  void FramesWhileAProcessRuns() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (manager->currentProcess() && std::chrono::steady_clock::now() < deadline) {
      client.world.Step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string prefsPath;
  vexel::testing::Client client;
  OnlineManager* manager = nullptr;
};

// One argument is given out of four. The missing ones come from the process's own defaults: a null
// second callback mark, a player count of 1 and a rating of -1, which MatchRank replaces with the
// player's own.
TEST_F(OnlineManagerTest, ProcessArgumentsTakeDefaultsAndDropSurplus) {
  manager->StartProcess("_NewMatchMake", {Value("ended")});
  const auto& a = manager->processArguments();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], Value("ended"));
  EXPECT_TRUE(a[1].IsNull());
  EXPECT_EQ(a[2], Value(int32_t(1)));
  EXPECT_EQ(a[3], Value(int32_t(-1)));
  ASSERT_EQ(manager->currentProcess()->alias(), "_NewMatchMake");

  // _JoinAnyRoom takes a region and a room, so the third value is dropped.
  manager->StartProcess("_JoinAnyRoom", {Value(int32_t(1)), Value("r"), Value("surplus")});
  EXPECT_EQ(manager->processArguments().size(), 2u);

  // An unknown name must leave the current process in place, not clear it.
  auto before = manager->currentProcess();
  manager->StartProcess("no such process", {});
  EXPECT_EQ(manager->currentProcess(), before);
}

// Covers both ways of starting while something runs: a second Connect keeps the running process,
// whereas StartProcess ends it.
TEST_F(OnlineManagerTest, StartingAProcessStopsTheRunningOne) {
  OnlineManager::BestRegionCodeByPing = CloudRegionCode::none;  // _Connect waits for a best region
  manager->Connect();
  Frames(2);
  auto first = manager->currentProcess();
  ASSERT_TRUE(first && first->Alive());
  EXPECT_FALSE(manager->popupShown());
  manager->Connect();  // a second call while connecting shows the popup and starts nothing
  EXPECT_TRUE(manager->popupShown());
  EXPECT_EQ(manager->currentProcess(), first);
  manager->StartProcess("_FakeLoop", {});
  EXPECT_FALSE(first->Alive());
}

// Cancelling runs the handlers and empties the list, so a handler cannot run twice.
TEST_F(OnlineManagerTest, CancelPopupRunsHandlersOnceAndEndsActivity) {
  int runs = 0;
  manager->OnCancel.push_back([&runs] { ++runs; });
  manager->Connect();
  manager->ShowPopup(true);
  manager->CancelPopup();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(manager->OnCancel.empty());
  EXPECT_FALSE(manager->popupShown());
  EXPECT_FALSE(manager->currentProcess()->Alive());

  manager->OnCancel.push_back([&runs] { ++runs; });
  // Ends the activity without running the handler just added, so the count stays at 1.
  manager->EndAllActivity(false);
  EXPECT_EQ(runs, 1);
}

// Follows the choice of region: a stored preference beats the best ping, and a region outside the
// mask is replaced by an enabled one.
TEST_F(OnlineManagerTest, RegionRules) {
  EXPECT_EQ(OnlineManager::PreferredRegion(), CloudRegionCode::none);
  OnlineManager::OverridePrefferedRegionInPrefs(CloudRegionCode::us);
  OnlineManager::BestRegionCodeByPing = CloudRegionCode::eu;
  EXPECT_EQ(OnlineManager::PreferredRegion(), CloudRegionCode::us);
  OnlineManager::OverridePrefferedRegionInPrefs(CloudRegionCode::none);
  EXPECT_FALSE(engine::Prefs::HasKey(OnlineManager::PREFFERED_REGION_KEY));
  EXPECT_EQ(OnlineManager::PreferredRegion(), CloudRegionCode::us);  // kept after the first read

  // Each row gives the wanted region, the mask and the result. With eu wanted, a mask of us and jp
  // yields us, one of au alone yields au, and an empty mask yields none.
  struct Case {
    CloudRegionCode preferred;
    int32_t enabled;
    CloudRegionCode expected;
  } cases[] = {
      {CloudRegionCode::eu, CloudRegionFlag::eu, CloudRegionCode::eu},
      {CloudRegionCode::eu, CloudRegionFlag::us | CloudRegionFlag::jp, CloudRegionCode::us},
      {CloudRegionCode::eu, CloudRegionFlag::au, CloudRegionCode::au},
      {CloudRegionCode::eu, 0, CloudRegionCode::none},
  };
  for (const Case& c : cases) EXPECT_EQ(OnlineManager::ConnectRegion(c.preferred, c.enabled), c.expected);

  engine::LogCapture log;
  OnlineManager::EnabledRegions = CloudRegionFlag::us | CloudRegionFlag::jp;
  OnlineManager::_PreferredRegion = CloudRegionCode::eu;
  manager->Connect();  // no settings installed: the attempt ends after choosing
  Frames(2);
  EXPECT_TRUE(log.Contains("Region \"eu\" does not enabled, enabledFlags us, jp"));
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::eu);

  // The text lists code and ping pairs from the lowest ping up: eu is 0 with 45, asia 2 with 80,
  // us 1 with 120.
  std::vector<Region> regions{Region(CloudRegionCode::eu), Region(CloudRegionCode::us), Region(CloudRegionCode::asia)};
  regions[0].Ping = 45;
  regions[1].Ping = 120;
  regions[2].Ping = 80;
  EXPECT_EQ(OnlineManager::SerializePings(regions), "0;45;2;80;1;120");
  EXPECT_EQ(regions.front().Code, CloudRegionCode::eu);
}

// SetUp leaves the mask at 0, so even a known best region cannot be used. The process ends but is
// still held by the manager, which is why it can be asked whether it is alive.
TEST_F(OnlineManagerTest, EmptyRegionMaskEndsActivityWithoutConnecting) {
  OnlineManager::BestRegionCodeByPing = CloudRegionCode::eu;
  engine::LogCapture log;
  manager->Connect();
  Frames(3);
  EXPECT_TRUE(log.Contains("Region \"eu\" does not enabled, enabledFlags 0"));
  EXPECT_TRUE(log.Contains("Enabled regions == 0"));
  EXPECT_FALSE(DizuvoNetwork::connected());
  EXPECT_FALSE(manager->currentProcess()->Alive());
}

// Two tokens are in play: the back end's in ServerScript and the realtime ticket in the peer's
// AuthValues. An answer may change the first and must leave the second alone.
TEST_F(OnlineManagerTest, AuthenticationAnswerIsChecked) {
  auto& ss = client.world.Spawn("root").AddComponent<ServerScript>();
  ss.secret_token = "backend-1";
  auto auth = std::make_shared<AuthenticationValues>("7");
  auth->Token = "ticket-1";
  DizuvoNetwork::set_AuthValues(auth);
  engine::LogCapture log;
  // An unsigned script is refused; a numeric token clears the back end's token.
  manager->OnCustomAuthenticationResponse(
      Value(Hashtable{{Value("lua"), Value("error('ran')")}, {Value("token"), Value(int32_t(5))}}));
  EXPECT_TRUE(log.Contains("Authentication answer script refused"));
  EXPECT_FALSE(ss.secret_token.has_value());
  // A text token renews the back end's token; the realtime ticket stays the peer's.
  manager->OnCustomAuthenticationResponse(Value(Hashtable{{Value("token"), Value("backend-2")}}));
  EXPECT_EQ(ss.secret_token, std::optional<std::string>("backend-2"));
  EXPECT_EQ(DizuvoNetwork::AuthValues()->Token, "ticket-1");
}

TEST_F(OnlineManagerTest, TheAnswersTokenServesTheNextLogins) {
  // The provider hands out a renewed back-end token with every answer and
  // keeps the token each full login carried.
  std::mutex mutex;
  // Declared ahead of the server because the provider keeps references to both; locals are
  // destroyed in reverse order, so the server goes first.
  std::vector<std::string> tokens;
  auto config = servers::room::testing::TestConfig();
  config.auth = servers::room::MakeFunctionProvider([&](const servers::room::AuthRequest& r) {
    std::lock_guard lock(mutex);
    tokens.push_back(servers::room::QueryParameter(r.getParameters, "token"));
    servers::room::AuthResult result;
    result.ok = true;
    result.userId = "7";
    // The number is the count of logins so far: the first answer carries "renewed-1", the second
    // "renewed-2".
    result.data.Set(Value("token"), Value("renewed-" + std::to_string(tokens.size())));
    return result;
  });
  servers::room::testing::EnetWorld server(config);
  UseRoomServer(server);
  auto& ss = client.world.Spawn("root").AddComponent<ServerScript>();
  ss.secret_token = "first";
  engine::LogCapture log;

  manager->Connect();
  FramesWhileAProcessRuns();
  // The master takes the name server's ticket: the answer's token did not replace it.
  ASSERT_TRUE(DizuvoNetwork::connectedAndReady());
  EXPECT_FALSE(log.Contains("Connection failed"));
  EXPECT_EQ(ss.secret_token, std::optional<std::string>("renewed-1"));

  DizuvoNetwork::Disconnect();
  // The second Connect has to start from a closed link, and closing takes some frames, so the test
  // waits for the state.
  ASSERT_TRUE(vexel::testing::FrameUntil([&] { Frames(1); },
                                         [] { return DizuvoNetwork::connectionState() == ConnectionState::Disconnected; },
                                         3000));
  manager->Connect();
  FramesWhileAProcessRuns();
  ASSERT_TRUE(DizuvoNetwork::connectedAndReady());
  {
    std::lock_guard lock(mutex);
    // The second login carried the token from the first answer, which shows that the renewed one
    // was really sent.
    EXPECT_EQ(tokens, (std::vector<std::string>{"first", "renewed-1"}));
  }
  EXPECT_EQ(ss.secret_token, std::optional<std::string>("renewed-2"));
  DizuvoNetwork::Disconnect();
  Frames(2);
}

// The plain case with the default server settings: a ready connection in eu, the region SetUp had
// set.
TEST_F(OnlineManagerTest, ConnectsThroughTheRoomServer) {
  servers::room::testing::EnetWorld server;
  UseRoomServer(server);
  manager->Connect();
  FramesWhileAProcessRuns();
  EXPECT_TRUE(DizuvoNetwork::connectedAndReady());
  EXPECT_EQ(manager->currentProcess(), nullptr);  // a finished connect clears the process
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::eu);
  DizuvoNetwork::Disconnect();
  Frames(2);
}

// Properties are built anew on each call, so leaving the squad shows up in the next one. Without a
// profile the signature is an empty string, while a missing squad is null.
TEST_F(OnlineManagerTest, PlayerPropertiesCarryTheSignatureAndTheSquad) {
  Hashtable props = manager->PlayerCustomProps();
  EXPECT_TRUE(props.Get(Value("sq")).IsNull());  // no main menu: no squad
  EXPECT_EQ(props.Get(Value("sig")), Value(std::string()));

  auto& gps = client.world.Spawn("profile").AddComponent<GameParamsScript>();
  gps.InventorySignature = "w1:s3";
  bool inSquad = true;
  // Captured by reference, so changing the local variable below changes what the manager sees.
  OnlineManager::links().isSquad = [&inSquad] { return inSquad; };
  OnlineManager::links().squadCode = [] { return std::string("QX7"); };
  props = manager->PlayerCustomProps();
  EXPECT_EQ(props.Get(Value("sig")), Value("w1:s3"));
  EXPECT_EQ(props.Get(Value("sq")), Value("QX7"));
  EXPECT_FALSE(props.Contains(Value("clan")));
  inSquad = false;
  EXPECT_TRUE(manager->PlayerCustomProps().Get(Value("sq")).IsNull());
}

TEST_F(OnlineManagerTest, ALinkLostWhileConnectingIsConnectedAgain) {
  servers::room::testing::EnetWorld server;
  UseRoomServer(server);
  manager->Connect();
  // One frame starts the attempt without finishing it, which the next line checks; the cut must
  // fall inside the connect.
  Frames(1);
  ASSERT_FALSE(DizuvoNetwork::connectedAndReady());
  engine::LogCapture log;
  // Cuts the link below DizuvoNetwork, so the running process meets a lost connection and not a
  // disconnect asked for through the usual call.
  dynamic_cast<photon::NetworkingPeer&>(client.peer()).loadBalancingPeer->Disconnect();
  FramesWhileAProcessRuns();
  EXPECT_TRUE(log.Contains("Connection failed (Disconnected). Go to reconnect"));
  EXPECT_TRUE(DizuvoNetwork::connectedAndReady());
  EXPECT_EQ(manager->currentProcess(), nullptr);  // the same connect process finished
  DizuvoNetwork::Disconnect();
  Frames(2);
}

}  // namespace
}  // namespace vexel::online
