/*
 * Runs the screen of a single case, from its preview and price to the roulette and the prize.
 * ShowDialog sets the item and calls Open; a press then leads through onOpenBtn to an opening, a
 * purchase or an advertisement. DoOpenCase takes the payment locally before it asks the server,
 * and onStaticUnbox either gives it back or starts the strip. The server's answer alone decides
 * the prize, while Update moves the strip until it rests on a cell that is rebound to that prize.
 * The payment record, the _spin flag and _gift tie these steps together, so their order matters.
 */
#include "game/ui/shop/cases/CaseMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/app/VexelApp.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/CaseBox.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/PackBox.h"
#include "game/data/RareCaseConfigObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/platform/XADS.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/shop/cases/UnboxAnswer.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/MoneyCounter.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

// Both methods are also called by name: ItemsCubesUpdate through SendMonoMessage and ShowGift
// through Invoke. A renamed method must change here and in those strings.
ENGINE_MESSAGES_TABLE(CaseMenu, ItemsCubesUpdate, ShowGift)

namespace {

using Cases = RareCaseConfigObj::Cases;
constexpr const char* kRewardedVideo = "rewardedVideo";

// Text key of the chance line for a kind of case. The keys are looked up exactly as spelled here;
// a kind without one gets an empty key, and Open then clears the line.
const char* ChanceKey(Cases c) {
  switch (c) {
    case Cases::keyCase: return "ui_keycasepreviewrare";
    case Cases::rubyCase: return "ui_rubycasepreviewrare";
    case Cases::breloqueCase: return "ui_breloquecasepreviewrare";
    case Cases::battlepassCase: return "ui_battlepasscasepreviwerare";
    case Cases::freeCase: return "ui_freecasepreviewrare";
    case Cases::battlepassBreloqueCase: return "ui_bpbreloqucasepreviewrare";
    case Cases::glovesCase: return "ui_glovescasepreviewrare";
    case Cases::competitiveCase: return "ui_competcasepreviewrare";
    default: return "";
  }
}

void Show(engine::SceneObject* o, bool on) { market::SetActive(o, on); }
template <class T>
void Show(const engine::Ref<T>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}
// Does nothing for a null object or one without a button, so callers can pass optional widgets
// unchecked.
void Enable(engine::SceneObject* o, bool on) {
  if (o == nullptr) return;
  if (auto* b = o->GetComponent<engine::ui::Button>()) b->set_isEnabled(on);
}

std::mt19937& Rng() {
  // Seeded once, on first use, and then shared by all spins.
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace

// ---- building

CaseMenu& CaseMenu::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& m = tab.AddComponent<CaseMenu>();
  CaseMenu* self = &m;
  m.titleLabel = &market::PlaceLabel(tab, "title", 0, 260);
  m.topLabel = &market::PlaceLabel(tab, "top", 0, 220);
  m.whatlabel = &market::PlaceLabel(tab, "what", 0, 180);

  engine::SceneObject& preview = Tools::AddChild(tab, "preview");
  m.previewRoot = &preview;
  m.grid = &market::PlaceGrid(preview, "previewGrid", -450, 120, 190, 5);
  m.rareLabel = &market::PlaceLabel(preview, "rare", 0, -200);

  engine::SceneObject& spin = Tools::AddChild(tab, "spinRoot");
  m.spinRoot = &spin;
  engine::SceneObject& clip = Tools::AddChild(spin, "container");
  auto& panel = clip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = {0, 0, 900, 240};
  auto& view = clip.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Horizontal;
  // With no restriction and no drag effect, the view does not pull the strip back when the spin
  // moves it past its contents.
  view.restrictWithinPanel = false;
  view.dragEffect = engine::ui::ScrollView::DragEffect::None;
  m.container = &panel;
  spin.SetActive(false);

  // The open, gold, silver and advertisement buttons share one spot and one handler. ShowButtons
  // decides which is visible, and onOpenBtn works out what the press means.
  m.btn = &market::PlaceButton(tab, "btnOpen", 0, -260, self, "onOpenBtn", [self] { self->onOpenBtn(); }).gameObject();
  m.caseCountLabel = &market::PlaceLabel(tab, "caseCount", 0, -220);

  auto& rubin = market::PlaceButton(tab, "btnRubin", 0, -260, self, "onOpenBtn", [self] { self->onOpenBtn(); });
  auto& key = rubin.gameObject().AddComponent<KeyButton>();
  key.costKeysLabel = &market::PlaceLabel(rubin.gameObject(), "cost", 0, 0);
  m.btnRubin = &key;
  rubin.gameObject().SetActive(false);

  auto& bucks = market::PlaceButton(tab, "btnBucks", 0, -260, self, "onOpenBtn", [self] { self->onOpenBtn(); });
  auto& price = bucks.gameObject().AddComponent<PriceButton>();
  price.text = &market::PlaceLabel(bucks.gameObject(), "price", 0, 0);
  m.btnBucks = &price;
  bucks.gameObject().SetActive(false);

  m._advertisementButton =
      &market::PlaceButton(tab, "btnAds", 0, -260, self, "WatchAdsAndOpenCase", [self] { self->onOpenBtn(); })
           .gameObject();
  m._advertisementButton->SetActive(false);
  // Far enough in that their figures stay on a 16:9 screen.
  MoneyCounter::Build(tab, -400, 200);
  RubyCounter::Build(tab, -400, 150);
  m._openTimerLabel = &market::PlaceLabel(tab, "openTimer", 0, -300);
  m._adsUnavailableLabel = &market::PlaceLabel(tab, "adsUnavailable", 0, -300);
  return m;
}

CaseMenu* CaseMenu::Find() { return Plex2UI::Find<CaseMenu>(kName); }

// ---- the case

const CaseDescObj* CaseMenu::Case() const {
  // Null when the item is not of the items kind, when there is no inventory, or when the item is
  // no case; callers must check.
  const InventoryScript* is = Vexel::IS.get();
  return fi.Type == InventarType::items && is ? dynamic_cast<const CaseDescObj*>(is->Item(fi.Num)) : nullptr;
}

int CaseMenu::Owned() const {
  // A number outside the table counts as none owned. PayForOpening relies on this check before it
  // indexes the same table.
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps && fi.Num >= 0 && static_cast<size_t>(fi.Num) < gps->inventarItems.size()
             ? gps->inventarItems[static_cast<size_t>(fi.Num)]
             : 0;
}

int CaseMenu::GetPrice() const {
  const CaseDescObj* c = Case();
  if (c == nullptr) return 0;
  // A Simple case is priced in silver and every other fill type in gold, the same split
  // PayForOpening charges by.
  return c->FillType == CaseDescObj::CaseFillType::Simple ? c->price : c->rubinPrice;
}

void CaseMenu::ShowDialog(FastInventar item) {
  // Turns the given item into the case that stands for it; if there is none, no screen opens.
  const FastInventar found = data::CaseBox::FindForFI(item);
  const InventoryScript* is = Vexel::IS.get();
  if (found.Type == InventarType::none || is == nullptr) return;
  const auto* c = dynamic_cast<const CaseDescObj*>(is->Item(found.Num));
  // Rent boxes and box items are not shown on this screen.
  if (c == nullptr || c->caseType == CaseType::weaponRentBox || dynamic_cast<const BoxDescObj*>(c) != nullptr) return;
  Plex2Menu* shell = Plex2Menu::instance();
  CaseMenu* screen = shell ? shell->OpenTab<CaseMenu>(kName, true) : nullptr;
  if (screen == nullptr) return;
  screen->caseType = static_cast<int>(c->marketCaseType);
  // The item must be set before Open, which reads the name, price and contents through it.
  screen->fi = found;
  screen->Open();
}

// ---- showing

void CaseMenu::WakeUp() {
  // Hides the previous case's pay button before btnPay is pointed elsewhere; afterwards nothing
  // here would reach it and it would stay on screen.
  if (btnPay) btnPay->gameObject().SetActive(false);
  const InventoryScript* is = Vexel::IS.get();
  const CaseDescObj* c = Case();
  // An item that exists but is no case is sold through the silver button's widget.
  if (c == nullptr && fi.Type == InventarType::items && is && is->Item(fi.Num)) {
    btnPay = btnBucks.get();
  } else if (c != nullptr) {
    // A free case has no pay button, and this null is what sends DoBuyCase down the advertisement
    // route.
    if (c->PriceCaseType == Cases::freeCase)
      btnPay = nullptr;
    else if (c->FillType == CaseDescObj::CaseFillType::All || c->FillType == CaseDescObj::CaseFillType::Gold)
      btnPay = btnRubin.get();
    else if (c->FillType == CaseDescObj::CaseFillType::Simple)
      btnPay = btnBucks.get();
  }
  if (fi.Type == InventarType::items) ShowButtons();
}

void CaseMenu::ShowButtons() {
  const int owned = Owned();
  Enable(btn.get(), true);
  if (btnPay) Enable(&btnPay->gameObject(), true);
  const CaseDescObj* c = Case();
  // A free case shows exactly one of three things: the countdown while time is left, the
  // advertisement button when a video is ready, or the note that none is available.
  if (c != nullptr && c->PriceCaseType == Cases::freeCase) {
    Show(caseCountLabel, false);
    Show(btn.get(), false);
    if (btnPay) btnPay->gameObject().SetActive(false);
    if (FreeCaseLeft().count() > 0) {
      Show(_openTimerLabel, true);
      Show(_adsUnavailableLabel, false);
      Show(_advertisementButton.get(), false);
      return;
    }
    const bool ready = XADS::IsReady(kRewardedVideo);
    Show(_openTimerLabel, false);
    Show(_adsUnavailableLabel, !ready);
    Show(_advertisementButton.get(), ready);
    Enable(_advertisementButton.get(), ready);
    return;
  }
  Show(btn.get(), owned > 0);
  Show(caseCountLabel, owned > 0);
  if (caseCountLabel && owned > 0) caseCountLabel->set_text(Localize::T("ui_casecount") + " " + std::to_string(owned));
  // Opening and paying exclude each other: with 2 copies owned the open button and the count show,
  // with 0 the pay button does, provided the case can be bought.
  if (btnPay) btnPay->gameObject().SetActive(owned <= 0 && IsCanBuy());
  Show(_advertisementButton.get(), false);
  Show(_openTimerLabel, false);
  Show(_adsUnavailableLabel, false);
}

// Serves both as a step of Open and as a message handler, so it may run at any time, including
// during a spin.
void CaseMenu::ItemsCubesUpdate() {
  Enable(btn.get(), true);
  const int owned = Owned();
  if (owned < 1 && btnPay) {
    Enable(&btnPay->gameObject(), true);
    // A price button takes number, currency and item, while a key button has just a label to fill.
    if (dynamic_cast<KeyButton*>(btnPay.get()) == nullptr) {
      const GameParamsScript* gps = Vexel::GPS.get();
      const bool gold = gps && fi.Num >= 0 && static_cast<size_t>(fi.Num) < gps->inventarItemPrice1.size() &&
                        gps->inventarItemPrice1[static_cast<size_t>(fi.Num)].isGold();
      btnPay->set_isGold(!gold);
      btnPay->set_value(GetPrice());
      btnPay->set_fi(fi);
    } else if (engine::ui::Label* l = btnPay->textLabel()) {
      l->set_text(std::to_string(GetPrice()));
    }
  }
  // Once a strip has been built, the open button returns only when the spin area is hidden, so a
  // message in mid-spin cannot bring it up.
  if (owned >= 1 && spinner && !(spinRoot && spinRoot->activeSelf())) Show(btn.get(), true);
}

void CaseMenu::Open() {
  WakeUp();
  const CaseDescObj* c = Case();
  if (titleLabel) titleLabel->set_text(Localize::At(Localize::gameItemsNames, fi.Num));
  if (Scroll()) Scroll()->set_enabled(true);
  gameObject().SetActive(true);
  // Forgets the last prize, so a reopened screen does not start with an old one.
  _box = _gift = FastInventar::NONE;
  if (rareLabel) {
    const char* key = c ? ChanceKey(c->PriceCaseType) : "";
    const InventoryScript* is = Vexel::IS.get();
    if (*key != '\0' && is && is->rareCaseConfig) {
      // The chance text takes ten figures, so the result must hold at least that many.
      const auto p = is->rareCaseConfig->flatRares(c->PriceCaseType, false);
      rareLabel->set_text(Localize::Format(key, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]));
    } else {
      rareLabel->set_text("");
    }
  }
  ItemsCubesUpdate();
  SelectItemsForMenu();
  // Must follow both calls above: ItemsCubesUpdate enables the buttons, and listNums is filled by
  // SelectItemsForMenu. A case with nothing in it cannot be opened or bought.
  Enable(btn.get(), !listNums.empty());
  if (btnPay) Enable(&btnPay->gameObject(), !listNums.empty());
  if (whatlabel) whatlabel->set_text("");
}

