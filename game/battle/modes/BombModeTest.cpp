// The bomb mode on four clients of the in-process room: rounds through the
// room's shared state, the bomb's defuse and explosion, the half-time swap,
// the match end, and the checks of forged bomb messages; then the plant and
// spawn choice, the sighting and the economy on one client.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/combat/WeaponParts.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BombScript.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/ExplosionScript.h"
#include "game/net/PhotonView.h"
#include "game/data/BombConfigObj.h"
#include "game/net/PeerMessages.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/ShakeSource.h"
#include "engine/physics/KinematicCharacterMotor.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Value;
using engine::Vector3;
using testing::ModeClient;

// The controller with a plain bomb model and its protected steps in reach.
class BombProbe : public BombController {
 public:
  using BombController::EndWarmUp;
  using BombController::FillSpawnLists;
  // The bomb weapon's template of a pack, when set.
  std::shared_ptr<engine::Template> model;
  engine::SceneObject* InstantiateBombModel() override {
    if (model) return engine::Instantiate(*model, Vector3::zero, engine::Quaternion::identity);
    auto& bomb = engine::SceneObject::Create("bomb");
    auto& body = engine::SceneObject::Create("body", &bomb.transform());
    body.AddComponent<engine::BoxCollider>().set_size({0.4f, 0.3f, 0.4f});
    return &bomb;
  }
};

// Room changes reach the hub as the running battle passes them on; counts the round keys.
struct RoomForward : engine::Behaviour {
  BattleControllerScript* bcs = nullptr;
  int rnd = 0, rndw = 0;
  void OnPhotonCustomRoomPropertiesChanged(const Value& v) {
    const Hashtable* t = v.TryGet<Hashtable>();
    if (t == nullptr || bcs == nullptr || !bcs->NO) return;
    rnd += t->Contains(Value("@rnd")) ? 1 : 0;
    rndw += t->Contains(Value("@rndw")) ? 1 : 0;
    bcs->NO->OnUpdateState(*t);
  }
  ENGINE_MESSAGES_INLINE(RoomForward, OnPhotonCustomRoomPropertiesChanged)
};

// The bomb damage each character takes.
struct DamageProbe : engine::Behaviour {
  int hits = 0;
  void ApplyDamage(const Value&) { ++hits; }
  ENGINE_MESSAGES_INLINE(DamageProbe, ApplyDamage)
};

// A bomb bot's brain as the bots give it.
struct FakeBombBot : engine::Behaviour, BombBotScript {
  int32_t money = -1;
  int detected = 0;
  int32_t ShopMoney() const override { return money; }
  void set_ShopMoney(int32_t value) override { money = std::clamp(value, 0, 16000); }
  void BombDetected(BombScript&) override { ++detected; }
};

std::shared_ptr<BombConfigObj> Config() {
  auto c = std::make_shared<BombConfigObj>();
  c->roundsCount = 4;
  c->startBalance = 800;
  c->winReward = 3000;
  c->loseReward = 1900;
  c->killReward = 300;
  c->assistReward = 100;
  c->timeToDifuse = 2;
  c->bombDetectionDistance = 10;
  c->bombDetectionAngle = 45;
  c->ExplosionRadius = 30;
  return c;
}

class BombRoom : public ::testing::Test {
 protected:
  static constexpr int kClients = 4;
  static constexpr float kRoundTime = 8;

