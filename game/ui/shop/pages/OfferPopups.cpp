/*
 * Carries an offer from its home-screen cell to a dialog, and runs a popup that pages through
 * packs for sale. A cell counts down against server time and passes its offer to the home menu.
 * The dialogs that show an offer's contents fill themselves on every enabling, so `offer` has to
 * be set before activation. The popup rebuilds and shuffles its products on each enabling and
 * keeps one of them active, with a row of dots following the index. It steps aside and returns by
 * swapping two listeners on the head panel's tab-change event, and _closed decides whether the
 * return is armed.
 */
#include "game/ui/shop/pages/OfferPopups.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Table.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CaseStock.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {

// The server's clock is preferred; the device's own clock, in whole seconds, only stands in while
// there is no ServerScript.
long long ServerUtcNow() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC().time_since_epoch().count();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Null while there is no shell or it has no head panel; each caller tests for that and then goes
// without the tab-change event.
HeadPanel* Head() {
  Plex2Menu* shell = Plex2Menu::instance();
  return shell != nullptr ? shell->head.get() : nullptr;
}

}  // namespace

// ---- the offer cell

void UIOfferItem::Start() {
  if (!offer) return;
  if (sprite) sprite->set_spriteName("ico_offer_" + std::to_string(offer->type));
  UpdateMinutes();
  // The text was drawn just above, so the next refresh is due a second from now.
  nextTick_ = engine::Time::time() + 1;
}

void UIOfferItem::Update() {
  if (!offer || engine::Time::time() < nextTick_) return;
  // Counted from the current time and not from the previous due time, so a long stall is followed
  // by one refresh and not by a burst of them.
  nextTick_ = engine::Time::time() + 1;
  UpdateMinutes();
}

void UIOfferItem::UpdateMinutes() {
  // From 172799 up, one second short of 48 hours, the cell shows no countdown and the label keeps
  // the text it has.
  if (!offer || !label || offer->expireSeconds >= 172799) return;
  // `expire` is the server's UTC time, so is the clock it is read against.
  const long long left = std::max<long long>(0, offer->expire - ServerUtcNow());
  // With 3723 seconds left this gives 1, 62 % 60 = 2 and 3, hence "01:02:03". Hours are not
  // wrapped at a day, so 90000 seconds read "25:00:00"; an offer that has run out stays at
  // "00:00:00".
  label->set_text(engine::Format("{0:00}:{1:00}:{2:00}", left / 3600, left / 60 % 60, left % 60));
}

void UIOfferItem::OnClick() {
  if (!offer) return;
  // The menu is expected two levels up, on the parent of the row that holds the cell; the search
  // through all ancestors covers other layouts.
  engine::Transform* parent = transform().parent();
  engine::Transform* grand = parent != nullptr ? parent->parent() : nullptr;
  HomeMenu* home = grand != nullptr ? grand->gameObject().GetComponent<HomeMenu>() : nullptr;
  if (home == nullptr) home = gameObject().GetComponentInParent<HomeMenu>();
  if (home != nullptr) home->ShowOffer(offer);
  else engine::Log::Warning("UIOfferItem: no home menu above offer " + std::to_string(offer->id));
}

UIOfferItem& UIOfferItem::SetUp(engine::SceneObject& tile, std::shared_ptr<Offer> offer) {
  tile.set_name("offer" + std::to_string(offer ? offer->id : -1));
  auto& item = tile.AddComponent<UIOfferItem>();
  // The pointer is moved away here, so the tile's name, which needs the id, has to be built before
  // this.
  item.offer = std::move(offer);
  // Within the home row's 80 by 40 cell, so that neighbours do not take each other's taps.
  item.sprite = &market::Place<engine::ui::Sprite>(tile, "icon", -22, 0, 30, 30, 6);
  item.label = &market::Place<engine::ui::Label>(tile, "timer", 16, 0, 44, 30, 7);
  engine::ui::Tools::AddWidgetCollider(tile);
  UIOfferItem* self = &item;
  tile.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  return item;
}

// ---- the offer dialogs

void OfferDialog::Start() { engine::Log::Info("Start Dialog"); }

// Runs at each activation and calls the derived class's OfferInit, so a reopened dialog shows the
// offer it holds now.
void OfferDialog::OnEnable() {
  engine::Log::Info("En Dialog");
  OfferInit();
}

