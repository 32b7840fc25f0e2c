/*
 * Fills a screen with selectable filter entries and keeps the list of applied ones. A FilterItem
 * plays one of two roles: an entry owned by the filter screen, where a click flips its selection,
 * or a chip owned by the group view, where the delete button acts instead. Clicks change just the
 * entry's selected flag and colour; onApplyClick then copies the selected entries into filters and
 * closes the tab. OnEnable goes the other way and restores the marks from filters, so choices that
 * were not applied are dropped.
 */
#include "game/ui/shop/market/FiltersMarketMenu.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/market/MarketGroupViewMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// --- One filter ---

FilterItem& FilterItem::Make(engine::SceneObject& parent, std::string name) {
  // Both button callbacks go through an owner, and a new item has none, so they do nothing until
  // one of the Bind overloads has run.
  auto& frame = market::Place(parent, std::move(name), 0, 0, 180, 50, 5);
  engine::ui::Tools::AddWidgetCollider(frame.gameObject());
  engine::SceneObject& o = frame.gameObject();
  auto& f = o.AddComponent<FilterItem>();
  FilterItem* self = &f;
  o.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  f.nameLabel = &market::PlaceLabel(o, "name", 0, 0);
  f.rareSprite = &market::Place<engine::ui::Sprite>(o, "rare", -80, 0, 10, 40, 6);
  // Stays invisible until SetRarer raises the alpha, so collection and weapon items show no rarity
  // stripe.
  f.rareSprite->set_alpha(0.0f);
  f.icoCollection = &market::Place<engine::ui::TextureWidget>(o, "collection", -60, 0, 40, 40, 6);
  f.deleteBtn = &market::PlaceButton(o, "delete", 80, 0, self, "OnDelete", [self] { self->OnDelete(); }).gameObject();
  return f;
}

// Makes the item belong to the group view. Each Bind overload clears the other owner, so an item
// never reports to two menus.
void FilterItem::Bind(FilterType type, bool showDelete, MarketGroupViewMenu* owner) {
  filterType = type;
  market::SetActive(deleteBtn.get(), showDelete);
  _groupViewMenu = owner;
  _filtersMenu = nullptr;
}

void FilterItem::Bind(FilterType type, bool showDelete, FiltersMarketMenu* owner) {
  filterType = type;
  market::SetActive(deleteBtn.get(), showDelete);
  _filtersMenu = owner;
  _groupViewMenu = nullptr;
}

// Call it after Bind: whether the delete button is active decides here if the item is a chip,
// which shows no icon, or an entry, which does.
void FilterItem::SetColection(MarketCaseType type) {
  colectionType = type;
  if (nameLabel) nameLabel->set_text(Cells::ListEntry(Localize::ui_filterColection, static_cast<int>(type)));
  filterType = FilterType::colection;
  if (icoCollection) {
    const bool entry = !deleteBtn || !deleteBtn->activeSelf();
    icoCollection->set_enabled(entry);
    if (entry) icoCollection->set_mainTexture(Cells::CollectionIcon(static_cast<int>(type)));
  }
}

void FilterItem::SetWeapon(int weaponId) {
  id = weaponId;
  if (nameLabel) nameLabel->set_text(Cells::WeaponName(weaponId));
  filterType = FilterType::weapon;
}

void FilterItem::SetRarer(RareType rarity) {
  rare = rarity;
  if (nameLabel) nameLabel->set_text(Cells::ListEntry(Localize::ui_rarelabel, static_cast<int>(rarity)));
  if (rareSprite) {
    rareSprite->set_alpha(1.0f);
    Cells::ShowRarity(rareSprite.get(), rarity);
  }
  filterType = FilterType::rare;
}

void FilterItem::Checkmark(bool on) {
  if (nameLabel) nameLabel->set_color(on ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1));
}

// An active delete button marks a chip, so pressing its body must not toggle a selection.
void FilterItem::OnClick() {
  if (deleteBtn && deleteBtn->activeSelf()) return;  // a chip
  if (_filtersMenu) _filtersMenu->OnSelect(*this);
}

void FilterItem::OnDelete() {
  if (_groupViewMenu) _groupViewMenu->DeleteFilter(*this);
}