  static void SetUpTestSuite() { BombController::RegisterRoomKeys(); }
  void TearDown() override {
    BattleControllerScript::links() = {};
    PlayerBattleView::current = nullptr;
    CombatBattleView::current = nullptr;
    PlayerBattleMoves::current = nullptr;
    PlayerModeView::current = nullptr;
    PlayerScript::local = nullptr;
    clients.clear();
    DizuvoNetwork::Use(nullptr);
  }
  // Joins `n` clients; each plays the bomb mode with the same map, every
  // client's character of team (index mod 2) and copies of the others'.
  void Start(int n = kClients) {
    JoinInOrder(clients, server, n, "bombABroom", [this] { PumpAll(); });
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<int32_t> actors;
    for (auto& c : clients) actors.push_back(c->peer().LocalPlayer->ID());
    for (int i = 0; i < n; ++i) {
      ModeClient& c = *clients[static_cast<size_t>(i)];
      c.MakeCurrent();
      GameTypeConfig row;
      row.gametype = GameType::bomb;
      row.config = Config();
      c.gps->gameTypeConfig = {row};
      c.gps->playerConfig.FreezeTime = 1;
      c.bcs->_gameMaxTime = kRoundTime;
      Map(c);
      auto& mode = c.Mode<BombProbe>(GameType::bomb);
      modes.push_back(&mode);
      c.Hub();
      c.world.Spawn("forward").AddComponent<RoomForward>().bcs = c.bcs;
      std::vector<PlayerScript*> mine;
      for (int j = 0; j < n; ++j) {
        PlayerScript& ch = c.Character("p" + std::to_string(j), j % 2, i == j, actors[static_cast<size_t>(j)]);
        ch.viewType = i == j ? 0 : 1;
        ch.type = i == j ? 0 : 1;
        ch.gameObject().AddComponent<DamageProbe>();
        c.bcs->PlayerSpawned(ch);
        mine.push_back(&ch);
      }
      characters.push_back(mine);
      mode.FillSpawnLists();
    }
  }
  // Seven plants along x, a floor, two spawn places per team.
  static void Map(ModeClient& c) {
    auto& floor = c.world.Spawn("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().set_size({200, 1, 200});
    for (int k = 0; k < 7; ++k) {
      auto& plant = c.world.Spawn("plant" + std::to_string(k));
      plant.set_tag("BombPlant");
      plant.transform().set_position({static_cast<float>(k * 3 - 9), 0.5f, 0});
    }
    for (int k = 0; k < 2; ++k) {
      auto& red = c.world.Spawn("red");
      red.set_tag("RespawnRed");
      red.transform().set_position({static_cast<float>(k), 0, -10});
      auto& blue = c.world.Spawn("blue");
      blue.set_tag("RespawnBlue");
      blue.transform().set_position({static_cast<float>(k), 0, 10});
    }
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (size_t i = 0; i < clients.size(); ++i) {
        Use(i);
        clients[i]->Pump();
      }
  }
  // The client's world, network and battle views become the process's.
  void Use(size_t i) {
    ModeClient& c = *clients[i];
    c.MakeCurrent();
    PlayerBattleView::current = c.bcs->combatView_.get();
    CombatBattleView::current = c.bcs->combatView_.get();
    PlayerBattleMoves::current = c.bcs->movesView_.get();
    PlayerModeView::current = i < modes.size() ? &modes[i]->playerModeView() : nullptr;
    PlayerScript::local = i < characters.size() ? characters[i][i] : nullptr;
  }
  // Characters stand where their motor is.
  static void Place(PlayerScript& c, const Vector3& at) {
    c.transform().set_position(at);
    if (c._characterMotor) c._characterMotor->SetPosition(at);
  }
  // The players table's counts, as its refresh makes them.
  void Recount() {
    for (auto& c : clients) {
      c->bcs->playersInTeam.fill(0);
      c->bcs->teamDeadPlayers.fill(0);
      for (const PlayerInfo* row : c->bcs->playersInfo) {
        if (!row->ps || row->ps->facts.team < 0) continue;
        ++c->bcs->playersInTeam[static_cast<size_t>(row->ps->facts.team)];
        if (row->ps->dead) ++c->bcs->teamDeadPlayers[static_cast<size_t>(row->ps->facts.team)];
      }
    }
  }
  // Every client runs its frames of `seconds`; the server clock goes along.
  void Run(float seconds, const std::function<void()>& each = nullptr) {
    for (int f = 0; f < static_cast<int>(seconds / 0.02f + 0.5f); ++f) {
      server.clockMs += 20;
      Recount();
      for (size_t i = 0; i < clients.size(); ++i) {
        Use(i);
        clients[i]->Pump();
        clients[i]->world.Step(0.02f);
        modes[i]->BattleUpdate();
      }
      if (each) each();
    }
  }
  // Frames until `done` holds on every client, at most `seconds`.
  bool RunUntil(const std::function<bool(size_t)>& done, float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) {
      bool all = true;
      for (size_t i = 0; i < clients.size() && all; ++i) all = done(i);
      if (all) return true;
      Run(0.02f);
    }
    return false;
  }
  bool RestartedInto(int round) {
    return RunUntil(
        [&](size_t i) { return modes[i]->round() == round && clients[i]->bcs->process() == GameProcess::game; }, 7);
  }
  // Sets a player dead or alive on every client's copy.
  void SetDead(int player, bool dead) {
    for (auto& mine : characters) mine[static_cast<size_t>(player)]->dead = dead;
  }
  void EndWarmUpEverywhere() {
    for (size_t i = 0; i < clients.size(); ++i) {
      Use(i);
      modes[i]->EndWarmUp();
      clients[i]->bcs->gameEndTime() =
          static_cast<int32_t>(kRoundTime + engine::Time::realtimeSinceStartup());
    }
    PumpAll();
  }
  const Hashtable& RoomProps(int i) {
    clients[static_cast<size_t>(i)]->MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties();
  }
  int Forwarded(int i, bool winners) {
    for (auto* f : clients[static_cast<size_t>(i)]->world.world().FindObjectsOfType<RoomForward>(true))
      return winners ? f->rndw : f->rnd;
    return -1;
  }

  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  std::vector<BombProbe*> modes;
  std::vector<std::vector<PlayerScript*>> characters;
  engine::LogCapture log;
};

