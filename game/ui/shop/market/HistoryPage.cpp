/*
 * Loads the player's market history from the back end and shows one of three views of it. A toggle
 * or the page's enabling starts Load, whose answer goes to onItemsLoaded; that updates or creates
 * cells in _items and then calls Filter to show those of the chosen view. Cells outlive a load, so
 * switching views hides and shows them instead of building them again.
 */
#include "game/ui/shop/market/HistoryPage.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/widgets/MarketAnswers.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

HistoryPage& HistoryPage::Build(engine::SceneObject& page) {
  auto& p = page.AddComponent<HistoryPage>();
  // The order matters: a toggle's index becomes _subselect, which Filter switches on and Load
  // sends as the page. The first starts active to agree with _subselect's initial 0.
  const char* names[] = {"history_onSale", "history_sold", "history_bought"};
  for (int i = 0; i < 3; ++i) {
    auto& t = market::PlaceToggle(page, names[i], -300.0f + 200.0f * static_cast<float>(i), 230);
    t.group = 72;
    t.startsActive = i == 0;
    p.sortButton.emplace_back(&t);
  }
  p.grid = &market::PlaceScrolledGrid(page, "cells", -450, 150, 190, 5, market::kListView);
  p._scrollView = p.grid->gameObject().GetComponentInParent<engine::ui::ScrollView>();
  return p;
}

void HistoryPage::Start() { StartRoutine(market::FitGridLines(grid)); }

void HistoryPage::Awake() {
  marketplace = gameObject().GetComponentInParent<MarketplaceMenu>();
  for (size_t i = 0; i < sortButton.size(); ++i) {
    if (!sortButton[i]) continue;
    engine::ui::Toggle* t = sortButton[i].get();
    const int index = static_cast<int>(i);
    t->onChange.Add(engine::ui::Callback(this, "OnToggle", [this, t, index] {
      // A toggle also reports being switched off, and the active one may report again; neither may
      // start a second load.
      if (!t->value() || index == _subselect) return;
      if (marketplace) marketplace->ShowLoading(true);
      _subselect = index;
      Load();
    }));
  }
}

void HistoryPage::OnEnable() {
  if (marketplace) marketplace->ShowLoading(true);
  Load();
}

void HistoryPage::Load() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("HistoryPage: no back-end client");
    return;
  }
  // The answer can arrive after the page is gone, so the callback holds a Ref and checks it
  // instead of using this.
  engine::Ref<HistoryPage> self(this);
  ss->Request(static_cast<int>(ServerRequestCode::MarketHistoryList),
              {{"page", std::to_string(_subselect)}, {"m3", "1"}, {"sid", std::to_string(_sid)}},
              [self](const nlohmann::json& answer) {
                if (self) self->onItemsLoaded(answer);
              });
}

void HistoryPage::onItemsLoaded(const nlohmann::json& answer) {
  const market::History history = market::ReadMarketHistory(answer);
  GameParamsScript* gps = Vexel::GPS.get();
  if (history.money3 && gps != nullptr) {
    gps->playerMoney3 = *history.money3;
    Vexel::SendMonoMessage("ItemsCubesUpdate");
  }
  // Worked out anew from each answer: the id of the first entry still on sale (state 0), or
  // kNoListing if there is none. With ids 12 (sold), 9 and 7 (both on sale) it becomes 9, which
  // the next Load sends.
  _sid = kNoListing;
  const ServerScript* ss = Vexel::SS.get();
  const std::int64_t me = ss != nullptr ? ss->serverId() : 0;
  for (const market::HistoryEntry& e : history.items) {
    if (!grid) break;
    const int skin = WeaponSkins::Intern(e.item);
    // Indexing adds an empty Ref for an unknown id, which the next line fills; a known listing
    // keeps its cell and just gets the new price and state.
    engine::Ref<MarketItem>& cell = _items[e.id];
    if (!cell) cell = &MarketItem::Make(grid->gameObject(), "listing" + std::to_string(e.id));
    cell->price = e.price;
    cell->state = e.state;
    cell->id = e.id;
    if (_sid == kNoListing && e.state == 0) _sid = e.id;
    cell->isMine = e.p0 && *e.p0 == me;
    cell->Bind(skin, [this](MarketItem& c) { onItemClick(c); });
    cell->Show();
    if (!cell->isMine && cell->countLabel) cell->countLabel->set_text(e.seller);
  }
  Filter(true);
  if (marketplace) marketplace->ShowLoading(false);
}

// View 0 takes listings with state 0, view 1 the finished ones sold by the player, view 2 the
// finished ones of other sellers. A sale thus moves from view 0 to view 1 once its state changes.
void HistoryPage::Filter(bool resetScroll) {
  for (auto& [id, cell] : _items) {
    if (!cell) continue;
    bool shown = false;
    switch (_subselect) {
      case 0: shown = cell->state == 0; break;
      case 1: shown = cell->state != 0 && cell->isMine; break;
      case 2: shown = cell->state != 0 && !cell->isMine; break;
      default: break;
    }
    cell->gameObject().SetActive(shown);
  }
  if (grid) grid->Reposition();
  if (resetScroll) market::ResetScroll(_scrollView);
}

void HistoryPage::onItemClick(MarketItem& cell) {
  const ServerScript* ss = Vexel::SS.get();
  // Clicks are dropped while a request is pending. The dialog below gets the REVERT mode just from
  // the on-sale view.
  if (ss != nullptr && ss->waitingForAnswer) return;
  if (auto* dialog = Plex2UI::FindAndOpenDialog<MarketItemInteractionDialog>(MarketItemInteractionDialog::kName))
    dialog->Show(cell, _subselect == 0 ? MarketItemInteractionDialog::REVERT : 0);
}

void HistoryPage::onItemRevert(MarketItem& cell) {
  // The entry leaves the map first, so that Filter does not visit the cell being destroyed. The
  // scroll position is kept.
  _items.erase(cell.id);
  cell.gameObject().SetActive(false);
  engine::Object::Destroy(&cell.gameObject());
  Filter(false);
}

}  // namespace vexel