void CaseMenu::SelectItemsForMenu() {
  Show(previewRoot.get(), false);
  const CaseDescObj* c = Case();
  listNums = c ? MarketItem::CaseSkins(*c) : std::vector<FastInventar>{};
  Show(topLabel, true);
  Show(spinRoot.get(), false);
  Show(previewRoot.get(), true);
  if (!grid) return;
  // Walks a copy of the child list, so the loop does not depend on that list staying unchanged
  // while cells are removed.
  for (engine::Transform* t : std::vector<engine::Transform*>(grid->transform().children())) {
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
  for (size_t i = 0; i < listNums.size(); ++i) {
    // These variants get no cell but stay in listNums, so cell names can skip: if the second of
    // three is one, "item0" and "item2" remain.
    if (WeaponSkins::IsStattrackSkin(listNums[i].Num)) continue;
    MarketItem& cell = MarketItem::Make(grid->gameObject(), "item" + std::to_string(i));
    cell.Bind(listNums[i].Num, nullptr);
    cell.Show();
  }
  grid->Reposition();
}

void CaseMenu::onItemClick(MarketItem& cell) {
  Plex2Menu* shell = Plex2Menu::instance();
  if (auto* view = shell ? shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true) : nullptr)
    view->ShowSkin(cell.skinId(), false);
}

