// The weapon-skins tab, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/app/Localize.h"
#include "game/data/CaseBox.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/view/MarketDialogLinks.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Drives the weapon-skins tab for one weapon against a local back end: buying and equipping
// upgrades, cell order, filters, dragging, camera zoom, icons and the offers for an unowned skin.
// The fixture gives the client and the back end a matching weapon and gold price, selects the
// weapon, then opens the tab. Tests find cells by names such as "u20", step the world after UI
// changes and settle after requests. Links, packs and texts are static state shared by the tests,
// so the destructor resets them; other hooks are put back by the test that sets them.
struct Installed {
  Installed() { InstallArsenalViewLinks(); }
  ~Installed() {
    UIRootBuilder::ClearRegistrations();
    Cells::links() = {};
    MarketDialogLinks::links() = {};
    PackBox::packs.reset();
    PackBox::moneyNameForPack = nullptr;
    Localize::Reset();
  }
};

constexpr int kViper = 3;
constexpr int kSight = 20;   // from weapon level 2, 300 money
constexpr int kMuzzle = 21;  // from weapon level 3, 5 gold here

struct Skins : ::testing::Test {
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  // The back end checks purchases against its own data, so the gold price of 5 and the ownership
  // of weapon 3 are set here as well as in the client state in SetUp.
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) {
                                                   f["price"]["wpu3"] = "21:x:5";
                                                   f["profile"]["weapons"] = {1, 0, 0, 1};
                                                 },
                                                 "arsenal-skins"};
  WSkinsMenu* menu = nullptr;

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@skins", "secret-skins")));
    InstallArsenalViewLinks();  // the cell world starts without cell hooks
    w.gps->playerMoney = 1000;
    w.gps->playerMoney3 = 10;
    w.gps->inventarWeaponsExpireTime[kViper] = 1;
    w.gps->weaponExp.weaponExp[kViper] = 1000;  // level index 2: both upgrades may be worn
    w.gps->upgradePrice[kViper].Set(kSight, PriceValue(300, false));
    w.gps->upgradePrice[kViper].Set(kMuzzle, PriceValue(5, true));
    // The selection comes before the tab is opened, because the tab builds its cells and filters
    // for the room's weapon.
    a.room->onSelectWeapon(kViper);
    menu = Plex2Menu::instance()->OpenTab<WSkinsMenu>(WSkinsMenu::kName, true);
    ASSERT_NE(menu, nullptr);
    w.world.Step();
  }
  // Switches group through the toggle, as a player would, and steps once so the cells of the new
  // group can be clicked.
  void Group(int g) {
    menu->filters.at(static_cast<size_t>(g))->set_value(true);
    w.world.Step();
  }
};

TEST_F(Skins, UpgradesAreBoughtInTheirOwnCurrencyAndEquippedAsASetup) {
  Group(2);
  w.gps->playerMoney3 = 4;  // silver enough, gold not
  ASSERT_TRUE(a.Click(menu->gameObject(), "u21"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  EXPECT_EQ(a.ss->queuedCount(), 0u) << "the gold price is held against the gold";
  EXPECT_TRUE(Plex2UI::FindObject("Shop_menu_ZR2")->activeSelf());
  // The refused purchase has moved the player to the shop, so the skins tab is opened again and
  // the group and cell are chosen anew.
  Plex2Menu::instance()->OpenTab(WSkinsMenu::kName, true);
  w.world.Step();
  w.gps->playerMoney3 = 10;
  Group(2);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u21"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  a.Settle();
  // The muzzle takes 5 of the 10 gold; the silver stays at 1000 until the sight is bought.
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 5);
  Group(1);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u20"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  a.Settle();
  // 1000 less the sight's 300, which also shows that the gold purchase took no silver.
  EXPECT_EQ(w.gps->playerMoney, 700);
  EXPECT_EQ(w.gps->WeaponsSkinsCount(kSight, kViper), 1);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u20"));  // tried on
  ASSERT_TRUE(menu->useButton->activeSelf());
  ASSERT_TRUE(a.Click(menu->gameObject(), "use"));
  a.Settle();
  // Logging in again reads the saved profile, so the checks below cover what the back end stored
  // and not just the client's state.
  const auto p = local.Login("mob@skins", "secret-skins");
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["wpu"].value("s20:3", nlohmann::json()), 1);
  EXPECT_EQ((*p)["wpu"].value("s21:3", nlohmann::json()), 1);
  // The sight stands in slot 1, while slot 2 stays -1 although the muzzle is owned: buying an
  // upgrade does not equip it.
  EXPECT_EQ((*p)["wpu"].value("w3", std::string()), "-1;20;-1;-1;-1;-1;-1");
  EXPECT_EQ((*p)["r"][39], "5");
}

