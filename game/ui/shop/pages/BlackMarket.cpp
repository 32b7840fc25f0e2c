/*
 * Runs both forms of the black-market page from the server clock. The case form derives the day's
 * case from the date and the list of packs, then shows its skins, a drifting strip and either an
 * open or a buy button. The packs form keeps one static list of offers with its expiry, shared by
 * its objects, and refills its cells when that expiry moves. In both, Update reads the time left
 * and brings in the new offers at server midnight, while clicks go to the buyPack hook or the
 * inventory. BlackMarketPage picks the form when it is enabled.
 */
#include "game/ui/shop/pages/BlackMarket.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/CaseBox.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {
constexpr float kStripCell = 200;  // the decorative strip's cell spacing
}  // namespace
namespace {

using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Falls back to the device clock, cut to whole seconds, while there is no ServerScript, so the day
// and the countdowns can still be worked out.
sys_seconds ServerNow() {
  const ServerScript* ss = Vexel::SS.get();
  return ss != nullptr ? ss->getUTC() : std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
}

// Strictly later than `now`: at exactly 00:00:00 it gives the midnight 24 hours on, so an expiry
// set from it is not already due.
sys_seconds NextMidnight(sys_seconds now) { return std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1); }

std::string PriceText(const PackInfo& pack) {
  const auto* name = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack");
  return name != nullptr ? (*name)(pack).value_or("") : std::string();
}

void ShowSkinView(int skin) {
  Plex2Menu* shell = Plex2Menu::instance();
  if (auto* view = shell ? shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true) : nullptr) view->ShowSkin(skin, false);
}

// Orders the packs by a code made from the date. d / n stays the same for a run of days, and those
// days share one order: with 5 packs, days 15 to 19 of month 3 all give 3 + 300 = 303. `packs`
// must not be empty, since its size is the divisor.
std::vector<std::shared_ptr<PackInfo>> Shuffled(const std::vector<std::shared_ptr<PackInfo>>& packs,
                                                BlackMarketCasePage::Date day, std::uint32_t* codeOut = nullptr) {
  const auto n = static_cast<unsigned>(packs.size());
  const unsigned d = static_cast<unsigned>(day.day());
  // d / n is at most 31, so the step of 100 keeps the codes of different months apart; the year
  // plays no part.
  const std::uint32_t code = d / n + static_cast<unsigned>(day.month()) * 100;
  // A copy is shuffled: the cached list must keep its order, or the same code would give a
  // different result on the next call.
  std::vector<std::shared_ptr<PackInfo>> list = packs;
  RandomExtensions::ShuffleCode(list, code);
  if (codeOut != nullptr) *codeOut = code;
  return list;
}

}  // namespace

// ---- the case of the day

std::shared_ptr<PackInfo> BlackMarketCasePage::GetTodaysPack(Date day) {
  // The unset optional, not an empty vector, means "not read yet", so a list that came back empty
  // is not asked for again.
  if (!m_packs) m_packs = PackBox::list(PackType::blackMarketCase, false);
  const auto& packs = *m_packs;
  if (packs.empty() || !day.ok()) return nullptr;
  const size_t n = packs.size();
  std::uint32_t code = 0;
  std::vector<std::shared_ptr<PackInfo>> list = Shuffled(packs, day, &code);
  // Yesterday's last case does not open today's list; the swap needs a third
  // case to take its place.
  if (n >= 3) {
    // With 5 packs, day 14 shows index 4, the last, and day 15 begins a new order at index 0;
    // there the same case could come up twice running.
    const Date yesterday{sys_days(day) - std::chrono::days(1)};
    const auto before = Shuffled(packs, yesterday);
    // The place to swap with lies in 1 to n - 2: for 5 packs and code 303 it is 1 + 303 % 3 = 1.
    // The last entry is never moved, which is why yesterday's list can be read here without
    // repeating its own swap.
    if (before.back() && list.front() && *before.back() == *list.front())
      std::swap(list[0], list[1 + code % static_cast<std::uint32_t>(n - 2)]);
  }
  return list[static_cast<unsigned>(day.day()) % n];
}

