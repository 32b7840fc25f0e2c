/*
 * Shows one skin with its market listings and lets the player buy from them. Show resets the panel
 * for a skin and requests its listings, and onItemsLoaded turns the answer into rows and price
 * figures. A row's buy click goes through the view's onItemClick to GameParamsScript, and the
 * result comes back to the same row in FinalizeBuy. The StatTrak switch and inventory updates both
 * go through Show again, so _skinId decides what is displayed and which answers still count.
 */
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Transform.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/market/MarketPage.h"
#include "game/ui/shop/widgets/MarketAnswers.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(ViewItemMarketplaceMenu, ItemsCubesUpdate)

// --- A listing row ---

void MarketplaceSellItem::Show() {
  if (priceLabel) priceLabel->set_text(data::TryConvert::ToString(price));
}

// Ignored while the back end still owes an answer. Otherwise the button is disabled before the
// view is told, which stops a second click on the same listing until FinalizeBuy settles its
// state.
void MarketplaceSellItem::onBuyClick() {
  const ServerScript* ss = Vexel::SS.get();
  if (ss != nullptr && ss->waitingForAnswer) return;
  if (buyButton) buyButton->set_isEnabled(false);
  if (view) view->onItemClick(*this);
}

void MarketplaceSellItem::FinalizeBuy(bool shouldHide, bool shouldEnable) {
  if (!buyButton) return;
  buyButton->set_isEnabled(shouldEnable);
  buyButton->gameObject().SetActive(!shouldHide);
}

// --- The view ---

ViewItemMarketplaceMenu& ViewItemMarketplaceMenu::Build(engine::SceneObject& tab) {
  auto& v = tab.AddComponent<ViewItemMarketplaceMenu>();
  ViewItemMarketplaceMenu* self = &v;
  v.grid = &market::PlaceGrid(tab, "listings", 100, 120, 70, 1);
  v.grid->cellWidth = 600;
  v.viewButton = &market::PlaceButton(tab, "view3d", -400, -250, self, "onViewClick", [self] { self->onViewClick(); })
                      .gameObject();
  v.sellButton = &market::PlaceButton(tab, "sellSkin", -200, -250, self, "onSellClick", [self] { self->onSellClick(); })
                      .gameObject();
  v.titleLabel = &market::PlaceLabel(tab, "title", -300, 280);
  v.blockSellLabel = &market::PlaceLabel(tab, "blockSell", -200, -250);
  v.minPriceLabel = &market::PlaceLabel(tab, "minPrice", -300, -150);
  v.middlePriceLabel = &market::PlaceLabel(tab, "middlePrice", -300, -190);
  v.noSalesLabel = &market::PlaceLabel(tab, "noSales", 150, 200);
  auto& loading = market::Place<engine::ui::Sprite>(tab, "loading", 0, 0, 80, 80, 20);
  loading.set_spriteName("loading");
  v.loadingGO = &loading.gameObject();
  v.inventoryItemPoint = &engine::ui::Tools::AddChild(tab, "itemPoint");
  v.inventoryItemPoint->transform().set_localPosition({-300, 80, 0});
  v._stattrackCheckmark = &market::PlaceToggle(tab, "stattrack", -300, -80);
  return v;
}

void ViewItemMarketplaceMenu::Awake() {
  if (_stattrackCheckmark)
    _stattrackCheckmark->onChange.Add(engine::ui::Callback(this, "OnStattrackToggle", [this] { OnStattrackToggle(); }));
}

