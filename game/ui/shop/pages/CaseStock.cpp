/*
 * Runs the shop cell that offers one case pack per UTC day, with its price, contents and a
 * countdown to midnight. Build wires the cell while it is inactive and then switches it on; Start
 * picks the pack and fills the labels, and Update refreshes the countdown about once a second. An
 * expired countdown goes to OnTimerExpired, where the plain cell picks again and the bundle cell,
 * which also lists the case's skins, keeps its pack. Display, case view and purchase share
 * _packInfo, so what is sold is the pack last picked.
 */
#include "game/ui/shop/pages/CaseStock.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/app/ResourceManager.h"
#include "game/backend/ServerScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/PriceText.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

// Splits the day into a shuffle code and a place in the shuffled list. With 4 packs, day 13 gives
// code 3, index 1; days 12 to 15 share code 3 and walk through indexes 0 to 3, so no pack repeats
// within such a block. A count of zero returns early to avoid dividing by it.
CasesStockItem::DayPick CasesStockItem::PickForDay(int dayOfMonth, size_t count) {
  if (count == 0) return {0, 0};
  const auto day = static_cast<size_t>(std::max(0, dayOfMonth));
  return {static_cast<std::uint32_t>(day / count), day % count};
}

// Takes the list by value because the shuffle reorders it. The result depends on the order passed
// in as well as on the day; an empty list gives null.
PackBox::Pack CasesStockItem::PackOfTheDay(std::vector<PackBox::Pack> packs, int dayOfMonth) {
  if (packs.empty()) return nullptr;
  const DayPick pick = PickForDay(dayOfMonth, packs.size());
  RandomExtensions::ShuffleCode(packs, pick.code);
  return packs[pick.index];
}

template <class T>
T& CasesStockItem::Build(engine::SceneObject& parent) {
  engine::SceneObject& cell = engine::ui::Tools::AddChild(parent, "casesStock");
  // Kept inactive while the labels and handlers are attached, so that the component doesn't start
  // with empty references. The callers switch the cell on.
  cell.SetActive(false);
  auto& background = market::Place(cell, "background", 0, 0, 300, 400, 1);
  auto& c = cell.AddComponent<T>();
  CasesStockItem* self = &c;
  market::DragsPage(background);
  background.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  const auto label = [&](const char* name, float y) { return &market::Place<engine::ui::Label>(cell, name, 0, y, 280, 40, 5); };
  c._nameLabel = label("name", 160);
  c._descriptionLabel = label("description", 120);
  c._countLabel = label("count", 80);
  c._timerLabel = label("timer", 40);
  c._saleLabel = label("sale", -80);
  c._priceLabel = label("price", -120);
  auto& picture = market::Place<engine::ui::TextureWidget>(cell, "case", -90, 0, 100, 100, 4);
  c._texture = &picture;
  engine::ui::Tools::AddWidgetCollider(picture.gameObject());
  picture.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(self, "OnCaseClick", [self] { self->OnCaseClick(); }));
  market::PlaceButton(cell, "btnBuy", 0, -170, self, "OnBuyClick", [self] { self->OnBuyClick(); });
  return c;
}

CasesStockItem& CasesStockItem::Build(engine::SceneObject& parent) {
  CasesStockItem& c = Build<CasesStockItem>(parent);
  c.gameObject().SetActive(true);
  return c;
}

CasesBundleItem& CasesBundleItem::Build(engine::SceneObject& parent) {
  CasesBundleItem& c = CasesStockItem::Build<CasesBundleItem>(parent);
  // The grid must be in place before the cell is activated, since Start returns without listing
  // skins when it is missing.
  c._grid = &market::PlaceGrid(c.gameObject(), "skins", 20, 0, 90, 4);
  c.gameObject().SetActive(true);
  return c;
}

// Server time comes first, so the offer doesn't hang on the device's clock; that clock serves only
// when there is no server object.
std::chrono::sys_seconds CasesStockItem::Now() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC();
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::seconds CasesStockItem::TimeLeft() {
  using namespace std::chrono;
  const sys_days today = floor<days>(Now());
  // The epoch means unset. An expiry that falls on today is the midnight just passed, so it moves
  // on a day: at 22:30 there are 90 minutes left, and at 00:00 sharp a full 24 hours.
  if (_expire == sys_seconds{} || floor<days>(_expire) == today) _expire = today + days(1);
  return _expire - Now();
}

void CasesStockItem::Start() {
  RefreshOffer();
  UpdateMinutes();
  nextTick_ = engine::Time::time() + 1;
}

void CasesStockItem::Update() {
  if (engine::Time::time() < nextTick_) return;
  // Counted from now rather than from the missed tick, so a long frame leads to one refresh and
  // not a burst of them.
  nextTick_ = engine::Time::time() + 1;
  UpdateMinutes();
}

