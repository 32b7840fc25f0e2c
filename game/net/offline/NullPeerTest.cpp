/*
 * Exercises the offline peer through the static facade and by direct calls, comparing state,
 * callbacks and log lines. Most tests share a fixture that has already connected and joined a
 * room; the last one starts from an unconnected client instead. Results are checked right after
 * each call, because the offline peer finishes its work before returning.
 */
#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "game/net/ServerSettings.h"
#include "game/net/offline/NullPeer.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

Hashtable Table(std::initializer_list<Hashtable::Entry> entries) { return Hashtable(entries); }

// Each test begins connected and inside the room "local" as actor 1, with the two join callbacks
// already recorded.
class OfflineRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before joining, so that the callbacks of the join itself are recorded too. The
    // recorder belongs to the client.
    recorder = &client.Recorder();
    ASSERT_NE(dynamic_cast<NullPeer*>(&client.peer()), nullptr) << "the facade starts on the offline peer";
    ASSERT_TRUE(DizuvoNetwork::ConnectUsingSettings(DizuvoNetwork::S()._offlineSettings, "1.0"));
    EnterRoomParams params;
    params.RoomName = "local";
    ASSERT_TRUE(client.peer().OpJoinRoom(params));
  }
  Client client;
  testing::CallbackRecorder* recorder = nullptr;
};