// Used when a new skin is shown and again when its listings arrive, so rows from an earlier answer
// never mix with new ones.
void ViewItemMarketplaceMenu::ClearRows() {
  if (!grid) return;
  // Rows go at the end of the frame; until then they must not count.
  for (engine::Transform* t : grid->transform().children()) {
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
}

void ViewItemMarketplaceMenu::Show(int skinId) {
  // An unknown skin is refused before anything changes, so the view keeps showing the one it had.
  const WSkinDescObj* s = WeaponSkins::Get(skinId);
  if (s == nullptr) {
    engine::Log::Error("ViewItemMarketplaceMenu: no weapon skin " + std::to_string(skinId));
    return;
  }
  market::SetActive(loadingGO.get(), true);
  // Set before the request goes out, because the answer is matched against it.
  _skinId = skinId;
  const GameParamsScript* gps = Vexel::GPS.get();
  // A skin tied to a weapon is counted for that weapon, and one without weaponParams by its number
  // alone. The StatTrak switch is offered only in the first case, and not for melee weapons.
  bool owned = false, offered = false;
  if (s->weaponParams != nullptr) {
    owned = gps != nullptr && gps->WeaponsSkinsCount(skinId, s->weaponParams->id) != 0;
    offered = s->weaponParams->weaponGroup != WeaponGroup::melee;
  } else {
    owned = gps != nullptr && gps->WeaponsSkinsCount[skinId] != 0;
  }
  if (_stattrackCheckmark) {
    _stattrackCheckmark->gameObject().SetActive(offered);
    if (offered) {
      // While this flag is up OnStattrackToggle returns at once, so setting the switch to match
      // the skin can't start another Show from inside this one.
      setting_ = true;
      _stattrackCheckmark->Set(WeaponSkins::IsStattrackSkin(skinId), false);
      setting_ = false;
    }
  }
  // The sell button and the blockSell label share one spot on the panel, so exactly one of them is
  // shown.
  market::SetActive(sellButton.get(), owned);
  if (blockSellLabel) blockSellLabel->gameObject().SetActive(!owned);
  ClearRows();
  if (cell) engine::Object::Destroy(&cell->gameObject());
  if (inventoryItemPoint) {
    cell = &MarketItem::Make(*inventoryItemPoint, "item");
    cell->Bind(skinId, nullptr);
    cell->Show();
    // The title is copied from the cell's own label, so it can be read only after the cell has
    // been bound and shown.
    if (titleLabel && cell->nameLabel) titleLabel->set_text(cell->nameLabel->text());
  }
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("ViewItemMarketplaceMenu: no back-end client");
    return;
  }
  // The answer may come after the view is gone or has moved on. If Show(5) is followed by Show(9),
  // the answer for 5 finds _skinId at 9 and is dropped.
  engine::Ref<ViewItemMarketplaceMenu> self(this);
  ss->Request(static_cast<int>(ServerRequestCode::MarketItemList), {{"sid", s->customCodeOrId()}},
              [self, skinId](const nlohmann::json& answer) {
                if (self && self->_skinId == skinId) self->onItemsLoaded(answer);
              });
}

void ViewItemMarketplaceMenu::onItemsLoaded(const nlohmann::json& answer) {
  if (!gameObject().activeInHierarchy()) return;
  // Show has cleared the rows already, but two requests for the same skin both pass the _skinId
  // check, and the later answer must replace the rows of the earlier one.
  ClearRows();
  const auto listings = market::ReadMarketItemList(answer);
  float lowest = 0.0f;
  // Summed in double so that adding many float prices loses less precision; only the finished
  // average goes back to float.
  double sum = 0.0;
  for (size_t i = 0; i < listings.size() && grid; ++i) {
    const market::Listing& l = listings[i];
    engine::SceneObject& o = engine::ui::Tools::AddChild(grid->gameObject(), "listing" + std::to_string(l.id));
    auto& row = o.AddComponent<MarketplaceSellItem>();
    row.view = this;
    row.nameLabel = &market::PlaceLabel(o, "seller", -150, 0);
    row.priceLabel = &market::PlaceLabel(o, "price", 50, 0);
    MarketplaceSellItem* r = &row;
    row.buyButton = &market::PlaceButton(o, "buy", 220, 0, r, "onBuyClick", [r] { r->onBuyClick(); });
    row.price = l.price;
    row.id = l.id;
    if (l.seller) row.nameLabel->set_text(*l.seller);
    // The first listing seeds the minimum, since the starting 0 would beat any real price. Prices
    // 30, 20 and 40 give a lowest of 20 and an average of 30.
    lowest = i == 0 ? l.price : std::min(lowest, l.price);
    row.Show();
    sum += l.price;
  }
  // Remembered per skin outside this view. An empty list leaves the last known price in place.
  if (!listings.empty()) MarketPage::LastPrices()[_skinId] = lowest;
  if (noSalesLabel) noSalesLabel->gameObject().SetActive(listings.empty());
  if (!listings.empty()) {
    const auto text = [](float v) { return engine::Format("{0}", v); };
    if (minPriceLabel) minPriceLabel->set_text(Localize::ui_minimumPrice.value_or("") + " " + text(lowest));
    if (middlePriceLabel)
      middlePriceLabel->set_text(Localize::ui_middlePrice.value_or("") + " " +
                                 text(static_cast<float>(sum / static_cast<double>(listings.size()))));
  }
  if (grid) grid->Reposition();
  market::SetActive(loadingGO.get(), false);
}

