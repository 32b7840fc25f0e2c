/*
 * Fills and runs the large cell of one timed offer, which is either a discount or a pack. Build
 * creates the widgets and keeps a share of the offer, but the cell stays unfilled until PackInit
 * reads it. Both buttons lead to onBuyClick, which picks the way of paying by the same price test
 * that PackInit uses to pick the visible button. Broadcasts check the offer again through
 * Revalidate, and Update redraws the countdown.
 */
#include "game/ui/shop/pages/BigOfferShop.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/PriceValue.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/PriceButton.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

BigOfferShop& BigOfferShop::Build(engine::SceneObject& parent, std::string name, std::shared_ptr<Offer> offer) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, std::move(name));
  auto& c = cell.AddComponent<BigOfferShop>();
  BigOfferShop* self = &c;
  c.info = std::move(offer);
  // The cell itself serves as the timer's parent, so the countdown is visible along with the cell
  // and needs no EnableTimer.
  BuildWidgets(c, cell, cell);
  c.oldPriceLabel = &market::Place<engine::ui::Label>(cell, "oldPrice", 0, -80, 200, 40, 5);
  auto& key = market::PlaceButton(cell, "btnKey", 0, -150, self, "onBuyClick", [self] { self->onBuyClick(); });
  c.keyButton = &key.gameObject();
  c.keyLabel = &market::Place<engine::ui::Label>(key.gameObject(), "price", 0, 0, 160, 40, 7);  // above the face
  // The in-game price on sale, with the price before the sale beside it.
  auto& sale = key.gameObject().AddComponent<SaleKeyButton>();
  sale.costKeysLabel = c.keyLabel;
  sale.oldPriceLabel = c.oldPriceLabel;
  return c;
}

// 3725 seconds give "1:02:05", while 90061 seconds take the day format with 1, 1 and 1 for days,
// hours and minutes. Exactly 86400 already counts as a day, and a negative time is shown as zero.
std::string BigOfferShop::FormatExpire(std::chrono::seconds left) {
  const long long s = std::max<long long>(0, left.count());
  if (s < 86400) return engine::Format("{0}:{1:00}:{2:00}", s / 3600, s / 60 % 60, s % 60);
  return Localize::Format("ui_timerformatdays", s / 86400, s / 3600 % 24, s / 60 % 60);
}