TEST_F(BombRoom, RoundsRunThroughTheRoomStateOnceEverywhereUntilTheMajorityWins) {
  Start();
  EndWarmUpEverywhere();
  Run(0.1f);
  // Everybody ended the warm-up together: one first round, written once.
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(RoomProps(i).Get(Value("@rnd")), Value(0)) << i;
    EXPECT_EQ(RoomProps(i).Get(Value("endRoundTime")), Value(0.0)) << i;
    EXPECT_EQ(Forwarded(i, false), 1) << i;
    EXPECT_EQ(modes[static_cast<size_t>(i)]->round(), 0) << i;
    EXPECT_FALSE(modes[static_cast<size_t>(i)]->CanMove()) << "nobody moves while preparing";
    EXPECT_EQ(clients[static_cast<size_t>(i)]->bcs->ShopMoney(), 800);
  }
  // Every client placed the bomb at the same plant.
  for (auto* m : modes) EXPECT_EQ(m->plantsChosen, modes[0]->plantsChosen);
  Run(1.2f);
  for (auto* m : modes) EXPECT_TRUE(m->CanMove());

  // Team 0 wiped out ends nothing.
  SetDead(0, true);
  SetDead(2, true);
  Run(1.5f);
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")), Value(0));
  SetDead(0, false);
  SetDead(2, false);

  // Team 1 wiped out: the round goes to team 0 at once, applied once everywhere.
  SetDead(1, true);
  SetDead(3, true);
  Run(0.5f);
  for (int i = 0; i < kClients; ++i) {
    auto& bcs = *clients[static_cast<size_t>(i)]->bcs;
    EXPECT_EQ(RoomProps(i).Get(Value("@rnd")), Value(1)) << i;
    EXPECT_EQ(RoomProps(i).Get(Value("@endt")), Value(0)) << i;
    EXPECT_FALSE(RoomProps(i).Contains(Value("!sqn"))) << "the master's own write, no compare-and-set";
    EXPECT_EQ(Forwarded(i, true), 1) << i;
    EXPECT_EQ(bcs._teamScore[0], 1) << i;
    EXPECT_EQ(bcs._teamScore[1], 0) << i;
    EXPECT_EQ(bcs.ShopMoney(), i % 2 == 0 ? 3800 : 2700) << i;
    EXPECT_EQ(bcs.process(), GameProcess::restart) << i;
    const auto& banners = clients[static_cast<size_t>(i)]->hud.roundEnds;
    ASSERT_EQ(banners.size(), 1u) << i;
    EXPECT_EQ(banners[0].winner, 0) << i;
  }
  SetDead(1, false);
  SetDead(3, false);
  // The next round starts five seconds after the round end, on the server clock.
  Run(4.0f);
  for (auto& c : clients) EXPECT_EQ(c->bcs->process(), GameProcess::restart);
  ASSERT_TRUE(RestartedInto(1));
  for (auto* m : modes) {
    EXPECT_TRUE(m->_isPreparingStage);
    ASSERT_TRUE(m->bps);
    EXPECT_EQ(m->bps->state(), BombScript::BombStates::Active);
  }
  Run(0.3f);

  // Round 1 times out: the bomb explodes everywhere, each character inside
  // its radius is hit once, by its own client; one far away survives.
  // (Spawn protection keeps them standing: the hits are what counts here.)
  for (auto& mine : characters) {
    Place(*mine[3], modes[0]->bps->transform().position() + Vector3(60, 0, 0));
    for (PlayerScript* ch : mine) ch->_spawnTime = DizuvoNetwork::time() + 1000;
  }
  ASSERT_TRUE(RunUntil([&](size_t i) { return modes[i]->round() == 2; }, kRoundTime + 1));
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(RoomProps(i).Get(Value("@endt")), Value(2)) << i;
    EXPECT_EQ(modes[static_cast<size_t>(i)]->bps->explosions, 1) << i;
    EXPECT_EQ(clients[static_cast<size_t>(i)]->bcs->_teamScore[0], 2) << i;
  }
  for (int p = 0; p < kClients; ++p) {
    int hits = 0;
    for (auto& mine : characters) hits += mine[static_cast<size_t>(p)]->GetComponent<DamageProbe>()->hits;
    EXPECT_EQ(hits, p == 3 ? 0 : 1) << p;
  }
  for (auto& mine : characters)
    for (PlayerScript* ch : mine) ch->_spawnTime = 0;

  // Half time: the teams swap once at the restart of round 2, "t0" keeps the start team.
  ASSERT_TRUE(RestartedInto(2));
  for (int i = 0; i < kClients; ++i) {
    auto& bcs = *clients[static_cast<size_t>(i)]->bcs;
    EXPECT_EQ(modes[static_cast<size_t>(i)]->round(), 2);
    EXPECT_EQ(bcs._teamScore[0], 0) << i;
    EXPECT_EQ(bcs._teamScore[1], 2) << i;
    for (int p = 0; p < kClients; ++p)
      EXPECT_EQ(characters[static_cast<size_t>(i)][static_cast<size_t>(p)]->facts.team, (p + 1) % 2) << i << p;
    EXPECT_EQ(bcs.ShopMoney(), 800) << "a fresh start after the swap";
    EXPECT_EQ(modes[static_cast<size_t>(i)]->_nextRoundToChangeTeam, 99);
    EXPECT_TRUE(modes[static_cast<size_t>(i)]->_teamsSwapped);
    EXPECT_GE(clients[static_cast<size_t>(i)]->hud.teamChanged, 1);
    // Bot balancing holds while the sides change.
    EXPECT_GT(bcs._nextBotBalance, engine::Time::time() + 4);
    EXPECT_GT(bcs._nextRivalBotBalance, engine::Time::time() + 4);
  }
  clients[0]->MakeCurrent();
  EXPECT_EQ(clients[0]->peer().LocalPlayer->CustomProperties.Get(Value("t0")), Value(0));
  Run(1.2f);  // past the freeze

  // A defuse needs the key held with gaps of at most 0.5 s: client 0 (now team 1) at the bomb.
  BombProbe& mode = *modes[0];
  PlayerScript& me = *characters[0][0];
  for (auto& mine : characters) Place(*mine[0], mode.bps->transform().position() + Vector3(0.5f, 0, 0));
  auto hold = [&] {
    Use(0);
    mode.ActivateByPlayer(*mode.bps, me);
  };
  Run(1.0f, hold);
  EXPECT_TRUE(mode.bps->defusing());
  EXPECT_TRUE(clients[0]->hud.activityBar) << "the sapper sees the defuse's bar";
  EXPECT_FALSE(clients[1]->hud.activityBar);
  Run(0.7f);  // let go too long
  EXPECT_FALSE(mode.bps->defusing());
  EXPECT_FALSE(clients[0]->hud.activityBar);
  Run(1.0f, hold);
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")), Value(2)) << "only one second of the new defuse";
  for (auto* m : modes) EXPECT_EQ(m->bps->SoundSource->playCount(), 2) << "each start is heard everywhere";
  Run(1.6f, hold);
  // Defused: team 1 wins its third round, a majority of four: the match ends everywhere.
  for (int i = 0; i < kClients; ++i) {
    auto& bcs = *clients[static_cast<size_t>(i)]->bcs;
    EXPECT_EQ(bcs._teamScore[1], 3) << i;
    EXPECT_EQ(bcs.process(), GameProcess::end) << i;
    ASSERT_TRUE(bcs.endedAs) << i;
    EXPECT_EQ(*bcs.endedAs, i % 2 == 0 ? EndGameType::win : EndGameType::lose) << i;
  }
}

