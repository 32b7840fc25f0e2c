/*
 * Runs the case lookups, contents lists and opening strip against a profile held by the fixture,
 * so each test starts from fresh records. Tests shape a case with Case(), edit the chance tables
 * or skin records in place, then call CaseBox and compare the FastInventar values it returns.
 * Weapon skins are traced back to their records through Num to check rarity or group.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/data/CaseBox.h"
#include "game/data/DataTesting.h"

namespace vexel::data {
namespace {

using Inv = InventarType;
using Cases = RareCaseConfigObj::Cases;

class CaseBoxTest : public ::testing::Test {
 protected:
  // The generator is static and keeps its state between tests, so without a fixed seed a strip
  // would depend on which tests ran before.
  void SetUp() override { CaseBox::random().seed(7); }
  // A market case of the Vardo collection (the "Urban" skins of every weapon).
  CaseDescObj Case(CaseDescObj::CaseFillType fill, Cases price) {
    CaseDescObj c;
    c.marketCaseType = MarketCaseType::VardoCollection;
    c.FillType = fill;
    c.PriceCaseType = price;
    return c;
  }
  // Replaces the whole key case table instead of merging into it, so a rarity left out of the
  // argument has no entry at all.
  void SpinChances(std::vector<RareCaseConfigObj::CaseRareXref> chances) {
    p.is->rareCaseConfig->spinKeyCase = std::move(chances);
  }
  // Reads Num as a weapon skin id, so it must not be given a strip placeholder, whose Num is -1.
  RareType Rarity(FastInventar fi) { return p.skin(fi.Num).rareType; }
  testing::Profile p;
};

TEST_F(CaseBoxTest, WhichCaseDropsAnItem) {
  EXPECT_EQ(CaseBox::Find(CaseType::none), FastInventar::NONE);
  EXPECT_EQ(CaseBox::Find(CaseType::marketCase), FastInventar(Inv::items, 5));
  const FastInventar urban(Inv::weaponSkin, p.skinId("AR7_Urban"));
  EXPECT_EQ(CaseBox::FindForFI(urban), FastInventar(Inv::items, 5));
  // The key case, the silver case and the free case of its collection; the gold one holds only rarer skins.
  EXPECT_EQ(CaseBox::FindAllCasesForFI(urban), (std::vector<FastInventar>{FastInventar(Inv::items, 5), FastInventar(Inv::items, 10),
                                                                          FastInventar(Inv::items, 18)}));
  const FastInventar gold(Inv::weaponSkin, p.skinId("AR7_Gold"));
  // For a skin that no case holds, the single lookup answers NONE while the full lookup answers an
  // empty list.
  EXPECT_EQ(CaseBox::FindForFI(gold), FastInventar::NONE);
  EXPECT_TRUE(CaseBox::FindAllCasesForFI(gold).empty());
  EXPECT_TRUE(CaseBox::FindAllCasesForFI(FastInventar(Inv::weaponSkin, 9999)).empty());
  // Character skins: epic and above from legendary boxes, the rest from standard boxes.
  EXPECT_EQ(CaseBox::FindForFI(FastInventar(Inv::skin, 0)), FastInventar(Inv::items, 6));
  EXPECT_EQ(CaseBox::DetectCaseType(FastInventar(Inv::skin, 1)), CaseType::legendaryBox);
  // Here the list has one entry, NONE, so empty() alone does not tell a caller that no case was
  // found.
  EXPECT_EQ(CaseBox::FindAllCasesForFI(FastInventar(Inv::skin, 1)), std::vector<FastInventar>{FastInventar::NONE});
  EXPECT_EQ(CaseBox::DetectCaseType(FastInventar(Inv::weapons, 1)), CaseType::none);
}

TEST_F(CaseBoxTest, ContentsByRarity) {
  const CaseDescObj vardo = Case(CaseDescObj::CaseFillType::Simple, Cases::keyCase);
  EXPECT_EQ(CaseBox::SelectCaseItems(vardo).size(), 20u);
  const auto byRarity = CaseBox::SelectSkinsByRarity(vardo);
  // The array index is the numeric rarity. Slots 0 to 3 must be filled, and 4 to 9 must hold no
  // value rather than an empty vector, so a reader has to test has_value() before dereferencing.
  for (size_t r = 0; r < byRarity.size(); ++r) {
    EXPECT_EQ(byRarity[r].has_value(), r <= 3) << r;
    if (byRarity[r]) {
      for (const FastInventar& fi : *byRarity[r]) EXPECT_EQ(static_cast<size_t>(Rarity(fi)), r);
    }
  }
}

TEST_F(CaseBoxTest, SpinStripDrawsByChanceAndAddsStattrak) {
  // No uncommon skins in a gold case: the uncommon share goes to the rare list.
  SpinChances({{RareType::standart, 0}, {RareType::uncommon, 50}, {RareType::rare, 50}});
  const auto strip = CaseBox::SelectSpinItems(Case(CaseDescObj::CaseFillType::Gold, Cases::keyCase));
  // Thirty entries are 27 drawn by chance followed by 3 StatTrak ones. The assert ends the test on
  // a shorter strip, because the loops below index up to 29.
  ASSERT_EQ(strip.size(), 30u);
  for (size_t i = 0; i < 27; ++i) EXPECT_EQ(Rarity(strip[i]), RareType::rare) << i;
  for (size_t i = 27; i < 30; ++i) {
    EXPECT_TRUE(WeaponSkins::IsStattrackSkin(strip[i].Num));
    EXPECT_NE(p.skin(strip[i].Num).weaponParams->weaponGroup, WeaponGroup::melee);
  }
  // Trinket cases get no StatTrak items.
  p.is->rareCaseConfig->spinBreloqueCase = {{RareType::rare, 100}};
  EXPECT_EQ(CaseBox::SelectSpinItems(Case(CaseDescObj::CaseFillType::Gold, Cases::breloqueCase)).size(), 27u);
  // Chances short of 100 leave placeholders.
  SpinChances({{RareType::rare, 1}});
  // The chances add up to 1 in 100, so of 27 draws about 26.7 should end as the (none, -1)
  // placeholder. The bound of 20 leaves room for lucky draws.
  const auto sparse = CaseBox::SelectSpinItems(Case(CaseDescObj::CaseFillType::Gold, Cases::keyCase));
  EXPECT_GE(std::count(sparse.begin(), sparse.end(), FastInventar(Inv::none, -1)), 20);
}

TEST_F(CaseBoxTest, FlatAndMeleeCases) {
  const CaseDescObj flat = Case(CaseDescObj::CaseFillType::All, Cases::flatCase);
  const auto contents = CaseBox::SelectCaseItems(flat);
  std::set<int> seen;
  // Forty strips of 27 give 1080 draws, enough for the final check that each skin of the case has
  // come up at least once.
  for (int round = 0; round < 40; ++round) {
    const auto strip = CaseBox::SelectSpinItems(flat);
    for (size_t i = 0; i < 27; ++i) {
      EXPECT_NE(std::find(contents.begin(), contents.end(), strip[i]), contents.end());
      seen.insert(strip[i].Num);
    }
  }
  EXPECT_EQ(seen.size(), contents.size());  // every skin of a flat case comes up
  for (const char* name : {"Axe_Urban", "Katana_Urban", "Knife_Urban"})
    p.skin(p.skinId(name)).marketCaseType = MarketCaseType::ToysCollection;
  CaseDescObj melee = flat;
  melee.marketCaseType = MarketCaseType::ToysCollection;
  // The StatTrak tail takes no melee skins, so this strip stops at the 27 drawn entries instead of
  // reaching 30.
  EXPECT_EQ(CaseBox::SelectSpinItems(melee).size(), 27u);
}

TEST_F(CaseBoxTest, RareItemsByKind) {
  // The mask has one bit for each kind, at the position of its number: wskins is 10, so it adds 1
  // << 10, or 1024. Weapon skins use the sub-type number here, the other two their InventarType.
  const int mask = (1 << CaseBox::wskins) | (1 << static_cast<int>(Inv::dress)) | (1 << static_cast<int>(Inv::skin));
  const auto epic = CaseBox::selectRareItems(RareType::epic, mask, false);
  EXPECT_NE(std::find(epic.begin(), epic.end(), FastInventar(Inv::skin, 1)), epic.end());
  EXPECT_NE(std::find(epic.begin(), epic.end(), FastInventar(Inv::dress, 3)), epic.end());
  const auto noSkins = CaseBox::selectRareItems(RareType::epic, 0, false);
  // Other upgrade groups share the weaponSkin type, so such entries may appear even with an empty
  // mask. Only those of group skin are ruled out, which is why the group is checked and not the
  // type.
  for (const FastInventar& fi : noSkins)
    if (fi.Type == Inv::weaponSkin) {
      EXPECT_NE(p.skin(fi.Num).group, WeaponUpgradeGroup::skin);
    }
  EXPECT_TRUE(CaseBox::selectGameItems(CaseType::marketCase, false).empty());
}

}  // namespace
}  // namespace vexel::data
