#pragma once
// The case pack of the day on the stocks page: three or five cases for the
// price of fewer, one of the case packs chosen by the server's date, the
// same for every player, changing at 00:00 UTC. Bought for real money. The
// bundle variant lists the skins its case can drop.
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class CasesStockItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _timerLabel, _descriptionLabel, _countLabel, _nameLabel, _priceLabel, _saleLabel;
  engine::Ref<engine::ui::TextureWidget> _texture;
  std::shared_ptr<PackInfo> _packInfo;

  // Day `dayOfMonth` among `count` case packs: the shuffle code of the list's
  // copy and the index taken from it.
  struct DayPick {
    std::uint32_t code;
    size_t index;
  };
  static DayPick PickForDay(int dayOfMonth, size_t count);
  static PackBox::Pack PackOfTheDay(std::vector<PackBox::Pack> packs, int dayOfMonth);

  static CasesStockItem& Build(engine::SceneObject& parent);

  void RefreshOffer();
  void OnBuyClick();
  // The cell: the shop's stocks page, where the offer is sold.
  void OnClick();
  // The case itself: its case screen.
  void OnCaseClick();
  void Start() override;
  void Update() override;

 protected:
  template <class T>
  static T& Build(engine::SceneObject& parent);
  virtual void OnTimerExpired();

 private:
  static std::chrono::sys_seconds Now();
  std::chrono::seconds TimeLeft();
  void UpdateMinutes();
  static inline std::chrono::sys_seconds _expire{};
  float nextTick_ = 0;
};

class CasesBundleItem : public CasesStockItem, public IMarketItemList {
 public:
  engine::Ref<engine::ui::Grid> _grid;

  static CasesBundleItem& Build(engine::SceneObject& parent);

  void Start() override;
  // A skin cell: the skin's 3D view.
  void onItemClick(MarketItem& cell) override;

 protected:
  void OnTimerExpired() override;
};

}  // namespace vexel
