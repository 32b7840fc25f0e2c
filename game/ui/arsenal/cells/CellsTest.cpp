/*
 * Tests the arsenal cells in a simulated UI world. The fixture builds cells from loose widgets,
 * and the tests then fill the catalogue, profile and name tables, trigger a redraw through a
 * setter, Invalidate, a message or a click, and read the result from the widgets. Many cases first
 * plant a wrong picture, name or visibility, so that a cell which skips its update fails. Textures
 * are preset in the ResourceManager stores, and the "Assets2" pack counts as absent until
 * LoadAssets is called.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/cells/InfoArmor.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/cells/MenuDefaultItem.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/cells/WeaponSlotBtn.h"
#include "game/ui/arsenal/cells/WeaponUpgradeItem.h"

namespace vexel {
namespace {

class MenuCells : public ::testing::Test {
 protected:
  // The name lists are static and CellWorld doesn't reset them, so they would otherwise leak into
  // the next test.
  ~MenuCells() override { Localize::Reset(); }

  ItemDescIcon& Icon(bool countAsTitle = false) {
    engine::SceneObject& o = w.Hidden("icon");
    auto& icon = o.AddComponent<ItemDescIcon>();
    icon.nameLabel = &w.Label(o, "name");
    icon.countLabel = &w.Label(o, "count");
    icon.tx = &w.Picture(o, "tx");
    icon.rareSprite = &w.Sprite(o, "rare");
    // Must be set before activation, like the widget links above it.
    icon.countAsTitle = countAsTitle;
    o.SetActive(true);
    return icon;
  }
  // Makes a clickable 120 × 120 cell for either weapons or skins. The box is switched off while
  // its fields are linked and switched on at the end, so the cell wakes complete.
  template <class T>
  T& Cell(std::string name) {
    engine::ui::Widget& box = w.ui.Box(*w.cells, std::move(name), 0, 0, 120, 120, 5);
    engine::SceneObject& o = box.gameObject();
    o.SetActive(false);
    // The skin test reads this marker's patch through the cell's _hot.
    o.AddComponent<HotMarker>();
    auto& cell = o.AddComponent<T>();
    cell.title = &w.Label(o, "title");
    cell.tx = &w.Picture(o, "tx");
    cell.rareSprite = &w.Sprite(o, "rare");
    cell.lockSprite = &engine::ui::Tools::AddChild(o, "lock");
    cell.lockLvlLabel = &w.Label(o, "lockLvl");
    cell.lvl = &engine::ui::Tools::AddChild(o, "badge");
    cell.lvlLabel = &w.Label(o, "lvlLabel");
    cell.StattrackLabel = &w.Label(o, "stattrack");
    cell.lockTxColor = kTint;
    // Compiled just for WSkinItem and types derived from it; the other cells need no _countLabel
    // member.
    if constexpr (std::is_base_of_v<WSkinItem, T>) cell._countLabel = &w.Label(o, "count");
    o.SetActive(true);
    return cell;
  }
  engine::Color Rare(RareType r) const { return w.is->getRareColor(r); }

  static constexpr engine::Color kTint{0.3f, 0.3f, 0.3f, 1.0f};
  static constexpr engine::Color kWhite{1, 1, 1, 1};
  testing::CellWorld w;
};

TEST_F(MenuCells, ItemIconNamesAndTintsByKindAndStaysInsideItsTables) {
  Localize::weaponSkinNames = std::vector<std::string>{"Plain", "Tiger"};
  Localize::gameItemsNames = std::vector<std::string>{"Medkit", "Grenade"};
  Localize::weaponNames = std::vector<std::string>{"Knife", "Pistol"};
  w.skin(1).rareType = RareType::epic;
  w.weapon(1).rareType = RareType::rare;
  ItemDescIcon& icon = Icon();
  struct Case {
    FastInventar fi;
    const char* name;
    RareType rare;
  };
  // The name lists hold two entries, so index 1 is the last valid one and item 2 gives "". Weapon
  // skins differ from the other kinds: without a name they show "Skin", whether the number is
  // inside the registry (5) or far beyond it (1 << 20).
  const Case cases[] = {
      {{InventarType::weaponSkin, 1}, "Tiger", RareType::epic},
      {{InventarType::weaponSkin, 5}, "Skin", RareType::standart},  // beyond the names, inside the registry
      {{InventarType::weaponSkin, 1 << 20}, "Skin", RareType::standart},
      {{InventarType::items, 1}, "Grenade", RareType::standart},
      {{InventarType::items, 2}, "", RareType::standart},
      {{InventarType::weapons, 1}, "Pistol", RareType::rare},
      {{InventarType::weapons, 9999}, "", RareType::standart},
      {{InventarType::weapons, -3}, "", RareType::standart},
      {{InventarType::skin, 100000}, "", RareType::standart},
      {{InventarType::dress, -1}, "", RareType::standart},
  };
  for (const Case& c : cases) {
    // Leaves "Pistol" and the rare tint behind, so a case that fails to replace either one is
    // caught.
    icon.set_fi(FastInventar(InventarType::weapons, 1));  // something else first
    icon.set_fi(c.fi);
    EXPECT_EQ(icon.itemname, c.name) << static_cast<int>(c.fi.Type) << "/" << c.fi.Num;
    EXPECT_EQ(icon.nameLabel->text(), c.name);
    EXPECT_EQ(icon.rareSprite->color(), Rare(c.rare)) << static_cast<int>(c.fi.Type) << "/" << c.fi.Num;
  }
  // A copy of a catalogue skin is named as that skin.
  auto tiger = std::make_shared<WSkinDescObj>();
  // The name comes from the base skin's id: 1 picks "Tiger", while skin 5 by its own number has no
  // entry and gave "Skin" above.
  tiger->id = 1;
  w.skin(5).baseObj = tiger;
  icon.set_fi(FastInventar(InventarType::weaponSkin, 5));
  EXPECT_EQ(icon.itemname, "Tiger");
  w.skin(5).baseObj = nullptr;
  // Spec items and avatars keep the name they had, with the standard tint.
  for (InventarType kind : {InventarType::spec, InventarType::avatar}) {
    // Sets a known name and a non-standard tint, so the checks can tell a name that was kept from
    // a tint that was reset.
    icon.set_fi(FastInventar(InventarType::weapons, 1));
    icon.set_fi(FastInventar(kind, 0));
    EXPECT_EQ(icon.itemname, "Pistol");
    EXPECT_EQ(icon.rareSprite->color(), Rare(RareType::standart));
  }
  // Counts only for consumables; the title mode shows the name.
  icon.set_fi(FastInventar(InventarType::weapons, 1));
  // A weapon ignores the count and its label stays empty; item 0 with the same call shows "5".
  icon.set_count(5);
  EXPECT_EQ(icon.countLabel->text(), "");
  icon.set_fi(FastInventar(InventarType::items, 0));
  icon.set_count(5);
  EXPECT_EQ(icon.countLabel->text(), "5");
  ItemDescIcon& titled = Icon(true);
  titled.set_fi(FastInventar(InventarType::items, 0));
  // No count was set here: in title mode set_fi alone writes the name into the count label.
  EXPECT_EQ(titled.countLabel->text(), "Medkit");
}

TEST_F(MenuCells, ItemIconWaitsWithOneIndicatorUntilThePackArrives) {
  auto medkit = testing::CellWorld::Texture("medkit");
  // The picture is in the store from the start, yet the icon must hold it back until the pack is
  // announced.
  Vexel::RM->gameItemsTex.Preset(4, medkit);
  ItemDescIcon& icon = Icon();
  // Six setter calls while the pack is missing must still leave a single indicator.
  for (int i = 0; i < 3; ++i) {
    icon.set_fi(FastInventar(InventarType::items, 4));
    icon.set_itemId(4);
  }
  w.world.Step();
  EXPECT_EQ(testing::CellWorld::Indicators(icon.gameObject()), 1);
  EXPECT_EQ(icon.tx->mainTexture(), nullptr);
  w.LoadAssets();
  w.world.Step();
  EXPECT_EQ(icon.tx->mainTexture(), medkit);
  EXPECT_EQ(testing::CellWorld::Indicators(icon.gameObject()), 0);
  // Once the pack is there pictures come at once.
  auto grenade = testing::CellWorld::Texture("grenade");
  Vexel::RM->gameItemsTex.Preset(5, grenade);
  icon.set_itemId(5);
  EXPECT_EQ(icon.tx->mainTexture(), grenade);
}

TEST_F(MenuCells, WeaponCellLockBadgeAndTintByGroupAndLevel) {
  struct Case {
    WeaponGroup group;
    int playerLevel;
    bool badge;
    const char* label;
    bool tinted;
  };
  // The needed level is 10, so 10 is the first level without a tint and 9 the last with one.
  // Reaching it shows the badge for assault alone; melee has no level text, and special has the
  // text but no badge.
  const Case cases[] = {
      {WeaponGroup::assault, 10, true, "10 LVL", false},  {WeaponGroup::assault, 9, false, "10 LVL", true},
      {WeaponGroup::melee, 10, false, "", false},         {WeaponGroup::melee, 9, false, "", true},
      {WeaponGroup::special, 10, false, "10 LVL", false}, {WeaponGroup::special, 9, false, "10 LVL", true},
  };
  // One cell serves all six cases, so an Invalidate must also undo what the previous case switched
  // on.
  WeaponItem& cell = Cell<WeaponItem>("weaponCell");
  for (const Case& c : cases) {
    w.weapon(7).weaponGroup = c.group;
    w.weapon(7)._needLevel = 10;
    // The stored index starts at 0: player level 10 is index 9.
    w.gps->playerLevelIndex = c.playerLevel - 1;
    cell.weaponId = 7;
    cell.Invalidate();
    EXPECT_EQ(cell.lvl->activeSelf(), c.badge) << static_cast<int>(c.group) << " at " << c.playerLevel;
    EXPECT_EQ(cell.lockLvlLabel->text(), c.label);
    EXPECT_EQ(cell.tx->color(), c.tinted ? kTint : kWhite);
  }
}

TEST_F(MenuCells, SkinCellLockAndCountByGroup) {
  const int weapon = 7;
  WeaponParamsObj& wp = w.weapon(weapon);
  // Three upgrades are needed because they are regrouped below as a charm, a skin and a
  // modification.
  ASSERT_GE(wp.upgrades.size(), 3u);
  const int charm = wp.upgrades[0].obj->id, skin = wp.upgrades[1].obj->id, mod = wp.upgrades[2].obj->id;
  w.skin(charm).group = WeaponUpgradeGroup::dec;
  w.skin(skin).group = WeaponUpgradeGroup::skin;
  w.skin(mod).group = WeaponUpgradeGroup::dulo;
  wp.upgrades[2].needLvl = 7;
  wp.internalUpgrades.reset();

  struct Case {
    const char* what;
    int skinId;
    int owned;        // copies of the charm or skin
    bool onWeapon;    // the charm is in this weapon's slot 5
    bool onOther;     // and on one other weapon
    int weaponExp;
    bool locked;
    const char* label;
    // Charms show free over owned copies. Two owned with one on another weapon gives "x1/2"; none
    // owned but one on this weapon gives "x-1/0", and the cell is still unlocked.
    const char* count;  // nullptr: hidden
    bool tinted;
  };
  // The three groups lock by different rules. A charm is open if it is owned or carried, a skin if
  // it is owned, and a modification by weapon level: needing 7, it is locked at 2500 experience
  // (level 6) and open at 3050 (level 7). Of the locked cases, just the charm is tinted.
  const Case cases[] = {
      {"charm owned twice, on one weapon", charm, 2, false, true, 0, false, "", "x1/2", false},
      {"charm on this weapon only", charm, 0, true, false, 0, false, "", "x-1/0", false},
      {"charm neither owned nor carried", charm, 0, false, false, 0, true, "", nullptr, true},
      {"skin not owned", skin, 0, false, false, 3700, true, "", nullptr, false},
      {"skin owned", skin, 1, false, false, 0, false, "", nullptr, false},
      {"modification at displayed level 6", mod, 0, false, false, 2500, true, "7 LVL", nullptr, false},
      {"modification at displayed level 7", mod, 0, false, false, 3050, false, "7 LVL", nullptr, false},
  };
  WSkinItem& cell = Cell<WSkinItem>("skinCell");
  for (const Case& c : cases) {
    w.gps->WeaponsSkinsCount.Set(c.skinId, c.owned);
    // Both weapons' slot 5 is rewritten for each case, with -1 for empty, so a charm placed by an
    // earlier case isn't counted again.
    w.gps->SetSetup(weapon, 5, c.onWeapon ? c.skinId : -1);
    w.gps->SetSetup(3, 5, c.onOther ? c.skinId : -1);
    w.gps->weaponExp.weaponExp.at(weapon) = c.weaponExp;
    // Hidden beforehand, so a count that is visible afterwards was switched on by Invalidate.
    cell._countLabel->gameObject().SetActive(false);
    cell.weaponId = weapon;
    cell.skinId = c.skinId;
    cell.Invalidate();
    EXPECT_EQ(cell.Locked, c.locked) << c.what;
    EXPECT_EQ(cell.lockSprite->activeSelf(), c.locked) << c.what;
    EXPECT_EQ(cell.lockLvlLabel->text(), c.label) << c.what;
    EXPECT_EQ(cell._countLabel->gameObject().activeSelf(), c.count != nullptr) << c.what;
    if (c.count) {
      EXPECT_EQ(cell._countLabel->text(), c.count) << c.what;
    }
    EXPECT_EQ(cell.tx->color(), c.tinted ? kTint : kWhite) << c.what;
  }
  // The last case leaves the modification in the cell. The patch packs two numbers: the skin in
  // the low 16 bits and the weapon plus one above them, here 8 << 16 = 524288 plus the skin's id.
  // The added one keeps weapon 0 apart from an empty upper part.
  EXPECT_EQ(*cell._hot->patch, *Plex2UI::BuildURI(InventarType::weaponSkin, mod | ((weapon + 1) << 16)));
}

TEST_F(MenuCells, WeaponCellDrawnBeforeThePackGetsItsIconWithinTwoSeconds) {
  auto old = testing::CellWorld::Texture("old");
  auto rifle = testing::CellWorld::Texture("rifle");
  Vexel::RM->inventarWeaponsTex.Preset(7, rifle);
  WeaponItem& cell = Cell<WeaponItem>("weaponCell");
  cell.tx->set_mainTexture(old);
  cell.weaponId = 7;
  cell.Invalidate();
  // Drawing without the pack must ask for it, and ask once.
  EXPECT_EQ(w.required, std::vector<std::string>{"Assets2"});
  w.world.StepSeconds(3.0);
  // Three seconds without the pack change nothing: the earlier picture stays rather than going
  // blank.
  EXPECT_EQ(cell.tx->mainTexture(), old);
  cell.gameObject().SetActive(false);  // the routine runs on the shell
  w.LoadAssets();
  // The two seconds allowed, plus a small margin for the frame steps.
  w.world.StepSeconds(2.05);
  EXPECT_EQ(cell.tx->mainTexture(), rifle);
}

TEST_F(MenuCells, EndOfBattleCellShowsTheWeaponsOwnRarityWithoutASkin) {
  Localize::weaponNames = std::vector<std::string>{"Knife", "Pistol", "Rifle"};
  auto rifle = testing::CellWorld::Texture("rifle");
  Vexel::RM->inventarWeaponsTex.Preset(2, rifle);
  w.weapon(2).rareType = RareType::legendary;
  // If both rarities had the same sprite, the comparisons below would prove nothing.
  ASSERT_NE(w.is->getRareSprite(RareType::legendary), w.is->getRareSprite(RareType::standart));
  // Slot 0 without a skin: Invalidate then shows the standard rarity, while EndbattleInvalidate
  // takes the weapon's own, legendary.
  w.gps->SetSetup(2, 0, -1);
  WeaponItem& cell = Cell<WeaponItem>("weaponCell");
  cell.weaponId = 2;
  cell.Invalidate();
  EXPECT_EQ(cell.rareSprite->spriteName(), w.is->getRareSprite(RareType::standart));
  cell.EndbattleInvalidate();  // at once, without the pack
  EXPECT_EQ(cell.rareSprite->spriteName(), w.is->getRareSprite(RareType::legendary));
  EXPECT_EQ(cell.tx->mainTexture(), rifle);
  EXPECT_EQ(cell.title->text(), "Rifle");
  EXPECT_FALSE(cell.StattrackLabel->gameObject().activeSelf());
}

TEST_F(MenuCells, NumbersOutsideTheTablesGiveNoNameRarityOrIcon) {
  Localize::weaponNames = std::vector<std::string>{"Knife"};
  Localize::weaponSkinNames = std::vector<std::string>{"Plain"};
  // With the pack present, a missing picture can't be explained by waiting for it.
  w.LoadAssets();
  auto old = testing::CellWorld::Texture("old");
  WeaponItem& weapon = Cell<WeaponItem>("weaponCell");
  WSkinItem& skin = Cell<WSkinItem>("skinCell");
  engine::SceneObject& o = w.Hidden("reward");
  auto& reward = o.AddComponent<WeaponSkinItem>();
  reward.itemTexture = &w.Picture(o, "tx");
  reward.nameLabel = &w.Label(o, "name");
  reward.rareSprite = &w.Sprite(o, "rare");
  o.SetActive(true);
  const std::string standard = w.is->getRareSprite(RareType::standart);
  for (int bad : {9999, 1 << 24}) {
    // A planted picture shows that a bad number clears the widget instead of leaving the last icon
    // on it.
    weapon.tx->set_mainTexture(old);
    weapon.weaponId = bad;
    weapon.Invalidate();
    w.world.Step();
    EXPECT_EQ(weapon.title->text(), "");
    EXPECT_EQ(weapon.rareSprite->spriteName(), standard);
    EXPECT_EQ(weapon.tx->mainTexture(), nullptr);

    skin.tx->set_mainTexture(old);
    // Weapon 0 is valid, so the skin number is the one thing wrong with this cell.
    skin.weaponId = 0;
    skin.skinId = bad;
    skin.Invalidate();
    w.world.Step();
    EXPECT_EQ(skin.title->text(), "");
    EXPECT_EQ(skin.rareSprite->spriteName(), standard);
    EXPECT_EQ(skin.tx->mainTexture(), nullptr);
    // Without a skin record, group and level both answer -1.
    EXPECT_EQ(skin.SkinGroup(), -1);
    EXPECT_EQ(skin.NeedLevel(), -1);

    reward.itemTexture->set_mainTexture(old);
    reward.itemId = bad;
    reward.Invalidate();
    EXPECT_EQ(reward.nameLabel->text(), "");
    EXPECT_EQ(reward.rareSprite->spriteName(), standard);
    EXPECT_EQ(reward.itemTexture->mainTexture(), nullptr);
  }
}

TEST_F(MenuCells, ClicksGoToTheOwningScreen) {
  WeaponItem& cell = Cell<WeaponItem>("weaponCell");
  cell.weaponId = 2;
  // A missing hook is logged once, so an earlier test may already have used up that entry.
  engine::Log::ClearMissingHooks();
  EXPECT_TRUE(w.Click("weaponCell"));
  const auto missing = engine::Log::MissingHooks();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "CellLinks.selectWeapon"), missing.end());
  std::vector<int> chosen;
  // The hook refers to a local vector. CellWorld clears the links in its constructor and
  // destructor, so it doesn't carry over into another test.
  Cells::links().selectWeapon = [&](WeaponItem& c) { chosen.push_back(c.weaponId); };
  EXPECT_TRUE(w.Click("weaponCell"));
  // The first click, made before the hook was set, isn't replayed: the list holds one entry.
  EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(MenuCells, ModificationCellOpensAtItsDisplayedLevel) {
  Localize::weaponNames = std::vector<std::string>{"Knife", "Pistol"};
  engine::SceneObject& o = w.Hidden("mod");
  auto& cell = o.AddComponent<WeaponUpgradeItem>();
  cell.itemTexture = &w.Picture(o, "tx");
  cell.nameLabel = &w.Label(o, "name");
  cell.requiredLevelLabel = &w.Label(o, "need");
  cell._contentObject = &engine::ui::Tools::AddChild(o, "content");
  cell.closedItem = &engine::ui::Tools::AddChild(o, "closed");
  o.SetActive(true);

  // Works on a copy, so neither the changed level nor the replaced obj below alters the weapon's
  // own list.
  WSkinDesc record = w.weapon(1).upgrades.at(0);
  record.needLvl = 5;
  cell.Bind(record, 1);
  EXPECT_EQ(cell.itemId, record.obj->id);
  for (auto [exp, closed] : {std::pair{1500, true}, std::pair{2000, false}}) {
    w.gps->weaponExp.weaponExp.at(1) = exp;  // displayed levels 4 and 5
    // Bind isn't repeated: the message alone must make the cell compare its level again. Level 5
    // is needed, so 1500 experience (level 4) keeps it closed and 2000 (level 5) opens it.
    Vexel::SendMonoMessage("WeaponsExpUpdate");
    EXPECT_EQ(cell.closedItem->activeSelf(), closed) << exp;
  }
  EXPECT_EQ(cell.requiredLevelLabel->text(), "5");

  // A record whose skin is not in the catalogue.
  auto old = testing::CellWorld::Texture("old");
  cell.itemTexture->set_mainTexture(old);
  // A fresh skin object stands for no catalogue entry, so the cell takes -1 as its item.
  record.obj = std::make_shared<WSkinDescObj>();
  cell.Bind(record, 1);
  cell.Invalidate();
  EXPECT_EQ(cell.itemId, -1);
  EXPECT_EQ(cell.nameLabel->text(), "");
  EXPECT_FALSE(cell._contentObject->activeSelf());
  // The old picture may stay, because the content object around the cell's details is hidden.
  EXPECT_EQ(cell.itemTexture->mainTexture(), old);
}

TEST_F(MenuCells, SlotButtonsBadgesAndArmourRows) {
  auto old = testing::CellWorld::Texture("old");
  auto pistol = testing::CellWorld::Texture("pistol");
  Vexel::RM->inventarWeaponsTex.Preset(1, pistol);
  engine::SceneObject& o = w.Hidden("slot");
  auto& slot = o.AddComponent<WeaponSlotBtn>();
  slot.tx = &w.Picture(o, "tx");
  o.SetActive(true);
  slot.tx->set_mainTexture(old);
  slot.set_weaponId(1);
  EXPECT_EQ(slot.tx->mainTexture(), old);  // textures not there yet
  // Emptying the slot clears the picture at once, even while the pack is missing.
  slot.set_weaponId(-1);
  EXPECT_EQ(slot.tx->mainTexture(), nullptr);

  auto badge = testing::CellWorld::Texture("first");
  // The badge is at index 1, behind an empty slot, and is the picture expected for
  // FirstCollection.
  w.LoadAssets({nullptr, badge});
  slot.set_weaponId(1);
  EXPECT_EQ(slot.tx->mainTexture(), pistol);

  auto& collection = o.AddComponent<CollectionButtonIcon>();
  collection.collectionIco = &w.Picture(o, "badge");
  w.skin(3).marketCaseType = MarketCaseType::FirstCollection;
  w.skin(4).marketCaseType = MarketCaseType::none;
  collection.DetectCollectionIco(3);
  EXPECT_TRUE(collection.collectionIco->gameObject().activeSelf());
  EXPECT_EQ(collection.collectionIco->mainTexture(), badge);
  // Skin 4 belongs to no collection, and the other two numbers are outside the registry.
  for (int skin : {4, -1, 1 << 20}) {
    // Switched on again each time, so the call itself has to hide it.
    collection.collectionIco->gameObject().SetActive(true);
    collection.DetectCollectionIco(skin);
    EXPECT_FALSE(collection.collectionIco->gameObject().activeSelf()) << skin;
  }

  // A plain piece, four pieces of set 1 and two of set 2.
  std::vector<int> armour;
  // The plain piece takes index 0, so set 1 gets the numbers 1 to 4 and set 2 gets 5 and 6.
  w.is->dressItems = {std::make_shared<DressDescObj>()};
  for (SetKind kind : {SetKind::Set1, SetKind::Set1, SetKind::Set1, SetKind::Set1, SetKind::Set2, SetKind::Set2}) {
    auto piece = std::make_shared<ArmorDescObj>();
    piece->setKind = kind;
    armour.push_back(static_cast<int>(w.is->dressItems.size()));
    w.is->dressItems.push_back(piece);
  }
  for (int i : armour) Vexel::RM->inventarDressTex.Preset(i, testing::CellWorld::Texture("d" + std::to_string(i)));
  auto& row = o.AddComponent<InfoArmor>();
  for (size_t i = 0; i < 3; ++i) row.iconsset[i] = &w.Picture(o, "piece" + std::to_string(i));
  // The piece passed in is left out of the row: with piece 1 chosen, the three icons are d2, d3
  // and d4.
  row.SetIcons(SetKind::Set1, armour[0]);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(row.iconsset[i]->mainTexture()->name(), "d" + std::to_string(armour[i + 1]));
  // Reuses the filled row. Set 2 has one other piece, d6, so the remaining two icons must be
  // cleared of d3 and d4.
  row.SetIcons(SetKind::Set2, armour[4]);
  EXPECT_EQ(row.iconsset[0]->mainTexture()->name(), "d" + std::to_string(armour[5]));
  EXPECT_EQ(row.iconsset[1]->mainTexture(), nullptr);
  EXPECT_EQ(row.iconsset[2]->mainTexture(), nullptr);
}

}  // namespace
}  // namespace vexel
