/*
 * Takes a typed price for one skin, shows the seller's part of it and sends the listing.
 * OnSetPrice follows each edit and OnPriceSubmit settles the value when the field is submitted or
 * left; both store it in price, which onSellButton sends. setting_ is raised around the dialog's
 * own writes to the field, so that OnSetPrice ignores them. Opening the dialog clears the price
 * but not the skin, so the opener calls SetMarketItem as well.
 */
#include "game/ui/arsenal/market/ItemSellDialog.h"

#include <algorithm>
#include <cmath>

#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ItemSellDialog& ItemSellDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<ItemSellDialog>();
  d.marketItem = &MarketItem::Make(dialog, "item");
  d.marketItem->transform().set_localPosition({-200, 40, 0});
  auto& field = market::Place(dialog, "price", 150, 60, 240, 60, 6);
  engine::ui::Tools::AddWidgetCollider(field.gameObject());
  d.inputPrice = &field.gameObject().AddComponent<engine::ui::Input>();
  d.inputPrice->label = &market::PlaceLabel(field.gameObject(), "text", 0, 0);
  d.finalPrice = &market::PlaceLabel(dialog, "final", 150, -20);
  ItemSellDialog* self = &d;
  d.sellButton = &market::PlaceButton(dialog, "sell", 150, -120, self, "onSellButton", [self] { self->onSellButton(); });
  market::PlaceButton(dialog, "close", 300, 170, self, "Close", [self] { self->gameObject().SetActive(false); });
  return d;
}

void ItemSellDialog::Awake() {
  if (!inputPrice) return;
  // Leaving the field counts as submitting it, so the minimum is applied without the enter key
  // too.
  inputPrice->submitOnDeselect = true;
  inputPrice->onChange.Add(engine::ui::Callback(this, "OnSetPrice", [this] { OnSetPrice(); }));
  inputPrice->onSubmit.Add(engine::ui::Callback(this, "OnPriceSubmit", [this] { OnPriceSubmit(); }));
}

void ItemSellDialog::OnEnable() {
  setting_ = true;
  if (inputPrice) inputPrice->set_value("");
  setting_ = false;
  price = 0.0f;
  if (finalPrice) finalPrice->set_text("0");
  if (sellButton) sellButton->set_isEnabled(false);
}

void ItemSellDialog::SetMarketItem(int skinId) {
  if (!marketItem) return;
  marketItem->Bind(skinId, nullptr);
  marketItem->Show();
}

void ItemSellDialog::ShowFinal() {
  // A price of 2.5 shows 2. This is for display; the undivided price is what gets sent.
  if (finalPrice) finalPrice->set_text(data::TryConvert::ToString(static_cast<double>(price) / 1.25));
}

void ItemSellDialog::OnSetPrice() {
  if (setting_ || !inputPrice || inputPrice->value().empty()) return;
  // Text that can't be read as a number falls back to 1.
  float v = data::TryConvert::ToFloat(std::string_view(inputPrice->value()), 1.0f);
  if (!std::isfinite(v)) v = 1.0f;  // "nan" and "inf" are no price
  float a = std::fabs(v);
  // A minus sign is dropped and the field corrected: "-3" becomes 3.
  if (v < 0) {
    setting_ = true;
    inputPrice->set_value(data::TryConvert::ToString(a));
    setting_ = false;
  }
  // A field limited to whole numbers rounds up, so 2.3 is taken as 3.
  if (inputPrice->validation == engine::ui::Input::Validation::Integer) a = std::ceil(a);
  price = a;
  if (sellButton) sellButton->set_isEnabled(price > 0);
  ShowFinal();
}

void ItemSellDialog::OnPriceSubmit() {
  // Raises the price to the minimum and writes it back: 0.01 becomes 0.02, and so does the 0 of a
  // field left empty.
  price = std::max(price, _minPrice);
  if (inputPrice) {
    setting_ = true;
    inputPrice->set_value(data::TryConvert::ToString(price));
    setting_ = false;
  }
  ShowFinal();
  canSell = price > 0;
  if (sellButton) sellButton->set_isEnabled(canSell);
}

void ItemSellDialog::onSellButton() {
  // Worked out again here because OnSetPrice changes price without touching canSell, and an
  // emptied field leaves the last price in place.
  canSell = inputPrice && !inputPrice->value().empty() && std::isfinite(price) && price > 0;
  GameParamsScript* gps = Vexel::GPS.get();
  if (!canSell || gps == nullptr || !marketItem) {
    Plex2UI::MessageBox(Localize::ui_noSellMarketItem.value_or("ui_noSellMarketItem"), nullptr);
    return;
  }
  gps->SellItemOnMarket(marketItem->skinId(), price);
  gameObject().SetActive(false);
}

}  // namespace vexel