// Sorting with std::sort is undefined unless the order is strict and weak. The pairs checked here
// must give 0 for a cell against itself and exactly opposite values when the two cells are
// swapped, so a 1 one way needs a -1 the other way.
TEST_F(Skins, TheCellOrderIsAStrictWeakOrder) {
  std::vector<WSkinItem*> cells{menu->_defaultItem.get()};
  for (auto& [id, cell] : menu->_items) cells.push_back(cell.get());
  ASSERT_GE(cells.size(), 4u);
  for (WSkinItem* x : cells) {
    EXPECT_EQ(WSkinsMenu::CustomSort(*x, *x, kViper), 0) << x->skinId;
    for (WSkinItem* y : cells)
      EXPECT_EQ(WSkinsMenu::CustomSort(*x, *y, kViper), -WSkinsMenu::CustomSort(*y, *x, kViper))
          << x->skinId << " " << y->skinId;
  }
  for (WSkinItem* x : cells)
    if (x->skinId >= 0) {
      EXPECT_LT(WSkinsMenu::CustomSort(*menu->_defaultItem, *x, kViper), 0) << "the cancel cell first";
    }
  // Two modifications needing the same level rank alike.
  w.weapon(kViper).upgrades[3].needLvl = 2;
  // The muzzle's level drops from 3 to 2, the same as the sight's. The result must be 0 even
  // though the ids 20 and 21 differ, so the id is no tie-breaker here.
  EXPECT_EQ(WSkinsMenu::CustomSort(*menu->_items.at(kSight), *menu->_items.at(kMuzzle), kViper), 0);
}


TEST_F(Skins, FiltersFollowTheGroupsAndUnownedHiddenUpgradesGetNoCell) {
  std::vector<bool> shown;
  for (const auto& f : menu->filters) shown.push_back(f->gameObject().activeSelf());
  // Viper: skins, a sight, a muzzle, a magazine and a StatTrak counter (group 6, never a filter).
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, true, false, false, false}));
  EXPECT_EQ(menu->_selectedSlot, 0);
  // A negative id means that the skin has no such copy, and the check is then skipped.
  const int stattrak = WeaponSkins::GetStattrackSkinId(18);
  if (stattrak >= 0) {
    EXPECT_FALSE(menu->_items.contains(stattrak)) << "an unowned StatTrak copy";
  }
  // Being unowned does not hide an ordinary skin, since its cell is where it is offered.
  EXPECT_TRUE(menu->_items.contains(18)) << "the Viper's own skin";
}

TEST_F(Skins, DraggingTheModelTurnsItAndHidesThePanelsUntilTheRelease) {
  engine::SceneObject& tab = menu->gameObject();
  // Visibility is read through the hierarchy, so a panel counts as hidden also when a parent was
  // switched off.
  const auto shown = [&] {
    return std::vector<bool>{menu->wpui->gameObject().activeInHierarchy(), menu->filters[0]->gameObject().activeInHierarchy(),
                             menu->marketBtn->activeInHierarchy(), menu->rareLabel->gameObject().activeInHierarchy(),
                             menu->infoUpgrage->gameObject().activeInHierarchy(),
                             menu->weaponNameLabel->gameObject().activeInHierarchy()};
  };
  const std::vector<bool> before = shown();
  EXPECT_EQ(before, std::vector<bool>(6, true)) << "the skins group of a weapon with modifications";
  // The mouse positions below are offsets from this point, where the press lands, so the pointer
  // travels 240 to the right in six steps of 40.
  const auto at = engine::ui::testing::ScreenPointOf(*engine::ui::testing::FindByName(tab, "drag"));
  ASSERT_TRUE(at);
  ASSERT_TRUE(engine::ui::testing::Press(w.world, tab, "drag"));
  for (int i = 1; i <= 6; ++i) {
    engine::Input::System().SetMousePosition({at->x + 40.0f * static_cast<float>(i), at->y});
    w.world.Step();
  }
  EXPECT_EQ(shown(), std::vector<bool>(6, false));
  EXPECT_LT(menu->newWpnRotation, 0.0f) << "a drag to the right turns the model left";
  engine::ui::testing::Release(w.world);
  EXPECT_EQ(shown(), before);
  // The button was off before the drag, so the release must not switch it on along with the
  // panels.
  EXPECT_FALSE(menu->useButton->activeSelf()) << "the use button keeps the flag of the selection";
}

