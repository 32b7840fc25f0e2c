/*
 * Fills the shop's cases page from the catalogue and keeps its tiles in step with the cases the
 * player holds and those on sale for a limited time. Start does the first build; later showings go
 * through OnEnable, which clears the highlights and remakes the held tiles. _items covers the
 * first grid, with _extraCasessList marking which of those tiles stand for held cases, and
 * _specialCases maps case ids to the tiles of the second grid. Highlighting walks _items and
 * _specialCases, so a tile must be in one of them to be lit. ShowHighlightedSkinCases is the
 * static way in and may run before Start has.
 */
#include "game/ui/shop/pages/CasesPage.h"

#include <algorithm>
#include <deque>

#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "game/app/Vexel.h"
#include "game/data/CaseBox.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

std::string TileName(int caseId) { return "case" + std::to_string(caseId); }

}  // namespace

CasesPage& CasesPage::Build(engine::SceneObject& page, engine::ui::Table* table) {
  auto& p = page.AddComponent<CasesPage>();
  engine::SceneObject& host = table != nullptr ? table->gameObject() : page;
  p._table = table;
  p.grid = &market::PlaceGrid(host, "casesGrid", -400, 150, 220, 4);
  p._specialCasesGrid = &market::PlaceGrid(host, "specialCasesGrid", -400, -250, 220, 4);
  return p;
}

void CasesPage::Start() {
  BuildCommonCases();
  RefreshSpecialCases();
  Reposition();
  // The shop put the strip at its start before the tiles existed; with them in, it starts again.
  if (auto* view = _table ? _table->gameObject().GetComponentInParent<engine::ui::ScrollView>() : nullptr)
    view->ResetPosition();
  _initialized = true;
  started_ = true;
  Instance = this;
}

// The first enabling comes before Start, which builds the tiles itself, hence the early return. On
// later ones the highlight is cleared, so it lasts for one showing of the page.
void CasesPage::OnEnable() {
  if (!started_) return;
  for (auto& tile : _items)
    if (tile) tile->Highlight(false);
  for (auto& [id, tile] : _specialCases)
    if (tile) tile->Highlight(false);
  AddHeldCases();
}

// Once _items has tiles this returns at the guard, so if HighlightSkinCases built them before
// Start, Start adds no second set.
void CasesPage::BuildCommonCases() {
  const InventoryScript* is = Vexel::IS.get();
  if (_initialized || !_items.empty() || !grid || is == nullptr) return;
  market::ClearChildren(grid->gameObject());
  std::vector<CaseDescObj*> cases = is->GetAllCommonCases(false);
  // order weighs a hundred rows: RowIndex 5 with order 1 gives 105 and comes after RowIndex 50
  // with order 0. Equal sums keep the order of the catalogue's list.
  std::stable_sort(cases.begin(), cases.end(), [](const CaseDescObj* a, const CaseDescObj* b) {
    return a->RowIndex + a->order * 100 < b->RowIndex + b->order * 100;
  });
  for (size_t k = 0; k < cases.size(); ++k) {
    const int id = cases[k]->id;
    MarketCaseItem* tile = nullptr;
    if (cases[k]->PriceCaseType == RareCaseConfigObj::Cases::freeCase)
      tile = &MarketCaseItem::Make<FreeCaseItem>(grid->gameObject(), TileName(id));
    else
      tile = &MarketCaseItem::Make<MarketCaseItem>(grid->gameObject(), TileName(id));
    tile->Bind(id);
    tile->Show();
    _items.emplace_back(tile);
  }
  AddHeldCases();
}

void CasesPage::AddHeldCases() {
  const InventoryScript* is = Vexel::IS.get();
  if (!grid || is == nullptr) return;
  // The held tiles are thrown away and remade, so a case whose last copy is gone simply gets no
  // new tile. Each must leave _items as well, or the highlight loops would go on visiting it.
  for (auto& old : _extraCasessList) {
    if (!old) continue;
    std::erase_if(_items, [&](const engine::Ref<MarketCaseItem>& t) { return t.get() == old.get(); });
    old->gameObject().SetActive(false);
    engine::Object::Destroy(&old->gameObject());
  }
  _extraCasessList.clear();
  std::deque<CaseDescObj*> simple, other;
  for (CaseDescObj* c : is->GetAllCommonCases(true))
    (c->FillType == CaseDescObj::CaseFillType::Simple ? simple : other).push_back(c);
  // When one queue runs out the other supplies the rest, so front() is not called on an empty one.
  // With other O1 and simple S1, S2, S3 the tiles come out as O1, S1, S2, S3.
  for (size_t k = 0; !simple.empty() || !other.empty(); ++k) {
    // Alternating: the other kind on even places, the simple kind on odd ones.
    std::deque<CaseDescObj*>& from = (k % 2 == 0 ? !other.empty() : simple.empty()) ? other : simple;
    const int id = from.front()->id;
    from.pop_front();
    auto& tile = MarketCaseItem::Make<MarketCaseItem>(grid->gameObject(), TileName(id));
    tile.Bind(id);
    tile.Show();
    _items.emplace_back(&tile);
    _extraCasessList.emplace_back(&tile);
  }
  grid->Reposition();
}

