/*
 * Requests the market list from the back end and spreads it over five rows, recording the price of
 * each known skin on the way. Build lays out the rows, OnEnable sends the request, and
 * onMarketList sorts the answer into one list per row and hands each to MarketItemGroup::Fill. A
 * row shows only the start of its list but keeps all of it for the showcase. The price map is
 * static, so Preload can fill it without a page.
 */
#include "game/ui/shop/market/MarketPage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/TwoAxisDragScroll.h"
#include "game/ui/shop/market/MarketGroupViewMenu.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "game/ui/shop/widgets/MarketAnswers.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

namespace {

ServerScript* Server() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) engine::Log::Warning("market: no back-end client");
  return ss;
}

int Code(ServerRequestCode c) { return static_cast<int>(c); }

}  // namespace

// Without a back-end client, or with text that does not parse, the result is the epoch, so such
// listings sort behind those with a later date.
std::chrono::local_seconds ListingTime(const std::string& text) {
  const ServerScript* ss = Vexel::SS.get();
  const auto t = ss != nullptr ? ss->ParseServerTimezone(text) : std::nullopt;
  return t.value_or(std::chrono::local_seconds{});
}

// --- A row ---

void MarketItemGroup::Bind(std::string title, engine::ui::ScrollView* pageScroll) {
  _groupName = std::move(title);
  _verticalScroll = pageScroll;
  if (_nameLabel) _nameLabel->set_text(_groupName);
}

int MarketItemGroup::CompareTime(engine::Transform* a, engine::Transform* b) {
  const MarketItem* x = a ? a->gameObject().GetComponent<MarketItem>() : nullptr;
  const MarketItem* y = b ? b->gameObject().GetComponent<MarketItem>() : nullptr;
  // A missing cell goes last from either side, and two missing cells tie, which keeps the order
  // consistent for the sort.
  if (x == nullptr || y == nullptr) return x == y ? 0 : (x == nullptr ? 1 : -1);
  return x->time == y->time ? 0 : (x->time > y->time ? -1 : 1);
}

void MarketItemGroup::Fill(const std::vector<MarketItemData>& data) {
  // Keeps the full list for OnShowFullClick, although only the first MAX_GROUP_ITEMS_CNT entries
  // get cells. With 42 listings the row shows 30 and the showcase receives 42. The input must
  // already be sorted, since the cut is made by position.
  _relevantItems = data;
  std::map<int, bool> filled;
  const size_t shown = std::min(data.size(), static_cast<size_t>(MAX_GROUP_ITEMS_CNT));
  for (size_t i = 0; i < shown && _grid; ++i) {
    const MarketItemData& e = data[i];
    engine::Ref<MarketItem>& cell = _cachedItems[e.Id];
    if (!cell) {
      cell = &MarketItem::Make(_grid->gameObject(), "item" + std::to_string(e.Id));
      cell->Bind(e.Id, [this](MarketItem& c) { OnItemClick(c); });
      // A drag on a cell moves the page or the row, by its first direction.
      cell->gameObject().AddComponent<TwoAxisDragScroll>().BindScrolls(_verticalScroll.get(), _scrollView.get());
    }
    cell->gameObject().SetActive(true);
    cell->cnt = e.Count;
    cell->price = e.Price;
    cell->time = ListingTime(e.Time);
    cell->Show();
    filled[e.Id] = true;
  }
  for (auto& [id, cell] : _cachedItems)
    if (cell && !filled.contains(id)) cell->gameObject().SetActive(false);
  if (_grid) _grid->Reposition();
  market::ResetScroll(_scrollView);
}

void MarketItemGroup::OnItemClick(MarketItem& cell) {
  const int id = cell.skinId();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewItemMarketplaceMenu>(ViewItemMarketplaceMenu::kName, true)) view->Show(id);
}

void MarketItemGroup::OnShowFullClick() {
  // Both values are copied before the tab changes, so the showcase call does not depend on this
  // row's state. Fill comes after OpenTab because it needs the opened screen, and it clears the
  // filters left from an earlier row.
  const std::vector<MarketItemData> all = _relevantItems;
  const std::string title = _groupName;
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* showcase = menu->OpenTab<MarketGroupViewMenu>(MarketGroupViewMenu::kName, true)) showcase->Fill(all, title);
}

// --- The page ---

std::map<int, float>& MarketPage::LastPrices() {
  // Created on first use and shared by all callers. Entries are overwritten here but not removed,
  // so a skin that is no longer listed keeps its last price.
  static std::map<int, float> prices;
  return prices;
}

std::string MarketPage::GroupTitle(int type) {
  // The order must match ItemGroupType and the list indexes in onMarketList. An index outside 0 to
  // 4 gives an empty title.
  static const char* keys[] = {"ui_recent", "ui_wp0", "ui_gloves", "ui_meshskins", "weaponUpgradeBreloque"};
  return type >= 0 && type < 5 ? Localize::T(keys[type]) : std::string();
}

