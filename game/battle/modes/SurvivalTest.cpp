// Survival with several clients of one process in the in-process room: the
// master's wave state, each client's share of the monsters, the kill count
// everywhere, joiners and a new master; the loot refills, bonus drops and the
// revive marker; and the supply car's slots, health and end.
#include "game/battle/BattleMonsters.h"
#include "game/battle/modes/Survival.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "game/app/RandomExtensions.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/battle/modes/BattleModes.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/battle/modes/testing/TeamRoom.h"
#include "game/data/ItemDescObj.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMapCharacter.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/RespLootPoint.h"

namespace vexel {
namespace {

using testing::ModeClient;
using State = Survival::State;

constexpr int32_t kCarView = 50;

// What the survival mode shows.
struct SurvivalHudLog : testing::RecordingHud {
  std::vector<std::string> newWaves;
  int endWaves = 0;
  int32_t survTimer = -1;
  std::vector<std::string> values;
  void SetSurvivalValues(const std::vector<std::string>& v, float) override { values = v; }
  void ShowNewWave(bool visible, const std::string& label) override {
    if (visible) newWaves.push_back(label);
  }
  void ShowEndWave(bool visible) override { endWaves += visible ? 1 : 0; }
  void SetSurvTimer(int32_t seconds) override { survTimer = seconds; }
  std::vector<bool> survivalDead;
  void ShowSurvivalDead(bool dead) override { survivalDead.push_back(dead); }
};

// The network callbacks reach the mode as the running battle passes them on.
struct Forward : engine::Behaviour {
  BattleControllerScript* bcs = nullptr;
  Survival* mode = nullptr;
  void OnPhotonCustomRoomPropertiesChanged(const engine::Value& v) {
    const engine::Hashtable* t = v.TryGet<engine::Hashtable>();
    if (t != nullptr && bcs->NO) bcs->NO->OnUpdateState(*t);
  }
  void OnMasterClientSwitched(const engine::Value&) { mode->MasterClientSwitched(nullptr); }
  void OnPhotonPlayerDisconnected(const engine::Value&) { mode->PlayerDisconnected(nullptr); }
  ENGINE_MESSAGES_INLINE(Forward, OnPhotonCustomRoomPropertiesChanged, OnMasterClientSwitched, OnPhotonPlayerDisconnected)
};

std::shared_ptr<SurvivalConfigObj> Config(std::vector<SurvivalConfigObj::Waves> waves, int maxWave) {
  auto c = std::make_shared<SurvivalConfigObj>();
  c->waves = std::move(waves);
  c->maxWave = maxWave;
  c->maxConcurrentZombies = 20;
  c->survivalMonsterSpawnDeltaTime = 0.05f;
  return c;
}

SurvivalConfigObj::Waves Wave(std::vector<SurvivalConfigObj::Zombies> zombies, int maxConcurrent = 0) {
  SurvivalConfigObj::Waves w;
  w.zombies = std::move(zombies);
  w.maxConcurrentZombies = maxConcurrent;
  return w;
}

class SurvivalRoom : public testing::TeamRoom<Survival> {
 protected:
  void TearDown() override {
    TeamRoom::TearDown();
    RespLootPoint::links() = {};
  }
  // `n` clients in the room, each with its character and the survival mode.
  void Start(int n, std::shared_ptr<SurvivalConfigObj> settings) {
    config = std::move(settings);
    RespLootPoint::links().itemCount = [] { return 20; };
    RespLootPoint::links().weaponCount = [] { return 4; };
    for (int i = 0; i < n; ++i) Join(false);
  }
  // One more client joins and starts its match; a late one reads the room's state.
  ModeClient& Join(bool late) {
    clients.push_back(std::make_unique<ModeClient>(&server));
    gone.push_back(false);
    PumpAll();
    ModeClient& c = *clients.back();
    c.MakeCurrent();
    if (clients.size() == 1) {
      EXPECT_TRUE(DizuvoNetwork::CreateRoom("surv", std::make_shared<RoomOptions>(), nullptr));
    } else {
      EXPECT_TRUE(DizuvoNetwork::JoinRoom("surv"));
    }
    PumpAll();
    c.MakeCurrent();
    InstallBattleModes();
    c.Catalogue({{0, WeaponGroup::melee}, {1, WeaponGroup::pistol}, {2, WeaponGroup::assault}});
    auto grenade = std::make_shared<ItemDescObj>();
    grenade->name = "FragGrenade";
    grenade->id = 0;
    grenade->maxUseCnt = {3, 6};
    c.is->itemDesc = {grenade, Item("Mine", 1, 2), Item("LandMine", 2, 1)};
    c.gps->defaultGrenade = "FragGrenade";
    c.gps->defaultMine = "Mine";
    c.gps->defaultLandMine = "LandMine";
    GameTypeConfig row;
    row.gametype = GameType::survival;
    row.config = config;
    c.gps->gameTypeConfig = {row};
    for (const char* name : {"Zombie", "Boss", "Bonus"}) {
      engine::Templates::Register(name, [](engine::SceneObject& root) {
        if (root.name() != "Bonus") root.set_tag("Monster");
        root.AddComponent<PhotonView>();
      });
      DizuvoNetwork::S().networkedTemplates.insert(name);
    }
    // A floor, so nobody falls out of the world: such a death would lose the match.
    auto& floor = c.world.Spawn("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().set_size({400, 1, 400});
    for (auto [x, z] : {std::pair{-10.0f, -10.0f}, std::pair{10.0f, 10.0f}}) {
      auto& point = c.world.Spawn("MonsterSpawn");
      point.transform().set_position({x, 0, z});
      point.AddComponent<MonsterRespawnBase>();
    }
    for (int32_t v = 1; v <= 6; ++v) {
      auto& loot = c.world.Spawn("Loot");
      loot.transform().set_position({static_cast<float>(v) * 3, 0, -5});
      auto& view = loot.AddComponent<PhotonView>();
      view.set_viewID(v);
      view.ObservedComponents.emplace_back(&loot.AddComponent<RespLootPoint>());
    }
    engine::Templates::Register("AmmoCarWreck", [this](engine::SceneObject& root) {
      ++wrecks;
      engine::SceneObject::Create("Body", &root.transform());
    });
    auto& carObject = c.world.Spawn("AmmoCar");
    carObject.transform().set_position({0, 0, 20});
    cars.emplace_back(&AmmoCar::Build(carObject, kCarView));
    Survival& mode = c.Mode<Survival>(GameType::survival);
    modes.push_back(&mode);
    c.Hub();
    auto& forward = c.world.Spawn("forward").AddComponent<Forward>();
    forward.bcs = c.bcs;
    forward.mode = &mode;
    huds.push_back(std::make_unique<SurvivalHudLog>());
    mode.hud = huds.back().get();
    mode._ammoCar = cars.back().get();
    // Every present player's character, this client's own local; the others get the joiner's.
    characters.emplace_back();
    const size_t me = clients.size() - 1;
    for (size_t j = 0; j < clients.size(); ++j) AddCharacter(me, j);
    for (size_t i = 0; i < me; ++i) AddCharacter(i, me);
    for (size_t i = 0; i < clients.size(); ++i) clients[i]->bcs->currentNumPlayers = static_cast<int32_t>(clients.size());
    c.MakeCurrent();
    if (late) c.bcs->NO->GetMissionState();
    return c;
  }
  static std::shared_ptr<ItemDescObj> Item(const char* name, int32_t id, int32_t uses) {
    auto item = std::make_shared<ItemDescObj>();
    item->name = name;
    item->id = id;
    item->maxUseCnt = {uses};
    return item;
  }
  void AddCharacter(size_t client, size_t player) {
    ModeClient& c = *clients[client];
    c.MakeCurrent();
    const int32_t actor = clients[player]->peer().LocalPlayer->ID();
    PlayerScript& ch = c.Character("p" + std::to_string(actor), 0, client == player, actor);
    ch.viewType = client == player ? 0 : 1;
    ch.type = client == player ? 0 : 1;
    ch.gameObject().AddComponent<PlayerMapCharacter>();
    c.bcs->PlayerSpawned(ch);
    auto& row = characters[client];
    if (row.size() <= player) row.resize(player + 1, nullptr);
    row[player] = &ch;
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (size_t i = 0; i < clients.size(); ++i) {
        if (gone[i]) continue;
        Use(i);
        clients[i]->Pump();
      }
  }
  void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / 0.02f + 0.5f); ++f) {
      server.clockMs += 20;
      for (size_t i = 0; i < clients.size(); ++i) {
        if (gone[i]) continue;
        Use(i);
        clients[i]->Pump();
        clients[i]->world.Step(0.02f);
        if (i < modes.size()) modes[i]->BattleUpdate();
        // The views' streams at the game's send rate.
        if (f % 5 == 0) clients[i]->peer().RunViewUpdatePass();
      }
    }
    PumpAll();
  }
  int32_t Actor(size_t i) { return clients[i]->peer().LocalPlayer->ID(); }
  // The monsters client `i` sees, by the actor that made them.
  std::map<int32_t, int> MonstersByOwner(size_t i) {
    Use(i);
    std::map<int32_t, int> out;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster"))
      ++out[o->GetComponent<PhotonView>()->OwnerActorNr()];
    return out;
  }
  // `n` monsters die: every client counts each, its owner removes it.
  void Kill(int n) {
    size_t seer = 0;
    while (gone[seer]) ++seer;
    Use(seer);
    std::vector<std::pair<int32_t, int32_t>> views;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster")) {
      PhotonView* v = o->GetComponent<PhotonView>();
      views.emplace_back(v->viewID(), v->OwnerActorNr());
    }
    ASSERT_GE(static_cast<int>(views.size()), n);
    for (int k = 0; k < n; ++k) {
      for (size_t i = 0; i < clients.size(); ++i) {
        if (gone[i]) continue;
        Use(i);
        clients[i]->bcs->gameObject().SendMessage("MonsterDead", engine::SendMessageOptions::DontRequireReceiver);
        if (Actor(i) == views[static_cast<size_t>(k)].second) DizuvoNetwork::Destroy(PhotonView::Find(views[static_cast<size_t>(k)].first));
      }
    }
    PumpAll();
  }
  std::set<State> States() {
    std::set<State> out;
    for (size_t i = 0; i < modes.size(); ++i)
      if (!gone[i]) out.insert(modes[i]->state());
    return out;
  }

  std::shared_ptr<SurvivalConfigObj> config;
  std::vector<bool> gone;
  std::vector<engine::Ref<AmmoCar>> cars;
  int wrecks = 0;
  std::vector<std::unique_ptr<SurvivalHudLog>> huds;
};

