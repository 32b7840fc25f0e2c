/*
 * Runs a tab where the player tries upgrades on one weapon, one upgrade group at a time, and
 * equips or buys them. OnEnable takes the weapon from the preview room, loads its skins and
 * modifications, picks a group and builds cells; SelectItems then picks the cell matching the
 * setup being tried and hands it to onSelectWeapon. That method pushes the choice into the room
 * and decides which buttons and labels show. Two states run side by side: the room's setup holds
 * what is being tried, the player's profile what is equipped. Using or buying sends a request
 * through the profile, and WeaponsUpdate redraws the cells from what is equipped.
 */
#include "game/ui/arsenal/view/WSkinsMenu.h"

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include <algorithm>
#include <array>
#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/EventListener.h"
#include "game/app/Localize.h"
#include "game/data/CaseBox.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/data/WeaponSkins.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/view/MarketDialogLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// onBuyClick names cbBuySkin as a string when it sends the purchase, so the name listed here and
// that string have to stay the same.
ENGINE_MESSAGES_TABLE(WSkinsMenu, WeaponsUpdate, cbBuySkin)

bool WSkinsMenu::CheckValidity(int weaponId) {
  // Reads the setup being tried in the room, not the equipped one, because onUseClick sends that
  // whole setup. One unowned skin or charm therefore blocks equipping, even when the selected cell
  // belongs to another group.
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
  // With no data for the weapon the level rule can't be checked, so the setup passes on ownership
  // alone.
  if (weapon == nullptr) return true;
  // The stored level counts from zero while needLvl counts from one, hence the + 1 below. With
  // needLvl 5, a stored level of 3 fails (5 > 4) and a stored level of 4 passes (5 > 5 is false).
  // The level label in onSelectWeapon adds the same 1.
  const int level = gps->weaponExp.GetWeaponLevel(weaponId);
  for (int group : {1, 2}) {
    const int upgrade = setup[static_cast<size_t>(group)];
    if (upgrade < 0) continue;
    const int at = weapon->UpgradeOffset(upgrade);
    // A negative offset means the upgrade isn't in this weapon's list; it has no level to compare
    // and doesn't block the setup.
    if (at >= 0 && weapon->upgrades[static_cast<size_t>(at)].needLvl > level + 1) return false;
  }
  return true;
}


namespace {

int Sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// A missing profile or a negative id, such as the default cell's, counts as not owned.
bool Owned(int upgrade, int weapon) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && upgrade >= 0 && gps->WeaponsSkinsCount(upgrade, weapon) > 0;
}

int Rare(const WSkinDescObj* s) { return s != nullptr ? static_cast<int>(s->rareType) : 0; }

// Returns the weapon level the upgrade needs, or 0 when the weapon doesn't list it. The match
// compares object addresses, not ids, so the descriptor has to be the same object the weapon's
// list points to. CustomSort reads 0 as "has no level".
int UpgradeLevel(int weapon, const WSkinDescObj* s) {
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weapon) : nullptr;
  if (w == nullptr || s == nullptr) return 0;
  for (const WSkinDesc& r : w->upgrades)
    if (r.obj.get() == s) return r.needLvl;
  return 0;
}

// Hands the tab's camera to the room on enable, and null on disable to give it up.
void RoomCamera(engine::Camera* camera) {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera) set(camera);
  else engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Switches the whole scene object that carries the widget, so anything placed beneath it appears
// and disappears with it.
template <class W>
void ShowWidget(const engine::Ref<W>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}

}  // namespace

