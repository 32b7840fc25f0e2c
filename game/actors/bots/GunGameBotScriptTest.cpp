// The gun-game bot on two clients of the in-process room: its own ladder
// climb, the win on its last rung's kill, and the end it brings to every match.
#include "game/actors/bots/GunGameBotScript.h"

#include <gtest/gtest.h>

#include "game/battle/modes/GunGameController.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/data/GunGameConfigObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

class Ladder : public GunGameController {
 public:
  using GunGameController::_warmup;
};

TEST(GunGameBot, ClimbsByItsKillsWinsOnItsLastRungAndEndsEveryMatch) {
  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<testing::ModeClient>> clients;
  auto pump = [&] {
    for (int round = 0; round < 4; ++round)
      for (auto& c : clients) c->Pump();
  };
  testing::JoinInOrder(clients, server, 2, "gunrAAbots", pump);
  auto cfg = std::make_shared<GunGameConfigObj>();
  cfg->weapon = {{WeaponGroup::pistol, 1}, {WeaponGroup::shotgun, 1}, {WeaponGroup::melee, 1}};
  cfg->killsInRow = 3;
  std::vector<Ladder*> ladders;
  for (auto& c : clients) {
    c->MakeCurrent();
    c->Catalogue({{1, WeaponGroup::pistol}, {4, WeaponGroup::shotgun}, {19, WeaponGroup::melee}});
    GameTypeConfig row;
    row.gametype = GameType::gungame;
    row.config = cfg;
    c->gps->gameTypeConfig = {row};
    c->bcs->roomChoice.roomName = "gunrAAbots";
    ladders.push_back(&c->Mode<Ladder>(GameType::gungame));
    c->Hub();
    c->bcs->set_gameProcess(GameProcess::game);
  }
  testing::ModeClient& host = *clients[0];
  Ladder& ladder = *ladders[0];
  ASSERT_EQ(ladder._finalLevel, 3);

  host.MakeCurrent();
  PlayerScript& character = host.Character("bot", -1);
  character.viewType = 0;  // driven here, as the roster's own bots are
  character.bot = true;
  auto& brain = character.gameObject().AddComponent<GunGameBotScript>();
  character.localBot = &brain;

  ladder._warmup = true;
  character.YouKilledPlayerFull(character.onlineId, 0, 1, false);
  EXPECT_EQ(brain._killcnt, 0);  // the warm-up's kills count for nothing
  ladder._warmup = false;

  // Three kills a rung; on the last rung the next kill wins.
  const int levels[] = {0, 0, 1, 1, 1, 2, 3};
  for (int kill = 0; kill < 7; ++kill) {
    host.MakeCurrent();
    character.YouKilledPlayerFull(character.onlineId, 0, 1, false);
    EXPECT_EQ(brain._level, levels[kill]) << kill;
    if (kill < 6) {
      EXPECT_FALSE(host.bcs->endedAs) << kill;
    }
    if (kill == 2) {
      EXPECT_EQ(character.fastInventar(), ladder.RealMakeInventory({}, 1));
    }
  }
  // Ended, with the local player's result by its place in the table.
  EXPECT_TRUE(host.bcs->endedAs.has_value());
  EXPECT_EQ(ladder._level, 0);  // the local player's own ladder is its own
  pump();
  clients[1]->MakeCurrent();
  EXPECT_TRUE(clients[1]->bcs->endedAs.has_value());
}

}  // namespace
}  // namespace vexel
