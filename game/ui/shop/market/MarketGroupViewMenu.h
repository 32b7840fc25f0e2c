#pragma once
// The showcase ("ShowcaseViewMenu"): every skin of one market row in a grid,
// sorted by time, price or rarity in either direction and narrowed by the
// filters of the filter screen, shown as deletable chips.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/shop/market/FiltersMarketMenu.h"
#include "game/ui/shop/market/MarketPage.h"

namespace vexel {

class MarketGroupViewMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "ShowcaseViewMenu";

  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::ui::Label> _nameLabel;
  // Each carries an XrefItem naming its direction arrow.
  std::vector<engine::Ref<engine::ui::Button>> _sortingButtons;
  engine::Ref<engine::ui::Grid> _filterGrid;
  int _sort = 0;
  // The direction arrow the sort button's link names, or null.
  engine::SceneObject* Arrow(int index) const;
  std::vector<int> _sortMode;
  std::map<int, engine::Ref<MarketItem>> _cachedItems;
  engine::Ref<FiltersMarketMenu> _filtrsMenu;
  std::vector<int> _selectedItemsIds;

  static MarketGroupViewMenu& Build(engine::SceneObject& tab);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Fill(const std::vector<MarketItemData>& data, const std::string& title);
  void onFilterClick();
  void OnButtonClick(int index);
  void OnItemClick(MarketItem& cell);
  void DeleteFilter(FilterItem& chip);
  void Present();
  void ClearFilters();
  void AddFilterColection(MarketCaseType type);
  void AddFiltersWeapon(int weaponId);
  void AddFiltersRare(RareType rarity);
  // The grid's order: a strict weak order under the selected button and direction.
  int CustomSort(engine::Transform* a, engine::Transform* b) const;

 private:
  FilterItem& AddChip(FilterItem::FilterType type);
  void DestroyChips();
};

}  // namespace vexel
