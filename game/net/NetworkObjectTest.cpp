// The battle message hub on two clients joined through the in-process room:
// the handler table and dispatch by index, the three ways of sending, the
// compare-and-set on "!sqn", and the refusal of forged or malformed calls.
#include "game/net/NetworkObject.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/net/PhotonView.h"
#include "game/net/NetTesting.h"
#include "game/net/testing/FakeRoomPeer.h"
#include "game/net/testing/TwoClientRoom.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;
using engine::ValueArray;

class RoutineHost : public engine::Behaviour {};

struct FakeMode : BattleModeController {
  std::vector<BattleRpc> BattleRpcs() override {
    return {{.name = "StartDefuse", .wantsInfo = true, .call = [this](const ValueArray&, const PhotonMessageInfo& i) {
               defusers.push_back(i.senderActor);
             }}};
  }
  bool IsRoundGameType() const override { return true; }
  void EndRoundAndRestart() override { ++restarts; }
  void UpdateStateV2(const Hashtable& changed) override { updates.push_back(changed); }
  std::vector<int32_t> defusers;
  std::vector<Hashtable> updates;
  int restarts = 0;
};

const char* const kGhoul = "tests/Ghoul";

// A monster's stand-in: whether it was told to be angry.
struct AngerProbe : engine::Behaviour {
  bool angry = false;
  void SetAngry(const Value& v) { angry = v.TryGet<bool>() != nullptr && *v.TryGet<bool>(); }
  ENGINE_MESSAGES_INLINE(AngerProbe, SetAngry)
};

struct FakeHost : BattleHubHost {
  explicit FakeHost(engine::SceneObject& o) : routines(o.AddComponent<RoutineHost>()) {}
  std::vector<BattleRpc> BattleRpcs() override {
    return {{.name = "Ping",
             .params = {ArgRule::Int()},
             .wantsInfo = true,
             .call = [this](const ValueArray& a, const PhotonMessageInfo& i) {
               pings.push_back({*a[0].TryGet<int32_t>(), i.senderActor});
             }},
            {.name = "Cached", .params = {ArgRule::Int(), ArgRule::Text(8)}, .call = [](auto&, auto&) {}}};
  }
  void StartRoutine(engine::Routine r) override { routines.StartRoutine(std::move(r)); }
  PhotonView* LocalPlayerView() override { return nullptr; }
  int32_t& gameEndTime() override { return endTime; }
  int32_t gameMode() const override { return kTeamsMode; }
  Process gameProcess() const override { return Process::game; }
  std::array<int32_t, 4>& teamScore() override { return scores; }
  BattleModeController* gameTypeController() override { return &mode; }
  float gameMaxTime() const override { return 600; }
  int32_t gameMaxScore() const override { return 100; }
  void MissionSetParams(float) override {}
  void ShowSystemMessage(const std::string& key, const engine::Color&, float) override { messages.push_back(key); }
  bool Drives(int32_t actor, int32_t playerId) const override { return playerId == actor * 1000 + 1; }
  int32_t PlayerTeam(int32_t) const override { return 0; }
  bool HasDominatingPoint(int32_t id) const override { return id == 1; }
  bool InsideDominatingPoint(int32_t, int32_t) const override { return false; }
  void ChangeDominatingPointState(int32_t, int32_t, int32_t) override {}
  bool HasFlag(int32_t team) const override { return team == 0 || team == 1; }
  void ChangeFlagState(int32_t, int32_t, int32_t) override {}
  bool FlagChangeInReach(int32_t, int32_t, int32_t) const override { return true; }
  bool AtOwnFlagBase(int32_t) const override { return true; }
  std::vector<float>& monsterLastDieTime() override { return monsters; }
  std::vector<float>& transportLastDieTime() override { return transports; }
  bool OwnsMonsterOfSpawner(int32_t, int32_t) const override { return false; }
  bool OwnsTransport(int32_t, int32_t) const override { return false; }
  std::optional<float> TransportRespawnSeconds(int32_t) const override { return 30.0f; }
  void OrderToCreateTransport(int32_t id) override { ordered.push_back(id); }
  std::optional<float> MonsterRespawnSeconds(int32_t id) const override {
    return id == 2 ? std::nullopt : std::optional<float>(30.0f);  // point 2 is gone
  }
  bool OrderToCreateMonster(int32_t id) override {
    monstersOrdered.push_back(id);
    return true;
  }
  bool IsMonsterTemplate(const std::string& name) const override { return name == kGhoul; }
  bool InsideMap(const engine::Vector3& p) const override { return p.magnitude() < 100; }
  void ChangeItemState(int32_t, int32_t) override {}
  void SetAAParameters(const std::array<int32_t, 15>&) override {}

