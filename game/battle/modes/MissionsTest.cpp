// The mission modes and the match controller's monster bookkeeping on one
// offline client: each kind's goal and loss, the start of the timed exit
// mission, the spawner's choice of monster and place, the spawn points'
// respawn marks and due points, wave figures and the mission clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/modes/BattleModes.h"
#include "game/battle/modes/MissionActivator.h"
#include "game/battle/modes/MissionExitInTime.h"
#include "game/battle/modes/MissionHoldNSecond.h"
#include "game/battle/modes/MissionKillMonstersInTime.h"
#include "game/battle/modes/MissionKillNMonsters.h"
#include "game/battle/modes/MissionReachTheExit.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/data/SurvivalConfigObj.h"
#include "game/net/RoomOptions.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

using engine::Value;
using testing::ModeClient;

// A networked monster of the tests: it keeps the spawn point it is told.
struct TestMonster : engine::Behaviour {
  int32_t point = -1;
  bool dead = false;
  void SetRespawnNum(int32_t n) { point = n; }
  ENGINE_MESSAGES_INLINE(TestMonster, SetRespawnNum)
};

// The scene's test monsters as the battle sees them; every point waits `delay` seconds.
struct FakeMonsters : BattleMonsters {
  float delay = 10;
  std::vector<Monster> Monsters() const override {
    std::vector<Monster> out;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster")) {
      const auto* m = o->GetComponent<TestMonster>();
      const auto* view = o->GetComponent<PhotonView>();
      if (m != nullptr) out.push_back({0, m->point, 0, false, m->dead, view != nullptr && view->isMine()});
    }
    return out;
  }
  bool OwnsMonsterOfSpawner(int32_t, int32_t) const override { return true; }
  int32_t PointCount() const override { return Vexel::WHS ? static_cast<int32_t>(Vexel::WHS->monsterRespawnS.size()) : 0; }
  std::optional<float> RespawnSeconds(int32_t index) const override {
    if (index < 0 || index >= PointCount() || !Vexel::WHS->monsterRespawnS[static_cast<size_t>(index)]) return std::nullopt;
    return delay;
  }
  void BlockAll() override {}
};

// One offline client with the survival settings' waves, monster templates,
// a map holder with `points` monster spawn points and the mission kind T.
class MissionClient {
 public:
  explicit MissionClient(std::vector<int> config, int points = 2, int maxPlayers = 4) : c(nullptr) {
    DizuvoNetwork::set_offlineMode(true);
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = static_cast<uint8_t>(maxPlayers);
    EXPECT_TRUE(DizuvoNetwork::CreateRoom("offline", options, nullptr));
    auto survival = std::make_shared<SurvivalConfigObj>();
    survival->waves.resize(2);
    survival->waves[0].zombies = {{"monsters/Zombie", 8}, {"monsters/Spitter", 2}};
    survival->waves[1].zombies = {{"monsters/Big", 1}};
    GameTypeConfig row;
    row.gametype = GameType::survival;
    row.config = survival;
    c.gps->gameTypeConfig = {row};
    for (const char* name : {"Zombie", "Spitter", "Big"})
      engine::Templates::Register(name, [](engine::SceneObject& root) {
        root.set_tag("Monster");
        root.AddComponent<PhotonView>();
        root.AddComponent<TestMonster>();
      });
    for (int i = 0; i < points; ++i)
      c.world.Spawn("point" + std::to_string(i))
          .AddComponent<MonsterRespawnBase>()
          .transform()
          .set_position({10.0f * static_cast<float>(i + 1), 0, 0});
    world = &c.world.Spawn("map").AddComponent<WorldHolderScript>();
    c.bcs->roomChoice.missionConfig = std::move(config);
    BattleMonsters::current = &monsters;
    BattleControllerScript::links().openReviveMenu = [this] { ++revives; };
  }
  ~MissionClient() {
    BattleMonsters::current = nullptr;
    BattleControllerScript::links().openReviveMenu = nullptr;
    Vexel::WHS = {};
  }
  template <class T>
  T& Start() {
    T& mode = c.Mode<T>(GameType::mission);
    c.Hub();
    c.world.Step();
    return mode;
  }
  // Begins the match: the mode's own start, then the local character.
  PlayerScript& Begin() {
    c.bcs->gameTypeController_->BeginGame();
    return Me();
  }
  PlayerScript& Me() {
    if (!c.bcs->ps) c.Character("me", -1, true);
    c.bcs->set_gameProcess(GameProcess::game);
    return *c.bcs->ps;
  }
  std::vector<std::string> MonsterNames() const {
    std::vector<std::string> names;
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster")) {
      std::string name = o->name();
      if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
      names.push_back(name);
    }
    return names;
  }
  std::string Outcome() const {
    if (c.bcs->endedAs) return *c.bcs->endedAs == EndGameType::win ? "win" : "other";
    return revives > 0 ? "lose" : "";
  }

  ModeClient c;
  FakeMonsters monsters;
  WorldHolderScript* world = nullptr;
  int revives = 0;
};

