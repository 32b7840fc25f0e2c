/*
 * Runs the case and box opening dialogs, from showing what can drop to paying, asking the server
 * and revealing the prize. OpenFor picks the dialog and sets its case before Open fills the strip
 * and the buttons. A press takes silver, a copy or keys locally, records the cost in payment and
 * sends the request; a failed answer puts the cost back through Refund. A good answer either shows
 * the gift at once or gives the spinning strip a cell to stop at, and Update drives the strip
 * until then. The box dialog swaps in its own strip, buttons and reveal, while BoxMenu opens a box
 * without any strip.
 */
#include "game/ui/shop/cases/CasesDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/CaseBox.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/RareType.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/BonusBox.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "game/ui/shop/cases/OpenBoxesDialog.h"
#include "game/ui/shop/cases/UnboxAnswer.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// These names are also used as plain strings, ItemsCubesUpdate in SendMonoMessage and ShowGift in
// Invoke, so a rename has to change the strings too.
ENGINE_MESSAGES_TABLE(CasesDialog, ItemsCubesUpdate, ShowGift)

namespace {

// Cells are created this wide, and PlaceCells reads the width back from the first cell to get the
// step of the strip.
constexpr float kCellWidth = 200;
// ShowGift keeps this many low bits of the won number: 65541, which is 65536 + 5, becomes 5.
constexpr int kWeaponBits = 16;

// The result serves both as a localisation key and as the first half of a sprite name in the box
// strip, so changing a string here affects text and art together. A value outside the cases gives
// an empty string.
const char* BoxTypeName(BoxInventarType t) {
  switch (t) {
    case BoxInventarType::money: return "money";
    case BoxInventarType::items: return "items";
    case BoxInventarType::weapons: return "weapons";
    case BoxInventarType::skin: return "skin";
    case BoxInventarType::dress: return "dress";
    case BoxInventarType::key: return "key";
    case BoxInventarType::weaponUpgradeSkin: return "weaponUpgradeSkin";
    case BoxInventarType::weaponUpgradeTTX: return "weaponUpgradeTTX";
    case BoxInventarType::weaponUpgradeBreloque: return "weaponUpgradeBreloque";
  }
  return "";
}

// A whole percent, halves to the even neighbour.
std::string Percent(float value) { return std::to_string(engine::Mathf::RoundToInt(value)) + "%"; }

// Counts live in a plain array indexed by item number. A missing params object, a negative number
// or one past the end counts as zero, so callers can pass an unset item or key id and simply see
// none owned.
int ItemCount(int item) {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && item >= 0 && static_cast<size_t>(item) < gps->inventarItems.size()
             ? gps->inventarItems[static_cast<size_t>(item)]
             : 0;
}

// Ignores the same bad numbers as ItemCount. There is no floor at zero, so a caller that takes
// items must check the count first.
void AddItems(int item, int delta) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && item >= 0 && static_cast<size_t>(item) < gps->inventarItems.size())
    gps->inventarItems[static_cast<size_t>(item)] += delta;
}

}  // namespace

// ---- building

