// Three clients of one process quick-play survival through the back end's
// matchmaking (a local server on 127.0.0.1) into one room of the room server
// on 127.0.0.1 and fight a wave: each spawns its share of the monsters
// over the network and the wave ends after every death, counted everywhere.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/PackTesting.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/battle/modes/BattleModes.h"
#include "game/battle/modes/Survival.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/battle/testing/QuickPlayBackend.h"
#include "game/net/PhotonView.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/world/MapSpawnPoints.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using testing::BattleTestClient;

constexpr const char* kMap = "tm_surv";

class SurvivalOverLoopback : public testing::ModesLoopback {
 protected:
  static constexpr int kClients = 3;
  SurvivalOverLoopback() : ModesLoopback(kClients, 2001, kMap, "survival-loopback") {}
  void SetUp() override {
    ModesLoopback::SetUp();
    if (HasFatalFailure()) return;
    for (auto& c : clients) {
      c->MakeCurrent();
      // The yard: the spawn point, a floor, two monster spawn points and the supply car.
      engine::SceneManager::RegisterScene(kMap, [](engine::Scene&) {
        auto& spawn = engine::SceneObject::Create("spawn");
        spawn.set_tag("Respawn");
        spawn.transform().set_position(BattleTestClient::kSpawn);
        auto& floor = engine::SceneObject::Create("floor");
        floor.transform().set_position(BattleTestClient::kSpawn - engine::Vector3(0, 0.5f, 0));
        floor.AddComponent<engine::BoxCollider>().set_size({40, 1, 40});
        for (float x : {-8.0f, 8.0f}) {
          auto& point = engine::SceneObject::Create("MonsterSpawn");
          point.transform().set_position({x, 1, 12});
          point.AddComponent<MonsterRespawnBase>();
        }
        auto& car = engine::SceneObject::Create("AmmoCar");
        car.transform().set_position({0, 1, 15});
        AmmoCar::Build(car, 50);
      });
      engine::Templates::Register("Zombie", [](engine::SceneObject& root) {
        root.set_tag("Monster");
        root.AddComponent<PhotonView>();
      });
      DizuvoNetwork::S().networkedTemplates.insert("Zombie");
    }
  }
  Survival* Mode(size_t i) { return dynamic_cast<Survival*>(clients[i]->bcs()->gameTypeController_); }
  bool All(const std::function<bool(Survival&)>& check) {
    for (size_t i = 0; i < clients.size(); ++i) {
      Survival* m = Mode(i);
      if (m == nullptr || !check(*m)) return false;
    }
    return true;
  }
};

TEST_F(SurvivalOverLoopback, ThreePlayersShareAWaveAndWinIt) {
  auto config = std::make_shared<SurvivalConfigObj>();
  // An empty first wave, and the match's clock held until the last player is in:
  // all three share the second.
  config->maxWave = 2;
  config->maxConcurrentZombies = 20;
  // One a second: the room refuses more than five instantiations a second from one client.
  config->survivalMonsterSpawnDeltaTime = 1;
  SurvivalConfigObj::Waves empty, wave;
  wave.zombies = {{"monsters/Zombie", 10}};
  config->waves = {empty, wave};
  GameTypeConfig row;
  row.gametype = GameType::survival;
  row.gameMaxTime = 600;
  row.config = config;
  ASSERT_TRUE(AllBegin(GameType::survival, row, true));
  // The factory made the survival controller, which found the map's car.
  for (size_t i = 0; i < clients.size(); ++i) ASSERT_NE(Mode(i), nullptr) << i;
  EXPECT_FALSE(log.Contains("No AmmoCar"));
  ASSERT_TRUE(PumpUntil(
      [&] { return All([](Survival& m) { return m.state() == Survival::State::wave && m.survivalWaveNum == 1; }); },
      120000));
  // Each client spawns ⌈10 / 3⌉ = 4 of them; every client sees all twelve.
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& c : clients) {
      c->MakeCurrent();
      if (engine::SceneObject::FindGameObjectsWithTag("Monster").size() != 12) return false;
    }
    return true;
  }, 60000));
  clients[0]->MakeCurrent();
  std::map<int32_t, int> owners;
  std::vector<int32_t> views;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster")) {
    ++owners[o->GetComponent<PhotonView>()->OwnerActorNr()];
    views.push_back(o->GetComponent<PhotonView>()->viewID());
  }
  ASSERT_EQ(owners.size(), 3u);
  for (auto [actor, count] : owners) EXPECT_EQ(count, 4) << actor;
  // Ten of them die, each counted on every client; the wave ends and the match is won.
  for (size_t k = 0; k < 10; ++k)
    for (auto& c : clients) {
      c->MakeCurrent();
      c->bcs()->gameObject().SendMessage("MonsterDead", engine::SendMessageOptions::DontRequireReceiver);
      if (PhotonView* v = PhotonView::Find(views[k]); v != nullptr && v->isMine()) DizuvoNetwork::Destroy(v);
    }
  ASSERT_TRUE(PumpUntil([&] { return All([](Survival& m) { return m.state() != Survival::State::wave; }); }));
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& c : clients)
      if (c->bcs()->endedAs != EndGameType::win) return false;
    return true;
  }));
}

}  // namespace
}  // namespace vexel
