/*
 * Fills and runs the large cell of a pack sold through the store. Build hides the countdown in a
 * group of its own, and EnableTimer has to come before PackInit if the title is to be the one for
 * a running timer. PackInit sets icons, figures and price, NotifyUpdate shows or hides the buy
 * button by what the player lacks, and Update counts down to local midnight.
 */
#include "game/ui/shop/pages/BigPackShop.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

BigPackShop& BigPackShop::Build(engine::SceneObject& parent, std::string name, std::shared_ptr<PackInfo> pack) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, std::move(name));
  auto& c = cell.AddComponent<BigPackShop>();
  c.info = std::move(pack);
  engine::SceneObject& timerParent = engine::ui::Tools::AddChild(cell, "timerGroup");
  timerParent.SetActive(false);
  BuildWidgets(c, cell, timerParent);
  return c;
}

// Subtracts the time already passed today from a day of 86400 seconds. At 22:30:15 that is 86400 -
// 81015 = 5385, shown as "1:29:45"; at midnight itself the full 86400 is returned. A failed
// conversion gives 0.
long long BigPackShop::SecondsToMidnight(std::time_t now) {
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  const long long into = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return std::max(0LL, 86400LL - into);
}

std::string BigPackShop::FormatLeft(long long seconds) {
  const long long s = std::max(0LL, seconds);
  return engine::Format("{0}:{1:00}:{2:00}", s / 3600, s / 60 % 60, s % 60);
}

void BigPackShop::PackInit() {
  ShowTitle();
  isWeapon = false;
  if (!info) {
    engine::Log::Warning("BigPackShop: no pack to show");
    // With isWeapon cleared and no weapon number, this hides the figure rows; the icons and the
    // price are not touched.
    ShowFigures(-1);
    return;
  }
  int weapon = -1;
  for (size_t i = 0; i < items.size() && i < info->items.size(); ++i) {
    ItemDescIcon* icon = items[i].get();
    if (icon == nullptr) continue;
    const FastInventar& item = info->items[i];
    icon->set_fi(item);
    switch (item.Type) {
      case InventarType::weapons:
        icon->set_countText(Localize::At(Localize::weaponNames, item.Num));
        isWeapon = true;
        // Only the first weapon gives the figures, though each one gets its name under its icon.
        if (weapon < 0) weapon = item.Num;
        break;
      case InventarType::weaponSkin:
        icon->set_countText(Localize::is_unlimit.value_or(""));
        break;
      case InventarType::dress:
        icon->set_countText(Localize::At(Localize::clothesName, item.Num));
        break;
      default:
        // The counts may be fewer than the items; an item without one is shown as "x0" instead of
        // reading past the end.
        icon->set_countText("x" + std::to_string(i < info->cnt.size() ? info->cnt[i] : 0));
        break;
    }
  }
  for (size_t i = info->items.size(); i < items.size(); ++i)
    if (items[i]) items[i]->gameObject().SetActive(false);
  ShowFigures(weapon);
  std::string price;
  if (const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack"))
    price = (*name)(*info).value_or("");
  ShowStorePrice(price);
}

void BigPackShop::onBuyClick() {
  if (!info) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*info);
}

// Sets the button both ways, so it can return as well as go. Packs of type def are judged by a
// different check from the others.
void BigPackShop::NotifyUpdate() {
  if (!info || !buyButton) return;
  const bool lacking = info->type == static_cast<int>(PackType::def) ? PackBox::ValidateType0(info->items)
                                                                     : PackBox::ValidateAll(info->items, false);
  buyButton->SetActive(lacking);
}

void BigPackShop::Update() {
  if (!timer || !timer->gameObject().activeInHierarchy()) return;
  // Read from the clock each time and not counted down, so skipped frames add no error and the
  // count starts over by itself after midnight.
  const long long left = SecondsToMidnight(std::time(nullptr));
  const int sec = static_cast<int>(left % 60);
  if (sec == _sec) return;
  _sec = sec;
  timer->set_text(FormatLeft(left));
}

ENGINE_MESSAGES_TABLE(BigPackShop, NotifyUpdate)

}  // namespace vexel