void CasesDialog::BuildWidgets() {
  using engine::ui::Tools;
  // The three paying buttons share onOpenBtn, which decides from the owned count what a press
  // means. The price and key buttons sit on the same spot, so only one of them may be active at a
  // time; the key button starts hidden and WakeUp swaps them.
  engine::SceneObject& d = gameObject();
  CasesDialog* self = this;
  market::Place(d, "background", 0, 0, 1000, 600, 1);
  titleLabel = &market::PlaceLabel(d, "title", 0, 250);
  descLabel = &market::PlaceLabel(d, "desc", 0, 200);
  whatlabel = &market::PlaceLabel(d, "what", 0, -130);
  dropOnceLabel = &market::PlaceLabel(d, "dropOnce", 0, -170);
  engine::SceneObject& clip = Tools::AddChild(d, "container");
  auto& panel = clip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = {0, 0, 900, 240};
  panel.set_depth(10);
  auto& view = clip.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Horizontal;
  // The strip has to run freely past its ends, because StepSpin and StepDrag carry cells round
  // from one end to the other. Restricting it to the panel would pull it back.
  view.restrictWithinPanel = false;
  view.dragEffect = engine::ui::ScrollView::DragEffect::None;
  container = &panel;
  btn = &market::PlaceButton(d, "btnOpen", -120, -240, self, "onOpenBtn", [self] { self->onOpenBtn(); }).gameObject();
  auto& pay = market::PlaceButton(d, "btnPay", 120, -240, self, "onOpenBtn", [self] { self->onOpenBtn(); });
  auto& price = pay.gameObject().AddComponent<PriceButton>();
  price.text = &market::PlaceLabel(pay.gameObject(), "price", 0, 0);
  btnPay = &price;
  auto& keyButton = market::PlaceButton(d, "btnKey", 120, -240, self, "onOpenBtn", [self] { self->onOpenBtn(); });
  auto& key = keyButton.gameObject().AddComponent<KeyButton>();
  key.costKeysLabel = &market::PlaceLabel(keyButton.gameObject(), "cost", 0, 0);
  btnKey = &key;
  keyButton.gameObject().SetActive(false);
  market::PlaceButton(d, "btnClose", 450, 260, self, "Close", [self] { self->gameObject().SetActive(false); });
}

// ---- choosing the dialog

CaseType CasesDialog::DetectCaseType(FastInventar item) { return data::CaseBox::DetectCaseType(item); }

// The position in itemDesc is the item number, so the first case entry with the wanted type gives
// the result. NONE comes back when nothing matches or the inventory is not there.
FastInventar CasesDialog::DetectFI(CaseType type) {
  const InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return FastInventar::NONE;
  for (size_t i = 0; i < is->itemDesc.size(); ++i)
    if (is->itemDesc[i] && is->itemDesc[i]->itemType == ShopItemType::cases && is->itemDesc[i]->cachedCaseType() == type)
      return FastInventar(InventarType::items, static_cast<int>(i));
  return FastInventar::NONE;
}

// Accepts only an item whose description is a case; anything else is logged and no dialog opens.
void CasesDialog::OpenFor(FastInventar item) {
  const InventoryScript* is = Vexel::IS.get();
  const auto* c = is != nullptr && item.Type == InventarType::items ? dynamic_cast<const CaseDescObj*>(is->Item(item.Num))
                                                                     : nullptr;
  if (c == nullptr) {
    engine::Log::Error("CasesDialog: item " + item.ToString() + " is no case");
    return;
  }
  // A box description is also a case description, so the more specific type is tested to choose
  // between the two dialogs.
  const bool box = dynamic_cast<const BoxDescObj*>(c) != nullptr;
  CasesDialog* dialog = box ? static_cast<CasesDialog*>(Plex2UI::FindDialog<BoxesDialog>(BoxesDialog::kName))
                            : Plex2UI::FindDialog<CasesDialog>(kName);
  if (dialog == nullptr) {
    engine::Log::Warning("CasesDialog: no dialog for case " + item.ToString());
    return;
  }
  // Both fields must be set before Open, which reads them for the title, the counts and the strip.
  dialog->caseType = static_cast<int>(c->cachedCaseType());
  dialog->fi = item;
  dialog->Open();
}

// Goes from the item to its case type and then to the item found for that type, so the case that
// opens need not be the very item passed in. Rent boxes and types without a case item are left
// without a dialog.
void CasesDialog::ShowDialog(FastInventar item) {
  const FastInventar found = data::CaseBox::Find(DetectCaseType(item));
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* d = is != nullptr && found.Type == InventarType::items ? is->Item(found.Num) : nullptr;
  if (d == nullptr || d->cachedCaseType() == CaseType::weaponRentBox) return;
  OpenFor(found);
}

// ---- filling

const CaseDescObj* CasesDialog::Case() const {
  const InventoryScript* is = Vexel::IS.get();
  return is != nullptr && fi.Type == InventarType::items ? dynamic_cast<const CaseDescObj*>(is->Item(fi.Num)) : nullptr;
}

int CasesDialog::Owned() const { return ItemCount(fi.Num); }

int CasesDialog::Keys() {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? ItemCount(gps->getKeyItemId()) : 0;
}

