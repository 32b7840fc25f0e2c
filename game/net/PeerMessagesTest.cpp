/*
 * Feeds messages to a peer as if other players had sent them and checks what got through. The
 * fixture makes the local client actor 1 and master of a room with actors 2 and 3. The tests then
 * look at three things: the state or handler that should or should not have been reached, the
 * callbacks counted by the recorder, and the captured warnings. The last test needs no room and
 * runs argument rules directly against single values.
 */
#include <gtest/gtest.h>

#include "game/net/NetTesting.h"
#include "game/net/PeerMessages.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using testing::Client;

// A room seen from actor 1 (the master) with actors 2 and 3, reached through a
// plain core peer: what arrives here is what another player sent.
class Dispatcher : public ::testing::Test {
 protected:
  // May be called again within a test: it hands the network a new peer and room and points `peer`
  // at it, while `client` and its recorder live on.
  void SetUp() override {
    auto owned = NetworkingPeerBase::Make<NetworkingPeerBase>("me");
    // Taken before the move below, which leaves `owned` empty; the network owns the peer from then
    // on.
    peer = owned.get();
    DizuvoNetwork::S().SetPeer(std::move(owned));
    peer->ClientState = ClientStateValue::Joined;
    peer->ChangeLocalID(1, "-1");
    for (int id : {2, 3}) peer->AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, "p" + std::to_string(id)));
    auto room = std::make_shared<Room>("r", nullptr);
    room->IsLocalClientInside = true;
    Hashtable master{{Value(GamePropertyKey::MasterClientId), Value(int32_t{1})}};
    // Put straight into the room's cache, so the master is in place without passing the write
    // rules under test.
    room->InternalCacheProperties(&master);
    peer->SetCurrentRoom(room);
    recorder = &client.Recorder();
  }
  PhotonPlayer& Actor(int id) { return *peer->mActors.at(id); }

  Client client;
  NetworkingPeerBase* peer = nullptr;
  testing::CallbackRecorder* recorder = nullptr;
};

TEST_F(Dispatcher, PlayerPropertiesOnlyFromThePlayerItself) {
  LogCapture log;
  // The first number is the actor whose properties are written, the second the sender. Here actor
  // 3 tries to write to actor 2.
  peer->ReceivePlayerProperties(2, 3, Hashtable{{Value("t"), Value(int32_t{1})}});
  EXPECT_FALSE(Actor(2).CustomProperties.Contains(Value("t")));
  EXPECT_EQ(recorder->Count("OnPhotonPlayerPropertiesChanged"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Refused player property \"t\" from actor 3"));

  peer->ReceivePlayerProperties(2, 2, Hashtable{{Value("t"), Value(int32_t{1})}});
  EXPECT_EQ(Actor(2).CustomProperties.Get(Value("t")), Value(int32_t{1}));
  EXPECT_EQ(recorder->Count("OnPhotonPlayerPropertiesChanged"), 1);
}

TEST_F(Dispatcher, RefusedKeysAreDroppedAndTheRestApplied) {
  LogCapture log;
  // Actor 2 writes its own keys, so the sender rule passes for the name and for "@k". The name
  // fails on length, 40 against 32, and the inactive flag fails because only the service may send
  // it. The third key has to survive the loss of the other two.
  peer->ReceivePlayerProperties(2, 2,
                                Hashtable{{Value(ActorProperties::PlayerName), Value(std::string(40, 'n'))},
                                          {Value(ActorProperties::IsInactive), Value(true)},
                                          {Value("@k"), Value(int32_t{3})}});
  EXPECT_EQ(Actor(2).NickName(), "p2") << "a nick longer than 32 is refused";
  EXPECT_FALSE(Actor(2).IsInactive) << "only the service marks a player inactive";
  EXPECT_EQ(Actor(2).CustomProperties.Get(Value("@k")), Value(int32_t{3}));
  EXPECT_TRUE(log.Contains("not at most 32 characters"));
  EXPECT_TRUE(log.Contains("sender is not the service"));
}

