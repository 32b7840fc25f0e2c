// Four clients of one process quick-play a mode through the back end's
// matchmaking (a local server on 127.0.0.1) into one room of the room server
// on 127.0.0.1, each with its own registry while it is current.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/backend/BackendTesting.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/BattleModes.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/FlagScript.h"
#include "game/battle/modes/ShooterController.h"
#include "game/battle/modes/testing/RecordingHud.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/battle/testing/QuickPlayBackend.h"
#include "game/net/AppRootNetwork.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/world/MapCharacter.h"
#include "game/world/MapItemProps.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using testing::BattleTestClient;

class FourClients : public testing::ModesLoopback {
 protected:
  static constexpr int kClients = 4;
  FourClients() : ModesLoopback(kClients, 1001, "tm_modes", "modes-loopback") {}
  // The modes' HUDs outlive the characters, which the tear-down steps away.
  std::vector<testing::RecordingHud> huds = std::vector<testing::RecordingHud>(kClients);
};

TEST_F(FourClients, FreeForAllEndsByTimeThirdPlaceWinsFourthLosesAnnouncementsOnce) {
  GameTypeConfig row;
  row.gametype = GameType::shooter;
  row.gameMaxTime = 65;
  // The warm-up ends by the server's clock, so on a slow machine the match can
  // start before the last player is in; the clients in hold their match clock
  // meanwhile, so that no time mark passes before the HUDs below record it.
  ASSERT_TRUE(AllBegin(GameType::shooter, row, true));
  std::vector<PlayerScript*> mine;
  for (int i = 0; i < kClients; ++i) {
    BattleControllerScript* bcs = clients[i]->bcs();
    auto* mode = dynamic_cast<ShooterController*>(bcs->gameTypeController_);
    ASSERT_NE(mode, nullptr) << i;
    mode->hud = &huds[i];
    bcs->time_Text = {4.5f, 2.5f};
    // The free-for-all put each player in at once.
    ASSERT_TRUE(bcs->ps) << i;
    EXPECT_EQ(bcs->process(), GameProcess::game);
    mine.push_back(bcs->ps.get());
  }
  // The warm-up's end zeroes the counters, so the frags come after it.
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (auto& c : clients)
          if (c->bcs()->gameTypeController_->isWarmup()) return false;
        return true;
      },
      60000, 0.1f));
  // Frags 3, 2, 1, 0: every table ranks the players alike once the copies know.
  for (int i = 0; i < kClients; ++i) {
    clients[i]->MakeCurrent();
    mine[i]->facts.frags = kClients - 1 - i;
    mine[i]->SynhronizePlayer();
  }
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& c : clients) {
      BattleControllerScript* bcs = c->bcs();
      if (bcs->playersInfo.size() != kClients) return false;
      for (int i = 0; i < kClients; ++i)
        if (bcs->playersInfo[i]->onlineId != mine[i]->onlineId || bcs->playersInfo[i]->Frags != kClients - 1 - i)
          return false;
    }
    return true;
  }));
  // The clock runs out on every client.
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (auto& c : clients)
          if (!c->bcs()->endedAs) return false;
        return true;
      },
      60000, 0.1f));
  const EndGameType expected[] = {EndGameType::win, EndGameType::win, EndGameType::win, EndGameType::lose};
  for (int i = 0; i < kClients; ++i) {
    BattleControllerScript* bcs = clients[i]->bcs();
    EXPECT_EQ(bcs->endedAs, expected[i]) << i;
    EXPECT_EQ(huds[i].Count(4.5f, engine::Color(1, 1, 1, 1)), 1) << i;  // one minute left
    EXPECT_EQ(huds[i].Count(2.5f, engine::Color(1, 0, 0, 1)), 1) << i;  // thirty seconds left
    EXPECT_EQ(bcs->bonusCounters.Get(BonusVariableType::thirdPlace), i == 2 ? 1 : 0) << i;
    EXPECT_EQ(bcs->bonusCounters.Get(BonusVariableType::firstPlace), i == 0 ? 1 : 0) << i;
  }
  EXPECT_TRUE(log.Contains("Time is out. End game"));
  // The lobby no longer lists the decided room.
  EXPECT_FALSE(clients[0]->room()->IsVisible());
  EXPECT_EQ(ImpossibleRefused(), std::vector<std::string>{}) << "an honest match";
}

