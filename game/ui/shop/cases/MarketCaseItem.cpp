/*
 * Runs the tiles of the cases page, from building their widgets to opening the case screen. Make
 * creates the object and calls BuildWidgets, Bind then fixes the catalogue entry, and Show fills
 * icon, name and price from it, so a tile has to be bound before it is shown. The two subclasses
 * replace Show and add an Update that recomputes a countdown each frame: one from a time shared by
 * all free tiles through a static cache and the preferences, the other from the end time held in
 * the catalogue entry.
 */
#include "game/ui/shop/cases/MarketCaseItem.h"

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// Without a server script the device clock is used, cut to whole seconds to match the server's
// type.
sys_seconds ServerNow() {
  const ServerScript* ss = Vexel::SS.get();
  return ss != nullptr ? ss->getUTC() : std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
}

}  // namespace

// ---- the tile

engine::SceneObject& MarketCaseItem::MakeObject(engine::SceneObject& parent, std::string name) {
  auto& w = market::Place(parent, std::move(name), 0, 0, 200, 240, 3);
  engine::ui::Tools::AddWidgetCollider(w.gameObject());
  return w.gameObject();
}

void MarketCaseItem::BuildWidgets() {
  engine::SceneObject& o = gameObject();
  MarketCaseItem* self = this;
  _backgroundSprite = &market::Place<engine::ui::Sprite>(o, "background", 0, 0, 200, 240, 2);
  icoTx = &market::Place<engine::ui::TextureWidget>(o, "icon", 0, 30, 160, 160, 4);
  nameLabel = &market::PlaceLabel(o, "name", 0, 100);
  // Price and count share the row at -90, and SetCnt shows one or the other.
  priceLabel = &market::PlaceLabel(o, "price", 20, -90);
  countLabel = &market::PlaceLabel(o, "count", 0, -90);
  _coinSprite = &market::Place<engine::ui::Sprite>(o, "coin", -60, -90, 30, 30, 5);
  _highlightAnimation = &market::Place(o, "highlight", 0, 0, 210, 250, 1).gameObject();
  _highlightAnimation->SetActive(false);
  auto& button = o.AddComponent<engine::ui::Button>();
  button.onClick.Add(engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
}

void MarketCaseItem::Bind(int caseNum) {
  const InventoryScript* is = Vexel::IS.get();
  // The cast is the test for being a case. On refusal _caseId keeps its former value, which is 0
  // for a new tile.
  if (is == nullptr || dynamic_cast<const CaseDescObj*>(is->Item(caseNum)) == nullptr) {
    engine::Log::Error("MarketCaseItem: item " + std::to_string(caseNum) + " is no case; the tile is not bound");
    return;
  }
  _caseId = caseNum;
}

// Looks the entry up again on each call instead of keeping a pointer, so callers have to handle
// null every time.
const CaseDescObj* MarketCaseItem::Case() const {
  const InventoryScript* is = Vexel::IS.get();
  const auto* c = is != nullptr ? dynamic_cast<const CaseDescObj*>(is->Item(_caseId)) : nullptr;
  if (c == nullptr) engine::Log::Error("MarketCaseItem: item " + std::to_string(_caseId) + " is no case");
  return c;
}

// Uses _caseId directly as the texture index, so call it only after Case() has returned non-null,
// as each Show does.
void MarketCaseItem::ShowIconAndName() {
  if (icoTx && Vexel::RM) icoTx->set_mainTexture(Vexel::RM->gameItemsTex[_caseId]);
  if (nameLabel) nameLabel->set_text(Localize::At(Localize::gameItemsNames, _caseId));
}

void MarketCaseItem::Show() {
  const CaseDescObj* c = Case();
  if (c == nullptr) return;
  ShowIconAndName();
  SetCnt();
  // The fill type picks the currency: Simple cases use price with the silver sprites, others
  // rubinPrice with the gold ones.
  const bool silver = c->FillType == CaseDescObj::CaseFillType::Simple;
  const int price = silver ? c->price : c->rubinPrice;
  if (_coinSprite) _coinSprite->set_spriteName(silver ? _silverCoinName : _goldCoinName);
  if (_backgroundSprite) _backgroundSprite->set_spriteName(silver ? _silverBackgroundName : _goldBackgroundName);
  // A price of zero or less leaves the label's text as it was.
  if (priceLabel && price > 0) priceLabel->set_text(std::to_string(price));
}

void MarketCaseItem::SetCnt() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // An id outside the inventory array, or no game parameters at all, counts as none owned.
  const int owned = gps != nullptr && _caseId >= 0 && static_cast<size_t>(_caseId) < gps->inventarItems.size()
                        ? gps->inventarItems[static_cast<size_t>(_caseId)]
                        : 0;
  if (countLabel) {
    countLabel->gameObject().SetActive(owned > 0);
    if (owned > 0) countLabel->set_text(Localize::T("ui_casecount") + " " + std::to_string(owned));
  }
  if (priceLabel) priceLabel->gameObject().SetActive(owned < 1);
}

void MarketCaseItem::OnEnable() {
  // Id 0 marks a tile that is still unbound, as when it is enabled before Bind.
  if (_caseId > 0) SetCnt();
}