void CaseMenu::OnEnable() {
  // Showing the screen again drops a spin that was cut short, so StepSpin does not carry on with
  // it.
  _spin = false;
  _distToItem = kLowest;
}

// ---- opening

void CaseMenu::onOpenBtn() {
  if (!VexelApp::ControlInternetConnect()) return;
  _pressed = nullptr;
  if (Owned() >= 1) {
    // Disabled before the request, against a second press; ShowButtons and ItemsCubesUpdate enable
    // it again.
    Enable(btn.get(), false);
    if (Vexel::SS && Vexel::SS->waitingForAnswer) return;
    DoOpenCase();
    return;
  }
  DoBuyCase();
}

void CaseMenu::DoBuyCase() {
  VexelAnalytics::SendStat("buycase_key", fi.Num);
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // Without a pay button the only way on is the advertisement, and only while its button is
  // visible.
  if (!btnPay) {
    if (_advertisementButton && _advertisementButton->activeSelf()) WatchAdsAndOpenCase();
    return;
  }
  // The gold button is told apart by identity; the price button then goes by its currency flag.
  if (btnPay.get() == btnRubin.get()) {
    DoBuyCaseRubin();
  } else if (btnPay->isGold()) {
    DoBuyCaseBucks();
  } else {
    BuyForRealMoney();
  }
}