void CasesStockItem::UpdateMinutes() {
  const std::chrono::seconds left = TimeLeft();
  // A full day, as read at midnight sharp, or nothing left both count as expired, and the label
  // keeps its old text for that tick. Below that, 5459 seconds shows 1 hour 30 minutes.
  if (left >= std::chrono::hours(24) || left.count() <= 0) return OnTimerExpired();
  if (_timerLabel) _timerLabel->set_text(Localize::Format("ui_timerformathours", left.count() / 3600, left.count() / 60 % 60));
}

void CasesStockItem::OnTimerExpired() {
  RefreshOffer();
  engine::Log::Info("Cases stock timer expire");
}

// With no case packs the previous offer stays on display. The day of the month, 1 to 31 in UTC,
// decides the pick.
void CasesStockItem::RefreshOffer() {
  const auto packs = PackBox::list(PackType::cases, false);
  if (packs.empty()) {
    engine::Log::Error("Incorrect cases stock info");
    return;
  }
  const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(Now())).day();
  _packInfo = PackOfTheDay(packs, static_cast<int>(static_cast<unsigned>(day)));
  if (!_packInfo) return;
  // The price field selects both the text and the multiplier for the price before the discount: at
  // 20 a store price of 10 is set against 20, otherwise against 15.
  const bool five = _packInfo->price == 20;
  if (_descriptionLabel) _descriptionLabel->set_text(Localize::T(five ? "ui_5casesforprice3" : "ui_3casesforprice2"));
  if (_countLabel) _countLabel->set_text("x" + std::to_string(_packInfo->cnt.empty() ? 0 : _packInfo->cnt.front()));
  ShowPackPrices(*_packInfo, _priceLabel.get(), _saleLabel.get(), five ? 2.0f : 1.5f);
  if (_packInfo->items.empty()) return;
  const FastInventar box = _packInfo->items.front();
  if (_nameLabel) _nameLabel->set_text(Localize::At(Localize::gameItemsNames, box.Num));
  if (_texture && Vexel::RM != nullptr)
    _texture->set_mainTexture(Vexel::RM->getTextureByFI(static_cast<int>(box.Type), box.Num, 0));
}

void CasesStockItem::OnClick() { MainMenu::ShowStocks(); }

void CasesStockItem::OnCaseClick() {
  if (!_packInfo || _packInfo->items.empty()) return;
  const int box = _packInfo->items.front().Num;
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* d = is != nullptr ? is->Item(box) : nullptr;
  if (d == nullptr) {
    engine::Log::Error("CasesStockItem: no case item " + std::to_string(box));
    return;
  }
  // The hook needs the case's type as well as its number, which is why a case without a
  // description is logged and not opened.
  if (const auto& open = MenuHooks::hooks().openCase) {
    open(box, static_cast<int>(d->marketCaseType));
  } else {
    engine::Log::MissingHook("MenuHooks", "openCase");
  }
}

void CasesBundleItem::Start() {
  // The base Start has to run first, because it picks the pack whose case is listed here.
  CasesStockItem::Start();
  if (!_packInfo || _packInfo->items.empty() || !_grid) return;
  const InventoryScript* is = Vexel::IS.get();
  const auto* box = dynamic_cast<const CaseDescObj*>(is != nullptr ? is->Item(_packInfo->items.front().Num) : nullptr);
  if (box == nullptr) return;
  market::ClearChildren(_grid->gameObject());
  for (const FastInventar& skin : MarketItem::CaseSkins(*box)) {
    // Stattrack skins get no cell of their own in the list.
    if (WeaponSkins::IsStattrackSkin(skin.Num)) continue;
    MarketItem& cell = MarketItem::Make(_grid->gameObject(), "skin" + std::to_string(skin.Num), 85, 85);
    cell.Bind(skin.Num, nullptr);
    cell.Show();
  }
  _grid->Reposition();
}

// Replaces the base version, which would pick a new pack while the grid still showed the skins of
// the old case.
void CasesBundleItem::OnTimerExpired() { engine::Log::Info("Cases stock timer expire"); }

void CasesBundleItem::onItemClick(MarketItem& cell) {
  // An open video dialog is hidden before the weapon view is opened for the tapped skin.
  if (engine::SceneObject* video = Plex2UI::FindObject("dialog_video"); video != nullptr && video->activeSelf())
    video->SetActive(false);
  Plex2Menu* shell = Plex2Menu::instance();
  if (auto* view = shell != nullptr ? shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true) : nullptr)
    view->ShowSkin(cell.skinId(), false);
}

void CasesStockItem::OnBuyClick() {
  if (!_packInfo) return;
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*_packInfo);
}

}  // namespace vexel
