/*
 * Runs the arsenal tab in which the player browses weapons and throwable items, equips or buys a
 * weapon, and watches a video for a free item. BuildGrid() makes the cells once; after that,
 * switching filters only shows and hides them. A filter leads through onFilter() and SelectItems()
 * to ShowWeapons() or ShowItems(), which select the first visible cell and so update the panel,
 * the labels and the room. _currentFISlot names the slot of the weapon set being edited, and cells
 * report their clicks through Instance, which OnEnable() points at the visible tab.
 */
#include "game/ui/arsenal/progress/WeaponsMenu.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/progress/RoomCamera.h"
#include "game/ui/arsenal/progress/WModsProgressMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/SetItem.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponsMenu, WeaponsUpdate, ItemsCubesUpdate)

ArsenalLinks& ArsenalLinks::links() {
  // Created at the first call and shared from then on, so hooks set anywhere are seen by every
  // caller.
  static ArsenalLinks l;
  return l;
}

namespace {

constexpr int kSlots = 5;

using arsenal::SetRoomCamera;

// A stored time above 0 counts as owned; it isn't compared with the clock here. ValidWeapon comes
// first and guards the index.
bool Owned(int weaponId) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && gps->ValidWeapon(weaponId) &&
         gps->inventarWeaponsExpireTime[static_cast<size_t>(weaponId)] > 0;
}

int ItemCount(int itemId) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && itemId >= 0 && static_cast<size_t>(itemId) < gps->inventarItems.size()
             ? gps->inventarItems[static_cast<size_t>(itemId)]
             : 0;
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The parameter panel: a column of the weapon's parameter rows (a number and a
// bar each) and the button to its skins. Filled before its first start, which
// binds the button.
WeaponInfo& BuildInfo(engine::SceneObject& tab) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(tab, "info");
  o.SetActive(false);
  o.transform().set_localPosition({250, 150, 0});
  auto& info = o.AddComponent<WeaponInfo>();
  engine::ui::Grid& grid = market::PlaceGrid(o, "params", 0, 0, 40, 1);
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  info._paramsGrid = &grid;
  // A row's number is also its index in prms, so both must be filled in the same order.
  for (int i = 0; i < WeaponInfo::kRows; ++i) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(grid.gameObject(), "param" + std::to_string(i));
    auto& param = row.AddComponent<WeaponParams>();
    param.label = &market::PlaceLabel(row, "value", 150, 0);
    market::Place(row, "bar", 0, 0, 200, 20, 4);
    param.slider = &row.AddComponent<engine::ui::ProgressBar>();
    info.prms[static_cast<size_t>(i)] = &param;
  }
  engine::ui::Widget& skins = market::Place(o, "skins", 0, -300, 180, 60, 6);
  engine::ui::Tools::AddWidgetCollider(skins.gameObject());
  info.skinBtn = &skins.gameObject().AddComponent<engine::ui::Button>();
  o.SetActive(true);
  return info;
}

}  // namespace