TEST_F(BombRoom, ForgedBombMessagesAreDroppedWithALogLine) {
  Start(2);
  EndWarmUpEverywhere();
  Run(1.2f);
  ModeClient& red = *clients[0];
  const int32_t rounds = RoomProps(0).Get(Value("@rnd")).GetOr<int32_t>(-1);
  // Team 0 claims a defuse start, then a disarm: both dropped on the other client.
  red.MakeCurrent();
  red.bcs->NO->RPC("StartDefuse", PhotonTargets::Others, {});
  red.bcs->NO->RPC("BombDisarm", PhotonTargets::Others, {});
  Run(0.3f);
  EXPECT_TRUE(log.Contains("StartDefuse"));
  EXPECT_TRUE(log.Contains("BombDisarm"));
  EXPECT_EQ(modes[1]->bps->SoundSource->playCount(), 0);
  EXPECT_EQ(RoomProps(1).Get(Value("@rnd")).GetOr<int32_t>(-1), rounds);

  // Team 1 at the bomb: a disarm right after its start is too soon; one far from the bomb too.
  ModeClient& blue = *clients[1];
  for (auto& mine : characters) Place(*mine[1], modes[0]->bps->transform().position());
  blue.MakeCurrent();
  blue.bcs->NO->RPC("StartDefuse", PhotonTargets::Others, {});
  Run(0.3f);
  EXPECT_EQ(modes[0]->bps->SoundSource->playCount(), 1);
  blue.MakeCurrent();
  blue.bcs->NO->RPC("BombDisarm", PhotonTargets::Others, {});
  Run(0.3f);
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")).GetOr<int32_t>(-1), rounds) << "too soon after its start";
  for (auto& mine : characters) Place(*mine[1], modes[0]->bps->transform().position() + Vector3(5, 0, 0));
  Run(1.5f);
  blue.MakeCurrent();
  blue.bcs->NO->RPC("BombDisarm", PhotonTargets::Others, {});
  Run(0.3f);
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")).GetOr<int32_t>(-1), rounds) << "away from the bomb";

  // A disarm stamped before the room's last round end belongs to an ended round.
  red.MakeCurrent();
  DizuvoNetwork::room()->customPropertiesField.Set(Value("endRoundTime"), Value(DizuvoNetwork::time()));
  PhotonMessageInfo late;
  late.timeInt = DizuvoNetwork::ServerTimestamp() - 3000;
  modes[0]->BombDisarm(late);
  EXPECT_TRUE(log.Contains("BombDisarm after the round end: dropped"));
}

