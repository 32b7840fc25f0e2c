#pragma once
// The showcase's filters: the filter screen ("FILTER_ZR") with one entry per
// collection, weapon and rarity, and the same entry as a deletable chip on
// the showcase.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"

namespace vexel {

class MarketGroupViewMenu;
class FiltersMarketMenu;

class FilterItem : public engine::Behaviour {
 public:
  enum class FilterType { colection = 0, weapon = 1, rare = 2 };

  engine::Ref<engine::ui::TextureWidget> icoCollection;  // may be absent
  engine::Ref<engine::ui::Label> nameLabel;
  engine::Ref<engine::SceneObject> deleteBtn;
  engine::Ref<engine::ui::Sprite> rareSprite;
  engine::Ref<MarketGroupViewMenu> _groupViewMenu;
  engine::Ref<FiltersMarketMenu> _filtersMenu;
  FilterType filterType = FilterType::colection;
  int id = -1;
  RareType rare = RareType::standart;
  MarketCaseType colectionType = MarketCaseType::none;
  bool selected = false;

  void Bind(FilterType type, bool showDelete, MarketGroupViewMenu* owner);
  void Bind(FilterType type, bool showDelete, FiltersMarketMenu* owner);
  void SetColection(MarketCaseType type);
  void SetWeapon(int weaponId);
  void SetRarer(RareType rarity);
  void Checkmark(bool on);
  void OnClick();
  void OnDelete();
  // Whether two filters are of one kind with one value.
  bool SameAs(const FilterItem& other) const;

  static FilterItem& Make(engine::SceneObject& parent, std::string name);
};

class FiltersMarketMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "FILTER_ZR";

  engine::Ref<engine::ui::Grid> collectionGrid, weaponGrid, rareGrid;
  std::vector<engine::Ref<FilterItem>> _filterItemsList;
  std::vector<engine::Ref<FilterItem>> filters;  // the applied ones

  static FiltersMarketMenu& Build(engine::SceneObject& tab);

  void Start() override;
  void OnEnable() override;
  void OnSelect(FilterItem& entry);
  void OnReset(FilterItem& entry);
  void onApplyClick();
  void onResetClick();

 private:
  void MakeEntries();
  bool made_ = false;
};

}  // namespace vexel