WeaponsMenu& WeaponsMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<WeaponsMenu>();
  m.camera = &engine::ui::Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  engine::ui::Widget& drag = market::Place(tab, "drag", 200, 0, 600, 400, 1);
  engine::ui::Tools::AddWidgetCollider(drag.gameObject());
  m.DragObj = &drag.gameObject();
  for (int i = 0; i < kSlots; ++i) {
    auto& t = market::PlaceToggle(tab, "filter" + std::to_string(i), -500 + 170.0f * static_cast<float>(i), 300);
    // The five filters share one group number, different from the 669 of the set selector below,
    // so that choosing a set doesn't switch a filter off.
    t.group = 71;
    m.filters.emplace_back(&t);
    // The items slot holds no weapon; the other filters show the one they hold.
    if (i == 3) {
      // The empty entry keeps the indices in step: SlotsUpdate matches button i with slot i of the
      // weapon set.
      m._slotButtons.emplace_back();
      continue;
    }
    auto& icon = market::Place<engine::ui::TextureWidget>(t.gameObject(), "icon", 0, 0, 120, 50, 7);
    auto& slot = t.gameObject().AddComponent<WeaponSlotBtn>();
    slot.tx = &icon;
    m._slotButtons.emplace_back(&slot);
  }
  engine::SceneObject& view = engine::ui::Tools::AddChild(tab, "scroll");
  view.transform().set_localPosition({-400, 150, 0});
  view.AddComponent<engine::ui::Panel>().set_depth(10);
  m._scrollView = &view.AddComponent<engine::ui::ScrollView>();
  m._grid = &market::PlaceGrid(view, "grid", 0, 0, 110, 1);
  // BuildGrid creates the cells in the order they should appear, and the grid must leave that
  // order alone.
  m._grid->sorting = engine::ui::Sorting::None;
  m.info = &BuildInfo(tab);
  m.weaponNameSimple = &market::PlaceLabel(engine::ui::Tools::AddChild(tab, "nameSimple"), "name", 200, 250);
  m.infoItem = &market::PlaceLabel(engine::ui::Tools::AddChild(tab, "nameInfo"), "name", 200, 250);
  m._weaponGroupLabel = &market::PlaceLabel(tab, "group", 200, 210);
  m._infoLabel = &market::PlaceLabel(tab, "lockHint", 200, -200);
  m._customizeButton = &market::PlaceButton(tab, "customize", 500, -250, &m, "OnReviewClick", [&m] { m.OnReviewClick(); })
                            .gameObject();
  market::PlaceButton(tab, "use", 300, -300, &m, "onUseClick", [&m] { m.onUseClick(); });
  market::PlaceButton(tab, "buy", 100, -300, &m, "onBuyClick", [&m] { m.onBuyClick(); });
  engine::SceneObject& ads = market::Place(tab, "ads", -100, -300, 300, 80, 5).gameObject();
  engine::ui::Tools::AddWidgetCollider(ads);
  m._adsParentCol = &ads;
  m._adsShowBtn = &market::PlaceButton(ads, "watch", 0, 0, &m, "onAdsShowClick", [&m] { m.onAdsShowClick(); }).gameObject();
  m._adsTimer = &market::PlaceLabel(ads, "timer", 0, 40);
  // The weapon-set selector, a radio group of its own: the slots edited here are the chosen set's.
  for (int i = 0; i < 3; ++i) SetItem::Build(tab, i, 669, 340 + 120.0f * static_cast<float>(i), 300);
  return m;
}

bool WeaponsMenu::IsWeaponValidForSlot(int slot, int group) {
  switch (slot) {
    // The mask 47 is 101111 in binary, with bit 0 standing for group 2. It lets in groups 2, 3, 4,
    // 5 and 7 and leaves out 6, which belongs to slot 4. The range checks come first so that the
    // shift stays between 0 and 5.
    case 0: return group >= 2 && group - 2 < 6 && ((47 >> (group - 2)) & 1) != 0;
    case 1: return group == 1;
    case 2: return group == 0;
    case 4: return group == 6;
    // Slot 3 ends here as well: it takes items, and no weapon fits it.
    default: return false;
  }
}

// The result is cast to GiveGoldEnum in OnAdsResult, which refuses -1, so an item needs an entry
// here before a video can pay it out.
int WeaponsMenu::RewardCode(int itemId) {
  switch (itemId) {
    case 0: return 6;
    case 1: return 7;
    case 2: return 8;
    case 17: return 9;
    default: return -1;
  }
}

void WeaponsMenu::Awake() {
  Instance = this;
  if (_adsTimer) _adsTimerGO = &_adsTimer->gameObject();
  // A room assigned beforehand is kept.
  if (!roomWeapon) roomWeapon = WeaponsRoom::Instance;
  if (DragObj)
    engine::ui::EventListener::Get(*DragObj).onDrag.Set([this](engine::SceneObject*, engine::Vector2 delta) {
      newWpnRotation += engine::Time::deltaTime() * delta.x * -10.0f;
    });
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i])
      filters[i]->onChange.Add(engine::ui::Callback(this, "onFilter", [this, i] {
        // Reacts only to the filter that is now on; a change that switches one off must not select
        // its list.
        if (filters[i] && filters[i]->value()) onFilter(static_cast<int>(i));
      }));
  BuildGrid();
}