// Three players fight two waves: the pauses, each client's share of the
// records, the kill count, the banners and the win; a mine slot used in the
// first wave is back only when the second starts.
TEST_F(SurvivalRoom, ThreeClientsShareTheWavesAndWinAfterTheLast) {
  Start(3, Config({Wave({{"monsters/Zombie", 10}, {"monsters/Boss", 1}}), Wave({{"monsters/Zombie", 3}})}, 2));
  Run(0.2f);
  EXPECT_EQ(States(), std::set<State>{State::prewave});
  // The first pause is a second; the clients take it from the room.
  for (Survival* m : modes) EXPECT_NEAR(m->nextWaveTime - engine::Time::time(), 0.8f, 0.15f);
  EXPECT_GE(huds[1]->survTimer, 0);
  Run(1.2f);
  EXPECT_EQ(States(), std::set<State>{State::wave});
  for (auto& h : huds) EXPECT_EQ(h->newWaves, std::vector<std::string>{"tab_wave 1"});
  // The mine slot, used now, stays gone however long the wave lasts.
  Place(1, cars[1]->respItems[3]->transform().position());
  Run(0.1f);
  // Both mines, each as many as one use allows.
  EXPECT_EQ(characters[1][1]->inventarItems[1], 2);
  EXPECT_EQ(characters[1][1]->inventarItems[2], 1);
  Place(1, {0, 0, -40});
  Run(3);
  // 10 zombies as 4 on each client, the one boss by the master alone.
  for (size_t i = 0; i < 3; ++i) {
    std::map<int32_t, int> owners = MonstersByOwner(i);
    EXPECT_EQ(owners[Actor(0)], 5) << i;
    EXPECT_EQ(owners[Actor(1)], 4) << i;
    EXPECT_EQ(owners[Actor(2)], 4) << i;
    EXPECT_EQ(modes[i]->survivalMonstersPerWave, 11);
  }
  EXPECT_FALSE(cars[0]->respItems[3]->activeSelf());
  EXPECT_FALSE(cars[2]->respItems[3]->activeSelf());
  Kill(10);
  Run(1);
  EXPECT_EQ(States(), std::set<State>{State::wave});
  for (Survival* m : modes) EXPECT_EQ(m->survivalKilledMonsters, 10);
  Kill(1);
  Run(1);
  EXPECT_EQ(States(), std::set<State>{State::endwave});
  for (auto& h : huds) EXPECT_EQ(h->endWaves, 1);
  Run(5);
  // The later pauses are 15 seconds.
  EXPECT_EQ(States(), std::set<State>{State::prewave});
  for (Survival* m : modes) {
    EXPECT_EQ(m->survivalWaveNum, 1);
    EXPECT_NEAR(m->nextWaveTime - engine::Time::time(), 14.5f, 0.6f);
  }
  EXPECT_EQ(huds[2]->values[1], "2/2");
  EXPECT_FALSE(cars[1]->respItems[3]->activeSelf());
  Run(15);
  EXPECT_EQ(States(), std::set<State>{State::wave});
  for (auto& car : cars) EXPECT_TRUE(car->respItems[3]->activeSelf());
  Run(1);
  Kill(3);
  Run(6.5f);
  for (auto& c : clients) EXPECT_EQ(c->bcs->endedAs, EndGameType::win);
  EXPECT_EQ(States(), std::set<State>{State::end});
}

