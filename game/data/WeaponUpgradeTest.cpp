/*
 * Checks the stat, price and kill counter code against a test profile in which one weapon has
 * small round numbers, so that each expected value can be worked out by hand. The fixture sets the
 * weapon up afresh for each of its tests, and catalogue entries are turned into modifications as a
 * test needs them. Calls then go through the public functions, with the log captured where an
 * unknown id must be reported. The kill counter test needs no profile, but it does write to a
 * static map.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/data/DataTesting.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel {
namespace {

using T = WeaponUpgradeType;

class WeaponUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One-entry tables suffice because the tests expect the weapon's current indexes to pick the
    // first entry.
    WeaponParamsObj& w = p.weapon(kWeapon);
    w.Damage = {50};
    w.AccuracyArray = {2.0f};
    w.DeltaShotArray = {0.1f};
    w.clipSize = {30};
    w.initialAmountArray = {90};
    // The third component is non-zero so that wrongly adding it would show as 6 instead of 5.
    w.recoil = {2.0f, 3.0f, 1.0f};
    w.Weight = 3.0f;
  }
  // A catalogue entry of the weapon turned into a modification with these changes.
  int Mod(std::string_view name, std::vector<WeaponUpgradeRecord> changes) {
    // The entry's existing records are replaced, not extended, so only `changes` affects the
    // stats.
    const int id = p.skinId(name);
    p.skin(id).upgradeTypes = std::move(changes);
    return id;
  }
  static constexpr int kWeapon = 5;
  testing::Profile p;
};

TEST_F(WeaponUpgradeTest, RawStatsInOrder) {
  const WeaponUpgradeData d = WeaponUpgrade::getUpgradeDataRaw(kWeapon);
  EXPECT_EQ(d.upgradeValue, (std::array<float, 7>{50, 2, 0.1f, 30, 90, 5, 3}));
  EXPECT_EQ(d.upgradeAvail, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
  // The capture has to exist before the failing lookup, or the message would be missed.
  engine::LogCapture log;
  EXPECT_EQ(WeaponUpgrade::getUpgradeDataRaw(500).upgradeValue, (std::array<float, 7>{}));
  EXPECT_TRUE(log.Contains("no weapon 500"));
}

// Expected values follow from the fixture's stats, such as 50 * 1.1 * 1.1 = 60.5 for two damage
// records.
TEST_F(WeaponUpgradeTest, ChangesCompoundOneRecordAtATime) {
  struct Row {
    std::vector<WeaponUpgradeRecord> changes;
    int stat;
    float expected;
  };
  const Row rows[] = {
      {{{T::damage, 10}}, 0, 55.0f},
      {{{T::damage, 10}, {T::damage, 10}}, 0, 60.5f},
      {{{T::accuracy, 20}}, 1, 1.6f},
      {{{T::noaimaccuracy, 20}}, 1, 1.6f},
      {{{T::rateoffire, 10}}, 2, 0.09f},
      {{{T::clipsize, 50}}, 3, 45.0f},
      {{{T::recoilY, -20}, {T::recoilX, -50}}, 5, 2.0f},
      {{{T::weight, -0.5f}}, 6, 2.5f},
      {{{T::fastclip, 50}, {T::aimingSpeed, 50}, {T::none, 50}}, 0, 50.0f},
  };
  for (const Row& r : rows) {
    // Fresh stats for each row keep one row's changes out of the next.
    WeaponUpgradeData d = WeaponUpgrade::getUpgradeDataRaw(kWeapon);
    // A record built on the spot uses the overload that needs no catalogue lookup.
    WSkinDescObj mod;
    mod.upgradeTypes = r.changes;
    WeaponUpgrade::ApplyUpgrade(d, mod);
    // The percentages are computed in single precision, so exact equality would be too strict.
    EXPECT_FLOAT_EQ(d.upgradeValue[static_cast<size_t>(r.stat)], r.expected) << "stat " << r.stat;
  }
}

TEST_F(WeaponUpgradeTest, SetupSlotsApplyAndOneSlotCanBeReplaced) {
  const int sight = Mod("AR7_Holo", {{T::damage, 10}});
  const int muzzle = Mod("AR7_Silencer", {{T::damage, 10}});
  const int other = Mod("AR7_BigMag", {{T::weight, 1}});
  p.gps->weaponsCurrentSkin[kWeapon][1] = sight;
  p.gps->weaponsCurrentSkin[kWeapon][2] = muzzle;
  // With no setup given, slots 1 and 2 come from the profile: 50 becomes 55, then 60.5.
  EXPECT_FLOAT_EQ(WeaponUpgrade::getUpgradeData(kWeapon, std::nullopt, -1, -1).upgradeValue[0], 60.5f);
  // Slot 1 shows another entry, or none.
  const auto swapped = WeaponUpgrade::getUpgradeData(kWeapon, std::nullopt, 1, other).upgradeValue;
  // Only slot 2 still adds damage, while the entry shown in slot 1 raises the weight from 3 to 4.
  EXPECT_FLOAT_EQ(swapped[0], 55.0f);
  EXPECT_FLOAT_EQ(swapped[6], 4.0f);
  EXPECT_FLOAT_EQ(WeaponUpgrade::getUpgradeData(kWeapon, std::nullopt, 1, -1).upgradeValue[0], 55.0f);
  // A given setup instead of the player's.
  const std::array<int, 7> setup{-1, -1, -1, -1, other, -1, -1};
  const auto given = WeaponUpgrade::getUpgradeData(kWeapon, std::span<const int>(setup), -1, -1).upgradeValue;
  // Damage stays at 50 because the profile's two damage entries are ignored once a setup is
  // passed.
  EXPECT_FLOAT_EQ(given[0], 50.0f);
  EXPECT_FLOAT_EQ(given[6], 4.0f);
  engine::LogCapture log;
  const std::array<int, 7> unknown{9999, -1, -1, -1, -1, -1, -1};
  // An unknown entry costs only its own slot: the base damage comes back and the id is logged.
  EXPECT_FLOAT_EQ(WeaponUpgrade::getUpgradeData(kWeapon, std::span<const int>(unknown), -1, -1).upgradeValue[0], 50.0f);
  EXPECT_TRUE(log.Contains("no weapon skin 9999"));
}

TEST_F(WeaponUpgradeTest, PricesFromTheProfileTheRecordOrTheWeapon) {
  const int holo = p.skinId("AR7_Holo");
  const int gold = p.skinId("AR7_Gold");  // no price of its own
  // The true flag differs from the false one used for computed prices, so the result shows which
  // source answered.
  p.gps->upgradePrice[kWeapon].Set(holo, PriceValue(50, true));
  EXPECT_EQ(WeaponUpgrade::getPrice2(kWeapon, holo), PriceValue(50, true));
  EXPECT_EQ(WeaponUpgrade::getPrice(kWeapon, p.skinId("AR7_Silencer")), PriceValue(400, false));
  struct Row {
    float coef;
    int weaponPrice;
    int expected;
  };
  // The products are 99.9, 250, 2.5 and 3.5; the last two show halves going to the even number.
  for (const Row& r : {Row{0.1f, 999, 100}, Row{0.25f, 1000, 250}, Row{0.5f, 5, 2}, Row{0.5f, 7, 4}}) {
    p.skin(gold).pricecoef = r.coef;
    // The weapon's own flag is set to true to show that it does not carry over to the computed
    // price.
    p.gps->weaponsPrice1[kWeapon] = PriceValue(r.weaponPrice, true);
    EXPECT_EQ(WeaponUpgrade::getPrice2(kWeapon, gold), PriceValue(r.expected, false)) << r.coef << " of " << r.weaponPrice;
  }
  EXPECT_EQ(WeaponUpgrade::getPrice2(kWeapon, -1), PriceValue(0, false));
  // 500 lies beyond the weapon price table, so there is nothing to take a share of.
  EXPECT_EQ(WeaponUpgrade::getPrice2(500, gold), PriceValue(0, false));
}

TEST(WeaponUpgrade, ParseSetsTheNamedKillCounters) {
  // Counter 3 is absent from the answer and must survive the merge.
  WeaponUpgrade::killcnt = {{3, 9}};
  WeaponUpgrade::Parse(nlohmann::json::parse(R"({"trk": {"12": 40, "7": "5"}, "x": 1})"));
  EXPECT_EQ(WeaponUpgrade::killcnt, (std::map<int, int>{{3, 9}, {7, 5}, {12, 40}}));
  // Neither a list under "trk" nor a list at the top may change the map or throw.
  WeaponUpgrade::Parse(nlohmann::json::parse(R"({"trk": [1, 2]})"));
  WeaponUpgrade::Parse(nlohmann::json::parse("[]"));
  EXPECT_EQ(WeaponUpgrade::killcnt.size(), 3u);
  // The map is static, so leftovers would reach later tests in the same process.
  WeaponUpgrade::killcnt.clear();
}

}  // namespace
}  // namespace vexel
