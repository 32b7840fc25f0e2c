#include "game/ui/arsenal/progress/CustomCharMenu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/CharDescObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(CustomCharMenu, UpdateChar)

namespace {

int Count(const std::vector<int>& list, int id) {
  return id >= 0 && static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)] : 0;
}

}  // namespace

void CharItem::set_isSet(bool on) {
  _isSet = on;
  if (isSetSprite) isSetSprite->gameObject().SetActive(on);
}

void CharItem::set_selected(bool on) {
  _selected = on;
  if (checkmark) checkmark->gameObject().SetActive(on);
}

void CharItem::OnClick() {
  if (_itemContainer) _itemContainer->onItemSelect(this);
}

CustomCharMenu& CustomCharMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<CustomCharMenu>();
  for (int i = 0; i < kFilters; ++i) {
    auto& t = market::PlaceToggle(tab, "filter" + std::to_string(i), -560 + 150.0f * static_cast<float>(i), 300);
    t.group = 73;
    m._filterToggles.emplace_back(&t);
  }
  for (int i = 0; i < 2; ++i) {
    auto& t = market::PlaceToggle(tab, i == 0 ? "team_red" : "team_blue", 100 + 170.0f * static_cast<float>(i), 100);
    t.group = 74;
    m._teamColorPreviewToggles.emplace_back(&t);
  }
  m.grid = &market::PlaceGrid(tab, "grid", -500, 200, 110, 4);
  auto& buy = market::PlaceButton(tab, "buy", 300, -300, &m, "onBuyClick", [&m] { m.onBuyClick(); });
  m.price = &buy.gameObject().AddComponent<PriceButton>();
  m.price->text = &market::PlaceLabel(buy.gameObject(), "price", 0, 0);
  auto& buyGold = market::PlaceButton(tab, "buy_gold", 300, -230, &m, "onBuyClick", [&m] { m.onBuyClick(); });
  m.keyButton = &buyGold.gameObject().AddComponent<PriceButton>();
  m.keyButton->text = &market::PlaceLabel(buyGold.gameObject(), "price", 0, 0);
  m.apply = &market::PlaceButton(tab, "apply", 500, -300, &m, "onApplyClick", [&m] { m.onApplyClick(); }).gameObject();
  m.rareLabel = &market::PlaceLabel(tab, "rare", 300, 200);
  return m;
}

void CustomCharMenu::Awake() {
  for (size_t i = 0; i < _filterToggles.size(); ++i)
    if (_filterToggles[i])
      _filterToggles[i]->onChange.Add(engine::ui::Callback(this, "onFilter", [this, i] {
        if (_filterToggles[i] && _filterToggles[i]->value()) onFilter(static_cast<int>(i));
      }));
  for (size_t i = 0; i < _teamColorPreviewToggles.size(); ++i)
    if (_teamColorPreviewToggles[i])
      _teamColorPreviewToggles[i]->onChange.Add(engine::ui::Callback(this, "onTeamColor", [this, i] {
        if (_teamColorPreviewToggles[i] && _teamColorPreviewToggles[i]->value()) onTeamColor(static_cast<int>(i));
      }));
}

void CustomCharMenu::onTeamColor(int index) {
  _chosenTeamColor = index;
  Dress();
}