int CasesDialog::NeedKeys() const {
  const CaseDescObj* c = Case();
  return c != nullptr ? c->needKeyCount : 0;
}

// Runs its setup until a scroll view has been found, then returns at once on later opens.
// Afterwards btnPay and btnKey are the same button, which is what the pointer comparisons in
// ItemsCubesUpdate and DoBuyCase test for.
void CasesDialog::WakeUp() {
  if (_scroll) return;
  // The old pay button must be hidden before btnPay is pointed elsewhere; after that nothing here
  // could reach it, and it would stay on top of the key button's place.
  if (btnPay) btnPay->gameObject().SetActive(false);
  if (btnKey) btnKey->gameObject().SetActive(true);
  btnPay = btnKey.get();
  if (container) _scroll = container->gameObject().GetComponent<engine::ui::ScrollView>();
  InternalAwake();
}

void CasesDialog::SetButtonEnabled(engine::SceneObject* button, bool on) {
  if (button == nullptr) return;
  if (auto* b = button->GetComponent<engine::ui::Button>()) b->set_isEnabled(on);
}

void CasesDialog::Open() {
  WakeUp();
  const CaseDescObj* c = Case();
  if (titleLabel) titleLabel->set_text(Localize::At(Localize::gameItemsNames, fi.Num));
  if (_scroll) {
    _scroll->set_enabled(true);
    _scroll->ResetPosition();
  }
  gameObject().SetActive(true);
  // Clears the last result. ShowGift tests _box, so a box left from an earlier opening would be
  // shown instead of the new prize.
  _box = _gift = FastInventar::NONE;
  _gifts.clear();
  placeToStop = nullptr;
  payment = {};
  if (dropOnceLabel) dropOnceLabel->gameObject().SetActive(c == nullptr || c->caseType != CaseType::weaponRentBox);
  InternalOpen();
  // This refresh enables the buttons, so it has to come before the strip is filled and they are
  // disabled for an empty list. In the other order a case with nothing to drop could still be
  // pressed.
  ItemsCubesUpdate();
  SelectItemsForMenu();
  SetButtonEnabled(btn.get(), !listNums.empty());
  if (btnPay) SetButtonEnabled(&btnPay->gameObject(), !listNums.empty());
  if (whatlabel) whatlabel->set_text("");
  if (descLabel) {
    const std::string text = Localize::At(Localize::gameItemsDesc, fi.Num);
    descLabel->set_text(text.empty() ? Localize::T("ui_opencasetext") : text);
  }
}

bool CasesDialog::IsCanBuy() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr && fi.Num >= 0 && static_cast<size_t>(fi.Num) < gps->inventarItemPrice1.size() &&
         gps->inventarItemPrice1[static_cast<size_t>(fi.Num)].price() > 0;
}

// Shows the open button when a copy is owned and the pay button otherwise. It also enables both
// again, which undoes the disabling done by a press, so it is called after a refund as well.
void CasesDialog::ItemsCubesUpdate() {
  const int owned = Owned();
  SetButtonEnabled(btn.get(), true);
  if (btnPay) SetButtonEnabled(&btnPay->gameObject(), true);
  if (btn) btn->SetActive(owned > 0);
  // Keys are offered only where there is a key item.
  const bool keyPay = btnPay.get() != btnKey.get() || Vexel::GPS == nullptr || Vexel::GPS->getKeyItemId() >= 0;
  if (btnPay) btnPay->gameObject().SetActive(owned <= 0 && IsCanBuy() && keyPay);
  if (owned >= 1 || !btnPay) return;
  // With keys as the payment the label shows how many are needed, and the price fields below do
  // not apply.
  if (btnPay.get() == btnKey.get()) {
    if (btnKey->costKeysLabel) btnKey->costKeysLabel->set_text(std::to_string(NeedKeys()));
    return;
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && fi.Num >= 0 && static_cast<size_t>(fi.Num) < gps->inventarItemPrice1.size()) {
    const auto& price = gps->inventarItemPrice1[static_cast<size_t>(fi.Num)];
    btnPay->set_isGold(!price.isGold());
    btnPay->set_value(price.price());
    btnPay->set_fi(fi);
  }
}