TEST_F(Skins, CharmAndCounterGroupsZoomTheCameraInAndHidingRestoresIt) {
  const float def = menu->camera->fieldOfView;
  w.world.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(menu->camera->fieldOfView, def);
  // Called directly because this weapon shows no toggle for group 5, as the filter test lists.
  menu->onFilter(5);
  // The zoom approaches its target over time, hence the long step and the tolerance of 0.5.
  w.world.StepSeconds(5.0f);
  EXPECT_NEAR(menu->camera->fieldOfView, menu->zoomFieldOfView, 0.5f);
  int redrawn = 0;
  WSkinsMenu::showArsenalWeapon = [&redrawn] { ++redrawn; };
  menu->gameObject().SetActive(false);
  WSkinsMenu::showArsenalWeapon = nullptr;
  // No world step lies between hiding and this check, so the field of view must be restored at
  // once and not glide back.
  EXPECT_FLOAT_EQ(menu->camera->fieldOfView, def);
  EXPECT_EQ(redrawn, 1) << "the arsenal's parameter panel is redrawn";
}

TEST_F(Skins, FilterIconsShowWhatTheWeaponWearsInEachGroup) {
  auto rifle = testing::CellWorld::Texture("viper"), sight = testing::CellWorld::Texture("sight");
  Vexel::RM->inventarWeaponsTex.Preset(kViper, rifle);
  Vexel::RM->inventarWeaponsSkinTex.Preset(kSight, sight);
  w.gps->SetSetup(kViper, 1, kSight);
  // Hiding and showing the tab makes it read the setup again, which was changed behind its back.
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  w.world.Step();
  const WeaponModToggle& skinIcon = *menu->_modsToggles.at(0);
  const WeaponModToggle& sightIcon = *menu->_modsToggles.at(1);
  const WeaponModToggle& muzzleIcon = *menu->_modsToggles.at(2);
  // The skin group falls back to the weapon's picture when nothing is worn, whereas the other
  // groups show their empty sprite.
  EXPECT_EQ(skinIcon.ModeTexture->mainTexture(), rifle) << "no skin: the weapon itself";
  EXPECT_EQ(sightIcon.ModeTexture->mainTexture(), sight);
  EXPECT_TRUE(sightIcon.ModeTexture->gameObject().activeSelf());
  EXPECT_FALSE(sightIcon.EmptySprite->gameObject().activeSelf());
  EXPECT_FALSE(muzzleIcon.ModeTexture->gameObject().activeSelf()) << "nothing equipped";
  EXPECT_TRUE(muzzleIcon.EmptySprite->gameObject().activeSelf());
}

