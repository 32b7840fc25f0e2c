/*
 * Holds the table of hooks the shop widgets call and fills it with lambdas that forward to the
 * platform's store, the gold page and analytics. The lambdas look up Vexel::SN when they are
 * called, not when they are installed, so the platform may be set or replaced afterwards.
 * Installing also connects pack pricing, the cross-promotion banner and the season countdown of
 * the home screen, which live outside the table.
 */
#include "game/ui/shop/widgets/ShopLinks.h"

#include "engine/base/Log.h"
#include "game/app/IPlatform.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/data/PackBox.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/shop/widgets/SeasonTimer.h"
#include "game/ui/shop/widgets/CrossPromoBanner.h"

namespace vexel {

ShopLinks& Shop::links() {
  // Built on first use, so it is ready whatever the order of static initialisation.
  static ShopLinks links;
  return links;
}

void Shop::Missing(const char* name) { engine::Log::MissingHook("ShopLinks", name); }

namespace {

// The platform's store on Vexel::SN, or null (said once).
IPlatformPayments* Store() {
  IPlatformPayments* store = Vexel::SN.get();
  if (store == nullptr) engine::Log::WarningOnce("the platform object sells nothing: no platform on Vexel.SN");
  return store;
}

}  // namespace

void InstallShopWidgetLinks() {
  ShopLinks& links = Shop::links();
  links.showGold = [] { MainMenu::ShowGold(); };
  links.buyPack = [](const PackInfo& pack) {
    if (IPlatformPayments* store = Store()) store->BuyPack(pack);
  };
  links.showPayment = [](int row, engine::SceneObject& answer, const std::string& method) {
    if (IPlatformPayments* store = Store()) store->ShowPayment(row, &answer, method);
  };
  links.buyVIP = [](int tariff, engine::SceneObject& answer, const std::string& method) {
    if (IPlatformPayments* store = Store()) store->BuyVIP(tariff, &answer, method);
  };
  // Without a platform this returns no value, which a caller can tell from a price; the row and
  // item hooks return the text "?" instead.
  links.moneyNameForPack = [](const PackInfo& pack) {
    IPlatformPayments* store = Store();
    return store ? store->MoneyNameForPack(pack) : std::nullopt;
  };
  links.moneyValueStr = [](int row) {
    IPlatformPayments* store = Store();
    return store ? store->MoneyValueStr(row) : std::string("?");
  };
  links.moneyNameItem = [](FastInventar item) {
    IPlatformPayments* store = Store();
    return store ? store->MoneyNameItem(item) : std::string("?");
  };
  links.moneyNameFor = [](const std::string& kind, int tariff) {
    IPlatformPayments* store = Store();
    return store ? store->MoneyNameFor(kind, tariff) : std::string("0 USD");
  };
  // This hook and the next two test Vexel::SN themselves, so asking for an icon or a currency name
  // without a platform logs no warning.
  links.moneyIconTx = [] { return Vexel::SN ? Vexel::SN->moneyIconTx() : nullptr; };
  links.moneyName = [] { return Vexel::SN ? Vexel::SN->moneyName() : std::string(); };
  links.hasMoneyIcon = [] { return Vexel::SN && Vexel::SN->hasMoneyIcon(); };
  links.sendStat = [](const std::string& event, int value) { VexelAnalytics::SendStat(event, value); };
  // The catalogue sells a pack for money only when the store prices it.
  PackBox::moneyNameForPack = [](int packId) -> std::optional<std::string> {
    // An unknown pack id skips Store(), so it is not reported as a missing platform.
    const PackBox::Pack pack = PackBox::FindPack(packId);
    IPlatformPayments* store = pack ? Store() : nullptr;
    return store ? store->MoneyNameForPack(*pack) : std::nullopt;
  };
  CrossPromoBanner::Install();
  // The home screen's season countdown: the menu frame builds its object and
  // label, this library its timer.
  MenuHooks::hooks().seasonTimerSetUp = [](engine::SceneObject& o, double endUnix) {
    // The hook may run again for the same object. Its timer is then reused with the new date, as a
    // second one would write to the same label.
    SeasonTimer* timer = o.GetComponent<SeasonTimer>();
    if (timer == nullptr) {
      timer = &o.AddComponent<SeasonTimer>();
      timer->timerLabel = o.GetComponentInChildren<engine::ui::Label>(true);
    }
    timer->SetUpFixedDate(SeasonTimer::FromUnixSeconds(endUnix));
  };
}

}  // namespace vexel