OfferDialogDiscount& OfferDialogDiscount::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<OfferDialogDiscount>();
  OfferDialogDiscount* self = &d;
  market::Place(dialog, "background", 0, 0, 600, 400, 1);
  engine::SceneObject& cont = engine::ui::Tools::AddChild(dialog, "cont");
  cont.transform().set_localPosition({-250, 120, 0});
  cont.AddComponent<engine::ui::Table>();
  d.cont = &cont;
  market::PlaceButton(dialog, "btnOk", 0, -150, self, "OnButton", [self] { self->OnButton(); });
  return d;
}

void OfferDialogDiscount::OfferInit() {
  if (!cont) return;
  // The slots of the previous showing go first, otherwise the icons of two offers would stand side
  // by side.
  market::ClearChildren(*cont);
  // Worked out for this offer alone.
  isWeapon = false;
  // The cast gives null both for a missing offer and for one of another kind. Either way the row
  // stays empty, and the log names the id, or -1 when there is no offer.
  auto* discount = dynamic_cast<OfferDiscount*>(offer.get());
  if (discount == nullptr) {
    engine::Log::Error("OfferDialogDiscount: offer " + std::to_string(offer ? offer->id : -1) + " is no discount");
    return;
  }
  for (size_t i = 0; i < discount->list.size(); ++i) {
    engine::SceneObject& slot = engine::ui::Tools::AddChild(*cont, "icon" + std::to_string(i));
    market::Place(slot, "frame", 0, 0, 90, 90, 3);
    slot.AddComponent<ItemDescIcon>().set_fi(discount->list[i]);
    // One weapon anywhere in the list is enough: a weapon followed by an item still sends the
    // button to the arsenal.
    isWeapon |= discount->list[i].Type == InventarType::weapons;
  }
  // The layout is done once, after the last slot has been added.
  cont->GetComponent<engine::ui::Table>()->Reposition();
}

void OfferDialogDiscount::OnButton() {
  gameObject().SetActive(false);
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab(isWeapon ? "Arsenal_menu" : "items_menu", true);
}

OfferDialogX2& OfferDialogX2::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<OfferDialogX2>();
  market::Place(dialog, "background", 0, 0, 600, 400, 1);
  market::PlaceLabel(dialog, "title", 0, 110).set_text(Localize::T("ui_offerdropx2"));
  // The handler holds a Ref and tests it, so a click that comes after the dialog object is gone
  // does nothing.
  engine::Ref<engine::SceneObject> self(&dialog);
  market::PlaceButton(dialog, "btnOk", 0, -150, &d, "OnOk", [self] {
    if (engine::SceneObject* o = self.get()) o->SetActive(false);
  });
  return d;
}

OfferDialogBank& OfferDialogBank::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<OfferDialogBank>();
  OfferDialogBank* self = &d;
  market::Place(dialog, "background", 0, 0, 600, 400, 1);
  d.snIcon = &market::Place<engine::ui::TextureWidget>(dialog, "snIcon", -120, 40, 48, 48, 4);
  d.snValue = &market::PlaceLabel(dialog, "snValue", -40, 40);
  d.goldValue = &market::PlaceLabel(dialog, "goldValue", 0, 110);
  market::PlaceButton(dialog, "btnBank", 0, -150, self, "onBank", [self] { self->onBank(); });
  return d;
}

void OfferDialogBank::OfferInit() {
  // With no bank offers the last tier stays, which is 0 on a fresh dialog.
  if (!OfferBox::bank.empty()) _first_item = OfferBox::bank.begin()->first;
  GoldInfo(_first_item);
}