MarketPage& MarketPage::Build(engine::SceneObject& page) {
  auto& p = page.AddComponent<MarketPage>();
  engine::SceneObject& view = engine::ui::Tools::AddChild(page, "view");
  auto& clip = view.AddComponent<engine::ui::Panel>();
  clip.clipping = engine::ui::Clipping::SoftClip;
  clip.baseClipRegion = {0, -100, 1240, 520};  // two rows at a time
  auto& pageScroll = view.AddComponent<engine::ui::ScrollView>();
  pageScroll.movement = engine::ui::ScrollView::Movement::Vertical;
  p._scrollView = &pageScroll;
  engine::SceneObject& rows = engine::ui::Tools::AddChild(view, "rows");
  auto& table = rows.AddComponent<engine::ui::Grid>();
  table.cellHeight = 230;
  table.cellWidth = 1200;
  table.maxPerLine = 1;
  p._grid = &table;
  // Rows are added to _groups in type order, because onMarketList fills _groups[i] from lists[i].
  // Each row has its own horizontal scroll inside the page's vertical one, and Bind passes the
  // page's scroll on so that drags on a cell can reach both.
  for (int type = 0; type < 5; ++type) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(rows, "row" + std::to_string(type));
    auto& group = row.AddComponent<MarketItemGroup>();
    group._nameLabel = &market::PlaceLabel(row, "name", -400, 100);
    engine::SceneObject& strip = engine::ui::Tools::AddChild(row, "strip");
    auto& rowClip = strip.AddComponent<engine::ui::Panel>();
    rowClip.clipping = engine::ui::Clipping::SoftClip;
    rowClip.baseClipRegion = {0, 0, 1180, 200};
    auto& rowScroll = strip.AddComponent<engine::ui::ScrollView>();
    rowScroll.movement = engine::ui::ScrollView::Movement::Horizontal;
    group._scrollView = &rowScroll;
    auto& cells = market::PlaceGrid(strip, "cells", -500, 0, 190, 0);
    cells.sorting = engine::ui::Sorting::Custom;
    cells.onCustomSort = &MarketItemGroup::CompareTime;
    group._grid = &cells;
    MarketItemGroup* g = &group;
    market::PlaceButton(row, "showFull", 500, 100, g, "OnShowFullClick", [g] { g->OnShowFullClick(); });
    group.Bind(GroupTitle(type), &pageScroll);
    p._groups.emplace_back(&group);
  }
  table.Reposition();
  pageScroll.ResetPosition();
  return p;
}

void MarketPage::Awake() { _marketplace = gameObject().GetComponentInParent<MarketplaceMenu>(); }

void MarketPage::OnEnable() {
  if (_marketplace) _marketplace->ShowLoading(true);
  ServerScript* ss = Server();
  if (ss == nullptr) return;
  // The answer can arrive after the page is gone, so the callback holds a Ref and tests it instead
  // of using a bare this.
  engine::Ref<MarketPage> self(this);
  ss->Request(Code(ServerRequestCode::MarketList), {}, [self](const nlohmann::json& answer) {
    if (self) self->onMarketList(answer);
  });
}

void MarketPage::onMarketList(const nlohmann::json& answer) {
  std::array<std::vector<MarketItemData>, 5> lists;
  for (const market::ListEntry& e : market::ReadMarketList(answer)) {
    const int skin = WeaponSkins::Intern(e.item);
    const WSkinDescObj* s = WeaponSkins::Get(skin);
    if (s == nullptr) continue;  // refused codes are logged by the registry
    LastPrices()[skin] = e.mp;
    const MarketItemData data{skin, e.cnt, e.mp, e.mxt};
    lists[0].push_back(data);
    // Gloves, charms and melee skins exclude one another, but the mesh test below stands apart. A
    // melee skin with meshes lands in lists 0, 1 and 3, while a plain rifle skin lands only in
    // list 0.
    if (s->group == WeaponUpgradeGroup::gloves) lists[2].push_back(data);
    else if (s->group == WeaponUpgradeGroup::dec) lists[4].push_back(data);
    else if (s->group == WeaponUpgradeGroup::skin && s->weaponParams != nullptr &&
             s->weaponParams->weaponGroup == WeaponGroup::melee)
      lists[1].push_back(data);
    const auto mesh = std::dynamic_pointer_cast<WSkinMeshResources>(Vexel::RM->weaponsMeshRes.Item(skin));
    if (mesh && !mesh->Meshes.empty()) lists[3].push_back(data);
  }
  for (size_t i = 0; i < lists.size(); ++i) {
    // Time is compared as text, which follows the calendar only if the back end writes dates with
    // the largest unit first and at fixed width. This order decides which 30 entries a row shows;
    // CompareTime then orders those cells by parsed time. Equal texts keep the order of the
    // answer.
    std::stable_sort(lists[i].begin(), lists[i].end(),
                     [](const MarketItemData& a, const MarketItemData& b) { return a.Time > b.Time; });
    if (i < _groups.size() && _groups[i]) _groups[i]->Fill(lists[i]);
  }
  if (_marketplace) _marketplace->ShowLoading(false);
}

void MarketPage::Preload() {
  // One known price is enough to skip the request, whether it came from an earlier preload or from
  // an opened page.
  if (!LastPrices().empty()) return;
  ServerScript* ss = Server();
  if (ss == nullptr) return;
  ss->Request(Code(ServerRequestCode::MarketList), {{"cold", "true"}}, [](const nlohmann::json& answer) {
    for (const market::ListEntry& e : market::ReadMarketList(answer)) {
      const int skin = WeaponSkins::Intern(e.item);
      // Skins the registry does not know are left out, as in onMarketList, so both ways of filling
      // the map keep the same set of keys.
      if (WeaponSkins::Get(skin) != nullptr) LastPrices()[skin] = e.mp;
    }
  });
}

}  // namespace vexel
