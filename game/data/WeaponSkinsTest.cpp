/*
 * Checks how skin texts become registry ids, how copies are made and listed, how profile data
 * lands in the player's state and when a weapon is locked. Each test builds its own
 * testing::Profile before touching the registry. Expected ids and sizes are measured against the
 * length read at the start, so they do not depend on the catalogue's exact size. LogCapture both
 * collects and counts the messages of refused input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/backend/ServerScript.h"
#include "game/data/BPCardParamsObj.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

TEST(WeaponSkins, DecimalIdsAreNotRegistered) {
  testing::Profile p;
  const int length = WeaponSkins::Length();
  EXPECT_EQ(WeaponSkins::Intern("37"), 37);
  EXPECT_EQ(WeaponSkins::Intern("-1"), -1);
  EXPECT_EQ(WeaponSkins::Intern("5000"), 5000);  // a number is taken as it stands; users range-check it
  EXPECT_EQ(WeaponSkins::Length(), length);
}

TEST(WeaponSkins, StattrakCopyIsRegisteredOnce) {
  testing::Profile p;
  const int length = WeaponSkins::Length();
  const size_t listed = p.weapon(0).upgrades.size();
  const int copy = WeaponSkins::GetStattrackSkinId(5);
  // A copy is appended, so its id equals the length before the call.
  EXPECT_EQ(copy, length);
  EXPECT_EQ(WeaponSkins::GetStattrackSkinId(5), copy);
  EXPECT_EQ(WeaponSkins::Length(), length + 1);
  EXPECT_EQ(WeaponSkins::GetBaseSkinid(copy), 5);
  EXPECT_EQ(WeaponSkins::GetBaseSkinid(-3), -3);
  EXPECT_TRUE(WeaponSkins::IsStattrackSkin(copy));
  EXPECT_FALSE(WeaponSkins::IsStattrackSkin(5));
  // The flag is set by hand on entry 0 to show that IsStattrackSkin ignores that id whatever the
  // flag says.
  p.skin(0).isStattrak = true;
  EXPECT_FALSE(WeaponSkins::IsStattrackSkin(0));
  const WSkinDescObj& c = p.skin(copy);
  EXPECT_EQ(c.baseObj.get(), &p.skin(5));
  EXPECT_EQ(c.weaponParams, &p.weapon(0));
  // 3072 is the StatTrak bit 1024 plus the mark bit 2048, so the code stands for 3077.
  EXPECT_EQ(c.customCode, ServerScript::GetServerCode(5 | 3072, 0));
  EXPECT_EQ(c.customCodeOrId(), c.customCode);
  EXPECT_EQ(WeaponSkins::GetCustomCodeById(5), "5");
  ASSERT_TRUE(p.weapon(0).internalUpgrades.has_value());
  // The copy appears only in the run-time list; the catalogue's list and Count keep their size.
  EXPECT_EQ(p.weapon(0).internalUpgrades->size(), listed + 1);
  EXPECT_EQ(p.weapon(0).upgrades.size(), listed);
  EXPECT_EQ(WeaponSkins::GetAllUpgrades(0).size(), listed + 1);
  EXPECT_EQ(WeaponSkins::Count(0), static_cast<int>(listed));
  // A copy keeps the class of its base.
  const int sight = WeaponSkins::GetStattrackSkinId(p.skinId("P9_Holo"));
  EXPECT_NE(dynamic_cast<PricelUpgObj*>(&p.skin(sight)), nullptr);
  // The catalogue's StatTrak reward names the copy.
  ItemStruct reward{InventarType::weaponSkin, 0, 1, true};
  // fi() swaps in the copy's id, while fiRaw() keeps index 0.
  EXPECT_EQ(reward.fi().fi.Num, WeaponSkins::GetStattrackSkinId(0));
  EXPECT_EQ(reward.fiRaw().fi.Num, 0);
}

TEST(WeaponSkins, CodesResolveOrAreRefused) {
  testing::Profile p;
  const int length = WeaponSkins::Length();
  EXPECT_EQ(WeaponSkins::Intern(ServerScript::GetServerCode(40, 0)), 40);  // below the length: that entry
  EXPECT_EQ(WeaponSkins::Intern(ServerScript::GetServerCode(2048 + 40, 0)), 40);
  EXPECT_EQ(WeaponSkins::Length(), length);
  struct Row {
    std::string code;
    const char* why;
  };
  const int charm = p.skinId("Charm_Skull");
  // The first two values fit in twelve bits and fail at the base lookup. 10 * 4096 + 5 has 5 in
  // its low ten bits, so masking alone would wrongly accept it as skin 5.
  const Row refused[] = {
      {ServerScript::GetServerCode(3072 + charm, 0), "a charm belongs to no weapon"},
      {ServerScript::GetServerCode(3072 + 1000, 0), "no catalogue skin 1000"},
      {ServerScript::GetServerCode(10 * 4096 + 5, 0), "beyond twelve bits"},
      {"zzzz", "longer than a skin code"},
      {"!?", "letters outside the code alphabet"},
      {"", "empty"},
  };
  for (const Row& r : refused) {
    // A new capture per row makes the count of exactly one error belong to that code alone.
    engine::LogCapture log;
    EXPECT_EQ(WeaponSkins::Intern(r.code), -1) << r.why;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << r.why;
  }
  EXPECT_EQ(WeaponSkins::Length(), length);
}

TEST(WeaponSkins, EveryCodeFromOutsideGrowsTheRegistryBoundedly) {
  testing::Profile p;
  engine::LogCapture log;  // the refusals
  const int length = WeaponSkins::Length();
  int weaponSkins = 0;
  for (const auto& s : p.is->weaponSkins) weaponSkins += s->weaponParams != nullptr ? 1 : 0;
  // The second pass repeats every two-letter code and must add nothing. With bits 10 and 11 both
  // clear a value is the base id itself and makes no copy, which leaves three combinations per
  // skin for the bound below.
  for (int pass = 0; pass < 2; ++pass) {
    for (char a : ServerScript::serverCodes)
      for (char b : ServerScript::serverCodes) WeaponSkins::Intern(std::string{a, b});
  }
  // At most one copy per base skin of a weapon and code bits 10 and 11.
  EXPECT_LE(WeaponSkins::Length() - length, 3 * weaponSkins);
  EXPECT_LE(WeaponSkins::Length() - length, WeaponSkins::kMaxCopies);
}

TEST(WeaponSkins, SelectListsTheWeaponsSkins) {
  testing::Profile p;
  auto ids = [](const std::vector<std::shared_ptr<WSkinDescObj>>& list) {
    std::vector<int> out;
    for (const auto& s : list) out.push_back(s->id);
    return out;
  };
  const int urban = p.skinId("Knife_Urban");
  EXPECT_EQ(ids(WeaponSkins::Select(16, true)), std::vector<int>{-1});
  p.gps->WeaponsSkinsCount.Set(urban, 1);
  // The count set above is what adds the skin: with onlyAwail an entry without one is left out.
  EXPECT_EQ(ids(WeaponSkins::Select(16, true)), (std::vector<int>{-1, urban}));
  EXPECT_EQ(ids(WeaponSkins::Select(13, false)).size(), 2u);  // the hidden secret skin is left out
  EXPECT_EQ(ids(WeaponSkins::Select(-1, false)), std::vector<int>{-1});
  EXPECT_EQ(ids(WeaponSkins::Select(77, false)), std::vector<int>{-1});
  std::vector<std::shared_ptr<WSkinDescObj>> skins, mods;
  WeaponSkins::GetAllUpgrades(5, skins, mods);
  EXPECT_EQ(skins.size(), 2u);
  EXPECT_EQ(mods.size(), 5u);
  EXPECT_EQ(WeaponSkins::WeaponId(p.skinId("Charm_Dice")), -1);
  EXPECT_EQ(WeaponSkins::WeaponId(9999), -1);
  Localize::weaponNames = std::vector<std::string>{"P9"};
  Localize::weaponSkinNames.reset();
  // Skin 2 belongs to weapon 0, so the name comes from the weapon table. The charm has no weapon
  // and its table is absent, which gives the empty name.
  EXPECT_EQ(WeaponSkins::GetName(2), "P9");
  EXPECT_EQ(WeaponSkins::GetName(p.skinId("Charm_Dice")), "");
  // The tables are static, so the names would otherwise stay behind for later tests.
  Localize::weaponNames.reset();
}

TEST(WeaponSkins, ParseReadsCountsAndSetups) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  const int holo = p.skinId("Breacher_Holo");      // needs weapon level 2
  const int silencer = p.skinId("Breacher_Silencer");  // needs 3
  const int urban = p.skinId("Breacher_Urban");
  const int gold = p.skinId("Breacher_Gold");
  const int charm = p.skinId("Charm_Dice");
  const std::string stat = ServerScript::GetServerCode(urban | 3072, 0);
  gps.weaponExp.weaponExp[2] = 500;  // level 1 reaches modifications of level 2
  engine::LogCapture log;
  // A list made up of pairs with a text first becomes a JSON object. Its keys are iterated in
  // sorted order, not as written here.
  WeaponSkins::Parse(nlohmann::json{
      {"s" + std::to_string(urban) + ":2", 1},
      {"s" + std::to_string(charm), 1},
      {"s" + stat, 2},
      {"s9999", 4},
      {"s" + std::to_string(urban) + ":900", 1},
      {"w2", std::to_string(urban) + ";" + std::to_string(holo) + ";" + std::to_string(silencer) + ";77777;-1;" +
                 std::to_string(charm)},
      {"w3", std::to_string(gold) + ";-1;40"},
      {"w4", "-1;-1;-1;-1;-1;" + std::to_string(charm)},
      {"w5", 12},
  });
  // Parse has already registered this code, so Intern only looks up the id of that copy.
  const int statId = WeaponSkins::Intern(stat);
  // A count given with a weapon is kept apart from the skin's general count, which stays 0.
  EXPECT_EQ(gps.WeaponsSkinsCount(urban, 2), 1);
  EXPECT_EQ(gps.WeaponsSkinsCount[urban], 0);
  EXPECT_EQ(gps.WeaponsSkinsCount[statId], 2);
  EXPECT_EQ(gps.WeaponsSkinsCount[charm], 1);
  // Slot by slot: the skin is owned for weapon 2; the sight needs level 2 and stays; the silencer
  // needs 3 and is cleared; 77777 is unknown and leaves the slot at -1; -1 is stored as it is; the
  // charm is removed by the final check; the last slot is not in the text.
  EXPECT_EQ((std::vector<int>(gps.weaponsCurrentSkin[2].begin(), gps.weaponsCurrentSkin[2].end())),
            (std::vector<int>{urban, holo, -1, -1, -1, -1, -1}));
  EXPECT_EQ(gps.weaponsCurrentSkin[3][0], -1);  // a skin not owned for the weapon
  EXPECT_EQ(gps.weaponsCurrentSkin[3][2], 40);
  // One charm owned, two weapons carry it: the first one checked loses it.
  EXPECT_EQ(gps.weaponsCurrentSkin[4][5], charm);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "breloque cheat detected"));
  EXPECT_TRUE(log.Contains("s9999"));
  EXPECT_EQ(gps.WeaponsSkinsCount(urban, 900), 0);
  EXPECT_TRUE(log.Contains(":900\" names no weapon"));
  EXPECT_TRUE(log.Contains("w5"));
  // Anything but an object is ignored; the call only has to return without throwing.
  WeaponSkins::Parse(nlohmann::json::array());
}

TEST(WeaponRang, LocksByOwnershipAndLevel) {
  testing::Profile p;
  EXPECT_TRUE(WeaponRang::needUnlock(9));
  p.gps->inventarWeaponsExpireTime[9] = 1;
  EXPECT_FALSE(WeaponRang::needUnlock(9));
  // The level test ignores ownership, so it still reports a lock after the expiry time has opened
  // the weapon.
  EXPECT_TRUE(WeaponRang::needParamsUpgrade(9));
  p.gps->playerLevelIndex = 9;
  EXPECT_FALSE(WeaponRang::needParamsUpgrade(9));
  EXPECT_FALSE(WeaponRang::needUnlock(-4));  // no such weapon: nothing to unlock
  for (int level : {0, 5, 100}) EXPECT_FALSE(WeaponRang::upgradeLocked(level));
}

}  // namespace
}  // namespace vexel