// Weapons without an order first in id order, then by order; items by order,
// those the player lacks left out when hidden without a case or on page 3.
void WeaponsMenu::BuildGrid() {
  InventoryScript* is = Vexel::IS.get();
  // built_ is set only after this check, so a call made before the inventory exists leaves the
  // grid free to be built later.
  if (is == nullptr || !_grid || built_) return;
  built_ = true;
  market::ClearChildren(_grid->gameObject());
  const int n = static_cast<int>(is->weaponParams.size());
  std::vector<std::pair<int, int>> order;  // key, id
  for (int i = 0; i < n; ++i) {
    const WeaponParamsObj* w = is->Weapon(i);
    // Adding n puts the ordered weapons behind the others: with 100 weapons, number 7 without an
    // order gets key 7 and one with order 3 gets key 103. Equal keys stay in id order, as the sort
    // is stable.
    order.emplace_back(w == nullptr || w->order == 0 ? i : n + w->order, i);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const GameParamsScript* gps = Vexel::GPS.get();
  for (const auto& [key, id] : order) {
    engine::ui::Widget& box = market::Place(_grid->gameObject(), "w" + std::to_string(id), 0, 0, 100, 100, 4);
    engine::ui::Tools::AddWidgetCollider(box.gameObject());
    auto& cell = box.gameObject().AddComponent<WeaponItem>();
    cell.title = &market::PlaceLabel(box.gameObject(), "title", 0, 30);
    cell.lvlLabel = &market::PlaceLabel(box.gameObject(), "lvl", 0, -30);
    auto& expire = box.gameObject().AddComponent<ExpireTimer>();
    expire.label = &market::PlaceLabel(box.gameObject(), "expire", 0, -45);
    // Grows in step with weaponItems, one timer per cell; SlotsUpdate pairs the two lists by
    // index.
    _expireTimers.emplace_back(&expire);
    cell.weaponId = id;
    cell.order = key;
    WeaponItem* c = &cell;
    box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
    // The stored level counts from 0, the label from 1.
    if (gps != nullptr) cell.lvlLabel->set_text(std::to_string(gps->weaponExp.GetWeaponLevel(id) + 1));
    weaponItems.emplace_back(&cell);
  }
  // Indexed by item id and not by place in the grid. Items left out below keep an empty entry, so
  // loops over equipItems have to test each one.
  equipItems.assign(is->itemDesc.size(), {});
  std::vector<int> items;
  for (size_t i = 0; i < is->itemDesc.size(); ++i) items.push_back(static_cast<int>(i));
  std::stable_sort(items.begin(), items.end(), [is](int a, int b) {
    const ItemDescObj* x = is->Item(a);
    const ItemDescObj* y = is->Item(b);
    return (x ? x->order : 0) < (y ? y->order : 0);
  });
  for (int k : items) {
    const ItemDescObj* e = is->Item(k);
    if (e == nullptr) continue;
    // One item in stock is enough to get a cell. With none, a hidden item still gets one if it
    // comes from a case, unless it is on page 3.
    if (ItemCount(k) < 1 && ((e->Hidden && e->cachedCaseType() == CaseType::none) || e->page == 3)) continue;
    engine::ui::Widget& box = market::Place(_grid->gameObject(), "i" + std::to_string(k), 0, 0, 100, 100, 4);
    engine::ui::Tools::AddWidgetCollider(box.gameObject());
    auto& cell = box.gameObject().AddComponent<EquipItem>();
    cell.nameLabel = &market::PlaceLabel(box.gameObject(), "name", 0, 30);
    cell.countLabel = &market::PlaceLabel(box.gameObject(), "count", 0, -30);
    cell.type = InventarType::items;
    cell.itemId = k;
    cell.Invalidate();
    equipItems[static_cast<size_t>(k)] = &cell;
  }
}

void WeaponsMenu::Start() {
  Instance = this;
  if (ServerScript* ss = Vexel::SS.get()) ss->require("Assets6", nullptr);
  if (_grid) _grid->Reposition();
  if (_scrollView) _scrollView->ResetPosition();
  if (!selectedWeapon && !weaponItems.empty()) onSelectWeapon(weaponItems.front().get());
  if (!filters.empty() && filters[0]) filters[0]->Set(true, false);
  // Comes last, because it hides the cells that don't fit the slot and selects the first of those
  // that do.
  SelectItems(_currentFISlot);
}

void WeaponsMenu::OnEnable() {
  Instance = this;  // of the two tabs, the one shown hears its cells
  WeaponsRoom::PlaceCamera(camera.get());
  SetRoomCamera(camera.get());
  ItemsUpdate();
  WeaponsUpdate();
  // The room is shared with other tabs and may show something else by now, so the current
  // selection is sent to it again.
  if (selectedWeapon && roomWeapon) roomWeapon->onSelectWeapon(selectedWeapon->weaponId);
  else if (_selectedEquipItem && roomWeapon) roomWeapon->onSelectItem(_selectedEquipItem->itemId);
}

void WeaponsMenu::OnDisable() {
  if (camera) SetRoomCamera(nullptr);
  newWpnRotation = 0.0f;
}

void WeaponsMenu::Update() {
  if (roomWeapon) {
    engine::Transform& t = roomWeapon->transform();
    // Closes part of the gap to newWpnRotation each frame, so both a drag and a reset to 0 show as
    // a smooth turn.
    t.set_localRotation(engine::Quaternion::Lerp(t.localRotation(), engine::Quaternion::Euler(0.0f, newWpnRotation, 0.0f),
                                                 engine::Time::deltaTime() * 5.0f));
  }
  if (_selectedEquipItem) AdsUpdate();
}

void WeaponsMenu::onFilter(int index) {
  selectedSlot = index;
  SelectItems(index);
  // The new list can be shorter than the old one, so scrolling starts again from its top.
  if (_scrollView) _scrollView->ResetPosition();
}

void WeaponsMenu::HideButtons(int kind, int slot) {
  _currentFISlot = slot;
  int first = -1;
  for (size_t i = 0; i < filters.size(); ++i) {
    // Kind 1 leaves filter 0, kind 2 filter 1 and kind 3 filters 2 to 4. Any other kind hides all
    // five and first stays at -1, which the index check further down allows for.
    const bool shown = (i == 0 && kind == 1) || (i == 1 && kind == 2) || (i >= 2 && kind == 3);
    if (filters[i]) filters[i]->gameObject().SetActive(shown);
    if (shown && first < 0) first = static_cast<int>(i);
  }
  int on = first;
  GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (gps != nullptr && is != nullptr && slot >= 0 && static_cast<size_t>(slot) < gps->fastInventar().size()) {
    const FastInventar held = gps->fastInventar()[static_cast<size_t>(slot)];
    if (held.Type == InventarType::weapons && held.Num >= 0 && static_cast<size_t>(held.Num) < is->weaponParams.size() &&
        is->weaponParams[static_cast<size_t>(held.Num)]) {
      const int group = static_cast<int>(is->weaponParams[static_cast<size_t>(held.Num)]->weaponGroup);
      if (group >= 0 && static_cast<size_t>(group) < filters.size()) on = group;
    }
  }
  if (on >= 0 && filters[static_cast<size_t>(on)]) filters[static_cast<size_t>(on)]->set_value(true);
  if (_grid) _grid->Reposition();
}

// Hides the cells of the other kind here and leaves its own kind to ShowItems or ShowWeapons. The
// grid is laid out last, when the set of visible cells is final.
void WeaponsMenu::SelectItems(int slot) {
  _currentFISlot = slot;
  // The customize button opens the level timeline of a weapon; it is hidden for the items slot and
  // for slot 4.
  SetActive(_customizeButton, slot != 3 && slot != 4);
  if (slot == 3) {
    for (auto& c : weaponItems)
      if (c) c->gameObject().SetActive(false);
    ShowItems();
  } else {
    for (auto& c : equipItems)
      if (c) c->gameObject().SetActive(false);
    ShowWeapons(slot);
  }
  if (_grid) _grid->Reposition();
}

void WeaponsMenu::ShowWeapons(int slot) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  // A slot outside the weapon set counts as empty, so no cell is marked as equipped.
  const FastInventar held = slot >= 0 && slot < static_cast<int>(gps->fastInventar().size())
                                ? gps->fastInventar()[static_cast<size_t>(slot)]
                                : FastInventar::NONE;
  WeaponItem* first = nullptr;
  for (auto& c : weaponItems) {
    if (!c) continue;
    const WeaponParamsObj* w = is->Weapon(c->weaponId);
    // A hidden weapon appears only for a player who owns it, and a cell without weapon data stays
    // hidden.
    const bool shown = w != nullptr && IsWeaponValidForSlot(slot, static_cast<int>(w->weaponGroup)) &&
                       !(!Owned(c->weaponId) && w->hidden);
    c->gameObject().SetActive(shown);
    c->set_isSet(held.Type == InventarType::weapons && c->weaponId == held.Num);
    if (shown && first == nullptr) first = c.get();
  }
  // first is null if nothing fits the slot; onSelectWeapon then clears the selection and hides the
  // parameter panel.
  onSelectWeapon(first);
  SetActive(_adsParentCol, false);
}