void CasesDialog::SelectItemsForMenu() {
  const CaseDescObj* c = Case();
  // The strip lists what the case can drop.
  listNums = data::CaseBox::selectGameItems(static_cast<CaseType>(caseType), true);
  if (listNums.empty() && c != nullptr) listNums = data::CaseBox::SelectCaseItems(*c);
  // Shuffling comes before the cells are built, so that cell i shows listNums[i] for the first n
  // cells. onUnbox depends on that match when it looks for the prize.
  RandomExtensions::Shuffle(listNums);
  engine::SceneObject& strip = NewStrip();
  const size_t n = listNums.size();
  // Each listed item is shown with an equal share. With 8 items it is 12.5, which rounds to 12%;
  // with 3 it is 33%.
  const std::string chance = n > 0 ? Percent(100.0f / static_cast<float>(n)) : std::string();
  // A short list is repeated to fill at least kMinStrip cells, using i % n: with 3 items, cells 3,
  // 4 and 5 show items 0, 1 and 2 again. An empty list makes no cells, which also keeps the modulo
  // from dividing by zero.
  const size_t cells = n == 0 ? 0 : std::max<size_t>(n, kMinStrip);
  for (size_t i = 0; i < cells; ++i) {
    auto& cell = market::Place(strip, "cell" + std::to_string(i), 0, 0, static_cast<int>(kCellWidth), 220, 12);
    auto& icon = cell.gameObject().AddComponent<ItemDescIcon>();
    icon.dontSkin = true;
    icon.tx = &market::Place<engine::ui::TextureWidget>(cell.gameObject(), "icon", 0, 10, 160, 160, 13);
    icon.nameLabel = &market::PlaceLabel(cell.gameObject(), "name", 0, 90);
    icon.countLabel = &market::PlaceLabel(cell.gameObject(), "chance", 0, -90);
    icon.set_fi(listNums[i % n]);
    icon.countLabel->set_text(chance);
  }
  PlaceCells();
}

// Drops the old cells and hands back an empty strip that spinner now points to. The caller adds
// the cells and then calls PlaceCells.
engine::SceneObject& CasesDialog::NewStrip() {
  engine::SceneObject& parent = container ? container->gameObject() : gameObject();
  market::ClearChildren(parent);
  engine::SceneObject& strip = engine::ui::Tools::AddChild(parent, "spin");
  strip.transform().set_localScale(engine::Vector3::one);
  spinner = &strip;
  if (_scroll) _scroll->ResetPosition();
  return strip;
}

// Lays the cells out in a row, one width apart, and shifts the strip left by one cell. With a
// width of 200 they stand at 0, 200, 400 and the strip at -200, so the second cell starts at the
// panel's origin and one cell waits to its left.
void CasesDialog::PlaceCells() {
  if (!spinner) return;
  const auto& cells = spinner->transform().children();
  // The width is measured once and kept, so later strips are assumed to use cells of the same
  // width.
  if (w == 0 && !cells.empty())
    if (auto* widget = cells.front()->gameObject().GetComponent<engine::ui::Widget>()) w = static_cast<float>(widget->width());
  for (size_t i = 0; i < cells.size(); ++i) cells[i]->set_localPosition({w * static_cast<float>(i), 0, 0});
  offsetX = w;
  spinner->transform().set_localPosition({-offsetX, 0, 0});
  if (_scroll) _scroll->ResetPosition();
  if (_scroll && container) _scroll->MoveRelative({-container->clipSoftness.x, 0, 0});
}

// ---- opening