TEST_F(Dispatcher, RefusalLinesStayShortWhateverThePeerSent) {
  LogCapture log;
  const std::string huge(5000, 'k');
  // Here the key is short and the value long, so the reason is what gets cut. The next call has a
  // long key, so the name is cut. The senders differ, so neither warning holds back the other.
  peer->ReceivePlayerProperties(2, 2, Hashtable{{Value(ActorProperties::PlayerName), Value(huge)}});
  peer->ReceivePlayerProperties(2, 3, Hashtable{{Value(huge), Value(huge)}});
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  for (const auto& e : log.entries()) {
    EXPECT_LT(e.message.size(), 400u) << e.message.substr(0, 80);
    // The length in the cut mark covers the whole text, prefix and quotes included, so it is a
    // little over 5000; "(5" matches both lines.
    EXPECT_NE(e.message.find("(5"), std::string::npos) << "the cut says how long the text was";
  }
}

TEST_F(Dispatcher, RoomKeysFollowTheirWriterRules) {
  // `applied` means the single key in `changes` passes both its sender rule and its value rule.
  // The refused cases fail on one of the two, so each points at one rule.
  struct Case {
    const char* what;
    int32_t sender;
    Hashtable changes;
    bool applied;
  };
  const Value master(GamePropertyKey::MasterClientId);
  std::vector<Case> cases = {
      {"master switch by a non-master", 2, Hashtable{{master, Value(int32_t{2})}}, false},
      {"master switch to an absent actor", 1, Hashtable{{master, Value(int32_t{9})}}, false},
      {"master switch by the master", 1, Hashtable{{master, Value(int32_t{3})}}, true},
      {"creation-only key from a member", 2, Hashtable{{Value("spectator"), Value("p2")}}, false},
      {"creation-only key from the service", 0, Hashtable{{Value("spectator"), Value("p2")}}, true},
      {"open flag of the wrong kind", 2, Hashtable{{Value(GamePropertyKey::IsOpen), Value(int32_t{1})}}, false},
      {"open flag from a member", 2, Hashtable{{Value(GamePropertyKey::IsOpen), Value(false)}}, true},
      {"a game key from a stranger", 7, Hashtable{{Value("wrmu"), Value(1.0f)}}, false},
      {"a game key from a member", 3, Hashtable{{Value("wrmu"), Value(1.0f)}}, true},
  };
  for (auto& c : cases) {
    // Starts every case from a fresh room; otherwise the master switch to actor 3 would carry over
    // and change who is master in the cases after it.
    SetUp();
    Room& room = *peer->CurrentRoom();
    // The recorder outlives the repeated set-up and keeps counting, so the test compares the
    // difference.
    int before = recorder->Count("OnPhotonCustomRoomPropertiesChanged");
    LogCapture log;
    peer->ReceiveRoomProperties(c.sender, c.changes);
    EXPECT_EQ(recorder->Count("OnPhotonCustomRoomPropertiesChanged") - before, c.applied ? 1 : 0) << c.what;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Refused room property"), !c.applied) << c.what;
    // A refused write must leave all of the starting state in place, not just the key it aimed at.
    if (!c.applied) {
      EXPECT_EQ(room.MasterClientId(), 1) << c.what;
      EXPECT_TRUE(room.IsOpen()) << c.what;
      EXPECT_TRUE(room.CustomProperties().empty()) << c.what;
    }
  }
}

TEST_F(Dispatcher, EventsAreCheckedBeforeTheirHandlerRuns) {
  int runs = 0;
  PeerMessages::RegisterEvent(100, SenderRule::Master(),
                              ArgRule::Table({ArgRule::Required(Value(uint8_t{0}), ArgRule::Int(0, 10))}),
                              [&](const MessageContext&, const Value&) { ++runs; });
  Hashtable good{{Value(uint8_t{0}), Value(int32_t{4})}};
  Hashtable bad{{Value(uint8_t{0}), Value(int32_t{40})}};
  LogCapture log;
  // The three calls fail in turn on the sender, on the range (40 against 0..10) and on the kind of
  // the content.
  EXPECT_FALSE(PeerMessages::DispatchEvent(100, Value(good), {*peer, 2}));
  EXPECT_FALSE(PeerMessages::DispatchEvent(100, Value(bad), {*peer, 1}));
  // Adds no warning: it has the same sender and event as the call before, so it falls within the
  // 10 seconds. Only the return value and `runs` show that it was refused.
  EXPECT_FALSE(PeerMessages::DispatchEvent(100, Value(int32_t{4}), {*peer, 1}));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(log.Contains("Refused event 100 from actor 2: sender is not the master client"));
  // The complaint about the range comes from the nested rule, and the table rule puts the key in
  // front of it; "0b" is how a byte 0 prints.
  EXPECT_TRUE(log.Contains("Refused event 100 from actor 1: key 0b"));
  EXPECT_TRUE(PeerMessages::DispatchEvent(100, Value(good), {*peer, 1}));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(PeerMessages::DispatchEvent(101, Value(), {*peer, 1})) << "nothing registered";
}