  RoutineHost& routines;
  FakeMode mode;
  int32_t endTime = 0;
  std::array<int32_t, 4> scores{};
  std::vector<std::pair<int32_t, int32_t>> pings;
  std::vector<std::string> messages;
  std::vector<float> monsters = std::vector<float>(3, 0.0f);
  std::vector<float> transports = std::vector<float>(2, 0.0f);
  std::vector<int32_t> ordered, monstersOrdered;
};

// A client in the room with its hub; event 2 goes to the hub as the match
// controller routes it, and every raw event 2 is kept for inspection.
struct HubClient : testing::Client {
  explicit HubClient(testing::realtime::InProcessRoomServer& server) : host(world.Spawn("bcs")), hub(host) {
    hub.Bind(host.mode);
    subscription = DizuvoNetwork::SubscribeEvent([this](uint8_t code, const Value& content, int32_t sender) {
      if (code != NetworkObject::RPCEVENT) return;
      received.push_back(content);
      hub.OnEvent(content, sender);
    });
    EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(std::make_shared<testing::FakeRoomSettings>(server), "1"));
    Pump();
  }
  void Pump() {
    MakeCurrent();
    peer().UpdatePeer();
  }
  int32_t actor() { return peer().LocalPlayer->ID(); }

  FakeHost host;
  NetworkObject hub;
  std::shared_ptr<EventCallback> subscription;
  std::vector<Value> received;
};

class Hub : public testing::TwoClientRoom<HubClient> {
 protected:
  void SetUp() override {
    TwoClientRoom::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(a->peer().mMasterClientId() == a->actor());
  }
  void StepAll(double seconds) {
    for (HubClient* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->world.StepSeconds(seconds);
    }
  }
  // A raw event 2 from `from`, as a modified client could raise it.
  void Forge(HubClient& from, const Value& content) {
    from.MakeCurrent();
    RaiseEventOptions options;
    options.Receivers = ReceiverGroup::All;
    DizuvoNetwork::RaiseEvent(NetworkObject::RPCEVENT, content, true, options);
    PumpAll();
  }
  static Value Direct(int32_t index, ValueArray args) { return Value(ValueArray{Value(index), Value(std::move(args))}); }
  const Hashtable& RoomProps(HubClient& c) {
    c.MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties();
  }
};

