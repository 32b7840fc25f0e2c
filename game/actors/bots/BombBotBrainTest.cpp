/*
 * Checks the bomb bot's purchases and its defusing against a bomb mode set up by hand. The mode's
 * config is built first and given both to the game type row and to the mode, because the brain
 * reads it as soon as it is added to the character. The first test then drives the money and
 * MakeInventory directly, while the second hands the brain a bomb and lets a few frames decide.
 */
#include "game/actors/bots/BombBotBrain.h"

#include <gtest/gtest.h>

#include "game/battle/modes/BombScript.h"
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
  // The index is the weapon number: 4 costs 700 and 6 costs 2000, more than the maximum balance.
  // Weapon 19 lies past the list and so is not for sale.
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
  // The pistols at 200 and 300 are affordable too, but a main weapon goes first. That leaves one
  // candidate, so the random pick cannot vary.
  FastInventory made = brain.MakeInventory();
  EXPECT_EQ(made[0], FastInventar(InventarType::weapons, 4));
  EXPECT_EQ(brain.ShopMoney(), 100);
  // Nothing affordable: the default pistol, and the money stays.
  made = brain.MakeInventory();
  EXPECT_EQ(made[1], FastInventar(InventarType::weapons, 0));
  EXPECT_EQ(made[0], FastInventar(0, 0));
  EXPECT_EQ(brain.ShopMoney(), 100);
}

TEST(BombBot, DefusesAFoundBombItStandsByInTheGamePhase) {
  struct Case {
    const char* what;
    int32_t team;
    // The defusing distance in the settings has to lie above 1 and at most at 2 for the first two
    // cases to hold.
    float gap;  // from the bot to the bomb
    bool inGame, defuses;
  };
  const Case cases[] = {
      {"a defender by the bomb", 1, 1, true, true},
      {"a defender too far", 1, 2, true, false},
      {"before the game phase", 1, 1, false, false},
      {"an attacker", 0, 1, true, false},
  };
  for (const Case& k : cases) {
    testing::ModeClient c(nullptr);
    auto cfg = std::make_shared<BombConfigObj>();
    GameTypeConfig row;
    row.gametype = GameType::bomb;
    row.config = cfg;
    c.gps->gameTypeConfig = {row};
    c.Mode<BombController>(GameType::bomb).config = cfg;
    // The phase is set before the brain is added, since its awake marks the character dead if a
    // game is already running.
    c.bcs->set_gameProcess(k.inGame ? GameProcess::game : GameProcess::start);
    PlayerScript& character = c.Character("bot", k.team);
    auto& brain = character.gameObject().AddComponent<BombBotBrain>();
    auto& bomb = c.world.Spawn("bomb").AddComponent<BombScript>();
    bomb.transform().set_position(character.transform().position() + engine::Vector3(k.gap, 0, 0));
    c.world.Step();
    // Reported after the first step: an update outside the game phase would already have dropped
    // it.
    brain.BombDetected(bomb);
    bomb.SetPossibleSapper(&character);
    c.world.StepFrames(3);
    EXPECT_EQ(bomb.defusing(), k.defuses) << k.what;
    // The place of sapper is given in each case, so the difference in defusing comes from team,
    // distance or phase.
    EXPECT_EQ(bomb.GetPossibleSapper(), &character) << k.what;
    EXPECT_EQ(static_cast<bool>(brain._bomb), k.inGame) << k.what << ": outside the game it forgets the bomb";
  }
}

}  // namespace
}  // namespace vexel
