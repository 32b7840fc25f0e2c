// The shop's scrolled pages as a player meets them: each opens at its start
// with its first cells tappable, and a drag over the cells scrolls it.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopScroll : public testing::MenuClient {
 protected:
  bool AtShopPage(const char* toggle, const char* page) {
    return Tap(InUi("btn_Shop_menu_ZR2")) && RunUntil([] { return Shown("Shop_menu_ZR2"); }, 10) && Tap(InUi(toggle)) &&
           RunUntil([page] { return Shown(page); }, 10);
  }
  // The control lies where a tap reaches it: on screen and not clipped away.
  static bool Tappable(engine::SceneObject* control) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    return at && engine::ui::testing::HitsAt(*control, *at);
  }
};

TEST_F(ShopScroll, TheBundlesPageOpensAtItsStartWithEveryBundlesBuyButtonTappable) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(AtShopPage("toggleBundles", "Bundles"));
  Wait(0.5);
  EXPECT_TRUE(Tappable(InUi("bundle61/btnBuy")));
  EXPECT_TRUE(Tappable(InUi("bundle60/btnBuy")));
  // Each bundle's contents sit inside its own cell.
  for (const char* cell : {"bundle60", "bundle61"}) {
    engine::SceneObject* content = InUi(std::string(cell) + "/content0");
    EXPECT_TRUE(Tappable(content)) << cell;
  }
}

TEST_F(ShopScroll, ADragOverTheCurrencyPageBringsTheSilverProductsWithinReach) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(AtShopPage("toggleCurrency", "Currency"));
  Wait(0.5);
  engine::SceneObject* clip = InUi("Currency/scroll");
  auto* view = clip ? clip->GetComponent<engine::ui::ScrollView>() : nullptr;
  ASSERT_NE(view, nullptr);
  const engine::ui::Panel& panel = *view->panel();
  const engine::Vector4 area = panel.finalClipRegion();
  ASSERT_GT(view->bounds().size().x, area.z) << "the page is wider than its clip";
  EXPECT_NEAR(view->bounds().min().x, area.x - area.z * 0.5f + panel.clipSoftness.x, 1.0f)
      << "the page opens at its start";
  ASSERT_TRUE(Tappable(InUi("gold/product0")));
  // The silver column runs on past the clip's right edge: a drag to the left
  // over the gold cells brings it in.
  engine::SceneObject* silver = InUi("silver/product0");
  ASSERT_NE(silver, nullptr);
  const auto before = engine::ui::testing::ScreenPointOf(*silver);
  const auto from = engine::ui::testing::ScreenPointOf(*InUi("gold/product0"));
  ASSERT_TRUE(before && from);
  DragFrom(*from, {-600, 0});
  const auto after = engine::ui::testing::ScreenPointOf(*silver);
  ASSERT_TRUE(after.has_value());
  EXPECT_LT(after->x, before->x - 50) << "the page follows the finger";
  EXPECT_GT(view->GetDragAmount().x, 0.99f) << "a long drag ends at the page's end";
  EXPECT_TRUE(Tappable(silver));
}

}  // namespace
}  // namespace vexel
