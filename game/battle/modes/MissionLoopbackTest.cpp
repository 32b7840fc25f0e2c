// Two clients of one process quick-play a mission into one room of the room
// server on 127.0.0.1. Each decides its mission by itself, so a client whose
// lost mission waits on its revive offer may find the other's table already
// read: a monster's kill then must count on neither.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

constexpr int16_t kMonsterMelee = -2;

class MissionOverLoopback : public testing::ModesLoopback {
 protected:
  MissionOverLoopback() : ModesLoopback(2, 2101, "tm_mission", "mission-loopback") {}
  void SetUp() override {
    ModesLoopback::SetUp();
    if (HasFatalFailure()) return;
    GameTypeConfig row;
    row.gametype = GameType::mission;
    row.gameMaxTime = 600;
    ASSERT_TRUE(AllBegin(GameType::mission, row));
    for (auto& c : clients) {
      ASSERT_TRUE(c->bcs()->ps);
      c->bcs()->damegeDelay = 0;  // no spawn protection to wait out
    }
    // A monster of each client, seen by both.
    for (auto& c : clients) {
      c->MakeCurrent();
      engine::Templates::Register("Zombie", [](engine::SceneObject& root) {
        root.set_tag("Monster");
        root.AddComponent<PhotonView>();
      });
      DizuvoNetwork::S().networkedTemplates.insert("Zombie");
    }
    for (auto& c : clients) {
      c->MakeCurrent();
      engine::SceneObject* monster = DizuvoNetwork::Instantiate("Zombie", {0, 1, 12}, engine::Quaternion::identity, 0);
      ASSERT_NE(monster, nullptr);
      monsters.push_back(monster->GetComponent<PhotonView>()->viewID());
    }
    ASSERT_TRUE(PumpUntil([&] {
      for (auto& c : clients) {
        c->MakeCurrent();
        for (int32_t view : monsters)
          if (PhotonView::Find(view) == nullptr) return false;
      }
      return true;
    }));
    // Each table holds both players' characters.
    ASSERT_TRUE(PumpUntil([&] {
      for (size_t i = 0; i < clients.size(); ++i)
        if (Deaths(i) != std::map<int32_t, int32_t>{{OnlineId(0), 0}, {OnlineId(1), 0}}) return false;
      return true;
    }));
  }
  // The table of client i as it reads at the end: deaths by online id.
  std::map<int32_t, int32_t> Deaths(size_t i) {
    BattleControllerScript* bcs = clients[i]->bcs();
    bcs->RefreshPlayersTable();
    std::map<int32_t, int32_t> deaths;
    for (const PlayerInfo* row : bcs->playersInfo)
      if (row != nullptr) deaths[row->onlineId] = row->Deaths;
    return deaths;
  }
  // A monster of client `by` strikes the character `victim` with a lethal blow.
  void MonsterKills(size_t by, int32_t victim) {
    clients[by]->MakeCurrent();
    PlayerScript* copy = Vexel::BCS->FindPlayerById(victim);
    ASSERT_NE(copy, nullptr) << victim;
    DamageMessage m;
    m.id_killer = -monsters[by];  // a monster names its view negated
    m.team = 99;
    m.weaponType = kMonsterMelee;
    m.damage = static_cast<int16_t>(10 * copy->maxHealth());
    m.damagePos = copy->transform().position();
    copy->ApplyDamage(m);
  }
  void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
  }
  std::vector<int32_t> monsters;  // the view of each client's monster
  int32_t OnlineId(size_t i) { return clients[i]->bcs()->ps->onlineId; }
};

// The first client's mission is lost: its offer is open and the other's table
// is read. A monster of either client then kills the first one's character:
// neither table counts it. The other, still playing, dies as before.
TEST_F(MissionOverLoopback, ALostMissionAwaitingItsReviveTakesNoKill) {
  const int32_t first = OnlineId(0), second = OnlineId(1);
  clients[0]->bcs()->EndGame(EndGameType::lose);
  ASSERT_TRUE(clients[0]->bcs()->missionDecided());
  ASSERT_FALSE(clients[1]->bcs()->missionDecided());
  const std::map<int32_t, int32_t> read = Deaths(1);
  EXPECT_EQ(read, (std::map<int32_t, int32_t>{{first, 0}, {second, 0}}));
  for (size_t by : {0u, 1u}) {
    SCOPED_TRACE(by);
    MonsterKills(by, first);
    PumpFor(500);
    EXPECT_FALSE(clients[0]->bcs()->ps->dead);
    EXPECT_EQ(Deaths(0), read);
    EXPECT_EQ(Deaths(1), read);
  }
  // The match still in play on the second client counts its own death on both.
  MonsterKills(1, second);
  ASSERT_TRUE(PumpUntil([&] { return Deaths(0)[second] == 1 && Deaths(1)[second] == 1; }));
  EXPECT_EQ(Deaths(0)[first], 0);
}

}  // namespace
}  // namespace vexel