// A strict weak order: cells that rank alike compare equal, and the grid's
// stable sort keeps them in the order they were added.
int WSkinsMenu::CustomSort(const WSkinItem& a, const WSkinItem& b, int weapon) {
  const int ia = a.skinId, ib = b.skinId;
  // Negative ids mark the "no upgrade" cell, which goes ahead of the rest; two such cells tie.
  if (ia < 0 || ib < 0) return ia < 0 && ib < 0 ? 0 : ia < 0 ? -1 : 1;
  const WSkinDescObj* sa = WeaponSkins::Get(ia);
  const WSkinDescObj* sb = WeaponSkins::Get(ib);
  const bool oa = Owned(ia, weapon), ob = Owned(ib, weapon);
  // The order for owned skins: rarer first, then StatTrak ahead of plain, then by id, ascending
  // between two StatTrak skins and descending between two plain ones. For rarities 4 and 2 it
  // gives Sign(2 - 4) = -1, so the first cell leads.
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
    // Among weapon skins, owned ones come first. Unowned ones take the exact reverse of the rarity
    // order, so common skins lead: rarities 4 and 2 now give 1, and the second cell comes first.
    if (oa != ob) return oa ? -1 : 1;
    if (!oa) return -rarity();
    const GameParamsScript* gps = Vexel::GPS.get();
    // Of the owned skins, the one equipped in group 0 leads. This looks at the profile, so trying
    // on another skin doesn't move the cells.
    const bool ea = gps != nullptr && gps->Setup(weapon, 0) == ia, eb = gps != nullptr && gps->Setup(weapon, 0) == ib;
    if (ea != eb) return ea ? -1 : 1;
    return rarity();
  }
  if (ba != bb) return ba ? -1 : 1;
  // From here neither cell is a weapon skin. Upgrades with a level requirement go by ascending
  // level (2 against 5 gives -1) and stand ahead of those without one. The rest put owned before
  // unowned, with rarer first among the owned and commoner first among the unowned.
  const int la = UpgradeLevel(weapon, sa), lb = UpgradeLevel(weapon, sb);
  if (la > 0 && lb > 0) return Sign(la - lb);
  if ((la > 0) != (lb > 0)) return la > 0 ? -1 : 1;
  if (oa && ob) return Sign(Rare(sb) - Rare(sa));
  if (!oa && !ob) return Sign(Rare(sa) - Rare(sb));
  return oa ? -1 : 1;
}

bool WSkinsMenu::CaseAvailable(int skinId) {
  // Looks up the case that holds the skin. A failed lookup, or an item that isn't a case, leaves
  // the pointer null and the answer false, because dynamic_cast yields null for another type.
  const FastInventar found = data::CaseBox::FindForFI(FastInventar(InventarType::weaponSkin, skinId));
  const InventoryScript* is = Vexel::IS.get();
  const auto* box = is != nullptr && found.Type != InventarType::none && found.Num >= 0
                        ? dynamic_cast<const CaseDescObj*>(is->Item(found.Num))
                        : nullptr;
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  if (box == nullptr || skin == nullptr) return false;
  const bool secret = skin->rareType == RareType::secret;
  bool open = false;
  // Fill types 1 and 2 each need a price above zero in their own currency and refuse secret skins.
  // Type -1 doesn't look at secrecy: a price in either currency, one particular case kind or a
  // case already held is enough. Other types refuse only secret skins.
  switch (static_cast<int>(box->FillType)) {
    case 1: open = !secret && box->price > 0; break;
    case 2: open = !secret && box->rubinPrice > 0; break;
    case -1: {
      const GameParamsScript* gps = Vexel::GPS.get();
      // The item number is compared with the list's size first, since the list may be shorter than
      // the number and indexing past its end would be undefined.
      const bool held = gps != nullptr && static_cast<size_t>(found.Num) < gps->inventarItems.size() &&
                        gps->inventarItems[static_cast<size_t>(found.Num)] > 0;
      open = box->price != 0 || box->rubinPrice != 0 ||
             box->PriceCaseType == static_cast<RareCaseConfigObj::Cases>(4) || held;
      break;
    }
    default: open = !secret; break;
  }
  // An end time of 0 means the case has no end. Otherwise the end must still lie ahead: an end of
  // 1000 counts at 999 and no longer at 1000.
  if (open && box->ExpireTime != 0) open = box->ExpireTime > static_cast<double>(PackBox::now());
  return open;
}