TEST_F(BombRoom, RoomKeysOfTheRoundStateKeepTheirBounds) {
  InstallBattleLinks();  // the clock keys' rules
  Start(2);
  EndWarmUpEverywhere();
  Run(0.2f);
  NetworkingPeerBase& peer = clients[0]->peer();
  const int32_t master = peer.LocalPlayer->ID(), other = clients[1]->peer().LocalPlayer->ID();
  const double now = [&] {
    clients[0]->MakeCurrent();
    return DizuvoNetwork::time();
  }();
  struct Case {
    const char* what;
    Hashtable change;
    const char* key;
    bool kept;
    bool fromMaster = true;
  };
  clients[0]->MakeCurrent();
  const int32_t stamp = DizuvoNetwork::ServerTimestamp();
  const Case cases[] = {
      {"a round skipped", {{Value("@rnd"), Value(2)}}, "@rnd", false},
      {"the next round", {{Value("@rnd"), Value(1)}}, "@rnd", true},
      {"past roundsCount", {{Value("@rnd"), Value(5)}}, "@rnd", false},
      {"a team that does not play", {{Value("@rndw"), Value(2)}}, "@rndw", false},
      {"a round-end kind", {{Value("@endt"), Value(2)}}, "@endt", true},
      {"an unknown round-end kind", {{Value("@endt"), Value(3)}}, "@endt", false},
      {"a round end far from the clock", {{Value("endRoundTime"), Value(now + 60)}}, "endRoundTime", false},
      {"a round end now", {{Value("endRoundTime"), Value(now)}}, "endRoundTime", true},
      {"a sequence number that skips", {{Value("!sqn"), Value(3)}}, "!sqn", false},
      {"a clock with a round change", {{Value("!t"), Value(stamp + 5000)}, {Value("@rnd"), Value(1)}}, "!t", true},
      // A round's end is the master's word alone.
      {"a clock from a non-master without a round change", {{Value("!t"), Value(stamp)}}, "!t", false, false},
      {"the next round from a non-master", {{Value("@rnd"), Value(1)}}, "@rnd", false, false},
      {"a winner from a non-master", {{Value("@rndw"), Value(0)}}, "@rndw", false, false},
      {"a clock with a round change and the next sequence number from a non-master",
       {{Value("!t"), Value(stamp + 5000)}, {Value("@rnd"), Value(1)}, {Value("!sqn"), Value(0)}}, "!t", false, false},
  };
  for (const Case& c : cases) {
    Hashtable change = c.change;
    PeerMessages::FilterProperties(PropertyTarget::Room, change, {peer, c.fromMaster ? master : other, false, 0, 0});
    EXPECT_EQ(change.Contains(Value(c.key)), c.kept) << c.what;
  }
}

// ------------------------------------------------------------------ one client

class BombOne : public BombRoom {
 protected:
  void SetUp() override {
    Start(1);
    c = clients[0].get();
    mode = modes[0];
    c->MakeCurrent();
  }
  ModeClient* c = nullptr;
  BombProbe* mode = nullptr;
};

// The round's clean-up takes this client's placed items and every corpse,
// and leaves other players' items alone.
TEST_F(BombOne, TheRoundsCleanUpTakesOwnPlacedItemsAndCorpses) {
  auto placed = [&](int32_t owner) {
    auto& item = c->world.Spawn("item");
    item.set_tag("ThisPlayerItem");
    if (owner >= 0) item.AddComponent<PhotonView>().ownerId = owner;
    return engine::Ref<engine::SceneObject>(&item);
  };
  const int32_t me = c->peer().LocalPlayer->ID();
  engine::Ref<engine::SceneObject> local = placed(-1), others = placed(me + 7);
  auto& corpse = c->world.Spawn("ragdoll");
  characters[0][0]->_ragdollAutoDestroy = &corpse.AddComponent<AutoDestroyScript>();
  c->world.Step();
  mode->ClearAllTemporaryItems();
  c->world.Step();
  EXPECT_FALSE(local);
  ASSERT_TRUE(others);
  EXPECT_TRUE(others->activeSelf());
  EXPECT_FALSE(corpse.activeSelf());
}

TEST_F(BombOne, SevenPlantsAreVisitedInOneShuffledBlockAlikeOnEveryClient) {
  mode->MakeBomb();
  ASSERT_TRUE(mode->bps);
  for (int r = 0; r < 8; ++r) {
    mode->set_round(r);
    mode->RespawnBomb(mode->Seed());
  }
  std::set<float> block;
  for (int r = 0; r < 7; ++r) block.insert(mode->plantsChosen[static_cast<size_t>(r)].x);
  EXPECT_EQ(block.size(), 7u) << "rounds 0 to 6 visit every plant once";
  std::vector<float> order;
  for (int r = 0; r < 7; ++r) order.push_back(mode->plantsChosen[static_cast<size_t>(r)].x);
  EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "in a shuffled order";
  // The same seed and round give the same plant.
  const Vector3 again = mode->plantsChosen[3];
  mode->set_round(3);
  mode->RespawnBomb(mode->Seed());
  EXPECT_EQ(mode->plantsChosen.back(), again);
}

// The bomb is the catalogue weapon the profile names, taken when a controller is made.
TEST_F(BombOne, TheBombWeaponIsTheProfilesNamedCatalogueEntry) {
  c->Catalogue({{0, WeaponGroup::pistol}, {3, WeaponGroup::special, 0, true}});
  c->is->weaponParams[3]->name = "Bomb";
  for (const auto& [named, id] : std::vector<std::pair<std::string, int>>{{"Bomb", 3}, {"", -1}, {"Nothing", -1}}) {
    c->gps->defaultBomb = named;
    c->bcs->gameObject().AddComponent<BombProbe>();
    EXPECT_EQ(BombController::BOMB_ID, id) << named;
  }
}

