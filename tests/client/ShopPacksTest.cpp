// The packs the back end sells outside the bundles page, as a player of the
// assembled client meets them: the stocks page's pack of the day with its
// countdown to midnight, the home screen's event-pack button and its dialog,
// the double-drop offer's notice, and a pack's clothes.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/PackBox.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/BigPackShop.h"
#include "game/ui/shop/pages/EventPackButton.h"
#include "game/ui/shop/pages/OfferPopups.h"
#include "game/ui/shop/pages/PackDialog.h"
#include "sdk/store/DeviceStore.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopPacks : public testing::MenuClient {
 protected:
  // The player still lacks the pack's first item.
  static bool Lacks(int pack) { return PackBox::ValidateType0(PackBox::FindPack(pack)->items); }
  // The control lies where a tap reaches it: on screen and not clipped away.
  static bool Tappable(engine::SceneObject* control) {
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    return at && engine::ui::testing::HitsAt(*control, *at);
  }
};

// The featured pack of the day: its weapon by name with the weapon's figures, the
// grenades counted, the time to local midnight, and a buy button that goes once
// the store's purchase has brought the weapon.
TEST_F(ShopPacks, ThePackOfTheDayCountsDownToMidnightAndLosesItsButtonOnceBought) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Lacks(90));
  ASSERT_TRUE(Tap(InUi("home_stocks")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  Wait(0.5);
  engine::SceneObject* cell = InUi("Stocks/pack90");
  ASSERT_TRUE(cell && cell->activeInHierarchy());
  auto* shop = cell->GetComponent<BigPackShop>();
  ASSERT_TRUE(shop && shop->info);
  EXPECT_EQ(shop->info->id, 90);
  EXPECT_EQ(InUi("Stocks/pack91"), nullptr) << "the event pack is no featured pack";

  EXPECT_EQ(Text("pack90/title"), Localize::T("ui_packshopitemtitleday"));
  const long long before = BigPackShop::SecondsToMidnight(std::time(nullptr));
  Wait(1.2);
  const std::string shown = Text("pack90/timer");
  const long long after = BigPackShop::SecondsToMidnight(std::time(nullptr));
  EXPECT_TRUE(shown == BigPackShop::FormatLeft(after) || shown == BigPackShop::FormatLeft(after + 1) ||
              shown == BigPackShop::FormatLeft(before))
      << shown;
  EXPECT_EQ(BigPackShop::FormatLeft(30), "0:00:30");
  EXPECT_EQ(BigPackShop::FormatLeft(86399), "23:59:59");

  EXPECT_EQ(Text("pack90/icon0/count"), Localize::At(Localize::weaponNames, 2));
  EXPECT_EQ(Text("pack90/icon1/count"), "x3");
  EXPECT_FALSE(Shown("pack90/icon2"));
  const auto figures = WeaponInfo::ToScreen(WeaponUpgrade::getUpgradeData(2, std::nullopt, -1, -1).upgradeValue);
  ASSERT_EQ(figures.size(), 7u);
  for (size_t i = 0; i < figures.size(); ++i)
    EXPECT_EQ(Text("pack90/ttx" + std::to_string(i) + "/value"), WeaponInfo::NumberText(figures[i])) << i;
  EXPECT_NE(figures[0], 0.0f) << "the weapon has a damage";
  // The pack offer of a character bundle sells no weapon: its figures' rows stay hidden.
  EXPECT_FALSE(Shown("offer2/ttx0"));

  const std::string price = Text("pack90/btnBuy/price");
  EXPECT_EQ(price, engine::Format(Localize::ui_buy_for.value_or("{0}"), "$0.99"));
  // The page runs on past the screen's right edge: drags over the first cell bring the pack in.
  DismissDialogs();
  for (int drag = 0; drag < 3 && !Tappable(InUi("pack90/btnBuy")); ++drag) {
    const auto from = engine::ui::testing::ScreenPointOf(*InUi("offer2/background"));
    ASSERT_TRUE(from.has_value());
    DragFrom(*from, {-300, 0});
    Wait(0.5);
  }
  ASSERT_TRUE(Tap(InUi("pack90/btnBuy")));
  ASSERT_TRUE(RunUntil([] { return !Lacks(90); }, 15)) << "the store's purchase brings the weapon";
  EXPECT_TRUE(RunUntil([] { return !Shown("pack90/btnBuy"); }, 5));
  EXPECT_TRUE(Shown("pack90/title"));
}

// The home screen's event-pack button opens the event pack's own dialog with its
// price and its price before the sale; the dialog's buy button sells it.
TEST_F(ShopPacks, TheEventPackButtonOpensTheEventPacksDialog) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  engine::SceneObject* button = InUi("home/eventPack");
  ASSERT_TRUE(button && button->activeInHierarchy());
  auto* event = button->GetComponent<EventPackButton>();
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(Shown("eventPack/decor"));
  ASSERT_TRUE(RunUntil([&] { return event->info != nullptr; }, 5));
  EXPECT_EQ(event->info->id, HalloweenpackDialog::kEventPackId);

  ASSERT_TRUE(Tap(button));
  ASSERT_TRUE(RunUntil([] { return Shown(HalloweenpackDialog::kName); }, 10));
  auto* dialog = InUi(HalloweenpackDialog::kName)->GetComponent<HalloweenpackDialog>();
  ASSERT_TRUE(dialog && dialog->info);
  EXPECT_EQ(dialog->info->id, 91);
  EXPECT_EQ(Text("dialog_halloweenpack/btnBuy/price"), "$0.99");
  EXPECT_EQ(Text("dialog_halloweenpack/oldPrice"), "$1.98");
  auto* buy = InUi("dialog_halloweenpack/btnBuy")->GetComponent<engine::ui::Button>();
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->isEnabled()) << "the player lacks the pack's weapon";

  sdk::store::DeviceStore::purchases.clear();
  ASSERT_TRUE(Tap(InUi("dialog_halloweenpack/btnBuy")));
  EXPECT_TRUE(RunUntil([] { return !Shown(HalloweenpackDialog::kName); }, 5));
  ASSERT_EQ(sdk::store::DeviceStore::purchases.size(), 1u);
  EXPECT_EQ(sdk::store::DeviceStore::purchases[0], "91.pack");
  // Once the weapon is the player's, the button opens nothing.
  ASSERT_TRUE(RunUntil([] { return !Lacks(91); }, 15));
  DismissDialogs();
  ASSERT_TRUE(Tap(button));
  Wait(0.5);
  EXPECT_FALSE(Shown(HalloweenpackDialog::kName));
}

