/*
 * Builds the special-items tab, fills it with cells for the chosen filter and routes their clicks
 * to the right way of buying. A filter's position in the list is the page number: it selects the
 * item kind, the info panel and the catalogue entries whose page field matches. Turning a filter
 * on throws the old cells away and creates new ones, and each cell reports its clicks back to the
 * page. From there cases go to the case dialog, game items to the buy dialog, and special items to
 * the rent dialog or, without one, to a direct purchase. Catalogue and profile are shared globals
 * that are checked for null before use.
 */
#include "game/ui/shop/pages/SpecialItemsMenu.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Tools.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/arsenal/market/BuyItemDialog.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/cases/RewardedBoxesDialog.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// ---- cells

void SpecItem::OnClick() {
  // The test is whether the button exists, not whether it shows. AddCell gives one to rent boxes
  // only, so a click on such a cell always leads to the video dialog and never selects it.
  if (addsButton) return OnAddsClick();
  SpecMenu* menu = page.get();
  if (menu == nullptr) return;
  menu->onSelectItem(this);
  // Selection happens on any click, but the page goes on to open the item only while the open or
  // the price button is switched on.
  if ((openBtn && openBtn->gameObject().activeSelf()) || (btn && btn->gameObject().activeSelf()))
    menu->onSelectVexel(itemId());
}

void SpecItem::OnBuyClick() {
  if (SpecMenu* menu = page.get()) menu->onBuyVexel(fi());
}

void SpecItem::OnAddsClick() { RewardedBoxesDialog::Show(); }

namespace {

// Null covers several cases at once: no catalogue, an item of another kind, an item that is no
// case, and a null entry, which the cast passes through.
const CaseDescObj* CaseOf(FastInventar item) {
  const InventoryScript* is = Vexel::IS.get();
  return is != nullptr && item.Type == InventarType::items ? dynamic_cast<const CaseDescObj*>(is->Item(item.Num))
                                                           : nullptr;
}

}  // namespace

// The video button takes the place of the open button, so it shows only while that one is off. The
// open button's state must therefore be settled before this runs.
void SpecItem::SpecificInvalidate() {
  if (!addsButton || fi().Type != InventarType::items) return;
  const CaseDescObj* c = CaseOf(fi());
  const bool open = openBtn && openBtn->gameObject().activeSelf();
  addsButton->gameObject().SetActive(!open && c != nullptr && c->cachedCaseType() == CaseType::weaponRentBox);
}

// A box cell carries either the video button or the key button. With a video button, the key
// button is kept off and the base class decides the rest.
void BoxSpecItem::SpecificInvalidate() {
  if (addsButton) {
    if (packBuyButton) packBuyButton->gameObject().SetActive(false);
    return SpecItem::SpecificInvalidate();
  }
  if (!packBuyButton) return;
  // Keys are offered only where there is a key item.
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool open = openBtn && openBtn->gameObject().activeSelf();
  packBuyButton->gameObject().SetActive(!open && gps != nullptr && gps->getKeyItemId() >= 0);
  const CaseDescObj* c = CaseOf(fi());
  // The label is written even while its button is hidden, and an item that is no case shows 0.
  if (packBuyButton->costKeysLabel) packBuyButton->costKeysLabel->set_text(std::to_string(c != nullptr ? c->needKeyCount : 0));
}

// ---- the page

SpecMenu& SpecMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<SpecMenu>();
  engine::SceneObject& bar = engine::ui::Tools::AddChild(tab, "filters");
  // One filter and one info panel are made per entry of pageTypes, at matching indices. The
  // filters stand 180 apart: with four pages their x is -450, -270, -90 and 90. The panels start
  // hidden until a page is selected.
  for (size_t i = 0; i < m.pageTypes.size(); ++i) {
    auto& toggle = market::PlaceToggle(bar, "filter" + std::to_string(i), -450 + 180 * static_cast<float>(i), -275);
    toggle.group = 32;
    m.filters.emplace_back(&toggle);
    engine::SceneObject& info = market::PlaceLabel(tab, "info" + std::to_string(i), 300, 250).gameObject();
    info.SetActive(false);
    m.specificInfo.emplace_back(&info);
  }
  m.container = &market::PlaceGrid(tab, "container", -400, 180, 200, 5).gameObject();
  return m;
}