std::shared_ptr<PackInfo> BlackMarketCasePage::GetTodaysPack() {
  return GetTodaysPack(Date{std::chrono::floor<std::chrono::days>(ServerNow())});
}

std::optional<std::vector<FastInventar>> BlackMarketCasePage::TodaysSkins() {
  const auto pack = GetTodaysPack();
  const InventoryScript* is = Vexel::IS.get();
  if (!pack || pack->items.empty() || is == nullptr) return std::nullopt;
  // The pack carries its case as the first item; the cast turns away a number that belongs to
  // another kind of item.
  const auto* c = dynamic_cast<const CaseDescObj*>(is->Item(pack->items.front().Num));
  if (c == nullptr) return std::nullopt;
  return data::CaseBox::SelectCaseItems(*c);
}

// A full day is refused along with zero and less, so the hours stay within 0 to 23: 3725 seconds
// give 1 and 2, the last 59 give 0 and 0.
std::optional<std::string> BlackMarketCasePage::TimerText(seconds left) {
  if (left.count() <= 0 || left.count() >= 86400) return std::nullopt;
  return Localize::Format("ui_timerformathours", left.count() / 3600, left.count() / 60 % 60);
}

BlackMarketCasePage& BlackMarketCasePage::Build(engine::SceneObject& page) {
  auto& p = page.AddComponent<BlackMarketCasePage>();
  BlackMarketCasePage* self = &p;
  p._caseTexture = &market::Place<engine::ui::TextureWidget>(page, "caseIcon", -350, 100, 240, 240, 4);
  p._skinsGrid = &market::PlaceGrid(page, "skins", -100, 200, 190, 4);
  p._countLabel = &market::PlaceLabel(page, "count", -350, -60);
  p._timerLabel = &market::PlaceLabel(page, "timer", 0, 260);
  // The open and buy buttons share one place and one handler; ShowPack shows at most one of them,
  // by the number of owned copies.
  p._openFreeButton =
      &market::PlaceButton(page, "btnOpen", -350, -120, self, "OpenOrBuyButtonClick", [self] { self->OpenOrBuyButtonClick(); })
           .gameObject();
  auto& buy = market::PlaceButton(page, "btnBuy", -350, -120, self, "OpenOrBuyButtonClick", [self] { self->OpenOrBuyButtonClick(); });
  p._openGoldButton = &buy.gameObject();
  p._priceLabel = &market::PlaceLabel(buy.gameObject(), "price", 0, 0);
  market::PlaceButton(page, "btnInfo", 350, 260, self, "OnInfoClick", [self] { self->OnInfoClick(); });
  engine::SceneObject& clip = engine::ui::Tools::AddChild(page, "strip");
  clip.transform().set_localPosition({0, -250, 0});
  auto& panel = clip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = {0, 0, 1000, 200};
  auto& view = clip.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Horizontal;
  // StepStrip moves the view on without end, so it must not be pulled back to the bounds of its
  // contents.
  view.restrictWithinPanel = false;
  view.dragEffect = engine::ui::ScrollView::DragEffect::None;
  p._panel = &panel;
  p._scroll = &view;
  p._spinnedCellWidth = kStripCell;
  return p;
}

void BlackMarketCasePage::FillStrip(const std::vector<FastInventar>& skins) {
  if (!_panel) return;
  market::ClearChildren(_panel->gameObject());
  // Enough cells to cover the clip and one more, however few skins the case has.
  const size_t need = skins.empty() ? 0 : static_cast<size_t>(_panel->baseClipRegion.z / kStripCell) + 2;
  // Skins repeat when there are too few: a clip of 1000 with cells of 200 needs 7, so 3 skins run
  // 0, 1, 2, 0, 1, 2, 0. Without skins both bounds are 0 and the modulo below is not reached.
  for (size_t i = 0; i < std::max(need, skins.size()); ++i) {
    MarketItem& cell = MarketItem::Make(_panel->gameObject(), "strip" + std::to_string(i), static_cast<int>(kStripCell),
                                        static_cast<int>(kStripCell));
    cell.Bind(skins[i % skins.size()].Num, nullptr);
    cell.Show();
    // Cells lie edge to edge from the clip's left side. Positions are centres, hence the half
    // cell: the first stands at -500 + 100 = -400.
    cell.transform().set_localPosition({_panel->baseClipRegion.x - _panel->baseClipRegion.z / 2 + kStripCell * (static_cast<float>(i) + 0.5f), 0, 0});
  }
  for (engine::Transform* t : _panel->transform().children())
    if (auto* w = t->gameObject().GetComponent<engine::ui::Widget>()) {
      _spinnedCellWidth = static_cast<float>(w->width());
      break;
    }
}