void WeaponsMenu::ShowItems() {
  InventoryScript* is = Vexel::IS.get();
  EquipItem* first = nullptr;
  for (auto& c : equipItems) {
    if (!c) continue;
    // Only grenade descriptions pass. The cast gives null for another type and for a missing item
    // alike, so both are hidden.
    const bool throwable = is != nullptr && dynamic_cast<const GrenadeItemDesc*>(is->Item(c->itemId)) != nullptr;
    c->gameObject().SetActive(throwable);
    if (throwable && first == nullptr) first = c.get();
  }
  onSelectItem(first);
  if (_weaponGroupLabel) _weaponGroupLabel->set_text("");
  SetActive(_customizeButton, false);
  SetActive(_adsParentCol, true);
}

void WeaponsMenu::onSelectWeapon(WeaponItem* cell) {
  // The old cell loses its highlight before the pointer is replaced, as nothing else refers to it
  // afterwards.
  if (selectedWeapon) selectedWeapon->set_selected(false);
  selectedWeapon = cell;
  if (cell == nullptr) {
    if (info) info->gameObject().SetActive(false);
    return;
  }
  const int id = cell->weaponId;
  Plex2UI::ToggleFIMark(InventarType::weapons, id, false);
  InventoryScript* is = Vexel::IS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(id) : nullptr;
  if (info) info->gameObject().SetActive(true);
  const bool mods = w != nullptr && w->HasMods();
  // A weapon with modifications has its name on infoItem, any other on weaponNameSimple. The
  // parent objects are switched along with the text, so the two names never show together.
  engine::ui::Label* label = mods ? infoItem.get() : weaponNameSimple.get();
  engine::ui::Label* other = mods ? weaponNameSimple.get() : infoItem.get();
  if (label) {
    label->set_text(Cells::WeaponName(id));
    if (label->transform().parent()) label->transform().parent()->gameObject().SetActive(true);
  }
  if (other && other->transform().parent()) other->transform().parent()->gameObject().SetActive(false);
  const FastInventar held = gps != nullptr && _currentFISlot >= 0 && _currentFISlot < static_cast<int>(gps->fastInventar().size())
                                ? gps->fastInventar()[static_cast<size_t>(_currentFISlot)]
                                : FastInventar::NONE;
  if (info) info->ShowWeapon(id, held.Type == InventarType::weapons && held.Num == id);
  cell->set_selected(true);
  // Update then turns the weapon back to the front, so each selection starts from the same view.
  newWpnRotation = 0.0f;
  if (_weaponGroupLabel && w != nullptr)
    _weaponGroupLabel->set_text(Localize::T("ui_wp" + std::to_string(static_cast<int>(w->weaponGroup))));
  ShowInfoLabel(id);
  if (roomWeapon) roomWeapon->onSelectWeapon(id);
}

