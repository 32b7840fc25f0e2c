// Two players trade through the market's screens against the local back end.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/HistoryPage.h"
#include "game/ui/shop/market/MarketTesting.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

constexpr int kUrban = 0;  // P9's skin: standard rarity, collection 3

struct Flow : ::testing::Test, testing::MarketWorld {
  engine::SceneObject* screen = nullptr;
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  struct Player {
    int id = 0;
    std::string token;
  };

  // The local back end; each new player owns 12 copies of skin 0 and one charm (99).
  bool StartBackend(const std::string& tag) {
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json& f) { f["profile"]["wpu"] = {{"s0", 12}, {"s99", 1}}; }, tag);
    if (!local->started()) return false;
    ss->phpSecret = servers::backend::testing::kSecret;
    ss->phpServer = local->backend().server().Url();
    return true;
  }
  std::optional<nlohmann::json> Login(const std::string& uid) { return local->Login(uid, "secret-" + uid); }
  // The client becomes the player: its id, token, skins and gold as its login gives them.
  Player Become(const std::string& uid) {
    const auto params = Login(uid);
    if (!params) return {};
    Player p{std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>()};
    const int id = p.id;
    ss->playerIdSource = [id] { return id; };
    ss->secret_token = p.token;
    w.gps->WeaponsSkinsCount.Reset();
    WeaponSkins::Parse((*params)["wpu"]);
    w.gps->playerMoney3 = data::TryConvert::ToFloat((*params)["r"][39]);
    w.gps->playerMoney = data::TryConvert::ToInt32((*params)["r"][5]);
    return p;
  }

  void OpenMarket() {
    Plex2Menu::instance()->OpenTab(MarketplaceMenu::kName, true);
    screen = &Object(MarketplaceMenu::kName);
    Settle();
  }
  engine::SceneObject& Page(std::string_view name) { return *engine::ui::testing::FindByName(*screen, name); }
  // Sells one copy of the skin from the inventory page: the skin dialog, then the sell dialog.
  void SellFromInventory(const std::string& price) {
    ASSERT_TRUE(Click(*screen, "tab_inventory"));
    Settle();
    ASSERT_TRUE(Click(Page("InventoryPage"), "skin0"));
    engine::SceneObject& dialog = Object(MarketItemInteractionDialog::kName);
    ASSERT_TRUE(dialog.activeSelf());
    ASSERT_TRUE(Click(dialog, "sellSkin"));
    engine::SceneObject& sell = Object(ItemSellDialog::kName);
    ASSERT_TRUE(sell.activeSelf());
    sell.GetComponent<ItemSellDialog>()->inputPrice->set_value(price);
    ASSERT_TRUE(Click(sell, "sell"));
    Settle();
  }
  // The listing row of the skin view with that price.
  engine::SceneObject* Row(float price) {
    auto* view = Object(ViewItemMarketplaceMenu::kName).GetComponent<ViewItemMarketplaceMenu>();
    for (engine::Transform* t : view->grid->transform().children())
      if (auto* row = t->gameObject().GetComponent<MarketplaceSellItem>(); row && row->price == price && t->gameObject().activeSelf())
        return &t->gameObject();
    return nullptr;
  }
  std::string PostAs(const Player& p, const std::string& code, servers::backend::testing::Fields fields) {
    fields.emplace_back("id", std::to_string(p.id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", p.token);
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return local->backend().Post(fields);
  }
};

TEST_F(Flow, TwoPlayersSellBuyWithdrawAndCraftThroughClicks) {
  ASSERT_TRUE(StartBackend("flow"));
  Localize::ui_noSellMarketItem = "no sale";
  engine::LogCapture log;
  const Player c = Become("mob@c");
  const Player a = Become("mob@a");
  OpenMarket();

  // A puts three copies on sale.
  SellFromInventory("4");
  SellFromInventory("2.5");
  SellFromInventory("50");
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 9);

  // B finds the skin in the market row and its view.
  Become("mob@b");
  ASSERT_TRUE(Click(*screen, "tab_market"));
  Settle();
  ASSERT_TRUE(Click(Page("row0"), "item0"));
  Settle();
  engine::SceneObject& view = Object(ViewItemMarketplaceMenu::kName);
  ASSERT_TRUE(view.activeInHierarchy());
  EXPECT_FLOAT_EQ(MarketPage::LastPrices()[kUrban], 2.5f);
  ASSERT_NE(Row(4.0f), nullptr);
  ASSERT_TRUE(Click(*Row(4.0f), "buy"));
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 6.0f);
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 13);

  // Too little gold: the message, nothing sent, the button back on the next frame.
  engine::SceneObject* dear = Row(50.0f);
  ASSERT_NE(dear, nullptr);
  ASSERT_TRUE(Click(*dear, "buy"));
  EXPECT_EQ(ss->queuedCount(), 0u);
  EXPECT_FALSE(ss->waitingForAnswer);
  w.world.Step();
  EXPECT_TRUE(Object("dialog_message").activeSelf());
  Object("dialog_message").SetActive(false);
  auto* dearBuy = engine::ui::testing::FindByName(*dear, "buy")->GetComponent<engine::ui::Button>();
  EXPECT_TRUE(dearBuy->isEnabled());

  // A listing sold to someone else meanwhile: the answer hides its button.
  const std::string listings = PostAs(c, "1803", {{"sid", "0"}});
  const auto cheap = nlohmann::json::parse(listings)[0];
  ASSERT_EQ(cheap["price"], "2.50");
  ASSERT_EQ(PostAs(c, "1802", {{"oid", cheap["id"].get<std::string>()}, {"price", "2.50"}}), "1");
  engine::SceneObject* stale = Row(2.5f);
  ASSERT_NE(stale, nullptr);
  ASSERT_TRUE(Click(*stale, "buy"));
  Settle();
  EXPECT_FALSE(engine::ui::testing::FindByName(*stale, "buy")->activeSelf());
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 6.0f);

  // A's next history load brings 4.00 / 1.25 = 3.20 and 2.50 / 1.25 = 2.00; A withdraws the last listing.
  Become("mob@a");
  Plex2Menu::instance()->CloseTab(ViewItemMarketplaceMenu::kName);
  OpenMarket();
  ASSERT_TRUE(Click(*screen, "tab_history"));
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 15.2f);
  auto* history = Page("HistoryPage").GetComponent<HistoryPage>();
  std::vector<engine::SceneObject*> onSale;
  for (auto& [id, cell] : history->_items)
    if (cell && cell->gameObject().activeSelf()) onSale.push_back(&cell->gameObject());
  ASSERT_EQ(onSale.size(), 1u);
  EXPECT_FLOAT_EQ(onSale[0]->GetComponent<MarketItem>()->price, 50.0f);
  ASSERT_TRUE(Click(Page("HistoryPage"), onSale[0]->name()));
  engine::SceneObject& dialog = Object(MarketItemInteractionDialog::kName);
  ASSERT_TRUE(Object("cancelSelling").activeSelf());
  ASSERT_TRUE(Click(dialog, "cancelSelling"));
  Settle();
  EXPECT_EQ(history->_items.size(), 2u);
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 10);

  // Both second logins agree with what the screens showed.
  const auto againA = Login("mob@a"), againB = Login("mob@b");
  ASSERT_TRUE(againA && againB);
  EXPECT_EQ((*againA)["wpu"]["s0"], 10);
  EXPECT_EQ((*againA)["r"][39], "15.20");
  EXPECT_EQ((*againB)["wpu"]["s0"], 13);
  EXPECT_EQ((*againB)["r"][39], "6");

  // B crafts ten copies into a new skin from the inventory's skin dialog.
  Become("mob@b");
  ASSERT_TRUE(Click(*screen, "tab_inventory"));
  Settle();
  ASSERT_TRUE(Click(Page("InventoryPage"), "skin0"));
  ASSERT_TRUE(Click(dialog, "craft"));
  Settle();
  auto* craft = Object(CraftMenu::kName).GetComponent<CraftMenu>();
  ASSERT_TRUE(craft->gameObject().activeInHierarchy());
  ASSERT_EQ(craft->grid->transform().children().size(), 10u);
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(Click(craft->gameObject(), "copy0_" + std::to_string(k))) << k;
  EXPECT_EQ(craft->craftCountLabel->text(), "10/10");
  ASSERT_TRUE(Click(craft->gameObject(), "craftButton"));
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 3);  // taken off before the answer
  Settle();
  EXPECT_EQ(w.gps->playerMoney, 900);
  auto* shown = Plex2UI::Find<ViewWeaponMenu>(ViewWeaponMenu::kName);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->gameObject().activeSelf());
  const auto afterCraft = Login("mob@b");
  ASSERT_TRUE(afterCraft);
  EXPECT_EQ((*afterCraft)["wpu"]["s0"], 3);
  int crafted = 0;
  for (const char* id : {"6", "30", "57", "77", "84"}) {
    if ((*afterCraft)["wpu"].contains(std::string("s") + id)) {
      ++crafted;
      EXPECT_EQ(w.gps->WeaponsSkinsCount[std::stoi(id)], 1) << id;
    }
  }
  EXPECT_EQ(crafted, 1);

  // The back end refuses a craft of copies it does not hold (the client's count
  // is stale): the ten copies come back, nothing is crafted, nothing is paid.
  Become("mob@b");
  w.gps->WeaponsSkinsCount.Set(kUrban, 13);
  shown->gameObject().SetActive(false);
  OpenMarket();
  ASSERT_TRUE(Click(*screen, "tab_inventory"));
  Settle();
  ASSERT_TRUE(Click(Page("InventoryPage"), "skin0"));
  ASSERT_TRUE(Click(dialog, "craft"));
  Settle();
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(Click(craft->gameObject(), "copy0_" + std::to_string(k))) << k;
  ASSERT_TRUE(Click(craft->gameObject(), "craftButton"));
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 3);
  Settle();
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 13) << "the copies come back";
  EXPECT_EQ(w.gps->playerMoney, 900);
  EXPECT_FALSE(shown->gameObject().activeSelf()) << "no view of a refused craft";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the copies are given back"));
  const auto refused = Login("mob@b");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["wpu"]["s0"], 3);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Server Error"));
}

}  // namespace
}  // namespace vexel
