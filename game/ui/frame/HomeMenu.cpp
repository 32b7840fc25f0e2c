/*
 * Runs the home screen: profile, rank bar, task marks, pack and offer tiles, the free case and the
 * squad look. Start does the one-time loading and requests, while Refresh brings the display up to
 * date and runs from both Start and OnEnable once the game parameters exist. Update polls the
 * ready button and the free case group. Many clicks open a tab through the menu shell, and
 * features owned elsewhere are reached through MenuHooks. Joining and leaving a squad switch the
 * same set of objects in opposite directions.
 */
#include "game/ui/frame/HomeMenu.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/prefs/Prefs.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/TaskBox.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

engine::Ref<HomeMenu> HomeMenu::Instance;

namespace {

MenuHooks& H() { return MenuHooks::hooks(); }

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void Open(std::string_view tab) {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab(tab, true);
}

// The free case label and the case counter are shown and hidden through their parent, so that what
// surrounds the label goes with it. Null when there is no label or no parent.
engine::SceneObject* Parent(const engine::Ref<engine::ui::Label>& label) {
  if (!label) return nullptr;
  engine::Transform* parent = label->transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

// Whole seconds as "ui_timerformatMinutes" with minutes and seconds.
std::string Minutes(long long seconds) {
  // 125 seconds are passed on as 2 and 5.
  return Localize::Format("ui_timerformatMinutes", seconds / 60, seconds % 60);
}

// Seconds by the device's own clock, used for the battle pass; the free case countdown takes the
// server's time instead.
double LocalNow() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

}  // namespace

// ---- life

void HomeMenu::Awake() {
  Instance = this;
  if (Cam) Cam->BackToDefault();
  // The first child of the right column is taken as the news object, which the squad look hides,
  // so the order of children in the scene matters.
  if (rightMenuButtons && rightMenuButtons->transform().childCount() > 0)
    _newsObject = &rightMenuButtons->transform().GetChild(0)->gameObject();
  if (_openFreeCaseButton) {
    HomeMenu* self = this;
    _openFreeCaseButton->onClick.Set(engine::ui::Callback(this, "OnFreeCaseClick", [self] { self->OnFreeCaseClick(); }));
  }
}

void HomeMenu::OnDestroy() {
  // Cleared only while it still points here, so destroying an old menu does not wipe the reference
  // to a newer one.
  if (Instance.get() == this) Instance = nullptr;
}

void HomeMenu::Start() {
  GameParamsScript* gps = Vexel::GPS.get();
  // Without the game parameters none of the setup below happens, and neither OnEnable nor Update
  // makes up for the one-time parts.
  if (!gps) return;
  MenuHooks& h = H();
  if (ServerScript* ss = Vexel::SS.get()) {
    // The reference is tested when the assets arrive, because the menu may be gone by then.
    engine::Ref<HomeMenu> self(this);
    ss->require("Assets2", [self] {
      if (self) self->LoadRanksTextures();
    });
    ss->require("Assets6");
  }
  online::OnlineManager::RefreshBanList();
  // The network and the chat service.
  DizuvoNetwork::set_offlineMode(false);
  if (online::OnlineManager::Instance) online::OnlineManager::Instance->ConnectSilent();
  MenuHooks::Call(h.chatLoginToService, "chatLoginToService");
  if (version) {
    const auto& settings = DizuvoNetwork::S().clientSettings;
    // Without client settings the text simply ends after the O.
    version->set_text("2.7.0." + std::to_string(ObjectsHolderScript::kBuildNumber) + " O" +
                      (settings ? settings->OnlineVersion : std::string()));
  }
  const bool russian = gps->locale() == GameParamsScript::LocaleEnum::ru_RU;
  Show(vkLink, russian);
  Show(instaLink, !russian);
  // The routine may still be waiting for prices when the next line lays out the column, so it lays
  // the column out again at its own end.
  StartRoutine(_ShowValidPacks());
  if (leftMenuButtons) leftMenuButtons->Reposition();
  MenuHooks::Call(h.newsPreload, "newsPreload");
  MenuHooks::Call(h.marketPreload, "marketPreload");
  // Asked only for a clan member. The stored cc_top goes along with the request, and onClanProbe
  // compares the answer with the same value.
  if (gps->clan() && Vexel::SS) {
    engine::Ref<HomeMenu> self(this);
    Vexel::SS->Request(static_cast<int>(ServerRequestCode::ClanChatProbe),
                       {{"cid", std::to_string(gps->clanId())},
                        {"mid", std::to_string(engine::Prefs::GetInt("cc_top", 0))}},
                       [self](const std::string& answer) {
                         if (self) self->onClanProbe(answer);
                       },
                       false);
  }
  Refresh();
  gps->ToggleBattlepassMarker();
  HotMarker::ToggleMark("freeVideoPack", MenuHooks::Call(h.freeKitWatchTimerExpired, "freeKitWatchTimerExpired"));
  MenuHooks::Call(h.marketPreload, "marketPreload");
  if (_battlepassEndTimer) MenuHooks::Call(h.seasonTimerSetUp, "seasonTimerSetUp", *_battlepassEndTimer, gps->nextBP);
}

void HomeMenu::LoadRanksTextures() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) return;
  const std::vector<int> ratings = gps->playerRating();
  // Ratings are indexed by game type, and a type beyond the list counts as 0: with 10 entries type
  // 8 gets its own rating and type 18 gets 0.
  auto rating = [&](size_t gameType) { return gameType < ratings.size() ? ratings[gameType] : 0; };
  if (!Vexel::RM) return;
  if (_bombRatingTexture) _bombRatingTexture->set_mainTexture(Vexel::RM->ligaTexForRating(rating(8), 8));
  if (_blitzRatingTexture) _blitzRatingTexture->set_mainTexture(Vexel::RM->ligaTexForRating(rating(18), 18));
}

