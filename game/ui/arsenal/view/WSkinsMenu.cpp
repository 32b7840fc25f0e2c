#include "game/ui/arsenal/view/WSkinsMenu.h"

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include <algorithm>
#include <array>
#include "engine/core/MessagesTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "game/app/Localize.h"
#include "game/data/WeaponSkins.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WSkinsMenu, WeaponsUpdate, cbBuySkin)

bool WSkinsMenu::CheckValidity(int weaponId) {
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (room == nullptr || gps == nullptr) {
    engine::Log::Error("WSkinsMenu: no preview room or profile to check weapon " + std::to_string(weaponId));
    return false;
  }
  const auto& setup = room->setup();
  for (int group : {0, 5})
    if (setup[static_cast<size_t>(group)] >= 0 && gps->WeaponsSkinsCount(setup[static_cast<size_t>(group)], weaponId) == 0)
      return false;
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* weapon = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (weapon == nullptr) return true;
  const int level = gps->weaponExp.GetWeaponLevel(weaponId);
  for (int group : {1, 2}) {
    const int upgrade = setup[static_cast<size_t>(group)];
    if (upgrade < 0) continue;
    const int at = weapon->UpgradeOffset(upgrade);
    if (at >= 0 && weapon->upgrades[static_cast<size_t>(at)].needLvl > level + 1) return false;
  }
  return true;
}


namespace {

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

bool Owned(int upgrade, int weapon) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && upgrade >= 0 && gps->WeaponsSkinsCount(upgrade, weapon) > 0;
}

int Rare(const WSkinDescObj* s) { return s != nullptr ? static_cast<int>(s->rareType) : 0; }

int UpgradeLevel(int weapon, const WSkinDescObj* s) {
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weapon) : nullptr;
  if (w == nullptr || s == nullptr) return 0;
  for (const WSkinDesc& r : w->upgrades)
    if (r.obj.get() == s) return r.needLvl;
  return 0;
}

void RoomCamera(engine::Camera* camera) {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera) set(camera);
  else engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// A strict weak order: cells that rank alike compare equal, and the grid's
// stable sort keeps them in the order they were added.
int WSkinsMenu::CustomSort(const WSkinItem& a, const WSkinItem& b, int weapon) {
  const int ia = a.skinId, ib = b.skinId;
  if (ia < 0 || ib < 0) return ia < 0 && ib < 0 ? 0 : ia < 0 ? -1 : 1;
  const WSkinDescObj* sa = WeaponSkins::Get(ia);
  const WSkinDescObj* sb = WeaponSkins::Get(ib);
  const bool oa = Owned(ia, weapon), ob = Owned(ib, weapon);
  const auto rarity = [&] {
    if (Rare(sa) != Rare(sb)) return Sign(Rare(sb) - Rare(sa));
    const bool ta = WeaponSkins::IsStattrackSkin(ia), tb = WeaponSkins::IsStattrackSkin(ib);
    if (ta && tb) return Sign(ia - ib);
    if (ta != tb) return ta ? -1 : 1;
    return Sign(ib - ia);
  };
  // Weapon skins proper; the catalogue names the weapon of its modifications too.
  const auto skin = [](const WSkinDescObj* s) {
    return s != nullptr && s->weaponParams != nullptr && static_cast<int>(s->group) == 0;
  };
  const bool ba = skin(sa), bb = skin(sb);
  if (ba && bb) {
    if (oa != ob) return oa ? -1 : 1;
    if (!oa) return -rarity();
    const GameParamsScript* gps = Vexel::GPS.get();
    const bool ea = gps != nullptr && gps->Setup(weapon, 0) == ia, eb = gps != nullptr && gps->Setup(weapon, 0) == ib;
    if (ea != eb) return ea ? -1 : 1;
    return rarity();
  }
  if (ba != bb) return ba ? -1 : 1;
  const int la = UpgradeLevel(weapon, sa), lb = UpgradeLevel(weapon, sb);
  if (la > 0 && lb > 0) return Sign(la - lb);
  if ((la > 0) != (lb > 0)) return la > 0 ? -1 : 1;
  if (oa && ob) return Sign(Rare(sb) - Rare(sa));
  if (!oa && !ob) return Sign(Rare(sa) - Rare(sb));
  return oa ? -1 : 1;
}