// A pack that also holds clothes: once the store's purchase goes through, the
// pack's answer brings the clothes' counts with the weapon, so the wardrobe owns them.
TEST_F(ShopPacks, APacksClothesAreOwnedOnceItsPurchaseIsAnswered) {
  ASSERT_TRUE(StartUp(false, false, EditedFixture([](nlohmann::json& f) {
                        for (nlohmann::json& pack : f["service"]["pcs"])
                          if (pack["id"] == 91) pack["value"] = "w3;1;i3;5;c2;1";
                      })));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_GT(Vexel::GPS->playerHasClothes.size(), 2u);
  ASSERT_EQ(Vexel::GPS->playerHasClothes[2], 0);
  engine::SceneObject* button = InUi("home/eventPack");
  ASSERT_TRUE(button && button->activeInHierarchy());
  ASSERT_TRUE(RunUntil([&] { return button->GetComponent<EventPackButton>()->info != nullptr; }, 5));
  ASSERT_TRUE(Tap(button));
  ASSERT_TRUE(RunUntil([] { return Shown(HalloweenpackDialog::kName); }, 10));
  ASSERT_TRUE(Tap(InUi("dialog_halloweenpack/btnBuy")));
  ASSERT_TRUE(RunUntil([] { return !Lacks(91); }, 15)) << "the store's purchase brings the weapon";
  EXPECT_TRUE(RunUntil([] { return Vexel::GPS->playerHasClothes[2] == 1; }, 5)) << "and the clothes";
  EXPECT_EQ(Vexel::GPS->playerHasClothes[1], 0) << "nothing else";
}

// A back end that runs a double drop: its offer has its home cell, which opens its notice.
TEST_F(ShopPacks, TheDoubleDropOffersCellOpensItsNotice) {
  ASSERT_TRUE(StartUp(
      false, false, EditedFixture([](nlohmann::json& f) {
        f["service"]["offer"].push_back({{"id", 5}, {"type", 3}, {"expire", "2035-01-01 00:00:00"}, {"params", "x2"}});
      })));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(RunUntil([] { return Shown("home/offer5"); }, 10));
  auto* cell = InUi("home/offer5")->GetComponent<UIOfferItem>();
  ASSERT_TRUE(cell && cell->offer);
  EXPECT_EQ(cell->offer->type, 3);
  ASSERT_TRUE(Tap(InUi("home/offer5")));
  ASSERT_TRUE(RunUntil([] { return Shown(OfferDialogX2::kName); }, 10));
  EXPECT_NE(InUi(OfferDialogX2::kName)->GetComponent<OfferDialogX2>(), nullptr);
  EXPECT_EQ(Text("dialog_offer_3/title"), Localize::T("ui_offerdropx2"));
  ASSERT_TRUE(Tap(InUi("dialog_offer_3/btnOk")));
  EXPECT_TRUE(RunUntil([] { return !Shown(OfferDialogX2::kName); }, 5));
}

}  // namespace
}  // namespace vexel