// A client joining during a wave takes its state, number and the pause; when
// the master leaves the next one carries the waves on.
TEST_F(SurvivalRoom, AJoinerFollowsTheRoomAndANewMasterCarriesOn) {
  Start(2, Config({Wave({{"monsters/Zombie", 4}}), Wave({{"monsters/Zombie", 4}}), Wave({{"monsters/Zombie", 4}})}, 3));
  Run(1.5f);
  ASSERT_EQ(States(), std::set<State>{State::wave});
  Run(1.5f);
  Kill(4);
  Run(6);
  ASSERT_EQ(States(), std::set<State>{State::prewave});
  ASSERT_EQ(modes[0]->survivalWaveNum, 1);
  Join(true);
  Run(0.2f);
  EXPECT_EQ(modes[2]->state(), State::prewave);
  EXPECT_EQ(modes[2]->survivalWaveNum, 1);
  // Each client's own clock: the same pause left.
  Use(0);
  const float masterLeft = modes[0]->nextWaveTime - engine::Time::time();
  Use(2);
  EXPECT_NEAR(modes[2]->nextWaveTime - engine::Time::time(), masterLeft, 0.3f);
  Run(15);
  ASSERT_EQ(States(), std::set<State>{State::wave});
  // A fourth joins mid-wave: the wave, its number, and no pause.
  Join(true);
  Run(0.2f);
  EXPECT_EQ(modes[3]->state(), State::wave);
  EXPECT_EQ(modes[3]->survivalWaveNum, 1);
  EXPECT_EQ(huds[3]->survTimer, -1);
  Run(2);
  // The master leaves mid-wave: the others re-spread what is left and the new master ends the wave.
  Use(0);
  DizuvoNetwork::LeaveRoom(false);
  gone[0] = true;
  Run(0.5f);
  Use(1);
  ASSERT_TRUE(DizuvoNetwork::isMasterClient());
  for (size_t i : {size_t{1}, size_t{2}, size_t{3}}) clients[i]->bcs->currentNumPlayers = 3;
  Run(2);
  const int left = modes[1]->survivalMonstersPerWave - modes[1]->survivalKilledMonsters;
  Use(1);
  const int seen = static_cast<int>(engine::SceneObject::FindGameObjectsWithTag("Monster").size());
  Kill(std::min(left, seen));
  for (size_t i : {size_t{1}, size_t{2}, size_t{3}})
    while (modes[i]->survivalKilledMonsters < modes[i]->survivalMonstersPerWave) modes[i]->MonsterDead();
  Run(1);
  EXPECT_EQ(modes[1]->state(), State::endwave);
  EXPECT_EQ(modes[2]->state(), State::endwave);
  Run(5.5f);
  EXPECT_EQ(modes[2]->state(), State::prewave);
  EXPECT_EQ(modes[2]->survivalWaveNum, 2);
}

