// The shop screen as the home screen's loadout tab: editing outside a battle
// and what its close sends to the back end.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/ShopProducts.h"
#include "game/ui/battle/UiBattleLinks.h"
#include "game/ui/frame/MenuTesting.h"

namespace vexel {
namespace {

TEST(HomeLoadout, TheTabsCloseSendsTheSetAndTheSetsOnlyWhenTheyChanged) {
  testing::MenuWorld w;
  InstallUiBattleLinks();
  w.is->weaponParams.clear();
  for (WeaponGroup group : {WeaponGroup::assault, WeaponGroup::pistol, WeaponGroup::melee}) {
    auto p = std::make_shared<WeaponParamsObj>();
    p->id = static_cast<int>(w.is->weaponParams.size());
    p->weaponGroup = group;
    w.is->weaponParams.push_back(p);
  }
  for (auto& set : w.gps->FastInventarABC) {
    set.fill(FastInventar::NONE);
    set[0] = FastInventar(InventarType::weapons, 0);
    set[1] = FastInventar(InventarType::weapons, 1);
    set[2] = FastInventar(InventarType::weapons, 2);
  }
  w.gps->CachedFastInventarABC = w.gps->FastInventarABC;
  w.gps->SelectedInventorySetIndex = 0;
  w.Load("MainMenu");
  // The offers the menu opens with stand over the home screen.
  if (engine::SceneObject* offers = engine::ui::testing::FindByName(*w.Root(), "OffersPopup")) offers->SetActive(false);
  w.Frame();
  ASSERT_TRUE(w.Click("loadout"));
  w.Frame();
  ASSERT_TRUE(w.Shown("BattleShop"));
  IBattleShop* shop = BattleShopMenu::Instance();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->shopMenu()->CurrentSetIndex, 0);
  ASSERT_TRUE(w.Click("setB"));
  ASSERT_TRUE(w.Click("loadout1"));
  EXPECT_EQ(shop->shopMenu()->LoadoutItemIndex, 1);
  w.Key(engine::KeyCode::Escape);  // back: the tab closes
  w.Frames(5);
  EXPECT_FALSE(w.Shown("BattleShop"));
  EXPECT_EQ(w.gps->SelectedInventorySetIndex, 1);
  EXPECT_EQ(w.Requests(669).size(), 1u);

  // Reopened and closed with nothing changed: nothing more is sent.
  const size_t sets = w.Requests(668).size();
  ASSERT_TRUE(w.Click("loadout"));
  w.Frame();
  ASSERT_TRUE(w.Shown("BattleShop"));
  w.Key(engine::KeyCode::Escape);
  w.Frames(5);
  EXPECT_EQ(w.Requests(669).size(), 1u);
  EXPECT_EQ(w.Requests(668).size(), sets);
}

}  // namespace
}  // namespace vexel