// Creates the tab's widgets in code and stores them in the component's fields. The other methods
// test most of these for null before use, so a tab with some widgets absent still runs.
WSkinsMenu& WSkinsMenu::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& m = tab.AddComponent<WSkinsMenu>();
  m.camera = &Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  // A full-size area with a collider that receives the drags turning the model; Awake attaches the
  // handlers to it.
  engine::ui::Widget& drag = market::Place(tab, "drag", 0, 0, 1280, 720, 1);
  Tools::AddWidgetCollider(drag.gameObject());
  m.DragObj = &drag.gameObject();
  engine::SceneObject& filterRow = Tools::AddChild(tab, "filters");
  // Toggles are added in group order, so an index into filters is the group number itself. Awake,
  // FillFilters and onFilter rely on that. They stand 160 apart, from -560 for group 0 to 560 for
  // group 7.
  for (int i = 0; i < kGroups; ++i) {
    auto& t = market::PlaceToggle(filterRow, "group" + std::to_string(i), -560 + 160.0f * static_cast<float>(i), 300);
    t.group = 72;
    auto& icon = t.gameObject().AddComponent<WeaponModToggle>();
    icon.ModeTexture = &market::Place<engine::ui::TextureWidget>(t.gameObject(), "icon", 0, 0, 80, 40, 5);
    icon.EmptySprite = &market::Place<engine::ui::Sprite>(t.gameObject(), "empty", 0, 0, 40, 40, 5);
    m.filters.emplace_back(&t);
  }
  // Its first column clear of the chat window's tab at the screen's left edge.
  m.grid = &market::PlaceGrid(tab, "grid", -420, 200, 110, 4);
  // Custom sorting makes the grid use the comparison that Awake installs.
  m.grid->sorting = engine::ui::Sorting::Custom;
  engine::SceneObject& compare = Tools::AddChild(tab, "compare");
  m.wpui = &compare.AddComponent<WeaponUpgradeInfo>();
  // One row for each parameter, 40 units apart: row 0 sits at 200, row 3 at 80. Each row carries
  // two bars and a label, and its index is its place in prms.
  for (int i = 0; i < WeaponInfo::kRows; ++i) {
    engine::SceneObject& row = Tools::AddChild(compare, "row" + std::to_string(i));
    row.transform().set_localPosition({450, 200 - 40.0f * static_cast<float>(i), 0});
    auto& p = row.AddComponent<WeaponUpgradeParams>();
    p.slider = &market::Place<engine::ui::Sprite>(row, "bar", 0, 0, 200, 10, 4);
    p.slider2 = &market::Place<engine::ui::Sprite>(row, "bar2", 0, 0, 200, 10, 3);
    p.label = &market::PlaceLabel(row, "label", 120, 0);
    m.wpui->prms[static_cast<size_t>(i)] = &p;
  }
  // The two name labels get parents of their own because onSelectWeapon switches the parents.
  // Hiding this block takes the level label and its fill bar away together with the name.
  engine::SceneObject& nameBlock = Tools::AddChild(tab, "nameBlock");
  m.weaponNameLabel = &market::PlaceLabel(nameBlock, "name", 300, 250);
  m.labelLvlWeapon = &market::PlaceLabel(nameBlock, "level", 200, 250);
  m.fillLvlSprite = &market::Place<engine::ui::Sprite>(nameBlock, "levelFill", 300, 220, 200, 10, 4);
  // set_fillAmount, called in onSelectWeapon, needs a filled sprite to show partial progress.
  m.fillLvlSprite->set_type(engine::ui::SpriteType::Filled);
  m.weaponNameSimple = &market::PlaceLabel(Tools::AddChild(tab, "nameSimple"), "name", 300, 250);
  m.infoUpgrage = &market::PlaceLabel(tab, "info", 300, 150);
  m.rangLock = &market::PlaceLabel(tab, "rangLock", 300, 100);
  m.rareLabel = &market::PlaceLabel(tab, "rare", 300, 200);
  m._priceLabel = &market::PlaceLabel(tab, "minPrice", 300, 50);
  m._collectionNameLabel = &market::PlaceLabel(tab, "collection", -450, -220);
  auto& collectionIcon = market::Place<engine::ui::TextureWidget>(tab, "collectionIcon", -550, -220, 60, 60, 4);
  m._collectionIco = &collectionIcon.gameObject().AddComponent<CollectionButtonIcon>();
  m._collectionIco->collectionIco = &collectionIcon;
  m.useButton = &market::PlaceButton(tab, "use", 500, -300, &m, "onUseClick", [&m] { m.onUseClick(); }).gameObject();
  m.buyButton = &market::PlaceButton(tab, "buy", 300, -300, &m, "onBuyClick", [&m] { m.onBuyClick(); }).gameObject();
  m.findBtn = &market::PlaceButton(tab, "find", 300, -220, &m, "onFindClick", [&m] { m.onFindClick(); }).gameObject();
  m.marketBtn =
      &market::PlaceButton(tab, "market", 500, -220, &m, "onMarketClick", [&m] { m.onMarketClick(); }).gameObject();
  m._bundleButton =
      &market::PlaceButton(tab, "bundle", 100, -220, &m, "OnShowBundleClick", [&m] { m.OnShowBundleClick(); })
           .gameObject();
  // Placed under the bundle button, so it hides along with it.
  m._bundleNameLabel = &market::PlaceLabel(*m._bundleButton, "bundleName", 0, 50);
  market::PlaceButton(tab, "review", 100, -300, &m, "OnReviewClick", [&m] { m.OnReviewClick(); });
  return m;
}

