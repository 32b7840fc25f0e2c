// Clan wars on clients of the in-process room: the team slots in relay
// order, the forged registrations, the wait for the war's start, the team
// statistics, the rating and the ends without a rival or a slot.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/battle/modes/ClanWar.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/data/Clans.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Value;
using testing::ModeClient;

class ClanRoom : public ::testing::Test {
 protected:
  void TearDown() override {
    BattleControllerScript::links() = {};
    clients.clear();
    DizuvoNetwork::Use(nullptr);
  }
  // Clients of these clans join in order, each with a clan-war bomb controller on the hub.
  void Join(const std::vector<int32_t>& clans) {
    for (size_t i = 0; i < clans.size(); ++i) {
      clients.push_back(std::make_unique<ModeClient>(&server));
      PumpAll();
      ModeClient& c = *clients.back();
      c.MakeCurrent();
      if (i == 0) {
        ASSERT_TRUE(DizuvoNetwork::CreateRoom("clanroom", std::make_shared<RoomOptions>(), nullptr));
      } else {
        ASSERT_TRUE(DizuvoNetwork::JoinRoom("clanroom"));
      }
      PumpAll();
      c.MakeCurrent();
      Hashtable clan{{Value("clan"), Value(clans[i])}};
      DizuvoNetwork::SetPlayerCustomProperties(&clan);
      auto info = std::make_shared<data::ClanInfo>();
      info->id = clans[i];
      info->StatisticByGT[9].RatingValue = 1000 + static_cast<int>(i) * 100;
      c.gps->set_clan(info);
      modes.push_back(&c.Mode<GTClanWar>(GameType::clanwarBomb));
      c.Hub();
      PumpAll();
    }
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (auto& c : clients) c->Pump();
  }
  void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / 0.1f + 0.5f); ++f)
      for (size_t i = 0; i < clients.size(); ++i) {
        clients[i]->Pump();
        clients[i]->world.Step(0.1f);
      }
  }

  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  std::vector<GTClanWar*> modes;
  engine::LogCapture log;
};

TEST_F(ClanRoom, SlotsGoInRelayOrderAndForgedOrThirdClansAreDropped) {
  Join({11, 22, 33});
  // Clan 22 registers first, then 11; a repeat of 22 and a third clan change nothing.
  const int order[] = {1, 0, 1};
  for (int i : order) {
    clients[static_cast<size_t>(i)]->MakeCurrent();
    clients[static_cast<size_t>(i)]->bcs->NO->ViaServerRPC(
        "RegisterClan", EventCaching::AddToRoomCache,
        {Value(i == 0 ? 11 : 22), Value(i == 0 ? 1000 : 1100)});
    PumpAll();
  }
  clients[2]->MakeCurrent();
  clients[2]->bcs->NO->ViaServerRPC("RegisterClan", EventCaching::AddToRoomCache, {Value(33), Value(1200)});
  // Client 0 claims a clan that is not its own.
  clients[0]->MakeCurrent();
  clients[0]->bcs->NO->ViaServerRPC("RegisterClan", EventCaching::AddToRoomCache, {Value(99), Value(5)});
  PumpAll();
  for (GTClanWar* m : modes) {
    EXPECT_EQ(m->_clanIds, (std::array<int32_t, 2>{22, 11}));
    EXPECT_EQ(m->_clanRating, (std::array<int32_t, 2>{1100, 1000}));
  }
  EXPECT_TRUE(log.Contains("Refused RegisterClan from actor 3"));
  EXPECT_TRUE(log.Contains("Refused RegisterClan from actor 1"));

  // The third clan's player finds no slot and leaves instead of waiting.
  clients[2]->MakeCurrent();
  modes[2]->BeginGame();
  Run(0.3f);
  EXPECT_EQ(clients[2]->bcs->endedAs, EndGameType::exit);
  EXPECT_TRUE(log.Contains("My clan 33 holds no slot of this war: leaving the battle"));
}

