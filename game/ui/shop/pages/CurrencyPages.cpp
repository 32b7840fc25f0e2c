/*
 * Builds the gold and silver sections and runs their free portion for a watched video. Update
 * compares the stored next time with the server's clock each frame: during a wait SetTimer shows
 * the countdown and blocks the cell, afterwards RedrawButtons follows whether a video is ready. A
 * click starts the video, and its callback gives the reward and starts the next wait, which brings
 * Update back to the countdown. The base class holds this cycle, and the gold and silver classes
 * supply the key, reward and products.
 */
#include "game/ui/shop/pages/CurrencyPages.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/PackBox.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/shop/pages/EpicShopMenu.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/CurrencyShopItem.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

// The readiness check and the call that shows the video must use the same name, or the button
// would follow the state of another one.
constexpr const char* kRewardedVideo = "rewardedVideo";

// Without a ServerScript the device's own clock stands in, cut to whole seconds to fit Time.
ShopCurrencyPage::Time ServerNow() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC();
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// PageT is the section's page class and CellT its product cell. FillProducts casts the cells back
// to their concrete type, so the two must belong together: GoldShopitem for gold, SilverShopItem
// for silver.
template <class PageT, class CellT>
PageT& BuildPage(engine::SceneObject& parent, const char* name, float x, int products) {
  using engine::ui::Tools;
  engine::SceneObject& root = Tools::AddChild(parent, name);
  root.transform().set_localPosition({x, 0, 0});
  root.SetActive(false);  // the products are bound when it wakes, on the page's first show
  auto& page = root.AddComponent<PageT>();
  PageT* self = &page;
  auto& free = market::Place(root, "freeCell", 0, 150, 200, 120, 3);
  page._advertisementItemCollider = &Tools::AddWidgetCollider(free.gameObject());
  // A drag over the cells scrolls the page to the other currency.
  market::DragsPage(free);
  auto& freeButton = free.gameObject().AddComponent<engine::ui::Button>();
  freeButton.onClick.Add(engine::ui::Callback(self, "OnAdvertisementItemClick", [self] { self->OnAdvertisementItemClick(); }));
  page._watchAdsButton = &market::PlaceButton(root, "btnWatch", 0, 80, self, "OnAdvertisementItemClick", [self] {
                            self->OnAdvertisementItemClick();
                          }).gameObject();
  page._timerLabel = &market::PlaceLabel(root, "timer", 0, 80);
  for (int i = 0; i < products; ++i) {
    // Products stand in one column, each 90 below the last: y is -20, -110, -200 for the first
    // three.
    auto& cell = market::Place(root, "product" + std::to_string(i), 0, -20 - 90 * static_cast<float>(i), 200, 80, 3);
    market::DragsPage(cell);
    auto& item = cell.gameObject().template AddComponent<CellT>();
    item.CountLabel = &market::PlaceLabel(cell.gameObject(), "count", -60, 0);
    item.PriceLabel = &market::PlaceLabel(cell.gameObject(), "price", 60, 0);
    item.SaleLabel = &market::PlaceLabel(cell.gameObject(), "sale", 0, -30);
    page._shopItems.emplace_back(&item);
  }
  // Switched on only now, because Awake calls FillProducts, which needs _shopItems complete.
  root.SetActive(true);
  return page;
}

}  // namespace

// The preference is read once and then kept in m_nextOpenTime, as Update asks every frame. A later
// change must go through set_nextOpenTime, which writes both; a value written straight to the
// preferences would not be noticed.
ShopCurrencyPage::Time ShopCurrencyPage::nextOpenTime() {
  if (!m_nextOpenTime) m_nextOpenTime = AdsWatchTimeTracker::GetTime(NEXT_WATCHTIME_KEY());
  return *m_nextOpenTime;
}

void ShopCurrencyPage::set_nextOpenTime(Time time) {
  m_nextOpenTime = time;
  AdsWatchTimeTracker::SetTime(NEXT_WATCHTIME_KEY(), time);
}

