// A shortened bomb match of four clients quick-played through the back end
// (127.0.0.1) into one room of the room server on 127.0.0.1: the bomb lies at
// the same plant on every client, a defuse ends the first round for team 1
// and a time-out explodes the bomb in the second, and every client applies
// each round end once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BombScript.h"
#include "game/battle/modes/testing/BombLoopback.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/battle/modes/testing/RecordingHud.h"
#include "game/data/BombConfigObj.h"
#include "game/net/online/OnlineManager.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::BattleTestClient;


class BombMatch : public testing::ModesLoopback {
 protected:
  static constexpr int kClients = 4;
  BombMatch() : ModesLoopback(kClients, 1101, "tm_bomb", "bomb-loopback") {}

  // The modes draw on these until the clients go.
  std::vector<testing::RecordingHud> huds = std::vector<testing::RecordingHud>(kClients);
  BombController& Mode(int i) {
    auto* m = dynamic_cast<BombController*>(clients[static_cast<size_t>(i)]->bcs()->gameTypeController_);
    EXPECT_NE(m, nullptr) << i;
    return *m;
  }
  bool Everywhere(const std::function<bool(BombController&, BattleControllerScript&)>& holds, int ms = 30000,
                  const std::function<void()>& each = nullptr) {
    return PumpUntil(
        [&] {
          if (each) each();
          for (int i = 0; i < kClients; ++i)
            if (!holds(Mode(i), *clients[static_cast<size_t>(i)]->bcs())) return false;
          return true;
        },
        ms);
  }
};