TEST_F(BombOne, WithoutPlantsOrModelThereIsNoBombAndAnEmptyTeamListFallsBackToRespawn) {
  for (engine::SceneObject* p : engine::SceneObject::FindGameObjectsWithTag("BombPlant")) p->set_tag("Untagged");
  mode->MakeBomb();
  mode->RespawnBomb(mode->Seed());
  EXPECT_TRUE(log.Contains("No \"BombPlant\" point on this map: no bomb this round"));
  EXPECT_FALSE(mode->bps->gameObject().activeSelf());
  // No blue spawn places: the general ones take their turn.
  for (engine::SceneObject* p : engine::SceneObject::FindGameObjectsWithTag("RespawnBlue")) p->set_tag("Untagged");
  mode->FillSpawnLists();
  EXPECT_EQ(mode->findSpawnPos(1), nullptr);
  auto& general = c->world.Spawn("general");
  general.set_tag("Respawn");
  EXPECT_EQ(mode->findSpawnPos(1), &general.transform());
}

TEST_F(BombOne, AJoinerMidRoundSpectatesAndAfterTheSwapDoesNotSwapAgain) {
  PlayerScript& me = *characters[0][0];
  Room& room = *DizuvoNetwork::room();
  // Before the room's first round the character plays.
  c->bcs->set_gameProcess(GameProcess::game);
  mode->PlayerInstantiated(me);
  EXPECT_FALSE(me.dead);
  EXPECT_TRUE(c->hud.followSwaps.empty());
  // Two copies of other players in the table.
  PlayerScript& mate = c->Character("mate", 0);
  PlayerScript& foe = c->Character("foe", 1);
  mate.type = foe.type = 1;
  // Round 3 of 4 runs: the joiner waits dead, on the swapped side, and its next restart keeps it there.
  room.customPropertiesField.Set(Value("@rnd"), Value(3));
  mode->PlayerInstantiated(me);
  EXPECT_TRUE(me.dead);
  // It watches its team: the mates outlined, the death screen spectating 0.1 s later.
  EXPECT_EQ(c->hud.followSwaps, std::vector<float>{0.1f});
  EXPECT_NE(mate.HighlightingFlags() & PlayerScript::ally, 0);
  EXPECT_EQ(foe.HighlightingFlags() & PlayerScript::ally, 0);
  EXPECT_EQ(mode->round(), 3);
  EXPECT_EQ(me.facts.team, 1);
  EXPECT_EQ(c->peer().LocalPlayer->CustomProperties.Get(Value("t0")), Value(0));
  EXPECT_TRUE(log.Contains("instantiated after swap team round. Try change team. my current team 0"));
  room.SetIsOpen(true);
  mode->RestartRound();
  EXPECT_EQ(me.facts.team, 1) << "no second swap on this client";
  EXPECT_FALSE(room.IsOpen()) << "closed to new players from round 2";
}

TEST_F(BombOne, SightingNeedsAHumanToFaceTheBombAndAClearRay) {
  mode->EndWarmUp();
  c->bcs->gameEndTime() = static_cast<int32_t>(kRoundTime + engine::Time::realtimeSinceStartup());
  Run(1.2f);
  ASSERT_TRUE(mode->bps);
  PlayerScript& me = *characters[0][0];
  me.facts.team = 1;
  const Vector3 bomb = mode->bps->transform().position();
  struct Case {
    const char* what;
    bool bot;
    Vector3 facing;
    bool wall;
    bool found;
  };
  const Case cases[] = {
      {"a human with its back to the bomb", false, Vector3(0, 0, -1), false, false},
      {"a bot with its back to the bomb", true, Vector3(0, 0, -1), false, true},
      {"a human facing it behind a wall", false, Vector3(0, 0, 1), true, false},
      {"a human facing it", false, Vector3(0, 0, 1), false, true},
  };
  for (const Case& k : cases) {
    mode->_bombFoundTeamFlag = 1;
    me.bot = k.bot;
    Place(me, bomb + Vector3(0, 0, -3));
    me.transform().set_rotation(engine::Quaternion::LookRotation(k.facing));
    me.rotationYmouseX = k.facing.z > 0 ? 0.0f : 180.0f;
    if (me._characterMotor) me._characterMotor->SetRotation(engine::Quaternion::LookRotation(k.facing));
    engine::SceneObject* wall = nullptr;
    if (k.wall) {
      wall = &c->world.Spawn("wall");
      wall->transform().set_position(bomb + Vector3(0, 0, -1.5f));
      wall->AddComponent<engine::BoxCollider>().set_size({4, 6, 0.2f});
    }
    const size_t shown = c->hud.messages.size();
    Run(0.1f);
    EXPECT_EQ((mode->_bombFoundTeamFlag & 2) != 0, k.found) << k.what;
    int founded = 0;
    for (size_t m = shown; m < c->hud.messages.size(); ++m) founded += c->hud.messages[m].seconds == 5 ? 1 : 0;
    EXPECT_EQ(founded, k.found ? 1 : 0) << k.what << ": one message per sighting";
    if (wall != nullptr) wall->SetActive(false);
  }
}