void WeaponsMenu::ShowInfoLabel(int id) {
  InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(id) : nullptr;
  // Without weapon data the hint stays as it was.
  if (!_infoLabel || w == nullptr) return;
  bool shown = false;
  std::string text;
  // A melee weapon shows its hint until it is available. Any other needs all of these: not hidden,
  // a rareType below 9, parameters still to be upgraded, and no skin held for it.
  if (w->weaponGroup == WeaponGroup::melee) {
    shown = !is->IsWeaponAvailable(id);
    text = Localize::T("zr_ui_knifeunlockinfo");
  } else {
    shown = !w->hidden && static_cast<int>(w->rareType) < 9 && WeaponRang::needParamsUpgrade(id) &&
            !is->IsWeaponHasSkin(id, true);
    text = Localize::Format("ui_needlvlforgun", w->needLevel(), "");
  }
  _infoLabel->gameObject().SetActive(shown);
  if (shown) _infoLabel->set_text(text);
}

void WeaponsMenu::onSelectItem(EquipItem* cell) {
  if (_selectedEquipItem) _selectedEquipItem->set_selected(false);
  _selectedEquipItem = cell;
  // With no cell, the room and the name label fall back to item 0.
  const int id = cell != nullptr ? cell->itemId : 0;
  if (cell != nullptr) cell->set_selected(true);
  newWpnRotation = 0.0f;
  if (_infoLabel) _infoLabel->gameObject().SetActive(false);
  if (roomWeapon) roomWeapon->onSelectItem(id);
  if (weaponNameSimple) weaponNameSimple->set_text(Cells::ListEntry(Localize::gameItemsNames, id));
  RedrawAdsGos();
}

