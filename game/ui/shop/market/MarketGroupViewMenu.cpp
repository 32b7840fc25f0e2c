/*
 * Fills a grid with the skins of one market row, orders it by the chosen sort button and narrows
 * it by the filters picked on the filter screen. Fill takes the listings, keeps one cell per skin
 * id and starts with no filters applied. Opening the filter screen stores it in _filtrsMenu, and
 * its filter list is the shared state: OnEnable turns that list into chips, Present decides from
 * it which cells show, and DeleteFilter takes entries out. A sort click updates _sort or
 * _sortMode, which CustomSort reads when the grid is laid out again.
 */
#include "game/ui/shop/market/MarketGroupViewMenu.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/WeaponSlotBtn.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

namespace {

// Needs only operator<, so one helper serves times, prices and rarity numbers. Compare(2, 5) gives
// -1, Compare(5, 2) gives 1, and equal values give 0.
template <class T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

MarketGroupViewMenu& MarketGroupViewMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<MarketGroupViewMenu>();
  MarketGroupViewMenu* self = &m;
  m._grid = &market::PlaceScrolledGrid(tab, "cells", -450, 150, 190, 5, market::kListView);
  m._scrollView = m._grid->gameObject().GetComponentInParent<engine::ui::ScrollView>();
  m._nameLabel = &market::PlaceLabel(tab, "title", -300, 300);
  // The position in this array becomes _sort, so the order must match the cases in CustomSort: 0
  // time, 1 price, 2 rarity. The buttons land at x = -100, 100 and 300.
  const char* names[] = {"sortTime", "sortPrice", "sortRare"};
  for (int i = 0; i < 3; ++i) {
    auto& b = market::PlaceButton(tab, names[i], -100.0f + 200.0f * static_cast<float>(i), 300, self, "OnButtonClick",
                                  [self, i] { self->OnButtonClick(i); });
    m._sortingButtons.emplace_back(&b);
    b.gameObject().AddComponent<XrefItem>().index =
        &market::Place<engine::ui::Sprite>(b.gameObject(), "arrow", 70, 0, 20, 20, 7).gameObject();
  }
  market::PlaceButton(tab, "filter", 500, 300, self, "onFilterClick", [self] { self->onFilterClick(); });
  m._filterGrid = &market::PlaceGrid(tab, "chips", -500, 230, 190, 0);
  return m;
}

void MarketGroupViewMenu::Awake() {
  // One direction per button, so the buttons must be linked before this runs. While _sortMode is
  // empty, OnButtonClick ignores clicks and CustomSort falls back to mode 0.
  _sortMode.assign(_sortingButtons.size(), 0);
  if (_grid) {
    _grid->sorting = engine::ui::Sorting::Custom;
    _grid->onCustomSort = [this](engine::Transform* a, engine::Transform* b) { return CustomSort(a, b); };
  }
}

void MarketGroupViewMenu::Start() { StartRoutine(market::FitGridLines(_grid)); }

void MarketGroupViewMenu::OnEnable() {
  // Until onFilterClick has opened the filter screen once there is no filter list to read. After
  // that the chips are rebuilt from scratch on each enable; without DestroyChips, returning from
  // the filter screen would add a second set.
  if (!_filtrsMenu) return;
  DestroyChips();
  for (const auto& f : _filtrsMenu->filters) {
    if (!f) continue;
    switch (f->filterType) {
      case FilterItem::FilterType::colection: AddFilterColection(f->colectionType); break;
      case FilterItem::FilterType::rare: AddFiltersRare(f->rare); break;
      case FilterItem::FilterType::weapon: AddFiltersWeapon(f->id); break;
    }
  }
  Present();
}