TEST_F(Hub, TableHoldsTheHubsHandlersThenTheControllersThenTheModes) {
  const char* names[] = {"_TryChangeState",     "_ChangeDominatingPointState", "_ChangeFlagState",
                         "_FlagCaptured",       "_MonsterDead",                "_RequestToRespawnTransport",
                         "_TransportAlifeYet",  "_TransportDead",              "_SendMeGameParams",
                         "_SendGameParams_Teams", "_SendGameParams",           "_ChangeTeamScore",
                         "_SendMissionParams",  "_RoundRestart",               "_RequestToRespawnMonster",
                         "_MonsterAlifeYet",    "_SpawnMonster",               "Ping",
                         "Cached",              "StartDefuse"};
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(a->hub.IndexOf(names[i]), i) << names[i];
  EXPECT_EQ(a->hub.rpcCount(), 20u);
  LogCapture log;
  EXPECT_FALSE(a->hub.RPC("NoSuchHandler", PhotonTargets::All, {}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchHandler"));
}

TEST_F(Hub, DirectSendsRunByIndexLocallyAndOnTheOthers) {
  a->MakeCurrent();
  a->hub.RPC("Ping", PhotonTargets::Others, {Value(1)});
  a->hub.RPC("Ping", PhotonTargets::All, {Value(2)});
  EXPECT_EQ(a->host.pings, (std::vector<std::pair<int32_t, int32_t>>{{2, a->actor()}}));
  PumpAll();
  EXPECT_EQ(b->host.pings, (std::vector<std::pair<int32_t, int32_t>>{{1, a->actor()}, {2, a->actor()}}));
  ASSERT_EQ(b->received.size(), 2u);
  EXPECT_EQ(b->received[0], Direct(17, {Value(1)}));  // the index names the handler on the wire
  // A mode controller's handler, with the info appended.
  b->MakeCurrent();
  b->hub.RPC("StartDefuse", PhotonTargets::All, {});
  PumpAll();
  EXPECT_EQ(a->host.mode.defusers, std::vector<int32_t>{b->actor()});
}

TEST_F(Hub, RelayedSendsCarryTheCacheKey) {
  a->MakeCurrent();
  a->hub.ViaServerRPC("Cached", EventCaching::DoNotCache, {Value(7), Value("x")});
  a->hub.ViaServerRPC("Cached", EventCaching::RemoveFromRoomCache, {Value(7), Value("x")});
  a->hub.ViaServerRPC("_SendMeGameParams", EventCaching::DoNotCache, {});
  PumpAll();
  ASSERT_EQ(b->received.size(), 2u);  // the removal is delivered to nobody
  const Hashtable& first = *b->received[0].TryGet<Hashtable>();
  EXPECT_EQ(first.Get(Value(uint8_t(0))), Value(18));
  EXPECT_EQ(first.Get(Value(uint8_t(2))), Value(18 | 7 << 8));
  EXPECT_EQ(b->received[1].TryGet<Hashtable>()->Get(Value(uint8_t(2))), Value(8));
  EXPECT_EQ(a->received.size(), 2u);  // the sender runs the server's copy too
}

TEST_F(Hub, ForgedAndMalformedCallsAreRefused) {
  LogCapture log;
  a->MakeCurrent();
  // Only the master changes scores and restarts rounds.
  Forge(*b, Direct(11, {Value(2), Value(0)}));
  Forge(*b, Direct(13, {Value(4)}));
  EXPECT_EQ(a->host.scores[0], 0);
  EXPECT_EQ(a->host.mode.restarts, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_ChangeTeamScore"));
  // From the master they apply, with the delta clamped to 0…2.
  Forge(*a, Direct(11, {Value(5), Value(1)}));
  Forge(*a, Direct(11, {Value(-3), Value(1)}));
  EXPECT_EQ(b->host.scores[1], 2);
  const Value malformed[] = {
      Direct(99, {}),                                   // beyond the table
      Direct(11, {Value(int16_t(1)), Value(0)}),        // a short where an int is declared
      Direct(11, {Value(1), Value(4)}),                 // team index out of range
      Direct(11, {Value(1)}),                           // too few arguments
      Direct(4, {Value(3)}),                            // spawner index beyond the world's table
      Value(ValueArray{Value(11)}),                     // no argument array
      Value(Hashtable{{Value(uint8_t(0)), Value(18)},   // relayed, cache key forged
                      {Value(uint8_t(1)), Value(ValueArray{Value(7), Value("x")})},
                      {Value(uint8_t(2)), Value(18)}}),
      Value(3),
  };
  for (const Value& m : malformed) Forge(*a, m);
  EXPECT_EQ(b->host.scores[1], 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "beyond the table"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cache key"));
  // A flag captured for a player the sender does not drive.
  Forge(*b, Direct(2, {Value(0), Value(1), Value(a->actor() * 1000 + 1)}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_ChangeFlagState"));
}

TEST_F(Hub, StateChangeCompareAndSetOnSqn) {
  // Both ask for the first number at once: the first relayed wins everywhere,
  // and only its sender writes.
  Hashtable fromB{{Value("@rnd"), Value(0)}}, fromA{{Value("@rnd"), Value(9)}};
  b->MakeCurrent();
  b->hub.TryChangeState(fromB, nullptr);
  EXPECT_EQ(fromB.Get(Value("!sqn")), Value(0));  // a room without "!sqn" starts at 0
  a->MakeCurrent();
  a->hub.TryChangeState(fromA, nullptr);
  PumpAll();
  StepAll(0.3);
  PumpAll();
  for (HubClient* c : {a.get(), b.get()}) {
    EXPECT_EQ(RoomProps(*c).Get(Value("!sqn")), Value(0));
    EXPECT_EQ(RoomProps(*c).Get(Value("@rnd")), Value(0));
    EXPECT_EQ(c->hub._seqNoTry, 0);
  }
  // The next number builds on the room's; a wrong expectation stops it on the sender.
  LogCapture log;
  a->MakeCurrent();
  const Hashtable wrong{{Value("@rnd"), Value(5)}};
  Hashtable next{{Value("@rnd"), Value(1)}};
  a->hub.TryChangeState(next, &wrong);
  EXPECT_TRUE(log.Contains("TryChangeState CAS failed. Key @rnd"));
  Hashtable expected{{Value("@rnd"), Value(0)}};
  next = Hashtable{{Value("@rnd"), Value(1)}};
  a->hub.TryChangeState(next, &expected);
  PumpAll();
  StepAll(0.3);
  PumpAll();
  EXPECT_EQ(RoomProps(*b).Get(Value("!sqn")), Value(1));
  EXPECT_EQ(RoomProps(*b).Get(Value("@rnd")), Value(1));
  // A request out of sequence (a forged number) is dropped by every client.
  Forge(*b, Value(Hashtable{{Value(uint8_t(0)), Value(0)},
                            {Value(uint8_t(1)), Value(ValueArray{Value(Hashtable{{Value("!sqn"), Value(7)}}), Value()})},
                            {Value(uint8_t(2)), Value(0)}}));
  StepAll(0.3);
  PumpAll();
  EXPECT_EQ(RoomProps(*a).Get(Value("!sqn")), Value(1));
  // Keys outside the shared state are refused.
  Forge(*b, Value(Hashtable{{Value(uint8_t(0)), Value(0)},
                            {Value(uint8_t(1)), Value(ValueArray{Value(Hashtable{{Value("spectator"), Value("x")}}),
                                                                 Value()})},
                            {Value(uint8_t(2)), Value(0)}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_TryChangeState"));
}

TEST_F(Hub, AnAcceptedTryBlocksItsNumberForOneSecondOfServerTime) {
  server.clockMs = 50000;
  for (double age : {0.5, 1.5}) {
    // A try for number 0 was accepted here `age` seconds ago and never
    // reached the room (which has no "!sqn" yet).
    a->hub._seqNoTry = 0;
    a->hub._seqTrySetTime = server.clockMs / 1000.0 - age;
    Hashtable change{{Value("@rnd"), Value(0)}};
    a->MakeCurrent();
    a->hub.TryChangeState(change, nullptr);  // asks for 0 as well
    PumpAll();
    const Value& sqn = RoomProps(*a).Get(Value("!sqn"));
    if (age < 1.0) {
      EXPECT_TRUE(sqn.IsNull()) << "a fresh try still holds its number";
    } else {
      EXPECT_EQ(sqn, Value(0)) << "an old try is forgotten";
    }
  }
}

TEST_F(Hub, GameParamsAndRoundRestart) {
  LogCapture log;
  a->host.endTime = 0;
  a->MakeCurrent();
  a->hub.RPC("_SendMeGameParams", PhotonTargets::All, {});  // runs on the master itself
  EXPECT_TRUE(log.Contains("Cant send gameParams. time left "));
  a->host.endTime = static_cast<int32_t>(engine::Time::realtimeSinceStartup()) + 120;
  a->host.scores = {3, 4, 0, 0};
  b->MakeCurrent();
  b->hub.SendMeGameParams();
  b->hub.SendMeGameParams();  // the battle's start and the character's spawn both ask
  PumpAll();
  EXPECT_FALSE(log.Contains("more than 1 a second"));
  EXPECT_EQ(b->host.scores[0], 3);
  EXPECT_EQ(b->host.scores[1], 4);
  EXPECT_NEAR(b->host.endTime, a->host.endTime, 1);
  // A non-master's game parameters change nothing.
  b->MakeCurrent();
  b->hub.SendNewGameParams(5.0f);
  PumpAll();
  EXPECT_NEAR(a->host.endTime - engine::Time::realtimeSinceStartup(), 120, 1.5);
  // The master's round restart is relayed and cached: every client restarts.
  a->MakeCurrent();
  a->hub.RoundRestart(3);
  PumpAll();
  for (HubClient* c : {a.get(), b.get()}) {
    EXPECT_EQ(c->host.mode.restarts, 1);
    EXPECT_EQ(c->host.messages, std::vector<std::string>{"BCS_endGame_noSuvivours"});
  }
}

TEST_F(Hub, TransportRespawnOnlyOnTheMaster) {
  a->host.transports[1] = -100.0f;  // died long ago
  b->MakeCurrent();
  b->hub.RequestToRespawnTransport(1);
  PumpAll();
  EXPECT_TRUE(b->host.ordered.empty());
  EXPECT_EQ(a->host.ordered, std::vector<int32_t>{1});  // long enough since the last death
  a->MakeCurrent();
  a->host.transports[1] = engine::Time::time();
  a->hub.RequestToRespawnTransport(1);
  PumpAll();
  EXPECT_GT(b->host.transports[1], 999000.0f);  // still alive: the respawn test fails until a death
}

// Any member may ask; the master alone decides by its own table, marks the
// point alive everywhere and makes the monster itself; no one else marks.
TEST_F(Hub, MonsterRespawnOnlyOnTheMaster) {
  a->host.monsters = {-100.0f, 0.0f, -100.0f};
  a->MakeCurrent();
  a->host.monsters[1] = engine::Time::time();  // died just now
  b->MakeCurrent();
  for (int32_t id : {0, 1, 2}) b->hub.RequestToRespawnMonster(id);
  PumpAll();
  EXPECT_TRUE(b->host.monstersOrdered.empty());
  EXPECT_EQ(a->host.monstersOrdered, std::vector<int32_t>{0});  // not point 1 (its delay runs), nor the gone point 2
  EXPECT_GT(a->host.monsters[0], 999000.0f);
  EXPECT_GT(b->host.monsters[0], 999000.0f);
  a->hub.RequestToRespawnMonster(0);  // marked alive: nothing more
  PumpAll();
  EXPECT_EQ(a->host.monstersOrdered.size(), 1u);

  LogCapture log;
  const int32_t alive = *a->hub.IndexOf("_MonsterAlifeYet");
  Forge(*b, Direct(alive, {Value(int32_t{1})}));
  EXPECT_LT(a->host.monsters[1], 999000.0f);  // only the master marks
  Forge(*a, Direct(alive, {Value(int32_t{3})}));
  EXPECT_EQ(b->host.monsters.size(), 3u);  // beyond the table: refused
  EXPECT_TRUE(log.Contains("_MonsterAlifeYet"));
}

// The master has one random player make the monster, which that player owns
// and alone makes angry; no other sender, template or place is taken.
TEST_F(Hub, ASpawnedMonsterIsMadeOnceByOnePlayerAndIsAngry) {
  for (HubClient* c : {a.get(), b.get()}) {
    c->MakeCurrent();
    engine::Templates::Register(kGhoul, [](engine::SceneObject& root) {
      root.AddComponent<PhotonView>();
      root.AddComponent<AngerProbe>();
    });
    DizuvoNetwork::S().networkedTemplates.insert(kGhoul);
  }
  auto probes = [](HubClient& c) {
    c.MakeCurrent();
    return engine::World::Get().FindObjectsOfType<AngerProbe>();
  };
  for (int round = 0; round < 4; ++round) {
    a->MakeCurrent();
    a->hub.SpawnMonster(kGhoul, {1, 2, 3});
    PumpAll();
  }
  int angry = 0;
  for (HubClient* c : {a.get(), b.get()}) {
    const auto mine = probes(*c);
    EXPECT_EQ(mine.size(), 4u);  // each monster made once, seen everywhere
    for (AngerProbe* p : mine) {
      angry += p->angry ? 1 : 0;
      EXPECT_EQ(p->transform().position(), engine::Vector3(1, 2, 3));
    }
  }
  EXPECT_EQ(angry, 4);  // only its maker tells it

  LogCapture log;
  const int32_t spawn = *a->hub.IndexOf("_SpawnMonster");
  Forge(*b, Direct(spawn, {Value(std::string(kGhoul)), Value(engine::Vector3(1, 2, 3))}));  // not the master
  Forge(*a, Direct(spawn, {Value(std::string("tests/Crate")), Value(engine::Vector3(1, 2, 3))}));
  Forge(*a, Direct(spawn, {Value(std::string(kGhoul)), Value(engine::Vector3(500, 2, 3))}));
  EXPECT_EQ(probes(*a).size(), 4u);
  EXPECT_EQ(probes(*b).size(), 4u);
  EXPECT_TRUE(log.Contains("_SpawnMonster"));
}

TEST(HubOffline, EachCallRunsOnceDespiteTheLoopBack) {
  testing::Client client;
  FakeHost host(client.world.Spawn("bcs"));
  NetworkObject hub(host);
  auto subscription = DizuvoNetwork::SubscribeEvent(
      [&hub](uint8_t code, const Value& content, int32_t sender) {
        if (code == NetworkObject::RPCEVENT) hub.OnEvent(content, sender);
      });
  DizuvoNetwork::set_offlineMode(true);
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("solo", std::make_shared<RoomOptions>(), nullptr));
  hub.RPC("Ping", PhotonTargets::All, {Value(1)});
  hub.RPC("Ping", PhotonTargets::Others, {Value(2)});
  hub.ViaServerRPC("Ping", EventCaching::DoNotCache, {Value(3)});
  hub.ViaServerRPC("Ping", EventCaching::RemoveFromRoomCache, {Value(4)});
  EXPECT_EQ(host.pings, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 1}}));
  hub.ChangeTeamScore(1, 0);
  EXPECT_EQ(host.scores[0], 1);  // offline the local player is the master
  DizuvoNetwork::set_offlineMode(false);
  DizuvoNetwork::UnsubscribeEvent(subscription);
}

}  // namespace
}  // namespace vexel
