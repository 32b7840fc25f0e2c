/*
 * Checks the paths built for catalogue items and the way marks on them light the markers. The
 * fixture arranges weapons and skin records so that each kind of path occurs, and spawns markers
 * with a chosen patch and prefix. Marks go in through ProfileUi or HotMarker, and the results are
 * read from the signs' active state or from the table. The table is static, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include "game/data/DataTesting.h"
#include "game/data/ProfileUi.h"
#include "game/ui/frame/FrameLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

class Marks : public ::testing::Test {
 protected:
  Marks() {
    HotMarker::Reset();
    ProfileUi::Reset();
    InstallUiFrameLinks();
    p.weapon(12).weaponGroup = WeaponGroup::pistol;
    p.weapon(3).weaponGroup = WeaponGroup::melee;
    const auto& skins = WeaponSkins::allWeaponSkins();
    EXPECT_GT(skins.size(), 4u);
    // Three records of the registry made into the cases below.
    sight = skins[1].get();
    sight->weaponParams = &p.weapon(3);
    sight->group = WeaponUpgradeGroup::pricel;
    loose = skins[2].get();
    loose->weaponParams = nullptr;
    loose->group = WeaponUpgradeGroup::skin;
    gloves = skins[4].get();
    gloves->weaponParams = nullptr;
    gloves->group = WeaponUpgradeGroup::gloves;
  }
  ~Marks() override {
    HotMarker::Reset();
    ProfileUi::Reset();
  }

  HotMarker& Marker(std::string name, std::optional<std::string> patch, std::optional<std::string> prefix = {}) {
    auto& o = p.world.Spawn(name);
    // The object is inactive while the component is added and filled in, so OnEnable first runs at
    // SetActive(true), with the sign and the paths in place.
    o.SetActive(false);
    auto& m = o.AddComponent<HotMarker>();
    m.marker = &p.world.Spawn(name + "_sign", &o.transform());
    m.patch = std::move(patch);
    m.prefix = std::move(prefix);
    o.SetActive(true);
    return m;
  }

  testing::Profile p;
  WSkinDescObj* sight = nullptr;
  WSkinDescObj* loose = nullptr;
  WSkinDescObj* gloves = nullptr;
};

TEST_F(Marks, PathsOfCatalogueItems) {
  // The upper 16 bits carry the weapon's number plus one, so that 0 there can mean "no weapon";
  // the lower 16 bits carry the record. By the same rule 901 << 16 stands for weapon 900, which is
  // past the table.
  const int weapon12 = (12 + 1) << 16;
  struct Case {
    InventarType type;
    int num;
    std::optional<std::string> path;
  };
  // Weapon, character skin and glove numbers are padded to three digits, so 5 becomes "k005" while
  // 1234 stays whole. Weapon skin numbers are not padded, as in "q1".
  const Case cases[] = {
      {InventarType::weapons, 12, "inventory_menu/slot1/Arsenal_menu/pistol/w012"},
      {InventarType::weapons, 3, "inventory_menu/slot2/Arsenal_menu/melee/w003"},
      {InventarType::skin, 5, "customizechar_menu/skin/k005"},
      {InventarType::skin, 1234, "customizechar_menu/skin/k1234"},
      // A record with its weapon: that weapon and the record's group.
      {InventarType::weaponSkin, 1, "inventory_menu/slot2/Arsenal_menu/melee/w003/wskins_menu/pricel/q1"},
      // Without a weapon the number carries it; below 0x10000 there is none.
      {InventarType::weaponSkin, 2 | weapon12, "inventory_menu/slot1/Arsenal_menu/pistol/w012/wskins_menu/skin/q2"},
      {InventarType::weaponSkin, 2, std::nullopt},
      {InventarType::weaponSkin, 4, "customizechar_menu/gloves/q004"},
      // Numbers past the tables have no path.
      {InventarType::weaponSkin, 0xFFFF, std::nullopt},
      {InventarType::weaponSkin, 2 | (901 << 16), std::nullopt},
      {InventarType::weapons, 900, std::nullopt},
      {InventarType::weapons, -1, std::nullopt},
      {InventarType::items, 3, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Plex2UI::BuildURI(c.type, c.num), c.path) << static_cast<int>(c.type) << " " << c.num;

  // Gloves need a character skin.
  p.gps->playerSkin = -1;
  EXPECT_EQ(Plex2UI::BuildURI(InventarType::weaponSkin, 4), std::nullopt);
}

TEST_F(Marks, AnItemMarkLightsEveryMarkerWhosePathItContains) {
  HotMarker& arsenal = Marker("arsenal", "inventory_menu");
  HotMarker& slot1 = Marker("slot1", "inventory_menu/slot1");
  HotMarker& weapon = Marker("weapon", "w012");
  // Shares its beginning with the mark set below, but that mark goes on with "slot1", so this sign
  // must stay dark.
  HotMarker& slot0 = Marker("slot0", "inventory_menu/slot0");
  HotMarker& none = Marker("none", std::nullopt);
  none._optionalPathes = {"nothing", "slot1/Arsenal"};
  for (HotMarker* m : {&arsenal, &slot1, &weapon, &slot0}) EXPECT_FALSE(m->marker->activeSelf());

  // The mark becomes "inventory_menu/slot1/Arsenal_menu/pistol/w012", and the markers match its
  // beginning, its end or a piece from the middle.
  ProfileUi::ToggleItemMark(InventarType::weapons, 12, true);
  EXPECT_TRUE(arsenal.marker->activeSelf());
  EXPECT_TRUE(slot1.marker->activeSelf());
  EXPECT_TRUE(weapon.marker->activeSelf());
  EXPECT_FALSE(slot0.marker->activeSelf());
  EXPECT_TRUE(none.NeedMark());  // through its optional path only

  // A hidden marker does not listen, and catches up when shown again.
  weapon.gameObject().SetActive(false);
  ProfileUi::ToggleItemMark(InventarType::weapons, 12, false);
  EXPECT_FALSE(arsenal.marker->activeSelf());
  EXPECT_TRUE(weapon.marker->activeSelf());
  weapon.gameObject().SetActive(true);
  EXPECT_FALSE(weapon.marker->activeSelf());
}

TEST_F(Marks, PrefixedPathsAndUnmarkingWhatWasNeverMarked) {
  HotMarker& skins = Marker("skins", "wskins_menu", "w012");
  EXPECT_EQ(skins.fullPath(), "w012/wskins_menu");
  // This marker belongs to no scene object and is never enabled; it serves only to compute a path.
  HotMarker bare;
  bare.prefix = "w012";
  EXPECT_EQ(bare.GetPathWithPrefix(std::nullopt), "w012/");
  EXPECT_FALSE(HotMarker().NeedMark());  // no path of its own

  // The mark contains "w012/wskins_menu", the prefix and patch joined, so the sign lights.
  ProfileUi::ToggleMark("inventory_menu/slot1/Arsenal_menu/pistol/w012/wskins_menu/skin/q2", true);
  EXPECT_TRUE(skins.marker->activeSelf());

  std::vector<std::pair<std::string, bool>> fired;
  const int id = HotMarker::AddOnBecomeHot([&](const std::string& path, bool on) { fired.emplace_back(path, on); });
  const size_t before = HotMarker::_hotMarked().size();
  // Switching off an unknown path adds no entry, yet the handlers are still told.
  HotMarker::ToggleMark("daily", false);
  EXPECT_EQ(HotMarker::_hotMarked().size(), before);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, bool>>{{"daily", false}}));
  // The handler captures a local vector by reference, so it must be removed before the vector goes
  // out of scope.
  HotMarker::RemoveOnBecomeHot(id);

  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker(""));
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker(std::nullopt));
  // The long mark set above is still on, and a match may run across a slash.
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("skin/q2"));
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("Skin/q2"));  // case matters
}

}  // namespace
}  // namespace vexel
