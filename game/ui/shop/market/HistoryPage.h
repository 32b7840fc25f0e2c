#pragma once
// The market screen's trade history: the player's listings on sale, its
// finished sales and the purchases from others, behind three toggles; the
// cells stay across loads, keyed by listing id.
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class MarketplaceMenu;

class HistoryPage : public engine::Behaviour, public IMarketItemList {
 public:
  static constexpr std::int64_t kNoListing = std::numeric_limits<std::int64_t>::max();

  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::ScrollView> _scrollView;
  std::vector<engine::Ref<engine::ui::Toggle>> sortButton;
  int _subselect = 0;
  std::map<std::int64_t, engine::Ref<MarketItem>> _items;
  std::int64_t _sid = kNoListing;
  engine::Ref<MarketplaceMenu> marketplace;

  static HistoryPage& Build(engine::SceneObject& page);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Load();
  void onItemsLoaded(const nlohmann::json& answer);
  void onItemClick(MarketItem& cell) override;
  void onItemRevert(MarketItem& cell);
  void Filter(bool resetScroll);
};

}  // namespace vexel