void ShopCurrencyPage::OnAdvertisementItemClick() {
  // The collider is off while a wait runs; a click through the button then
  // must not start a video either.
  if (nextOpenTime() > ServerNow()) return;
  // The answer comes through a callback and the page may be gone by then, so the callback holds a
  // Ref and checks it.
  engine::Ref<ShopCurrencyPage> self(this);
  const GameParamsScript* gps = Vexel::GPS.get();
  XADS::ShowWithCb(
      kRewardedVideo, gps != nullptr ? static_cast<float>(gps->deltaVideoTime) : 0.0f,
      [self](bool watched) {
        if (ShopCurrencyPage* page = self.get()) page->AdvertisementCallback(watched);
      },
      Placement());
}

// A video broken off returns at once: no reward and no new wait, so the player can try again. One
// watched to the end at 10:00 sets the next time to 16:00.
void ShopCurrencyPage::AdvertisementCallback(bool watched) {
  if (!watched) return;
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->giveItem(Reason(), Reward(), RewardCount(), nullptr);
  set_nextOpenTime(ServerNow() + kWait);
  HotMarker::ToggleMark(EpicShopMenu::kCurrencyAdMark, false);
}

// With no video ready the timer label is reused for the "later" text, and both ways to click,
// button and cell, are turned off.
void ShopCurrencyPage::RedrawButtons() {
  const bool ready = XADS::IsReady(kRewardedVideo);
  if (_watchAdsButton) _watchAdsButton->SetActive(ready);
  if (_advertisementItemCollider) _advertisementItemCollider->set_enabled(ready);
  if (_timerLabel) {
    _timerLabel->gameObject().SetActive(!ready);
    if (!ready) _timerLabel->set_text(Localize::T("ui_watchfreelater"));
  }
}

void ShopCurrencyPage::SetTimer(std::chrono::seconds remaining) {
  if (_timerLabel) {
    _timerLabel->gameObject().SetActive(true);
    // Hours and the minutes left over, rounded down: 19500 seconds give 5 and 25, and the last 59
    // seconds show 0 and 0.
    const long long s = remaining.count();
    _timerLabel->set_text(Localize::Format("ui_timerformathours", s / 3600, s / 60 % 60));
  }
  if (_watchAdsButton) _watchAdsButton->SetActive(false);
  if (_advertisementItemCollider) _advertisementItemCollider->set_enabled(false);
}

void ShopCurrencyPage::Update() {
  const std::chrono::seconds remaining = nextOpenTime() - ServerNow();
  if (remaining.count() > 0) {
    SetTimer(remaining);
    _lastAdsCheckTime = 0;  // checked at once when the wait ends
    return;
  }
  // Despite its name, _lastAdsCheckTime holds the time of the next check: after one at 12 seconds,
  // the next comes no earlier than 17.
  if (engine::Time::time() < _lastAdsCheckTime) return;
  RedrawButtons();
  _lastAdsCheckTime = engine::Time::time() + 5;
}

// Takes the hidden packs whose first item is coins and gives them to the cells in list order.
// Skipped packs use up no cell, so cell and _salesValue share one index; a missing sale value
// counts as 0. The first pack with no cell left is logged and ends the loop.
void GoldCurrencyPage::FillProducts() {
  size_t cell = 0;
  for (const PackBox::Pack& pack : PackBox::list(false)) {
    if (!pack || pack->type != static_cast<int>(PackType::hidden) || pack->items.empty() ||
        pack->items.front().Type != InventarType::coin)
      continue;
    if (cell >= _shopItems.size()) {
      engine::Log::Error("GoldCurrencyPage: no product cell for pack " + std::to_string(pack->id));
      break;
    }
    auto* gold = dynamic_cast<GoldShopitem*>(_shopItems[cell].get());
    if (gold != nullptr) gold->BindPack(*pack, cell < _salesValue.size() ? _salesValue[cell] : 0);
    ++cell;
  }
}

// Silver products come from no pack list: each cell is bound by its own position.
void SilverCurrencyPage::FillProducts() {
  for (size_t i = 0; i < _shopItems.size(); ++i)
    if (auto* silver = dynamic_cast<SilverShopItem*>(_shopItems[i].get())) silver->Bind(static_cast<int>(i));
}

GoldCurrencyPage& BuildGoldCurrencyPage(engine::SceneObject& page, int products) {
  return BuildPage<GoldCurrencyPage, GoldShopitem>(page, "gold", -240, products);
}

SilverCurrencyPage& BuildSilverCurrencyPage(engine::SceneObject& page, int products) {
  return BuildPage<SilverCurrencyPage, SilverShopItem>(page, "silver", 240, products);
}

}  // namespace vexel
