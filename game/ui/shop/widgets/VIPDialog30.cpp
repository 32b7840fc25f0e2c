/*
 * Shows whether VIP is active and for how long, and sells the tariff kTariff. Build creates the
 * children and wires the clicks; OnEnable fills them from the profile and runs again on
 * EventBuyVIPDone, so a finished purchase redraws an open dialog. Both buttons lead to onBuyClick,
 * which hands real money to a shop hook and gold to the profile's BuyVIP. ExpriteTime turns an end
 * time into text and is also used outside the dialog.
 */
#include "game/ui/shop/widgets/VIPDialog30.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

// Makes EventBuyVIPDone reachable as a message by name; it redraws through OnEnable.
ENGINE_MESSAGES_TABLE(VIPDialog30, EventBuyVIPDone)

VIPDialog30& VIPDialog30::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<VIPDialog30>();
  d.activate = &engine::ui::Tools::AddChild(dialog, "buy");
  d.vipactive = &engine::ui::Tools::AddChild(dialog, "active");
  d.expireLabel = &market::PlaceLabel(dialog, "expire", 0, 100);
  // Both buy buttons sit under the activate panel, so hiding that panel hides them together, while
  // the close button hangs on the dialog and stays. The lambdas refer to the component itself, not
  // to a local of Build, so they work as long as the component lives.
  auto& real = market::PlaceButton(*d.activate, "buy_real", -150, -150, &d, "onBuyClick", [&d] { d.onBuyClick(true); });
  auto& realPrice = real.gameObject().AddComponent<RealPriceButton>();
  realPrice.text = &market::PlaceLabel(real.gameObject(), "price", 0, 0);
  d.buttonBuy = &real.gameObject();
  auto& key = market::PlaceButton(*d.activate, "buy_gold", 150, -150, &d, "onBuyClick", [&d] { d.onBuyClick(false); });
  d.buttonKey = &key.gameObject().AddComponent<KeyButton>();
  d.buttonKey->costKeysLabel = &market::PlaceLabel(key.gameObject(), "price", 0, 0);
  market::PlaceButton(dialog, "close", 300, 200, &d, "Close", [&d] { d.gameObject().SetActive(false); });
  return d;
}

int VIPDialog30::Price() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // The first number of the tariff's row is the gold price; without a profile the price reads 0.
  return gps != nullptr ? gps->vipPrice[kTariff][0] : 0;
}

void VIPDialog30::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // The real money button is switched off at each redraw and nothing in this file switches it back
  // on, though its price text is still filled in below.
  if (buttonBuy) buttonBuy->SetActive(false);
  if (buttonKey) {
    buttonKey->gameObject().SetActive(true);
    if (buttonKey->costKeysLabel) buttonKey->costKeysLabel->set_text(std::to_string(Price()));
  }
  const bool active = gps->isVIP();
  if (activate) activate->SetActive(!active);
  if (vipactive) vipactive->SetActive(active);
  // The price text comes from a hook and is fetched just while the buy panel is visible. Without
  // the hook the label keeps its text.
  if (!active && buttonBuy)
    if (const auto* name = Shop::Hook(Shop::links().moneyNameFor, "moneyNameFor"))
      if (auto* price = buttonBuy->GetComponent<RealPriceButton>()) price->set_valueStr((*name)("vip", kTariff));
  if (expireLabel) expireLabel->set_text(ExpriteTime(gps->vipEnd));
}

void VIPDialog30::onBuyClick(bool realMoney) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  if (realMoney) {
    // The outcome goes to the inventory object as the message BuyVIPDone, not to this dialog,
    // which closes at once whether or not the hook is set.
    if (const auto* buy = Shop::Hook(Shop::links().buyVIP, "buyVIP")) (*buy)(kTariff, is->gameObject(), "BuyVIPDone");
    gameObject().SetActive(false);
    return;
  }
  // Gold is counted here first: a shortage opens the gold page and sends nothing.
  if (gps->playerMoney3 < static_cast<float>(Price())) {
    Plex2UI::CloseAllDialogs();
    gameObject().SetActive(false);
    MainMenu::ShowGold();
    return;
  }
  // The dialog stays open and unchanged here; the answer goes to the inventory object as onBuyVIP.
  gps->BuyVIP(kTariff, {&is->gameObject(), "onBuyVIP"});
}

std::string VIPDialog30::ExpriteTime(float end) { return ExpriteTime(end, GameParamsScript::OwnershipClock()); }

std::string VIPDialog30::ExpriteTime(float end, double now) {
  if (end == 1.0f) return "";
  const double left = static_cast<double>(end) - now;
  // Days round up and hours round down, so 90000 seconds (25 hours) gives 2 days and takes the
  // days text, while exactly 86400 gives 1 and shows as 24 hours 0 minutes. Exactly 30 days still
  // counts as 30; one second more gives 31 and the unlimited text.
  const auto days = static_cast<long long>(std::ceil(left / 86400.0));
  const auto hours = static_cast<long long>(std::floor(left / 3600.0));
  // Minutes are what remains after whole hours: 5400 seconds gives 1 hour and 30 minutes.
  const auto minutes = static_cast<long long>(std::floor(std::fmod(left, 3600.0) / 60.0));
  // A text that has not been set reads as empty.
  const auto text = [](const Localize::Text& t) { return t.value_or(""); };
  if (days > 30) return text(Localize::is_unlimit);
  if (days > 1) return text(Localize::is_time_left) + engine::Format(text(Localize::is_days_left), days);
  return text(Localize::is_time_left) + engine::Format(text(Localize::is_hours_left), hours, minutes);
}

}  // namespace vexel