// Sends each cell that has left the clip on the left to the far end of the row, then shifts the
// view. Moving by the length of the whole row keeps order and spacing: 7 cells of 200 make 1400,
// so with the left edge at -500 a cell at -710 goes to 690.
void BlackMarketCasePage::StepStrip() {
  if (!_panel || !_scroll || _spinnedCellWidth <= 0) return;
  const float left = _panel->localCorners()[0].x;
  std::vector<engine::Transform*> cells;
  for (engine::Transform* t : _panel->transform().children())
    if (t->gameObject().activeSelf()) cells.push_back(t);
  const float span = _spinnedCellWidth * static_cast<float>(cells.size());
  for (engine::Transform* t : cells) {
    engine::Vector3 at = t->localPosition();
    if (at.x + _spinnedCellWidth < left) {
      at.x += span;
      t->set_localPosition(at);
    }
  }
  _scroll->MoveRelative({-_spinSpeed, 0, 0});
}

void BlackMarketCasePage::OnEnable() {
  _expireTime = NextMidnight(ServerNow());
  ShowPack();
}

void BlackMarketCasePage::ShowPack() {
  _currentPack = GetTodaysPack();
  const InventoryScript* is = Vexel::IS.get();
  // Both the pack and the case it names must be found; if either is missing, the branch below
  // hides the buttons and empties the lists, so an earlier case cannot be clicked.
  const CaseDescObj* c = _currentPack && !_currentPack->items.empty() && is != nullptr
                             ? dynamic_cast<const CaseDescObj*>(is->Item(_currentPack->items.front().Num))
                             : nullptr;
  if (c == nullptr) {
    // No case of the day: nothing to buy or open.
    engine::Log::Warning("BlackMarketCasePage: no black-market case pack");
    market::SetActive(_openFreeButton.get(), false);
    market::SetActive(_openGoldButton.get(), false);
    if (_countLabel) _countLabel->gameObject().SetActive(false);
    if (_skinsGrid) market::ClearChildren(_skinsGrid->gameObject());
    if (_panel) market::ClearChildren(_panel->gameObject());
    return;
  }
  const int caseNum = _currentPack->items.front().Num;
  if (_caseTexture && Vexel::RM) _caseTexture->set_mainTexture(Vexel::RM->gameItemsTex[caseNum]);
  if (_skinsGrid) {
    std::vector<FastInventar> skins = data::CaseBox::SelectCaseItems(*c);
    // Filled before the sort, so the strip keeps the case's own order while the grid goes by
    // rarity.
    FillStrip(skins);
    // Highest rarity first, then the lower skin number; a number without a skin record counts as
    // rarity 0.
    std::stable_sort(skins.begin(), skins.end(), [](const FastInventar& a, const FastInventar& b) {
      const WSkinDescObj* x = WeaponSkins::Get(a.Num);
      const WSkinDescObj* y = WeaponSkins::Get(b.Num);
      const int ra = x ? static_cast<int>(x->rareType) : 0, rb = y ? static_cast<int>(y->rareType) : 0;
      return ra != rb ? ra > rb : a.Num < b.Num;
    });
    market::ClearChildren(_skinsGrid->gameObject());
    for (size_t i = 0; i < skins.size(); ++i) {
      MarketItem& cell = MarketItem::Make(_skinsGrid->gameObject(), "skin" + std::to_string(i));
      engine::Ref<BlackMarketCasePage> self = this;
      cell.Bind(skins[i].Num, [self](MarketItem& c) {
        if (self) self->onItemClick(c);
      });
      cell.Show();
    }
    _skinsGrid->Reposition();
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  const int owned = gps != nullptr && static_cast<size_t>(caseNum) < gps->inventarItems.size()
                        ? gps->inventarItems[static_cast<size_t>(caseNum)]
                        : 0;
  market::SetActive(_openFreeButton.get(), owned >= 1);
  if (_countLabel) _countLabel->gameObject().SetActive(owned >= 1);
  market::SetActive(_openGoldButton.get(), owned < 1);
  if (owned < 1) {
    if (_priceLabel) _priceLabel->set_text(PriceText(*_currentPack));
  } else if (_countLabel) {
    _countLabel->set_text(Localize::T("ui_casecount") + std::to_string(owned));
  }
}

void BlackMarketCasePage::Update() {
  const seconds left = _expireTime - ServerNow();
  if (const auto text = TimerText(left)) {
    if (_timerLabel) _timerLabel->set_text(Localize::T("ui_bmcaseupdate") + *text);
  } else {
    // The countdown has run out: the next expiry is set and ShowPack works out the case again from
    // the new date.
    _expireTime = NextMidnight(ServerNow());
    ShowPack();
  }
  StepStrip();
}

void BlackMarketCasePage::OpenOrBuyButtonClick() {
  if (!_currentPack || _currentPack->items.empty()) return;
  const int caseNum = _currentPack->items.front().Num;
  const GameParamsScript* gps = Vexel::GPS.get();
  // The count is read again at the click, since it may have changed after ShowPack chose the
  // button; it alone decides between buying and opening.
  const int owned = gps != nullptr && caseNum >= 0 && static_cast<size_t>(caseNum) < gps->inventarItems.size()
                        ? gps->inventarItems[static_cast<size_t>(caseNum)]
                        : 0;
  if (owned < 1) {
    if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*_currentPack);
    return;
  }
  if (InventoryScript* is = Vexel::IS.get()) is->CheckAndOpenCase(caseNum);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

void BlackMarketCasePage::OnInfoClick() { Plex2UI::MessageBox(Localize::T("ui_blackmarketinfo"), nullptr); }

void BlackMarketCasePage::onItemClick(MarketItem& cell) { ShowSkinView(cell.skinId()); }

// ---- the packs form

BlackMarket& BlackMarket::Build(engine::SceneObject& page, int offers) {
  auto& b = page.AddComponent<BlackMarket>();
  BlackMarket* self = &b;
  b._timerLabel = &market::PlaceLabel(page, "timer", 0, 260);
  for (int i = 0; i < offers; ++i) {
    const float x = -450 + 180.0f * static_cast<float>(i);
    engine::SceneObject& anchor = engine::ui::Tools::AddChild(page, "offer" + std::to_string(i));
    anchor.transform().set_localPosition({x, 60, 0});
    b._itemsPoints.emplace_back(&anchor);
    const auto at = static_cast<size_t>(i);
    b._viewButtons.emplace_back(
        &market::PlaceButton(page, "btnView" + std::to_string(i), x, -80, self, "OnViewClick", [self, at] { self->OnViewClick(at); })
             .gameObject());
    auto& buy = market::PlaceButton(page, "btnBuy" + std::to_string(i), x, -150, self, "OnBuyClick", [self, at] { self->OnBuyClick(at); });
    b._buyButtons.emplace_back(&buy.gameObject());
    b._priceLabels.emplace_back(&market::PlaceLabel(buy.gameObject(), "price", 0, 0));
  }
  return b;
}

// Reading the time also renews the offers: once the expiry has passed, the shared list is emptied
// for Packs to select anew. A zero expiry marks the first call, which keeps a list already
// present. The result is above zero.
seconds BlackMarket::TimeLeft() {
  const sys_seconds now = ServerNow();
  // The offers renew at each server midnight.
  if (_expire == sys_seconds{} || now >= _expire) {
    if (_expire != sys_seconds{}) _packs.clear();
    _expire = NextMidnight(now);
  }
  return _expire - now;
}

const std::vector<std::shared_ptr<PackInfo>>& BlackMarket::Packs() {
  // Called for its side effect: it drops an outdated list before the test for an empty one. An
  // empty selection is not remembered and is asked for again on the next call.
  TimeLeft();
  if (_packs.empty()) _packs = PackBox::SelectBlackMarketPacks();
  return _packs;
}

std::string BlackMarket::DayText() {
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(ServerNow())};
  return engine::Format("{0:0000}-{1:00}-{2:00}", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                        static_cast<unsigned>(d.day()));
}

