#include "game/actors/bots/BombBotBrain.h"

#include <gtest/gtest.h>

#include "game/battle/modes/testing/ModeClients.h"
#include "game/data/BombConfigObj.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

TEST(BombBot, ShopsWithinItsMoneyWhichStaysWithinTheBalance) {
  testing::ModeClient c(nullptr);
  c.Catalogue({{0, WeaponGroup::pistol}, {1, WeaponGroup::pistol}, {4, WeaponGroup::shotgun},
               {6, WeaponGroup::assault}, {19, WeaponGroup::melee}});
  auto cfg = std::make_shared<BombConfigObj>();
  cfg->maxBalance = 1000;
  cfg->startBalance = 800;
  cfg->weaponsPrices = {200, 300, 0, 0, 700, 0, 2000};
  GameTypeConfig row;
  row.gametype = GameType::bomb;
  row.config = cfg;
  c.gps->gameTypeConfig = {row};
  auto& mode = c.Mode<BombController>(GameType::bomb);
  mode.config = cfg;
  PlayerScript& character = c.Character("bot", 1);
  auto& brain = character.gameObject().AddComponent<BombBotBrain>();
  EXPECT_EQ(brain.ShopMoney(), 1000);  // before the first round: the whole balance
  EXPECT_EQ(character.gameObject().GetComponent<BombBotScript>(), &brain);  // the mode finds it

  brain.set_ShopMoney(5000);
  EXPECT_EQ(brain.ShopMoney(), 1000);
  brain.set_ShopMoney(-5);
  EXPECT_EQ(brain.ShopMoney(), 0);

  // 800 buys the shotgun (700), not the rifle (2000).
  brain.set_ShopMoney(800);
  FastInventory made = brain.MakeInventory();
  EXPECT_EQ(made[0], FastInventar(InventarType::weapons, 4));
  EXPECT_EQ(brain.ShopMoney(), 100);
  // Nothing affordable: the default pistol, and the money stays.
  made = brain.MakeInventory();
  EXPECT_EQ(made[1], FastInventar(InventarType::weapons, 0));
  EXPECT_EQ(made[0], FastInventar(0, 0));
  EXPECT_EQ(brain.ShopMoney(), 100);
}

}  // namespace
}  // namespace vexel