TEST_F(Skins, AnUnownedSkinOffersItsBundleMarketAndLowestPrice) {
  constexpr int kSkin = 18;
  PackBox::moneyNameForPack = [](int) { return std::optional<std::string>("1 $"); };
  auto bundle = std::make_shared<PackInfo>();
  bundle->id = 77;
  bundle->type = static_cast<int>(PackType::bundle);
  // The character skin comes first and the weapon skin second: the bundle must be found by the
  // second item, yet its label is expected to use the name of skin 2.
  bundle->items = {FastInventar(InventarType::skin, 2), FastInventar(InventarType::weaponSkin, kSkin)};
  PackBox::packs = std::vector<PackBox::Pack>{bundle};
  std::vector<int> shownBundles, marketViews;
  MarketDialogLinks& links = MarketDialogLinks::links();
  links.showBundle = [&](int pack) { shownBundles.push_back(pack); };
  links.showMarketView = [&](int skin) { marketViews.push_back(skin); };
  // Only skin 18 has a market price. Its 12.5 fills the {0} of the text with two decimals, giving
  // "from 12.50".
  links.lastMarketPrice = [](int skin) { return skin == kSkin ? std::optional<float>(12.5f) : std::nullopt; };
  LocalizeUtils::load("key;en\nui_minprice;from {0}\nui_colectionlabel[1];First\n");
  // Type 1 selects the text ui_colectionlabel[1], loaded above as "First".
  w.skin(kSkin).marketCaseType = static_cast<MarketCaseType>(1);
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  w.world.Step();
  ASSERT_TRUE(a.Click(menu->gameObject(), "u18"));
  EXPECT_TRUE(menu->_priceLabel->gameObject().activeSelf());
  EXPECT_EQ(menu->_priceLabel->text(), "from 12.50");
  EXPECT_EQ(menu->_collectionNameLabel->text(), "First");
  EXPECT_FALSE(menu->useButton->activeSelf()) << "not owned";
  ASSERT_TRUE(menu->_bundleButton->activeSelf());
  // The table loaded above has no ui_bundle row, so the expected text is built from the same
  // lookups instead of being written out.
  EXPECT_EQ(menu->_bundleNameLabel->text(), Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, 2) + "\"");
  ASSERT_TRUE(a.Click(menu->gameObject(), "bundle"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "market"));
  EXPECT_EQ(shownBundles, std::vector<int>{77});
  EXPECT_EQ(marketViews, std::vector<int>{kSkin});
  // The cancel cell has no price, collection or bundle.
  menu->onSelectWeapon(menu->_defaultItem.get());
  EXPECT_FALSE(menu->_priceLabel->gameObject().activeSelf());
  EXPECT_FALSE(menu->_collectionNameLabel->gameObject().activeSelf());
  EXPECT_FALSE(menu->_bundleButton->activeSelf());
}

TEST_F(Skins, AFindButtonNeedsACaseThePlayerCanOpen) {
  constexpr int kSkin = 18;
  const FastInventar found = data::CaseBox::FindForFI(FastInventar(InventarType::weaponSkin, kSkin));
  // A negative number means that no case drops the skin; otherwise it is an index into the item
  // descriptions, and the cast gives null if that item is not a case.
  auto* box = found.Num >= 0 ? dynamic_cast<CaseDescObj*>(w.is->itemDesc.at(static_cast<size_t>(found.Num)).get()) : nullptr;
  ASSERT_NE(box, nullptr) << "a shipped case drops the Viper's skin";
  using Fill = CaseDescObj::CaseFillType;
  // The fixture does not reset this clock, so it is kept here and put back at the end of the test.
  const auto clock = PackBox::now;
  PackBox::now = [] { return std::int64_t{1'000'000}; };
  struct Case {
    Fill fill;
    int price, rubin;
    double expire;
    RareType rare;
    bool available;
  };
  // The price that counts depends on the fill. Simple needs the ordinary price, so 4 rubin alone
  // is not enough; Gold accepts rubin but not for a secret skin; All accepts a secret skin once a
  // price is set. With the clock at 1,000,000, an expiry of 999,999 has passed and 1,000,001 has
  // not, while 0 means no expiry.
  for (const Case& c : std::vector<Case>{{Fill::Simple, 300, 0, 0, RareType::rare, true},
                                         {Fill::Simple, 0, 4, 0, RareType::rare, false},
                                         {Fill::Gold, 0, 4, 0, RareType::rare, true},
                                         {Fill::Gold, 0, 4, 0, RareType::secret, false},
                                         {Fill::All, 0, 0, 0, RareType::secret, false},
                                         {Fill::All, 0, 1, 0, RareType::secret, true},
                                         {Fill::Simple, 300, 0, 999'999, RareType::rare, false},
                                         {Fill::Simple, 300, 0, 1'000'001, RareType::rare, true}}) {
    box->FillType = c.fill;
    box->price = c.price;
    box->rubinPrice = c.rubin;
    box->ExpireTime = c.expire;
    box->PriceCaseType = RareCaseConfigObj::Cases::keyCase;
    w.skin(kSkin).rareType = c.rare;
    EXPECT_EQ(WSkinsMenu::CaseAvailable(kSkin), c.available)
        << static_cast<int>(c.fill) << " " << c.price << " " << c.rubin << " " << c.expire;
  }
  PackBox::now = clock;
}

}  // namespace
}  // namespace vexel