// What the shop gave a survivor is in its hands at the restart, so it is the
// next round's loadout; a dead player's reset loadout stands.
TEST_F(BombOne, ASurvivorStartsTheNextRoundWithWhatItCarries) {
  PlayerScript& me = *characters[0][0];
  const FastInventar rifle(InventarType::weapons, 7);
  mode->set_round(1);
  mode->YouDied();
  me._inventory[0] = rifle;
  me.dead = true;
  mode->RestartRound();
  EXPECT_EQ(mode->MakeInventory(FastInventory{})[0], FastInventar::NONE) << "dead: the basic loadout";
  me.dead = false;
  me._inventory[0] = rifle;
  mode->RestartRound();
  EXPECT_EQ(mode->MakeInventory(FastInventory{})[0], rifle) << "alive: kept";
}

TEST_F(BombOne, ATeamChangeWaitsWhileDeadAndIsAtOnceWhileAlive) {
  // The character's own death, recorded; its arrival is not waited for.
  std::vector<std::pair<int32_t, int32_t>> deaths;  // killer, damage
  int waits = 0;
  CharacterRuleLinks& l = characterRuleLinks();
  l.dieOnServer = [&](PlayerScript&, int32_t killer, bool, int32_t, int32_t damage) { deaths.emplace_back(killer, damage); };
  l.onDieEvent = [&](PlayerScript&, std::function<void()>) { ++waits; };
  l.setTeam = [](PlayerScript& self, int32_t team) { self.facts.team = team; };
  PlayerScript& me = *characters[0][0];
  ASSERT_EQ(c->bcs->ps.get(), &me);
  const int32_t team = me.facts.team;
  me.dead = true;
  mode->ChangePlayerTeam(1 - team);
  c->world.StepSeconds(0.2);
  EXPECT_EQ(me.facts.team, team) << "dead: it waits for the next round";
  EXPECT_FALSE(DizuvoNetwork::player()->CustomProperties.Contains(Value("t0")));
  EXPECT_TRUE(deaths.empty());

  // Alive: the player dies by its own hand, and the team is the new one at
  // once, not when that death comes back through the server.
  me.dead = false;
  me.respawnTimeStamp = 12;
  mode->ChangePlayerTeam(1 - team);
  EXPECT_EQ(deaths, (std::vector<std::pair<int32_t, int32_t>>{{me.onlineId, me.maxHealth()}}));
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(me.facts.team, 1 - team);
  const Value* t0 = DizuvoNetwork::player()->CustomProperties.Find(Value("t0"));
  ASSERT_NE(t0, nullptr);
  EXPECT_EQ(t0->AsInteger().value_or(-9), 1 - team);
  EXPECT_EQ(me.respawnTimeStamp, 0);
  characterRuleLinks() = {};
}

// Without the warm-up property the first round start writes the first round
// mark, so that the compare-and-set of its round end finds it.
TEST_F(BombOne, ARoomWithoutAWarmUpWritesTheFirstRoundAtItsFirstRoundStart) {
  ASSERT_FALSE(RoomProps(0).Contains(Value("wrmu")));
  ASSERT_FALSE(RoomProps(0).Contains(Value("@rnd")));
  c->bcs->set_gameProcess(GameProcess::game);
  mode->PostWarmUp();
  PumpAll();
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")), Value(int32_t{0}));
  EXPECT_EQ(RoomProps(0).Get(Value("endRoundTime")), Value(0.0));
  EXPECT_EQ(mode->round(), 0);
  mode->EndRoundV3(BombController::EndBombType::disarmed, 1);
  PumpAll();
  EXPECT_EQ(RoomProps(0).Get(Value("@rnd")), Value(int32_t{1})) << "the round could end";
  EXPECT_EQ(c->bcs->_teamScore[1], 1);
}