// Every player dead in a wave loses the match on every client.
TEST_F(SurvivalRoom, TheMatchIsLostWhenEveryPlayerIsDead) {
  Start(2, Config({Wave({{"monsters/Zombie", 6}})}, 3));
  Run(1.5f);
  ASSERT_EQ(States(), std::set<State>{State::wave});
  for (auto& c : clients) c->bcs->currentNumDeadPlayers = 1;
  Run(1);
  for (auto& c : clients) EXPECT_NE(c->bcs->endedAs, EndGameType::lose);
  // The end of the match freezes the monsters left.
  struct Freezer : BattleMonsters {
    int blocked = 0;
    std::vector<Monster> Monsters() const override { return {}; }
    bool OwnsMonsterOfSpawner(int32_t, int32_t) const override { return false; }
    int32_t PointCount() const override { return 0; }
    std::optional<float> RespawnSeconds(int32_t) const override { return std::nullopt; }
    void BlockAll() override { ++blocked; }
  } freezer;
  BattleMonsters* before = BattleMonsters::current;
  BattleMonsters::current = &freezer;
  for (auto& c : clients) c->bcs->currentNumDeadPlayers = 2;
  Run(1);
  BattleMonsters::current = before;
  for (auto& c : clients) EXPECT_EQ(c->bcs->endedAs, EndGameType::lose);
  EXPECT_EQ(freezer.blocked, 2);  // once on each client
}

