/*
 * Tests the shipped catalogue as a whole, then single record rules on small values built by hand.
 * The first test loads a profile and follows the links between weapons, skins, clothes and
 * characters, and fails on nearly any log message. The others cover unresolved names, case
 * contents, modification levels, ownership, box serialization and sight lookup, editing profile
 * records in place where they need a particular state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/assets/Record.h"
#include "game/app/Vexel.h"
#include "game/data/BattleRoyaleConfigObj.h"
#include "game/data/ItemDescObj.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

TEST(ShippedCatalogue, LoadsWholeWithoutALogLine) {
  // Declared before the profile so that messages logged while the catalogue loads are captured
  // too.
  engine::LogCapture log;
  testing::Profile p;
  InventoryScript& is = *p.is;

  // An assert, since fixed positions up to 20 are indexed further down and a shorter list would be
  // read out of bounds.
  ASSERT_EQ(is.weaponParams.size(), 23u);
  std::set<WeaponGroup> kinds;
  for (size_t i = 0; i < is.weaponParams.size(); ++i) {
    const WeaponParamsObj& w = *is.weaponParams[i];
    // The id must equal the position, because code elsewhere in the catalogue uses a weapon number
    // directly as an index.
    EXPECT_EQ(w.id, static_cast<int>(i));
    kinds.insert(w.weaponGroup);
    EXPECT_TRUE(w.hidden || !w.upgrades.empty()) << w.name;
    // A bot fires only at what lies within it, and a bullet keeps its damage
    // only that far: the specials too fire plain bullets here.
    if (!w.hidden) {
      EXPECT_GT(w.fatalDistance, 0) << w.name;
    }
    for (const WSkinDesc& u : w.upgrades) {
      ASSERT_NE(u.obj, nullptr) << w.name << " " << u.objName;
      // The link runs both ways: a weapon lists the skin and the skin points back to that weapon.
      // An upgrade listed by two weapons would fail here, as it can point back to only one.
      EXPECT_EQ(u.obj->weaponParams, &w) << u.obj->name;
    }
  }
  EXPECT_EQ(kinds.size(), 8u);  // every weapon class
  // The bomb modes' bomb: a hidden weapon the profile names; an unknown name gives none.
  ASSERT_TRUE(Vexel::IS);
  p.gps->defaultBomb = "Bomb";
  ASSERT_EQ(p.gps->DefaultBombId(), 20);
  EXPECT_TRUE(is.weaponParams[20]->hidden);
  // The bomb must stay reachable by name while being absent from the weapons on offer.
  EXPECT_EQ(std::count(is.AvailableWeapons().begin(), is.AvailableWeapons().end(), is.weaponParams[20]), 0);
  p.gps->defaultBomb = "Nothing";
  EXPECT_EQ(p.gps->DefaultBombId(), -1);
  // The battle-royale loot names items of the catalogue.
  const auto royale = std::dynamic_pointer_cast<BattleRoyaleConfigObj>(
      engine::Records::Shared<GameTypeConfigObj>("config/gametypes/BattleRoyale.json"));
  ASSERT_NE(royale, nullptr);
  for (const auto& r : royale->resps) {
    if (r.item.empty()) continue;
    EXPECT_TRUE(std::any_of(is.itemDesc.begin(), is.itemDesc.end(), [&](const auto& d) { return d && d->name == r.item; }))
        << r.item;
  }
  // The default quick slots name weapons of the catalogue.
  for (int id : {0, 5, 16, 18}) EXPECT_NE(is.Weapon(id), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<BurstWeaponParamsObj>(is.weaponParams[7]), nullptr);
  EXPECT_FLOAT_EQ(is.weaponParams[7]->DeltaShotArrayMod(0), 0.2f);

  EXPECT_EQ(WeaponSkins::Length(), static_cast<int>(is.weaponSkins.size()));
  for (size_t i = 0; i < is.weaponSkins.size(); ++i) EXPECT_EQ(is.weaponSkins[i]->id, static_cast<int>(i));
  std::set<WeaponUpgradeGroup> groups;
  for (const auto& s : is.weaponSkins) groups.insert(s->group);
  EXPECT_EQ(groups.size(), 9u);  // skins, five kinds of modification, counters, charms, gloves and plain clothes

  for (const auto& d : is.dressItems) {
    ASSERT_NE(d->SkinDescObj, nullptr) << d->name;  // owning a clothes item is a registry count
    // Gloves exist as both a clothes item and a skin record. The two must point at each other and
    // agree on rarity, or the same item would show differently depending on which record is read.
    if (auto* gloves = dynamic_cast<GlovesSkinDescObj*>(d->SkinDescObj)) {
      EXPECT_EQ(gloves->GlovesDescObj, d.get());
      EXPECT_EQ(d->rareType, gloves->rareType);
    }
  }
  ASSERT_EQ(is.chars.size(), 2u);
  EXPECT_EQ(is.chars[0]->skins.size(), 3u);
  EXPECT_TRUE(is.chars[1]->canUsePecific(0));  // the medic's medkit
  EXPECT_FALSE(is.chars[0]->canUsePecific(0));
  // The index is the clothes slot and the value a dress id, with -1 for an empty slot: this skin
  // fills slots 0, 2 and 3 with items 0, 5 and 6.
  EXPECT_EQ(is.skins[0]->defaultDressArray(), (std::array<int, 8>{0, -1, 5, 6, -1, -1, -1, -1}));
  EXPECT_NE(is.rareCaseConfig, nullptr);
  EXPECT_EQ(is.expCards().size(), 1u);
  EXPECT_NE(is.SightsClipTextureConfig.GetClipConfigBySightId(201), nullptr);

  // Start: current stats from element 0 of the arrays.
  p.world.Step();
  // Accuracy is stored as a percentage and scaled to a top of 2.5, so a stored 40 becomes 40 / 100
  // * 2.5 = 1.0.
  EXPECT_FLOAT_EQ(is.weaponParams[5]->Accuracy, is.weaponParams[5]->AccuracyArray[0] / 100.0f * 2.5f);
  EXPECT_EQ(is.weaponParams[5]->initialAmount, is.weaponParams[5]->initialAmountArray[0]);
  // Checked at the end so that it covers both loading and the first step.
  for (const auto& e : log.entries())
    if (!e.message.starts_with("settings: no app root"))  // the profile stands here without one
      ADD_FAILURE() << e.message;
}

TEST(Catalogue, AnUnknownReferenceIsLoggedAndLeftEmpty) {
  testing::Profile p;
  auto w = std::make_shared<WeaponParamsObj>();
  w->name = "Stray";
  w->upgrades.push_back(WSkinDesc{"NoSuchSkin", nullptr, 0, 0, 0});
  p.is->weaponParams.push_back(w);
  engine::LogCapture log;
  // Prepares the catalogue a second time, now with the stray weapon in it, to resolve names again
  // while the log is being captured.
  p.is->PrepareCatalogue();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"NoSuchSkin\""));
  EXPECT_EQ(w->upgrades[0].obj, nullptr);
  // The lookup must still find the owner of skin 0 although one upgrade in the catalogue has a
  // null obj.
  EXPECT_EQ(p.is->GetWeaponBySkinId(0), 0);
}

// The collection has to match first, and the fill then filters a market case by rarity: Simple
// takes legendary but not mythic or secret, Gold takes rare but not uncommon or standart, All
// takes even secret.
TEST(CaseDescObj, ContainsSkinByCollectionAndFill) {
  using Fill = CaseDescObj::CaseFillType;
  struct Row {
    MarketCaseType caseMarket;
    BpCaseType caseBp;
    Fill fill;
    MarketCaseType skinMarket;
    BpCaseType skinBp;
    RareType rare;
    bool contains;
  };
  const auto V = MarketCaseType::VardoCollection;
  const auto none = MarketCaseType::none;
  // The breloqueBp1 row shows that a match by bpCaseType skips the rarity filter, since a Simple
  // case holds a secret skin there. The last row shows that none on both sides is not a match.
  const Row rows[] = {
      {V, BpCaseType::none, Fill::Simple, V, BpCaseType::none, RareType::legendary, true},
      {V, BpCaseType::none, Fill::Simple, V, BpCaseType::none, RareType::mythic, false},
      {V, BpCaseType::none, Fill::Simple, V, BpCaseType::none, RareType::secret, false},
      {V, BpCaseType::none, Fill::Gold, V, BpCaseType::none, RareType::rare, true},
      {V, BpCaseType::none, Fill::Gold, V, BpCaseType::none, RareType::uncommon, false},
      {V, BpCaseType::none, Fill::Gold, V, BpCaseType::none, RareType::standart, false},
      {V, BpCaseType::none, Fill::All, V, BpCaseType::none, RareType::secret, true},
      {V, BpCaseType::none, Fill::All, MarketCaseType::EagleCollection, BpCaseType::none, RareType::rare, false},
      {none, BpCaseType::breloqueBp1, Fill::Simple, none, BpCaseType::breloqueBp1, RareType::secret, true},
      {none, BpCaseType::breloqueBp1, Fill::Simple, none, BpCaseType::season1, RareType::rare, false},
      {none, BpCaseType::none, Fill::All, none, BpCaseType::none, RareType::rare, false},
  };
  for (const Row& r : rows) {
    CaseDescObj c;
    c.marketCaseType = r.caseMarket;
    c.bpCaseType = r.caseBp;
    c.FillType = r.fill;
    WSkinDescObj s;
    s.marketCaseType = r.skinMarket;
    s.bpCaseType = r.skinBp;
    s.rareType = r.rare;
    EXPECT_EQ(c.ContainsSkin(s), r.contains) << static_cast<int>(r.fill) << " rare " << static_cast<int>(r.rare);
  }
}

TEST(WeaponParamsObj, LastModsByWeaponLevel) {
  testing::Profile p;
  WeaponParamsObj& w = p.weapon(3);
  // The third value is the price and the last the level needed. Entries c and d both need level 5,
  // and the tests below expect price 3, so the first of equals wins.
  w.upgrades = {WSkinDesc{"a", nullptr, 1, 0, 0}, WSkinDesc{"b", nullptr, 2, 0, 3}, WSkinDesc{"c", nullptr, 3, 0, 5},
                WSkinDesc{"d", nullptr, 4, 0, 5}};
  struct Row {
    int exp;
    int unlockedPrice;  // identifies the entry; 0 for the all-zero value
  };
  // 2000 experience unlocks c, and 1000 reaches b but not c. 500 reaches neither, and a, which
  // needs level 0, does not count as a modification, so the all-zero value comes back.
  for (const Row& r : {Row{2000, 3}, Row{1000, 2}, Row{500, 0}}) {
    p.gps->weaponExp.weaponExp[3] = r.exp;
    EXPECT_EQ(w.LastUnlockedMod().price, r.unlockedPrice) << "level " << w.WeaponLvl();
    EXPECT_EQ(w.LastMod().price, 3);
  }
  EXPECT_TRUE(w.HasMods());
  // Only a is left, so the weapon has an upgrade but no modification.
  w.upgrades.resize(1);
  EXPECT_FALSE(w.HasMods());
  EXPECT_EQ(w.LastMod().needLvl, 0);
  EXPECT_EQ(w.GetFireAnimTriggers(), std::vector<std::string>{"Fire"});
  EXPECT_EQ(p.weapon(16).GetFireAnimTriggers(), (std::vector<std::string>{"Slash", "Stab"}));
}

TEST(CatalogueRecords, OwnershipOfSkinsAvatarsAndTitles) {
  testing::Profile p;
  SkinDescObj& warden = *p.is->skins[2];
  ASSERT_EQ(warden.needCount, 3);
  p.gps->playerHasSkins[2] = 2;
  EXPECT_FALSE(warden.hasItem());
  p.gps->playerHasSkins[2] = 3;
  EXPECT_TRUE(warden.hasItem());

  const auto& av = p.is->avatars;
  EXPECT_TRUE(av[0]->hasItem());   // the default avatar
  EXPECT_TRUE(av[1]->hasItem());   // free
  EXPECT_FALSE(av[2]->hasItem());
  EXPECT_TRUE(av[6]->hasItem());   // the default title
  EXPECT_FALSE(av[7]->hasItem());
  EXPECT_FALSE(av[5]->Show());     // hidden until owned
  av[5]->set_hasItem(true);
  EXPECT_TRUE(av[5]->Show());
  // Avatars and titles share one list, so the default title is written by its index there, 6,
  // after the default avatar's 0.
  EXPECT_EQ(p.is->DefaultProfileCustoms(), "0;6");
}

// Each record is written as rarity number, content letter and count, joined by semicolons: two
// epic clothes give 3:c:2 and one secret charm 9:b:1. The last field of the record is not written.
TEST(BoxDescObj, SerializesRecordsAndContentLetters) {
  EXPECT_EQ(BoxDescObj::Serialize({{BoxInventarType::dress, RareType::epic, 2, 0},
                                   {BoxInventarType::weaponUpgradeBreloque, RareType::secret, 1, 0}}),
            "3:c:2;9:b:1");
  // A number that is no known content kind becomes a question mark instead of failing.
  EXPECT_EQ(BoxInventarTypeExtensions::ToShortString(static_cast<BoxInventarType>(5)), "?");
  EXPECT_EQ(BoxInventarTypeExtensions::ToShortString(BoxInventarType::weaponUpgradeTTX), "u");
}

TEST(SightsClippingTextureConfig, UnknownSightIsLogged) {
  SightsClippingTextureConfig c;
  engine::LogCapture log;
  EXPECT_EQ(c.GetClipConfigBySightId(3), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No sight config for sight id 3"));
}

}  // namespace
}  // namespace vexel