TEST_F(Dispatcher, RpcsFromStrangersOrWithBadArgumentsNeverRun) {
  PhotonView& view = client.SpawnView(2001);
  auto& target = *view.gameObject().GetComponent<testing::HitTarget>();
  // Builds the table an RPC arrives as: byte key 0 holds the view id, 3 the method name and 4 the
  // arguments. Only the amount varies, so each bad message below differs from a good one in one
  // respect.
  auto rpc = [&](int32_t amount) {
    return Hashtable{{Value(uint8_t{0}), Value(int32_t{2001})},
                     {Value(uint8_t{2}), Value(int32_t{0})},
                     {Value(uint8_t{3}), Value("Hit")},
                     {Value(uint8_t{4}), Value(engine::ValueArray{Value(amount)})}};
  };
  LogCapture log;
  // Actor 9 is not in the room, so a well-formed call is refused for its sender alone.
  peer->ExecuteRpc(rpc(5), 9);
  // Comes from a member, but the amount 0 breaks the rule for the first argument of `Hit`.
  peer->ExecuteRpc(rpc(0), 2);
  Hashtable tooMany = rpc(5);
  // Seventeen arguments make the whole message malformed, whatever method it names.
  tooMany.Set(Value(uint8_t{4}), Value(engine::ValueArray(17, Value(int32_t{1}))));
  peer->ExecuteRpc(tooMany, 2);
  Hashtable badShortcut = rpc(5);
  // Key 5 names the method by index; 200 matches no known method, and the name under key 3 does
  // not rescue the call.
  badShortcut.Set(Value(uint8_t{5}), Value(uint8_t{200}));
  peer->ExecuteRpc(badShortcut, 2);
  EXPECT_TRUE(target.hits.empty());
  EXPECT_TRUE(log.Contains("Refused RPC from actor 9: sender is not a member"));
  EXPECT_TRUE(log.Contains("Refused RPC Hit from actor 2: argument 0"));
  EXPECT_TRUE(log.Contains("Malformed RPC"));
  EXPECT_TRUE(log.Contains("Could not find RPC with index: 200b"));
  // The same message as the first one, now from a member. That it runs shows the earlier calls
  // failed for their flaws and not because the view or method was out of reach.
  peer->ExecuteRpc(rpc(5), 2);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].sender, 2);
  EXPECT_FALSE(target.hits[0].local);
}

class EveryCall : public engine::Behaviour, public IRpcReceiver {
 public:
  std::vector<size_t> calls;
  // Takes the raw argument array, so calls match whatever the number and kinds of arguments;
  // recording the sizes tells the calls apart.
  void Hit(const engine::ValueArray& args) { calls.push_back(args.size()); }
  VEXEL_RPCS(EveryCall, VEXEL_RPC(EveryCall, Hit, SenderRule::Member()))
};