// Room state from anyone but the master, or out of its bounds, is not taken.
TEST_F(SurvivalRoom, OnlyTheMastersBoundedStateIsTaken) {
  Start(3, Config({Wave({{"monsters/Zombie", 6}})}, 3));
  Run(0.2f);
  ASSERT_EQ(modes[1]->state(), State::prewave);
  struct Case {
    const char* what;
    size_t writer;
    engine::Hashtable change;
  } cases[] = {
      {"a state from another player", 2, {{engine::Value("state"), engine::Value(int32_t{2})}}},
      {"a state outside the states", 0, {{engine::Value("state"), engine::Value(int32_t{9})}}},
      {"a wave past the last", 0, {{engine::Value("wave"), engine::Value(int32_t{7})}}},
      {"a pause of a minute", 0, {{engine::Value("nextwave"), engine::Value(60.0f)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.writer);
    DizuvoNetwork::room()->SetCustomProperties(&c.change);
    Run(0.1f);
    EXPECT_EQ(modes[1]->state(), modes[0]->state());
    EXPECT_NE(modes[1]->state(), State::endwave);
    EXPECT_EQ(modes[1]->survivalWaveNum, 0);
    EXPECT_LT(modes[1]->nextWaveTime - engine::Time::time(), 20.0f);
  }
}

// A loop that stops stepping is restarted by the watchdog after 15 s, and
// the state routine goes on from where it stood.
TEST_F(SurvivalRoom, TheWatchdogRestartsAStalledLoop) {
  Start(1, Config({Wave({{"monsters/Zombie", 2}})}, 1));
  Run(3.5f);
  ASSERT_EQ(modes[0]->state(), State::wave);
  ASSERT_EQ(MonstersByOwner(0)[Actor(0)], 2);
  // It stood on a timed wait, so it has 30 s more before it counts as stalled.
  modes[0]->StopRoutine(modes[0]->_survivalLoop);
  Kill(2);
  Run(40);
  EXPECT_EQ(modes[0]->state(), State::wave);
  Run(6);
  EXPECT_TRUE(log.Contains("the loop stalled"));
  EXPECT_EQ(modes[0]->state(), State::endwave);
}

// An empty waves table gives waves that end at once, and the match is still won.
TEST_F(SurvivalRoom, EmptyWavesEndAtOnce) {
  Start(1, Config({}, 2));
  EXPECT_TRUE(log.Contains("the settings have no waves"));
  // Nor a supply car: its siren, mines and HUD value are skipped, said once.
  engine::Object::Destroy(&cars[0]->gameObject());
  modes[0]->_ammoCar = nullptr;
  Run(1.5f + 5 + 15.5f + 6);
  EXPECT_EQ(clients[0]->bcs->endedAs, EndGameType::win);
  int said = 0;
  for (const auto& e : log.entries()) said += e.message.find("no supply car") != std::string::npos ? 1 : 0;
  EXPECT_EQ(said, 1);
  // Nothing to re-spread when a player leaves.
  modes[0]->survivalMonstersPerWave = 5;
  modes[0]->selectedMonsters.clear();
  modes[0]->PlayerDisconnected(nullptr);
  EXPECT_TRUE(modes[0]->selectedMonsters.empty());
}

// The share of a record for a number of players, and the rows beyond the table.
TEST_F(SurvivalRoom, WaveFiguresAndShares) {
  Start(1, Config({Wave({{"monsters/Zombie", 9}, {"monsters/Boss", 1}}, 3), Wave({{"monsters/Zombie", 2}})}, 9));
  Survival& m = *modes[0];
  m.StopRoutine(m._survivalLoop);
  struct Case {
    int32_t wave, players;
    std::map<std::string, int32_t> counts;
    int32_t total, concurrent;
  } cases[] = {
      {0, 3, {{"Zombie", 3}, {"Boss", 1}}, 10, 3},
      {0, 1, {{"Zombie", 9}, {"Boss", 1}}, 10, 3},
      {1, 2, {{"Zombie", 1}}, 2, 20},
      // Beyond the table: row 0's monsters, the last row's totals.
      {5, 2, {{"Zombie", 5}, {"Boss", 1}}, 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave * 10 + c.players);
    m.survivalWaveNum = c.wave;
    std::map<std::string, int32_t> got;
    for (const auto& e : m.selectMonsters(static_cast<float>(c.players))) got[e.prefabName] = e.cnt;
    EXPECT_EQ(got, c.counts);
    EXPECT_EQ(m.GetNumMonstersPerWave(c.wave), c.total);
    EXPECT_EQ(m.GetMaxConcurrentMonsters(c.wave), c.concurrent);
  }
}

// The master's refills: weapons when a wave starts, health kits and
// ammunition during it, at least 30 s apart, topping up what lies.
TEST_F(SurvivalRoom, LootRefillsKeepTheirTargetsAndSpacing) {
  auto settings = Config({Wave({{"monsters/Zombie", 2}})}, 3);
  settings->respWeaponsCount = 2;
  settings->respHealthCount = 2;
  settings->respAmmoCount = 1;
  Start(1, settings);
  Survival& m = *modes[0];
  m.StopRoutine(m._survivalLoop);
  auto contents = [] {
    std::map<std::string, int> out;
    for (RespLootPoint* p : RespLootPoint::loots()) {
      const FastInventar& fi = p->fi();
      out[fi.Type == InventarType::weapons ? "weapon" : fi.Type == InventarType::none ? "empty" : std::to_string(fi.Num)]++;
    }
    return out;
  };
  m._nextLootTime = 0;
  m.DoLootpoints(true);
  EXPECT_EQ(contents(), (std::map<std::string, int>{{"weapon", 2}, {"empty", 4}}));
  for (RespLootPoint* p : RespLootPoint::loots())
    if (p->fi().Type == InventarType::weapons) {
      EXPECT_NE(p->fi().Num, 0);  // never the melee weapon
    }
  Run(10);
  m.DoLootpoints(true);
  m.DoLootpoints(false);
  EXPECT_EQ(contents()["empty"], 4);
  Run(20.1f);
  m.DoLootpoints(false);
  EXPECT_EQ(contents(), (std::map<std::string, int>{{"weapon", 2}, {"13", 2}, {"12", 1}, {"empty", 1}}));
  for (RespLootPoint* p : RespLootPoint::loots())
    if (p->fi().Type == InventarType::items && p->fi().Num == 13) {
      p->DropFI(FastInventar::NONE);
      break;
    }
  Run(30.1f);
  m.DoLootpoints(false);
  EXPECT_EQ(contents(), (std::map<std::string, int>{{"weapon", 2}, {"13", 2}, {"12", 1}, {"empty", 1}}));
}

// Later waves drop fewer bonuses: at wave 30 at most 70 % of deaths reach the
// record's own chance.
TEST_F(SurvivalRoom, BonusDropsFallOffWithTheWave) {
  Start(1, Config({Wave({{"monsters/Zombie", 2}})}, 3));
  Survival& m = *modes[0];
  m.StopRoutine(m._survivalLoop);
  int made = 0;
  engine::Templates::Register("Bonus", [&made](engine::SceneObject& root) {
    ++made;
    root.AddComponent<PhotonView>();
  });
  struct Case {
    int32_t wave;
    float probability;
    bool listed;
    float share;
  } cases[] = {{0, 1, true, 1}, {30, 1, true, 0.7f}, {0, 0.5f, true, 0.5f}, {0, 1, false, 0}};
  engine::Random::InitState(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave * 10 + static_cast<int>(c.probability * 2));
    m.survivalWaveNum = c.wave;
    config->dropBonus.clear();
    if (c.listed) config->dropBonus.push_back({"Bonus", c.probability});
    made = 0;
    constexpr int kDeaths = 200;
    for (int i = 0; i < kDeaths; ++i) m.DropBonus({0, 1, 0});
    EXPECT_NEAR(static_cast<float>(made) / kDeaths, c.share, 0.08f);
  }
}

// A dead player leaves a revive marker at his place on every client.
TEST_F(SurvivalRoom, ADeadPlayerLeavesAReviveMarker) {
  Start(2, Config({Wave({{"monsters/Zombie", 2}})}, 3));
  PlayerScript& victim = *characters[0][1];
  victim.transform().set_position({4, 0, 4});
  victim.dead = true;
  Use(0);
  modes[0]->PlayerBecomeDead(victim);
  std::vector<engine::SceneObject*> markers = engine::SceneObject::FindGameObjectsWithTag("PlayerRIP");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->transform().position(), engine::Vector3(4, 0, 4));
  auto* marker = markers[0]->GetComponent<SurvivalRespawnScript>();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->initialized);
  EXPECT_EQ(marker->_playerScript.get(), victim.gameObject().GetComponent<PlayerMapCharacter>());
  // While anyone is dead the match keeps the markers for its grave points.
  clients[0]->bcs->currentNumDeadPlayers = 1;
  modes[0]->BattleUpdate();
  ASSERT_EQ(clients[0]->bcs->playersRIP.size(), 1u);
  EXPECT_EQ(clients[0]->bcs->playersRIP[0].get(), markers[0]);
  // The local character shows survival's own death panel while it is dead, each frame.
  Run(0.1f);
  ASSERT_FALSE(huds[0]->survivalDead.empty());
  EXPECT_FALSE(huds[0]->survivalDead.back());
  characters[0][0]->dead = true;
  Run(0.1f);
  EXPECT_TRUE(huds[0]->survivalDead.back());
}

