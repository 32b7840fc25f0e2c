/*
 * Connects the shop's case, box and free-item screens to code that reaches them only by name or
 * through a hook. It first hands the UI root a builder for each screen name, then fills the shared
 * hook objects of the battle result, profile, menu and arsenal with small functions. None of these
 * functions captures anything, so each looks up the shell or screen at the moment it is called.
 * The two hooks that open a case ask the shell for the case tab, set the case on it and then call
 * Open.
 */
#include "game/ui/shop/cases/CasesInstall.h"

#include "engine/base/Log.h"
#include "game/data/ProfileUi.h"
#include "game/ui/arsenal/progress/WeaponsMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/cases/OpenBoxesDialog.h"
#include "game/ui/shop/cases/RevardedOrFreeStaff.h"
#include "game/ui/shop/cases/RewardedBoxesDialog.h"
#include "game/ui/shop/cases/FreeKit.h"
#include "game/ui/shop/cases/MainVideoDialog.h"
#include "game/ui/shop/cases/VideoGoldDialog.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel {

// Assigning a hook replaces what it held before, so this must run before other code calls the
// hooks or opens these dialogs by name.
void InstallShopCaseLinks() {
  UIRootBuilder::Register(CaseMenu::kName, [](engine::SceneObject& tab) { CaseMenu::Build(tab); });
  UIRootBuilder::Register(CasesDialog::kName, [](engine::SceneObject& d) { CasesDialog::Build<CasesDialog>(d); });
  UIRootBuilder::Register(BoxesDialog::kName, [](engine::SceneObject& d) { CasesDialog::Build<BoxesDialog>(d); });
  UIRootBuilder::Register(RewardedBoxesDialog::kName,
                          [](engine::SceneObject& d) { CasesDialog::Build<RewardedBoxesDialog>(d); });
  UIRootBuilder::Register(CaseGiftDialog::kName, [](engine::SceneObject& d) { CaseGiftDialog::Build(d); });
  UIRootBuilder::Register(OpenBoxesDialog::kName, [](engine::SceneObject& d) { OpenBoxesDialog::Build(d); });
  UIRootBuilder::Register(MainVideoDialog::kName, [](engine::SceneObject& d) { MainVideoDialog::Build(d); });
  UIRootBuilder::Register(VideoGoldDialog::kName, [](engine::SceneObject& d) { VideoGoldDialog::Build(d); });
  // The end of a battle's prize cards are the same cards.
  EndBattleCells& cards = EndBattleCells::links();
  // A card object may be drawn more than once. The component from an earlier draw is reused, so a
  // second prize changes the same card instead of stacking another on it.
  cards.drawCardPrize = [](engine::SceneObject& card, const FastInventarCnt& prize) {
    CardPrize* c = card.GetComponent<CardPrize>();
    if (c == nullptr) c = &CardPrize::Build(card);
    c->set_fi(prize.fi);
    c->set_cnt(prize.cnt);
  };
  // A card that was never drawn has no CardPrize and is left as it is.
  cards.rotateCard = [](engine::SceneObject& card) {
    if (CardPrize* c = card.GetComponent<CardPrize>()) c->RotateFace();
  };
  ProfileUi& profile = ProfileUi::hooks();
  // The profile spends the copy and sends the request itself; it gives the copy
  // back when the request fails, the screen when the answer is no opening.
  profile.openCaseMenu = [](int caseNum) {
    Plex2Menu* shell = Plex2Menu::instance();
    // A missing shell and a tab that did not open both end as a null screen, so one check covers
    // both.
    CaseMenu* screen = shell ? shell->OpenTab<CaseMenu>(CaseMenu::kName, true) : nullptr;
    if (screen == nullptr) {
      engine::Log::Warning("CaseMenu: no case screen to open case " + std::to_string(caseNum));
      return;
    }
    // The case is set before Open, so the screen opens on the right one. The payment then records
    // one copy of caseNum, which is what a failed opening has to give back.
    screen->fi = FastInventar(InventarType::items, caseNum);
    screen->Open();
    screen->payment = {CaseMenu::Payment::Kind::Copy, caseNum, 1};
    CaseMenu::itemNumStatic = caseNum;
  };
  MenuHooks& menu = MenuHooks::hooks();
  menu.freeCaseAvailable = [] { return FreeCaseItem::FreeCaseAvailable(); };
  // The hook carries a plain number: ticks since the clock's epoch, in the unit of NextOpenTime's
  // own type.
  menu.freeCaseNextOpenTime = [] { return static_cast<long long>(FreeCaseItem::NextOpenTime().time_since_epoch().count()); };
  menu.hasFreeGift = [] { return RevardedOrFreeStaff::hasFree(); };
  menu.freeKitWatchTimerExpired = [] { return FreeKit::WatchTimerExpired(); };
  menu.buildFreeKit = [](engine::SceneObject& home) {
    FreeKit::Build(home).transform().set_localPosition(engine::Vector3(-400, -150, 0));
  };
  // Unlike openCaseMenu, this takes the kind from the caller and records no payment, because
  // nothing has been spent yet at this point.
  menu.openCase = [](int caseNum, int kind) {
    Plex2Menu* shell = Plex2Menu::instance();
    CaseMenu* screen = shell ? shell->OpenTab<CaseMenu>(CaseMenu::kName, true) : nullptr;
    if (screen == nullptr) {
      engine::Log::Warning("CaseMenu: no case screen for case " + std::to_string(caseNum));
      return;
    }
    screen->caseType = kind;
    screen->fi = FastInventar(InventarType::items, caseNum);
    screen->Open();
  };
  ArsenalLinks::links().showCaseDialog = [](FastInventar item) { CaseMenu::ShowDialog(item); };
  // The screen is looked up when the answer arrives, not when the request was sent.
  profile.caseOpened = [](const std::string& answer) { CaseMenu::onStaticUnbox(CaseMenu::Find(), answer); };
}

}  // namespace vexel
