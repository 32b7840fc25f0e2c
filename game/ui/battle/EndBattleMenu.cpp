/*
 * Builds the end-of-battle menu and runs it from the battle's result to leaving the battle. A
 * result goes to the end screen first, or straight to the menu when that screen is missing; the
 * menu stores the stats and then activates itself, which wakes the selected page. Pages fill
 * themselves on being enabled and read the stats through their `_menu` link, so that link and the
 * stats must be set before activation. Switching pages goes through one index, from which page
 * visibility, toggles and buttons are derived. The prize cards depend on the gift list in the
 * battle controller, which may arrive later, so their routines wait for it.
 */
#include "game/ui/battle/EndBattleMenu.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/MissionBox.h"
#include "game/data/WeaponParamsObj.h"
#include "game/platform/XADS.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/EndBattleProgress.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/UiMaker.h"
#include "game/ui/frame/PageScrollList.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

using engine::SceneObject;
using engine::ui::Tools;

namespace {

// Both overloads skip null, so callers can pass optional widgets unchecked.
void Show(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
template <class T>
void Show(const engine::Ref<T>& w, bool on) {
  if (w) w->gameObject().SetActive(on);
}
// Gives an empty string for an unloaded list, a negative index or one past the end, so ids from
// battle data can be passed straight in.
std::string At(const Localize::TextList& list, int64_t i) {
  return list && i >= 0 && static_cast<size_t>(i) < list->size() ? (*list)[static_cast<size_t>(i)] : std::string();
}
void Missing(std::string_view name) { engine::Log::MissingHook("EndBattleCells", name); }

}  // namespace

EndBattleCells& EndBattleCells::links() {
  static EndBattleCells l;
  return l;
}

// ---- the menu

void EndBattleMenu::ShowScore(const EndGameStats& stats, int endTime, const std::string& caption) {
  EndScreen* screen = Plex2UI::instance ? Plex2UI::Find<EndScreen>(EndScreen::kName) : nullptr;
  if (screen == nullptr) {
    engine::Log::Error("No end screen \"EndScreen\" under the UI root");
    // Without the end screen the player still gets to the menu, or out of a mission.
    ShowFinalScore(stats, endTime, caption);
    return;
  }
  screen->Open(stats, endTime, caption);
}

void EndBattleMenu::ShowFinalScore(const EndGameStats& stats, int endTime, const std::string& caption) {
  if (stats.gameType == GameType::mission) {
    // A won mission leaves through its end-of-mission dialog.
    if (BattleControllerScript* bcs = Vexel::BCS.get(); bcs && !bcs->missionEndOpen) bcs->ExitGame();
    // Returns even if the mission dialog is open or the controller is gone, so a mission result
    // doesn't open the menu.
    return;
  }
  EndBattleMenu* menu = Plex2UI::instance ? Plex2UI::Find<EndBattleMenu>(kName) : nullptr;
  if (menu == nullptr) {
    engine::Log::Error("No end-of-battle menu \"EndBattleMenu_NEW\" under the UI root");
    return;
  }
  menu->Open(stats, endTime, caption);
}

// The stats are stored before activation, because activating leads through Awake and SelectTab to
// the first page, whose OnEnable copies them. The end time and caption are not used by this menu.
void EndBattleMenu::Open(const EndGameStats& stats, int, const std::string&) {
  _endGameStats = stats;
  gameObject().SetActive(true);
}

void EndBattleMenu::Awake() {
  if (chat && Vexel::BCS) chat->Add(Vexel::BCS->chatLog);
  // Relies on the cards page being the last in `pages`. That page is still inactive at this point,
  // so the search has to include inactive objects.
  if (!pages.empty() && pages.back()) _cards = pages.back()->GetComponentInChildren<EndBattlePageCards>(true);
  if (!_pageToggles.empty() && _pageToggles[0]) _pageToggles[0]->set_value(true);
  _current = 0;
  SelectTab();
}

// Brings the whole menu in line with `_current`: one page active, its toggle on, and the matching
// button. Change `_current` first and then call this; a page's OnEnable can run from inside the
// loop.
void EndBattleMenu::SelectTab() {
  const int last = static_cast<int>(pages.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    Show(pages[static_cast<size_t>(i)].get(), i == _current);
    // There may be fewer toggles than pages, so the index is checked separately.
    if (static_cast<size_t>(i) < _pageToggles.size() && _pageToggles[static_cast<size_t>(i)])
      _pageToggles[static_cast<size_t>(i)]->Set(i == _current, false);
  }
  Show(okButton, _current != last);
  // The next and cards buttons share one spot, so at most one may show. With four pages, indices 0
  // to 2 show the next button and index 3 the cards button, until the exit button has appeared;
  // from then on the cards can't be started again by coming back to the page.
  Show(cardsButton, _current == last && !(_exitButton && _exitButton->gameObject().activeSelf()));
}

void EndBattleMenu::onNext() {
  // Stops on the last page: with four pages, 3 + 1 >= 4 returns.
  if (_current + 1 >= static_cast<int>(pages.size())) return;
  ++_current;
  SelectTab();
}

void EndBattleMenu::onToggle(engine::ui::Toggle& toggle) {
  // Switching tabs also changes the toggle being turned off; that change must not select a page.
  if (!toggle.value()) return;
  for (size_t i = 0; i < _pageToggles.size(); ++i)
    if (_pageToggles[i].get() == &toggle) {
      _current = static_cast<int>(i);
      SelectTab();
    }
}

void EndBattleMenu::onCardsButtonClick() {
  Show(cardsButton, false);
  // The active exit button doubles as the mark that the cards were turned, which SelectTab reads
  // to keep the cards button hidden.
  Show(_exitButton, true);
  if (_cards) _cards->Show();
}

// Shows an advert that doubles the money. The amount is copied into the callback, which doesn't
// touch the menu and so may come after it is gone. A finished advert pays the gold first; whatever
// the result, the battle is then left.
void EndBattleMenu::onReward() {
  const int amount = _endGameStats.deltaMoney;
  auto options = std::make_shared<ShowOptions>();
  options->resultCallback = [amount](ShowResult result) {
    if (result == ShowResult::Finished && Vexel::GPS)
      Vexel::GPS->giveGold(GameParamsScript::GiveGoldEnum::endBattleX2, amount);
    if (BattleControllerScript* bcs = Vexel::BCS.get()) bcs->ExitGame();
  };
  const float pause = Vexel::GPS ? static_cast<float>(Vexel::GPS->deltaVideoTime) : 0.0f;
  XADS::Show("rewardedVideo", pause, std::move(options), "end_battle_x2");
}

void EndBattleMenu::onExit() {
  if (BattleControllerScript* bcs = Vexel::BCS.get()) bcs->ExitGame();
}

// ---- score page

void EndBattlePageScores::OnEnable() {
  // Enabling happens again on each return to the tab, and this flag keeps the filled page. Without
  // a menu link the flag stays down, so a later enabling can still fill it.
  if (_shown || !_menu) return;
  _shown = true;
  const EndGameStats s = _menu->endGameStats();
  // A draw is tested before `win`, so it takes precedence; a `win` other than 1 counts as lost.
  std::string title = Localize::T(s.endGameType == EndGameType::draw ? "ui_endbattledraw"
                                  : s.win == 1                     ? "ui_endbattlewin"
                                                                   : "ui_endbattlelose");
  // A survival match that wasn't won names the wave reached instead, taken from the first custom
  // property: 7 gives the wave text followed by 7. A missing, unreadable or zero value keeps the
  // lost title.
  if (s.gameType == GameType::survival && s.win != 1 && s.customProps && !s.customProps->empty()) {
    const int wave = static_cast<int>((*s.customProps)[0].AsInteger().value_or(0));
    if (wave > 0) title = Localize::T("tab_wave") + " " + std::to_string(wave);
  }
  if (titleLabel) titleLabel->set_text(title);
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (modeLabel && bcs) modeLabel->set_text(At(Localize::gameTypeStr, static_cast<int>(bcs->gameType)));
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (mapLabel && oh && oh->tempMap) {
    const int64_t id = oh->tempMap->Id;
    const auto& maps = Localize::buildinMapName;
    // The map id doubles as an index into the built-in names; an id outside that list is looked up
    // by its mission instead.
    if (id >= 0 && maps && static_cast<size_t>(id) < maps->size()) mapLabel->set_text(At(maps, id));
    else mapLabel->set_text(data::MissionBox::FindMissionById(oh->tempMap->missionId).title);
  }
  if (!bonusesGrid) return;
  VGUITools::removeAllChildren(bonusesGrid->gameObject(), true);
  if (bcs != nullptr)
    for (size_t i = 0; i < bcs->sumBonusesTex.size(); ++i) {
      SceneObject& row = Tools::AddChild(bonusesGrid->gameObject(), "bonus" + std::to_string(i));
      Tools::AddWidget<engine::ui::TextureWidget>(row, "tx").set_mainTexture(bcs->sumBonusesTex[i]);
      // The textures set the number of rows. With three textures and two strings the third row
      // gets an empty label.
      Tools::AddWidget<engine::ui::Label>(row, "label").set_text(i < bcs->sumBonusesStr.size() ? bcs->sumBonusesStr[i] : "");
    }
  bonusesGrid->Reposition();
}

// ---- level page

void EndBattlePageLevel::OnEnable() {
  if (!_shown && _menu) {
    _shown = true;
    Restart();
  }
  // Runs on each enabling, so the level-up view doesn't depend on the routine having reached its
  // end. Repeating it just sets the same texts again.
  FinalState();
}

void EndBattlePageLevel::Restart() {
  if (_menu) endGameStats = _menu->endGameStats();
  exp = endGameStats.deltaExp;
  // Levels are stored from zero and shown from one: a stored 4 reads as level 5, and the prizes
  // announced below belong to level 6.
  if (yourLevelLabel) yourLevelLabel->set_text(Localize::T("player_level") + std::to_string(endGameStats.playerLevel + 1));
  if (nearLevelPrizesLabel) nearLevelPrizesLabel->set_text(Localize::Format("ui_nextlevelitems", endGameStats.playerLevel + 2));
  Show(actualLevel.get(), true);
  // Must be set before the routine starts, which measures from it. Real time keeps the page going
  // when game time is slowed or stopped.
  startTime = engine::Time::realtimeSinceStartup();
  finished = false;
  StartRoutine(LevelRoutine());
  FillNextLevelItems();
}

engine::Routine EndBattlePageLevel::LevelRoutine() {
  // Fewer experience points than seconds: the page fills in one second.
  if (exp == 0 || showFullTime / static_cast<float>(exp) > 1) showFullTime = 1;
  float a = 0;
  while (a < 1) {
    // The cap at 1 makes the loop end on the first frame at or past the full time.
    a = std::min(1.0f, (engine::Time::realtimeSinceStartup() - startTime) / showFullTime);
    co_await engine::NextFrame();
  }
  FinalState();
  finished = true;
}

void EndBattlePageLevel::FinalState() {
  // Without a level gained, the view of the current level stays.
  if (endGameStats.playerLevel >= endGameStats.newLevel) return;
  Show(newLevel.get(), true);
  Show(actualLevel.get(), false);
  const int bonus = Vexel::GPS ? static_cast<int>(Vexel::GPS->newLevelBonus) : 0;
  if (newLevelLabel) newLevelLabel->set_text(Localize::Format("ui_levelnew", endGameStats.newLevel + 1, bonus));
  if (newLevelPrizesLabel) newLevelPrizesLabel->set_text(Localize::Format("ui_newlevelitems"));
}

// Lists what unlocks in the levels above the current one, up to the level after the one reached.
// Needed levels count from one, unlike the stored ones: stored level 4 with no gain gives low 5
// and top 6, so just level 6 items; a rise to stored 6 gives top 7, so levels 6 and 7.
void EndBattlePageLevel::FillNextLevelItems() {
  const InventoryScript* is = Vexel::IS.get();
  if (!bonusesContainer || is == nullptr) return;
  // Restart can be called again, so the old cells go first to avoid duplicates.
  VGUITools::removeAllChildren(bonusesContainer->gameObject(), true);
  const int low = endGameStats.playerLevel + 1;
  const int top = std::max(endGameStats.newLevel, endGameStats.playerLevel + 1) + 1;
  auto add = [&](FastInventar fi, int need) {
    if (!(low < need && need <= top)) return;
    SceneObject& cell = Tools::AddChild(bonusesContainer->gameObject(),
                                        (fi.Type == InventarType::items ? "item" : "weapon") + std::to_string(fi.Num));
    auto& icon = cell.AddComponent<ItemDescIcon>();
    icon.tx = &Tools::AddWidget<engine::ui::TextureWidget>(cell, "tx", 2);
    icon.countLabel = &Tools::AddWidget<engine::ui::Label>(cell, "count", 4);
    icon.countAsTitle = true;
    // Comes last so that the icon already has its texture, label and title mode when it receives
    // the item.
    icon.set_fi(fi);
  };
  // Items and weapons pass through the same level window; hidden ones are left out.
  for (const auto& item : is->itemDesc)
    if (item && !item->Hidden) add(FastInventar(InventarType::items, item->id), item->needLevel);
  for (const auto& w : is->weaponParams)
    if (w && !w->hidden) add(FastInventar(InventarType::weapons, w->id), w->needLevel());
  bonusesContainer->Reposition();
}

// ---- card page

bool EndBattleCard::active() const { return prize.fi.Type != InventarType::none && static_cast<int>(prize.fi.Type) != 0; }

void EndBattleCard::ShowLock(bool shown) { Show(lockSprite.get(), shown); }

void EndBattleCard::Give(const FastInventarCnt& gift) {
  // Kept even if there is no card object to draw on, since active() judges by the prize.
  prize = gift;
  if (!card) return;
  if (const auto& draw = EndBattleCells::links().drawCardPrize) draw(*card, gift);
  else Missing("drawCardPrize");
}

// Turns a card at most once and refuses while its lock is showing, so a caller has to unlock
// first. The mark is set before the hook is looked up, so a missing hook isn't tried again for
// this card.
void EndBattleCard::RotateFace() {
  if (turned || (lockSprite && lockSprite->activeSelf())) return;
  turned = true;
  if (!card) return;
  if (const auto& rotate = EndBattleCells::links().rotateCard) rotate(*card);
  else Missing("rotateCard");
}

// An empty list counts as not yet arrived, so the routines that wait on this go on waiting while
// there are no gifts.
bool EndBattlePageCards::GiftsArrived() { return Vexel::BCS && !Vexel::BCS->endGameGift.empty(); }

void EndBattlePageCards::OnEnable() {
  if (!_started && _menu) {
    _started = true;
    _endGameStats = _menu->endGameStats();
    _exp = _endGameStats.deltaExp;
    // The member Show() hides the free helper inside this class, hence the qualified name.
    vexel::Show(_cardsAdvButton, false);
  }
  if (_started)
    _setup = data::VexelTask::StartSingleCoroutine(
        _setup, data::MethodCallback(this, &EndBattlePageCards::WaitCardsAndSetup, "WaitCardsAndSetup"), this);
}

void EndBattlePageCards::Update() {
  if (_setup) _setup->WatchDog(30);
}

// Locks the cards, waits for the gifts, deals them out by index and unlocks those that got a real
// prize. It can run again on the same page: the turned marks aren't reset, so cards already turned
// over don't turn again.
engine::Routine EndBattlePageCards::WaitCardsAndSetup() {
  for (EndBattleCard& c : _cards) {
    c.ShowLock(true);
    c.colorize = false;
  }
  while (!GiftsArrived()) co_await engine::NextFrame();
  const auto& gifts = Vexel::BCS->endGameGift;
  int real = 0;
  // Gifts beyond the number of cards are not dealt, and cards beyond the number of gifts keep the
  // prize they had.
  for (size_t i = 0; i < gifts.size() && i < _cards.size(); ++i) _cards[i].Give(gifts[i]);
  for (const FastInventarCnt& g : gifts)
    if (g.fi.Type != InventarType::none) ++real;
  // Shown again after a toggle away, the page sets up anew but counts the spin once.
  if (!_spinSent) {
    _spinSent = true;
    VexelAnalytics::SendStat("spin", {{"t", engine::Value(real)}});
  }
  // A card with an empty prize stays locked and is what the advert can open later.
  for (EndBattleCard& c : _cards) c.ShowLock(!c.active());
}

void EndBattlePageCards::Show() { StartRoutine(TurnCards()); }

// Turns the unlocked cards one after another. The wait is repeated here because the button can be
// pressed before the gifts are in.
engine::Routine EndBattlePageCards::TurnCards() {
  while (!GiftsArrived()) co_await engine::NextFrame();
  const bool someLocked = std::any_of(_cards.begin(), _cards.end(), [](const EndBattleCard& c) { return !c.active(); });
  // The advert for the remaining cards is offered if there is a locked one and the match brought
  // experience.
  vexel::Show(_cardsAdvButton, someLocked && _exp > 0);
  for (EndBattleCard& c : _cards) {
    // Skipped before the pause, so locked cards cost no time: with prizes on cards 0, 1 and 3 the
    // turns start at about 0, 0.5 and 1 second.
    if (!c.active()) continue;
    c.RotateFace();
    co_await engine::WaitForSeconds(0.5);
  }
}

void EndBattlePageCards::GetAllEndbattleCards() {
  const float pause = Vexel::GPS ? static_cast<float>(Vexel::GPS->deltaVideoTime) : 0.0f;
  // The advert and the request for the extra cards both answer later, so each callback checks
  // through this reference that the page still exists.
  engine::Ref<EndBattlePageCards> self(this);
  XADS::ShowWithCb(
      "rewardedVideo", pause,
      [self](bool ok) {
        if (!ok || !self || !Vexel::GPS) return;
        Vexel::GPS->SendExtraCards([self] {
          if (self) self->ActivateLastCards();
        });
        // Hidden once the request is out, without waiting for its answer, so the same advert can't
        // be asked for twice.
        vexel::Show(self->_cardsAdvButton, false);
      },
      "end_battle_open_all_cards");
}

void EndBattlePageCards::ActivateLastCards() { StartRoutine(TurnLastCards()); }

engine::Routine EndBattlePageCards::TurnLastCards() {
  for (size_t i = 0; i < _cards.size(); ++i) {
    EndBattleCard& c = _cards[i];
    if (c.active()) continue;
    // The conditional yields a temporary copy whose life the reference extends, so it stays valid
    // over the wait below. It is taken anew for each card, and a battle controller gone meanwhile
    // just gives an empty list.
    const auto& gifts = Vexel::BCS ? Vexel::BCS->endGameGift : std::vector<FastInventarCnt>{};
    if (i < gifts.size()) c.Give(gifts[i]);
    // Has to come before the turn, because RotateFace() does nothing on a locked card.
    c.ShowLock(false);
    c.RotateFace();
    co_await engine::WaitForSeconds(0.5);
  }
}

// ---- widgets

namespace {

using battleui::Widget;

template <class F>
engine::ui::Button& MakeButton(SceneObject& parent, std::string name, float x, float y, F&& onClick) {
  return battleui::SizedButton(parent, std::move(name), x, y, 140, 50, std::forward<F>(onClick));
}

engine::ui::Grid& MakeGrid(SceneObject& parent, std::string name, float x, float y) {
  SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.transform().set_localPosition(engine::Vector3(x, y, 0));
  auto& g = o.AddComponent<engine::ui::Grid>();
  g.cellWidth = 120;
  g.cellHeight = 60;
  g.maxPerLine = 4;
  return g;
}

// One row of four cells a page, clipped to that row and scrolled sideways.
PagePanel& MakePagePanel(SceneObject& parent, std::string name, float x, float y) {
  SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.transform().set_localPosition(engine::Vector3(x, y, 0));
  auto& panel = o.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.clipSoftness = {0, 0};
  auto& pages = o.AddComponent<PagePanel>();
  pages.w = 120;
  pages.h = 60;
  pages.cols = 4;
  pages.rows = 1;
  const float width = pages.w * static_cast<float>(pages.cols);
  // Centre and size of the visible row: 4 cells of 120 give a width of 480, so the centre is at
  // 240, -30 and the region runs right and down from the panel's origin.
  panel.baseClipRegion = {width / 2, -pages.h / 2, width, pages.h};
  pages._view = &o.AddComponent<engine::ui::ScrollView>();
  return pages;
}

// Pages start inactive, so their OnEnable waits until the builder has set `_menu` and the widgets.
SceneObject& Page(SceneObject& menu, std::string name) {
  SceneObject& o = Tools::AddChild(menu, std::move(name));
  o.SetActive(false);
  return o;
}

}  // namespace

void BuildEndBattleMenu(SceneObject& root) {
  SceneObject& o = Tools::AddChild(root, EndBattleMenu::kName);
  // Switched off before the components are added, so Awake runs on the first Open(), when pages,
  // toggles and chat are all linked.
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>().set_depth(1150);
  auto& menu = o.AddComponent<EndBattleMenu>();
  EndBattleMenu* m = &menu;

  SceneObject& scoresPage = Page(o, "scoresPage");
  auto& scores = scoresPage.AddComponent<EndBattlePageScores>();
  scores._menu = m;
  scores.titleLabel = &Widget<engine::ui::Label>(scoresPage, "title", 0, 200, 600, 50);
  scores.modeLabel = &Widget<engine::ui::Label>(scoresPage, "mode", 0, 150, 400, 30);
  scores.mapLabel = &Widget<engine::ui::Label>(scoresPage, "map", 0, 110, 400, 30);
  scores.bonusesGrid = &MakeGrid(scoresPage, "bonuses", -250, 50);

  SceneObject& levelPage = Page(o, "levelPage");
  auto& level = levelPage.AddComponent<EndBattlePageLevel>();
  level._menu = m;
  level.actualLevel = &Tools::AddChild(levelPage, "actualLevel");
  level.newLevel = &Tools::AddChild(levelPage, "newLevel");
  level.newLevel->SetActive(false);
  level.yourLevelLabel = &Widget<engine::ui::Label>(*level.actualLevel, "yourLevel", 0, 200, 400, 40);
  level.nearLevelPrizesLabel = &Widget<engine::ui::Label>(*level.actualLevel, "nearLevelPrizes", 0, 150, 400, 30);
  level.newLevelLabel = &Widget<engine::ui::Label>(*level.newLevel, "newLevelText", 0, 200, 400, 40);
  level.newLevelPrizesLabel = &Widget<engine::ui::Label>(*level.newLevel, "newLevelPrizes", 0, 150, 400, 30);
  level.bonusesContainer = &MakePagePanel(levelPage, "nextLevelItems", -250, 50);

  SceneObject& progressPage = Page(o, "progressPage");
  BuildProgressPage(progressPage, *m);

  SceneObject& cardsPage = Page(o, "cardsPage");
  auto& cards = cardsPage.AddComponent<EndBattlePageCards>();
  cards._menu = m;
  // Five cards 150 apart around the centre, at x = -300, -150, 0, 150 and 300.
  for (int i = 0; i < 5; ++i) {
    SceneObject& card = Widget<engine::ui::Sprite>(cardsPage, "card" + std::to_string(i), -300 + 150.0f * i, 40, 120, 160).gameObject();
    EndBattleCard c;
    c.card = &card;
    c.lockSprite = &Widget<engine::ui::Sprite>(card, "lock", 0, 0, 120, 160).gameObject();
    cards._cards.push_back(c);
  }
  EndBattlePageCards* page = &cards;
  cards._cardsAdvButton = &MakeButton(cardsPage, "cardsAdvButton", 0, -120, [page] { page->GetAllEndbattleCards(); });

  // The order is that of the tabs, and toggle i belongs to page i. The cards page must stay last:
  // Awake looks for the cards there and SelectTab ties the cards button to that place.
  menu.pages = {&scoresPage, &levelPage, &progressPage, &cardsPage};
  for (size_t i = 0; i < menu.pages.size(); ++i) {
    auto& s = Widget<engine::ui::Sprite>(o, "pageToggle" + std::to_string(i), -150 + 100.0f * i, 260, 60, 30);
    Tools::AddWidgetCollider(s.gameObject());
    auto& t = s.gameObject().AddComponent<engine::ui::Toggle>();
    // A shared group makes the toggles exclusive: switching one on switches the others off.
    t.group = 32;
    // A pointer copied into the callback, since the reference ends with this pass of the loop.
    engine::ui::Toggle* tp = &t;
    t.onChange.Add(engine::ui::Callback(&menu, "onToggle" + std::to_string(i), [m, tp] { m->onToggle(*tp); }));
    menu._pageToggles.emplace_back(&t);
  }
  menu.okButton = &MakeButton(o, "okButton", 350, -250, [m] { m->onNext(); });
  menu.cardsButton = &MakeButton(o, "cardsButton", 350, -250, [m] { m->onCardsButtonClick(); });
  menu._exitButton = &MakeButton(o, "exitButton", 350, -180, [m] { m->onExit(); });
  // Appears when the player starts turning the cards, see onCardsButtonClick().
  menu._exitButton->gameObject().SetActive(false);
  MakeButton(o, "rewardButton", -350, -250, [m] { m->onReward(); });
  SceneObject& chatBox = Tools::AddChild(o, "chat");
  chatBox.transform().set_localPosition(engine::Vector3(-350, 0, 0));
  auto& chat = chatBox.AddComponent<HUDChat>();
  chat.temporaryMessages = false;  // the whole match's log stays while the menu is open
  auto& text = Widget<engine::ui::Label>(chatBox, "text", 0, 0, 250, 300);
  text.set_trueTypeFont(engine::ui::Font::Load("ui/fonts/vexel-sans.json"));
  text.set_fontSize(20);
  chat.textLabel = &text;
  menu.chat = &chat;
  if (const BattleUiHooks& hooks = BattleUiHooks::links(); BattleUiHooks::Has(hooks.placeEndBattleChat, "placeEndBattleChat"))
    hooks.placeEndBattleChat(chat);
}

}  // namespace vexel
