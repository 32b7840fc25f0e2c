// The small modes' rules on one client: duel, blitz, sniper and random spawns,
// loadouts and damage; bunny hop's exit and time-out; the range's items.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/modes/BunnyHopController.h"
#include "game/battle/modes/DuelController.h"
#include "game/battle/modes/ShooterController.h"
#include "game/battle/modes/ShootingRangeController.h"
#include "game/battle/modes/testing/ModeClients.h"

namespace vexel {
namespace {

using testing::ModeClient;

const std::vector<testing::Weapon> kCatalogue = {
    {1, WeaponGroup::pistol},        {3, WeaponGroup::assault}, {5, WeaponGroup::tactical},
    {6, WeaponGroup::tactical, 0, true}, {16, WeaponGroup::melee}, {19, WeaponGroup::melee, 0, false, RareType::legendary},
    {20, WeaponGroup::melee, 0, true, RareType::legendary}};

class SmallModes : public ::testing::Test {
 protected:
  SmallModes() : c(nullptr) {
    c.Catalogue(kCatalogue);
    c.gps->FastInventarABC[0][0] = FastInventar(InventarType::weapons, 3);
    c.gps->FastInventarABC[0][2] = FastInventar(InventarType::weapons, 16);
  }
  engine::SceneObject& Point(const char* tag, engine::Vector3 at) {
    auto& p = c.world.Spawn(tag);
    p.set_tag(tag);
    p.transform().set_position(at);
    return p;
  }
  ModeClient c;
  engine::LogCapture log;
};

TEST_F(SmallModes, DamageRulesByMode) {
  auto& sniper = c.Mode<TeamSniperController>(GameType::snipers);
  struct Case {
    int16_t weapon;
    bool hurts;
  };
  // Special sources, sniper weapons and melee weapons hurt; an assault rifle or a pistol does not.
  for (const Case& k : {Case{-1, true}, Case{-9, true}, Case{5, true}, Case{16, true}, Case{3, false}, Case{1, false},
                        Case{99, false}})
    EXPECT_EQ(sniper.ValidateDamage(nullptr, k.weapon, 10, {}, {}, 0), k.hurts) << k.weapon;
}

TEST_F(SmallModes, LoadoutsByMode) {
  const FastInventar none = FastInventar::NONE, empty(-1, -1), knife(InventarType::weapons, 16);
  FastInventory given;
  given.fill(FastInventar(InventarType::weapons, 1));
  // The team sniper: a sniper weapon in slot 0 (the set's assault rifle is not one), the own melee weapon.
  auto& sniper = c.Mode<TeamSniperController>(GameType::snipers);
  FastInventory made = sniper.MakeInventory(given);
  EXPECT_TRUE(made[0].Num == 5 || made[0].Num == 6) << made[0].Num;  // an available sniper weapon
  EXPECT_EQ(made[1], none);
  EXPECT_EQ(made[2], knife);
  for (size_t slot = 3; slot < made.size(); ++slot) EXPECT_EQ(made[slot], none) << slot;
  // Without an available sniper weapon weapon 13 would be the fallback; where that is none, the
  // catalogue's first sniper weapon, though its level locks it; with no sniper weapon at all, none.
  c.Catalogue({{1, WeaponGroup::pistol}, {13, WeaponGroup::melee}, {16, WeaponGroup::melee}, {19, WeaponGroup::tactical}});
  c.is->weaponParams[19]->_needLevel = 99;
  EXPECT_EQ(sniper.MakeInventory(given)[0], FastInventar(InventarType::weapons, 19));
  c.Catalogue({{1, WeaponGroup::pistol}, {16, WeaponGroup::melee}});
  EXPECT_EQ(sniper.MakeInventory(given)[0], none);
  EXPECT_TRUE(log.Contains("Team sniper: no sniper weapon in the catalogue"));

  // Bunny hop keeps only the melee slot.
  c.Catalogue(kCatalogue);
  auto& bunny = c.Mode<BunnyHopController>(GameType::bunnyhop);
  made = bunny.MakeInventory(given);
  for (size_t slot = 0; slot < made.size(); ++slot) EXPECT_EQ(made[slot], slot == 2 ? given[2] : empty) << slot;

  // Random: one drawn weapon in its own slot beside the own melee weapon; a
  // legendary melee weapon takes the melee slot; hidden ones are never drawn.
  auto& random = c.Mode<RandomController>(GameType::random);
  std::set<int32_t> drawn;
  for (int i = 0; i < 200; ++i) {
    made = random.MakeInventory(given);
    int weapons = 0;
    for (size_t slot = 0; slot < made.size(); ++slot) {
      if (made[slot].Type != InventarType::weapons) continue;
      ++weapons;
      if (made[slot] != knife) {
        drawn.insert(made[slot].Num);
        EXPECT_EQ(static_cast<int>(slot), PlayerScript::invSlotOfWeapon(made[slot].Num));
      }
    }
    EXPECT_LE(weapons, 2);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{1, 3, 5, 19}));
  // Nothing to draw: the melee weapon alone.
  c.Catalogue({{16, WeaponGroup::melee}});
  made = random.MakeInventory(given);
  EXPECT_EQ(made[2], knife);
  EXPECT_EQ(made[0], none);
  EXPECT_FALSE(random.CanDropWeapon(1));
  EXPECT_FALSE(random.canOpenShop());
}

TEST_F(SmallModes, DuelScoresWithoutAssistsAndSpawnsFarFromTheRival) {
  auto& duel = c.Mode<DuelController>(GameType::duel);
  PlayerScript& me = c.Character("me", 0, true);
  PlayerScript& rival = c.Character("rival", 1);
  int credits = 0;
  characterRuleLinks().youKilledPlayerFull = [&credits](PlayerScript&, int32_t, int32_t, int32_t, bool) { ++credits; };
  duel._warmupTimeEnd = 0;
  duel.PlayerKilled(rival, &me, 3, false, 5);
  duel.PlayerKilled(me, &me, -1, false, 6);   // a suicide
  duel.PlayerKilled(rival, nullptr, 3, false, 7);  // nobody's kill
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(c.bcs->_teamScore[0], 0);
  characterRuleLinks() = {};

  for (float x : {0.0f, 50.0f, 100.0f}) Point("Respawn", {x, 0, 0});
  rival.transform().set_position({90, 0, 0});
  me.dead = true;
  // Dead against a living rival: the point farthest from him.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(duel.findSpawnPos(0)->position().x, 0.0f);
  // Both alive: the first half of the list (sorted by the distance from the origin; reversed for team 1).
  me.dead = false;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(duel.findSpawnPos(0)->position().x, 0.0f);
    EXPECT_EQ(duel.findSpawnPos(1)->position().x, 100.0f);
  }
}