TEST(Missions, TheMapsMissionTypeChoosesTheKind) {
  InstallBattleModes();
  struct Case {
    int32_t missionType;
    std::function<bool(GameTypeControllerBase*)> is;
  } cases[] = {
      {2, [](auto* m) { return dynamic_cast<MissionHoldNSecond*>(m) != nullptr; }},
      {3, [](auto* m) { return dynamic_cast<MissionKillNMonsters*>(m) != nullptr; }},
      {6, [](auto* m) { return dynamic_cast<MissionKillMonstersInTime*>(m) != nullptr; }},
      {7, [](auto* m) { return dynamic_cast<MissionExitInTime*>(m) != nullptr; }},
      {1, [](auto* m) { return dynamic_cast<MissionReachTheExit*>(m) != nullptr; }},
      {4, [](auto* m) { return dynamic_cast<MissionReachTheExit*>(m) != nullptr; }},
      {99, [](auto* m) { return dynamic_cast<MissionReachTheExit*>(m) != nullptr; }},
  };
  for (const Case& k : cases) {
    engine::testing::World world;
    auto& host = world.Spawn("BattleController");
    EXPECT_TRUE(k.is(BattleControllerScript::links().createModeController(host, GameType::mission, k.missionType)))
        << k.missionType;
  }
}