// Compares just the field that belongs to the kind; the others may hold leftovers. Two weapon
// filters with id 5 are equal whatever their rare fields say.
bool FilterItem::SameAs(const FilterItem& other) const {
  if (filterType != other.filterType) return false;
  switch (filterType) {
    case FilterType::colection: return colectionType == other.colectionType;
    case FilterType::weapon: return id == other.id;
    case FilterType::rare: return rare == other.rare;
  }
  return false;
}

// --- The filter screen ---

FiltersMarketMenu& FiltersMarketMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<FiltersMarketMenu>();
  m.collectionGrid = &market::PlaceGrid(tab, "collections", -500, 250, 60, 1);
  m.weaponGrid = &market::PlaceGrid(tab, "weapons", -150, 250, 60, 1);
  m.rareGrid = &market::PlaceGrid(tab, "rarities", 200, 250, 60, 1);
  FiltersMarketMenu* self = &m;
  market::PlaceButton(tab, "apply", 450, -250, self, "onApplyClick", [self] { self->onApplyClick(); });
  market::PlaceButton(tab, "reset", 450, -170, self, "onResetClick", [self] { self->onResetClick(); });
  return m;
}

// Start and OnEnable both call this; made_ lets the first call fill the grids and turns later ones
// into no-ops, so entries are not doubled.
void FiltersMarketMenu::MakeEntries() {
  if (made_) return;
  made_ = true;
  using Type = FilterItem::FilterType;
  // Thirteen entries, for collection values 0 to 12; without a grid the loop ends before its first
  // pass.
  for (int c = 0; c <= 12 && collectionGrid; ++c) {
    FilterItem& e = FilterItem::Make(collectionGrid->gameObject(), "collection" + std::to_string(c));
    e.Bind(Type::colection, false, this);
    e.SetColection(static_cast<MarketCaseType>(c));
    _filterItemsList.emplace_back(&e);
  }
  if (const InventoryScript* is = Vexel::IS.get(); is != nullptr && weaponGrid)
    for (const auto& w : is->weaponParams) {
      if (!w || w->hidden) continue;
      FilterItem& e = FilterItem::Make(weaponGrid->gameObject(), "weapon" + std::to_string(w->id));
      e.Bind(Type::weapon, false, this);
      e.SetWeapon(w->id);
      _filterItemsList.emplace_back(&e);
    }
  const RareType rarities[] = {RareType::standart, RareType::uncommon, RareType::rare,  RareType::epic,
                               RareType::legendary, RareType::mythic,  RareType::secret};
  for (RareType r : rarities) {
    if (!rareGrid) break;
    FilterItem& e = FilterItem::Make(rareGrid->gameObject(), "rarity" + std::to_string(static_cast<int>(r)));
    e.Bind(Type::rare, false, this);
    e.SetRarer(r);
    _filterItemsList.emplace_back(&e);
  }
  for (auto* g : {collectionGrid.get(), weaponGrid.get(), rareGrid.get()})
    if (g) g->Reposition();
}

void FiltersMarketMenu::Start() { MakeEntries(); }

void FiltersMarketMenu::OnEnable() {
  MakeEntries();
  // All marks are cleared before those in filters are set again, because entries keep their
  // selected flag while the screen is closed.
  for (auto& e : _filterItemsList)
    if (e) {
      e->selected = false;
      e->Checkmark(false);
    }
  for (auto& f : filters)
    if (f) {
      f->selected = true;
      f->Checkmark(true);
    }
}

void FiltersMarketMenu::OnSelect(FilterItem& entry) {
  entry.selected = !entry.selected;
  entry.Checkmark(entry.selected);
}

void FiltersMarketMenu::OnReset(FilterItem& entry) {
  // Matches by address, not by SameAs: the caller has to pass the very entry held in filters, as
  // an equal copy would remove nothing.
  std::erase_if(filters, [&](const auto& f) { return f.get() == &entry; });
  entry.selected = false;
  entry.Checkmark(false);
}

void FiltersMarketMenu::onApplyClick() {
  // The list is rebuilt from scratch in entry order (collections, weapons, rarities), whatever the
  // order of the clicks.
  filters.clear();
  for (auto& e : _filterItemsList)
    if (e && e->selected) filters.push_back(e);
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->CloseAndPopTab();
}

// Takes effect at once: the applied filters go too, without a press on apply, and the tab stays
// open.
void FiltersMarketMenu::onResetClick() {
  for (auto& e : _filterItemsList)
    if (e) {
      e->selected = false;
      e->Checkmark(false);
    }
  filters.clear();
}

}  // namespace vexel