void ViewItemMarketplaceMenu::onItemClick(MarketplaceSellItem& row) {
  GameParamsScript* gps = Vexel::GPS.get();
  // Show may destroy the rows while a purchase is under way, so the callback holds a Ref and
  // checks it before touching the row.
  engine::Ref<MarketplaceSellItem> target(&row);
  // "0" leaves the button visible and enables it again for another try, "-1" hides and disables
  // it, and any other answer hides it as well, since the listing is no longer on offer to this
  // player.
  auto done = [target](const std::string& answer) {
    if (target) target->FinalizeBuy(answer != "0", answer != "-1");
  };
  // A price equal to the player's money still goes through; only a higher one is turned down here,
  // without a request.
  if (gps == nullptr || row.price > gps->playerMoney3) {
    Plex2UI::MessageBox(Localize::T("ui_noruby"), nullptr);
    // The callback is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, while captures would live in the temporary lambda, which is gone when the routine
    // resumes. Waiting a frame makes this refusal arrive later, as a server's answer would, and
    // the "0" enables the button again.
    StartRoutine([](std::function<void(const std::string&)> callback) -> engine::Routine {
      co_await engine::NextFrame();
      callback("0");
    }(done));
    return;
  }
  // Sends the price the row displayed along with the listing and the skin.
  gps->BuyItemOnMarket(row.id, _skinId, row.price, done);
}

void ViewItemMarketplaceMenu::onViewClick() {
  const int id = _skinId;
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true)) view->ShowSkin(id, false);
}

void ViewItemMarketplaceMenu::onSellClick() {
  if (auto* sell = Plex2UI::FindAndOpenDialog<ItemSellDialog>(ItemSellDialog::kName)) sell->SetMarketItem(_skinId);
}

// Ownership or listings may have changed, so the whole view is rebuilt and the list requested
// anew. A _skinId of -1 means that no skin has been shown yet.
void ViewItemMarketplaceMenu::ItemsCubesUpdate() {
  if (gameObject().activeInHierarchy() && _skinId >= 0) Show(_skinId);
}

// Acts only where the switch disagrees with the skin on show. Turning it on for a base skin calls
// Show with the variant, which sets the switch again under setting_, and by then the two agree. A
// negative variant number is not shown.
void ViewItemMarketplaceMenu::OnStattrackToggle() {
  if (setting_ || !_stattrackCheckmark) return;
  const bool on = _stattrackCheckmark->value();
  const bool stattrak = WeaponSkins::IsStattrackSkin(_skinId);
  if (on && !stattrak) {
    const int variant = WeaponSkins::GetStattrackSkinId(_skinId);
    if (variant >= 0) Show(variant);
  } else if (!on && stattrak) {
    Show(WeaponSkins::GetBaseSkinid(_skinId));
  }
}

}  // namespace vexel
