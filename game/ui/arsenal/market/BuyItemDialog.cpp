/*
 * Turns several ways of choosing a quantity into one itemCount and sends the purchase for it. The
 * slider, the typed text and the two step buttons each set itemCount and end in UpdateCount, which
 * clamps it and writes it back to the widgets. _changing marks those writes, and the slider and
 * text handlers return while it is set, so one change doesn't feed another. itemId has to be set
 * before the dialog is activated, because OnEnable derives Price from it and the later steps use
 * that stored Price.
 */
#include "game/ui/arsenal/market/BuyItemDialog.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Tools.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

BuyItemDialog& BuyItemDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<BuyItemDialog>();
  BuyItemDialog* self = &d;
  d.title = &market::PlaceLabel(dialog, "title", 0, 160);
  d.tx = &market::Place<engine::ui::TextureWidget>(dialog, "tx", -300, 60, 120, 120, 5);
  auto& field = market::Place(dialog, "count", 0, 40, 200, 60, 6);
  engine::ui::Tools::AddWidgetCollider(field.gameObject());
  d.cnt = &field.gameObject().AddComponent<engine::ui::Input>();
  d.cnt->label = &market::PlaceLabel(field.gameObject(), "text", 0, 0);
  auto& bar = market::Place(dialog, "slider", 0, -30, 400, 30, 6);
  engine::ui::Tools::AddWidgetCollider(bar.gameObject());
  d.slider = &bar.gameObject().AddComponent<engine::ui::Slider>();
  d.slider->foregroundWidget = &bar;
  market::PlaceButton(dialog, "inc", 160, 40, self, "onInc", [self] { self->onInc(); });
  market::PlaceButton(dialog, "dec", -160, 40, self, "onDec", [self] { self->onDec(); });
  auto& buy = market::PlaceButton(dialog, "buy", 0, -120, self, "onBuy", [self] { self->onBuy(); });
  auto& price = buy.gameObject().AddComponent<PriceButton>();
  price.text = &market::PlaceLabel(buy.gameObject(), "price", 0, 0);
  d.btn = &price;
  market::PlaceButton(dialog, "close", 300, 170, self, "Close", [self] { self->gameObject().SetActive(false); });
  return d;
}

void BuyItemDialog::Awake() {
  if (slider) slider->onChange.Add(engine::ui::Callback(this, "onSlider", [this] { onSlider(); }));
  if (cnt) cnt->onChange.Add(engine::ui::Callback(this, "onEditCount", [this] { onEditCount(); }));
}

bool BuyItemDialog::PricedInGold() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps && itemId >= 0 && static_cast<size_t>(itemId) < gps->inventarItemPrice1.size() &&
         gps->inventarItemPrice1[static_cast<size_t>(itemId)].isGold();
}

// Starts each showing afresh at one piece. An itemId outside the price list gives Price 0, which
// onBuy refuses to send.
void BuyItemDialog::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (title) title->set_text(Localize::At(Localize::gameItemsNames, itemId));
  if (tx) tx->set_mainTexture(itemId >= 0 ? Vexel::RM->gameItemsTex.Item(itemId) : nullptr);
  // With the flag set, resetting the slider can't run onSlider while Price still belongs to the
  // item shown before.
  _changing = true;
  if (slider) slider->set_value(0);
  _changing = false;
  Price = gps && itemId >= 0 && static_cast<size_t>(itemId) < gps->inventarItemPrice1.size()
              ? gps->inventarItemPrice1[static_cast<size_t>(itemId)].price()
              : 0;
  if (btn) btn->set_isGold(true);
  itemCount = 1;
  // Comes after Price is set, because the clamp and the total both depend on it.
  UpdateCount(true);
}

int BuyItemDialog::MaxCount() const {
  // The division rounds down: at a price of 30 the limit is 71582788 pieces, costing 2147483640,
  // and one more would pass the int range. The test for a positive price also keeps a price of 0
  // from being a divisor.
  return Price > 0 ? std::numeric_limits<int>::max() / Price : std::numeric_limits<int>::max();
}

// Pass false for text when the change came from the input field, so that the text isn't rewritten
// under the user's cursor.
void BuyItemDialog::UpdateCount(bool text) {
  if (_changing) return;
  _changing = true;
  itemCount = std::clamp(itemCount, 1, std::max(MaxCount(), 1));
  if (text && cnt) cnt->set_value(std::to_string(itemCount));
  // The cast loses nothing for a positive price, since the clamp above keeps the total within
  // MaxCount.
  if (btn) btn->set_value(static_cast<int>(Total()));
  // The slider spans counts 1 to 101: 51 pieces put it at 0.5, and larger counts leave it at its
  // right end.
  if (slider) slider->set_value(std::min(static_cast<float>(itemCount - 1) / 100.0f, 1.0f));
  _changing = false;
}

void BuyItemDialog::onSlider() {
  if (_changing || !slider) return;
  // Inverse of the mapping in UpdateCount: 0.37 gives 37 + 1 = 38 pieces.
  itemCount = engine::Mathf::RoundToInt(slider->value() * 100.0f) + 1;
  UpdateCount(true);
}

void BuyItemDialog::onEditCount() {
  if (_changing || !cnt) return;
  const std::string& text = cnt->value();
  long long typed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
  const bool number = error == std::errc() && end == text.data() + text.size() && !text.empty();
  // from_chars leaves typed untouched on overflow, so a number too long for 64 bits is replaced by
  // the largest int, which UpdateCount then cuts to MaxCount.
  if (error == std::errc::result_out_of_range) typed = std::numeric_limits<int>::max();
  // Empty text or "12a" counts as 1, and so does "0" through the clamp. The clamp is done in 64
  // bits, before the value is narrowed to int.
  itemCount = !number && error != std::errc::result_out_of_range
                  ? 1
                  : static_cast<int>(std::clamp<long long>(typed, 1, std::numeric_limits<int>::max()));
  UpdateCount(false);
}

void BuyItemDialog::onInc() {
  // Testing first keeps the increment from overflowing when the limit is the largest int.
  if (itemCount < MaxCount()) ++itemCount;
  UpdateCount(true);
}

void BuyItemDialog::onDec() {
  if (itemCount > 1) --itemCount;
  UpdateCount(true);
}

void BuyItemDialog::onBuy() {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr || Price <= 0) return;
  // The item's own currency, as the back end charges it.
  const bool gold = PricedInGold();
  // The cast drops a fraction of the gold balance: 99.7 counts as 99 and doesn't cover a total of
  // 100.
  const std::int64_t balance = gold ? static_cast<std::int64_t>(gps->playerMoney3) : gps->playerMoney;
  if (balance < Total()) {
    Plex2UI::CloseAllDialogs();
    gameObject().SetActive(false);
    if (gold)
      MainMenu::ShowGold();
    else
      MainMenu::ShowBucks();
    return;
  }
  // The answer is addressed to the inventory's object, not to this dialog, which is hidden a
  // moment later.
  gps->BuyItem(itemId, itemCount, {&is->gameObject(), "BuyItemDone"});
  if (Vexel::SN) Vexel::SN->PostItemOnWall(itemId);
  gameObject().SetActive(false);
}

}  // namespace vexel