void MarketGroupViewMenu::Fill(const std::vector<MarketItemData>& data, const std::string& title) {
  ClearFilters();
  _selectedItemsIds.clear();
  if (_nameLabel) _nameLabel->set_text(title);
  std::map<int, bool> filled;
  for (const MarketItemData& e : data) {
    if (!_grid) break;
    // Cells outlive a single Fill: a skin that appears again gets its old cell back with new
    // numbers, and cells not in the new data are hidden below instead of destroyed.
    engine::Ref<MarketItem>& cell = _cachedItems[e.Id];
    if (!cell) {
      cell = &MarketItem::Make(_grid->gameObject(), "item" + std::to_string(e.Id));
      cell->Bind(e.Id, [this](MarketItem& c) { OnItemClick(c); });
    }
    cell->gameObject().SetActive(true);
    cell->cnt = e.Count;
    cell->price = e.Price;
    cell->time = ListingTime(e.Time);
    cell->Show();
    filled[e.Id] = true;
    // The cache may also hold cells of rows shown earlier. Present uses this list to keep those
    // hidden when it switches cells back on.
    _selectedItemsIds.push_back(e.Id);
  }
  for (auto& [id, cell] : _cachedItems)
    if (cell && !filled.contains(id)) cell->gameObject().SetActive(false);
  if (_grid) _grid->Reposition();
  market::ResetScroll(_scrollView);
}

// A negative result puts a first. In mode 0 the order is newest, cheapest or lowest rarity value
// first, and mode 1 reverses it; time carries an extra minus because its default is descending.
// With prices 2 and 5, Compare gives -1: mode 0 keeps 2 in front, mode 1 returns 1 and puts 5 in
// front.
int MarketGroupViewMenu::CustomSort(engine::Transform* a, engine::Transform* b) const {
  const MarketItem* x = a ? a->gameObject().GetComponent<MarketItem>() : nullptr;
  const MarketItem* y = b ? b->gameObject().GetComponent<MarketItem>() : nullptr;
  // A missing cell goes last on either side, so the order stays consistent.
  if (x == nullptr || y == nullptr) return x == y ? 0 : (x == nullptr ? 1 : -1);
  const int mode = _sort >= 0 && _sort < static_cast<int>(_sortMode.size()) ? _sortMode[static_cast<size_t>(_sort)] : 0;
  const int dir = mode == 1 ? -1 : 1;
  switch (_sort) {
    case 0: return -dir * Compare(x->time, y->time);
    case 1: return dir * Compare(x->price, y->price);
    case 2: return dir * Compare(static_cast<int>(x->rareType), static_cast<int>(y->rareType));
    default: return 0;
  }
}

engine::SceneObject* MarketGroupViewMenu::Arrow(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= _sortingButtons.size() || !_sortingButtons[static_cast<size_t>(index)])
    return nullptr;
  const auto* link = _sortingButtons[static_cast<size_t>(index)]->gameObject().GetComponent<XrefItem>();
  return link ? dynamic_cast<engine::SceneObject*>(link->index.get()) : nullptr;
}

void MarketGroupViewMenu::OnButtonClick(int index) {
  if (index < 0 || index >= static_cast<int>(_sortMode.size())) return;
  int& mode = _sortMode[static_cast<size_t>(index)];
  // Only a click on the button already in use flips its direction. Switching to another button
  // brings back the direction it had last, so going from time to price and back leaves the time
  // order as it was.
  if (index == _sort) mode = mode == 0 ? 1 : 0;
  _sort = index;
  if (engine::SceneObject* arrow = Arrow(index))
    arrow->transform().set_localRotation(engine::Quaternion::Euler(0.0f, 0.0f, mode == 1 ? 180.0f : 0.0f));
  if (_grid) _grid->Reposition();
  market::ResetScroll(_scrollView);
}

void MarketGroupViewMenu::OnItemClick(MarketItem& cell) {
  // The id is read before OpenTab, so nothing touches the cell once the tab has changed.
  const int id = cell.skinId();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewItemMarketplaceMenu>(ViewItemMarketplaceMenu::kName, true)) view->Show(id);
}

void MarketGroupViewMenu::onFilterClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) _filtrsMenu = menu->OpenTab<FiltersMarketMenu>(FiltersMarketMenu::kName, true);
}