void WeaponsMenu::onUseClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // Only an owned weapon is put into the slot. Saving and redrawing follow in either case, and
  // WeaponsUpdate moves the "set" mark and the slot icons to match.
  if (selectedWeapon && selectedWeapon->weaponId >= 0 && Owned(selectedWeapon->weaponId) && _currentFISlot >= 0 &&
      _currentFISlot < static_cast<int>(gps->fastInventar().size()))
    gps->fastInventar()[static_cast<size_t>(_currentFISlot)] = FastInventar(InventarType::weapons, selectedWeapon->weaponId);
  gps->SaveFastInventory();
  WeaponsUpdate();
}

void WeaponsMenu::onBuyClick() {
  if (selectedWeapon) onBuyWeapon(selectedWeapon->weaponId);
}

// The first obstacle decides what the player sees: a hidden weapon leads to its case, a locked one
// to its case or a message, one above the player's level to the level message, and too little
// money to the bank. The purchase is sent only when none of these applies.
void WeaponsMenu::onBuyWeapon(int weaponId) {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (gps == nullptr || w == nullptr) return;
  const FastInventar fi(InventarType::weapons, weaponId);
  // The hook may be unset; this is then logged and no dialog opens.
  const auto caseDialog = [fi] {
    if (const auto& show = ArsenalLinks::links().showCaseDialog) show(fi);
    else engine::Log::MissingHook("ArsenalLinks", "showCaseDialog");
  };
  if (w->hidden) return caseDialog();
  if (WeaponRang::needUnlock(weaponId)) {
    if (w->caseType == CaseType::none) return Plex2UI::MessageBox(Localize::Unlock.value_or(""), nullptr);
    return caseDialog();
  }
  if (WeaponRang::needParamsUpgrade(weaponId))
    return Plex2UI::MessageBox(engine::Format(Localize::need_level.value_or("{0}"), is->needLevel(fi)), nullptr);
  // A weapon missing from the price table gets price 0 instead of an index outside the table.
  const PriceValue price = gps->ValidWeapon(weaponId) && static_cast<size_t>(weaponId) < gps->weaponsPrice1.size()
                               ? gps->weaponsPrice1[static_cast<size_t>(weaponId)]
                               : PriceValue(0, false);
  // The money is compared only with prices that are not in gold.
  if (!price.isGold() && gps->playerMoney < price.price()) return MainMenu::ShowBank();
  // The 2 is the unlimited term, the same index as the third button of WeaponDialog.
  gps->BuyWeapon(weaponId, 2, {&is->gameObject(), "BuyWeaponDone"});
  if (Vexel::SN) Vexel::SN->PostWeaponOnWall(weaponId);
}