// Shop hooks may be unset: without the price hook the price is blank, and without either icon hook
// there is no icon.
void OfferDialogBank::GoldInfo(int row) {
  const auto* has = Shop::Hook(Shop::links().hasMoneyIcon, "hasMoneyIcon");
  std::shared_ptr<engine::Texture> icon;
  if (has != nullptr && (*has)())
    if (const auto* tx = Shop::Hook(Shop::links().moneyIconTx, "moneyIconTx")) icon = (*tx)();
  if (snValue) {
    const auto* price = Shop::Hook(Shop::links().moneyValueStr, "moneyValueStr");
    snValue->set_text(price != nullptr ? (*price)(row) : "");
    // With no icon to show, the price moves into the icon's place instead of leaving a gap.
    if (!icon && snIcon) snValue->transform().set_localPosition(snIcon->transform().localPosition());
  }
  if (snIcon) {
    snIcon->gameObject().SetActive(icon != nullptr);
    if (icon) snIcon->set_mainTexture(icon);
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  // The sign is tested before the cast, since a negative row would turn into a huge unsigned
  // index.
  const bool valid = gps != nullptr && row >= 0 && static_cast<size_t>(row) < gps->exchangeSpec.size();
  if (!valid) engine::Log::Error("OfferDialogBank: no silver tier " + std::to_string(row));
  // The amount is the tier's fourth column: a row of {99, 1000, 200, 1200} shows 1200. An unknown
  // tier leaves the label blank.
  if (goldValue) goldValue->set_text(valid ? engine::FormatNumber(gps->exchangeSpec[static_cast<size_t>(row)][3], "G") : "");
}

void OfferDialogBank::onBank() {
  gameObject().SetActive(false);
  MainMenu::ShowBank();
}

// ---- the offers popup

OffersPopupDialog& OffersPopupDialog::Build(engine::SceneObject& dialog) {
  using engine::ui::Tools;
  auto& d = dialog.AddComponent<OffersPopupDialog>();
  OffersPopupDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 700, 460, 1);
  d._continer = &Tools::AddChild(dialog, "products");
  engine::SceneObject& dots = Tools::AddChild(dialog, "dots");
  dots.transform().set_localPosition({-100, -190, 0});
  auto& grid = dots.AddComponent<engine::ui::Grid>();
  grid.cellWidth = 30;
  d._togglesGrid = &dots;
  // The first dot is the template of further dots.
  d._togglesSprites.emplace_back(&market::Place<engine::ui::Sprite>(dots, "dot0", 0, 0, 20, 20, 5));
  market::PlaceButton(dialog, "btnLeft", -300, 0, self, "OnLeft", [self] { self->OnLeft(); });
  market::PlaceButton(dialog, "btnRight", 300, 0, self, "OnRight", [self] { self->OnRight(); });
  market::PlaceButton(dialog, "btnClose", 300, 200, self, "OnClose", [self] { self->OnClose(); });
  return d;
}

void OffersPopupDialog::OnEnable() {
  // Cleared on each showing, so that a tab change from here on counts as stepping aside until the
  // player presses close.
  _closed = false;
  if (HeadPanel* head = Head()) head->changeTabEvent.Add(engine::ui::Callback(this, "HiddeDialog", [this] { HiddeDialog(); }));
  ItemsCubesUpdate();
}

void OffersPopupDialog::OnDisable() {
  HeadPanel* head = Head();
  if (head == nullptr) return;
  head->changeTabEvent.Remove(engine::ui::Callback(this, "HiddeDialog", nullptr));
  // Stepped aside for another tab: back at the next tab change, unless closed.
  if (!_closed) head->changeTabEvent.Add(engine::ui::Callback(this, "ReturnShow", [this] { ReturnShow(); }));
}

void OffersPopupDialog::HiddeDialog() {
  // A listener is taken off by its target and name, which is why no function is passed. Hiding
  // then runs OnDisable, which arms the return.
  if (HeadPanel* head = Head()) head->changeTabEvent.Remove(engine::ui::Callback(this, "HiddeDialog", nullptr));
  gameObject().SetActive(false);
}

void OffersPopupDialog::ReturnShow() {
  // Works once: it takes itself off, and the activation below runs OnEnable, which listens for
  // hiding again and rebuilds the products.
  if (HeadPanel* head = Head()) head->changeTabEvent.Remove(engine::ui::Callback(this, "ReturnShow", nullptr));
  gameObject().SetActive(true);
}

// Needs a live _continer, which ItemsCubesUpdate checks beforehand. The first product added stays
// active and later ones start hidden; the key ends up in the name, as in "product50".
void OffersPopupDialog::AddProduct(int key, const std::function<void(engine::SceneObject&)>& fill) {
  engine::SceneObject& product = engine::ui::Tools::AddChild(*_continer, "product" + std::to_string(key));
  fill(product);
  product.SetActive(_productsItems.empty());
  _productsItems.emplace_back(&product);
}