void CasesDialog::onOpenBtn() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || _spin) return;
  _pressed = engine::ui::Button::current != nullptr ? &engine::ui::Button::current->gameObject() : btn.get();
  if (Owned() < 1) return DoBuyCase();
  // Prices are stored from case type 1 upwards, so type 1 reads entry 0 and type 0 is rejected.
  const int at = caseType - 1;
  if (at < 0 || static_cast<size_t>(at) >= gps->unboxPrice.size()) {
    engine::Log::Error("CasesDialog: no unbox price for case kind " + std::to_string(caseType));
    return;
  }
  const int price = static_cast<int>(gps->unboxPrice[static_cast<size_t>(at)]);
  // Too little silver sends the player to the bank before anything has been taken, so there is
  // nothing to refund here.
  if (static_cast<float>(gps->playerMoney) < gps->unboxPrice[static_cast<size_t>(at)]) {
    MainMenu::ShowBank();
    return;
  }
  gps->playerMoney -= price;
  // Recorded so that Refund can return exactly what was taken if the opening fails.
  payment.silver = price;
  // Set before the request, so the strip already turns while the answer is on its way and onUnbox
  // can tell whether to wait for it.
  _spin = ShouldSpin();
  speed = initialSpeed;
  SetButtonEnabled(_pressed.get(), false);
  DoOpenCase();
}

// The statistic counts presses, not purchases, since it is sent before the checks. With 2 keys for
// a case that needs 3 nothing else happens, and a case with no key price cannot be opened this
// way.
void CasesDialog::DoBuyCase() {
  VexelAnalytics::SendStat("buycase_key", fi.Num);
  if (btnPay.get() != btnKey.get()) return;
  if (Keys() < NeedKeys() || NeedKeys() <= 0) return;
  _spin = ShouldSpin();
  speed = initialSpeed;
  SetButtonEnabled(_pressed.get(), false);
  DoOpenCase();
}

// Takes the cost locally before the server is asked: one copy if there is one, otherwise the
// needed keys. Each amount goes into payment at the same time, and both the answer and the error
// end in onStaticUnbox.
void CasesDialog::DoOpenCase() {
  ServerScript* ss = Vexel::SS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (ss == nullptr || gps == nullptr) return;
  if (Owned() >= 1) {
    AddItems(fi.Num, -1);
    payment.copies = 1;
  } else {
    // Silver may already have been taken by onOpenBtn, so this exit returns it and stops the spin.
    if (Keys() < 1 || Keys() < NeedKeys()) {
      Refund();
      _spin = false;
      return;
    }
    AddItems(gps->getKeyItemId(), -NeedKeys());
    payment.keys = NeedKeys();
  }
  engine::Ref<CasesDialog> self = this;
  ss->RequestAuto(
      static_cast<int>(ServerRequestCode::OpenCase), {{"box_id", std::to_string(fi.Num)}},
      ServerCallback([self](const std::string& answer) { onStaticUnbox(self.get(), answer); }), false,
      ServerCallback([self](const std::string& error) {
        engine::Log::Error("CasesDialog: opening failed: " + error);
        // An empty answer stands for the failure, so transport errors and unreadable answers share
        // one refund path.
        onStaticUnbox(self.get(), "");
      }),
      30);
}

void CasesDialog::Refund() {
  GameParamsScript* gps = Vexel::GPS.get();
  // Taking the record and clearing it in one step makes a second call harmless: it adds zero to
  // each balance.
  const Payment p = std::exchange(payment, Payment{});
  if (gps == nullptr) return;
  AddItems(fi.Num, p.copies);
  AddItems(gps->getKeyItemId(), p.keys);
  gps->playerMoney += p.silver;
}

// Static, and ready for a null dialog: the prize is still applied without one, and only the
// dialog's own refund and reveal are skipped.
void CasesDialog::onStaticUnbox(CasesDialog* dialog, const std::string& answer) {
  const auto read = UnboxAnswer::Read(answer, UnboxReader::Dialog);
  if (!read) {
    // Nothing opened: what was paid comes back, nothing spins.
    if (dialog != nullptr) {
      dialog->Refund();
      dialog->_spin = false;
      dialog->ItemsCubesUpdate();
    }
    Vexel::SendMonoMessage("ItemsCubesUpdate");
    Plex2UI::MessageBox(Localize::T("ui_caseopenerror", "The case could not be opened. Nothing was spent."), nullptr);
    return;
  }
  // The cost is final once the answer has been read, so the record is dropped before the prize is
  // applied and no later Refund can give it back.
  if (dialog != nullptr) dialog->payment = {};
  const auto won = ApplyUnbox(*read, UnboxReader::Dialog, "open_case_for_gold_in_shop_menu");
  if (dialog != nullptr) dialog->onUnbox(won, read->box);
}

