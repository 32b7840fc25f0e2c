/*
 * Exercises the GameParamsScript component on a hand-stepped engine::testing::World: table setup,
 * derived values, survival across scene loads, ownership against the clocks, quick-slot sets and
 * the hooks it gives to other classes. A profile is reached globally through Vexel::GPS, so
 * creating or destroying one changes state that other classes read. Where time matters, a
 * ServerScript is spawned beside the profile and given a server time first, and the later checks
 * depend on how far the world has been stepped since.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/backend/ServerScript.h"
#include "game/data/DataTesting.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

using Inv = InventarType;

TEST(GameParamsScript, InitSizesTheTablesOnce) {
  engine::testing::World world;
  auto& gps = world.Spawn("profile").AddComponent<GameParamsScript>();
  // Adding the component is enough to publish it; neither Init nor a world step has run yet.
  EXPECT_EQ(Vexel::GPS.get(), &gps);
  EXPECT_EQ(gps.inventarItemsLength, 160);
  EXPECT_EQ(gps.RealInventory(2, 10), FastInventar(Inv::none, 0));
  gps.Init();
  EXPECT_EQ(gps.inventarItemsLength, 200);
  EXPECT_EQ(gps.inventarWeaponsExpireTime.size(), 100u);
  EXPECT_EQ(gps.inventarSpecItems.size(), 20u);
  EXPECT_EQ(gps.playerHasClothes.size(), 180u);
  EXPECT_EQ(gps.weaponsCurrentSkin[127][6], -1);
  EXPECT_EQ(gps.playerClothes(), std::vector<int>(8, -1));

  gps.inventarItems[3] = 7;
  gps.playerHasSkins[1] = 2;  // made at creation, kept across relogins
  // A second Init leaves the tables alone, so the 7 survives. Only after ResetInit does Init build
  // them afresh, and even then playerHasSkins keeps its value.
  gps.Init();
  EXPECT_EQ(gps.inventarItems[3], 7);
  gps.ResetInit();
  gps.Init();
  EXPECT_EQ(gps.inventarItems[3], 0);
  EXPECT_EQ(gps.playerHasSkins[1], 2);

  world.Spawn("doomed");
  // By the end of the next step the profile must have withdrawn itself from Vexel::GPS. The
  // reference gps must not be used after that step.
  engine::SceneObject::Destroy(&gps.gameObject());
  world.Step();
  EXPECT_EQ(Vexel::GPS.get(), nullptr);
}

TEST(GameParamsScript, ReadOnlyValues) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  gps.playerLevelIndex = 4;
  gps.playerId = 77;
  gps.curAvatar = 3;
  gps.curTitul = 25;
  // The stored index counts from 0 and the level from 1, so index 4 reads as level 5.
  EXPECT_EQ(gps.playerLevel(), 5);
  EXPECT_EQ(gps.ABPlayer(), 1);
  EXPECT_EQ(gps.curChar(), "3;25");
  EXPECT_FALSE(gps.isModeX2());
  EXPECT_EQ(gps.getKeyItemId(), -1);
  EXPECT_FALSE(gps.AllGunsUnlocked());
  // Entry 0 of the special items is what AllGunsUnlocked reads: the same call was false just
  // before this write.
  gps.inventarSpecItems[0] = 1;
  EXPECT_TRUE(gps.AllGunsUnlocked());
  // An unknown game type gives the empty row.
  GameTypeConfig bomb;
  bomb.gametype = GameType::bomb;
  bomb.needLevel = 5;
  gps.gameTypeConfig.push_back(bomb);
  EXPECT_EQ(gps.getGameTypeConfig(GameType::bomb).needLevel, 5);
  // A miss still returns a row, with needLevel 0 and a null config, so a caller that follows
  // config has to test it first.
  EXPECT_EQ(gps.getGameTypeConfig(GameType::duel).config, nullptr);
  EXPECT_EQ(gps.getGameTypeConfig(GameType::duel).needLevel, 0);
}

// The profile outlives the scene it started in, as the menu and battle scenes come and go.
TEST(GameParamsScript, SurvivesSceneLoadsOnceStarted) {
  engine::testing::World world;
  engine::SceneManager::RegisterScene("NextScene", [](engine::Scene&) { engine::SceneObject::Create("next"); });
  auto& gps = world.Spawn("profile").AddComponent<GameParamsScript>();
  world.Spawn("scenery");
  // The profile's start runs in this step and is what lets it outlive the scene, so the step has
  // to come before LoadScene.
  world.Step();
  engine::SceneManager::LoadScene("NextScene");
  world.StepFrames(2);
  EXPECT_EQ(Vexel::GPS.get(), &gps);
  // The scenery object is the control: its absence proves that the old scene really was unloaded
  // and that the profile was not simply left in place.
  EXPECT_EQ(engine::SceneObject::Find("scenery"), nullptr);
  EXPECT_NE(engine::SceneObject::Find("next"), nullptr);
}

// Weapon ownership runs on the run-time clock; special items on server time.
TEST(GameParamsScript, OwnershipAndExpiry) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  auto& ss = p.world.Spawn("server").AddComponent<ServerScript>();
  const double serverNow = 1'800'000'000;
  // Ties the server time to the run-time clock's reading at the same moment; the two arguments
  // have to belong together.
  ss.SetServerTime(serverNow, engine::Time::realtimeSinceStartup());

  struct Row {
    const char* what;
    std::int64_t backendEnd;
    bool ownedNow;
    bool ownedInTwoHours;
  };
  // The backend's end time has two special values: 1 means owned for good and 0 means not owned.
  // Other values here are end times in server seconds.
  const Row rows[] = {
      {"permanent", 1, true, true},
      {"rented for a day", 1'800'000'000 + 86'400, true, true},
      {"rented for an hour", 1'800'000'000 + 3'600, true, false},
      {"never bought", 0, false, false},
  };
  // The conversion takes the server's end time and its current time, because the table holds ends
  // on the run-time clock. The day's rental thus ends 86,400 seconds from now on that clock.
  for (int i = 0; i < 4; ++i)
    gps.inventarWeaponsExpireTime[static_cast<size_t>(i)] = GameParamsScript::WeaponExpiryFromServer(rows[i].backendEnd, serverNow);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gps.IsWeaponOwned(i), rows[i].ownedNow) << rows[i].what;
  // 7,200 seconds is past the hour's 3,600 but short of the day's 86,400, so only the hourly
  // rental changes its answer.
  p.world.StepSeconds(7'200, 10.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gps.IsWeaponOwned(i), rows[i].ownedInTwoHours) << rows[i].what;

  // The boolean view: 0 changes nothing, 1 owns for ten million seconds.
  gps.inventarWeapons.Set(3, 0);
  EXPECT_EQ(gps.inventarWeapons[3], 0);
  gps.inventarWeapons.Set(3, 1);
  EXPECT_EQ(gps.inventarWeapons[3], 1);
  // Setting the flag writes an end time, not a 1. The clock is not stepped between the write and
  // this line, so both sides truncate the same reading to whole seconds.
  EXPECT_EQ(gps.inventarWeaponsExpireTime[3],
            static_cast<std::int64_t>(engine::Time::realtimeSinceStartup()) + 10'000'000);
  EXPECT_EQ(gps.inventarWeapons[100], 0);  // beyond the table
  EXPECT_FALSE(gps.IsWeaponOwned(-1));

  // Double weapon experience: an end time against the server's local time.
  ss.offsetServetTime = 3 * 3600;
  // The offset set above is 10,800 seconds. If weaponExpX2 compared against unshifted server time
  // it would be that far out, and one of the next two checks would fail.
  const auto local = ss.localServerTime().time_since_epoch().count();
  gps.inventarSpecItems[GameParamsScript::WEAPON_EXP_X2] = static_cast<int>(local + 60);
  EXPECT_TRUE(gps.weaponExpX2());
  gps.inventarSpecItems[GameParamsScript::WEAPON_EXP_X2] = static_cast<int>(local - 1);
  EXPECT_FALSE(gps.weaponExpX2());
  gps.inventarSpecItems[GameParamsScript::WEAPON_EXP_X2] = 0;
  EXPECT_FALSE(gps.weaponExpX2());
}

TEST(GameParamsScript, SkinCountsAndOwningWeapons) {
  GameParamsScript::SkinArray a;
  // The three-argument form records weapon 3 as an owner of skin 12. The plain count a[12] stays
  // 0, and weapon 4 gets nothing.
  a.Set(12, 3, 1);
  EXPECT_EQ(a(12, 3), 1);
  EXPECT_EQ(a(12, 4), 0);
  EXPECT_EQ(a[12], 0);
  a.Set(12, 4, 0);  // the flag is not read: a recorded weapon owns
  EXPECT_EQ(a(12, 4), 1);
  a.Set(12, 2);
  EXPECT_EQ(a(12, 9), 2);  // a count owns for every weapon
  a.Set(12, 0);
  EXPECT_EQ(a(12, 3), 0);  // and clearing it forgets the weapons
  engine::LogCapture log;
  // Both writes miss the table, one past its end and one below 0. Each logs one error and stores
  // nothing; the read of a[800] returns 0 without logging, which is why the total is exactly 2.
  a.Set(800, 1);
  a.Set(-1, 2, 1);
  EXPECT_EQ(a[800], 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  a.Set(5, 1);
  a.Reset();
  EXPECT_EQ(a[5], 0);
}

TEST(GameParamsScript, QuickSlotSets) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  gps.SelectedInventorySetIndex = 1;
  gps.SetRealInventory(10, FastInventar(Inv::weapons, 4));
  // With two numbers the first is the set and the second the slot, so this writes to set 0
  // although set 1 is selected. The one-number form above goes to the selected set.
  gps.SetRealInventory(0, 2, FastInventar(Inv::items, 1));
  EXPECT_EQ(gps.FastInventarABC[1][10], FastInventar(Inv::weapons, 4));
  EXPECT_EQ(gps.RealInventory(0, 2), FastInventar(Inv::items, 1));
  gps.SetRealInventory(1, FastInventar(Inv::weapons, 9));
  const auto clone = gps.CloneRealInventory();
  // The clone holds ten entries, so the weapon just put in slot 10 is not part of it.
  EXPECT_EQ(clone.size(), 10u);
  EXPECT_EQ(clone[1], FastInventar(Inv::weapons, 9));
  engine::LogCapture log;
  gps.SetRealInventory(3, 11, FastInventar(Inv::weapons, 1));
  EXPECT_EQ(gps.RealInventory(3, 11), FastInventar::NONE);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outside the table"));
}

TEST(GameParamsScript, InstallsTheHooksOfLowerLibraries) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  gps.playerConfig.maxHealth = 150;
  // Comparing addresses shows that the hook hands out the profile's own object, so later edits to
  // it are seen without installing it again.
  EXPECT_EQ(&PlayerConfig::playerConfig(), &gps.playerConfig);
  EXPECT_EQ(RatingConfigObj::Current(), &gps.RatingConfig);

  auto& ss = p.world.Spawn("server").AddComponent<ServerScript>();
  EXPECT_EQ(ss.serverId(), 0);
  p.world.Step();  // the profile's start finds the client created after it
  gps.playerId = 4242;
  EXPECT_EQ(ss.serverId(), 4242);
  auto& late = p.world.Spawn("profile2").AddComponent<GameParamsScript>();  // the newest profile answers
  late.playerId = 99;
  // No step lies between adding the second profile and this check, so the answer switches at once.
  EXPECT_EQ(ss.serverId(), 99);

  // Special-item end times and weapon-skin codes reach the item references.
  ss.SetServerTime(1'800'000'000, engine::Time::realtimeSinceStartup());
  // Init sizes the special-item table, so it has to run before entry 4 is written.
  late.Init();
  late.inventarSpecItems[4] = 1'800'000'000 + 86'400;
  // The two days are added to the end already held, not to the current time: one day left plus two
  // gives three.
  EXPECT_EQ(FastInventar::GetSpecItemEndTime(4, "+2"), 1'800'000'000 + 3 * 86'400);
  const int copy = WeaponSkins::GetStattrackSkinId(0);
  EXPECT_EQ(FastInventar::Parse("q" + WeaponSkins::GetCustomCodeById(copy)), FastInventar(Inv::weaponSkin, copy));
  EXPECT_EQ(FastInventar::Serialize({FastInventar(Inv::weaponSkin, copy)}), "q" + WeaponSkins::GetCustomCodeById(copy));
}

}  // namespace
}  // namespace vexel