TEST_F(BombMatch, ABombIsDefusedThenExplodesAndEachRoundEndReachesEveryClientOnce) {
  const auto scene = [](engine::Scene&) {
    auto& floor = engine::SceneObject::Create("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().set_size({80, 1, 80});
    auto& spawn = engine::SceneObject::Create("spawn");
    spawn.set_tag("Respawn");
    spawn.transform().set_position(BattleTestClient::kSpawn);
    for (int k = 0; k < 2; ++k) {
      for (auto [tag, z] : {std::pair{"RespawnRed", -6.0f}, std::pair{"RespawnBlue", 6.0f}}) {
        auto& side = engine::SceneObject::Create(tag);
        side.set_tag(tag);
        side.transform().set_position({static_cast<float>(2 * k), 0.1f, z});
      }
    }
    for (int k = 0; k < 3; ++k) {
      auto& plant = engine::SceneObject::Create("plant" + std::to_string(k));
      plant.set_tag("BombPlant");
      plant.transform().set_position({static_cast<float>(4 * k - 4), 0.5f, 0});
    }
  };
  auto config = std::make_shared<BombConfigObj>();
  config->roundsCount = 4;
  config->timeToDifuse = 1;
  config->ExplosionRadius = 30;
  GameTypeConfig row;
  row.gametype = GameType::bomb;
  row.gameMaxTime = 30;
  row.config = config;
  for (auto& c : clients) {
    c->MakeCurrent();
    engine::SceneManager::RegisterScene("tm_bomb", scene);
  }
  // The warm-up closes the room, so it lasts until all four are in.
  ASSERT_NO_FATAL_FAILURE(testing::BeginBombMatch(*this, clients, row, 1, 12));
  int32_t blue = -1;
  for (int i = 0; i < kClients; ++i) {
    BattleControllerScript& bcs = *clients[static_cast<size_t>(i)]->bcs();
    ASSERT_TRUE(bcs.ps) << "the team mode put player " << i << " in";
    if (bcs.ps->facts.team == 1 && blue < 0) blue = i;
  }
  ASSERT_GE(blue, 0);
  for (int i = 0; i < kClients; ++i) Mode(i).hud = &huds[static_cast<size_t>(i)];
  // The first round: after the warm-up and the freeze, the bomb at one plant everywhere.
  ASSERT_TRUE(Everywhere([](BombController& m, BattleControllerScript& bcs) {
    int withCharacter = 0;
    for (const PlayerInfo* r : bcs.playersInfo) withCharacter += r != nullptr && r->ps ? 1 : 0;
    return withCharacter == kClients && bcs.ps && m.round() == 0 && !m.isWarmup() && !m._isPreparingStage &&
           bcs.process() == GameProcess::game && m.bps && m.bps->gameObject().activeSelf() &&
           m.bps->state() == BombScript::BombStates::Active;
  })) << "the first round runs on every client";
  const Vector3 bombAt = Mode(0).bps->transform().position();
  for (int i = 1; i < kClients; ++i)
    EXPECT_LT(Vector3::Distance(Mode(i).bps->transform().position(), bombAt), 0.01f) << "the same plant on client " << i;

  // A blue player walks to the bomb; once every copy sees it there it holds the use key.
  clients[static_cast<size_t>(blue)]->MakeCurrent();
  PlayerScript& defuser = *clients[static_cast<size_t>(blue)]->bcs()->ps;
  const int32_t defuserId = defuser.onlineId;
  const Vector3 stand = Mode(blue).bps->transform().position() + Vector3(0.5f, 0.1f, 0);
  defuser.transform().set_position(stand);
  if (defuser._characterMotor) defuser._characterMotor->SetPosition(stand);
  ASSERT_TRUE(Everywhere([&](BombController&, BattleControllerScript& bcs) {
    for (const PlayerInfo* r : bcs.playersInfo)
      if (r->ps && r->ps->onlineId == defuserId) return Vector3::Distance(r->ps->transform().position(), bombAt) < 2;
    return false;
  })) << "every client sees the defuser at the bomb";
  // The key is held in real time, as a player holds it: the room stamps the
  // messages with the wall clock, and frames alone run far faster.
  const auto holdUseKey = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clients[static_cast<size_t>(blue)]->MakeCurrent();
    BombController& m = Mode(blue);
    if (m.bps && !defuser.dead) m.ActivateByPlayer(*m.bps, defuser);
  };
  ASSERT_TRUE(Everywhere([](BombController& m, BattleControllerScript& bcs) {
    return m.round() == 1 && bcs._teamScore[1] == 1;
  }, 30000, holdUseKey)) << "the defuse ends the round for team 1 everywhere";
  for (int i = 0; i < kClients; ++i) {
    const auto& ends = huds[static_cast<size_t>(i)].roundEnds;
    ASSERT_EQ(ends.size(), 1u) << i;
    EXPECT_EQ(ends[0].winner, 1) << i;
    EXPECT_EQ(Mode(i).bps->state(), BombScript::BombStates::Disarmed) << i;
    EXPECT_EQ(clients[static_cast<size_t>(i)]->bcs()->_teamScore[0], 0) << i;
  }

  // The second round runs out: the bomb explodes on every client and each
  // client's blast kills only its own character, once.
  ASSERT_TRUE(Everywhere([](BombController& m, BattleControllerScript& bcs) {
    return m.round() == 1 && !m._isPreparingStage && bcs.process() == GameProcess::game && m.bps &&
           m.bps->state() == BombScript::BombStates::Active;
  })) << "the second round starts everywhere";
  std::vector<int32_t> deathsBefore;
  for (auto& c : clients) deathsBefore.push_back(c->bcs()->ps->facts.deadTimes);
  ASSERT_TRUE(Everywhere([](BombController& m, BattleControllerScript& bcs) {
    return m.round() == 2 && bcs._teamScore[0] == 1;
  }, 240000)) << "the time-out ends the round for team 0 everywhere";
  EXPECT_TRUE(Everywhere([](BombController&, BattleControllerScript& bcs) { return bcs.ps && bcs.ps->dead; }, 4000))
      << "everyone in the blast dies before the restart";
  for (int i = 0; i < kClients; ++i) {
    BattleControllerScript& bcs = *clients[static_cast<size_t>(i)]->bcs();
    EXPECT_EQ(Mode(i).bps->explosions, 1) << i;
    EXPECT_TRUE(bcs.ps->dead) << "in the blast: " << i;
    EXPECT_EQ(bcs.ps->facts.deadTimes, deathsBefore[static_cast<size_t>(i)] + 1) << "killed once: " << i;
    EXPECT_EQ(bcs._teamScore[1], 1) << i;
    const auto& ends = huds[static_cast<size_t>(i)].roundEnds;
    ASSERT_EQ(ends.size(), 2u) << i;
    EXPECT_EQ(ends[1].winner, 0) << i;
  }
  EXPECT_EQ(ImpossibleRefused(), std::vector<std::string>{}) << "an honest match";
}

}  // namespace
}  // namespace vexel