// Without a spin, or with the dialog closed in the meantime, the gift is shown straight away.
// Otherwise this only picks the cell to stop at, and StepSpin finishes the reveal.
void CasesDialog::onUnbox(const std::vector<FastInventarCnt>& gifts, FastInventar box) {
  _gifts = gifts;
  _gift = gifts.empty() ? FastInventar(static_cast<InventarType>(0), 0) : gifts.front().fi;
  _box = box;
  if (!gameObject().activeInHierarchy() || !_spin) {
    ShowGift();
    return;
  }
  placeToStop = nullptr;
  if (spinner) {
    const auto& cells = spinner->transform().children();
    // The search covers the first copy of the list only; repeated cells further along show the
    // same items. Wrapping changes a cell's position but not its place among the children, so the
    // index still matches.
    for (size_t i = 0; i < listNums.size() && i < cells.size(); ++i)
      if (listNums[i] == _gift) {
        placeToStop = &cells[i]->gameObject();
        break;
      }
    if (!placeToStop && !cells.empty()) {
      // The prize is not on the strip: a cell well ahead shows it and the strip stops there.
      engine::Transform* ahead = cells.front();
      for (engine::Transform* t : cells)
        if (t->localPosition().x > ahead->localPosition().x) ahead = t;
      // The cell furthest to the right is used so that its picture changes as far from the passing
      // cells as possible.
      if (auto* icon = ahead->gameObject().GetComponent<ItemDescIcon>()) icon->set_fi(_gift);
      placeToStop = &ahead->gameObject();
    }
  }
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Vexel::SendMonoMessage("WeaponsUpdate");
}

// ---- the strip

void CasesDialog::Update() {
  const float dt = engine::Time::deltaTime();
  if (_spin) {
    StepSpin(dt);
    return;
  }
  if (ShouldSpin() && _scroll && _scroll->isDragging()) StepDrag();
  const bool openReady = btn && btn->activeSelf();
  const bool payReady = btnPay && btnPay->gameObject().activeSelf();
  // StepSpin hides both buttons, so this brings back the right one after a spin. If neither may be
  // shown, the check repeats every frame.
  if (!openReady && !payReady) ItemsCubesUpdate();
}

// Moves the strip one frame. It keeps full speed while there is no cell to stop at, then slows to
// about half speed, and finally waits for the target cell to cross the middle of the panel.
void CasesDialog::StepSpin(float dt) {
  if (!container || !spinner || !_scroll || w <= 0) return;
  if (btn) btn->SetActive(false);
  if (btnPay) btnPay->gameObject().SetActive(false);
  offsetX = container->clipOffset.x;
  _scroll->MoveRelative({-speed * dt, 0, 0});
  const auto& cells = spinner->transform().children();
  const float span = w * static_cast<float>(cells.size());
  for (engine::Transform* t : cells) {
    const engine::Vector3 p = t->localPosition();
    // A cell more than two widths behind the view moves to the far end. With width 200 and 10
    // cells, the one at 0 jumps to 2000 once the offset passes 400, so the strip has no end.
    if (offsetX > p.x + 2 * w) t->set_localPosition({p.x + span, p.y, p.z});
  }
  // Braking happens only while the target is ahead of the offset. If it has just gone by, the
  // strip keeps its speed until the wrap above puts the target in front again.
  if (!placeToStop || placeToStop->transform().localPosition().x <= offsetX) return;
  if (speed > initialSpeed * 0.5f) {
    speed -= dt * slowDown;
    return;
  }
  const auto corners = container->localCorners();
  const float centre = (corners[0].x + corners[2].x) * 0.5f;
  // Strip and cell positions are added to get the cell's place in the panel's own space, where the
  // corners are given too.
  const float at = spinner->transform().localPosition().x + placeToStop->transform().localPosition().x;
  // The tolerance is the distance covered in this frame, so the strip does not step over the
  // centre unnoticed: at speed 1000 and 0.02 seconds it is 20 units.
  if (std::fabs(at - centre) >= dt * speed) return;
  speed = 0;
  if (const auto name = PrizeName(_gift); whatlabel && name) whatlabel->set_text(*name);
  _spin = false;
  // The half second leaves the stopped strip and the prize name on screen before the gift dialog
  // replaces them.
  Invoke("ShowGift", 0.5f);
}

