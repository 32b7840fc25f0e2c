// The character tab, clicked against the local back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/CharDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/PackBox.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/progress/CustomCharMenu.h"
#include "game/ui/arsenal/view/MarketDialogLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Installs the links the screen calls through, and on destruction clears the process-wide state
// that the installation and the tests leave behind: builder registrations, dialog links, bundle
// packs and text tables. Without that, a hook set by one test, which may capture that test's
// locals, would still be there for the next one.
struct Installed {
  Installed() { InstallArsenalProgressLinks(); }
  ~Installed() {
    UIRootBuilder::ClearRegistrations();
    MarketDialogLinks::links() = {};
    PackBox::packs.reset();
    PackBox::moneyNameForPack = nullptr;
    Localize::Reset();
  }
};

constexpr int kGhost = 1;        // 500 money here; wears TacGloves (2) by default
constexpr int kFingerless = 3;   // hand clothes, linked here to a market gloves skin
constexpr int kGlovesSkin = 104;

// A player who holds clothes 2 and 3.
struct Character : ::testing::Test {
  // Declared first, so it is built before the world and destroyed after it; the links are in place
  // for the whole life of everything below.
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  // The position in the list is the clothes id: in "0;0;1;1" ids 0 and 1 have no copy, and 2 and 3
  // have one each.
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) { f["profile"]["clothesCounts"] = "0;0;1;1"; },
                                                 "arsenal-character"};
  CustomCharMenu* menu = nullptr;

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@character", "secret-character")));
    // These values are written after Connect and before OpenTab, because opening the tab already
    // reads the profile to fill its working copy and its grid.
    w.gps->playerMoney = 1000;
    w.gps->skinPrice[kGhost] = PriceValue(500, false);
    w.gps->playerHasSkins[0] = 1;
    w.gps->playerHasClothes.assign(16, 0);
    w.gps->playerHasClothes[2] = w.gps->playerHasClothes[kFingerless] = 1;
    // With this link, holding clothes 3 is no longer enough to wear it: the menu's DressOwned asks
    // for a copy of market skin 104 as well.
    w.is->Dress(kFingerless)->SkinDescObj = WeaponSkins::Get(kGlovesSkin);
    // Opening the tab dresses the room at once, so an empty hook has to be there beforehand; tests
    // that care about the look replace it.
    MenuRoomLinks::links().applyDress = [](int, const std::vector<int>&, int) {};
    menu = Plex2Menu::instance()->OpenTab<CustomCharMenu>(CustomCharMenu::kName, true);
    ASSERT_NE(menu, nullptr);
    w.world.Step();
  }
  // The link was made on the inventory's own description object, so it is undone here and not left
  // to the fixture's members.
  void TearDown() override { w.is->Dress(kFingerless)->SkinDescObj = nullptr; }
  bool Click(std::string_view name) { return a.Click(menu->gameObject(), name); }
};

TEST_F(Character, TheTeamTogglesPreviewTheLookInEitherColourOnSkinsOnly) {
  std::vector<int> teams;
  MenuRoomLinks::links().applyDress = [&teams](int, const std::vector<int>&, int team) { teams.push_back(team); };
  ASSERT_TRUE(Click("team_blue"));
  ASSERT_TRUE(Click("team_red"));
  // Index 1 is blue and 0 is red. One entry per click shows that the toggle being switched off
  // does not dress the room as well.
  EXPECT_EQ(teams, (std::vector<int>{1, 0}));
  engine::SceneObject& blue = menu->_teamColorPreviewToggles[1]->gameObject();
  EXPECT_TRUE(blue.activeSelf());
  ASSERT_TRUE(Click("filter1"));  // clothes
  EXPECT_FALSE(blue.activeSelf());
  ASSERT_TRUE(Click("filter0"));
  EXPECT_TRUE(blue.activeSelf());
  // Shown again: the red team first.
  ASSERT_TRUE(Click("team_blue"));
  menu->gameObject().SetActive(false);
  // Hiding the tab dresses the room once more, still with the blue team chosen; that entry is
  // dropped so that the check below sees just the reopening.
  teams.clear();
  menu->gameObject().SetActive(true);
  ASSERT_FALSE(teams.empty());
  EXPECT_EQ(std::count(teams.begin(), teams.end(), 0), static_cast<long>(teams.size())) << "dressed in red";
  EXPECT_TRUE(menu->_teamColorPreviewToggles[0]->value());
}

