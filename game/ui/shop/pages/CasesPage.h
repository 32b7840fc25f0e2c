#pragma once
// The shop's cases page: a tile for every priced case (the free case with its
// own tile), tiles for the unpriced cases the player holds, the time-limited
// cases in a grid of their own, and the highlight of the cases that can drop
// a given weapon skin.
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Table.h"
#include "game/ui/shop/cases/MarketCaseItem.h"

namespace vexel {

class CasesPage : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Grid> grid, _specialCasesGrid;
  engine::Ref<engine::ui::Table> _table;
  std::vector<engine::Ref<MarketCaseItem>> _items, _extraCasessList;
  std::map<int, engine::Ref<SpecialCaseItem>> _specialCases;
  bool _initialized = false;

  static inline engine::Ref<CasesPage> Instance;

  // The page's grids on `page`, its table `table`.
  static CasesPage& Build(engine::SceneObject& page, engine::ui::Table* table);
  // The shop on its cases page with the cases that can drop `skin` highlighted.
  static void ShowHighlightedSkinCases(int skin);

  void Start() override;
  void OnEnable() override;
  void RefreshSpecialCases();
  void HighlightSkinCases(int skin);

 private:
  void BuildCommonCases();
  void AddHeldCases();
  void Reposition();
  bool started_ = false;
};

}  // namespace vexel