void BlackMarket::Fill() {
  const auto& packs = Packs();
  // Taken after Packs(), which may move _expire; an expiry read earlier would make Update fill the
  // page a second time.
  _filledFor = _expire;
  for (size_t i = 0; i < _itemsPoints.size(); ++i) {
    engine::SceneObject* anchor = _itemsPoints[i].get();
    // Anchors beyond the packs stay hidden.
    const bool has = i < packs.size() && packs[i] && !packs[i]->items.empty();
    market::SetActive(anchor, has);
    if (i < _viewButtons.size()) market::SetActive(_viewButtons[i].get(), has);
    if (i < _buyButtons.size()) market::SetActive(_buyButtons[i].get(), has);
    if (!has || anchor == nullptr) continue;
    market::ClearChildren(*anchor);
    MarketItem& cell = MarketItem::Make(*anchor, "skin");
    cell.Bind(packs[i]->items.front().Num, nullptr);
    cell.Show();
    if (i < _priceLabels.size() && _priceLabels[i]) _priceLabels[i]->set_text(PriceText(*packs[i]));
  }
}

void BlackMarket::OnEnable() {
  engine::Prefs::SetString(TODAYKEY, DayText());
  engine::Prefs::Save();
  Fill();
}

void BlackMarket::Update() {
  const seconds left = TimeLeft();
  // _expire is shared but _filledFor belongs to the object, so a renewal is noticed here even when
  // another object's call to TimeLeft caused it.
  if (_filledFor != _expire) Fill();  // a new server day: new offers
  if (const auto text = BlackMarketCasePage::TimerText(left))
    if (_timerLabel) _timerLabel->set_text(*text);
}