TEST_F(SmallModes, BlitzSpawnsAwayFromTheLivingAndByTheIndexRuleWithNobodyAlive) {
  auto& blitz = c.Mode<TeamBlitzController>(GameType::teamsBlitz);
  for (float x : {0.0f, 10.0f}) Point("RespawnRed", {x, 0, 0});
  for (float x : {100.0f, 200.0f}) Point("RespawnBlue", {x, 0, 0});
  blitz.BeginGame();  // fills the lists; the entry itself needs the character template
  PlayerScript& me = c.Character("me", 0, true);
  me.dead = true;
  PlayerScript& rival = c.Character("rival", 1);
  rival.dead = true;
  // Nobody alive: the own list by the index rule.
  const float x = blitz.findSpawnPos(0)->position().x;
  EXPECT_TRUE(x == 0.0f || x == 10.0f);
  // A rival alive at the blue side's far end: a red player may appear on the blue side, farthest from him.
  rival.dead = false;
  rival.transform().set_position({-500, 0, 0});
  EXPECT_EQ(blitz.findSpawnPos(0)->position().x, 200.0f);
  rival.transform().set_position({250, 0, 0});
  EXPECT_EQ(blitz.findSpawnPos(0)->position().x, 0.0f);
  EXPECT_EQ(me.facts.team, 0);  // the side never changes the team
}

TEST_F(SmallModes, BunnyHopExitWinsTimeOutDrawsRangeSpendsNothing) {
  auto& bunny = c.Mode<BunnyHopController>(GameType::bunnyhop);
  EXPECT_TRUE(bunny.showNames());
  c.Character("me", -1, true);
  c.bcs->set_gameProcess(GameProcess::game);
  c.bcs->gameObject().SendMessage("TriggerExitReached", engine::Value());
  EXPECT_EQ(c.bcs->endedAs, EndGameType::win);
  c.bcs->_endGame = false;
  c.bcs->endedAs.reset();
  c.bcs->StatsSent = false;
  c.bcs->set_gameProcess(GameProcess::game);
  bunny.EndGame(false, EndGameType::exit);  // the time-out: a co-operative type
  EXPECT_EQ(c.bcs->endedAs, EndGameType::draw);

  auto& range = c.Mode<ShootingRangeController>(GameType::shootingRange);
  EXPECT_FALSE(range.canSpendInventarItems());
  EXPECT_TRUE(range.autoRespawn());
  c.hud.timerVisible = true;
  range.BeginGame();
  EXPECT_FALSE(c.hud.timerVisible);
  EXPECT_EQ(c.bcs->process(), GameProcess::game);
}

// The room's clock may set the time left back over a mark or past one (a late
// start stamp): each mark is still told once a round, and again in the next round.
TEST_F(SmallModes, TheMinuteAndThirtySecondsLeftAreToldOnceARound) {
  auto& mode = c.Mode<ShooterController>(GameType::shooter);
  c.bcs->time_Text = {4.5f, 2.5f};
  c.bcs->set_gameProcess(GameProcess::game);
  const auto left = [&](int seconds) {
    c.bcs->gameEndTime() = static_cast<int32_t>(std::ceil(engine::Time::realtimeSinceStartupAsDouble())) + seconds;
    mode.BattleUpdate();
  };
  // Down to a minute, set back over it and down again; past thirty seconds at once, back and down.
  for (int seconds : {61, 60, 59, 62, 61, 60, 32, 28, 33, 30}) left(seconds);
  const engine::Color white(1, 1, 1, 1), red(1, 0, 0, 1);
  EXPECT_EQ(c.hud.Count(4.5f, white), 1);
  EXPECT_EQ(c.hud.Count(2.5f, red), 1);
  c.bcs->set_gameProcess(GameProcess::restart);
  mode.BattleUpdate();
  c.bcs->set_gameProcess(GameProcess::game);
  for (int seconds : {65, 60, 30}) left(seconds);
  EXPECT_EQ(c.hud.Count(4.5f, white), 2) << "the next round";
  EXPECT_EQ(c.hud.Count(2.5f, red), 2);
}

}  // namespace
}  // namespace vexel
