/*
 * Builds the shop tab and ties the shop's pages, dialogs and tiles to the menus through builders
 * registered by name and through hooks. InstallShopPagesLinks creates no widgets itself: it hands
 * builders to UIRootBuilder and fills the link functions that other menu code calls. When the
 * shop's builder runs, BuildShop lets EpicShopMenu create the tabs and tables and then fills them
 * page by page. The hooks look up their component or the shop tab at the moment of the call, so
 * they can be installed before any of these objects exist.
 */
#include "game/ui/shop/pages/ShopPagesInstall.h"

#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/cases/RevardedOrFreeStaff.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CaseKeys.h"
#include "game/ui/shop/pages/CasesPage.h"
#include "game/ui/shop/pages/CurrencyPages.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/pages/EventPackButton.h"
#include "game/ui/shop/pages/OfferPopups.h"
#include "game/ui/shop/pages/PackDialog.h"
#include "game/ui/shop/pages/PageStocks.h"
#include "game/ui/shop/pages/PresentationWidget.h"
#include "game/ui/shop/pages/SpecialItemsMenu.h"
#include "game/ui/shop/pages/UIPackItem.h"
#include "game/ui/shop/pages/WeaponExpShop.h"
#include "game/ui/shop/widgets/CheckBoostX2.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/VIPDialog30.h"