// Wraps cells in both directions during a hand drag, judging the direction by the change since the
// last drag step. With width 200, a cell more than 1000 behind goes to the right end on a forward
// drag, and one more than 1800 ahead goes to the left end on a backward drag.
void CasesDialog::StepDrag() {
  if (!container || !spinner || w <= 0) return;
  const float old = _dragOffsetX;
  const float now = container->clipOffset.x;
  _dragOffsetX = now;
  const auto& cells = spinner->transform().children();
  const float span = w * static_cast<float>(cells.size());
  for (engine::Transform* t : cells) {
    const engine::Vector3 p = t->localPosition();
    if (old - now < 0 && now > p.x + 5 * w) t->set_localPosition({p.x + span, p.y, p.z});
    if (old - now > 0 && now < p.x - 9 * w) t->set_localPosition({p.x - span, p.y, p.z});
  }
}

// ---- gifts

void CasesDialog::ShowGift() {
  CaseGiftDialog* gift = Plex2UI::FindAndOpenDialog<CaseGiftDialog>(CaseGiftDialog::kName);
  // Only the weapon-index bits go; the skin number stays whole.
  const FastInventar prize(_gift.Type, _gift.Num & ((1 << kWeaponBits) - 1));
  // A won box takes the place of the prize it came with, and its count is then passed as 0.
  const FastInventar shown = _box.Type == InventarType::items ? _box : prize;
  Plex2UI::ToggleFIMark(shown.Type, shown.Num, true);
  if (gift != nullptr) {
    gift->fi = shown;
    gift->giveCnt = _gifts.empty() || _box.Type == InventarType::items ? 0 : _gifts.front().cnt;
    gift->Open(true);
  }
  gameObject().SetActive(false);
  Vexel::SendMonoMessage("UpdateChar");
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Vexel::SendMonoMessage("WeaponsUpdate");
}

// ---- the box dialog

void BoxesDialog::ItemsCubesUpdate() {
  const int owned = Owned();
  SetButtonEnabled(btn.get(), true);
  if (btnPay) SetButtonEnabled(&btnPay->gameObject(), true);
  if (btn) btn->SetActive(owned > 0);
  const bool keyPay = Vexel::GPS == nullptr || Vexel::GPS->getKeyItemId() >= 0;
  if (btnPay) btnPay->gameObject().SetActive(owned <= 0 && keyPay);
  if (owned < 1 && btnKey && btnKey->costKeysLabel) btnKey->costKeysLabel->set_text(std::to_string(NeedKeys()));
}

// Makes the same key checks but switches the spin off, so onUnbox goes directly to ShowGift when
// the answer arrives.
void BoxesDialog::DoBuyCase() {
  if (Keys() < NeedKeys() || NeedKeys() <= 0) return;
  speed = 0;
  _spin = false;
  SetButtonEnabled(_pressed.get(), false);
  DoOpenCase();
}

void BoxesDialog::DoOpenCase() { CasesDialog::DoOpenCase(); }