TEST_F(Character, ASkinIsBoughtAndWorn) {
  ASSERT_TRUE(Click("c1"));
  EXPECT_TRUE(menu->price->gameObject().activeSelf());
  EXPECT_FALSE(menu->apply->activeSelf()) << "not owned";
  ASSERT_TRUE(Click("buy"));
  // The purchase goes to the back end, so the profile is checked after the answer has been
  // handled.
  a.Settle();
  EXPECT_EQ(w.gps->playerHasSkins[kGhost], 1);
  // 1000 held at the start less the price of 500.
  EXPECT_EQ(w.gps->playerMoney, 500);
  // Selecting the cell again works out its state afresh: now owned and not yet worn, which is what
  // shows the apply button.
  ASSERT_TRUE(Click("c1"));
  ASSERT_TRUE(menu->apply->activeSelf());
  ASSERT_TRUE(Click("apply"));
  a.Settle();
  EXPECT_EQ(w.gps->playerSkin, kGhost);
  // A fresh login reads what the back end stored, not the client's copy; entry 18 of the answer
  // holds the worn skin as text.
  EXPECT_EQ(local.Login("mob@character", "secret-character")->at("r")[18], "1");
}

// The home menu opens its own tab and has the unsaved preview dropped.
TEST_F(Character, TheHomeMenusCallReloadsTheWorkingCopy) {
  auto* home = Plex2Menu::instance()->OpenTab<CustomCharMenu>(CustomCharMenu::kHomeName, true);
  ASSERT_NE(home, nullptr);
  w.world.Step();
  // Click searches below menu, so it is pointed at the home tab, a second instance of the same
  // screen with its own working copy.
  menu = home;
  ASSERT_TRUE(Click("c1"));
  ASSERT_EQ(home->playerSkin, kGhost) << "previewed";
  MenuHooks::Call(MenuHooks::hooks().sendSelectItemId, "sendSelectItemId", w.gps->playerSkin);
  EXPECT_EQ(home->playerSkin, w.gps->playerSkin);
}

// Pictures and models that arrive later dress the preview again, in the look
// being tried on, not the saved one; a hidden screen leaves the room alone.
TEST_F(Character, NewAssetsDressThePreviewAgainInTheWorkingCopy) {
  ASSERT_TRUE(Click("c1"));
  // The saved skin has to differ from the previewed one, or the check below could not tell the two
  // looks apart.
  ASSERT_NE(w.gps->playerSkin, kGhost);
  std::vector<int> dressed;
  MenuRoomLinks::links().applyDress = [&dressed](int skin, const std::vector<int>&, int) { dressed.push_back(skin); };
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(2)});
  // The handler waits for the end of the frame before it dresses, so nothing is recorded until the
  // world has stepped.
  w.world.Step();
  EXPECT_EQ(dressed, std::vector<int>{kGhost});
  menu->gameObject().SetActive(false);
  // Hiding the tab dresses the room in the saved look; that call is not the one under test.
  dressed.clear();
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(2)});
  w.world.Step();
  EXPECT_TRUE(dressed.empty());
}

// A skin new to the player carries the new-item sign on its cell until it is tapped.
TEST_F(Character, ANewSkinsCellShowsTheNewItemSignUntilTapped) {
  Plex2UI::ToggleFIMark(InventarType::skin, kGhost, true);
  // Closing and reopening rebuilds the cells, so the marker is placed with the mark already set.
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  w.world.Step();
  // Answers false for a cell that is not found, as well as for one without a marker or with its
  // marker switched off.
  const auto sign = [this](std::string_view cell) {
    engine::SceneObject* c = engine::ui::testing::FindByName(menu->gameObject(), cell);
    auto* marker = c != nullptr ? c->GetComponent<CharItem>()->_hotMarker.get() : nullptr;
    return marker != nullptr && marker->marker && marker->marker->activeSelf();
  };
  EXPECT_TRUE(sign("c" + std::to_string(kGhost)));
  EXPECT_FALSE(sign("c0"));
  ASSERT_TRUE(Click("c" + std::to_string(kGhost)));
  w.world.Step();
  EXPECT_FALSE(sign("c" + std::to_string(kGhost)));
}