void HomeMenu::onClanProbe(const std::string& answer) {
  int value = 0;
  try {
    size_t used = 0;
    value = std::stoi(answer, &used);
    // stoi stops at the first character that is no digit, so "12abc" would pass as 12; comparing
    // the length turns it into 0. Empty text and numbers too large for an int throw and end as 0
    // as well.
    if (used != answer.size()) value = 0;
  } catch (...) {
    value = 0;
  }
  // This only switches the mark on. The stored value is not changed here, so the same answer
  // lights it again at the next probe.
  if (value > engine::Prefs::GetInt("cc_top", 0)) HotMarker::ToggleMark("clan_menu/chat", true);
}

void HomeMenu::OnEnable() {
  // The menu can be enabled before the game parameters exist; Start then does the first refresh.
  if (Vexel::GPS) Refresh();
}

void HomeMenu::Refresh() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) return;
  MenuHooks& h = H();
  if (Cam) Cam->BackToLastPos();
  if (MainMenu* menu = MainMenu::meinMenu(); menu && camera) menu->set_roomCamera(camera.get());
  InvalidateTasks();
  RefreshGameMode();
  MainMenu::ApplyDress();
  RefreshRanking();
  if (MenuHooks::Call(h.hasFreeGift, "hasFreeGift")) HotMarker::ToggleMark("epicshop_menu/free", true);
  // Restores the squad look when the menu comes up during a squad. PlayerJoinSquad returns at once
  // if its panel is already on.
  if (MainMenu::isSquad()) PlayerJoinSquad();
  MenuHooks::Call(h.updateStandsLocal, "updateStandsLocal");
  const double now = LocalNow();
  // The flag also gates the end timer: with 4.9 days left the cut gives 4 and the timer shows,
  // with exactly 5 days it stays hidden.
  const bool active = gps->IsBattlepassActive(now);
  if (_battlepassButton) _battlepassButton->gameObject().SetActive(active);
  // Whole days left, cut towards zero.
  if (_battlepassEndTimer) _battlepassEndTimer->SetActive(active && std::trunc((gps->nextBP - now) / 86400.0) < 5);
  if (_customizeLoadoutText) _customizeLoadoutText->set_text(Localize::T("ui_settingsbuttonopt"));
  TryShowCaseCounter();
}

void HomeMenu::OnDisable() {
  if (MainMenu::isSquad()) DisplayReadyState();
}