void CaseMenu::BuyForRealMoney() {
  const PackBox::Pack pack = PackBox::FindPackOfItem(fi);
  // No pack, or one with id 0, means the case is not sold this way; it is logged and nothing
  // opens.
  if (!pack || pack->id == 0) {
    engine::Log::Warning("CaseMenu: no pack sells case " + std::to_string(fi.Num));
    return;
  }
  if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*pack);
}

void CaseMenu::DoBuyCaseRubin() {
  const CaseDescObj* c = Case();
  GameParamsScript* gps = Vexel::GPS.get();
  if (c == nullptr || gps == nullptr) return;
  // Only a check up front: a balance equal to the price is enough, and a smaller one opens the
  // gold shop. The money is taken later, in PayForOpening.
  if (gps->playerMoney3 < static_cast<float>(c->rubinPrice)) {
    MainMenu::ShowGold();
    return;
  }
  if (btnPay) Enable(&btnPay->gameObject(), false);
  DoOpenCase();
}

void CaseMenu::DoBuyCaseBucks() {
  const CaseDescObj* c = Case();
  GameParamsScript* gps = Vexel::GPS.get();
  if (c == nullptr || gps == nullptr) return;
  // Same pattern as for gold, against the silver balance and with the silver shop.
  if (gps->playerMoney < c->price) {
    MainMenu::ShowBucks();
    return;
  }
  if (btnPay) Enable(&btnPay->gameObject(), false);
  DoOpenCase();
}

