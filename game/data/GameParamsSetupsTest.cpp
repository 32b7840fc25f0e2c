/*
 * Checks clothes, weapon setups, the charm limit and the 16-bit form of the quick slots against
 * the catalogue that testing::Profile provides. The tests write straight into the profile's
 * tables, call a method and read the result or the same tables back. Many of the ids are fixed
 * numbers from that catalogue, so reordering it changes the expected values.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

using Inv = InventarType;

TEST(Clothes, TextToSlots) {
  using A = std::array<int, GameParamsScript::kClothesSlots>;
  // The empty field and the unreadable one both give -1, yet each takes up a slot.
  EXPECT_EQ(GameParamsScript::parseClothesString("12;;abc"), (A{12, -1, -1, -1, -1, -1, -1, -1}));
  // Nine fields meet eight slots, and the ninth is dropped.
  EXPECT_EQ(GameParamsScript::parseClothesString("1;2;3;4;5;6;7;8;9"), (A{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(GameParamsScript::parseClothesString(""), (A{-1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(Clothes, DefaultsAndWearableItems) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  // Skin 0 (Ranger) wears the cap, the jacket and the boots by default.
  EXPECT_EQ(gps.GetDefaultSkinDressByClothesType(2), 5);
  EXPECT_EQ(gps.GetDefaultSkinDressByClothesType(1), -1);
  EXPECT_EQ(gps.GetDefaultSkinDressByClothesType(0, 99), -1);
  gps.playerCharConfig[0].clothes[0] = 1;  // the beret
  // The chosen beret stands in slot 0 in place of the default. Slots 2 and 3 are empty and take
  // the defaults 5 and 6, while slot 1 has no default and stays -1.
  EXPECT_EQ(gps.playerClothesStrWithDefaults(), "1;-1;5;6;-1;-1;-1;-1");
  gps.playerSkin = 2;  // no default dress
  EXPECT_EQ(gps.playerClothesStrWithDefaults(), "1;-1;-1;-1;-1;-1;-1;-1");

  // CheckClothesForPlayer reads the current skin for its default items, so the skin is put back
  // first.
  gps.playerSkin = 0;
  const int beret = 1, halo = 9;
  EXPECT_EQ(gps.CheckClothesForPlayer(beret), -1);  // not owned
  // Ownership is counted under the item's registry entry, whose id is separate from the dress id.
  gps.WeaponsSkinsCount.Set(p.is->dressItems[beret]->SkinDescObj->id, 1);
  EXPECT_EQ(gps.CheckClothesForPlayer(beret), beret);
  gps.WeaponsSkinsCount.Set(p.is->dressItems[halo]->SkinDescObj->id, 1);
  EXPECT_EQ(gps.CheckClothesForPlayer(halo), -1);  // owned, but not the first character's
  EXPECT_EQ(gps.CheckClothesForPlayer(-1), -1);
  EXPECT_EQ(gps.CheckClothesForPlayer(500), -1);
}

TEST(Setups, LosingAnItemClearsWhereItIsUsed) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  const int skin = p.skinId("Viper_Urban");
  const int sight = p.skinId("Viper_Holo");
  gps.weaponsCurrentSkin[3][0] = skin;
  // The sight shares the row of weapon 3 with the skin, to show that losing the skin clears slot 0
  // alone.
  gps.weaponsCurrentSkin[3][1] = sight;
  gps.WeaponsSkinsCount.Set(skin, 1);
  gps.CheckWeaponItemSetupValidity(skin);  // still owned
  EXPECT_EQ(gps.weaponsCurrentSkin[3][0], skin);
  gps.FastInventarABC[2][0] = FastInventar(Inv::weapons, 7);  // not available: rechecked to the default
  // The count has to drop before the check runs; with the count at 1 the earlier call changed
  // nothing.
  gps.WeaponsSkinsCount.Set(skin, 0);
  gps.CheckWeaponItemSetupValidity(skin);
  EXPECT_EQ(gps.weaponsCurrentSkin[3][0], -1);
  EXPECT_EQ(gps.weaponsCurrentSkin[3][1], sight);
  EXPECT_EQ(gps.FastInventarABC[2][0], FastInventar(Inv::weapons, 5));

  const int charm = p.skinId("Charm_Skull");
  gps.weaponsCurrentSkin[1][5] = charm;
  gps.weaponsCurrentSkin[4][5] = charm;
  // The charm was never given a count, so it is treated as lost. One call clears one use, the
  // lowest weapon number first, and weapon 4 keeps its charm.
  gps.CheckWeaponItemSetupValidity(charm);
  EXPECT_EQ(gps.weaponsCurrentSkin[1][5], -1);
  EXPECT_EQ(gps.weaponsCurrentSkin[4][5], charm);

  DressDescObj& gloves = *p.is->dressItems[2];
  // The gloves go in clothes slot 1, the one the check finds through the hand group.
  gps.playerCharConfig[0].clothes[1] = gloves.id;
  gps.CheckWeaponItemSetupValidity(gloves.SkinDescObj->id);
  EXPECT_EQ(gps.playerCharConfig[0].clothes[1], -1);

  engine::LogCapture log;
  gps.CheckWeaponItemSetupValidity(123456);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "123456"));
}

TEST(Setups, CharmLimit) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  const int charm = p.skinId("Charm_Duck");
  gps.weaponsCurrentSkin[2][5] = charm;
  gps.weaponsCurrentSkin[6][5] = charm;
  EXPECT_EQ(gps.GetBreloquesUsageCount(charm), 2);
  gps.WeaponsSkinsCount.Set(charm, 6, 1);  // recorded for weapon 6 only
  engine::LogCapture log;
  // Weapon 6 has one copy but the charm is used twice, so 1 < 2 clears it.
  gps.CheckBreloqueValid(6);
  EXPECT_EQ(gps.weaponsCurrentSkin[6][5], -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "breloque cheat detected"));
  gps.CheckBreloqueValid(2);  // the only weapon using it now, but not one recorded as its owner
  EXPECT_EQ(gps.weaponsCurrentSkin[2][5], -1);
  gps.weaponsCurrentSkin[2][5] = charm;
  gps.weaponsCurrentSkin[6][5] = charm;
  // A plain count of 2 serves every weapon. Two uses against two copies is within the limit, so
  // both charms stay.
  gps.WeaponsSkinsCount.Set(charm, 2);
  gps.CheckBreloqueValid(2);
  gps.CheckBreloqueValid(6);
  EXPECT_EQ(gps.weaponsCurrentSkin[2][5], charm);
  EXPECT_EQ(gps.weaponsCurrentSkin[6][5], charm);
  // Neither call has a charm to check, so both must return without touching a table.
  gps.CheckBreloqueValid(-1);
  gps.CheckBreloqueValid(9);
}

TEST(Setups, QuickSlotsInShortForm) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  gps.SelectedInventorySetIndex = 1;
  auto& set = gps.FastInventarABC[1];
  // The set mixes the cases that matter: a weapon with a setup, a weapon without one, items, an
  // empty slot and a special item.
  set = {FastInventar(Inv::weapons, 5), FastInventar(Inv::items, 2), FastInventar(Inv::weapons, 16),
         FastInventar::NONE,            FastInventar(Inv::items, 0), FastInventar(Inv::spec, 4)};
  gps.weaponsCurrentSkin[5] = {30, 32, -1, 35, -1, 100, -1};
  const std::vector<std::int16_t> shortForm = gps.FastInventarToShort();
  // Weapon 5 opens with type 4 and number 5, followed by its seven setup entries. Item 2 takes
  // just 3, 2. After weapon 16 and its seven -1 entries, the empty slot is written as -1, 0.
  const std::vector<std::int16_t> expected{4, 5, 30, 32, -1, 35, -1, 100, -1, 3, 2, 4, 16, -1, -1, -1, -1,
                                           -1, -1, -1, -1, 0, 3, 0, 7, 4};
  EXPECT_EQ(shortForm, expected);
  // Six slots of two values make 12, and two weapon setups of seven add 14.
  EXPECT_EQ(shortForm.size(), 26u);

  const auto back = GameParamsScript::FastInventarFromShort(shortForm);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(back[i].fi, set[i]) << i;
  EXPECT_EQ(back[0].ext, (std::array<int, 7>{30, 32, -1, 35, -1, 100, -1}));
  EXPECT_FALSE(back[1].ext.has_value());

  // Ids this catalogue lacks are dropped: an unknown weapon, an unknown skin.
  std::vector<std::int16_t> foreign = shortForm;
  // Position 1 is the first slot's number. Weapon 16 starts at position 11, after nine values for
  // weapon 5 and two for the item, so its setup begins at 13.
  foreign[1] = 120;   // weapon 120
  foreign[13] = 999;  // weapon 16's skin slot
  foreign[14] = 5;    // and a known entry in its sight slot
  const auto checked = GameParamsScript::FastInventarFromShort(foreign);
  EXPECT_EQ(checked[0].fi, FastInventar::NONE);
  // Reading this slot correctly proves that the setup of the rejected weapon 120 was stepped over.
  EXPECT_EQ(checked[2].fi, set[2]);
  ASSERT_TRUE(checked[2].ext.has_value());
  // An unknown skin costs only its own entry; the weapon and the rest of its setup are kept.
  EXPECT_EQ((*checked[2].ext)[0], -1);
  EXPECT_EQ((*checked[2].ext)[1], 5);

  // A peer's array that ends early gives NONE for the rest.
  engine::LogCapture log;
  // Six values hold the first weapon's type and number but only four of its seven setup entries.
  const std::vector<std::int16_t> cut(shortForm.begin(), shortForm.begin() + 6);
  const auto partial = GameParamsScript::FastInventarFromShort(cut);
  EXPECT_EQ(partial[0].fi, FastInventar::NONE);
  EXPECT_EQ(partial[5].fi, FastInventar::NONE);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "lacks its setup"));
  EXPECT_EQ(GameParamsScript::FastInventarFromShort({}).at(0).fi, FastInventar::NONE);
}

}  // namespace
}  // namespace vexel