// One long session in which every step builds on the last: property values and callback counts
// carry over, so moving or removing a step changes what later ones expect.
TEST_F(OfflineRoom, CreateJoinPropertiesEventsRpcsLeaveInOrder) {
  NetworkingPeerBase& peer = client.peer();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnCreatedRoom", "OnJoinedRoom"}));
  EXPECT_TRUE(DizuvoNetwork::inRoom());
  ASSERT_NE(DizuvoNetwork::room(), nullptr);
  EXPECT_EQ(DizuvoNetwork::room()->Name(), "local");
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 1);
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 1u);

  // Room properties: unchecked, then a compare-and-set that fails, then one that holds.
  Room& room = *DizuvoNetwork::room();
  Hashtable round = Table({{Value("!sqn"), Value(int32_t{1})}});
  room.SetCustomProperties(&round);
  EXPECT_EQ(room.CustomProperties().Get(Value("!sqn")), Value(int32_t{1}));
  EXPECT_EQ(recorder->Count("OnPhotonCustomRoomPropertiesChanged"), 1);
  {
    LogCapture log;
    Hashtable next = Table({{Value("!sqn"), Value(int32_t{2})}});
    Hashtable stale = Table({{Value("!sqn"), Value(int32_t{0})}});
    // The room holds 1 while the write expects 0, so the new value 2 must not be stored.
    room.SetCustomProperties(&next, &stale);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Current props (1) != expected (0)"));
    // A key the room lacks fails the check as well, with a log line of its own.
    Hashtable missing = Table({{Value("@rnd"), Value(int32_t{0})}});
    room.SetCustomProperties(&next, &missing);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Current props !Contains \"@rnd\""));
    // Both refused writes must leave the value at 1 and the callback count where the first write
    // put it.
    EXPECT_EQ(room.CustomProperties().Get(Value("!sqn")), Value(int32_t{1}));
    EXPECT_EQ(recorder->Count("OnPhotonCustomRoomPropertiesChanged"), 1);
    Hashtable current = Table({{Value("!sqn"), Value(int32_t{1})}});
    room.SetCustomProperties(&next, &current);
    EXPECT_EQ(room.CustomProperties().Get(Value("!sqn")), Value(int32_t{2}));
    EXPECT_EQ(recorder->Count("OnPhotonCustomRoomPropertiesChanged"), 2);
  }

  // Player properties: one callback per write, and the check holds offline too.
  PhotonPlayer& me = *DizuvoNetwork::player();
  Hashtable team = Table({{Value("t"), Value(int32_t{1})}, {Value(uint8_t{7}), Value(true)}});
  me.SetCustomProperties(&team);
  EXPECT_EQ(recorder->Count("OnPhotonPlayerPropertiesChanged"), 1);
  EXPECT_EQ(me.CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_FALSE(me.CustomProperties.Contains(Value(uint8_t{7}))) << "non-string keys are dropped";
  // The new value and the expected one are both 0 while the player holds 1. The check must
  // therefore look at the stored value, and the write is refused.
  Hashtable other = Table({{Value("t"), Value(int32_t{0})}});
  Hashtable wrong = Table({{Value("t"), Value(int32_t{0})}});
  me.SetCustomProperties(&other, &wrong);
  EXPECT_EQ(me.CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_EQ(recorder->Count("OnPhotonPlayerPropertiesChanged"), 1);
  // Writing an empty value removes the key instead of storing it.
  Hashtable clear = Table({{Value("t"), Value()}});
  me.SetCustomProperties(&clear);
  EXPECT_FALSE(me.CustomProperties.Contains(Value("t")));

  // Events loop back to the local subscribers, whatever the receivers say.
  std::vector<std::pair<int, int32_t>> events;
  auto sub = DizuvoNetwork::SubscribeEvent(
      [&](uint8_t code, const Value&, int32_t sender) { events.emplace_back(code, sender); });
  RaiseEventOptions othersOnly;
  // Offline the receiver group is not consulted, so even an event for others comes back to its
  // sender.
  othersOnly.Receivers = ReceiverGroup::Others;
  EXPECT_TRUE(DizuvoNetwork::RaiseEvent(5, Value("x"), true, othersOnly));
  // Called on the peer directly, code 202 reports success but reaches no subscriber, which is why
  // the list below holds only event 5 from actor 1.
  EXPECT_TRUE(peer.OpRaiseEvent(202, Value(), true, RaiseEventOptions::Default));
  EXPECT_EQ(events, (std::vector<std::pair<int, int32_t>>{{5, 1}}));
  {
    LogCapture log;
    // The facade turns code 200 down itself, unlike the direct call above.
    EXPECT_FALSE(DizuvoNetwork::RaiseEvent(200, Value(), true, RaiseEventOptions::Default));
    EXPECT_TRUE(log.Contains("RaiseEvent() failed"));
  }
  // With the only subscription gone, event 6 below finds no handler and must log the warning.
  DizuvoNetwork::UnsubscribeEvent(sub);
  {
    LogCapture log;
    DizuvoNetwork::RaiseEvent(6, Value(), true, RaiseEventOptions::Default);
    EXPECT_TRUE(log.Contains("Warning: Unhandled event 6. Set DizuvoNetwork.OnEventCall."));
  }

  // RPCs run here for targets that include this client, once, as from actor 1.
  PhotonView& view = client.SpawnView(1001);
  // This reference is good only until the room is left, since leaving destroys the local player's
  // objects.
  auto& target = *view.gameObject().GetComponent<testing::HitTarget>();
  view.RPC("Hit", PhotonTargets::All, {Value(int32_t{5})});
  view.RPC("Hit", PhotonTargets::Others, {Value(int32_t{6})});
  view.RPC("Hit", PhotonTargets::AllViaServer, {Value(int32_t{7})});
  view.RPC("Hit", DizuvoNetwork::player(), {Value(int32_t{8})});  // sent as Others: runs nowhere offline
  // Of the amounts 5, 6, 7 and 8 only 5 and 7 run, so the second hit is the one sent through
  // AllViaServer.
  ASSERT_EQ(target.hits.size(), 2u);
  EXPECT_EQ(target.hits[0].amount, 5);
  EXPECT_EQ(target.hits[0].sender, 1);
  EXPECT_TRUE(target.hits[0].local);
  EXPECT_EQ(target.hits[1].amount, 7);

  // Leaving: the local player's objects go, the lists empty, then OnLeftRoom.
  recorder->calls.clear();
  EXPECT_TRUE(peer.OpLeaveRoom(true));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnLeftRoom"}));
  EXPECT_EQ(DizuvoNetwork::room(), nullptr);
  EXPECT_TRUE(DizuvoNetwork::playerList().empty());
  EXPECT_EQ(peer.ClientState, ClientStateValue::JoinedLobby);
  EXPECT_TRUE(peer.insideLobby);

  // Joining again must give one player with number 1. A player left over from the first room would
  // make the list longer.
  EnterRoomParams again;
  again.RoomName = "second";
  peer.OpJoinRoom(again);
  EXPECT_EQ(DizuvoNetwork::playerList().size(), 1u);
  EXPECT_EQ(DizuvoNetwork::player()->ID(), 1);
}

TEST_F(OfflineRoom, ServerTimeFollowsTheEnginesRealTimeClock) {
  // Stepped frames play at full speed: 95.5 s of frames are 95.5 s of server time.
  const int32_t start = DizuvoNetwork::ServerTimestamp();
  client.world.StepSeconds(95.5);
  const int32_t now = DizuvoNetwork::ServerTimestamp();
  // The unsigned difference stays right when the clock wraps: from 4294967000 to 95204 is still
  // 95500 ms. The 25 ms of slack allow for the length of a frame and for rounding.
  EXPECT_NEAR(static_cast<double>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start)), 95500.0, 25.0);
  // The facade's time is the same timestamp read as unsigned and divided by 1000. No frame is
  // stepped between the two reads, so they can be compared almost exactly.
  EXPECT_NEAR(DizuvoNetwork::time(), static_cast<uint32_t>(now) / 1000.0, 1e-9);
}

TEST_F(OfflineRoom, RpcWithBadArgumentIsRefusedAndLogged) {
  PhotonView& view = client.SpawnView(1002);
  auto& target = *view.gameObject().GetComponent<testing::HitTarget>();
  LogCapture log;
  // 500 has the right type, so the method is found and the argument itself is refused. The short
  // below fails earlier, at the search for a matching method, and gives a different log line.
  view.RPC("Hit", PhotonTargets::All, {Value(int32_t{500})});
  view.RPC("Hit", PhotonTargets::All, {Value(int16_t{5})});  // a short is not an int
  EXPECT_TRUE(target.hits.empty());
  EXPECT_TRUE(log.Contains("Refused RPC Hit from local: argument 0"));
  EXPECT_TRUE(log.Contains("has no method \"Hit\" that takes 1 argument(s): Short"));
}