void MarketGroupViewMenu::DestroyChips() {
  if (!_filterGrid) return;
  for (engine::Transform* t : _filterGrid->transform().children()) {
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
}

void MarketGroupViewMenu::ClearFilters() {
  if (!_filtrsMenu) return;
  DestroyChips();
  _filtrsMenu->filters.clear();
}

// Dereferences _filterGrid unchecked; the three AddFilter methods test it before calling.
FilterItem& MarketGroupViewMenu::AddChip(FilterItem::FilterType type) {
  FilterItem& chip = FilterItem::Make(_filterGrid->gameObject(), "chip");
  chip.Bind(type, true, this);
  return chip;
}

void MarketGroupViewMenu::AddFilterColection(MarketCaseType type) {
  if (_filterGrid) AddChip(FilterItem::FilterType::colection).SetColection(type);
}

void MarketGroupViewMenu::AddFiltersWeapon(int weaponId) {
  if (_filterGrid) AddChip(FilterItem::FilterType::weapon).SetWeapon(weaponId);
}

void MarketGroupViewMenu::AddFiltersRare(RareType rarity) {
  if (_filterGrid) AddChip(FilterItem::FilterType::rare).SetRarer(rarity);
}

// Filters of the same kind widen the choice and different kinds narrow it. With weapon filters 3
// and 7 plus one rarity, a skin shows if its weapon is 3 or 7 and its rarity matches. A kind with
// no filter lets every skin through.
void MarketGroupViewMenu::Present() {
  for (auto& [skin, cell] : _cachedItems) {
    if (!cell) continue;
    const WSkinDescObj* s = WeaponSkins::Get(cell->skinId());
    bool col = true, weapon = true, rare = true;
    // A cell whose skin has no description skips the filters and stays visible as long as it is
    // selected and in stock.
    if (_filtrsMenu && cell->cnt >= 1 && s != nullptr) {
      bool anyCol = false, anyWeapon = false, anyRare = false;
      bool matchCol = false, matchWeapon = false, matchRare = false;
      for (const auto& f : _filtrsMenu->filters) {
        if (!f) continue;
        switch (f->filterType) {
          case FilterItem::FilterType::weapon:
            anyWeapon = true;
            // A skin without a weapon (gloves, charms) matches no weapon filter.
            matchWeapon = matchWeapon || (s->weaponParams != nullptr && f->id == s->weaponParams->id);
            break;
          case FilterItem::FilterType::rare:
            anyRare = true;
            matchRare = matchRare || f->rare == s->rareType;
            break;
          case FilterItem::FilterType::colection:
            anyCol = true;
            matchCol = matchCol || f->colectionType == s->marketCaseType;
            break;
        }
      }
      col = !anyCol || matchCol;
      weapon = !anyWeapon || matchWeapon;
      rare = !anyRare || matchRare;
    }
    const bool selected = std::find(_selectedItemsIds.begin(), _selectedItemsIds.end(), cell->skinId()) !=
                          _selectedItemsIds.end();
    const bool visible = selected && cell->cnt > 0 && col && weapon && rare;
    cell->gameObject().SetActive(visible);
    if (visible) cell->Show();
  }
  if (_grid) _grid->Reposition();
  market::ResetScroll(_scrollView);
  if (_filterGrid) _filterGrid->Reposition();
}

void MarketGroupViewMenu::DeleteFilter(FilterItem& chip) {
  if (_filtrsMenu) {
    auto& applied = _filtrsMenu->filters;
    // The chip is a separate object from the entry in the filter list, so the match is by content
    // through SameAs, not by address. Only the first match is erased.
    const auto it = std::find_if(applied.begin(), applied.end(), [&](const auto& f) { return f && f->SameAs(chip); });
    if (it != applied.end()) applied.erase(it);
  }
  chip.gameObject().SetActive(false);
  engine::Object::Destroy(&chip.gameObject());
  Present();
}

}  // namespace vexel