void BigOfferShop::PackInit() {
  if (!info) return;
  ShowTitle();
  auto* discount = dynamic_cast<OfferDiscount*>(info.get());
  auto* pack = dynamic_cast<OfferPack*>(info.get());
  if (discount == nullptr && pack == nullptr) {
    engine::Log::Error("BigOfferShop: offer " + std::to_string(info->id) + " of type " + std::to_string(info->type) +
                       " is neither a discount nor a pack");
    return;
  }
  const PackInfo* packInfo = pack != nullptr ? &pack->pack() : nullptr;
  // A reference into the offer that info keeps alive, not a copy. packInfo can't be null on its
  // branch, as the check above has ruled out an offer that is neither kind.
  const std::vector<FastInventar>& list = discount != nullptr ? discount->list : packInfo->items;
  // Worked out for this offer alone: a cell given another offer starts afresh.
  isWeapon = false;
  // The first weapon in the list supplies the figures shown below the icons.
  int weapon = -1;
  const GameParamsScript* gps = Vexel::GPS.get();
  for (size_t i = 0; i < items.size() && i < list.size(); ++i) {
    ItemDescIcon* icon = items[i].get();
    if (icon == nullptr) continue;
    icon->set_fi(list[i]);
    switch (list[i].Type) {
      case InventarType::weapons:
        isWeapon = true;
        if (weapon < 0) weapon = list[i].Num;
        // The number indexes the price table, so it is checked at both ends first. The old price
        // is worked out as twice the present one in the same currency: 120 is shown beside 240.
        // For a pack both texts are replaced after the loop.
        if (gps != nullptr && list[i].Num >= 0 && static_cast<size_t>(list[i].Num) < gps->weaponsPrice1.size()) {
          const PriceValue price = gps->weaponsPrice1[static_cast<size_t>(list[i].Num)];
          if (keyLabel) keyLabel->set_text(price.ToString());
          if (oldPriceLabel) oldPriceLabel->set_text(PriceValue(price.price() * 2, price.isGold()).ToString());
        }
        break;
      case InventarType::weaponSkin: icon->set_countText(Localize::is_unlimit.value_or("")); break;
      case InventarType::dress: break;
      default:
        // Only packs carry counts. A discount, or a pack whose count is absent or zero, leaves the
        // text alone.
        if (packInfo != nullptr && i < packInfo->cnt.size() && packInfo->cnt[i] > 0)
          icon->set_countText("x" + std::to_string(packInfo->cnt[i]));
        break;
    }
  }
  // Icons beyond the end of the list have nothing to show. If the list is longer than the row of
  // icons, its extra items are left out and this loop doesn't run.
  for (size_t i = list.size(); i < items.size(); ++i)
    if (items[i]) items[i]->gameObject().SetActive(false);
  ShowFigures(weapon);
  // A positive price[0] means the pack is sold for in-game money, so the key button shows;
  // otherwise the store button does. They occupy the same place, so only one may be active.
  if (pack != nullptr) {
    if (keyLabel) keyLabel->set_text(std::to_string(pack->price[0]));
    if (oldPriceLabel) oldPriceLabel->set_text(std::to_string(pack->price[1]));
    if (keyButton) keyButton->SetActive(pack->price[0] > 0);
    if (buyButton) buyButton->SetActive(pack->price[0] <= 0);
    std::string price;
    if (const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack"))
      price = (*name)(*packInfo).value_or("");
    ShowStorePrice(price);
  }
}

// A pack with an in-game price is bought from the back end and any other pack through the store
// hook. A discount is bought only after PackInit has found a weapon in it, and the result is
// addressed to the inventory object as "BuyWeaponDone".
void BigOfferShop::onBuyClick() {
  if (!info) return;
  if (auto* pack = dynamic_cast<OfferPack*>(info.get())) {
    if (pack->price[0] > 0) {
      if (GameParamsScript* gps = Vexel::GPS.get()) gps->BuyOfferPack(pack->pack_id, pack->id);
    } else if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) {
      (*buy)(pack->pack());
    }
  } else if (auto* discount = dynamic_cast<OfferDiscount*>(info.get()); discount && isWeapon && !discount->list.empty()) {
    GameParamsScript* gps = Vexel::GPS.get();
    InventoryScript* is = Vexel::IS.get();
    if (gps != nullptr && is != nullptr) gps->BuyWeapon(discount->list.front().Num, 2, {&is->gameObject(), "BuyWeaponDone"});
  }
}

// Looks only at buttons that are active now, so the one PackInit switched off isn't brought back
// by an offer that is still valid. A button hidden here likewise stays hidden through later calls.
void BigOfferShop::Revalidate() {
  if (!info) return;
  const bool valid = info->Validate();
  if (keyButton && keyButton->activeSelf()) keyButton->SetActive(valid);
  if (buyButton && buyButton->activeSelf()) buyButton->SetActive(valid);
}

void BigOfferShop::Update() {
  if (!info || !timer || !timer->gameObject().activeInHierarchy()) return;
  // The offer's end is the server's UTC time, so is the clock it is read against.
  const ServerScript* ss = Vexel::SS.get();
  const auto now = ss != nullptr ? ss->getUTC()
                                 : std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::chrono::seconds left(info->expire - now.time_since_epoch().count());
  const int sec = static_cast<int>(std::max<long long>(0, left.count()) % 60);
  // Update runs each frame, but the text is rebuilt only when the second changes. The initial -1
  // matches no real second, so the first visible frame always writes, and after the end the value
  // rests at 0.
  if (sec == _sec) return;
  _sec = sec;
  timer->set_text(FormatExpire(left));
}

ENGINE_MESSAGES_TABLE(BigOfferShop, WeaponsUpdate, ItemsCubesUpdate)

}  // namespace vexel