TEST_F(Character, OnlyOwnedClothesAreSaved) {
  // Switching the toggle on runs the filter handler, which rebuilds the grid for clothes type 1.
  menu->_filterToggles[1]->set_value(true);  // hand clothes
  w.world.Step();
  ASSERT_TRUE(Click("c3"));
  EXPECT_EQ(menu->tempClothes[1], kFingerless) << "previewed";
  EXPECT_FALSE(menu->apply->activeSelf()) << "its market skin is not held";
  // Slot 1 of the working copy holds 3, which is not owned, so the profile's own entry for that
  // slot, -1, is what would be saved.
  EXPECT_EQ(menu->ClothesToSave()[1], -1) << "put back to the profile's entry";
  // One copy of the linked market skin is all it takes for clothes 3 to count as owned.
  w.gps->WeaponsSkinsCount.Set(kGlovesSkin, 1);
  ASSERT_TRUE(Click("c3"));
  ASSERT_TRUE(menu->apply->activeSelf());
  ASSERT_TRUE(Click("apply"));
  a.Settle();
  EXPECT_EQ(w.gps->playerClothes().at(1), kFingerless);
  // The stored list has one entry per clothes type; 3 stands in slot 1, and the untouched slots
  // keep -1.
  EXPECT_EQ(local.Login("mob@character", "secret-character")->at("r")[24], "-1;3;-1;-1;-1;-1;-1;-1");
  // Choosing the default cell saves -1 for the type.
  ASSERT_TRUE(Click("default"));
  EXPECT_EQ(menu->ClothesToSave()[1], -1);
}

TEST_F(Character, SkinsAndClothesEachHaveTheirCameraAndClothesTurnInTheWeaponsRoom) {
  std::vector<engine::Camera*> cameras;
  MenuRoomLinks::links().setRoomCamera = [&cameras](engine::Camera* c) { cameras.push_back(c); };
  ASSERT_TRUE(Click("filter1"));  // hand clothes
  EXPECT_EQ(cameras, std::vector<engine::Camera*>{menu->_dressCamera.get()});
  EXPECT_FALSE(menu->_characterCamera->gameObject().activeSelf());
  ASSERT_TRUE(Click("c3"));
  EXPECT_EQ(a.room->CurrentDressId(), kFingerless) << "the clothes item in the weapons room";
  const engine::Quaternion before = a.room->transform().localRotation();
  ASSERT_TRUE(engine::ui::testing::Drag(w.world, menu->gameObject(), "drag", {200, 0}));
  // The drag changes the target angle alone; the room eases towards it frame by frame, so time has
  // to pass before the rotation differs.
  w.world.StepSeconds(1.0f);
  EXPECT_NE(a.room->transform().localRotation(), before) << "the drag turns the weapons room";
  ASSERT_TRUE(Click("filter0"));
  EXPECT_EQ(cameras.back(), menu->_characterCamera.get());
  EXPECT_FALSE(menu->_dressCamera->gameObject().activeSelf());
}

TEST_F(Character, AHiddenSkinHeldByABundleIsListedWithItsBundleButton) {
  const auto& skins = w.is->chars.front()->skins;
  ASSERT_GE(skins.size(), 3u);
  SkinDescObj& hidden = *skins.back();
  // Hidden, in no case and priced 0, the skin has no way into the list except through a bundle,
  // which is what the rest of the test adds.
  hidden.hidden = true;
  hidden.caseType = CaseType::none;
  w.gps->skinPrice.at(static_cast<size_t>(hidden.id)) = PriceValue(0, false);
  const std::string cell = "c" + std::to_string(hidden.id);
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  w.world.Step();
  EXPECT_EQ(engine::ui::testing::FindByName(menu->grid->gameObject(), cell), nullptr) << "in no bundle";

  PackBox::moneyNameForPack = [](int) { return std::optional<std::string>("1 $"); };
  auto bundle = std::make_shared<PackInfo>();
  bundle->id = 88;
  bundle->type = static_cast<int>(PackType::bundle);
  bundle->items = {FastInventar(InventarType::skin, hidden.id)};
  PackBox::packs = std::vector<PackBox::Pack>{bundle};
  std::vector<int> shown;
  MarketDialogLinks::links().showBundle = [&shown](int pack) { shown.push_back(pack); };
  // The menu reads which skins the bundles hold when it is enabled, so the tab has to be reopened
  // after the packs change.
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  w.world.Step();
  ASSERT_TRUE(Click(cell));
  EXPECT_FALSE(menu->price->gameObject().activeSelf()) << "no price";
  ASSERT_TRUE(menu->_showBundleButton->activeSelf());
  EXPECT_EQ(menu->_bundleNameLabel->text(),
            Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, hidden.id) + "\"");
  ASSERT_TRUE(Click("bundle"));
  EXPECT_EQ(shown, std::vector<int>{88});
  hidden.hidden = false;
}