TEST_F(Dispatcher, EveryMatchingReceiverRunsAndCatchAllTakesAnyArguments) {
  PhotonView& view = client.SpawnView(2002);
  auto& every = view.gameObject().AddComponent<EveryCall>();
  auto& target = *view.gameObject().GetComponent<testing::HitTarget>();
  Hashtable rpc{{Value(uint8_t{0}), Value(int32_t{2002})},
                {Value(uint8_t{3}), Value("Hit")},
                {Value(uint8_t{4}), Value(engine::ValueArray{Value(int32_t{3})})}};
  LogCapture log;
  peer->ExecuteRpc(rpc, 2);
  // A text and a bool do not fit the typed `Hit` of the other receiver, so only the catch-all may
  // run.
  rpc.Set(Value(uint8_t{4}), Value(engine::ValueArray{Value("x"), Value(true)}));
  peer->ExecuteRpc(rpc, 3);
  // Still one hit after two calls, while the catch-all saw both, with one and then two arguments.
  // A receiver that does not match must not log an error when another one does.
  EXPECT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(every.calls, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

class Spinner : public engine::Behaviour, public IRpcReceiver {
 public:
  int started = 0;
  // Counts before its first wait, so `started` goes up as soon as the routine begins, and the wait
  // keeps it among the running ones for the final check.
  engine::Routine Spin() {
    ++started;
    co_await engine::WaitForSeconds(1.0f);
  }
  VEXEL_RPCS(Spinner, VEXEL_RPC(Spinner, Spin, SenderRule::Member()))
};

TEST_F(Dispatcher, RoutineRpcsStartOnTheReceiverAtTheGamesSendRateAtMost) {
  PhotonView& view = client.SpawnView(2003);
  auto& spinner = view.gameObject().AddComponent<Spinner>();
  Hashtable rpc{{Value(uint8_t{0}), Value(int32_t{2003})}, {Value(uint8_t{3}), Value("Spin")}};
  LogCapture log;
  // However the calls fall across a second boundary, 25 of them open at most two windows of 10.
  for (int i = 0; i < 25; ++i) peer->ExecuteRpc(rpc, 2);
  // At least one full window of 10 has to be used. If the loop crosses a second boundary a second
  // window opens, which gives 20 at most; the rest of the 25 is refused.
  EXPECT_GE(spinner.started, 10);
  EXPECT_LE(spinner.started, 20);
  EXPECT_TRUE(log.Contains("Refused RPC Spin from actor 2: more than 10 a second"));
  // No routine has got past its one-second wait yet, so every start must still show up as running
  // on the receiver itself.
  EXPECT_EQ(spinner.runningRoutines(), static_cast<size_t>(spinner.started));
}

TEST_F(Dispatcher, OneWarningPerSenderAndKindEveryTenSeconds) {
  LogCapture log;
  // Five refusals with the same sender and key give one line. The call after the loop has the same
  // key but another sender, so it gets its own, which makes two.
  for (int i = 0; i < 5; ++i) peer->ReceivePlayerProperties(2, 3, Hashtable{{Value("t"), Value(int32_t{1})}});
  peer->ReceivePlayerProperties(3, 2, Hashtable{{Value("t"), Value(int32_t{1})}});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST(ArgRule, BoundsAreExactKindsAndRanges) {
  Client client;
  MessageContext ctx{client.peer(), 1};
  struct Case {
    ArgRule rule;
    Value value;
    bool ok;
  };
  // The short 1 lies within 0..5 and is still refused, since kinds are not converted. Null passes
  // only with `Nullable`. NaN fails because the value must be finite, "äbcd" because it has four
  // units against 3, and the table because "x" is not listed, although the optional "k" may be
  // absent.
  std::vector<Case> cases = {
      {ArgRule::Int(0, 5), Value(int32_t{5}), true},
      {ArgRule::Int(0, 5), Value(int32_t{6}), false},
      {ArgRule::Int(0, 5), Value(int16_t{1}), false},
      {ArgRule::Int(0, 5), Value(), false},
      {ArgRule::Int(0, 5).Nullable(), Value(), true},
      {ArgRule::Float(0, 1), Value(std::numeric_limits<float>::quiet_NaN()), false},
      {ArgRule::Float(0, 1), Value(0.5f), true},
      {ArgRule::Text(3), Value("abc"), true},
      {ArgRule::Text(3), Value("äbcd"), false},
      {ArgRule::Array(engine::ValueType::IntArray, 2), Value(engine::IntArray{1, 2, 3}), false},
      {ArgRule::Table({ArgRule::Optional(Value("k"), ArgRule::Bool())}), Value(Hashtable{{Value("x"), Value(1)}}),
       false},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].rule.Violation(cases[i].value, ctx).empty(), cases[i].ok) << "case " << i;
}

}  // namespace
}  // namespace vexel