void SpecMenu::Start() {
  SpecMenu* self = this;
  for (size_t i = 0; i < filters.size(); ++i)
    if (engine::ui::Toggle* t = filters[i].get()) {
      // The search includes inactive children, so a caption that already exists is kept and no
      // second one is laid over it.
      if (t->gameObject().GetComponentInChildren<engine::ui::Label>(true) == nullptr)
        market::PlaceLabel(t->gameObject(), "label", 0, 0).set_text(Localize::At(Localize::ItemsTypes, static_cast<int>(i)));
      t->onChange.Add(engine::ui::Callback(self, "onChangeFilter", [self] { self->onChangeFilter(); }));
    }
  // Comes after the callbacks are attached, so that turning on the first filter can fill the first
  // page.
  if (!filters.empty() && filters.front()) filters.front()->Set(true, true);
  rentDialog = Plex2UI::FindDialog<RentItemDialog>(RentItemDialog::kName);
}

// The filters share this callback, so the sender is read from Toggle::current. A change to off is
// ignored; otherwise the page being left would be built once more.
void SpecMenu::onChangeFilter() {
  engine::ui::Toggle* changed = engine::ui::Toggle::current;
  if (changed != nullptr && changed->value()) SelectItemsForMenu(changed);
}

SpecItem& SpecMenu::AddCell(engine::SceneObject& container, FastInventar fi, SpecMenu* page) {
  auto& frame = market::Place(container, "item" + std::to_string(fi.Num), 0, 0, 180, 180, 3);
  engine::SceneObject& o = frame.gameObject();
  engine::ui::Tools::AddWidgetCollider(o);
  // The object stays inactive until the cell is complete, so that whatever runs on activation
  // finds the item, labels and buttons in place.
  o.SetActive(false);
  const CaseDescObj* box = CaseOf(fi);
  const bool isBox = dynamic_cast<const BoxDescObj*>(box) != nullptr;
  SpecItem& cell = isBox ? static_cast<SpecItem&>(o.AddComponent<BoxSpecItem>()) : o.AddComponent<SpecItem>();
  SpecItem* c = &cell;
  cell.page = page;
  cell.set_fi(fi);
  cell.title = &market::Place<engine::ui::Label>(o, "title", 0, 60, 170, 30, 5);
  cell.cnt = &market::Place<engine::ui::Label>(o, "cnt", 0, 20, 170, 30, 5);
  auto& buy = market::PlaceButton(o, "btnBuy", 0, -60, c, "OnBuyClick", [c] { c->OnBuyClick(); });
  auto& price = buy.gameObject().AddComponent<PriceButton>();
  price.text = &market::Place<engine::ui::Label>(buy.gameObject(), "price", 0, 0, 120, 30, 7);
  cell.btn = &price;
  // Shares its spot and its handler with the price button. That works because onBuyVexel sends
  // cases to their dialog before it considers a purchase.
  cell.openBtn = &market::PlaceButton(o, "btnOpen", 0, -60, c, "OnBuyClick", [c] { c->OnBuyClick(); });
  // The video button wins over the key button: a rent box that is also a BoxDescObj gets a
  // BoxSpecItem cell whose packBuyButton stays null.
  if (box != nullptr && box->cachedCaseType() == CaseType::weaponRentBox) {
    cell.addsButton = &market::PlaceButton(o, "btnAds", 0, -60, c, "OnAddsClick", [c] { c->OnAddsClick(); });
  } else if (auto* boxCell = dynamic_cast<BoxSpecItem*>(c)) {
    auto& keys = market::PlaceButton(o, "btnKeys", 0, -60, c, "OnBuyClick", [c] { c->OnBuyClick(); });
    boxCell->packBuyButton = &keys.gameObject().AddComponent<KeyButton>();
    boxCell->packBuyButton->costKeysLabel = &market::Place<engine::ui::Label>(keys.gameObject(), "keys", 0, 0, 120, 30, 7);
  }
  o.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(c, "OnClick", [c] { c->OnClick(); }));
  o.SetActive(true);
  return cell;
}

void SpecMenu::SelectItemsForMenu(engine::ui::Toggle* toggle) {
  int index = -1;
  for (size_t i = 0; i < filters.size(); ++i)
    if (toggle != nullptr && filters[i].get() == toggle) index = static_cast<int>(i);
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  // Leaves before anything is changed, so the cells and the page number stay as they were.
  if (index < 0 || is == nullptr || gps == nullptr || !container) return;
  for (size_t i = 0; i < specificInfo.size(); ++i) market::SetActive(specificInfo[i].get(), static_cast<int>(i) == index);
  inventoryPageType = index;
  const InventarType kind = static_cast<size_t>(index) < pageTypes.size() ? pageTypes[static_cast<size_t>(index)]
                                                                          : InventarType::items;
  std::vector<int> ids;
  // In both lists the position is the item's id, and null entries are gaps.
  const auto& descs = kind == InventarType::spec ? is->specItemDesc : is->itemDesc;
  for (size_t id = 0; id < descs.size(); ++id) {
    const ItemDescObj* d = descs[id].get();
    if (d == nullptr || d->page != index) continue;
    const bool held = id < gps->inventarItems.size() && gps->inventarItems[id] > 0;
    // Hidden special items are never listed. A hidden game item is listed only while the player
    // holds it: with a count of 1 it appears, with 0, or an id past the end of the profile's list,
    // it does not.
    if (d->Hidden && (kind == InventarType::spec || !held)) continue;
    ids.push_back(static_cast<int>(id));
  }
  market::ClearChildren(*container);
  for (int id : ids) AddCell(*container, FastInventar(kind, id), this);
  // Needed once the cells are in, since AddCell places each of them at 0, 0.
  if (auto* grid = container->GetComponent<engine::ui::Grid>()) grid->Reposition();
}