void WeaponsMenu::OnReviewClick() { WModsProgressMenu::Open(); }

void WeaponsMenu::WeaponsUpdate() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  GameParamsScript* profile = Vexel::GPS.get();
  const FastInventar held = _currentFISlot >= 0 && _currentFISlot < static_cast<int>(profile->fastInventar().size())
                                ? profile->fastInventar()[static_cast<size_t>(_currentFISlot)]
                                : FastInventar::NONE;
  for (auto& c : weaponItems) {
    if (!c) continue;
    c->Invalidate();
    // Set after Invalidate, so that the mark holds whatever the cell's own redraw does.
    c->set_isSet(held.Type == InventarType::weapons && held.Num == c->weaponId);
  }
  SlotsUpdate();
}

void WeaponsMenu::SlotsUpdate() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const auto& set = gps->fastInventar();
  for (size_t i = 0; i < _slotButtons.size(); ++i) {
    if (!_slotButtons[i]) continue;
    const FastInventar held = i < set.size() ? set[i] : FastInventar::NONE;
    // -1 tells the button that the slot holds no weapon, be it empty, filled with something else
    // or beyond the end of the set.
    _slotButtons[i]->set_weaponId(held.Type == InventarType::weapons && held.Num >= 0 ? held.Num : -1);
  }
  // Only a weapon owned for a term shows the time left; the timer is empty for a permanent one.
  for (size_t i = 0; i < _expireTimers.size() && i < weaponItems.size(); ++i) {
    if (!_expireTimers[i] || !weaponItems[i] || !_expireTimers[i]->label) continue;
    const int id = weaponItems[i]->weaponId;
    const std::int64_t end = id >= 0 && static_cast<size_t>(id) < gps->inventarWeaponsExpireTime.size()
                                 ? gps->inventarWeaponsExpireTime[static_cast<size_t>(id)]
                                 : 0;
    _expireTimers[i]->label->gameObject().SetActive(end > 0);
    if (end > 0) _expireTimers[i]->set_value(static_cast<float>(end));
  }
}

void WeaponsMenu::ItemsUpdate() {
  for (auto& c : equipItems)
    if (c) c->Invalidate();
  // EquipItem::Invalidate ends by clearing the highlight, so the selected cell has to get it back.
  if (_selectedEquipItem) _selectedEquipItem->set_selected(true);
}

void WeaponsMenu::ItemsCubesUpdate() {
  if (_selectedEquipItem) _selectedEquipItem->Invalidate();
}

// --- The rewarded video for free items ---

void WeaponsMenu::AdsUpdate() {
  const ServerScript* ss = Vexel::SS.get();
  if (!_selectedEquipItem || ss == nullptr) return;
  // The waiting time is stored per item, so one item can count down while another can be watched
  // for.
  const auto next = AdsWatchTimeTracker::GetTime(ADS_WATCHTIME_KEY_PREFIX + std::to_string(_selectedEquipItem->itemId));
  const auto left = next - ss->getUTC();
  if (left.count() <= 0) {
    // This runs every frame, but the video is asked for at most about once a second: RedrawAdsGos
    // moves _lastAdsCheckTime one second ahead, which makes it the time of the next check.
    if (engine::Time::time() >= _lastAdsCheckTime) RedrawAdsGos();
    return;
  }
  SetActive(_adsTimerGO, true);
  SetActive(_adsShowBtn, false);
  // Minutes and seconds: 125 left gives 2 and 5.
  if (_adsTimer)
    _adsTimer->set_text(Localize::Format("ui_timerformatMinutes", left.count() / 60, left.count() % 60));
}

// The button and the timer text exclude each other: the button shows when a video is ready,
// otherwise the text asks the player to come back later.
void WeaponsMenu::RedrawAdsGos() {
  const bool ready = XADS::IsReady("rewardedVideo");
  SetActive(_adsShowBtn, ready);
  SetActive(_adsTimerGO, !ready);
  if (!ready && _adsTimer) _adsTimer->set_text(Localize::T("ui_watchfreelater"));
  _lastAdsCheckTime = engine::Time::time() + 1.0f;
}

