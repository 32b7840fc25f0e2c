/*
 * Draws a shop cell for one inventory item: name, owned count, price or key count, lock and
 * picture. Invalidate is the centre: it reads the game data into a few local flags, decides from
 * them between the buy button, the open button and neither, and hands the picture to LoadIcon.
 * That routine waits for the asset pack and then calls SetIcon, so the texts can appear before the
 * picture. Missing game data is tolerated while the texts and buttons are drawn.
 */
#include "game/ui/shop/widgets/UIInventoryItem.h"

#include <cmath>

#include "engine/core/MessagesTable.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(UIInventoryItem, UnlockEvent, ItemsCubesUpdate)

namespace {

// Gives null for an index outside the list, so item numbers from the data need no check at each
// use.
template <class T>
const T* At(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

template <class T>
const T* Record(const std::vector<std::shared_ptr<T>>& v, int i) {
  const std::shared_ptr<T>* p = At(v, i);
  return p ? p->get() : nullptr;
}

// Uses Set and not Add, since Invalidate passes here on each redraw and one click must lead to one
// OnBuyClick.
void ReplaceClick(engine::SceneObject& o, UIInventoryItem* cell) {
  if (auto* button = o.GetComponent<engine::ui::Button>())
    button->onClick.Set(engine::ui::Callback(cell, "OnBuyClick", [cell] { cell->OnBuyClick(); }));
}

}  // namespace

// A cell with a key button uses it in place of the normal one: the old button is hidden and `btn`
// points to the key button, so Invalidate needs a single path.
void UIInventoryItem::Awake() {
  if (keyBtn) {
    if (btn) btn->gameObject().SetActive(false);
    btn = engine::Ref<BasePriceButton>(keyBtn.get());
  }
}

void UIInventoryItem::OnEnable() {
  // Before the cell has started there is nothing to refresh yet; later activations redraw it.
  if (_started) Invalidate();
}

void UIInventoryItem::set_value(bool on) {
  _value = on;
  if (checkmark) checkmark->set_alpha(on ? 1.0f : 0.0f);
}

void UIInventoryItem::set_current(bool on) {
  _current = on;
  if (currentmark) currentmark->set_alpha(on ? 1.0f : 0.0f);
}

void UIInventoryItem::Update() {
  // The count is read each frame, so it follows the balance without a redraw.
  if (cnt && _fi.Type == InventarType::items && Vexel::GPS)
    if (const int* owned = At(Vexel::GPS->inventarItems, _fi.Num)) cnt->set_text(std::to_string(*owned));
}

void UIInventoryItem::Invalidate() {
  if (_fi.Type == InventarType::none) return;
  if (!loading && tx) loading = Cells::MakeLoading(tx->gameObject(), true);
  if (!Cells::AssetsReady()) Cells::RequireAssets();
  // The routine runs on the menu and not on the cell, so it does not depend on the cell staying
  // active. It holds the cell by Ref and checks that after each wait.
  if (Plex2Menu* shell = Plex2Menu::instance(); shell && shell->gameObject().activeInHierarchy())
    shell->StartRoutine(LoadIcon(this));
  if (damage) damage->set_text("");

  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  const int n = _fi.Num;
  bool isCase = false, canBuy = true, inGame = true, hasIt = false, showBuy = true;
  int price = 0;
  const ItemDescObj* desc = nullptr;
  if (_fi.Type == InventarType::items) {
    desc = is ? Record(is->itemDesc, n) : nullptr;
    isCase = desc && desc->itemType == ShopItemType::cases;
    canBuy = is && is->canBuy(_fi);
    if (title) title->set_text(Cells::ListEntry(Localize::gameItemsNames, n));
    if (const PriceValue* p = gps ? At(gps->inventarItemPrice1, n) : nullptr) {
      price = p->price();
      inGame = !p->isGold();
    }
    const int* owned = gps ? At(gps->inventarItems, n) : nullptr;
    if (cnt) cnt->set_text(std::to_string(owned ? *owned : 0));
    showBuy = price != 0;
    hasIt = owned && *owned > 0;
  } else if (_fi.Type == InventarType::spec) {
    desc = is ? Record(is->specItemDesc, n) : nullptr;
    canBuy = is && is->canBuy(_fi);
    if (title) title->set_text(Cells::ListEntry(Localize::specItemsName, n));
    // Of the several prices in a row, the cell shows the first.
    if (const auto* row = gps ? At(gps->specItemsPrice1, n) : nullptr) price = (*row)[0].price();
    if (cnt) cnt->gameObject().SetActive(false);
    const int* owned = gps ? At(gps->inventarSpecItems, n) : nullptr;
    hasIt = owned && *owned > 0;
    showBuy = !owned || *owned < 1;
  }
  // An owned case gives its place to the open button. With 2 owned and a price of 50, `showBuy`
  // turns from true to false here and the branch below shows `openBtn`. Without an open button the
  // cell keeps selling.
  if (hasIt && isCase) showBuy = showBuy && !openBtn;
  if (desc && desc->Hidden && inGame) showBuy = false;
  // An item that is neither for sale nor owned also comes this way and ends with both buttons
  // hidden.
  if (showBuy || !hasIt) {
    if (btn) btn->gameObject().SetActive(showBuy);
    if (openBtn) openBtn->gameObject().SetActive(false);
  } else {
    if (btn) btn->gameObject().SetActive(false);
    if (isCase && openBtn) openBtn->gameObject().SetActive(true);
  }
  if (rangLock) rangLock->SetActive(!canBuy);
  if (btn) {
    // A key button shows the number of keys a case needs, or an empty text if the item's record is
    // not a case.
    if (KeyButton* key = dynamic_cast<KeyButton*>(btn.get())) {
      const auto* box = dynamic_cast<const CaseDescObj*>(desc);
      if (key->textLabel()) key->textLabel()->set_text(box ? std::to_string(box->needKeyCount) : "");
    } else {
      // The mode comes first, because it decides whether the item or the value set next becomes
      // the text.
      btn->set_isGold(inGame);
      btn->set_fi(_fi);
      btn->set_value(price);
    }
    ReplaceClick(btn->gameObject(), this);
  }
  if (openBtn) ReplaceClick(openBtn->gameObject(), this);
  SpecificInvalidate();
}

// Keeps a picture that is already set, then fits the width to its proportions: a 200 by 100
// texture in a widget 50 high becomes 100 wide.
void UIInventoryItem::SetIcon() {
  if (!tx) return;
  const int n = _fi.Num;
  if (!tx->mainTexture()) {
    if (_fi.Type == InventarType::spec) {
      const auto& list = Vexel::RM->specItemsInvTex;
      if (n >= 0 && n < static_cast<int>(list.size())) tx->set_mainTexture(list[static_cast<size_t>(n)]);
    } else if (_fi.Type == InventarType::items && n >= 0) {
      tx->set_mainTexture(Vexel::RM->gameItemsTex[n]);
    }
  }
  // A picture without height keeps the configured width.
  if (const auto& t = tx->mainTexture(); t && t->height() > 0)
    tx->set_width(static_cast<int>(std::floor(static_cast<float>(t->width()) / static_cast<float>(t->height()) *
                                              static_cast<float>(tx->height()))));
}

engine::Routine UIInventoryItem::LoadIcon(engine::Ref<UIInventoryItem> cell) {
  if (!cell || cell->loaded) co_return;
  while (!Cells::AssetsReady()) {
    co_await engine::WaitForSeconds(2.0);
    // The cell may have been destroyed during the wait.
    if (!cell) co_return;
  }
  cell->SetIcon();
  cell->loaded = true;
  if (cell->loading) cell->loading->SetActive(false);
}

}  // namespace vexel