// Our own call runs here as its packed content would: the same receivers
// and arguments, the same refusals and log lines.
TEST_F(OfflineRoom, OwnRpcsRunAsTheirPackedContentWould) {
  NetworkingPeerBase& peer = client.peer();
  // The list has one entry, so shortcut 0 names "Hit" and the shortcut 7 used further down points
  // outside it.
  DizuvoNetwork::S().clientSettings->RpcList = {"Hit"};
  struct Case {
    const char* what;
    std::string name;
    engine::ValueArray args;
    int32_t prefix;
  };
  const std::vector<Case> cases = {
      {"a hit", "Hit", {Value(int32_t{5})}, 0},
      {"a level prefix", "Hit", {Value(int32_t{6})}, 3},
      {"a refused argument", "Hit", {Value(int32_t{500})}, 0},
      {"a kind no method takes", "Hit", {Value(int16_t{5})}, 0},
      {"no such method", "Miss", {}, 0},
      {"a shortcut outside the list, or no method", "Gone", {}, 0},
      {"too many arguments", "Hit", engine::ValueArray(17, Value(int32_t{1})), 0},
      {"too long a name", std::string(65, 'h'), {}, 0},
  };
  PhotonView& view = client.SpawnView(1003);
  auto& target = *view.gameObject().GetComponent<testing::HitTarget>();
  // Runs one case by either route and returns what could be observed. Prefix, hits and refusals
  // are reset first, because anything left from the previous run would make the two results
  // differ.
  auto run = [&](const Case& c, bool packed) {
    view.set_prefix(c.prefix);
    target.hits.clear();
    peer.refusals = RefusalLog();  // a refusal is written once in a while only
    LogCapture log;
    if (packed)
      peer.ExecuteRpc(peer.BuildRpcContent(view, c.name, c.args), DizuvoNetwork::player()->ID());
    else
      peer.ExecuteOwnRpc(view, c.name, c.args);
    // Hits come first, then log messages, all as text: an accepted amount of 5 gives "hit 5 from 1
    // local". The order of hits relative to log lines is not compared.
    std::vector<std::string> out;
    for (const auto& h : target.hits)
      out.push_back("hit " + std::to_string(h.amount) + " from " + std::to_string(h.sender) + (h.local ? " local" : ""));
    for (const engine::LogEntry& e : log.entries()) out.push_back(e.message);
    return out;
  };
  // The first pass sends method names in full, the second sends "Hit" and "Gone" as shortcuts.
  for (bool shortcuts : {false, true}) {
    peer.rpcShortcuts.clear();
    if (shortcuts) peer.rpcShortcuts = {{"Hit", 0}, {"Gone", 7}};
    for (const Case& c : cases) {
      const std::vector<std::string> packed = run(c, true);
      // Without this, two runs that both did nothing would count as equal and the case would prove
      // nothing.
      EXPECT_FALSE(packed.empty()) << c.what;
      EXPECT_EQ(run(c, false), packed) << c.what << (shortcuts ? ", by shortcut" : "");
    }
  }
}

TEST_F(OfflineRoom, RoomWithoutMasterKeyHasNoMasterOutsideOfflineMode) {
  // The offline join sets no master key, so the id reads 0, which does not match the local
  // player's number 1.
  EXPECT_EQ(DizuvoNetwork::room()->MasterClientId(), 0);
  EXPECT_FALSE(DizuvoNetwork::isMasterClient());
  DizuvoNetwork::Disconnect();
}

// Uses its own client rather than the fixture, whose setup would already have connected and hidden
// the starting states.
TEST(NullPeer, StatesBeforeAndAfterConnecting) {
  Client client;
  NetworkingPeerBase& peer = client.peer();
  EXPECT_EQ(peer.PeerState(), PeerStateValue::InitializingApplication);
  EXPECT_EQ(peer.ClientState, ClientStateValue::PeerCreated);
  EXPECT_FALSE(DizuvoNetwork::connected());
  // Called on the peer itself, a single call moves it straight to connected and into the lobby.
  peer.ConnectAsSetup(*DizuvoNetwork::S()._offlineSettings);
  EXPECT_EQ(peer.PeerState(), PeerStateValue::Connected);
  EXPECT_EQ(peer.ClientState, ClientStateValue::ConnectedToMaster);
  EXPECT_TRUE(peer.insideLobby);
  EXPECT_TRUE(DizuvoNetwork::connectedAndReady());
  // Friend lookups are turned down offline even when connected.
  EXPECT_FALSE(peer.OpFindFriends({"a"}, {}));
}

}  // namespace
}  // namespace vexel