WSkinsMenu& WSkinsMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<WSkinsMenu>();
  m.camera = &engine::ui::Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  for (int i = 0; i < kGroups; ++i) {
    auto& t = market::PlaceToggle(tab, "group" + std::to_string(i), -560 + 160.0f * static_cast<float>(i), 300);
    t.group = 72;
    m.filters.emplace_back(&t);
  }
  m.grid = &market::PlaceGrid(tab, "grid", -500, 200, 110, 4);
  m.grid->sorting = engine::ui::Sorting::Custom;
  m.weaponNameLabel = &market::PlaceLabel(engine::ui::Tools::AddChild(tab, "nameBlock"), "name", 300, 250);
  m.weaponNameSimple = &market::PlaceLabel(engine::ui::Tools::AddChild(tab, "nameSimple"), "name", 300, 250);
  m.infoUpgrage = &market::PlaceLabel(tab, "info", 300, 150);
  m.rangLock = &market::PlaceLabel(tab, "rangLock", 300, 100);
  m.rareLabel = &market::PlaceLabel(tab, "rare", 300, 200);
  m._priceLabel = &market::PlaceLabel(tab, "minPrice", 300, 50);
  m.useButton = &market::PlaceButton(tab, "use", 500, -300, &m, "onUseClick", [&m] { m.onUseClick(); }).gameObject();
  m.findBtn = &market::PlaceButton(tab, "buy", 300, -300, &m, "onBuyClick", [&m] { m.onBuyClick(); }).gameObject();
  market::PlaceButton(tab, "review", 100, -300, &m, "OnReviewClick", [&m] { m.OnReviewClick(); });
  return m;
}

WSkinItem& WSkinsMenu::AddCell(int upgradeId, int order) {
  engine::ui::Widget& box = market::Place(grid->gameObject(), "u" + std::to_string(upgradeId), 0, 0, 100, 100, 4);
  engine::ui::Tools::AddWidgetCollider(box.gameObject());
  auto& cell = box.gameObject().AddComponent<WSkinItem>();
  cell.title = &market::PlaceLabel(box.gameObject(), "title", 0, 30);
  cell.skinId = upgradeId;
  cell.order = order;
  cell.weaponId = _currentWeaponId;
  WSkinItem* c = &cell;
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
  return cell;
}

void WSkinsMenu::Awake() {
  Instance = this;
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i])
      filters[i]->onChange.Add(engine::ui::Callback(this, "onFilter", [this, i] {
        if (filters[i] && filters[i]->value()) onFilter(static_cast<int>(i));
      }));
  if (grid) {
    _defaultItem = &AddCell(-3, 0);
    grid->onCustomSort = [this](engine::Transform* a, engine::Transform* b) {
      const WSkinItem* x = a->gameObject().GetComponent<WSkinItem>();
      const WSkinItem* y = b->gameObject().GetComponent<WSkinItem>();
      return x != nullptr && y != nullptr ? CustomSort(*x, *y, _currentWeaponId) : 0;
    };
  }
}

void WSkinsMenu::OnEnable() {
  Instance = this;
  RoomCamera(camera.get());
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  if (room != nullptr && room->CurrentWeaponId() >= 0) _currentWeaponId = room->CurrentWeaponId();
  _skins.clear();
  _mods.clear();
  WeaponSkins::GetAllUpgrades(_currentWeaponId, _skins, _mods);
  std::stable_sort(_mods.begin(), _mods.end(), [](const auto& x, const auto& y) { return x->order < y->order; });
  FillFilters();
  AddSkinsAndMods();
  SelectItems();
  WeaponsUpdate();
  if (grid) grid->Reposition();
}

void WSkinsMenu::OnDisable() {
  if (camera) RoomCamera(nullptr);
  newWpnRotation = 0.0f;
}

void WSkinsMenu::FillFilters() {
  std::array<int, kGroups> count{};
  for (const auto& m : _mods)
    if (m && static_cast<int>(m->group) != 6 && static_cast<int>(m->group) >= 0 && static_cast<int>(m->group) < kGroups)
      ++count[static_cast<size_t>(m->group)];
  for (const auto& s : _skins)
    if (s && static_cast<int>(s->group) >= 0 && static_cast<int>(s->group) < kGroups) ++count[static_cast<size_t>(s->group)];
  int first = -1;
  for (int i = 0; i < kGroups; ++i)
    if (first < 0 && count[static_cast<size_t>(i)] >= 1) first = i;
  _selectedSlot = std::max(first, 0);
  for (size_t i = 0; i < filters.size(); ++i) {
    if (!filters[i]) continue;
    filters[i]->gameObject().SetActive(i < count.size() && count[i] > 0);
    filters[i]->Set(static_cast<int>(i) == _selectedSlot, false);
  }
}

void WSkinsMenu::AddSkinsAndMods() {
  if (!grid) return;
  const auto add = [&](const std::vector<std::shared_ptr<WSkinDescObj>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const WSkinDescObj* s = list[i].get();
      if (s == nullptr || _items.contains(s->id) || s->broken) continue;
      if (!Owned(s->id, _currentWeaponId) && (s->hidden || WeaponSkins::IsStattrackSkin(s->id))) continue;
      _items[s->id] = &AddCell(s->id, static_cast<int>(i));
    }
  };
  add(_skins);
  add(_mods);
}

