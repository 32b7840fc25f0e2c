/*
 * Fills the two kinds of currency cell and turns a click on one into a purchase request. Prices,
 * statistics and purchases go through the hooks of Shop::links(); an absent hook leaves the text
 * empty or the step undone. A cell must be bound before a click has any effect: the gold cell then
 * holds its own copy of the pack, the silver cell only a row index.
 */
#include "game/ui/shop/widgets/CurrencyShopItem.h"

#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/OfferBox.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(CurrencyShopItem, OnClick)

namespace {

void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

}  // namespace

void GoldShopitem::BindPack(const PackInfo& pack, int saleValue) {
  _pack = pack;
  _bound = true;
  SetText(CountLabel, pack.cnt.empty() ? std::string() : std::to_string(pack.cnt[0]));
  const auto* price = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack");
  // Two cases end in an empty price: no hook at all, and a hook that returns no text for this
  // pack.
  std::optional<std::string> text = price ? (*price)(pack) : std::nullopt;
  SetText(PriceLabel, text.value_or(""));
  if (saleValue == 0) {
    if (SaleLabel) SaleLabel->gameObject().SetActive(false);
  } else {
    SetText(SaleLabel, std::to_string(saleValue));
  }
}

void GoldShopitem::OnClick() {
  if (!_bound) return;
  if (const auto* stat = Shop::Hook(Shop::links().sendStat, "sendStat")) (*stat)("buyruby", 0);
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(_pack);
}

bool SilverShopItem::ValidRow() const {
  // Evaluated against the table as it is at each call, so the initial index -1, a missing GPS and
  // an index past the last row all count as no row.
  return Vexel::GPS && _index >= 0 && _index < static_cast<int>(Vexel::GPS->exchangeSpec.size());
}

void SilverShopItem::Bind(int index) {
  _index = index;
  if (!ValidRow()) engine::Log::Error("SilverShopItem: no silver tier " + std::to_string(index));
  Refresh();
}

void SilverShopItem::Refresh() {
  if (!ValidRow()) {
    SetText(PriceLabel, "");
    SetText(CountLabel, "");
    SetText(SaleLabel, "");
    return;
  }
  const auto& row = Vexel::GPS->exchangeSpec[static_cast<size_t>(_index)];
  const auto* price = Shop::Hook(Shop::links().moneyValueStr, "moneyValueStr");
  SetText(PriceLabel, price ? (*price)(_index) : "");
  SetText(CountLabel, engine::FormatNumber(row[3], "G"));
  // The tier index is also the key into the offers. With an offer the label shows half of column
  // 3, so 1000 gives 500; otherwise it shows column 1 as it stands.
  const bool offer = OfferBox::bank.count(_index) != 0;
  SetText(SaleLabel, engine::FormatNumber(offer ? row[3] * 0.5f : row[1], "G"));
}

void SilverShopItem::OnClick() {
  if (!ValidRow()) {
    engine::Log::Error("SilverShopItem: no silver tier " + std::to_string(_index) + " to buy");
    return;
  }
  if (!Vexel::IS) return;
  if (const auto* pay = Shop::Hook(Shop::links().showPayment, "showPayment"))
    (*pay)(_index, Vexel::IS->gameObject(), "PaymentAnswer");
}

}  // namespace vexel