void HomeMenu::Update() {
  GameParamsScript* gps = Vexel::GPS.get();
  MenuHooks& h = H();
  if (MainMenu::isSquad() && readyBtnLabel && gps) {
    const int type = MenuHooks::Call(h.squadGameType, "squadGameType");
    // For these two game types a lock replaces the button's caption with the time left, so 90
    // seconds reach the text as 1 and 30. The caption is set every frame, so it returns by itself
    // once the lock ends.
    if ((type == 18 || type == 8) && gps->competitiveIsLocked()) {
      readyBtnLabel->set_text(Minutes(gps->GetBanTimeSpan().count()));
    } else {
      readyBtnLabel->set_text(Localize::T("ui_readybtn"));
    }
  }
  // A visible group is kept up to date each frame. A hidden one is brought up two seconds after an
  // ad is ready, and freeCaseScheduled_ keeps the frames in between from scheduling it again.
  engine::SceneObject* group = Parent(_openFreeCaseLabel);
  if (group && group->activeInHierarchy()) {
    FreeCaseStateUpdate();
  } else if (!MainMenu::isSquad() && XADS::IsReady("") && !freeCaseScheduled_) {
    freeCaseScheduled_ = true;
    Invoke("ShowOpenFreeCaseLabel", 2);
  }
}

void HomeMenu::SetFreeCaseGroup(bool on) {
  if (engine::SceneObject* group = Parent(_openFreeCaseLabel)) group->SetActive(on);
}

void HomeMenu::ShowOpenFreeCaseLabel() {
  // Cleared before the test, so that Update can schedule another try if this one fails. The
  // conditions are tested again because a squad may have been joined or the ad lost during the
  // delay.
  freeCaseScheduled_ = false;
  if (!MainMenu::isSquad() && XADS::IsReady("")) SetFreeCaseGroup(true);
}

void HomeMenu::FreeCaseStateUpdate() {
  MenuHooks& h = H();
  // One of three states results: an available case shows the open caption, a later opening time
  // shows a countdown, and a time already reached without an available case hides the whole group.
  if (MenuHooks::Call(h.freeCaseAvailable, "freeCaseAvailable")) {
    if (_openFreeCaseLabel) {
      _openFreeCaseLabel->gameObject().SetActive(true);
      _openFreeCaseLabel->set_text(Localize::T("ui_open"));
    }
    if (_openFreeCaseTimerLabel) _openFreeCaseTimerLabel->gameObject().SetActive(false);
    return;
  }
  const long long serverNow = Vexel::SS ? Vexel::SS->getUTC().time_since_epoch().count() : 0;
  // Both times are taken as seconds: an opening time 125 ahead of the server's clock shows as 2
  // and 5.
  const long long left = MenuHooks::Call(h.freeCaseNextOpenTime, "freeCaseNextOpenTime") - serverNow;
  if (left <= 0) {
    SetFreeCaseGroup(false);
    return;
  }
  // The label and the timer share one parent, so only the label itself is hidden here; hiding the
  // group would take the countdown with it.
  if (_openFreeCaseLabel) _openFreeCaseLabel->gameObject().SetActive(false);
  if (_openFreeCaseTimerLabel) {
    _openFreeCaseTimerLabel->gameObject().SetActive(true);
    _openFreeCaseTimerLabel->set_text(Minutes(left));
  }
}

void HomeMenu::TryShowCaseCounter() {
  if (!_caseCounterLabel || !Vexel::IS || !Vexel::GPS) return;
  const auto& owned = Vexel::GPS->inventarItems;
  long long sum = 0;
  const auto& items = Vexel::IS->itemDesc;
  // Descriptions and owned amounts are matched by index, and the loop ends with the shorter list.
  for (size_t i = 0; i < items.size() && i < owned.size(); ++i) {
    const auto* item = dynamic_cast<const CaseDescObj*>(items[i].get());
    // The cast gives null for items that are no cases. Cases that expire or have no collection are
    // left out, so owning 2 and 3 of two fitting kinds shows 5.
    if (item && item->ExpireTime == 0 && item->HasCollection()) sum += owned[i];
  }
  if (engine::SceneObject* badge = Parent(_caseCounterLabel)) badge->SetActive(sum > 0);
  // At 0 the badge is hidden and the old text stays in it unseen.
  if (sum > 0) _caseCounterLabel->set_text(std::to_string(sum));
}

// ---- player