// Makes a clickable cell for one upgrade. It doesn't record the cell: callers keep it in _items or
// _defaultItem, through which SelectItems and WeaponsUpdate reach it.
WSkinItem& WSkinsMenu::AddCell(int upgradeId, int order) {
  engine::ui::Widget& box = market::Place(grid->gameObject(), "u" + std::to_string(upgradeId), 0, 0, 100, 100, 4);
  engine::ui::Tools::AddWidgetCollider(box.gameObject());
  auto& cell = box.gameObject().AddComponent<WSkinItem>();
  cell.title = &market::PlaceLabel(box.gameObject(), "title", 0, 30);
  cell.skinId = upgradeId;
  cell.order = order;
  // May be out of date later, since cells outlive a change of weapon; SelectItems writes the
  // current weapon into each cell again.
  cell.weaponId = _currentWeaponId;
  WSkinItem* c = &cell;
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
  return cell;
}

void WSkinsMenu::Awake() {
  Instance = this;
  // Keeps the camera's own field of view as the resting value that Update returns to and OnDisable
  // restores.
  if (camera) _defFieldOfView = _fieldOfView = camera->fieldOfView;
  if (DragObj) {
    auto& events = engine::ui::EventListener::Get(*DragObj);
    events.onDrag.Set([this](engine::SceneObject*, engine::Vector2 delta) { OnDrag(delta); });
    events.onPress.Set([this](engine::SceneObject*, bool pressed) { OnPress(pressed); });
  }
  // Gets one entry per filter, null where a filter has no icon, so both lists share their indices.
  _modsToggles.clear();
  for (size_t i = 0; i < filters.size(); ++i) {
    WeaponModToggle* icon = filters[i] ? filters[i]->gameObject().GetComponent<WeaponModToggle>() : nullptr;
    if (icon != nullptr) icon->SetModeGroup(static_cast<int>(i));
    _modsToggles.emplace_back(icon);
  }
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i])
      filters[i]->onChange.Add(engine::ui::Callback(this, "onFilter", [this, i] {
        // A change of group also notifies the toggle being switched off; testing the value lets
        // just the newly chosen one select its group.
        if (filters[i] && filters[i]->value()) onFilter(static_cast<int>(i));
      }));
  if (grid) {
    // The cell for "no upgrade". Its negative id sorts it first, and it is made once here and
    // reused for whichever weapon and group is shown.
    _defaultItem = &AddCell(-3, 0);
    grid->onCustomSort = [this](engine::Transform* a, engine::Transform* b) {
      const WSkinItem* x = a->gameObject().GetComponent<WSkinItem>();
      const WSkinItem* y = b->gameObject().GetComponent<WSkinItem>();
      return x != nullptr && y != nullptr ? CustomSort(*x, *y, _currentWeaponId) : 0;
    };
  }
}