void WSkinsMenu::SelectItems() {
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  const int tried = room != nullptr ? room->setup()[static_cast<size_t>(_selectedSlot) % 7] : -1;
  if (_defaultItem) {
    _defaultItem->weaponId = _currentWeaponId;
    _defaultItem->set_isSet(tried < 0);
  }
  const auto mine = [&](int id) {
    for (const auto* list : {&_skins, &_mods})
      for (const auto& s : *list)
        if (s && s->id == id) return true;
    return false;
  };
  WSkinItem* chosen = nullptr;
  for (auto& [id, cell] : _items) {
    if (!cell) continue;
    cell->weaponId = _currentWeaponId;
    const WSkinDescObj* s = WeaponSkins::Get(id);
    const bool shown = mine(id) && s != nullptr && static_cast<int>(s->group) == _selectedSlot;
    cell->gameObject().SetActive(shown);
    cell->set_isSet(id == tried);
    if (shown && id == tried) chosen = cell.get();
  }
  onSelectWeapon(chosen != nullptr ? chosen : _defaultItem.get());
  if (grid) grid->Reposition();
}

void WSkinsMenu::WeaponsUpdate() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int equipped = gps->Setup(_currentWeaponId, _selectedSlot);
  if (_defaultItem) _defaultItem->set_isSet(equipped < 0);
  for (auto& [id, cell] : _items) {
    if (!cell) continue;
    cell->Invalidate();
    cell->set_isSet(id == equipped);
  }
  if (selectedItem) onSelectWeapon(selectedItem.get());
}

void WSkinsMenu::onFilter(int group) {
  _selectedSlot = group;
  if (WeaponsRoom* room = WeaponsRoom::Instance.get()) room->onSelectWeapon(_currentWeaponId);
  SelectItems();
}

void WSkinsMenu::onSelectWeapon(WSkinItem* cell) {
  if (selectedItem && selectedItem.get() != cell) selectedItem->set_selected(false);
  selectedItem = cell;
  if (cell == nullptr) return;
  cell->set_selected(true);
  const int u = cell->skinId, w = cell->weaponId;
  _currentWeaponId = w;
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  Plex2UI::ToggleFIMark(InventarType::weaponSkin, u | ((w + 1) << 16), false);
  if (WeaponsRoom* room = WeaponsRoom::Instance.get()) room->ChangeUpgrade(w, _selectedSlot, u);
  const WeaponParamsObj* weapon = is != nullptr ? is->Weapon(w) : nullptr;
  const bool mods = weapon != nullptr && weapon->HasMods();
  if (auto* l = (mods ? weaponNameLabel : weaponNameSimple).get()) l->set_text(Cells::WeaponName(w));
  bool usable = u < 0;
  if (u >= 0 && gps != nullptr) {
    const int owned = gps->WeaponsSkinsCount(u, w);
    usable = _selectedSlot == 5 ? owned - gps->GetBreloquesUsageCount(u) >= 1 : owned != 0;
  }
  const int equipped = gps != nullptr ? gps->Setup(w, _selectedSlot) : -1;
  const int s = u < 0 ? -1 : u;
  const bool locked = u >= 0 && cell->LockedByLvl();
  if (_selectedSlot != 0 && _selectedSlot != 5) {
    Show(useButton, equipped != s && !locked);
    Show(findBtn, u >= 0 && !usable && equipped != s);
  } else {
    Show(useButton, usable && equipped != s);
    Show(findBtn, u >= 0 && !usable && equipped != s);
  }
  if (rangLock) {
    rangLock->gameObject().SetActive(locked);
    if (locked) rangLock->set_text(Localize::Format("ui_needlvlforupgrade", cell->NeedLevel(), Cells::WeaponName(w)));
  }
  if (infoUpgrage) infoUpgrage->set_text(u >= 0 && WeaponSkins::Get(u) ? WeaponSkins::Get(u)->getShopDesc() : "");
}

void WSkinsMenu::onUseClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  if (!selectedItem || gps == nullptr || is == nullptr || room == nullptr) return;
  const int w = selectedItem->weaponId;
  if (!CheckValidity(w)) return;
  auto setup = room->setup();
  gps->UseWeaponUpgrade(w, setup, {&is->gameObject(), "UseWeaponSkinDone"});
  if (w == 4)
    if (MainMenu* menu = MainMenu::meinMenu()) menu->CustomizeCharWeapon(setup[0]);
  if (grid) grid->Reposition();
}

void WSkinsMenu::onBuyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!selectedItem || gps == nullptr || selectedItem->skinId < 0) return;
  const int w = selectedItem->weaponId, u = selectedItem->skinId;
  const PriceValue price = WeaponUpgrade::getPrice2(w, u);
  const double balance = price.isGold() ? static_cast<double>(gps->playerMoney3) : static_cast<double>(gps->playerMoney);
  if (balance < price.price()) {
    Plex2UI::CloseAllDialogs();
    if (price.isGold()) MainMenu::ShowGold();
    else MainMenu::ShowBucks();
    return;
  }
  gps->BuyWeaponSkin(w, _selectedSlot, u, {&gameObject(), "cbBuySkin"});
}

void WSkinsMenu::cbBuySkin() {
  WeaponsUpdate();
  if (selectedItem) onSelectWeapon(selectedItem.get());
}

void WSkinsMenu::OnReviewClick() {
  if (openProgress) openProgress();
  else engine::Log::MissingHook("WSkinsMenu", "openProgress");
}

}  // namespace vexel