void HomeMenu::UpdateName() {
  if (nickname && Vexel::GPS) nickname->set_text(Vexel::GPS->playerName());
}

void HomeMenu::UpdateProfileCustoms() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) return;
  if (titul) titul->set_text(gps->GetTitul(gps->curTitul, gps->playerLevel()));
  // Sprites are named by the avatar's number, so avatar 12 uses the sprite "12".
  if (avatar) avatar->set_spriteName(std::to_string(gps->curAvatar));
}

void HomeMenu::RefreshRanking() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) return;
  UpdateName();
  UpdateProfileCustoms();
  if (rank.label) rank.label->set_text(engine::Format("{0}", gps->playerLevel()));
  // With 250 gained out of 1000 the label reads 250/1000 and the bar is filled to 0.25.
  const int cur = ObjectsHolderScript::GetExpFromLevelUp(gps->playerLevelIndex, gps->playerExp);
  const int need = ObjectsHolderScript::GetExpToLevelUp(gps->playerLevelIndex, gps->playerExp);
  if (rank.progressLabel) rank.progressLabel->set_text(std::to_string(cur) + "/" + std::to_string(need));
  // A level without a span (the last one) shows a full bar.
  if (rank.progress)
    rank.progress->set_fillAmount(need > 0 ? static_cast<float>(cur) / static_cast<float>(need) : 1.0f);
}

// ---- tasks

void HomeMenu::InvalidateTasks() {
  std::vector<std::shared_ptr<data::TaskDesc>> tasks = data::TaskBox::selectTasks();
  for (const auto& task : tasks) {
    // Clan tasks do not light marks here, and empty entries are passed over.
    if (!task || task->grp_id == data::TaskDesc::CLAN_TASK) continue;
    // Marks are lit only in the first pass after creation or after UpgradeTasks. Later refreshes
    // renew the list without lighting them again.
    if (task->isFinished() && !_hotMarked) {
      if (task->grp_id == data::TaskDesc::CONTRACTS) HotMarker::ToggleMark("contract", true);
      if (task->grp_id == data::TaskDesc::ACHIEVEMENTS) HotMarker::ToggleMark("achievment", true);
      HotMarker::ToggleMark("tasks_menu", true);
      HotMarker::ToggleMark("daily", true);
      // One finished task is enough for the general marks, so the search ends with the first, and
      // of the two group marks only that task's own can light.
      break;
    }
  }
  // The list is moved away here, so the loop above has to come first and nothing below may use
  // tasks.
  if (Vexel::OH) Vexel::OH->tasks = std::move(tasks);
  _hotMarked = true;
  if (rightMenuButtons) {
    rightMenuButtons->sorting = engine::ui::Sorting::Vertical;
    rightMenuButtons->Reposition();
  }
  MenuHooks::Call(H().validateTasks, "validateTasks");
}

void HomeMenu::UpgradeTasks() {
  // InvalidateTasks sets this flag at its end, so it must be cleared first for newly finished
  // tasks to light their marks.
  _hotMarked = false;
  InvalidateTasks();
}

void HomeMenu::onClanTaskProbe(const std::string& answer) {
  // With exceptions off, broken text gives a discarded value, which is no array and so takes the
  // same way out as JSON of the wrong shape.
  const auto json = nlohmann::json::parse(answer, nullptr, false);
  if (!json.is_array()) {
    engine::Log::Warning("HomeMenu: a clan task answer that is no array is ignored");
    return;
  }
  for (const auto& row : json) {
    // A malformed row is skipped by itself and the remaining rows still count.
    if (!row.is_object() || !row.contains("task") || !row["task"].is_number_integer() || !row.contains("progress") ||
        !row["progress"].is_number_integer())
      continue;
    // A row with task 5 and progress 3 sets the first progress entry of task 5 to 3. An unknown id
    // or a task without progress entries is ignored.
    const auto task = data::TaskBox::FindTaskById(row["task"].get<int>());
    if (task && !task->progress.empty()) task->progress[0] = row["progress"].get<int>();
  }
}