void SpecMenu::onSelectItem(SpecItem* cell) {
  // The old cell is switched off before the new one is switched on. Clicking the selected cell
  // again thus ends with it on; the reverse order would leave it off.
  if (SpecItem* old = _selected.get()) old->set_value(false);
  _selected = cell;
  if (cell != nullptr) cell->set_value(true);
}

bool SpecMenu::IsCase(FastInventar item) {
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* d = item.Type == InventarType::items && is != nullptr ? is->Item(item.Num) : nullptr;
  return d != nullptr && d->itemType == ShopItemType::cases;
}

void SpecMenu::onSelectVexel(int itemId) {
  // The id arrives without its kind and is taken as a game item. The page check keeps special
  // items on page 0 from being mistaken for game items with the same number. On page 1 a click
  // only selects, and a case there opens through its button.
  if (inventoryPageType >= 2 && IsCase(FastInventar(InventarType::items, itemId)))
    BuyOrOpenCase(FastInventar(InventarType::items, itemId));
}

void SpecMenu::BuyOrOpenCase(FastInventar item) {
  CasesDialog::OpenFor(item);
}

int SpecMenu::FirstOnFilter() const {
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i] && filters[i]->value()) return static_cast<int>(i);
  return -1;
}

void SpecMenu::onBuyVexel(FastInventar item) {
  // Read again from the toggles, because the choice of dialog below depends on the page. It is -1
  // when no filter is on, which counts as no game-item page.
  inventoryPageType = FirstOnFilter();
  // Cases leave here, ahead of the unlock and level checks that hold for other items.
  if (IsCase(item)) return BuyOrOpenCase(item);
  InventoryScript* is = Vexel::IS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr || gps == nullptr) return;
  if (is->needUnlock(item)) return Plex2UI::MessageBox(kUnlockFirst, nullptr);
  if (!is->canBuy(item)) {
    // Without a translated text the pattern is just "{0}", so a required level of 12 is shown as
    // the bare number 12.
    return Plex2UI::MessageBox(engine::Format(Localize::need_level.value_or("{0}"), is->needLevel(item)), nullptr);
  }
  const bool itemsPage = inventoryPageType >= 0 && static_cast<size_t>(inventoryPageType) < pageTypes.size() &&
                         pageTypes[static_cast<size_t>(inventoryPageType)] == InventarType::items;
  if (itemsPage) {
    if (auto* dialog = Plex2UI::FindDialog<BuyItemDialog>(BuyItemDialog::kName)) {
      // Set before the dialog is activated, so that it opens on this item. When no dialog is found
      // the click ends here and does not fall through to the special-item purchase.
      dialog->itemId = item.Num;
      dialog->gameObject().SetActive(true);
    }
    return;
  }
  // The rent dialog offers each term at its own price; without it the item is bought for good.
  if (RentItemDialog* rent = rentDialog.get()) {
    // Switched off first so that a rent dialog already open is activated afresh with the new item.
    rent->gameObject().SetActive(false);
    rent->itemId = item.Num;
    rent->gameObject().SetActive(true);
    return;
  }
  if (item.Num < 0 || static_cast<size_t>(item.Num) >= gps->specItemsPrice1.size()) {
    engine::Log::Error("SpecMenu: no price of special item " + std::to_string(item.Num));
    return;
  }
  const int price = gps->specItemsPrice1[static_cast<size_t>(item.Num)][0].price();
  // Only a balance below the price leads to the bank: with a price of 100, 99 is turned away and
  // 100 is enough.
  if (gps->playerMoney < price) return MainMenu::ShowBank();
  gps->BuySpecItem(item.Num, 2, {&is->gameObject(), "BuySpecItemDone"});
  if (IPlatform* sn = Vexel::SN.get()) sn->PostSpecOnWall(item.Num);
}

}  // namespace vexel