// Builds one cell per record from a sorted copy, leaving the box description untouched; records of
// equal order keep their sequence.
void BoxesDialog::SelectItemsForMenu() {
  const auto* box = dynamic_cast<const BoxDescObj*>(Case());
  std::vector<BoxRecord> records = box != nullptr ? box->records : std::vector<BoxRecord>{};
  std::stable_sort(records.begin(), records.end(), [](const BoxRecord& a, const BoxRecord& b) { return a.order < b.order; });
  long long sum = 0;
  for (const BoxRecord& r : records) sum += std::max(r.probMul, 0);
  // The entries are placeholders. Only their number matters to Open, which disables the buttons
  // when the list is empty.
  listNums.assign(records.size(), FastInventar::NONE);
  engine::SceneObject& strip = NewStrip();
  const InventoryScript* is = Vexel::IS.get();
  for (size_t i = 0; i < records.size(); ++i) {
    const BoxRecord& r = records[i];
    auto& cell = market::Place(strip, "cell" + std::to_string(i), 0, 0, static_cast<int>(kCellWidth), 220, 12);
    auto& item = cell.gameObject().AddComponent<ItemBox>();
    item.countLabel = &market::PlaceLabel(cell.gameObject(), "chance", 0, -90);
    item.nameLabel = &market::PlaceLabel(cell.gameObject(), "name", 0, 90);
    item.rareLabel = &market::PlaceLabel(cell.gameObject(), "rare", 0, -60);
    item.itemSprite = &market::Place<engine::ui::Sprite>(cell.gameObject(), "sprite", 0, 10, 160, 160, 13);
    item.colorireSprite = &market::Place<engine::ui::Sprite>(cell.gameObject(), "frame", 0, 0, 200, 220, 11);
    // A record's part of the total weight: weights 1 and 3 give 25% and 75%. Negative weights
    // count as 0, here and in the sum, and a zero sum gives 0%. Each value is rounded alone, so
    // three equal records show 33% and add up to 99.
    const float share = sum > 0 ? static_cast<float>(std::max(r.probMul, 0)) * 100.0f / static_cast<float>(sum) : 0.0f;
    item.countLabel->set_text(Percent(share));
    item.nameLabel->set_text(Localize::T(BoxTypeName(r.type)));
    item.rareLabel->set_text(Localize::At(Localize::ui_rarelabel, static_cast<int>(r.rare)));
    if (is != nullptr) {
      item.rareLabel->set_color(is->getRareColor(r.rare));
      item.colorireSprite->set_color(is->getRareColor(r.rare));
    }
    item.itemSprite->set_spriteName(std::string(BoxTypeName(r.type)) + "-" + std::string(RareName(r.rare)));
  }
  PlaceCells();
}

// A box can hold several prizes, so the whole list is marked and handed to the card dialog, where
// the case version shows a single item.
void BoxesDialog::ShowGift() {
  OpenBoxesDialog* cards = Plex2UI::FindAndOpenDialog<OpenBoxesDialog>(OpenBoxesDialog::kName);
  Plex2UI::ToggleFIMarks(_gifts, true);
  if (cards != nullptr) {
    cards->_gifts = _gifts;
    cards->Open();
  }
  gameObject().SetActive(false);
  Vexel::SendMonoMessage("UpdateChar");
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Vexel::SendMonoMessage("WeaponsUpdate");
}

// ---- the box menu

void BoxMenu::OpenBox() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr || ItemCount(box.Num) < 1) return;
  // The callbacks hold this number rather than the menu, so the right count is restored even if
  // the menu has moved to another box by then.
  const int num = box.Num;
  AddItems(num, -1);
  ss->RequestAuto(
      static_cast<int>(ServerRequestCode::OpenCase), {{"box_id", std::to_string(num)}},
      ServerCallback([num](const std::string& answer) {
        const auto read = UnboxAnswer::Read(answer, UnboxReader::BoxMenu);
        if (!read) {
          AddItems(num, 1);  // nothing opened: the copy comes back
          Vexel::SendMonoMessage("ItemsCubesUpdate");
          Plex2UI::MessageBox(Localize::T("ui_caseopenerror", "The case could not be opened. Nothing was spent."), nullptr);
          return;
        }
        const auto won = ApplyUnbox(*read, UnboxReader::BoxMenu, "open_box");
        if (OpenBoxesDialog* cards = Plex2UI::FindAndOpenDialog<OpenBoxesDialog>(OpenBoxesDialog::kName)) {
          cards->_gifts = won;
          cards->Open();
        }
        Vexel::SendMonoMessage("ItemsCubesUpdate");
      }),
      false,
      ServerCallback([num](const std::string& error) {
        engine::Log::Error("BoxMenu: opening box " + std::to_string(num) + " failed: " + error);
        AddItems(num, 1);
        Vexel::SendMonoMessage("ItemsCubesUpdate");
      }),
      30);
}

}  // namespace vexel