void HomeMenu::ShowTask(const std::shared_ptr<data::TaskDesc>& desc) {
  if (!desc) return;
  ModalChild* dialog = Plex2UI::FindModal(static_cast<int>(desc->type) == 10 ? "dialog_tasks" : "dialog_storytasks");
  if (dialog) MenuHooks::Call(H().openTaskDialog, "openTaskDialog", dialog->gameObject(), desc);
}

// ---- packs

void HomeMenu::ShowPack(const std::shared_ptr<PackInfo>& info) {
  if (!info) return;
  // Packs of this type have no dialog of their own and lead to the bank.
  if (info->type == 3) {
    MainMenu::ShowBank();
    return;
  }
  ModalChild* dialog = Plex2UI::FindModal(info->type == 128 ? "dialog_starterpack" : "dialog_pack");
  if (!dialog) return;
  // The pack is handed over before the dialog is switched on, so code that runs on enabling
  // already finds it. ShowOffer keeps the same order.
  MenuHooks::Call(H().setDialogPack, "setDialogPack", dialog->gameObject(), info);
  dialog->gameObject().SetActive(true);
}

// Null means that the type has no dialog. _ShowValidPacks asks here too, so that no tile is made
// for an offer which ShowOffer could not open.
const char* HomeMenu::OfferDialogName(int type) {
  // Spelled out so that a search for a dialog's name finds its opener.
  static constexpr std::pair<int, const char*> kDialogs[] = {
      {1, "dialog_offer_1"}, {2, "dialog_offer_2"}, {3, "dialog_offer_3"}};
  for (const auto& [t, name] : kDialogs)
    if (t == type) return name;
  return nullptr;
}

void HomeMenu::ShowOffer(const std::shared_ptr<Offer>& offer) {
  if (!offer) return;
  const char* name = OfferDialogName(offer->type);
  // A type without a name and a dialog that is not found end in the same warning.
  ModalChild* dialog = name ? Plex2UI::FindModal(name) : nullptr;
  if (!dialog) {
    engine::Log::Warning("HomeMenu: no dialog for offer " + std::to_string(offer->id) + " of type " +
                         std::to_string(offer->type));
    return;
  }
  MenuHooks::Call(H().setDialogOffer, "setDialogOffer", dialog->gameObject(), offer);
  dialog->gameObject().SetActive(true);
}

engine::Routine HomeMenu::_ShowValidPacks() {
  while (!Vexel::SN || !Vexel::SN->isPriceReady()) co_await engine::WaitForSeconds(1);
  // Reached only when prices are ready, polled once a second. The column is then filled in order
  // with packs, one unlock tile and offers, and tiles are added only while it has fewer than four
  // children.
  static const std::vector<int> kTypes = {128, 3};
  const std::vector<PackBox::Pack> packs = PackBox::list(&kTypes, true);
  MenuHooks& h = H();
  // Counted anew on each call, since objects already in the column take up places too.
  auto count = [this] { return leftMenuButtons ? leftMenuButtons->transform().childCount() : 0; };
  auto tile = [&](const std::shared_ptr<engine::Template>& from, const PackBox::Pack& pack, size_t i) -> bool {
    if (!from || !leftMenuButtons) return false;
    engine::SceneObject* made = engine::Instantiate(*from);
    if (!made) return false;
    made->transform().SetParent(&leftMenuButtons->transform(), false);
    MenuHooks::Call(h.setTilePack, "setTilePack", *made, pack);
    // Heights fall with the place in the list, -1 for the first entry and -3 for the third, to
    // match the vertical sorting set at the end.
    made->transform().set_position(engine::Vector3(0, -static_cast<float>(i + 1), 0));
    return true;
  };
  bool starter = false;
  for (size_t i = 0; i < packs.size() && leftMenuButtons && count() < 4; ++i) {
    const PackBox::Pack& pack = packs[i];
    // A type 128 pack needs no feature flag; the other type does. The first 128 ends this loop
    // and, through starter, keeps the next one from running.
    if (!pack || (pack->type != 128 && !pack->feature)) continue;
    tile(packTile, pack, i);
    if (pack->type == 128) {
      starter = true;
      break;
    }
  }
  for (size_t j = 0; !starter && j < packs.size() && leftMenuButtons && count() <= 3; ++j) {
    const PackBox::Pack& pack = packs[j];
    // Only a type 3 pack whose first item is exactly FastInventar(7, 0) qualifies; the check for
    // empty items must come before items[0].
    if (!pack || pack->type != 3 || pack->items.empty() || pack->items[0] != FastInventar(7, 0)) continue;
    // The first match decides: if it is not valid, no further pack is tried. Only a tile that
    // could not be made lets the search go on.
    if (!PackBox::ValidateType3(*pack)) break;
    if (tile(gunsUnlockTile, pack, j)) break;
  }
  // Offers of the kinds that have a dialog fill the column's free places.
  size_t row = packs.size();
  // A full column or a lacking template ends the loop, while an offer without a dialog or without
  // time left is merely skipped.
  for (const std::shared_ptr<Offer>& offer : OfferBox::list(true)) {
    if (!leftMenuButtons || count() >= 4 || !offerTile) break;
    if (!offer || !OfferDialogName(offer->type) || offer->expireSeconds <= 0) continue;
    engine::SceneObject* made = engine::Instantiate(*offerTile);
    if (!made) break;
    made->transform().SetParent(&leftMenuButtons->transform(), false);
    MenuHooks::Call(h.setTileOffer, "setTileOffer", *made, offer);
    // row starts at the number of packs, so offers come below any pack tile: after 5 packs the
    // first offer is at -6.
    made->transform().set_position(engine::Vector3(0, -static_cast<float>(++row), 0));
  }
  if (leftMenuButtons) {
    leftMenuButtons->sorting = engine::ui::Sorting::Vertical;
    leftMenuButtons->Reposition();
  }
}