// The order matters. The weapon must be known before its upgrades are loaded, FillFilters picks
// the group that SelectItems filters by, and SelectItems needs the cells from AddSkinsAndMods.
// WeaponsUpdate comes after it, replacing the tried marks with the equipped ones.
void WSkinsMenu::OnEnable() {
  Instance = this;
  WeaponsRoom::PlaceCamera(camera.get());
  RoomCamera(camera.get());
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  if (room != nullptr && room->CurrentWeaponId() >= 0) _currentWeaponId = room->CurrentWeaponId();
  _bundlesBySkins = PackBox::BundlesHolding(InventarType::weaponSkin);
  // Both lists are emptied first so that nothing from the previously shown weapon remains;
  // SelectItems uses them to tell which cells belong to the current one.
  _skins.clear();
  _mods.clear();
  WeaponSkins::GetAllUpgrades(_currentWeaponId, _skins, _mods);
  // The stable sort leaves modifications of equal order in the sequence they were loaded.
  std::stable_sort(_mods.begin(), _mods.end(), [](const auto& x, const auto& y) { return x->order < y->order; });
  FillFilters();
  AddSkinsAndMods();
  SelectItems();
  WeaponsUpdate();
  if (grid) grid->Reposition();
}

// Gives the room's camera back, restores the field of view at once instead of easing it, and lets
// the arsenal screen redraw its parameters.
void WSkinsMenu::OnDisable() {
  if (camera) {
    RoomCamera(nullptr);
    camera->fieldOfView = _fieldOfView = _defFieldOfView;
  }
  if (showArsenalWeapon) showArsenalWeapon();
  else engine::Log::MissingHook("WSkinsMenu", "showArsenalWeapon");
  // Resets just the target angle; the holder's actual rotation isn't touched here.
  newWpnRotation = 0.0f;
}

void WSkinsMenu::Update() {
  const float dt = engine::Time::deltaTime();
  // Without a holder of its own the tab turns the room's object; with neither there is nothing to
  // turn.
  engine::SceneObject* holder = roomWeapon ? roomWeapon.get() : WeaponsRoom::Instance ? &WeaponsRoom::Instance->gameObject() : nullptr;
  if (holder != nullptr) {
    engine::Transform& t = holder->transform();
    // Eases toward the target angle: a frame of 0.02 s covers 0.02 * 5 = 10% of what remains, so
    // the model slows as it nears the angle.
    t.set_localRotation(
        engine::Quaternion::Lerp(t.localRotation(), engine::Quaternion::Euler(0.0f, newWpnRotation, 0.0f), dt * 5.0f));
  }
  // Groups 5 and 6 zoom in. The easing is slower than the rotation's: from 60 toward 30, a frame
  // of 0.02 s gives 59.4.
  _fieldOfView = _selectedSlot == 5 || _selectedSlot == 6 ? zoomFieldOfView : _defFieldOfView;
  if (camera) camera->fieldOfView = engine::Mathf::Lerp(camera->fieldOfView, _fieldOfView, dt);
}

void WSkinsMenu::OnDrag(engine::Vector2 delta) {
  // Moves the target angle, which Update then follows. A drag of 15 in a 0.02 s frame changes it
  // by 0.02 * 15 * -10 = -3 degrees.
  newWpnRotation += engine::Time::deltaTime() * delta.x * -10.0f;
  if (std::abs(delta.x) > 1.0f) ShowDetails(false);
}

void WSkinsMenu::OnPress(bool pressed) {
  // Runs on every release, even after a press without a drag, so ShowDetails(true) has to
  // reproduce the state the selection left.
  if (!pressed) ShowDetails(true);
}

