/*
 * Exercises the static DizuvoNetwork facade together with its handler and its peer: connection
 * settings, send rates, offline mode, callbacks, the acknowledgement round, one state per world,
 * and level loading. Most tests build a Client first, call the facade, and read the outcome back
 * through the facade, client.peer() or a LogCapture. Where the transport has to report a chosen
 * state, ScriptedSettings makes the facade install a ScriptedPeer whose fields the test sets.
 * Scene loads and posted work take effect only as the world is stepped, so the order of calls and
 * steps matters in those tests.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "game/net/LevelLoadOperation.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/PhotonHandler.h"
#include "game/net/offline/NullPeer.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

// A peer whose transport state and acknowledgement calls a test controls.
class ScriptedPeer : public NullPeer {
 public:
  PeerStateValue PeerState() const override { return state; }
  void SendAcksOnly() override { ++acks; }
  int32_t ConnectionTime() const override { return connectionTime; }
  void Disconnect() override { ++disconnects; }
  // Goes straight to the NetworkingPeerBase version, so the settings and version are applied as
  // for a peer that is not the offline one.
  void SetApp(const ServerSettings& s, const std::string& v) override { NetworkingPeerBase::SetApp(s, v); }
  // The fields the acknowledgement round touches are atomic because a test runs that round on a
  // second thread. The disconnect counter is a plain int: Disconnect is expected only on the
  // thread that steps the world.
  std::atomic<PeerStateValue> state{PeerStateValue::Disconnected};
  std::atomic<int> acks{0};
  std::atomic<int32_t> connectionTime{0};
  int disconnects = 0;
};

// CreatePeer is the hook through which ConnectUsingSettings and SwitchSettings obtain their peer.
// Ownership leaves with the unique_ptr, so a test gets the peer back by casting networkingPeer().
class ScriptedSettings : public ServerSettings {
 public:
  std::unique_ptr<NetworkingPeerBase> CreatePeer(const std::string& name) override {
    return NetworkingPeerBase::Make<ScriptedPeer>(name);
  }
  std::string ToString() const override { return "ServerSettings: Scripted"; }
};

// The detailed state PeerCreated maps to the coarse state InitializingApplication, while
// connected() is still false. The local player is already listed before any connection exists.
TEST(DizuvoNetwork, StartsOnTheOfflinePeerWithOfflineModeOff) {
  Client client;
  EXPECT_NE(dynamic_cast<NullPeer*>(DizuvoNetwork::networkingPeer()), nullptr);
  EXPECT_FALSE(DizuvoNetwork::offlineMode());
  EXPECT_FALSE(DizuvoNetwork::connected());
  EXPECT_EQ(DizuvoNetwork::connectionStateDetailed(), ClientStateValue::PeerCreated);
  EXPECT_EQ(DizuvoNetwork::connectionState(), ConnectionState::InitializingApplication);
  EXPECT_EQ(DizuvoNetwork::Server(), ServerConnection::NameServer);
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 1u) << "the local player, as actor -1";
  EXPECT_NE(engine::SceneObject::Find("PhotonMono"), nullptr);
}

// A switch of settings replaces the peer and with it the local player. The name "Ann" and the
// property under the string key "t" are copied over, while the UserId "u1" is dropped and reads as
// empty.
TEST(DizuvoNetwork, SwitchingSettingsCarriesNameAndStringPropertiesOnly) {
  Client client;
  DizuvoNetwork::set_playerName("Ann");
  PlayerPtr old = DizuvoNetwork::player();
  old->UserId = "u1";
  old->CustomProperties.Set(Value("t"), Value(int32_t{1}));
  auto settings = std::make_shared<ScriptedSettings>();
  DizuvoNetwork::S().logLevel = PhotonLogLevel::ErrorsOnly;
  // The version is trimmed before it is stored, so " 2.0 " reads back as "2.0".
  EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(settings, " 2.0 "));
  EXPECT_NE(dynamic_cast<ScriptedPeer*>(DizuvoNetwork::networkingPeer()), nullptr);
  EXPECT_EQ(DizuvoNetwork::gameVersion(), "2.0");
  EXPECT_EQ(DizuvoNetwork::playerName(), "Ann");
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_EQ(DizuvoNetwork::player()->UserId, "");
  // The test sets neither resend value: 2 and 7 are what a connect through settings leaves in
  // place.
  EXPECT_EQ(DizuvoNetwork::QuickResends(), 2);
  EXPECT_EQ(DizuvoNetwork::MaxResendsBeforeDisconnect(), 7);

  auto* peer = static_cast<ScriptedPeer*>(DizuvoNetwork::networkingPeer());
  // A peer that is not Disconnected refuses a further connect, and the log names the state that
  // was in the way.
  peer->state = PeerStateValue::Connecting;
  LogCapture log;
  EXPECT_FALSE(DizuvoNetwork::ConnectUsingSettings(settings, "2.0"));
  EXPECT_TRUE(log.Contains("Current state: Connecting"));
  EXPECT_FALSE(DizuvoNetwork::ConnectUsingSettings(nullptr, "2.0"));
}

// Rates are calls per second and are stored as whole milliseconds, 1000 / rate: 10 gives 100 and 4
// gives 250. Reading a rate divides again, so 3 is stored as 333 and 1000 / 333 comes back as 3.
TEST(DizuvoNetwork, SendRatesAreIntervals) {
  Client client;
  DizuvoNetwork::set_sendRate(10);
  DizuvoNetwork::set_sendRateOnSerialize(4);
  EXPECT_EQ(DizuvoNetwork::S().sendInterval, 100);
  EXPECT_EQ(DizuvoNetwork::S().sendIntervalOnSerialize, 250);
  EXPECT_EQ(DizuvoNetwork::sendRate(), 10);
  EXPECT_EQ(DizuvoNetwork::sendRateOnSerialize(), 4);
  // The handler holds its own copy of the serialize interval, and the setter has to keep that copy
  // in step.
  EXPECT_EQ(DizuvoNetwork::S().photonMono->updateIntervalOnSerialize, 250);
  // The serialize rate may not exceed the send rate. Lowering the send rate to 3 therefore pulls
  // the serialize rate down from 4 to 3.
  DizuvoNetwork::set_sendRate(3);
  EXPECT_EQ(DizuvoNetwork::S().sendInterval, 333);
  EXPECT_EQ(DizuvoNetwork::sendRate(), 3);
  EXPECT_EQ(DizuvoNetwork::sendRateOnSerialize(), 3);
  LogCapture log;
  // The rule holds from the other side too: asking for 10 while the send rate is 3 logs an error
  // and settles on 3.
  DizuvoNetwork::set_sendRateOnSerialize(10);
  EXPECT_TRUE(log.Contains("Error: Can not set the OnSerialize rate higher than the overall SendRate."));
  EXPECT_EQ(DizuvoNetwork::sendRateOnSerialize(), 3);
}

// Out-of-range values are moved to the nearest limit. The resend maximum keeps to 3 through 10, so
// 1 becomes 3 and 20 becomes 10; quick resends keep to 0 through 3, so -1 becomes 0 and 5 becomes
// 3.
TEST(DizuvoNetwork, ClampsAndRefusals) {
  Client client;
  DizuvoNetwork::set_MaxResendsBeforeDisconnect(1);
  EXPECT_EQ(DizuvoNetwork::MaxResendsBeforeDisconnect(), 3);
  DizuvoNetwork::set_MaxResendsBeforeDisconnect(20);
  EXPECT_EQ(DizuvoNetwork::MaxResendsBeforeDisconnect(), 10);
  DizuvoNetwork::set_QuickResends(-1);
  EXPECT_EQ(DizuvoNetwork::QuickResends(), 0);
  DizuvoNetwork::set_QuickResends(5);
  EXPECT_EQ(DizuvoNetwork::QuickResends(), 3);
  // Connecting the peer first creates the condition for both refusals below: neither offline mode
  // nor the CRC check can be turned on while connected.
  client.peer().ConnectAsSetup(*DizuvoNetwork::S()._offlineSettings);
  LogCapture log;
  DizuvoNetwork::set_offlineMode(true);
  EXPECT_TRUE(log.Contains("Can't start OFFLINE mode while connected!"));
  EXPECT_FALSE(DizuvoNetwork::offlineMode());
  DizuvoNetwork::set_CrcCheckEnabled(true);
  EXPECT_TRUE(log.Contains("CrcCheckEnabled stays False"));
}

// The client state is written directly, so it alone changes between the checks. Settled states
// count as ready, even Leaving, while steps on the way such as Joining or Authenticating do not.
TEST(DizuvoNetwork, ConnectedAndReadyByClientState) {
  Client client;
  NetworkingPeerBase& peer = client.peer();
  for (auto s : {ClientStateValue::ConnectedToGameserver, ClientStateValue::Joined, ClientStateValue::Leaving,
                 ClientStateValue::ConnectedToMaster, ClientStateValue::ConnectedToNameServer}) {
    peer.ClientState = s;
    EXPECT_TRUE(DizuvoNetwork::connectedAndReady()) << ToString(s);
  }
  for (auto s : {ClientStateValue::Joining, ClientStateValue::Authenticating, ClientStateValue::PeerCreated}) {
    peer.ClientState = s;
    EXPECT_FALSE(DizuvoNetwork::connectedAndReady()) << ToString(s);
  }
}

TEST(DizuvoNetwork, OfflineModeDisconnectSendsNoCallback) {
  Client client;
  // The recorder exists before offline mode starts, so the empty list at the end covers entering
  // the mode as well as leaving it.
  auto& recorder = client.Recorder();
  DizuvoNetwork::set_offlineMode(true);
  EXPECT_TRUE(DizuvoNetwork::connected());
  EXPECT_TRUE(DizuvoNetwork::isMasterClient());
  EXPECT_GE(DizuvoNetwork::time(), 0.0);
  DizuvoNetwork::Disconnect();
  EXPECT_FALSE(DizuvoNetwork::offlineMode());
  EXPECT_EQ(client.peer().ClientState, ClientStateValue::PeerCreated);
  EXPECT_TRUE(recorder.calls.empty());
}

// Offline server time is in milliseconds and derives from the engine's clock, not the wall clock:
// 100 stepped seconds must add about 100000, with 5 allowed for rounding.
TEST(DizuvoNetwork, OfflineModesServerTimeFollowsTheEnginesClock) {
  Client client;
  DizuvoNetwork::set_offlineMode(true);
  const int32_t start = DizuvoNetwork::ServerTimestamp();
  client.world.StepSeconds(100);  // at once, far faster than real time
  // The subtraction is unsigned because the timestamp is a signed 32-bit count that can wrap. From
  // 2147483647, a step of 100000 lands on -2147383649, and the unsigned difference is still
  // 100000.
  EXPECT_NEAR(static_cast<double>(static_cast<uint32_t>(DizuvoNetwork::ServerTimestamp()) - static_cast<uint32_t>(start)),
              100000.0, 5.0);
  DizuvoNetwork::Disconnect();
}

// Status changes on the offline peer are only valid in offline mode, and a disconnect only from
// Disconnecting. Both are refused with a log message, and the client state stays PeerCreated.
TEST(DizuvoNetwork, OfflineHackRefusesWrongStatesWithoutThrowing) {
  Client client;
  LogCapture log;
  client.peer().OnStatusChanged(StatusCode::Connect);
  EXPECT_TRUE(log.Contains("status changed from online mode (OnStatusChanged used only for hack)"));
  client.peer().OnStatusChanged(StatusCode::Disconnect);
  EXPECT_TRUE(log.Contains("Invalid status: PeerCreated, Disconnecting expected"));
  EXPECT_EQ(client.peer().ClientState, ClientStateValue::PeerCreated);
}

// The shape of the delivered value depends on how many are sent: one arrives bare, two arrive as
// an array, and none arrives as an empty array. A receiver has to know which form its message
// uses.
TEST(DizuvoNetwork, CallbacksDeliverOneValueOrTheListToTheTargetSet) {
  Client client;
  auto& inSet = client.Recorder();
  auto& outside = client.Recorder();
  auto& gone = client.Recorder();
  // While a target set is present, only its members are called. It holds references, so an object
  // destroyed later stays in the set and has to be skipped on delivery.
  DizuvoNetwork::S().SendMonoMessageTargets =
      std::vector<engine::Ref<engine::SceneObject>>{&inSet.gameObject(), &gone.gameObject()};
  engine::Object::Destroy(&gone.gameObject());
  // Gives the destruction a frame to take effect, so the set refers to an object that is gone when
  // the messages are sent.
  client.world.Step();
  DizuvoNetwork::SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, {Value(int32_t{1})});
  DizuvoNetwork::SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerPropertiesChanged,
                                 {Value(int32_t{1}), Value(int32_t{2})});
  DizuvoNetwork::SendMonoMessage(DizuvoNetworkingMessage::OnMasterClientSwitched, {});
  // Fatal on a mismatch, since the checks after it index into the list.
  ASSERT_EQ(inSet.values.size(), 3u);
  EXPECT_EQ(inSet.values[0], Value(int32_t{1}));
  EXPECT_EQ(inSet.values[1], Value(engine::ValueArray{Value(int32_t{1}), Value(int32_t{2})}));
  EXPECT_EQ(inSet.values[2], Value(engine::ValueArray{}));
  EXPECT_TRUE(outside.calls.empty());
}

// The result tells the caller whether anybody was subscribed. Subscribers run in the order they
// subscribed, which the recorded {1, 2} shows.
TEST(DizuvoNetwork, CallEventWithoutSubscribersIsFalse) {
  Client client;
  EXPECT_FALSE(DizuvoNetwork::CallEvent(3, Value(), 1));
  std::vector<int> order;
  auto a = DizuvoNetwork::SubscribeEvent([&](uint8_t, const Value&, int32_t) { order.push_back(1); });
  auto b = DizuvoNetwork::SubscribeEvent([&](uint8_t, const Value&, int32_t) { order.push_back(2); });
  EXPECT_TRUE(DizuvoNetwork::CallEvent(3, Value(), 1));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The acknowledgement round runs on another thread: it must only read what
// is safe there, and hand the disconnect to the main thread.
TEST(PhotonHandler, AcknowledgementRoundIsSafeBesideTheMainThread) {
  Client client;
  auto settings = std::make_shared<ScriptedSettings>();
  DizuvoNetwork::ConnectUsingSettings(settings, "1");
  auto* peer = static_cast<ScriptedPeer*>(DizuvoNetwork::networkingPeer());
  PhotonHandler& handler = *DizuvoNetwork::S().photonMono;
  handler.StartFallbackSendAckThread();

  // The test calls the round itself here, so it decides exactly when each one happens and can
  // compare the counter after it.
  EXPECT_TRUE(handler.FallbackSendAckThread());
  EXPECT_EQ(peer->acks, 0) << "sent recently and the queue runs";
  // Two separate conditions make a round send acknowledgements: a connection time well past the
  // last send, and a paused queue. The time goes back to 0 before the queue is paused, so the
  // second count comes from the pause alone.
  peer->connectionTime = 500;
  EXPECT_TRUE(handler.FallbackSendAckThread());
  EXPECT_EQ(peer->acks, 1);
  peer->connectionTime = 0;
  DizuvoNetwork::set_isMessageQueueRunning(false);
  EXPECT_TRUE(handler.FallbackSendAckThread());
  EXPECT_EQ(peer->acks, 2);

  // Peers switch on the main thread while the background rounds run.
  std::atomic<bool> stop{false};
  std::thread rounds([&] {
    while (!stop) handler.FallbackSendAckThread();
  });
  // Each pass replaces the peer while a round may be using the previous one, and flips the queue
  // flag. The last pass, i = 49, leaves the queue paused.
  for (int i = 0; i < 50; ++i) {
    DizuvoNetwork::SwitchSettings(std::make_shared<ScriptedSettings>());
    DizuvoNetwork::set_isMessageQueueRunning(i % 2 == 0);
  }
  // The thread must be joined before the test goes on, because it uses `handler` and `stop` by
  // reference.
  stop = true;
  rounds.join();

  // Long in the background: the disconnect is posted to the main loop.
  DizuvoNetwork::S().BackgroundTimeout = 0.2f;
  // Has to be fetched again: the switches above replaced the peer that the earlier pointer
  // referred to.
  peer = static_cast<ScriptedPeer*>(DizuvoNetwork::networkingPeer());
  handler.OnApplicationPause(true);
  // 250 ms is just past the 0.2 s timeout, so the next round finds the pause too long.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  handler.FallbackSendAckThread();
  EXPECT_EQ(peer->disconnects, 0) << "not on the background thread";
  client.world.Step();
  EXPECT_EQ(peer->disconnects, 1);
  handler.StopFallbackSendAckThread();
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The flag starts as the opposite of the wanted value, so a match can only come from the RPC
// settings being applied.
TEST(DizuvoNetwork, TheClientSettingsDecideRunningInTheBackground) {
  for (bool wanted : {false, true}) {
    engine::Application::runInBackground = !wanted;
    engine::testing::World world;
    auto rpc = std::make_shared<RPCSettings>();
    rpc->RunInBackground = wanted;
    // Both resources are registered before NetworkState is built, because its construction is what
    // applies the settings.
    world.world().RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, rpc);
    world.world().RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    NetworkState network;
    EXPECT_EQ(engine::Application::runInBackground, wanted);
    // Leaves no state made current before `network` is destroyed at the end of the pass.
    DizuvoNetwork::Use(nullptr);
  }
}

// Without a state made current, each world has its own, also one made where
// a torn down world was, and one current again after another world was.
TEST(DizuvoNetwork, EachWorldFindsItsOwnState) {
  auto makeWorld = [] {
    auto world = std::make_unique<engine::testing::World>();
    world->world().RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
    world->world().RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    return world;
  };
  // An explicitly used state would take precedence, so it is cleared to let S() resolve by the
  // current world.
  DizuvoNetwork::Use(nullptr);
  for (int round = 0; round < 3; ++round) {
    auto first = makeWorld();
    // The first use of S() in a new world creates that world's state. Creating a world also makes
    // it current, which is why no MakeCurrent call is needed here.
    NetworkState* firstState = &DizuvoNetwork::S();
    const std::string fresh = DizuvoNetwork::playerName();
    DizuvoNetwork::set_playerName("Ann");
    {
      auto second = makeWorld();
      EXPECT_NE(&DizuvoNetwork::S(), firstState);
      EXPECT_EQ(DizuvoNetwork::playerName(), fresh);
      DizuvoNetwork::set_playerName("Bob");
      first->world().MakeCurrent();
      EXPECT_EQ(&DizuvoNetwork::S(), firstState);
      EXPECT_EQ(DizuvoNetwork::playerName(), "Ann");
      second->world().MakeCurrent();
      EXPECT_EQ(DizuvoNetwork::playerName(), "Bob");
    }
    // The second world was current when it was destroyed, so the first has to be made current
    // again.
    first->world().MakeCurrent();
    EXPECT_EQ(DizuvoNetwork::playerName(), "Ann");
    // Destroyed before the next world is made, so the same address may be handed out again. A
    // state found by address alone would then still answer "Ann".
    first.reset();
    auto next = makeWorld();  // often where the first one was
    EXPECT_EQ(DizuvoNetwork::playerName(), fresh) << "round " << round;
  }
}

// Scenes "Menu" and "Battle", in that build order, with "Menu" loaded.
struct TwoScenes {
  explicit TwoScenes(testing::Client& client) : client(client) {
    engine::SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Battle", [](engine::Scene&) {});
    // The position in this list is the build index: "Menu" is 0 and "Battle" is 1.
    DizuvoNetwork::sceneBuildList() = {"Menu", "Battle"};
    client.world.Step();  // the handler subscribes to scene loads at its first frame
    engine::SceneManager::LoadScene("Menu");
    client.world.Step();
  }
  // Empties the list so that it does not carry over into a later test. Declare this object after
  // its Client, so that it is destroyed first.
  ~TwoScenes() { DizuvoNetwork::sceneBuildList().clear(); }
  std::string Active() const { return engine::SceneManager::GetActiveScene().name(); }
  testing::Client& client;
};

TEST(DizuvoNetwork, LoadLevelPausesTheQueueUntilTheSceneHasLoaded) {

  testing::Client client;
  engine::SceneManager::RegisterScene("Battle", [](engine::Scene&) {});
  client.world.Step();  // the handler subscribes to scene loads at its first frame
  DizuvoNetwork::LoadLevel("Battle");
  // The pause starts inside the LoadLevel call, before any frame has run. Until the scene is in,
  // the peer sends acknowledgements only, and the loaded-scene notification ends the pause.
  EXPECT_FALSE(DizuvoNetwork::isMessageQueueRunning());
  EXPECT_TRUE(client.peer().IsSendingOnlyAcks);
  client.world.StepFrames(2);
  EXPECT_TRUE(DizuvoNetwork::isMessageQueueRunning());
  EXPECT_FALSE(client.peer().loadingLevelAndPausedNetwork);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The blocking and the asynchronous call pause the queue alike, and AsynchLevelLoadCall tells them
// apart. The returned operation can be polled and reaches a progress of 1 once the scene is
// active.
TEST(DizuvoNetwork, LevelsLoadByBuildIndexAndAsynchronously) {
  testing::Client client;
  TwoScenes scenes(client);
  DizuvoNetwork::LoadLevel(1);
  EXPECT_FALSE(DizuvoNetwork::isMessageQueueRunning());
  EXPECT_FALSE(client.peer().AsynchLevelLoadCall);
  client.world.StepFrames(2);
  EXPECT_EQ(scenes.Active(), "Battle");
  EXPECT_EQ(DizuvoNetwork::ActiveSceneBuildIndex(), 1);
  EXPECT_TRUE(DizuvoNetwork::isMessageQueueRunning());

  auto byIndex = DizuvoNetwork::LoadLevelAsync(0);
  ASSERT_NE(byIndex, nullptr);
  EXPECT_FALSE(byIndex->isDone());
  EXPECT_TRUE(client.peer().AsynchLevelLoadCall);
  EXPECT_FALSE(DizuvoNetwork::isMessageQueueRunning());
  client.world.StepFrames(2);
  EXPECT_TRUE(byIndex->isDone());
  EXPECT_EQ(byIndex->progress(), 1.0f);
  EXPECT_EQ(scenes.Active(), "Menu");
  EXPECT_TRUE(DizuvoNetwork::isMessageQueueRunning());

  auto byName = DizuvoNetwork::LoadLevelAsync("Battle");
  ASSERT_NE(byName, nullptr);
  client.world.StepFrames(2);
  EXPECT_TRUE(byName->isDone());
  EXPECT_EQ(scenes.Active(), "Battle");
}

// A load that is refused must not pause the queue, since no scene would arrive to resume it. With
// two scenes listed, the index 2 is one past the end and -1 lies before the start.
TEST(DizuvoNetwork, ALevelThatCannotLoadPausesNothing) {
  testing::Client client;
  TwoScenes scenes(client);
  struct Case {
    std::function<void()> load;
    const char* logged;
  } cases[] = {
      {[] { DizuvoNetwork::LoadLevel("Nowhere"); }, "LoadLevel(\"Nowhere\") failed: no such scene."},
      {[] { EXPECT_EQ(DizuvoNetwork::LoadLevelAsync("Nowhere"), nullptr); }, "no such scene"},
      {[] { DizuvoNetwork::LoadLevel(2); }, "LoadLevel(2) failed: no scene has that build index."},
      {[] { EXPECT_EQ(DizuvoNetwork::LoadLevelAsync(-1), nullptr); }, "no scene has that build index"},
      {[] {
         DizuvoNetwork::sceneBuildList().clear();
         engine::Log::ClearMissingHooks();  // reported once per process
         DizuvoNetwork::LoadLevel(0);
       },
       "DizuvoNetwork: no sceneBuildList hook installed"},
  };
  // The case that empties the build list comes last, because the index cases before it need the
  // list. Stepping two frames would let a load that had started anyway show up as a change of
  // scene.
  for (const Case& c : cases) {
    LogCapture log;
    c.load();
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_TRUE(DizuvoNetwork::isMessageQueueRunning()) << c.logged;
    client.world.StepFrames(2);
    EXPECT_EQ(scenes.Active(), "Menu");
  }
}

TEST(NetworkingPeerBase, ASyncedClientLoadsTheRoomsScene) {
  testing::Client client;
  TwoScenes scenes(client);
  // A base peer takes the place of the offline one, so client.peer() is read only after the
  // exchange.
  DizuvoNetwork::S().SetPeer(NetworkingPeerBase::Make<NetworkingPeerBase>("me"));
  NetworkingPeerBase& peer = client.peer();
  peer.ClientState = ClientStateValue::Joined;
  // The local client is actor 2 and the room's master is actor 1, which makes this client a
  // follower.
  peer.ChangeLocalID(2, "-1");
  auto room = std::make_shared<Room>("r", nullptr);
  room->IsLocalClientInside = true;
  room->SetMasterClientId(1);
  peer.SetCurrentRoom(room);

  // Off: the room's scene is not followed.
  room->customPropertiesField.Set(Value("s"), Value(int32_t{1}));
  peer.LoadLevelIfSynced();
  client.world.StepFrames(2);
  EXPECT_EQ(scenes.Active(), "Menu");

  DizuvoNetwork::set_automaticallySyncScene(true);  // checks the room's scene at once
  client.world.StepFrames(2);
  EXPECT_EQ(scenes.Active(), "Battle");

  // Each case starts from the scene the one before it left, so their order matters: "Battle" is
  // active at first, the name case moves to "Menu", and only the last case leaves it. The float
  // 1.0 is not converted to build index 1.
  struct Case {
    Value scene;
    int32_t master;
    const char* expected;
  } cases[] = {
      {Value("Menu"), 1, "Menu"},           // by name
      {Value(int32_t{0}), 1, "Menu"},       // the scene already loaded
      {Value(1.0f), 1, "Menu"},             // neither an index nor a name
      {Value(int32_t{1}), 2, "Menu"},       // the master sets the scene, it does not follow it
      {Value(int32_t{1}), 1, "Battle"},     // by build index
  };
  for (const Case& c : cases) {
    room->customPropertiesField.Set(Value("s"), c.scene);
    room->SetMasterClientId(c.master);
    peer.LoadLevelIfSynced();
    client.world.StepFrames(2);
    EXPECT_EQ(scenes.Active(), c.expected) << c.scene.ToString();
    EXPECT_TRUE(DizuvoNetwork::isMessageQueueRunning());
  }

  // With the asynchronous key, the load is kept until it is done and no second
  // load starts meanwhile.
  NetworkingPeerBase::CurrentScenePropertyLoadAsync = "curScnLa";
  room->customPropertiesField.Set(Value("curScnLa"), Value(true));
  room->customPropertiesField.Set(Value("s"), Value("Menu"));
  peer.LoadLevelIfSynced();
  ASSERT_NE(peer._AsyncLevelLoadingOperation, nullptr);
  room->customPropertiesField.Set(Value("s"), Value("Battle"));
  // The room now names "Battle" while the load of "Menu" is pending. The pending operation is kept
  // and the new wish waits.
  peer.LoadLevelIfSynced();
  EXPECT_EQ(peer._AsyncLevelLoadingOperation->sceneName(), "Menu");
  client.world.StepFrames(2);
  EXPECT_EQ(scenes.Active(), "Menu");
  peer.CheckLevelInRoom();  // forgets the finished load, then follows the room again
  client.world.StepFrames(2);
  EXPECT_EQ(scenes.Active(), "Battle");
  // The key is static and the sync setting is shared too, so both are put back for the tests that
  // follow.
  NetworkingPeerBase::CurrentScenePropertyLoadAsync.reset();
  DizuvoNetwork::set_automaticallySyncScene(false);
}

}  // namespace
}  // namespace vexel