TEST_F(FourClients, CaptureTheFlagTakesCarriesAndScoresOnceEverywhere) {
  // The map with a flag each side, well away from the spawn where everyone comes in.
  const engine::Vector3 kRedBase(-15, 1, 4), kBlueBase(20, 1, 4);
  const auto scene = [=](engine::Scene&) {
    auto& spawn = engine::SceneObject::Create("spawn");
    spawn.set_tag("Respawn");
    spawn.transform().set_position(BattleTestClient::kSpawn);
    for (auto [tag, x] : {std::pair{"RespawnRed", -5.0f}, std::pair{"RespawnBlue", 10.0f}}) {
      auto& side = engine::SceneObject::Create(tag);
      side.set_tag(tag);
      side.transform().set_position({x, 1, 4});
    }
    auto& floor = engine::SceneObject::Create("floor");
    floor.transform().set_position({0, 0.5f, 4});
    floor.AddComponent<engine::BoxCollider>().set_size({80, 1, 40});
    int32_t team = 0;
    for (const engine::Vector3& at : {kRedBase, kBlueBase}) {
      auto& flag = engine::SceneObject::Create("Flag " + std::to_string(team));
      flag.set_tag("Flag");
      flag.transform().set_position(at);
      flag.AddComponent<MapItemProps>().id = team++;
    }
  };
  for (auto& c : clients) {
    c->MakeCurrent();
    engine::SceneManager::RegisterScene("tm_modes", scene);
  }
  GameTypeConfig row;
  row.gametype = GameType::captureTheFlag;
  row.gameMaxTime = 600;
  ASSERT_TRUE(AllBegin(GameType::captureTheFlag, row));
  // The team choice enters each player: red and blue by turns.
  for (int i = 0; i < kClients; ++i) {
    clients[i]->MakeCurrent();
    clients[i]->bcs()->gameTypeController_->EnterGame(i % 2);
  }
  // Every client has every player's character in its table.
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& c : clients) {
      int withCharacter = 0;
      for (const PlayerInfo* r : c->bcs()->playersInfo) withCharacter += r != nullptr && r->ps ? 1 : 0;
      if (!c->bcs()->ps || withCharacter != kClients) return false;
    }
    return true;
  }));
  auto mode = [&](int i) -> CaptureTheFlagController& {
    clients[static_cast<size_t>(i)]->MakeCurrent();
    auto* m = dynamic_cast<CaptureTheFlagController*>(clients[static_cast<size_t>(i)]->bcs()->gameTypeController_);
    EXPECT_NE(m, nullptr);
    EXPECT_TRUE(m->CheckFlagsLoaded());
    return *m;
  };
  // A blue player and the red flag.
  int blue = -1;
  for (int i = 0; i < kClients && blue < 0; ++i) {
    clients[i]->MakeCurrent();
    if (clients[i]->bcs()->ps->facts.team == 1) blue = i;
  }
  ASSERT_GE(blue, 0);
  clients[blue]->MakeCurrent();
  PlayerScript& carrier = *clients[blue]->bcs()->ps;
  engine::Collider* body = nullptr;
  for (engine::Collider* c : carrier.gameObject().GetComponentsInChildren<engine::Collider>())
    if (c->gameObject().layer() == MapCharacter::kOwnPlayerLayer) body = c;
  ASSERT_NE(body, nullptr) << "the local character's own collider";
  const int32_t carrierId = carrier.onlineId;
  auto everywhere = [&](const std::function<bool(CaptureTheFlagController&, BattleControllerScript&)>& holds) {
    return PumpUntil([&] {
      for (int i = 0; i < kClients; ++i)
        if (!holds(mode(i), *clients[i]->bcs())) return false;
      return true;
    });
  };

  // The carrier walks up to a flag, short of its trigger (the test makes the
  // contact), and every client sees him there.
  const auto walkTo = [&](const engine::Vector3& at) {
    clients[blue]->MakeCurrent();
    carrier.transform().set_position(at);
    if (carrier._characterMotor) carrier._characterMotor->SetPosition(at);
    return PumpUntil([&] {
      for (int i = 0; i < kClients; ++i)
        for (const PlayerInfo* r : clients[i]->bcs()->playersInfo)
          if (r != nullptr && r->ps && r->ps->onlineId == carrierId && i != blue) {
            const engine::Vector3 d = r->ps->correctPlayerPos - at;
            if (d.x * d.x + d.z * d.z > 1) return false;
          }
      return true;
    });
  };
  ASSERT_TRUE(walkTo(kRedBase + engine::Vector3(3, 0, 0)));
  mode(blue).FlagOf(0)->OnTriggerEnter(*body);
  EXPECT_TRUE(everywhere([&](CaptureTheFlagController& m, BattleControllerScript&) {
    const FlagStateStruct& s = m.FlagOf(0)->flagState;
    return s.state == FlagState::captured && s.playerCaptured == carrierId;
  })) << "taken, on every client";
  ASSERT_TRUE(walkTo(kBlueBase - engine::Vector3(3, 0, 0)));
  mode(blue).FlagOf(1)->OnTriggerEnter(*body);
  EXPECT_TRUE(everywhere([&](CaptureTheFlagController& m, BattleControllerScript& bcs) {
    return bcs._teamScore[1] == 1 && m.FlagOf(0)->flagState.state == FlagState::onBase;
  })) << "captured and home again, on every client";
  // Touching his base again scores nothing more.
  mode(blue).FlagOf(1)->OnTriggerEnter(*body);
  PumpUntil([] { return false; }, 1000);
  for (int i = 0; i < kClients; ++i) {
    clients[i]->MakeCurrent();
    EXPECT_EQ(clients[i]->bcs()->_teamScore[1], 1) << i;
    EXPECT_EQ(clients[i]->bcs()->_teamScore[0], 0) << i;
  }
  EXPECT_EQ(ImpossibleRefused(), std::vector<std::string>{}) << "an honest match";
}

}  // namespace
}  // namespace vexel
