#pragma once
// The shop's currency page: gold and silver products, and for each currency
// one free portion for a rewarded video watched to the end, then a 6-hour
// wait on the server's UTC clock (kept in the stored preferences). The back
// end paces the portion too (request 1002).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Label.h"
#include "game/data/FastInventar.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

class CurrencyShopItem;

class ShopCurrencyPage : public engine::Behaviour {
 public:
  using Time = std::chrono::sys_seconds;
  static constexpr std::chrono::hours kWait{6};

  std::vector<engine::Ref<CurrencyShopItem>> _shopItems;
  engine::Ref<engine::SceneObject> _watchAdsButton;
  engine::Ref<engine::ui::BoxCollider> _advertisementItemCollider;
  engine::Ref<engine::ui::Label> _timerLabel;
  float _lastAdsCheckTime = 0;

  virtual std::string NEXT_WATCHTIME_KEY() const = 0;
  virtual void OnAdvertisementItemClick();
  virtual void FillProducts() {}

  Time nextOpenTime();
  void set_nextOpenTime(Time time);
  // The result of the rewarded video: only one watched to the end pays.
  void AdvertisementCallback(bool watched);
  void RedrawButtons();
  void SetTimer(std::chrono::seconds remaining);

  void Awake() override { FillProducts(); }
  void Update() override;

 protected:
  virtual std::string Placement() const = 0;
  virtual GameParamsScript::GiveGoldEnum Reason() const = 0;
  virtual FastInventar Reward() const = 0;
  virtual int RewardCount() const = 0;

 private:
  std::optional<Time> m_nextOpenTime;
};

class GoldCurrencyPage : public ShopCurrencyPage {
 public:
  std::vector<int> _salesValue;
  std::string NEXT_WATCHTIME_KEY() const override { return "Next_free_gold_watch_time"; }
  void FillProducts() override;

 protected:
  std::string Placement() const override { return "free_gold_ads"; }
  GameParamsScript::GiveGoldEnum Reason() const override { return GameParamsScript::GiveGoldEnum::revardedGold; }
  FastInventar Reward() const override { return FastInventar(InventarType::coin, 0); }
  int RewardCount() const override { return 1; }
};

class SilverCurrencyPage : public ShopCurrencyPage {
 public:
  std::string NEXT_WATCHTIME_KEY() const override { return "Next_free_silver_watch_time"; }
  void FillProducts() override;

 protected:
  std::string Placement() const override { return "free_silver_ads"; }
  GameParamsScript::GiveGoldEnum Reason() const override { return GameParamsScript::GiveGoldEnum::revardedSilver; }
  FastInventar Reward() const override { return FastInventar(InventarType::money, 0); }
  int RewardCount() const override { return 30; }
};

// The two pages' sections under the currency page object, each with its free
// cell "freeCell", its watch button "btnWatch", its timer label and
// `products` product cells.
GoldCurrencyPage& BuildGoldCurrencyPage(engine::SceneObject& page, int products);
SilverCurrencyPage& BuildSilverCurrencyPage(engine::SceneObject& page, int products);

}  // namespace vexel