TEST_F(ClanRoom, TheWarStartsWhenReadyAndAllInOrAfterTheWarmUpTime) {
  Join({11});
  ModeClient& c = *clients[0];
  GTClanWar& war = *modes[0];
  c.MakeCurrent();
  c.bcs->set_gameProcess(GameProcess::game);
  EXPECT_EQ(war._teamMinCount, 5);
  // Four against five: not ready, so the war waits with "---".
  c.bcs->playersInTeam = {4, 5};
  c.bcs->gameStartTime = engine::Time::realtimeSinceStartup();
  war.UpdateTick();
  PumpAll();
  EXPECT_FALSE(war._started);
  EXPECT_EQ(c.hud.messages.back().color, engine::Color(1, 0, 0, 1));
  // Past the clan-war warm-up time the master restarts into the war.
  c.bcs->gameStartTime = engine::Time::realtimeSinceStartup() - 31;
  c.bcs->_teamScore = {2, 1, 0, 0};
  war.UpdateTick();
  PumpAll();
  EXPECT_TRUE(war._started);
  EXPECT_EQ(c.bcs->_teamScore[0], 0) << "the war counts from zero";
  // Five against five, everybody in: at once.
  war._started = false;
  c.bcs->playersInTeam = {5, 5};
  c.bcs->gameStartTime = engine::Time::realtimeSinceStartup();
  war.UpdateTick();
  PumpAll();
  EXPECT_TRUE(war._started);
}

TEST_F(ClanRoom, TeamStatisticsAndTheRatingBySignOfTheScoreDifference) {
  Join({11});
  ModeClient& c = *clients[0];
  GTClanWar& war = *modes[0];
  c.MakeCurrent();
  war._clanIds = {11, 22};
  war._clanRating = {1000, 1100};
  // The scores of the own clan (slot 0) and of the other; after the half-time
  // swap the own clan plays in team 1 and its score went with it.
  struct Case {
    int32_t own, other;
    bool swapped;
    int32_t change;
    const char* stats;
  };
  const Case cases[] = {
      {4, 3, false, data::Clans::calcRating(1000, 1100, 1) - 1000, "11;4;22;3"},
      {6, 1, false, data::Clans::calcRating(1000, 1100, 1) - 1000, "11;6;22;1"},
      {2, 2, false, data::Clans::calcRating(1000, 1100, 0) - 1000, "11;2;22;2"},
      {1, 4, false, data::Clans::calcRating(1000, 1100, -1) - 1000, "11;1;22;4"},
      {1, 4, true, data::Clans::calcRating(1000, 1100, -1) - 1000, "11;1;22;4"},
      {4, 1, true, data::Clans::calcRating(1000, 1100, 1) - 1000, "11;4;22;1"},
  };
  for (const Case& k : cases) {
    war._teamsSwapped = k.swapped;
    c.bcs->_teamScore =
        k.swapped ? std::array<int32_t, 4>{k.other, k.own, 0, 0} : std::array<int32_t, 4>{k.own, k.other, 0, 0};
    EXPECT_EQ(war.GetTeamStats(), std::optional<std::string>(k.stats));
    EndGameStats stats = war.CalcGameStats(EndGameStats{});
    ASSERT_TRUE(stats.customProps) << k.stats;
    EXPECT_EQ((*stats.customProps)[0], Value(1000 + k.change)) << k.stats;
    EXPECT_EQ((*stats.customProps)[1], Value(k.change)) << k.stats;
  }
  EXPECT_GT(cases[0].change, 0);
  EXPECT_LT(cases[3].change, 0);
}

TEST_F(ClanRoom, AMinuteWithoutARivalEndsTheMatchAlsoWhileWaitingToEnter) {
  Join({11});
  ModeClient& c = *clients[0];
  c.MakeCurrent();
  ASSERT_EQ(c.bcs->process(), GameProcess::start);
  modes[0]->BeginGame();
  Run(59.0f);
  EXPECT_FALSE(c.bcs->endedAs);
  Run(2.0f);
  EXPECT_EQ(c.bcs->endedAs, EndGameType::netError);
}

}  // namespace
}  // namespace vexel