void OffersPopupDialog::ItemsCubesUpdate() {
  if (!_continer) return;
  market::ClearChildren(*_continer);
  _productsItems.clear();
  // The products are the shop's own cells, each selling its pack.
  const auto starters = PackBox::list(PackType::starter, true);
  // However many starter packs are listed, they make one product.
  if (!starters.empty()) AddProduct(kStarterKey, [](engine::SceneObject& p) { StartepackBundle::Build(p); });
  // Only the pack's first item decides whether a bundle is offered; the test for an empty list
  // must come before front().
  for (const PackBox::Pack& pack : PackBox::list(PackType::bundle, true))
    if (pack && !pack->items.empty() && PackBox::ValidateAll({pack->items.front()}, false))
      AddProduct(pack->id, [id = pack->id, timed = pack->ExpireTime != 0](engine::SceneObject& p) {
        ShopBundleItem::Build(p, id, timed);
      });
  if (!PackBox::list(PackType::cases, false).empty())
    AddProduct(kCasesKey, [](engine::SceneObject& p) { CasesStockItem::Build(p); });
  else
    engine::Log::Error("Incorrect cases stock info");
  BuildDots();
  if (_productsItems.empty()) {
    gameObject().SetActive(false);
    return;
  }
  // Shuffling moves the one active product to an unknown place, so ChangeItem has to follow and
  // pick the visible one afresh. The dots depend on the count alone and can be built earlier.
  RandomExtensions::Shuffle(_productsItems);
  ChangeItem();
}

// Dots are kept and reused: going from three products to two hides all three dots and shows the
// first two again. An unchanged count returns early.
void OffersPopupDialog::BuildDots() {
  const int count = static_cast<int>(_productsItems.size());
  if (count == _toogleShowen || !_togglesGrid) return;
  _toogleShowen = count;
  for (const auto& dot : _togglesSprites)
    if (dot) dot->gameObject().SetActive(false);
  for (int i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) >= _togglesSprites.size()) {
      auto& copy = engine::ui::Tools::AddChild(*_togglesGrid, "dot" + std::to_string(i));
      auto& sprite = engine::ui::Tools::AddWidget<engine::ui::Sprite>(copy, "sprite", 5);
      sprite.set_color(_inactiveToggleColor);
      _togglesSprites.emplace_back(&sprite);
    }
    if (engine::ui::Sprite* dot = _togglesSprites[static_cast<size_t>(i)].get()) dot->gameObject().SetActive(true);
  }
  _currentToggle = -1;
  _togglesGrid->GetComponent<engine::ui::Grid>()->Reposition();
}

void OffersPopupDialog::ChangeItem() {
  const int count = static_cast<int>(_productsItems.size());
  if (count == 0) return;
  // Stepping past either end wraps around: with two products, 2 becomes 0 and -1 becomes 1. This
  // also catches an index kept from a longer list before a rebuild.
  if (_offset > count - 1) _offset = 0;
  if (_offset < 0) _offset = count - 1;
  SetToggle(_offset);
  for (int i = 0; i < count; ++i)
    if (engine::SceneObject* p = _productsItems[static_cast<size_t>(i)].get()) p->SetActive(i == _offset);
}

// An index without a dot is ignored, so the first call, coming from -1, only lights the new dot.
void OffersPopupDialog::SetToggle(int index) {
  if (index == _currentToggle) return;
  const auto dot = [&](int i) -> engine::ui::Sprite* {
    return i >= 0 && static_cast<size_t>(i) < _togglesSprites.size() ? _togglesSprites[static_cast<size_t>(i)].get() : nullptr;
  };
  if (engine::ui::Sprite* old = dot(_currentToggle)) old->set_color(_inactiveToggleColor);
  if (engine::ui::Sprite* now = dot(index)) now->set_color(_activeToggleColor);
  _currentToggle = index;
}

void OffersPopupDialog::OnLeft() {
  // May leave the range for a moment; ChangeItem brings it back before it is used.
  --_offset;
  ChangeItem();
}

void OffersPopupDialog::OnRight() {
  ++_offset;
  ChangeItem();
}

void OffersPopupDialog::OnClose() {
  // Has to be set before the popup is deactivated, because OnDisable reads it to decide on the
  // return.
  _closed = true;
  gameObject().SetActive(false);
}

// Lets a message named ItemsCubesUpdate reach the popup, which then rebuilds and reshuffles its
// products.
ENGINE_MESSAGES_TABLE(OffersPopupDialog, ItemsCubesUpdate)

}  // namespace vexel