// The bomb's sounds and blast are the packs' content: the model's tick, the
// sound pack's defuse start, the effect pack's explosion where the bomb lies.
TEST_F(BombOne, TheBombTicksSoundsItsDefuseAndExplodesWithThePacksContent) {
  PackPrefab::Install();
  InstallWeaponParts();
  PackPrefab::RegisterType<ShakeSource>("ShakeSource");  // on the blast; the player library's in the client
  std::shared_ptr<engine::AssetPack> sounds = testing::BuiltInPack("Assets4"), effects = testing::BuiltInPack("Assets3"),
                                     weapons = testing::BuiltInPack("Assets6");
  ASSERT_TRUE(sounds && effects && weapons);
  engine::Instantiate(*sounds->LoadAsset<engine::Template>("Assets4"));
  auto effectsHolder = effects->LoadAsset<engine::Template>("Assets3");
  ASSERT_TRUE(effectsHolder);
  engine::Instantiate(*effectsHolder);
  ASSERT_TRUE(Vexel::ASS4 && Vexel::ASS3 && Vexel::ASS3->BombExplosion);
  mode->model = weapons->LoadAsset<engine::Template>("weapons/Bomb/Third");
  ASSERT_TRUE(mode->model);
  mode->MakeBomb();
  ASSERT_TRUE(mode->bps);
  BombScript& bomb = *mode->bps;
  ASSERT_TRUE(bomb._tickSoundSource && bomb._tickSoundSource->clip);
  EXPECT_EQ(bomb._tickSoundSource->clip->name(), "BombTick");
  EXPECT_NE(bomb._tickSoundSource.get(), bomb.gameObject().GetComponent<engine::AudioSource>())
      << "the tick is the model's own source, not the weapon's";
  ASSERT_TRUE(bomb.SoundSource && bomb.SoundSource->clip);
  EXPECT_EQ(bomb.SoundSource->clip, Vexel::ASS4->StartDefuseBombClip);
  EXPECT_EQ(bomb.SoundSource->clip->name(), "StartDefuseBomb");

  mode->RespawnBomb(mode->Seed());
  Run(2.1f);
  EXPECT_GE(bomb._tickSoundSource->playCount(), 2) << "a tick a second";
  mode->StartDefuse(PhotonMessageInfo{});
  EXPECT_EQ(bomb.SoundSource->playCount(), 1);

  const Vector3 at = bomb.transform().position();
  bomb.DoExplosion();
  bomb.DoExplosion();
  int blasts = 0;  // the blast's debris are particles of their own
  for (ExplosionScript* e : c->world.world().FindObjectsOfType<ExplosionScript>())
    if (e->gameObject().activeInHierarchy() && Vector3::Distance(e->transform().position(), at) < 0.01f) ++blasts;
  EXPECT_EQ(blasts, 1) << "one blast at the bomb, however often it is asked";
}

TEST_F(BombOne, MoneyAndLoadoutFollowTheRounds) {
  // A bot of this client on team 1.
  PlayerScript& botCharacter = c->Character("bot", 1);
  botCharacter.bot = botCharacter.checkIsBot = true;
  botCharacter.viewType = 0;
  // Registered under its own record, so the players table keeps its row.
  auto record = std::make_shared<PhotonBotPlayer>("bot", DizuvoNetwork::player(), "-50001", engine::Hashtable{}, 0);
  record->actorID = botCharacter.owner()->ID();
  c->bcs->_bots.push_back({"bot@-50001", record, &botCharacter});
  c->bcs->PlayerSpawned(botCharacter);
  auto& brain = botCharacter.gameObject().AddComponent<FakeBombBot>();
  mode->EndWarmUp();
  EXPECT_EQ(brain.money, 800);
  auto& bcs = *c->bcs;
  struct Case {
    const char* what;
    int32_t before;
    int32_t winner;
    int32_t after;
    int32_t botAfter;
  };
  const Case cases[] = {
      {"a round win is capped at 16000", 15500, 0, 16000, 1900},
      {"a loss adds the loss reward", 1000, 1, 2900, 3000},
  };
  int32_t round = mode->round();
  for (const Case& k : cases) {
    bcs.set_ShopMoney(k.before);
    brain.money = 12345;
    Hashtable change{{Value("@rnd"), Value(++round)}, {Value("@rndw"), Value(k.winner)}};
    mode->UpdateStateV2(change);
    EXPECT_EQ(bcs.ShopMoney(), k.after) << k.what;
    EXPECT_EQ(brain.money, k.botAfter) << k.what << ": set, not added";
  }
  // A kill stamped before this round's start pays nothing; one inside it pays
  // once, through the killer's credit, as the victim's death hands it on.
  InstallBattleLinks();  // the killer's credit, routed as in the running client
  Use(0);
  PlayerScript& victim = botCharacter;  // a row the players table keeps
  bcs.set_gameProcess(GameProcess::game);
  bcs.set_ShopMoney(1000);
  for (const double offset : {-2.0, 2.0}) {
    victim.deathInfo.DeathTime = mode->_roundStartTime + offset;
    mode->PlayerKilled(victim, bcs.ps.get(), 5, false, victim.deathInfo.DeathTime);
  }
  EXPECT_EQ(bcs.ShopMoney(), 1300);

  // A survivor keeps its rifle into the next round; a death or the swap resets the loadout.
  FastInventory bought{};
  bought[0] = FastInventar(InventarType::weapons, 7);
  mode->set_round(0);
  FastInventory first = mode->MakeInventory(bought);
  EXPECT_EQ(first[0], FastInventar::NONE) << "a fresh round starts from the basic loadout";
  mode->_cachedInventory->at(0) = FastInventar(InventarType::weapons, 7);
  mode->set_round(1);
  EXPECT_EQ(mode->MakeInventory(bought)[0], FastInventar(InventarType::weapons, 7));
  mode->YouDied();
  EXPECT_EQ(mode->MakeInventory(bought)[0], FastInventar::NONE);
  mode->_cachedInventory->at(0) = FastInventar(InventarType::weapons, 7);
  mode->SwapTeams();
  EXPECT_EQ(mode->MakeInventory(bought)[0], FastInventar::NONE);
  EXPECT_EQ(bcs.ShopMoney(), 800);
  EXPECT_EQ(brain.money, 800);
}

}  // namespace
}  // namespace vexel