// ------------------------------------------------------------------ the supply car

// The health slot fills a player at 50 of 100; it is hidden on every client
// and back after carRespItemsTime, not before.
TEST_F(SurvivalRoom, ACarSlotHealsAndComesBackAfterItsDelay) {
  auto settings = Config({Wave({{"monsters/Zombie", 2}})}, 3);
  settings->carRespItemsTime = 30;
  Start(2, settings);
  PlayerScript& me = *characters[1][1];
  me.health = 50;
  Place(1, cars[1]->respItems[0]->transform().position());
  Run(0.1f);
  Place(1, {0, 0, -40});
  EXPECT_EQ(me.health, 100);
  Run(0.3f);
  for (auto& car : cars) EXPECT_FALSE(car->respItems[0]->activeSelf());
  Run(29);
  for (auto& car : cars) EXPECT_FALSE(car->respItems[0]->activeSelf());
  Run(1.5f);
  for (auto& car : cars) EXPECT_TRUE(car->respItems[0]->activeSelf());
}

// A slot request from a player whose character is far from the car, or for a
// slot the car lacks, hides nothing.
TEST_F(SurvivalRoom, ACarSlotRequestNeedsALivingCharacterNearTheCar) {
  Start(2, Config({Wave({{"monsters/Zombie", 2}})}, 3));
  Place(1, {0, 0, -40});
  Use(1);
  PhotonView* view = PhotonView::Find(kCarView);
  ASSERT_NE(view, nullptr);
  view->RPC("_ActivateSlot", PhotonTargets::Others, {engine::Value(int32_t{1})});
  view->RPC("_ActivateSlot", PhotonTargets::Others, {engine::Value(int32_t{9})});
  Run(0.3f);
  EXPECT_TRUE(cars[0]->respItems[1]->activeSelf());
  EXPECT_TRUE(log.Contains("no living character of the sender near the car"));
  EXPECT_TRUE(log.Contains("slot 9"));
}