namespace {

// Team colours are previewed on skins only.
void ShowTeamToggles(const std::vector<engine::Ref<engine::ui::Toggle>>& toggles, bool on) {
  for (const auto& t : toggles)
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

void CustomCharMenu::LoadWorkingCopy() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  tempClothes = gps->playerClothes();
  // The saved list has a slot per clothes type, worn or not.
  if (tempClothes.size() < InventoryDressDesc::drawItemsOrder.size())
    tempClothes.resize(InventoryDressDesc::drawItemsOrder.size(), -1);
  playerSkin = gps->playerSkin;
}

void CustomCharMenu::Dress() {
  if (const auto& dress = MenuRoomLinks::links().applyDress) dress(playerSkin, tempClothes, _chosenTeamColor);
  else engine::Log::MissingHook("MenuRoomLinks", "applyDress");
}

void CustomCharMenu::OnEnable() {
  LoadWorkingCopy();
  clothesTypeNum = 0;
  for (size_t i = 0; i < _filterToggles.size(); ++i)
    if (_filterToggles[i]) _filterToggles[i]->Set(i == 0, false);
  _chosenTeamColor = 0;
  for (size_t i = 0; i < _teamColorPreviewToggles.size(); ++i)
    if (_teamColorPreviewToggles[i]) _teamColorPreviewToggles[i]->Set(i == 0, false);
  ShowTeamToggles(_teamColorPreviewToggles, true);
  Invalidate();
  Dress();
}

void CustomCharMenu::OnDisable() {
  LoadWorkingCopy();
  Dress();
}

bool CustomCharMenu::DressOwned(int dressId) {
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  const DressDescObj* d = is != nullptr ? is->Dress(dressId) : nullptr;
  if (d == nullptr || gps == nullptr) return false;
  return d->SkinDescObj == nullptr || gps->WeaponsSkinsCount[d->SkinDescObj->id] >= 1;
}

void CustomCharMenu::onFilter(int index) {
  clothesTypeNum = index;
  ShowTeamToggles(_teamColorPreviewToggles, index == 0);
  LoadWorkingCopy();
  Invalidate();
}

// Owned skins first, the rarer first; unowned ones the commoner first.
void CustomCharMenu::Invalidate() {
  InventoryScript* is = Vexel::IS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr || gps == nullptr || !grid || is->chars.empty() || !is->chars.front()) return;
  market::ClearChildren(grid->gameObject());
  const CharDescObj& ch = *is->chars.front();
  std::vector<int> ids;
  if (clothesTypeNum == 0) {
    std::vector<const SkinDescObj*> skins;
    for (const SkinDescObj* s : ch.skins) {
      if (s == nullptr) continue;
      const bool held = Count(gps->playerHasSkins, s->id) > 0;
      if (!held && static_cast<int>(s->copy) > gps->minCopyright) continue;
      if (!held && s->hidden && s->caseType == CaseType::none) continue;
      skins.push_back(s);
    }
    std::stable_sort(skins.begin(), skins.end(), [](const SkinDescObj* a, const SkinDescObj* b) {
      if (a->hasItem() != b->hasItem()) return a->hasItem();
      return a->hasItem() ? a->rareType > b->rareType : a->rareType < b->rareType;
    });
    for (const SkinDescObj* s : skins) ids.push_back(s->id);
  } else {
    const DressGroup group = InventoryDressDesc::drawItemsOrder[static_cast<size_t>(clothesTypeNum)];
    std::vector<const DressDescObj*> dress;
    for (const DressDescObj* d : ch.dress) {
      if (d == nullptr || d->group != group) continue;
      const bool held = Count(gps->playerHasClothes, d->id) != 0;
      if (!held && (static_cast<int>(d->copy) > gps->minCopyright || (d->hidden && d->caseType == CaseType::none)))
        continue;
      dress.push_back(d);
    }
    std::stable_sort(dress.begin(), dress.end(), [](const DressDescObj* a, const DressDescObj* b) {
      if (DressOwned(a->id) != DressOwned(b->id)) return DressOwned(a->id);
      return a->rareType < b->rareType;
    });
    for (const DressDescObj* d : dress) ids.push_back(d->id);
  }
  if (ids.empty()) return;
  const auto add = [&](int id) -> CharItem& {
    engine::ui::Widget& box = market::Place(grid->gameObject(), "c" + std::to_string(id), 0, 0, 100, 100, 4);
    engine::ui::Tools::AddWidgetCollider(box.gameObject());
    auto& cell = box.gameObject().AddComponent<CharItem>();
    cell.itemId = id;
    cell.type = clothesTypeNum;
    cell._itemContainer = this;
    cell._nameLabel = &market::PlaceLabel(box.gameObject(), "name", 0, 30);
    CharItem* c = &cell;
    box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
    return cell;
  };
  CharItem* chosen = nullptr;
  const size_t slot = static_cast<size_t>(clothesTypeNum);
  const int entry = slot < gps->playerClothes().size() ? gps->playerClothes()[slot] : -1;
  if (clothesTypeNum != 0) {
    CharItem& def = add(gps->GetDefaultSkinDressByClothesType(clothesTypeNum));
    def.gameObject().set_name("default");
    def.set_isSet(entry == -1);
    if (entry == -1) chosen = &def;
  }
  for (int id : ids) {
    CharItem& cell = add(id);
    const bool worn = clothesTypeNum == 0 ? id == gps->playerSkin : id == entry;
    cell.set_isSet(worn);
    if (worn) chosen = &cell;
  }
  grid->Reposition();
  onItemSelect(chosen);
}