void CasesPage::RefreshSpecialCases() {
  const InventoryScript* is = Vexel::IS.get();
  if (!_specialCasesGrid || is == nullptr) return;
  // Built afresh from the current list: a case still on sale carries its tile over, highlight
  // included, and a case off the list is left out and loses its tile below.
  std::map<int, engine::Ref<SpecialCaseItem>> kept;
  for (CaseDescObj* c : is->GetSpecialCases(static_cast<double>(PackBox::now()))) {
    auto found = _specialCases.find(c->id);
    if (found != _specialCases.end() && found->second) {
      kept[c->id] = found->second;
      continue;
    }
    auto& tile = MarketCaseItem::Make<SpecialCaseItem>(_specialCasesGrid->gameObject(), TileName(c->id));
    tile.Bind(c->id);
    tile.Show();
    engine::Ref<CasesPage> self = this;
    tile.refreshSpecialCases = [self] {
      if (self) self->RefreshSpecialCases();
    };
    kept[c->id] = &tile;
  }
  // Walks a copy of the child list, since tiles are destroyed on the way. A child stays only if it
  // is the very tile recorded for its case id, so a stray second tile for the same id goes too.
  for (engine::Transform* t : std::vector<engine::Transform*>(_specialCasesGrid->transform().children())) {
    auto* tile = t->gameObject().GetComponent<SpecialCaseItem>();
    const bool keep = tile != nullptr && kept.contains(tile->CaseId()) && kept[tile->CaseId()].get() == tile;
    if (keep) continue;
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
  _specialCases = std::move(kept);
  _specialCasesGrid->Reposition();
  Reposition();
}

void CasesPage::Reposition() {
  if (grid) grid->Reposition();
  if (_table) _table->Reposition();
}

void CasesPage::HighlightSkinCases(int skin) {
  if (_items.empty()) {
    BuildCommonCases();
    RefreshSpecialCases();
  }
  const std::vector<FastInventar> cases = data::CaseBox::FindAllCasesForFI(FastInventar(InventarType::weaponSkin, skin));
  const auto holds = [&](int id) {
    return std::any_of(cases.begin(), cases.end(), [&](const FastInventar& f) { return f.Num == id; });
  };
  for (auto& tile : _items)
    if (tile) tile->Highlight(holds(tile->CaseId()));
  for (auto& [id, tile] : _specialCases)
    if (tile) tile->Highlight(false);
  bool first = true;
  // Among the time-limited cases only the first match lights up, in the order of the found list:
  // if 9 and 12 both hold the skin and 9 comes first, 12 stays dark. Ordinary tiles are all lit if
  // they match.
  for (const FastInventar& f : cases) {
    auto it = _specialCases.find(f.Num);
    if (it == _specialCases.end() || !it->second) continue;
    it->second->Highlight(first);
    first = false;
  }
}

void CasesPage::ShowHighlightedSkinCases(int skin) {
  // The page is shown before anything is lit, because OnEnable would wipe a highlight set earlier.
  MainMenu::ShowCases();
  // Instance is empty until the page's Start has run, so on the first visit the page is looked up
  // through the shop's tab instead.
  CasesPage* page = Instance.get();
  if (page == nullptr) {
    EpicShopMenu* shop = Plex2UI::Find<EpicShopMenu>(EpicShopMenu::kName);
    engine::SceneObject* tab = shop != nullptr ? shop->GetTabByPage(EpicShopMenu::Page::Cases) : nullptr;
    page = tab != nullptr ? tab->GetComponent<CasesPage>() : nullptr;
  }
  if (page == nullptr) {
    engine::Log::Warning("CasesPage: no cases page to highlight skin " + std::to_string(skin));
    return;
  }
  page->HighlightSkinCases(skin);
}

}  // namespace vexel