// 1000 health hit for 999 keeps 1 everywhere; one more ends the car once on
// every client. A hit through another object off the car's layer does nothing.
TEST_F(SurvivalRoom, TheCarsHealthIsKeptByItsOwnerAndEndsOnce) {
  Start(3, Config({Wave({{"monsters/Zombie", 2}})}, 3));
  auto hit = [&](size_t client, int16_t damage, engine::Transform* through) {
    Use(client);
    if (!cars[client]) return;
    DamageMessage dm;
    dm.damage = damage;
    dm.tr = through;
    cars[client]->gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm),
                                           engine::SendMessageOptions::RequireReceiver);
    Run(0.4f);
  };
  Use(2);
  auto& other = clients[2]->world.Spawn("crate");
  hit(2, 500, &other.transform());
  for (auto& car : cars) EXPECT_EQ(car->health(), 1000);
  hit(2, 999, &cars[2]->transform().Find("Body")->transform());
  for (auto& car : cars) EXPECT_EQ(car->health(), 1);
  // Only the car's owner ends it.
  Use(2);
  PhotonView::Find(kCarView)->RPC("_Die", PhotonTargets::Others);
  Run(0.3f);
  for (auto& car : cars) EXPECT_TRUE(car && !car->dead);
  EXPECT_EQ(wrecks, 0);
  engine::LogCapture log;
  hit(1, 1, nullptr);
  hit(2, 1, nullptr);
  for (size_t i = 0; i < clients.size(); ++i) {
    Use(i);
    EXPECT_TRUE(engine::SceneObject::FindGameObjectsWithTag("AmmoCar").empty()) << i;
  }
  EXPECT_EQ(wrecks, 3);
  // The wave goes on without it: the HUD shows it at nothing, and no missing car is reported.
  Run(1);
  for (auto& hud : huds) EXPECT_EQ(hud->values.at(4), "0");
  EXPECT_FALSE(log.Contains("no supply car"));
}

// Offline the car's keeper is the one local player: a call addressed to one
// player runs nowhere offline, so the car must still lower its own health.
TEST(OfflineCar, IsStruckAtItsSideAndEndsInTheLocalRoom) {
  testing::Client client;
  DizuvoNetwork::set_offlineMode(true);
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("solo", std::make_shared<RoomOptions>(), nullptr));
  auto& object = client.world.Spawn("AmmoCar");
  AmmoCar& car = AmmoCar::Build(object, kCarView);
  ASSERT_NE(car.photonView()->owner(), nullptr);
  // A monster strikes from the car's side, not from its middle.
  EXPECT_NEAR(car.ClosestPoint({5, 0.8f, 0}).x, 1, 1e-3f);
  DamageMessage dm;
  dm.damage = 999;
  object.SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  EXPECT_EQ(car.health(), 1);
  dm.damage = 1;
  object.SendMessage("ApplyDamage", engine::Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(car.dead);
}

}  // namespace
}  // namespace vexel