void HomeMenu::NotifyUpdate() {
  if (!leftMenuButtons) return;
  for (engine::Transform* child : leftMenuButtons->transform().children())
    MenuHooks::Call(H().validateTile, "validateTile", child->gameObject());
  // Laid out after the hook has seen every tile, so that its changes are already in place.
  leftMenuButtons->Reposition();
}

// ---- squad look

void HomeMenu::RefreshGameMode() {
  // Any squad member sees the mode, but only the squad's master can press it and sees the
  // background.
  Show(gameModeButtonSquad, MainMenu::isSquad());
  if (gameModeButtonSquad)
    if (auto* collider = gameModeButtonSquad->GetComponent<engine::ui::BoxCollider>())
      collider->set_enabled(MainMenu::isSquadMaster());
  Show(gameModeButtonBackground, MainMenu::isSquadMaster());
}

void HomeMenu::DisplayReadyState() {
  // The first child is the look for not ready, the second for ready; with fewer than two children
  // there is nothing to switch between.
  if (!readyBtn || readyBtn->transform().childCount() < 2) return;
  const bool ready = MenuHooks::Call(H().squadReady, "squadReady");
  readyBtn->transform().GetChild(0)->gameObject().SetActive(!ready);
  readyBtn->transform().GetChild(1)->gameObject().SetActive(ready);
}

void HomeMenu::PlayerJoinSquad() {
  // Refresh comes here on every call during a squad, and the active panel shows that the switch
  // was already made, so the join hook is not called again.
  if (squadPanel && squadPanel->activeSelf()) return;
  Show(squadPanel, true);
  Show(createSquadBtns, false);
  MenuHooks::Call(H().squadOnLocalPlayerJoin, "squadOnLocalPlayerJoin");
  Show(_newsObject, false);
  if (rightMenuButtons) rightMenuButtons->Reposition();
  Show(playBtn, false);
  Show(readyBtn, true);
  DisplayReadyState();
  RefreshGameMode();
  Show(middleScreenBtns, false);
  // Refresh sends the camera to its last position, so this decides where it goes when the home
  // screen is shown again. Leaving the squad puts the default position back.
  if (Cam && _squadCamPosition) Cam->SetLastPos(_squadCamPosition.get());
  SetFreeCaseGroup(false);
}

void HomeMenu::PlayerLeaveSquad() {
  Show(squadPanel, false);
  Show(_newsObject, true);
  if (rightMenuButtons) rightMenuButtons->Reposition();
  Show(createSquadBtns, true);
  MenuHooks::Call(H().squadOnLocalPlayerLeave, "squadOnLocalPlayerLeave");
  Show(playBtn, true);
  Show(readyBtn, false);
  RefreshGameMode();
  Show(middleScreenBtns, true);
  if (Cam) Cam->SetLastPos(Cam->DefaultPosition.get());
  // Set by hand because the call below bypasses Update, which would otherwise schedule a second
  // one during the two seconds.
  freeCaseScheduled_ = true;
  Invoke("ShowOpenFreeCaseLabel", 2);
}