// Each kind's goal and loss as the client plays it.
TEST(Missions, GoalAndLossOfTheFiveKinds) {
  struct Case {
    const char* what;
    std::function<std::string()> play;  // the outcome: "win", "lose" or "" while the match goes on
    const char* outcome;
  };
  const auto hold = [](bool dieFirst) {
    MissionClient m({0, 3});
    auto& mode = m.Start<MissionHoldNSecond>();
    m.Begin();
    if (dieFirst) m.c.bcs->gameObject().SendMessage("PlayerDie");
    m.c.world.StepSeconds(2.5);
    EXPECT_EQ(m.Outcome(), "");
    EXPECT_TRUE(m.c.hud.timerVisible);
    EXPECT_FALSE(m.c.hud.statusVisible);
    EXPECT_EQ(mode.monsterType, -1);  // the list has no third entry
    m.c.world.StepSeconds(1);
    return m.Outcome();
  };
  const auto killN = [](bool byMe) {
    MissionClient m({2, 5, 0, -1});
    m.Start<MissionKillNMonsters>();
    PlayerScript& me = m.Begin();
    PlayerScript& other = m.c.Character("other", -1);
    PlayerScript& killer = byMe ? me : other;
    for (int i = 0; i < 2; ++i) m.c.bcs->gameObject().SendMessage("KilledMonster", Value(killer.handle()));
    m.c.world.Step();
    EXPECT_EQ(m.c.hud.statusValues.at(0), byMe ? "2/2" : "0/2");
    return m.Outcome();
  };
  const auto killInTime = [](int kills, bool timeOut) {
    MissionClient m({2, 5});
    auto& mode = m.Start<MissionKillMonstersInTime>();
    m.Begin();
    PlayerScript& other = m.c.Character("other", -1);
    m.c.world.StepSeconds(1);
    EXPECT_EQ(m.Outcome(), "");
    if (timeOut) mode.endTime = engine::Time::time();  // runs out in the next frame
    for (int i = 0; i < kills; ++i) m.c.bcs->gameObject().SendMessage("KilledMonster", Value(other.handle()));
    m.c.world.Step();
    return m.Outcome();
  };
  const auto exit = [](bool exitTimed, bool dead) {
    MissionClient m({5, 30}, 2, 1);  // a full room starts at once
    if (exitTimed) {
      m.Start<MissionExitInTime>();
      m.c.world.Step();
      m.Me();
    } else {
      m.Start<MissionReachTheExit>();
      m.Begin();
      EXPECT_FALSE(m.c.hud.statusVisible);
    }
    m.c.bcs->ps->dead = dead;
    m.c.bcs->gameObject().SendMessage("TriggerExitReached");
    return m.Outcome();
  };
  const Case cases[] = {
      {"hold: alive when the time runs out", [&] { return hold(false); }, "win"},
      {"hold: dead when the time runs out", [&] { return hold(true); }, "lose"},
      {"kill N: the local player's kills", [&] { return killN(true); }, "win"},
      {"kill N: another player's kills do not count", [&] { return killN(false); }, ""},
      {"kill in time: any player's kills", [&] { return killInTime(2, false); }, "win"},
      {"kill in time: the time runs out", [&] { return killInTime(0, true); }, "lose"},
      {"kill in time: the last kill in the frame the time runs out", [&] { return killInTime(2, true); }, "lose"},
      {"exit in time: the exit", [&] { return exit(true, false); }, "win"},
      {"exit in time: the exit touched while dead", [&] { return exit(true, true); }, ""},
      {"reach the exit: the exit", [&] { return exit(false, false); }, "win"},
      {"reach the exit: the exit touched while dead", [&] { return exit(false, true); }, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(k.play(), k.outcome) << k.what;
}

TEST(Missions, ExitInTimeStartsWhenFullOrAfterTenSecondsAndItsClockIgnoresTheBudget) {
  {
    MissionClient m({3, 30}, 2, 1);
    m.Start<MissionExitInTime>();
    m.c.world.Step();
    EXPECT_EQ(m.c.bcs->process(), GameProcess::game);  // 1 of 1: at once
    EXPECT_FALSE(DizuvoNetwork::room()->IsVisible());
  }
  MissionClient m({0, 20}, 2, 4);  // no respawn budget
  auto& mode = m.Start<MissionExitInTime>();
  EXPECT_FALSE(m.c.hud.statusVisible);
  EXPECT_TRUE(m.c.hud.timerVisible);
  auto* box = m.c.bcs->gameObject().GetComponent<MissionWaitBox>();
  ASSERT_NE(box, nullptr);
  m.c.world.StepSeconds(2.5);
  const std::string waiting = "Ожидаем игроков ";
  ASSERT_EQ(box->text.substr(0, waiting.size()), waiting);
  const int left = std::stoi(box->text.substr(waiting.size()));
  EXPECT_TRUE(left == 7 || left == 8) << left;  // the seconds left, to the nearest whole
  EXPECT_EQ(m.c.bcs->process(), GameProcess::start);
  m.c.world.StepSeconds(7.6);
  EXPECT_EQ(m.c.bcs->process(), GameProcess::game);  // 1 of 4: after 10 s
  EXPECT_EQ(box->text, "");
  EXPECT_NEAR(mode.endTime - engine::Time::time(), 20, 0.1);
  m.Me();
  m.c.world.StepSeconds(20.1);
  EXPECT_EQ(m.Outcome(), "lose");  // the spent budget does not stop the clock
  m.c.world.StepSeconds(1);
  EXPECT_EQ(m.c.bcs->process(), GameProcess::end);  // a lost match is not started again
  EXPECT_TRUE(m.MonsterNames().empty());
}

TEST(Missions, TheSpawnerMakesTheWaveRowsEntryAtASpawnPointWhileFewerThanTheLimitAreMine) {
  struct Case {
    int32_t monsterType, wave;
    const char* made;
  } cases[] = {{1, -1, "Spitter"}, {-1, -1, "Zombie"}, {7, 0, "Zombie"}, {0, 1, "Big"}, {1, 9, "Spitter"}};
  for (const Case& k : cases) {
    MissionClient m({0, 60});
    auto& mode = m.Start<MissionHoldNSecond>();
    m.c.world.StepSeconds(2.1);
    mode.SpawnMonsters(k.monsterType, k.wave);
    const std::vector<std::string> names = m.MonsterNames();
    ASSERT_EQ(names.size(), 1u) << k.monsterType << " " << k.wave;
    EXPECT_EQ(names[0], k.made) << k.monsterType << " " << k.wave;
    const float x = engine::SceneObject::FindGameObjectsWithTag("Monster")[0]->transform().position().x;
    EXPECT_TRUE(x == 10 || x == 20) << x;
  }
  MissionClient m({0, 60});
  auto& mode = m.Start<MissionHoldNSecond>();
  mode.aliveLimit = 2;
  for (int i = 0; i < 6; ++i) {
    m.c.world.StepSeconds(1.01);
    mode.SpawnMonsters(-1, -1);
  }
  EXPECT_EQ(m.MonsterNames().size(), 2u);  // one per 2 s, up to the limit

  MissionClient bare({0, 60}, 0);
  engine::LogCapture log;
  auto& lone = bare.Start<MissionHoldNSecond>();
  bare.c.world.StepSeconds(2.1);
  lone.SpawnMonsters(-1, -1);
  EXPECT_TRUE(bare.MonsterNames().empty());  // no spawn point, no monster
  EXPECT_TRUE(log.Contains("No monster spawn point"));
}

TEST(Missions, ConfigEntriesTheListLacksReadZero) {
  engine::LogCapture log;
  MissionClient m({4});
  auto& mode = m.Start<MissionKillNMonsters>();
  EXPECT_EQ(mode.frags, 4);
  EXPECT_EQ(mode.aliveLimit, 0);
  EXPECT_EQ(mode.wave, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Mission config has no entry 3"));
}

TEST(Missions, TheMapsSwitchesOfThePlayedMissionTurnObjectsOnAndOff) {
  MissionClient m({0, 60});
  auto& on = m.c.world.Spawn("on");
  auto& off = m.c.world.Spawn("off");
  auto& other = m.c.world.Spawn("other");
  on.SetActive(false);
  auto& mine = m.c.world.Spawn("switch3").AddComponent<MissionActivator>();
  mine.mission = 3;
  mine.enableObjects = {&on};
  mine.disableObjects = {&off};
  auto& theirs = m.c.world.Spawn("switch4").AddComponent<MissionActivator>();
  theirs.mission = 4;
  theirs.disableObjects = {&other};
  // The map's own switches: mission 3's exit, mission 4's spawn point, off until played.
  InstallBattleModes();
  MapSceneRecord map;
  map.sceneName = "run";
  map.objects = {{MapSceneKind::missionActivator, MapSceneRecord::ActivatorId(3, 1), {24, 3, 44}, {}},
                 {MapSceneKind::exitTrigger, 3, {24, 3, 44}, {}},
                 {MapSceneKind::missionActivator, MapSceneRecord::ActivatorId(4, 1), {4, 3, 4}, {}},
                 {MapSceneKind::respawn, 0, {4, 3, 4}, {}}};
  BuildMapScene(map);
  std::vector<MissionActivator*> built;
  for (MissionActivator* a : engine::World::Get().FindObjectsOfType<MissionActivator>(true))
    if (a->gameObject().name().starts_with("MissionActivator")) built.push_back(a);
  ASSERT_EQ(built.size(), 2u);
  for (MissionActivator* a : built) {
    ASSERT_EQ(a->enableObjects.size(), 1u);
    EXPECT_FALSE(a->enableObjects[0]->activeSelf());
  }
  m.c.bcs->roomChoice.missionId = 3;
  m.Start<MissionHoldNSecond>();
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_TRUE(other.activeSelf());
  for (MissionActivator* a : built) EXPECT_EQ(a->enableObjects[0]->activeSelf(), a->mission == 3) << a->mission;
}

// The spawn points' respawn check: marks of points whose monster is gone
// are cleared, due points get a monster on the master, marked alive until its death.
TEST(MonsterWaves, RespawnMarksAndDuePoints) {
  MissionClient m({0}, 3);
  m.Start<MissionReachTheExit>();
  m.c.world.StepSeconds(20);
  BattleControllerScript& bcs = *m.c.bcs;
  std::vector<float>& lastDie = m.world->monsterLastDieTime;
  ASSERT_EQ(lastDie.size(), 3u);  // one per point, all due at first
  float now = engine::Time::time();
  lastDie = {now + 999999.0f, now, now - 11};  // believed alive with no monster; died just now; died long ago
  Vexel::WHS->monsterRespawnS[1] = nullptr;    // a missing point is skipped by both passes
  const auto check = [&] { return bcs.RequestDueMonsterPoints(m.monsters.Monsters()); };
  EXPECT_EQ(check(), 2);  // point 0's mark cleared and asked for in the same check, and point 2
  EXPECT_EQ(lastDie[1], now);
  for (size_t p : {0u, 2u}) EXPECT_GT(lastDie[p], now + 999000) << p;  // made and marked alive
  std::vector<engine::SceneObject*> made = engine::SceneObject::FindGameObjectsWithTag("Monster");
  ASSERT_EQ(made.size(), 2u);
  std::vector<std::pair<int32_t, float>> pointsAndPlaces;
  for (engine::SceneObject* o : made) pointsAndPlaces.emplace_back(o->GetComponent<TestMonster>()->point, o->transform().position().x);
  std::sort(pointsAndPlaces.begin(), pointsAndPlaces.end());
  EXPECT_EQ(pointsAndPlaces, (std::vector<std::pair<int32_t, float>>{{0, 10.0f}, {2, 30.0f}}));
  EXPECT_EQ(m.MonsterNames(), (std::vector<std::string>{"Zombie", "Zombie"}));  // the first wave's first monster
  EXPECT_EQ(check(), 0);  // both alive

  // A death reported makes the point due after its delay.
  bcs.NO->MonsterDead(0);
  EXPECT_EQ(lastDie[0], engine::Time::time());
  for (engine::SceneObject* o : made)
    if (o->GetComponent<TestMonster>()->point == 0) engine::Object::Destroy(o);
  m.c.world.Step();
  EXPECT_EQ(check(), 0);
  m.c.world.StepSeconds(10.1);
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(m.MonsterNames().size(), 2u);

  // The tick: the master's, at most once per 2 s.
  now = engine::Time::time();
  lastDie[2] = now - 20;
  bcs.lastCheckMonstersTime = now - 1;
  bcs.MonsterRespawnTick();
  EXPECT_EQ(lastDie[2], now - 20);
  bcs.lastCheckMonstersTime = now - 3;
  bcs.MonsterRespawnTick();
  EXPECT_GT(lastDie[2], now + 999000);
  EXPECT_EQ(bcs.monsters.size(), 2u);  // the monsters it saw
  EXPECT_EQ(bcs.lastCheckMonstersTime, now);
}

TEST(MonsterWaves, TheRespawnBudgetLimitsOnlyTheRequests) {
  MissionClient m({2}, 3);
  m.monsters.delay = 1;
  auto& mode = m.Start<MissionReachTheExit>();
  m.Begin();
  m.c.world.StepSeconds(2.1);
  EXPECT_EQ(mode.frags, -1);  // three due points asked for at once
  EXPECT_EQ(m.MonsterNames().size(), 3u);
  m.world->monsterLastDieTime = {0, 0, 0};
  m.c.world.StepSeconds(4.1);
  EXPECT_EQ(m.MonsterNames().size(), 3u);  // spent: no more requests
}

TEST(MonsterWaves, WaveFiguresAndTheMissionClock) {
  ModeClient c(nullptr);
  BattleControllerScript& bcs = *c.bcs;
  bcs.selectedMonsters = {{"a", 1, 0, 0}, {"b", 2, 1, 0}, {"c", 3, 2, 0}};
  EXPECT_EQ(bcs.GetNumMonstersPerWave(5), 6);
  EXPECT_EQ(bcs.GetMaxMonstersPerWave(5), 6);  // 1 + 2 + 3: 0.7, 1.4 and 2.1 rounded up
  bcs.selectedMonsters.clear();
  EXPECT_EQ(bcs.GetNumMonstersPerWave(0), 0);
  c.world.StepSeconds(40);
  bcs._gameMaxTime = 600;
  bcs.MissionSetParams(30);
  const float now = engine::Time::realtimeSinceStartup();
  EXPECT_NEAR(bcs.gameStartTime, now - 30, 0.01);
  EXPECT_EQ(bcs.gameEndTime(), static_cast<int32_t>(600 + bcs.gameStartTime));
}

}  // namespace
}  // namespace vexel
