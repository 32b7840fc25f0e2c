// The character tab, clicked against the local back end.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/data/DressDescObj.h"
#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/progress/CustomCharMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

struct Installed {
  Installed() { InstallArsenalProgressLinks(); }
  ~Installed() { UIRootBuilder::ClearRegistrations(); }
};

constexpr int kGhost = 1;        // 500 money here; wears TacGloves (2) by default
constexpr int kFingerless = 3;   // hand clothes, linked here to a market gloves skin
constexpr int kGlovesSkin = 104;

// A player who holds clothes 2 and 3.
struct Character : ::testing::Test {
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) { f["profile"]["clothesCounts"] = "0;0;1;1"; },
                                                 "arsenal-character"};
  CustomCharMenu* menu = nullptr;

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@character", "secret-character")));
    w.gps->playerMoney = 1000;
    w.gps->skinPrice[kGhost] = PriceValue(500, false);
    w.gps->playerHasSkins[0] = 1;
    w.gps->playerHasClothes.assign(16, 0);
    w.gps->playerHasClothes[2] = w.gps->playerHasClothes[kFingerless] = 1;
    w.is->Dress(kFingerless)->SkinDescObj = WeaponSkins::Get(kGlovesSkin);
    MenuRoomLinks::links().applyDress = [](int, const std::vector<int>&, int) {};
    menu = Plex2Menu::instance()->OpenTab<CustomCharMenu>(CustomCharMenu::kName, true);
    ASSERT_NE(menu, nullptr);
    w.world.Step();
  }
  void TearDown() override { w.is->Dress(kFingerless)->SkinDescObj = nullptr; }
  bool Click(std::string_view name) { return a.Click(menu->gameObject(), name); }
};

TEST_F(Character, TheTeamTogglesPreviewTheLookInEitherColourOnSkinsOnly) {
  std::vector<int> teams;
  MenuRoomLinks::links().applyDress = [&teams](int, const std::vector<int>&, int team) { teams.push_back(team); };
  ASSERT_TRUE(Click("team_blue"));
  ASSERT_TRUE(Click("team_red"));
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
  a.Settle();
  EXPECT_EQ(w.gps->playerHasSkins[kGhost], 1);
  EXPECT_EQ(w.gps->playerMoney, 500);
  ASSERT_TRUE(Click("c1"));
  ASSERT_TRUE(menu->apply->activeSelf());
  ASSERT_TRUE(Click("apply"));
  a.Settle();
  EXPECT_EQ(w.gps->playerSkin, kGhost);
  EXPECT_EQ(local.Login("mob@character", "secret-character")->at("r")[18], "1");
}

TEST_F(Character, OnlyOwnedClothesAreSaved) {
  menu->_filterToggles[1]->set_value(true);  // hand clothes
  w.world.Step();
  ASSERT_TRUE(Click("c3"));
  EXPECT_EQ(menu->tempClothes[1], kFingerless) << "previewed";
  EXPECT_FALSE(menu->apply->activeSelf()) << "its market skin is not held";
  EXPECT_EQ(menu->ClothesToSave()[1], -1) << "put back to the profile's entry";
  w.gps->WeaponsSkinsCount.Set(kGlovesSkin, 1);
  ASSERT_TRUE(Click("c3"));
  ASSERT_TRUE(menu->apply->activeSelf());
  ASSERT_TRUE(Click("apply"));
  a.Settle();
  EXPECT_EQ(w.gps->playerClothes().at(1), kFingerless);
  EXPECT_EQ(local.Login("mob@character", "secret-character")->at("r")[24], "-1;3;-1;-1;-1;-1;-1;-1");
  // Choosing the default cell saves -1 for the type.
  ASSERT_TRUE(Click("default"));
  EXPECT_EQ(menu->ClothesToSave()[1], -1);
}

}  // namespace
}  // namespace vexel