int CustomCharMenu::SkinPrice(int skinId, bool& gold) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  const SkinDescObj* s = is != nullptr ? is->Skin(skinId) : nullptr;
  gold = false;
  if (gps == nullptr || s == nullptr || s->hidden || skinId < 0 || static_cast<size_t>(skinId) >= gps->skinPrice.size())
    return 0;
  gold = gps->skinPrice[static_cast<size_t>(skinId)].isGold();
  return gps->skinPrice[static_cast<size_t>(skinId)].price();
}

void CustomCharMenu::onItemSelect(CharItem* cell) {
  if (cell == nullptr) return;
  if (_selectedItem && _selectedItem.get() != cell) _selectedItem->set_selected(false);
  _selectedItem = cell;
  cell->set_selected(true);
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (gps == nullptr || is == nullptr) return;
  const int id = cell->itemId;
  bool owned = false, worn = false, gold = false;
  int cost = 0;
  if (clothesTypeNum == 0) {
    const SkinDescObj* s = is->Skin(id);
    owned = s != nullptr && s->hasItem();
    worn = id == gps->playerSkin;
    cost = SkinPrice(id, gold);
    if (id >= 0) playerSkin = id;
  } else {
    const size_t slot = static_cast<size_t>(clothesTypeNum);
    const int entry = slot < gps->playerClothes().size() ? gps->playerClothes()[slot] : -1;
    const bool isDefault = id == gps->GetDefaultSkinDressByClothesType(clothesTypeNum);
    owned = id >= 0 && (isDefault || DressOwned(id));
    worn = id >= 0 && (entry == id || (isDefault && entry == -1));
    if (slot < tempClothes.size()) tempClothes[slot] = id < 0 || isDefault ? -1 : id;
  }
  if (apply) apply->SetActive(owned && !worn);
  const bool offered = clothesTypeNum == 0 && cost >= 1 && !owned;
  if (price) price->gameObject().SetActive(offered && !gold);
  if (keyButton) keyButton->gameObject().SetActive(offered && gold);
  if (PriceButton* shown = gold ? keyButton.get() : price.get(); shown != nullptr && offered) {
    shown->set_value(cost);
    shown->set_isGold(true);
  }
  Dress();
}

void CustomCharMenu::onBuyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  const ServerScript* ss = Vexel::SS.get();
  if (gps == nullptr || !_selectedItem || clothesTypeNum != 0 || (ss != nullptr && ss->waitingForAnswer)) return;
  bool gold = false;
  const int cost = SkinPrice(_selectedItem->itemId, gold);
  const bool enough = gold ? gps->playerMoney3 >= static_cast<float>(cost) : gps->playerMoney >= cost;
  if (!enough) {
    if (gold) MainMenu::ShowGold();
    else MainMenu::ShowBucks();
    return;
  }
  gps->BuySkin(_selectedItem->itemId);
  if (Vexel::SN) Vexel::SN->PostSkinOnWall(_selectedItem->itemId);
}

std::vector<int> CustomCharMenu::ClothesToSave() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  std::vector<int> out = tempClothes;
  if (gps == nullptr) return out;
  const std::vector<int>& profile = gps->playerClothes();
  for (size_t t = 0; t < out.size(); ++t) {
    const int v = out[t];
    const bool isDefault = v == gps->GetDefaultSkinDressByClothesType(static_cast<int>(t), playerSkin);
    if (v != -1 && !isDefault && !DressOwned(v)) out[t] = t < profile.size() ? profile[t] : -1;
    out[t] = gps->CheckClothesForPlayer(out[t]);
  }
  return out;
}

void CustomCharMenu::onApplyClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_selectedItem) return;
  if (clothesTypeNum != 0) {
    std::string text;
    for (int v : ClothesToSave()) text += (text.empty() ? "" : ";") + std::to_string(v);
    gps->SetClothes(text);
  } else if (Count(gps->playerHasSkins, _selectedItem->itemId) >= 1) {
    gps->SetSkin(_selectedItem->itemId);
  }
  _selectedItem->set_isSet(true);
}

void CustomCharMenu::UpdateChar() {
  if (!gameObject().activeInHierarchy()) return;
  const int selected = _selectedItem ? _selectedItem->itemId : -2;
  Invalidate();
  if (!grid) return;
  for (engine::Transform* t : grid->transform().children())
    if (auto* c = t->gameObject().GetComponent<CharItem>(); c != nullptr && c->itemId == selected && t->gameObject().activeSelf())
      onItemSelect(c);
}

}  // namespace vexel