void MarketCaseItem::Highlight(bool on) {
  if (!_highlightAnimation) return;
  _highlightAnimation->SetActive(on);
}

bool MarketCaseItem::highlighted() const { return _highlightAnimation && _highlightAnimation->activeSelf(); }

void MarketCaseItem::OnClick() {
  const InventoryScript* is = Vexel::IS.get();
  const ItemDescObj* d = is != nullptr ? is->Item(_caseId) : nullptr;
  Plex2Menu* shell = Plex2Menu::instance();
  CaseMenu* screen = shell != nullptr ? shell->OpenTab<CaseMenu>(CaseMenu::kName, true) : nullptr;
  if (screen == nullptr) {
    engine::Log::Warning("MarketCaseItem: no case screen for case " + std::to_string(_caseId));
    return;
  }
  // The screen's case type and item are set before Open is called; an entry missing from the
  // catalogue gives type 0.
  screen->caseType = d != nullptr ? static_cast<int>(d->marketCaseType) : 0;
  screen->fi = FastInventar(InventarType::items, _caseId);
  screen->Open();
}

// ---- the free case

FreeCaseItem::Time FreeCaseItem::Stored() {
  // A key that was never written gives the default text, which goes through the same parser as a
  // saved one.
  const std::string text = engine::Prefs::GetString(OPEN_TIME_KEY, "01/01/0001 00:00:00");
  if (auto t = AdsWatchTimeTracker::Parse(text)) return *t;
  engine::Log::Error("FreeCaseItem: stored \"" + std::string(OPEN_TIME_KEY) + "\" is no date-time: " + text);
  return AdsWatchTimeTracker::MinValue();
}

FreeCaseItem::Time FreeCaseItem::NextOpenTime() {
  // The minimum value counts as not loaded, so the preferences are read again on each call until a
  // real time is there.
  if (!_nextOpenTime || *_nextOpenTime == AdsWatchTimeTracker::MinValue()) _nextOpenTime = Stored();
  return *_nextOpenTime;
}

// Updates cache and preferences together, so tiles already counting down see the new time on their
// next Update.
void FreeCaseItem::SetNextOpenTime(Time when) {
  _nextOpenTime = when;
  engine::Prefs::SetString(OPEN_TIME_KEY, AdsWatchTimeTracker::ToText(when));
  engine::Prefs::Save();
}

// Reads the stored time, not the cache. A time equal to the server's present second already counts
// as come.
bool FreeCaseItem::FreeCaseAvailable() { return Stored() - ServerNow() <= seconds(0) && XADS::IsReady("rewardedVideo"); }

std::string FreeCaseItem::TimerText(seconds left) {
  if (left.count() <= 0) return {};
  // Minutes are not wrapped into hours: 3725 seconds give 62 and 5.
  return Localize::Format("ui_timerformatMinutes", left.count() / 60, left.count() % 60);
}

void FreeCaseItem::Show() {
  const CaseDescObj* c = Case();
  if (c == nullptr) return;
  ShowIconAndName();
  if (countLabel) countLabel->gameObject().SetActive(false);
}

void FreeCaseItem::Update() {
  if (priceLabel) priceLabel->set_text(TimerText(NextOpenTime() - ServerNow()));
}

// ---- the time-limited case

void SpecialCaseItem::BuildWidgets() {
  MarketCaseItem::BuildWidgets();
  _timerLabel = &market::PlaceLabel(gameObject(), "timer", 0, -130);
}

std::optional<std::string> SpecialCaseItem::TimerText(seconds left) {
  const long long s = left.count();
  // 90000 seconds give 1 day and 1 hour, as 90000 / 3600 is 25 and 25 % 24 is 1.
  if (s >= 86400) return Localize::Format("ui_timeformatdaysandhours", s / 86400, s / 3600 % 24);
  // Below a day the values are hours and minutes: 86399 seconds give 23 and 59, and the last 59
  // seconds give 0 and 0.
  if (s > 0) return Localize::Format("ui_timerformathours", s / 3600, s / 60 % 60);
  return std::nullopt;
}

void SpecialCaseItem::Show() {
  const CaseDescObj* c = Case();
  if (c == nullptr) return;
  ShowIconAndName();
  if (countLabel) countLabel->gameObject().SetActive(false);
  if (priceLabel) priceLabel->set_text(std::to_string(c->rubinPrice));
}

void SpecialCaseItem::Update() {
  const InventoryScript* is = Vexel::IS.get();
  // Fetched without Case(), which would log an error every frame for an entry that is no case.
  const ItemDescObj* d = is != nullptr ? is->Item(_caseId) : nullptr;
  if (d == nullptr) return;
  // An end time of 0 means the case does not expire, so the timer is hidden and no refresh is
  // asked for.
  if (d->ExpireTime == 0) {
    if (_timerLabel) _timerLabel->gameObject().SetActive(false);
    return;
  }
  const auto left = seconds(static_cast<long long>(d->ExpireTime) - PackBox::now());
  if (const auto text = TimerText(left)) {
    if (_timerLabel) _timerLabel->set_text(*text);
  } else if (refreshSpecialCases) {
    refreshSpecialCases();
  }
}

}  // namespace vexel