void WeaponsMenu::onAdsShowClick() {
  if (!_selectedEquipItem) return;
  // The id is copied because the selection can change while the video runs, and the reward must go
  // to the item it was started for.
  const int item = _selectedEquipItem->itemId;
  auto options = std::make_shared<ShowOptions>();
  engine::Ref<WeaponsMenu> self = this;
  options->resultCallback = [self, item](ShowResult result) {
    // The menu may be gone when the video ends; the result is then dropped.
    if (self) self->OnAdsResult(result, item);
  };
  // Each item has its own placement name: item 17 gives "free_item17_ads".
  XADS::Show("rewardedVideo", options, engine::Format("free_item{0}_ads", item));
}

// Only a video watched to the end counts; an item without a reward code is
// refused with a logged error.
void WeaponsMenu::OnAdsResult(ShowResult result, int itemId) {
  GameParamsScript* gps = Vexel::GPS.get();
  const ServerScript* ss = Vexel::SS.get();
  if (result != ShowResult::Finished || gps == nullptr || ss == nullptr) return;
  const int code = RewardCode(itemId);
  if (code < 0) {
    engine::Log::Error("No revard for item " + std::to_string(itemId));
    return;
  }
  gps->giveItem(static_cast<GameParamsScript::GiveGoldEnum>(code), FastInventar(InventarType::items, itemId),
                kFreeItemCount, nullptr);
  // Starts a wait of five minutes for this item alone. It is measured in server time, the same
  // clock AdsUpdate subtracts.
  AdsWatchTimeTracker::SetTime(ADS_WATCHTIME_KEY_PREFIX + std::to_string(itemId), ss->getUTC() + std::chrono::minutes(5));
}

// --- EquipItem ---

void EquipItem::set_isSet(bool on) {
  _isSet = on;
  if (isSetSprite) isSetSprite->gameObject().SetActive(on);
}

void EquipItem::set_selected(bool on) {
  _selected = on;
  if (checkmark) checkmark->set_alpha(on ? 1.0f : 0.0f);
}

void EquipItem::Start() {
  if (lvl) lvl->SetActive(false);
  // A cell that already has a button keeps it and gets no second click handler.
  if (auto* button = gameObject().GetComponent<engine::ui::Button>(); button == nullptr)
    gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(this, "OnClick", [this] { OnClick(); }));
}

void EquipItem::Invalidate() {
  ResourceManager* rm = Vexel::RM;
  // Names and counts are drawn in any case. Pictures wait for the minASS2 flag, and until then the
  // texture stays untouched.
  const bool pictures = rm != nullptr && rm->minASS2;
  std::string name;
  std::shared_ptr<engine::Texture> tex;
  if (type == InventarType::weapons) {
    name = Cells::WeaponName(itemId);
    if (pictures) tex = rm->inventarWeaponsTex[itemId];
  } else if (type == InventarType::items) {
    name = Cells::ListEntry(Localize::gameItemsNames, itemId);
    if (pictures) tex = rm->gameItemsTex[itemId];
  } else {
    name = Cells::ListEntry(Localize::specItemsName, itemId);
    if (pictures && itemId >= 0 && static_cast<size_t>(itemId) < rm->specItemsInvTex.size())
      tex = rm->specItemsInvTex[static_cast<size_t>(itemId)];
  }
  if (nameLabel) nameLabel->set_text(name);
  if (pictures && _texture) _texture->set_mainTexture(tex);
  if (countLabel) countLabel->set_text("x" + std::to_string(ItemCount(itemId)));
  // A redrawn cell is always unselected, so a caller that redraws the selected one must highlight
  // it again.
  set_selected(false);
}

void EquipItem::OnClick() {
  // Goes through Instance, so the click reaches the tab that is visible now.
  if (WeaponsMenu::Instance) WeaponsMenu::Instance->onSelectItem(this);
}

}  // namespace vexel