// The panels hidden while the model turns, and on release those the selection
// decided.
void WSkinsMenu::ShowDetails(bool on) {
  const bool skinOrCharm = _selectedSlot == 0 || _selectedSlot == 5;
  ShowWidget(wpui, on);
  for (const auto& f : filters)
    if (f && f->transform().parent() != nullptr) f->transform().parent()->gameObject().SetActive(on);
  ShowWidget(infoUpgrage, on);
  if (_currentNameLabel && _currentNameLabel->transform().parent() != nullptr)
    _currentNameLabel->transform().parent()->gameObject().SetActive(on);
  Show(marketBtn, on && skinOrCharm);
  ShowWidget(rareLabel, on && skinOrCharm);
  // These flags were stored by onSelectWeapon, so a release brings back the buttons it chose
  // without working out ownership and prices again.
  Show(findBtn, on && _showFindButton);
  Show(_bundleButton, on && _showBundleButton);
  Show(useButton, on && _showUseButton);
  const WSkinDescObj* s = selectedItem ? WeaponSkins::Get(selectedItem->skinId) : nullptr;
  const bool collection = on && _selectedSlot == 0 && s != nullptr && static_cast<int>(s->marketCaseType) >= 1;
  if (_collectionIco) {
    if (collection) _collectionIco->DetectCollectionIco(s->id);
    else _collectionIco->gameObject().SetActive(false);
  }
  ShowWidget(_collectionNameLabel, collection);
}


// Counts the weapon's upgrades per group, hides the toggles of empty groups and selects the lowest
// group that has something. With counts 0, 2, 0, 1 that is group 1; with nothing at all it falls
// back to 0.
void WSkinsMenu::FillFilters() {
  std::array<int, kGroups> count{};
  // Group 6 is left out when counting modifications, and the range test keeps the group from
  // indexing outside the array.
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
  for (const auto& icon : _modsToggles)
    if (icon) {
      icon->SetWeaponId(_currentWeaponId);
      icon->UpdateSetup();
    }
}

void WSkinsMenu::AddSkinsAndMods() {
  if (!grid) return;
  const auto add = [&](const std::vector<std::shared_ptr<WSkinDescObj>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const WSkinDescObj* s = list[i].get();
      // Cells stay in _items when the tab shows another weapon, so an id that already has one is
      // skipped; SelectItems hides those that don't apply.
      if (s == nullptr || _items.contains(s->id) || s->broken) continue;
      // Hidden and StatTrak skins get a cell only once the player owns them for this weapon.
      if (!Owned(s->id, _currentWeaponId) && (s->hidden || WeaponSkins::IsStattrackSkin(s->id))) continue;
      _items[s->id] = &AddCell(s->id, static_cast<int>(i));
    }
  };
  add(_skins);
  add(_mods);
}

// Shows the cells of the current weapon and group, marks the one being tried and selects it, or
// the default cell when nothing shown is being tried.
void WSkinsMenu::SelectItems() {
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  const int tried = room != nullptr ? room->setup()[static_cast<size_t>(_selectedSlot) % 7] : -1;
  if (_defaultItem) {
    _defaultItem->weaponId = _currentWeaponId;
    _defaultItem->set_isSet(tried < 0);
  }
  // Needed because _items may hold cells of weapons shown earlier; an id counts just when it is in
  // the lists loaded for this weapon.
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
  // Reads the equipped setup, whereas SelectItems marks cells by the room's tried one.
  const int equipped = gps->Setup(_currentWeaponId, _selectedSlot);
  if (_defaultItem) _defaultItem->set_isSet(equipped < 0);
  for (auto& [id, cell] : _items) {
    if (!cell) continue;
    cell->Invalidate();
    cell->set_isSet(id == equipped);
  }
  // Selecting the same cell again recomputes buttons, price and lock from the changed profile.
  if (selectedItem) onSelectWeapon(selectedItem.get());
}

void WSkinsMenu::onFilter(int group) {
  // Set before SelectItems, which filters by it and reads the room's setup for that group.
  _selectedSlot = group;
  if (WeaponsRoom* room = WeaponsRoom::Instance.get()) room->onSelectWeapon(_currentWeaponId);
  SelectItems();
}