TEST_F(Character, ClothesOfAMarketSkinShowItsCollectionLowestPriceAndWhereToFindIt) {
  LocalizeUtils::load("key;en\nui_minprice;from {0}\nui_colectionlabel[1];First\n");
  WSkinDescObj& gloves = *WeaponSkins::Get(kGlovesSkin);
  // The description is shared inventory data, so the old collection is kept to be put back at the
  // end.
  const MarketCaseType collection = gloves.marketCaseType;
  gloves.marketCaseType = static_cast<MarketCaseType>(1);
  std::vector<int> market, cases;
  MarketDialogLinks& links = MarketDialogLinks::links();
  links.showMarketView = [&market](int skin) { market.push_back(skin); };
  links.showHighlightedSkinCases = [&cases](int skin) { cases.push_back(skin); };
  // Only the gloves skin has a price; 3.2 is shown with two decimals and put into the "from {0}"
  // text, which gives "from 3.20".
  links.lastMarketPrice = [](int skin) { return skin == kGlovesSkin ? std::optional<float>(3.2f) : std::nullopt; };
  ASSERT_TRUE(Click("filter1"));
  CharItem* fingerless = engine::ui::testing::FindByName(menu->grid->gameObject(), "c3")->GetComponent<CharItem>();
  ASSERT_NE(fingerless, nullptr);
  EXPECT_TRUE(fingerless->lockSprite->activeSelf()) << "its market skin is not held";
  ASSERT_TRUE(Click("c3"));
  EXPECT_EQ(menu->_priceLabel->text(), "from 3.20");
  EXPECT_EQ(menu->_collectionNameLabel->text(), "First");
  EXPECT_TRUE(menu->_collectionNameLabel->gameObject().activeSelf());
  ASSERT_TRUE(Click("market"));
  ASSERT_TRUE(Click("find"));
  EXPECT_EQ(market, std::vector<int>{kGlovesSkin});
  EXPECT_EQ(cases, std::vector<int>{kGlovesSkin});
  // The type's default item has neither.
  ASSERT_TRUE(Click("default"));
  EXPECT_FALSE(menu->_findOnMarketButton->activeSelf());
  EXPECT_FALSE(menu->_findInCaseButton->activeSelf());
  EXPECT_FALSE(menu->_priceLabel->gameObject().activeSelf());
  EXPECT_FALSE(menu->_collectionNameLabel->gameObject().activeSelf());
  gloves.marketCaseType = collection;
}

TEST_F(Character, SkinCellsShowTheirNameIconAndLock) {
  auto ghost = testing::CellWorld::Texture("ghost");
  Vexel::RM->inventarSkinsTex.Preset(kGhost, ghost);
  // Cells set their pictures only when this flag is on; names and locks do not depend on it.
  Vexel::RM->minASS2 = true;
  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  CharItem* cell = engine::ui::testing::FindByName(menu->grid->gameObject(), "c1")->GetComponent<CharItem>();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->_itemTexture->mainTexture(), ghost);
  EXPECT_EQ(cell->_nameLabel->text(), Localize::At(Localize::skinName, kGhost));
  EXPECT_TRUE(cell->lockSprite->activeSelf()) << "no copy held";
  CharItem* own = engine::ui::testing::FindByName(menu->grid->gameObject(), "c0")->GetComponent<CharItem>();
  ASSERT_NE(own, nullptr);
  // SetUp gave the player one copy of skin 0, so its cell has no lock.
  EXPECT_FALSE(own->lockSprite->activeSelf());
}

}  // namespace
}  // namespace vexel
