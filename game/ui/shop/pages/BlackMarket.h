#pragma once
// The shop's black-market page in its two forms: one black-market case per
// server day (bought for real money or opened from an owned copy) or a set of
// skin packs chosen for the server day; both count down to the next server
// midnight, when their offers renew.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class BlackMarketCasePage : public engine::Behaviour, public IMarketItemList {
 public:
  using Date = std::chrono::year_month_day;
  engine::Ref<engine::ui::Grid> _skinsGrid;
  engine::Ref<engine::ui::TextureWidget> _caseTexture;
  engine::Ref<engine::ui::Label> _countLabel, _timerLabel, _priceLabel;
  engine::Ref<engine::SceneObject> _openFreeButton, _openGoldButton;
  std::shared_ptr<PackInfo> _currentPack;
  std::chrono::sys_seconds _expireTime{};
  // The decorative strip: the case's skins drifting left, wrapping round.
  engine::Ref<engine::ui::ScrollView> _scroll;
  engine::Ref<engine::ui::Panel> _panel;
  float _spinSpeed = 10;
  float _spinnedCellWidth = 0;

  // The candidates, read once per run (tests reset them).
  static inline std::optional<std::vector<std::shared_ptr<PackInfo>>> m_packs;

  static BlackMarketCasePage& Build(engine::SceneObject& page);
  // The black-market case of `day`; null without a black-market case pack.
  static std::shared_ptr<PackInfo> GetTodaysPack(Date day);
  static std::shared_ptr<PackInfo> GetTodaysPack();
  // The skins of today's case, for the shop's presentation tiles.
  static std::optional<std::vector<FastInventar>> TodaysSkins();
  // A countdown of less than a day as shown; nullopt once it has run out.
  static std::optional<std::string> TimerText(std::chrono::seconds left);

  void ShowPack();
  void OpenOrBuyButtonClick();
  void OnInfoClick();
  void onItemClick(MarketItem& cell) override;
  void OnEnable() override;
  void Update() override;

 private:
  void FillStrip(const std::vector<FastInventar>& skins);
  void StepStrip();
};

class BlackMarket : public engine::Behaviour, public IMarketItemList {
 public:
  static constexpr const char* TODAYKEY = "black_market_day";
  std::vector<engine::Ref<engine::SceneObject>> _itemsPoints, _viewButtons, _buyButtons;
  std::vector<engine::Ref<engine::ui::Label>> _priceLabels;
  engine::Ref<engine::ui::Label> _timerLabel;

  static inline std::chrono::sys_seconds _expire{};
  static inline std::vector<std::shared_ptr<PackInfo>> _packs;

  static BlackMarket& Build(engine::SceneObject& page, int offers);
  // Time to the next server midnight; the offers renew when it is passed.
  static std::chrono::seconds TimeLeft();
  static const std::vector<std::shared_ptr<PackInfo>>& Packs();
  // The server date as stored under TODAYKEY: always "yyyy-MM-dd".
  static std::string DayText();

  void Fill();
  void OnBuyClick(size_t i);
  void OnViewClick(size_t i);
  void onItemClick(MarketItem& cell) override;
  void OnEnable() override;
  void Update() override;

 private:
  std::chrono::sys_seconds _filledFor{};
};

// Shows the form that ObjectsHolderScript.BlackMarketCaseMode names.
class BlackMarketPage : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> _blackMarketPacksPage, _blackMarketCasePage;
  void OnEnable() override;
};

}  // namespace vexel