// ---- buttons

void HomeMenu::onPlayClick() { Open("PLAY_MENU_ZR"); }

void HomeMenu::onReadyClick() {
  MenuHooks& h = H();
  // Giving up readiness is possible at any time; only becoming ready has to pass the check.
  if (MenuHooks::Call(h.squadReady, "squadReady") || MenuHooks::Call(h.squadCheckCanReady, "squadCheckCanReady"))
    MenuHooks::Call(h.setSquadReady, "setSquadReady", !MenuHooks::Call(h.squadReady, "squadReady"));
  // The state is read back through the hook, so a refused change leaves the button as it was.
  DisplayReadyState();
}

void HomeMenu::OnCustomizeLoadoutClick() {
  Open("WeaponShopMenu2");
  MenuHooks::Call(H().redrawLoadout, "redrawLoadout");
}

void HomeMenu::onBattlePassClick() { Open("Battlepass_menu"); }
void HomeMenu::onMarketplaceClick() { Open("marketplace_menu"); }

void HomeMenu::OpenMarketMenu() {
  Open("MARKET_ZR");
  // The tab is opened first, and the hook then picks the page inside it.
  MenuHooks::Call(H().marketToggleTab, "marketToggleTab", 0);
}

void HomeMenu::onRatingClick() { Open("Top_menuZR"); }
void HomeMenu::onStatisticClick() { Open("MY_INFORMATION_ZR"); }
void HomeMenu::onFriendsClick() { Open("Friends_menuZR"); }
void HomeMenu::onCreateServer() { Open("lobby_menu"); }
void HomeMenu::OnInvClick() { Open("INVENTORY_MENU_ZR"); }
void HomeMenu::OpenArsenalMenu() { Open("ARSENAL_ZR"); }
void HomeMenu::OpenCharMenu() { Open("CUSTOMIZECHAR_ZR"); }
void HomeMenu::OnStocksClicK() { MainMenu::ShowStocks(); }
void HomeMenu::onBoostX2Click() { MainMenu::ShowBoostX2(); }
void HomeMenu::OnAddsClick() { Plex2UI::FindAndOpenDialog("dialog_openbox"); }
void HomeMenu::OnUpgradeParams() { Plex2UI::FindAndOpenDialog("dialog_upgrade_params"); }
void HomeMenu::onTasksClick() { Open("Tasks_menuZR"); }
void HomeMenu::onDailyClick() { Open("daily_menu"); }
void HomeMenu::onOptionsClick() { Open("OPTIONS_ZR"); }
void HomeMenu::onClanClick() { MainMenu::OpenClanMenu(); }
void HomeMenu::onNewsClick() { Open("NEWS_ZR"); }
void HomeMenu::OpenCaseMenu() { MainMenu::ShowCases(); }
void HomeMenu::onShopClick() { MainMenu::ShowGold(); }

void HomeMenu::OnInviteClick() {
  if (ModalChild* dialog = Plex2UI::FindModal("dialog_squadZR"))
    MenuHooks::Call(H().openInviteDialog, "openInviteDialog", dialog->gameObject());
}

void HomeMenu::OnDragClick() {
  Open("customizechar_menu");
  if (Vexel::GPS) MenuHooks::Call(H().sendSelectItemId, "sendSelectItemId", Vexel::GPS->playerSkin);
}

void HomeMenu::OnFreeCaseClick() {
  Open("CaseMenuZR");
  MenuHooks::Call(H().openCase, "openCase", 18, 3);
}

// Invoke is given ShowOpenFreeCaseLabel as text, so renaming the method means changing those
// strings as well as this table.
ENGINE_MESSAGES_TABLE(HomeMenu, InvalidateTasks, UpgradeTasks, NotifyUpdate, UpdateName, PlayerJoinSquad,
                      PlayerLeaveSquad, MasterSquad, ShowOpenFreeCaseLabel)

}  // namespace vexel