void WSkinsMenu::onSelectWeapon(WSkinItem* cell) {
  if (selectedItem && selectedItem.get() != cell) selectedItem->set_selected(false);
  // Stored even when null, so a null cell clears the selection; the rest of the panel is then left
  // as it was.
  selectedItem = cell;
  if (cell == nullptr) return;
  cell->set_selected(true);
  const int u = cell->skinId, w = cell->weaponId;
  _currentWeaponId = w;
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  // Packs upgrade and weapon into one number, the weapon plus 1 above the low 16 bits. Upgrade 12
  // on weapon 4 gives 12 | (5 << 16) = 327692.
  Plex2UI::ToggleFIMark(InventarType::weaponSkin, u | ((w + 1) << 16), false);
  WeaponsRoom* room = WeaponsRoom::Instance.get();
  // The room takes the tried upgrade first, because the parameter panel is given the room's setup
  // on the next line.
  if (room != nullptr) room->ChangeUpgrade(w, _selectedSlot, u);
  if (wpui && room != nullptr) wpui->onSelectWeapon(w, std::span<const int>(room->setup()), _selectedSlot, u);
  const WeaponParamsObj* weapon = is != nullptr ? is->Weapon(w) : nullptr;
  const bool mods = weapon != nullptr && weapon->HasMods();
  _currentNameLabel = mods ? weaponNameLabel : weaponNameSimple;
  for (const auto& l : {weaponNameLabel, weaponNameSimple})
    if (l && l->transform().parent() != nullptr) l->transform().parent()->gameObject().SetActive(l == _currentNameLabel);
  if (_currentNameLabel) _currentNameLabel->set_text(Cells::WeaponName(w));
  if (mods && gps != nullptr) {
    if (labelLvlWeapon) labelLvlWeapon->set_text(std::to_string(gps->weaponExp.GetWeaponLevel(w) + 1));
    if (fillLvlSprite) fillLvlSprite->set_fillAmount(gps->weaponExp.GetFillCount(w));
  }
  const WSkinDescObj* desc = u >= 0 ? WeaponSkins::Get(u) : nullptr;
  // Having no upgrade is usable by itself. A charm needs a spare copy: with 3 owned and 2 in use
  // one is left, with 2 and 2 none. Other groups need a count other than zero.
  bool usable = u < 0;
  if (u >= 0 && gps != nullptr) {
    const int owned = gps->WeaponsSkinsCount(u, w);
    usable = _selectedSlot == 5 ? owned - gps->GetBreloquesUsageCount(u) >= 1 : owned != 0;
  }
  std::optional<float> lowest;
  if (u >= 0) {
    if (const auto& hook = MarketDialogLinks::links().lastMarketPrice) lowest = hook(u);
    else engine::Log::MissingHook("MarketDialogLinks", "lastMarketPrice");
  }
  ShowWidget(_priceLabel, lowest.has_value());
  if (lowest && _priceLabel) _priceLabel->set_text(Localize::Format("ui_minprice", engine::FormatNumber(*lowest, "0.00")));
  const int equipped = gps != nullptr ? gps->Setup(w, _selectedSlot) : -1;
  // Brings the default cell's id to -1 so that it compares equal to an empty equipped group, which
  // hides the use button.
  const int sel = u < 0 ? -1 : u;
  const bool locked = u >= 0 && cell->LockedByLvl();
  const bool skinOrCharm = _selectedSlot == 0 || _selectedSlot == 5;
  ShowWidget(rareLabel, skinOrCharm);
  Show(marketBtn, skinOrCharm);
  if (!skinOrCharm) {
    // Outside skins and charms the level lock decides whether use is offered, not ownership, which
    // matches what CheckValidity tests for groups 1 and 2.
    _showUseButton = equipped != sel && !locked;
    _showFindButton = _showBundleButton = false;
  } else {
    _showUseButton = usable && equipped != sel;
    // The equipped test matters beside usable: a charm whose single copy is in use on this weapon
    // counts as not usable, yet it needs no offer to buy or find it.
    _showBundleButton = equipped != sel && _bundlesBySkins.contains(sel) && !usable;
    _showFindButton = equipped != sel && !usable && sel >= 0 && CaseAvailable(sel);
    if (rareLabel && desc != nullptr) {
      rareLabel->set_text(Localize::At(Localize::ui_rarelabel, static_cast<int>(desc->rareType)));
      if (is != nullptr) rareLabel->set_color(is->getRareColor(desc->rareType));
    }
  }
  Show(useButton, _showUseButton);
  Show(findBtn, _showFindButton);
  Show(_bundleButton, _showBundleButton);
  Show(buyButton, u >= 0 && !usable && equipped != sel);
  if (_showBundleButton && _bundleNameLabel) {
    int skin = 0;
    // The lookup can't miss, since the flag is set only when the map contains this id. The bundle
    // is named after its first character skin, or after entry 0 if it has none.
    for (const FastInventar& fi : _bundlesBySkins.at(sel)->items)
      if (fi.Type == InventarType::skin) {
        skin = fi.Num;
        break;
      }
    _bundleNameLabel->set_text(Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, skin) + "\"");
  }
  const bool collection = desc != nullptr && static_cast<int>(desc->marketCaseType) >= 1 && _selectedSlot == 0;
  if (_collectionIco) {
    if (collection) _collectionIco->DetectCollectionIco(u);
    else _collectionIco->gameObject().SetActive(false);
  }
  ShowWidget(_collectionNameLabel, collection);
  if (collection && _collectionNameLabel)
    _collectionNameLabel->set_text(Localize::At(Localize::ui_colectionlabel, static_cast<int>(desc->marketCaseType)));
  if (rangLock) {
    rangLock->gameObject().SetActive(locked);
    if (locked) rangLock->set_text(Localize::Format("ui_needlvlforupgrade", cell->NeedLevel(), Cells::WeaponName(w)));
  }
  if (infoUpgrage) infoUpgrage->set_text(desc != nullptr ? desc->getShopDesc() : "");
}