void BlackMarket::OnBuyClick(size_t i) {
  // Reads _packs rather than Packs(), so the click itself cannot renew the list and buy something
  // other than the offer on show.
  if (i >= _packs.size() || !_packs[i]) return;
  // The purchase answer reports the skin's unlock; it is set up first, so a
  // store that completes at once finds it.
  const PackInfo& pack = *_packs[i];
  InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  // The unlock report needs the inventory, the game params and a known skin; the purchase goes
  // ahead without them. A skin without weapon params is reported with weapon id -1.
  if (!pack.items.empty() && is != nullptr && gps != nullptr)
    if (const WSkinDescObj* skin = WeaponSkins::Get(pack.items.front().Num))
      is->SetUpItemUnlockStruct(pack.items.front(), "buy_for_black_market", gps->WeaponsSkinsCount[pack.items.front().Num],
                                skin->weaponParams != nullptr ? skin->weaponParams->id : -1);
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(pack);
}

void BlackMarket::OnViewClick(size_t i) {
  if (i < _packs.size() && _packs[i] && !_packs[i]->items.empty()) ShowSkinView(_packs[i]->items.front().Num);
}

void BlackMarket::onItemClick(MarketItem& cell) { ShowSkinView(cell.skinId()); }

// ---- the switch

void BlackMarketPage::OnEnable() {
  // Without an ObjectsHolderScript the case form is chosen. The two pages get opposite flags, so
  // they are not shown together.
  const bool caseMode = !Vexel::OH || Vexel::OH->BlackMarketCaseMode;
  market::SetActive(_blackMarketCasePage.get(), caseMode);
  market::SetActive(_blackMarketPacksPage.get(), !caseMode);
}

}  // namespace vexel
