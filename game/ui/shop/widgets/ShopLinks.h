#pragma once
// What the shop's widgets reach above them: the platform's store and payment
// (its owner installs these when it starts), the menu's shortcut to the
// currency page and the analytics event. A call whose hook is absent logs the
// missing hook once and does nothing; a price text then reads as empty.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/data/FastInventar.h"

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine

namespace vexel {

struct PackInfo;

struct ShopLinks {
  std::function<void(const PackInfo& pack)> buyPack;                          // IPlatform.BuyPack
  std::function<void(int row, engine::SceneObject& answer, const std::string& method)> showPayment;  // IPlatform.ShowPayment
  std::function<std::optional<std::string>(const PackInfo& pack)> moneyNameForPack;  // IPlatform.MoneyNameForPack
  std::function<std::string(int row)> moneyValueStr;                          // IPlatform.MoneyValueStr
  std::function<std::string(FastInventar item)> moneyNameItem;                // IPlatform.MoneyNameItem
  std::function<std::shared_ptr<engine::Texture>()> moneyIconTx;              // IPlatform.moneyIconTx
  std::function<std::string()> moneyName;                                     // IPlatform.moneyName
  std::function<bool()> hasMoneyIcon;                                         // IPlatform.hasMoneyIcon
  std::function<void()> showGold;                                             // MainMenu.ShowGold
  std::function<std::string(const std::string& kind, int tariff)> moneyNameFor;  // IPlatform.MoneyNameFor
  std::function<void(int tariff, engine::SceneObject& answer, const std::string& method)> buyVIP;  // IPlatform.BuyVIP
  std::function<void(const std::string& event, int value)> sendStat;          // VexelAnalytics.SendStat
};

class Shop {
 public:
  static ShopLinks& links();
  // The hook when installed; else the missing hook is logged (once) and null.
  template <class F>
  static const F* Hook(const F& hook, const char* name) {
    if (hook) return &hook;
    Missing(name);
    return nullptr;
  }

 private:
  static void Missing(const char* name);
};

// The calls this library's owners below it answer (the main menu's gold page),
// and the ad layer's cross-promotion banner.
void InstallShopWidgetLinks();

}  // namespace vexel