void CaseMenu::WatchAdsAndOpenCase() {
  Enable(_advertisementButton.get(), false);
  GameParamsScript* gps = Vexel::GPS.get();
  // A reference rather than a bare pointer, so the callbacks can tell whether the screen still
  // exists when the video ends.
  engine::Ref<CaseMenu> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, gps ? static_cast<float>(gps->deltaVideoTime) : 0.0f,
      [self](bool watched) {
        GameParamsScript* p = Vexel::GPS.get();
        // A video that was not watched to the end gives nothing and does not start the waiting
        // time.
        if (!watched || !self || p == nullptr) return;
        Show(self->_advertisementButton.get(), false);
        Show(self->_adsUnavailableLabel, false);
        Show(self->_openTimerLabel, false);
        if (const ServerScript* ss = Vexel::SS.get())
          FreeCaseItem::SetNextOpenTime(ss->getUTC() +
                                        std::chrono::seconds(static_cast<long long>(FreeCaseItem::OpenCaseDelay)));
        // The case is first given as an owned copy and then opened, so PayForOpening uses up that
        // copy and charges no money.
        p->giveItem(GameParamsScript::GiveGoldEnum::freeCase, self->fi, 1, [self] {
          if (self) self->DoOpenCase();
        });
      },
      "rewarded_case");
}

// Charges the opening locally and records it in payment, from which Refund can undo it. Every
// false return leaves the balances and the record untouched.
bool CaseMenu::PayForOpening() {
  const CaseDescObj* c = Case();
  GameParamsScript* gps = Vexel::GPS.get();
  if (c == nullptr || gps == nullptr) return false;
  // Used as an index only after Owned() has found at least one copy, which proves the number is in
  // range.
  const size_t at = static_cast<size_t>(fi.Num);
  // Paid as the back end charges: a copy first, else by the case's fill type.
  if (Owned() >= 1) {
    gps->inventarItems[at] -= 1;
    payment = {Payment::Kind::Copy, fi.Num, 1};
  } else if (c->FillType == CaseDescObj::CaseFillType::Simple) {
    // A price of 0 or less is refused rather than treated as free.
    if (c->price <= 0 || gps->playerMoney < c->price) return false;
    gps->playerMoney -= c->price;
    payment = {Payment::Kind::Silver, fi.Num, c->price};
  } else {
    if (c->rubinPrice <= 0 || gps->playerMoney3 < static_cast<float>(c->rubinPrice)) return false;
    gps->playerMoney3 -= static_cast<float>(c->rubinPrice);
    // Remembered only for the statistics label that onStaticUnbox picks.
    _useRubines = true;
    payment = {Payment::Kind::Gold, fi.Num, c->rubinPrice};
  }
  return true;
}