void WSkinsMenu::onUseClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  if (!selectedItem || gps == nullptr || is == nullptr || room == nullptr) return;
  const int w = selectedItem->weaponId;
  if (!CheckValidity(w)) return;
  auto setup = room->setup();
  // Sends the room's complete setup, so choices tried in other groups are equipped along with the
  // selected one.
  gps->UseWeaponUpgrade(w, setup, {&is->gameObject(), "UseWeaponSkinDone"});
  // For weapon 4 the group 0 skin is also passed to the main menu's character.
  if (w == 4)
    if (MainMenu* menu = MainMenu::meinMenu()) menu->CustomizeCharWeapon(setup[0]);
  for (const auto& icon : _modsToggles)
    if (icon) icon->UpdateSetup();
  if (grid) grid->Reposition();
}

void WSkinsMenu::onBuyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!selectedItem || gps == nullptr || selectedItem->skinId < 0) return;
  const int w = selectedItem->weaponId, u = selectedItem->skinId;
  // The price carries its currency, which selects the balance to compare. A balance equal to the
  // price is enough: 50 against 50 goes on to buy.
  const PriceValue price = WeaponUpgrade::getPrice2(w, u);
  const double balance = price.isGold() ? static_cast<double>(gps->playerMoney3) : static_cast<double>(gps->playerMoney);
  if (balance < price.price()) {
    // Open dialogs are closed before the currency page is opened, and the purchase isn't sent.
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

void WSkinsMenu::onFindClick() {
  if (selectedItem && selectedItem->skinId >= 0)
    MarketDialogLinks::Call(MarketDialogLinks::links().showHighlightedSkinCases, "showHighlightedSkinCases", selectedItem->skinId);
}

void WSkinsMenu::onMarketClick() {
  if (selectedItem && selectedItem->skinId >= 0)
    MarketDialogLinks::Call(MarketDialogLinks::links().showMarketView, "showMarketView", selectedItem->skinId);
}

void WSkinsMenu::OnShowBundleClick() {
  // No selection and an upgrade without a bundle both end at the map's end, so one test covers the
  // two.
  const auto it = selectedItem ? _bundlesBySkins.find(selectedItem->skinId) : _bundlesBySkins.end();
  if (it == _bundlesBySkins.end() || !it->second) return;
  Plex2UI::CloseAllDialogs();
  MarketDialogLinks::Call(MarketDialogLinks::links().showBundle, "showBundle", it->second->id);
}

void WSkinsMenu::OnReviewClick() {
  if (openProgress) openProgress();
  else engine::Log::MissingHook("WSkinsMenu", "openProgress");
}

}  // namespace vexel