namespace vexel {
namespace {

constexpr int kCurrencyProducts = 4;
constexpr int kKeyShopRows = 3;
// The number of offer anchors; on a day with fewer packs the spare ones are hidden.
constexpr int kBlackMarketOffers = 6;

// The boost page: the double weapon-experience indicator above, the experience
// cards and the doubler on the left, the VIP offer on the right.
void BuildBoostPage(engine::SceneObject& page) {
  CheckBoostX2::Build(page).transform().set_localPosition({0, 250, 0});
  WeaponExpShop::Build(page).transform().set_localPosition({-330, 40, 0});
  engine::SceneObject& vip = engine::ui::Tools::AddChild(page, VIPDialog30::kName);
  vip.transform().set_localPosition({330, -60, 0});
  VIPDialog30::Build(vip);
}

// EpicShopMenu::Build has to come first, since the pages below are attached to the tabs and tables
// it creates.
void BuildShop(engine::SceneObject& tab) {
  EpicShopMenu& shop = EpicShopMenu::Build(tab);
  auto table = [&](EpicShopMenu::Page page) -> engine::SceneObject& {
    return shop._tablesByPages[static_cast<size_t>(page)]->gameObject();
  };
  auto& stocks = shop.GetTabByPage(EpicShopMenu::Page::Stocks)->AddComponent<PageStocks>();
  stocks._table = shop._tablesByPages[static_cast<size_t>(EpicShopMenu::Page::Stocks)];
  engine::SceneObject& bundles = *shop.GetTabByPage(EpicShopMenu::Page::Bundles);
  auto& kits = bundles.AddComponent<PageKits>();
  kits._table = &table(EpicShopMenu::Page::Bundles);
  // The table's parent carries the panel that moves when the page scrolls to a bundle, so this
  // nesting must be kept.
  kits._scrollPanel = kits._table->transform().parent()->gameObject().GetComponent<engine::ui::Panel>();
  kits.noPacksLabel = &market::PlaceLabel(bundles, "noPacks", 0, 0).gameObject();
  // The key counter of the cases page, with its "+" to the currency page and
  // its key button to the key shop.
  engine::SceneObject& cases = *shop.GetTabByPage(EpicShopMenu::Page::Cases);
  CasesPage::Build(cases, shop._tablesByPages[static_cast<size_t>(EpicShopMenu::Page::Cases)].get());
  engine::SceneObject& keys = engine::ui::Tools::AddChild(cases, "keys");
  keys.transform().set_localPosition({350, 0, 0});
  auto& counter = keys.AddComponent<KeyCounter>();
  counter.label = &market::Place<engine::ui::Label>(keys, "count", 0, 0, 80, 40, 5);
  // The button callback holds a plain pointer. The button is placed under the same keys object
  // that owns the counter, so the two belong to one subtree.
  KeyCounter* keyCounter = &counter;
  market::PlaceButton(keys, "btnAdd", 70, 0, keyCounter, "onAddKeyClick", [keyCounter] { keyCounter->onAddKeyClick(); });
  engine::SceneObject& keyShop = engine::ui::Tools::AddChild(cases, KeyShopDialog::kName);
  // Hidden before it is filled, so the key shop stays closed until btnKeyShop activates it.
  keyShop.SetActive(false);
  KeyShopDialog::Build(keyShop, kKeyShopRows);
  // The key shop hangs under the cases tab and not under keys, so the button holds a Ref and
  // checks it before use.
  engine::Ref<engine::SceneObject> keyShopRef(&keyShop);
  market::PlaceButton(keys, "btnKeyShop", -70, 0, keyCounter, "OpenKeyShop", [keyShopRef] {
    if (engine::SceneObject* d = keyShopRef.get()) d->SetActive(true);
  });
  engine::SceneObject& black = *shop.GetTabByPage(EpicShopMenu::Page::BlackMarket);
  auto& switcher = black.AddComponent<BlackMarketPage>();
  engine::SceneObject& casePage = engine::ui::Tools::AddChild(black, "casePage");
  // Both forms of the page start hidden. The switcher is given the two objects below and shows the
  // one that fits the current mode.
  casePage.SetActive(false);
  BlackMarketCasePage::Build(casePage);
  engine::SceneObject& packsPage = engine::ui::Tools::AddChild(black, "packsPage");
  packsPage.SetActive(false);
  BlackMarket::Build(packsPage, kBlackMarketOffers);
  switcher._blackMarketCasePage = &casePage;
  switcher._blackMarketPacksPage = &packsPage;
  // The daily gift panel sits on the currency page, beside the currency products.
  RevardedOrFreeStaff::Build(*shop.GetTabByPage(EpicShopMenu::Page::Currency)).transform().set_localPosition({450, 200, 0});
  engine::SceneObject& currency = table(EpicShopMenu::Page::Currency);
  // Gold and silver products go into the same table, four of each.
  BuildGoldCurrencyPage(currency, kCurrencyProducts);
  BuildSilverCurrencyPage(currency, kCurrencyProducts);
  BuildBoostPage(*shop.GetTabByPage(EpicShopMenu::Page::WeaponExp));
}

}  // namespace

void InstallShopPagesLinks() {
  UIRootBuilder::Register(EpicShopMenu::kName, BuildShop);
  UIRootBuilder::Register(PackDialog::kName, [](engine::SceneObject& d) { PackDialog::Build<PackDialog>(d); });
  UIRootBuilder::Register(StarterpackDialog::kName, [](engine::SceneObject& d) { PackDialog::Build<StarterpackDialog>(d); });
  UIRootBuilder::Register(HalloweenpackDialog::kName,
                          [](engine::SceneObject& d) { PackDialog::Build<HalloweenpackDialog>(d); });
  UIRootBuilder::Register(SpecMenu::kName, [](engine::SceneObject& tab) { SpecMenu::Build(tab); });
  UIRootBuilder::Register(OffersPopupDialog::kName, [](engine::SceneObject& d) { OffersPopupDialog::Build(d); });
  UIRootBuilder::Register(OfferDialogDiscount::kName, [](engine::SceneObject& d) { OfferDialogDiscount::Build(d); });
  UIRootBuilder::Register(OfferDialogBank::kName, [](engine::SceneObject& d) { OfferDialogBank::Build(d); });
  UIRootBuilder::Register(OfferDialogX2::kName, [](engine::SceneObject& d) { OfferDialogX2::Build(d); });
  MenuHooks::hooks().buildEventPack = [](engine::SceneObject& column) {
    EventPackButton::Build(column, HalloweenpackDialog::kEventPackId);
  };
  // Sets the offer and does nothing more; a dialog without an OfferDialog component is ignored.
  MenuHooks::hooks().setDialogOffer = [](engine::SceneObject& dialog, const std::shared_ptr<Offer>& offer) {
    if (auto* d = dialog.GetComponent<OfferDialog>()) d->offer = offer;
  };
  MenuHooks::hooks().setTileOffer = [](engine::SceneObject& tile, const std::shared_ptr<Offer>& offer) {
    UIOfferItem::SetUp(tile, offer);
  };
  // Stores the pack without laying anything out. The dialog reads it on activation, so callers set
  // the pack first and activate afterwards.
  MenuHooks::hooks().setDialogPack = [](engine::SceneObject& dialog, const std::shared_ptr<PackInfo>& pack) {
    if (auto* d = dialog.GetComponent<PackDialog>()) d->info = pack;
  };
  MenuHooks::hooks().setTilePack = [](engine::SceneObject& tile, const std::shared_ptr<PackInfo>& pack) {
    UIPackItem::SetUp(tile, pack);
  };
  // The result tells the caller whether the object is a pack tile at all, not whether its pack is
  // still valid.
  MenuHooks::hooks().validateTile = [](engine::SceneObject& tile) {
    UIPackItem* item = tile.GetComponent<UIPackItem>();
    if (item != nullptr) item->Validate();
    return item != nullptr;
  };
  UIShopItemsPresentationWidget::todaysBlackMarketSkins() = [] { return BlackMarketCasePage::TodaysSkins(); };
  MarketDialogLinks::links().showHighlightedSkinCases = [](int skin) { CasesPage::ShowHighlightedSkinCases(skin); };
  MarketDialogLinks::links().showBundle = [](int packId) {
    // An unknown id is logged, yet ShowBundle is still called, with a null pack. For a known id
    // the local shared pointer keeps the pack alive during the call.
    const PackBox::Pack pack = PackBox::FindPack(packId);
    if (!pack) engine::Log::Warning("PageKits: no pack " + std::to_string(packId) + " to show");
    PageKits::ShowBundle(pack.get());
  };
  MenuHooks::hooks().showShopPage = [](ShopPage page) {
    EpicShopMenu* shop = Plex2UI::Find<EpicShopMenu>(EpicShopMenu::kName);
    // Without a shop tab the request is dropped with a warning; it is not kept for later.
    if (shop == nullptr) {
      engine::Log::Warning("EpicShopMenu: no shop tab to show page " + std::to_string(static_cast<int>(page)));
      return;
    }
    // The cast needs both enums to number their pages alike, so a page added or moved in one has
    // to be changed in the other too.
    shop->ShowPage(static_cast<EpicShopMenu::Page>(page));
  };
}

}  // namespace vexel