void CaseMenu::DoOpenCase() {
  ServerScript* ss = Vexel::SS.get();
  // The order counts: PayForOpening runs last, so nothing is charged when there is no server
  // object.
  if (ss == nullptr || !PayForOpening()) return;
  if (btnPay) btnPay->gameObject().SetActive(false);
  Show(_advertisementButton.get(), false);
  // Kept outside the instance, because the callbacks may run after the screen is gone and still
  // need the number.
  itemNumStatic = fi.Num;
  Plex2UI::BeginLightLoading();
  engine::Ref<CaseMenu> self = this;
  // Success and failure both end in onStaticUnbox, so the loading overlay started above is closed
  // either way.
  ss->RequestAuto(
      static_cast<int>(ServerRequestCode::OpenCase), {{"box_id", std::to_string(fi.Num)}},
      ServerCallback([self](const std::string& answer) { onStaticUnbox(self.get(), answer); }), false,
      ServerCallback([self](const std::string& error) {
        engine::Log::Error("CaseMenu: opening case " + std::to_string(itemNumStatic) + " failed: " + error);
        onStaticUnbox(self.get(), "");
      }),
      30);
  // Lets counts and balances show the charge at once, before the answer arrives.
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

void CaseMenu::Refund() {
  GameParamsScript* gps = Vexel::GPS.get();
  // Taking the record and clearing it in one step means a second call finds nothing and cannot pay
  // back twice.
  const Payment p = std::exchange(payment, Payment{});
  _useRubines = false;
  if (gps == nullptr) return;
  switch (p.kind) {
    case Payment::Kind::Copy:
      if (p.item >= 0 && static_cast<size_t>(p.item) < gps->inventarItems.size())
        gps->inventarItems[static_cast<size_t>(p.item)] += p.amount;
      break;
    case Payment::Kind::Gold: gps->playerMoney3 += static_cast<float>(p.amount); break;
    case Payment::Kind::Silver: gps->playerMoney += p.amount; break;
    case Payment::Kind::None: break;
  }
}

void CaseMenu::onStaticUnbox(CaseMenu* screen, const std::string& answer) {
  // Closes the overlay from DoOpenCase and therefore comes before any return.
  Plex2UI::EndLightLoading();
  const auto read = UnboxAnswer::Read(answer, UnboxReader::CaseScreen);
  if (!read) {
    // Nothing was opened: what was paid comes back and nothing spins.
    if (screen != nullptr) {
      // Refund comes first, because the two calls after it choose buttons by the number of copies
      // owned.
      screen->Refund();
      screen->WakeUp();
      screen->ItemsCubesUpdate();
    }
    _useRubines = false;
    Vexel::SendMonoMessage("ItemsCubesUpdate");
    Plex2UI::MessageBox(Localize::T("ui_caseopenerror", "The case could not be opened. Nothing was spent."), nullptr);
    return;
  }
  if (screen != nullptr) {
    // The opening is accepted, so the record is dropped and a later Refund cannot return this
    // payment.
    screen->payment = {};
    // Must run before onUnbox, which looks at _spin to decide whether the prize waits for the
    // strip.
    screen->PrepareSpin();
  }
  // Read before the flag is cleared on the next line; otherwise each opening would be labelled as
  // paid in silver.
  const std::string label = _useRubines ? "open_case_for_gold_in_market_menu" : "open_case_for_silve_in_market_menu";
  _useRubines = false;
  // Runs whether or not the screen still exists; only the display depends on it.
  const auto won = ApplyUnbox(*read, UnboxReader::CaseScreen, label);
  if (screen != nullptr) screen->onUnbox(won, read->box);
  VexelAnalytics::SendStat("buy_item", {{engine::Format("item_{0}", itemNumStatic), engine::Value(1)}});
}

void CaseMenu::onUnbox(const std::vector<FastInventarCnt>& gifts, FastInventar box) {
  if (titleLabel) titleLabel->set_text(Localize::At(Localize::gameItemsNames, fi.Num));
  _gifts = gifts;
  // The first gift is the one the strip stops on and the viewer shows; the full list stays in
  // _gifts. An empty list gives type 0, which the test below skips.
  _gift = gifts.empty() ? FastInventar(static_cast<InventarType>(0), 0) : gifts.front().fi;
  if (_gift.Type != InventarType::none && static_cast<int>(_gift.Type) != 0) {
    const WSkinDescObj* s = WeaponSkins::Get(_gift.Num);
    const GameParamsScript* gps = Vexel::GPS.get();
    // The item is marked when it is a skin tied to no weapon and not gloves, or when at most one
    // copy is counted.
    if ((s && s->weaponParams == nullptr && s->group != WeaponUpgradeGroup::gloves) ||
        (gps && gps->WeaponsSkinsCount[_gift.Num] <= 1))
      Plex2UI::ToggleFIMark(_gift.Type, _gift.Num, true);
  }
  _box = box;
  // Without a strip the prize is shown at once; otherwise StopSpin schedules it.
  if (!_spin) {
    ShowGift();
  } else {
    Vexel::SendMonoMessage("ItemsCubesUpdate");
    Vexel::SendMonoMessage("WeaponsUpdate");
  }
}

// ---- the roulette

engine::ui::ScrollView* CaseMenu::Scroll() {
  // Looked up on first use and then kept.
  if (!_scroll && container) _scroll = container->gameObject().GetComponentInChildren<engine::ui::ScrollView>(true);
  return _scroll.get();
}

void CaseMenu::PrepareSpin() {
  // Returns with _spin still unset, so onUnbox goes straight to the prize.
  if (!container) return;
  for (engine::Transform* t : std::vector<engine::Transform*>(container->transform().children())) {
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
  engine::SceneObject& strip = engine::ui::Tools::AddChild(container->gameObject(), "spin");
  strip.transform().set_localScale(engine::Vector3::one);
  auto& g = strip.AddComponent<engine::ui::Grid>();
  g.cellWidth = SpinnerItemWidth;
  g.arrangement = engine::ui::Grid::Arrangement::Horizontal;
  g.maxPerLine = 0;
  g.hideInactive = true;
  spinner = &strip;
  _spinnerGrid = &g;
  const CaseDescObj* c = Case();
  listNumsSpin = c ? data::CaseBox::SelectSpinItems(*c) : std::vector<FastInventar>{};
  _spin = true;  // this screen always spins
  // Cleared so that the slow phase picks a fresh cell instead of the last spin's.
  placeToStop = nullptr;
  _speed = _initialSpeed;
  StartRoutine(StripRoutine());
}

engine::Routine CaseMenu::StripRoutine() {
  if (OpenCaseClip) engine::ui::Tools::PlaySound(OpenCaseClip);
  // Shuffled before the cells are made, so that cell and list entry keep the same index.
  RandomExtensions::Shuffle(listNumsSpin);
  Show(topLabel, false);
  Show(_openTimerLabel, false);
  Show(previewRoot.get(), false);
  engine::ui::ScrollView* view = Scroll();
  if (view) view->ResetPosition();
  if (spinner && _spinnerGrid) {
    for (size_t i = 0; i < listNumsSpin.size(); ++i) {
      MarketItem& cell = MarketItem::Make(*spinner, "spinItem" + std::to_string(i));
      cell.Bind(listNumsSpin[i].Num, nullptr);
      cell.Show();
    }
    // Taken from the grid only while unset; all later distances are measured in this width.
    if (width == 0) width = _spinnerGrid->cellWidth;
    _spinnerGrid->Reposition();
    // Starts the strip one cell to the left. ChooseFinalCell subtracts the same width, so the two
    // must change together.
    spinner->transform().set_localPosition({-width, 0, 0});
  }
  if (container) {
    engine::Vector3 p = container->transform().localPosition();
    // Undoes the travel of the previous spin in both the container and its clip area, so the new
    // strip starts in view.
    container->transform().set_localPosition({0, p.y, p.z});
    container->clipOffset = {0, 0};
    container->baseClipRegion.x = 0;
  }
  if (view) view->ResetPosition();
  // With a width of 200 this is -300: one tick sounds at the start, the next past 100 and then one
  // every 200, as each cell border passes.
  _nextTickPos = -1.5f * width;
  // StepSpin does not run until the spin area is active, so the strip is laid out a frame before
  // it is seen and moved.
  co_await engine::NextFrame();
  Show(spinRoot.get(), true);
  Show(btn.get(), false);
  if (btnPay) btnPay->gameObject().SetActive(false);
  Show(caseCountLabel, false);
}

void CaseMenu::Update() {
  // Tied to the preview, which the spin hides, so the free-case buttons do not return while the
  // strip runs.
  if (previewRoot && previewRoot->activeSelf()) StepFreeCase();
  if (!spinRoot || !spinRoot->activeSelf() || !spinner || width <= 0) return;
  StepSpin();
}

std::chrono::seconds CaseMenu::FreeCaseLeft() {
  const ServerScript* ss = Vexel::SS.get();
  // Zero or a negative value means the case can be opened; without a server object no wait is
  // shown.
  return ss != nullptr ? FreeCaseItem::NextOpenTime() - ss->getUTC() : std::chrono::seconds(0);
}

void CaseMenu::StepFreeCase() {
  const CaseDescObj* c = Case();
  if (c == nullptr || c->PriceCaseType != Cases::freeCase) {
    Show(_advertisementButton.get(), false);
    Show(_openTimerLabel, false);
    Show(_adsUnavailableLabel, false);
    return;
  }
  // Once the button is up there is nothing left to count, so its state is left alone.
  if (_advertisementButton && _advertisementButton->activeSelf()) return;
  const long long left = FreeCaseLeft().count();
  if (left > 0) {
    Show(_openTimerLabel, true);
    Show(_adsUnavailableLabel, false);
    // Whole minutes past 59 on purpose: a wait over an hour reads "62:05".
    if (_openTimerLabel) _openTimerLabel->set_text(engine::Format("{0:00}:{1:00}", left / 60, left % 60));
  } else if (XADS::IsReady(kRewardedVideo)) {
    Show(_openTimerLabel, false);
    Show(_adsUnavailableLabel, false);
    Show(_advertisementButton.get(), true);
    Enable(_advertisementButton.get(), true);
  } else {
    Show(_openTimerLabel, false);
    Show(_adsUnavailableLabel, true);
  }
}

void CaseMenu::StepSpin() {
  engine::ui::ScrollView* view = Scroll();
  if (view == nullptr || !container) return;
  const float x = std::fabs(view->transform().localPosition().x);
  // Plays one tick a frame however many borders were passed. With width 200, _nextTickPos -100 and
  // x 550, it adds 200 × floor(3.25) = 600, and the next tick is due past 700.
  if (x > _nextTickPos + width) {
    if (TickClip) engine::ui::Tools::PlaySound(TickClip);
    _nextTickPos += width * std::floor((x - (_nextTickPos + width)) / width + 1);
  }
  // After the stop, only the tick check above still runs until the screen closes.
  if (!_spin) return;
  // Cells that left on the left go to the right end: the strip never ends.
  const float left = container->localCorners()[0].x;
  const float stripX = spinner->transform().localPosition().x;
  const auto& cells = spinner->transform().children();
  // Ten cells of 200 span 2000, so a cell at 0 moves to 2000, right behind the one at 1800. The
  // order of the children does not change.
  const float span = width * static_cast<float>(cells.size());
  for (engine::Transform* t : cells) {
    engine::Vector3 p = t->localPosition();
    if (stripX + p.x + width < left) t->set_localPosition({p.x + span, p.y, p.z});
  }
  const float dt = engine::Time::deltaTime();
  if (_speed <= _stopSpeed) {
    StopSpin();
  } else if (_speed > _slowdownSpeed) {
    // A damped slowdown. The fraction below approximates exp(-k): for k = 0.1 it gives 0.905, so
    // longer frames take away more speed.
    const float omega = 2.0f / _spinningTime;
    const float k = omega * dt;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float t = (_speed + omega * (_initialSpeed - _slowdownSpeed)) * dt;
    _speed = (_speed - omega * t) * e;
    view->MoveRelative({-_speed, 0, 0});
  } else {
    // Picked once, on entering the slow phase; placeToStop then holds the choice.
    if (!placeToStop) ChooseFinalCell();
    // Speed falls in step with the distance left: halfway to the cell it is half of
    // _slowdownSpeed, until it drops to _stopSpeed and the strip stops.
    const float ratio = std::min(std::fabs(_distToItem / _distToItemB), 1.0f);
    _speed = _slowdownSpeed * ratio;
    const float step = _slowdownMul * dt * _speed;
    _distToItem -= step;
    view->MoveRelative({-step, 0, 0});
  }
}

void CaseMenu::ChooseFinalCell() {
  engine::ui::ScrollView* view = Scroll();
  if (view == nullptr || !container || !spinner) return;
  const auto corners = container->localCorners();
  const float centre = (corners[0].x + corners[2].x) * 0.5f;
  const float stripX = spinner->transform().localPosition().x;
  float best = std::numeric_limits<float>::max();
  MarketItem* chosen = nullptr;
  const auto& cells = spinner->transform().children();
  // Limits the search to cells that have an entry in the spin list.
  const size_t n = std::min(listNumsSpin.size(), cells.size());
  for (size_t i = 0; i < n; ++i) {
    // Looks for the first cell about six widths right of the centre. With width 200, strip at 0
    // and centre 0, a cell at 950 gives -250 and is too near, 1150 gives -50 and is chosen, 1350
    // is farther.
    const float d = stripX + cells[i]->localPosition().x - centre - 6 * width;
    if (d < -0.5f * width || d > best) continue;
    best = d;
    chosen = cells[i]->gameObject().GetComponent<MarketItem>();
  }
  if (chosen == nullptr) {
    // A strip too short to reach: stop where it is.
    _speed = 0;
    StopSpin();
    return;
  }
  placeToStop = chosen;
  // Shifts the stopping point at random but keeps it inside the cell: with width 200 it is at most
  // 97.5 from the middle, 2.5 short of the border.
  const float half = (width - 5) / 2;
  const float r = half > 0 ? std::uniform_real_distribution<float>(-half, half)(Rng()) : 0.0f;
  // Both distances start equal, so the slow phase begins at ratio 1; the second stays fixed as its
  // measure.
  _distToItem = _distToItemB = chosen->transform().localPosition().x + view->transform().localPosition().x - width + r;
  // The chosen cell now shows the prize from the server, whatever the shuffle had put there.
  chosen->Bind(_gift.Num, nullptr);
  chosen->Show();
}

void CaseMenu::StopSpin() {
  if (const auto name = PrizeName(_gift); whatlabel && name) whatlabel->set_text(*name);
  _spin = false;
  _speed = 0;
  // The half second leaves the stopped cell and the prize's name readable before the viewer takes
  // over.
  Invoke("ShowGift", 0.5f);
}

void CaseMenu::ShowGift() {
  if (ItemDropClip) engine::ui::Tools::PlaySound(ItemDropClip);
  Plex2Menu* shell = Plex2Menu::instance();
  // The viewer is opened before this screen hides itself below.
  if (auto* view = shell ? shell->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, false) : nullptr)
    view->ShowSkin(_gift.Num, true);
  gameObject().SetActive(false);
  Vexel::SendMonoMessage("UpdateChar");
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  Vexel::SendMonoMessage("WeaponsUpdate");
}

}  // namespace vexel
