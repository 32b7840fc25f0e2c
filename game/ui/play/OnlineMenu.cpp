/*
 * Runs the play tab: it builds the mode cards and buttons, rotates the playlist mode by the clock,
 * counts rooms and players per card and starts matches. Recounting is lazy: network notifications,
 * showing the tab and clicks clear the valid flag, and Update calls Invalidate each frame until a
 * recount succeeds and sets it again. Build must run first because it fills Gamemodes, which the
 * other methods walk; Start then joins the network's targets and OnDestroy leaves them. A click on
 * a card ends either in the squad's mode being set or in QuickPlay through the online manager,
 * with a cancel handler added for the competitive modes.
 */
#include "game/ui/play/OnlineMenu.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/RaitingRankPreview.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/OnlineModePlay.h"
#include "game/ui/play/NetworkTargets.h"
#include "game/ui/play/PlayWidgets.h"
#include "game/ui/play/RegionSelection.h"

namespace vexel {

// These handlers are called by name, so a renamed method has to be renamed here too. The calls
// reach the tab only after Start has put its object among the network's targets.
ENGINE_MESSAGES_TABLE(OnlineMenu, OnConnectedToPhoton, OnReceivedRoomList, OnReceivedRoomListUpdate, RoomListRefresh,
                      OnDisconnectedFromPhoton)

std::optional<std::vector<GameType>> OnlineMenu::_playlistMods;

// Copies the profile's playlist on the first call that finds a profile and returns that copy from
// then on, so a later change in the profile is not picked up.
const std::vector<GameType>& OnlineMenu::playlistMods() {
  if (!_playlistMods) {
    // Without a profile nothing is cached: the caller gets a shared empty list, and the next call
    // tries again.
    if (Vexel::GPS) {
      _playlistMods = Vexel::GPS->getPlayList();
    } else {
      static const std::vector<GameType> none;
      return none;
    }
  }
  return *_playlistMods;
}

// Picks the mode from the time alone, so callers with the same second and the same playlist agree
// without exchanging anything. The day decides the order of the list and the 20-minute slot
// decides the position in it.
GameType OnlineMenu::GetRandomMode(std::chrono::sys_seconds now, std::span<const GameType> playlist) {
  // An empty list has to leave here, since the slot is later taken modulo the list's size.
  if (playlist.empty()) {
    // Asked every frame by the playlist card: said once.
    static bool said = false;
    if (!said) engine::Log::Warning("OnlineMenu: the playlist is empty, no playlist mode");
    said = true;
    return GameType::dynamic;
  }
  // The shuffle works in place, so it gets a copy and the caller's playlist keeps its order.
  std::vector<GameType> shuffled(playlist.begin(), playlist.end());
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{now - day};
  // Only the day of the month goes into the shuffle, so the order holds from one UTC midnight to
  // the next and the same day number in another month gives the same order.
  RandomExtensions::ShuffleCode(shuffled, static_cast<std::uint32_t>(unsigned(date.day())));
  const int minute = static_cast<int>(clock.minutes().count());
  // Three slots an hour, 0 to 71 over the day: 10:40 gives 10 * 3 + 2 = 32, and with four modes 32
  // % 4 = 0 picks the first of the shuffled list. The limits at 20 and 40 must match those in
  // NextModeTime, or the countdown and the change of mode drift apart.
  const int slot = static_cast<int>(clock.hours().count()) * 3 + (minute < 20 ? 0 : minute < 40 ? 1 : 2);
  return shuffled[static_cast<size_t>(slot) % shuffled.size()];
}

GameType OnlineMenu::GetRandomMode() {
  // The server's clock keeps clients in step; the device's clock stands in only while there is no
  // server object.
  const auto now = Vexel::SS ? Vexel::SS->getUTC() : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return GetRandomMode(now, playlistMods());
}

// Starts from the hour's first limit and moves it on by 20 minutes for each limit already reached.
// The result lies between 1 and 1200: 10:19:59 gives 1, while 10:20:00 gives 1200 and not 0,
// because a limit belongs to the slot it opens.
int OnlineMenu::NextModeTime(std::chrono::sys_seconds now) {
  const auto hour = std::chrono::floor<std::chrono::hours>(now);
  const int minute = static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(now - hour).count());
  auto next = hour + std::chrono::minutes(20);
  if (minute >= 20) next += std::chrono::minutes(20);
  if (minute >= 40) next += std::chrono::minutes(20);
  return static_cast<int>((next - now).count());
}

int OnlineMenu::NextModeTime() {
  const auto now = Vexel::SS ? Vexel::SS->getUTC() : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return NextModeTime(now);
}

// An empty optional means there is no manager to ask, while an empty list means there are no
// rooms. Invalidate relies on the difference: it retries after the first and shows zeros for the
// second.
std::optional<std::vector<online::RoomsInfo>> OnlineMenu::selectRooms() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr) return std::nullopt;
  return manager->rooms;
}

OnlineMenu::Count OnlineMenu::CountRooms(std::span<const online::RoomsInfo> rooms, GameType mode,
                                         std::span<const BuiltInMap> maps) {
  Count c;
  for (const online::RoomsInfo& room : rooms) {
    // The check for kNoMap has to come before the clamp below, which would turn that marker into
    // the index of a real map.
    if (room.gameType != static_cast<uint16_t>(mode) || room.roomMapNumber == online::RoomCreateOptions::kNoMap) continue;
    // With no map list, editor maps can't be told apart, so rooms are counted without that filter.
    if (!maps.empty()) {
      // A number outside the list is moved to its nearest end instead of being rejected: with
      // three maps, 7 becomes 2, and the room counts only if map 2 is not an editor map.
      const int64_t index = std::clamp<int64_t>(room.roomMapNumber, 0, static_cast<int64_t>(maps.size()) - 1);
      if (maps[static_cast<size_t>(index)].editor) continue;
    }
    ++c.rooms;
    c.players += room.players;
  }
  return c;
}

void OnlineMenu::Build(engine::SceneObject& tab) {
  auto& menu = tab.AddComponent<OnlineMenu>();
  // The button callbacks hold plain pointers to the menu and its cards, so they must not outlive
  // the tab on which both are built.
  OnlineMenu* m = &menu;
  // The playlist card first, then one card per mode; the competitive ones honour the ban.
  const struct {
    // These two flags decide which cards get a rank preview; onGameTypeClick names the same two
    // modes again for its cancel handler, so a new competitive mode has to be added in both
    // places.
    GameType mode;
    bool competitive;
  } cards[] = {{GameType::dynamic, false}, {GameType::teams, false}, {GameType::shooter, false},
               {GameType::bomb, true},     {GameType::teamsBlitz, true}, {GameType::duel, false}};
  // The cards in a row, and the region and room buttons under them, each its own place to tap.
  float x = -425;
  for (const auto& c : cards) {
    engine::SceneObject& o = engine::ui::Tools::AddChild(tab, "mode_" + std::to_string(static_cast<int>(c.mode)));
    o.transform().set_localPosition(engine::Vector3(x, 60, 0));
    x += 170;
    auto& card = o.AddComponent<OnlineModePlay>();
    card.ModeInPlayMenu = c.mode;
    card.competitive = c.competitive;
    OnlineModePlay* pc = &card;
    auto& start = play::AddButton(o, "start", [m, pc] { m->onGameTypeClick(*pc); });
    card.startButton = engine::Ref<engine::SceneObject>(&start.gameObject());
    // The start button names the card's mode.
    AddCaption(*start.gameObject().GetComponent<engine::ui::Widget>(),
               "gameTypeStr[" + std::to_string(static_cast<int>(c.mode)) + "]");
    // The playlist card's mode changes during play, so it carries its own name, icon and team size
    // labels, and further down a timer.
    if (c.mode == GameType::dynamic) {
      card._modName = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "modName", 5);
      card._modeTexture = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(o, "modeIcon", 4);
      card._modePlayersCount = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "modePlayers", 5);
    }
    card.players = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "players", 5);
    card.servers = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "servers", 5);
    card.maps = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "maps", 5);
    engine::SceneObject& lock = engine::ui::Tools::AddChild(o, "lvl_lock");
    // The overlay starts hidden.
    lock.SetActive(false);
    card._lvlLock = engine::Ref<engine::SceneObject>(&lock);
    card._lockLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(lock, "lock_label", 5);
    if (c.mode == GameType::dynamic) card._changeModTimer = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "timer", 5);
    if (c.competitive) {
      engine::SceneObject& rank = engine::ui::Tools::AddChild(o, "rating");
      auto& preview = rank.AddComponent<RaitingRankPreview>();
      preview.RankTexture = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(rank, "rankIcon", 5);
      preview.RankLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(rank, "rankName", 5);
      card._ratingPreview = &preview;
    }
    // Invalidate looks at this object: while it is active, the card's room and player counters are
    // hidden.
    if (c.mode == GameType::duel) {
      engine::SceneObject& squadLock = engine::ui::Tools::AddChild(o, "squad_lock");
      squadLock.SetActive(false);
      card.Squadlock = engine::Ref<engine::SceneObject>(&squadLock);
    }
    // Registration is what makes a card live: the counters and refreshes walk this list, and
    // onGameTypeClick ignores a card that isn't in it.
    menu.Gamemodes.push_back(&card);
  }
  play::AddButton(tab, "region", [m] { m->onSelectRegion(); }).transform().set_localPosition(engine::Vector3(-200, -150, 0));
  SelectServerToggle::Build(engine::ui::Tools::AddChild(tab, "regions"));
  auto& create = play::AddButton(tab, "create", [m] { m->onCreateServer(); });
  create.transform().set_localPosition(engine::Vector3(200, -150, 0));
  menu.createButton = engine::Ref<engine::SceneObject>(&create.gameObject());
  auto& range = play::AddButton(tab, "shootingRange", [m] { m->OpenPolygon(); });
  range.transform().set_localPosition(engine::Vector3(400, -150, 0));
  menu._shootingRangeButton = engine::Ref<engine::SceneObject>(&range.gameObject());
  play::AddButton(tab, "friendsGame", [m] { m->onFriedsGame(); })
      .transform()
      .set_localPosition(engine::Vector3(-400, -150, 0));
  play::AddButton(tab, "competitiveInfo", [m] { m->OnCompetitiveInfoClick(); })
      .transform()
      .set_localPosition(engine::Vector3(0, -230, 0));
  // Under the competitive cards.
  engine::SceneObject& ban = engine::ui::Tools::AddChild(tab, "competModesBan");
  // The cards start at -425 and step by 170, which puts the two competitive ones at 85 and 255;
  // 170 is the middle between them.
  ban.transform().set_localPosition(engine::Vector3(170, -60, 0));
  engine::ui::Tools::AddWidget<engine::ui::Label>(ban, "title", 5).set_text(Localize::T("ui_competitivemodesban"));
  menu.competModesBanTimeLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(ban, "time", 5);
  menu.competModesBanTimeLabel->transform().set_localPosition(engine::Vector3(0, -30, 0));
  ban.SetActive(false);
  menu.competModesBan = engine::Ref<engine::SceneObject>(&ban);
  menu.onlineLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(tab, "online", 5);
  menu.onlineLabel->transform().set_localPosition(engine::Vector3(0, 250, 0));
  // The player's statistics beside the cards, refreshed each time the tab is shown.
  StatsDialog::Build(engine::ui::Tools::AddChild(tab, "stats")).transform().set_localPosition(engine::Vector3(450, 250, 0));
  if (placeMissionScreens())
    placeMissionScreens()(tab);
  else
    engine::Log::MissingHook("OnlineMenu", "placeMissionScreens");
}

// The function is kept in a local static and returned by reference, so it can be assigned at any
// time before Build, which calls it once for the tab it builds and logs a missing hook if it is
// unset.
std::function<void(engine::SceneObject& tab)>& OnlineMenu::placeMissionScreens() {
  static std::function<void(engine::SceneObject&)> place;
  return place;
}

void OnlineMenu::onSelectRegion() { Plex2UI::FindAndOpenDialog("dialog_choose_server"); }

void OnlineMenu::onCreateServer() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("LOBBY_MENU_ZR", true);
}

void OnlineMenu::onFriedsGame() {
  if (ModalChild* dialog = Plex2UI::FindModal("dialog_squadZR"))
    MenuHooks::Call(MenuHooks::hooks().openInviteDialog, "openInviteDialog", dialog->gameObject());
}

void OnlineMenu::BuildCompetitiveInfo(engine::SceneObject& dialog) {
  auto& title = engine::ui::Tools::AddWidget<engine::ui::Label>(dialog, "title", 5);
  title.set_text(Localize::T("ui_competitiveinfo_title"));
  title.transform().set_localPosition(engine::Vector3(0, 150, 0));
  auto& text = engine::ui::Tools::AddWidget<engine::ui::Label>(dialog, "text", 5);
  text.SetDimensions(640, 200);
  text.set_text(Localize::T("ui_competitiveinfo_text"));
  text.transform().set_localPosition(engine::Vector3(0, 30, 0));
  // The callback holds a Ref and tests it, since the dialog may be gone when the button fires. A
  // dialog without a ModalChild is simply hidden.
  engine::Ref<engine::SceneObject> self(&dialog);
  play::AddButton(dialog, "ok",
                  [self] {
                    if (!self) return;
                    if (ModalChild* modal = self->GetComponent<ModalChild>())
                      modal->CloseOk();
                    else
                      self->SetActive(false);
                  })
      .transform()
      .set_localPosition(engine::Vector3(0, -140, 0));
}

void OnlineMenu::OnCompetitiveInfoClick() { Plex2UI::FindAndOpenDialog("dialog_infoCompetitive"); }

int64_t OnlineMenu::ShootingRangeMap(std::span<const BuiltInMap> maps) {
  // Counts down with an unsigned index: the test compares before the decrement, so three maps are
  // visited as 2, 1, 0 and an empty span never enters the loop.
  for (size_t i = maps.size(); i-- > 0;)
    if (maps[i].sceneName == kPolygonScene) return static_cast<int64_t>(i);
  return -1;
}

void OnlineMenu::OpenPolygon() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  // A missing profile is folded into the same -1 as a missing map, so one check below covers both.
  const int64_t map = Vexel::GPS ? ShootingRangeMap(Vexel::GPS->builtInMaps) : -1;
  if (manager == nullptr || map < 0) {
    engine::Log::Error("OnlineMenu: no shooting range map to open");
    return;
  }
  const auto type = static_cast<int32_t>(GameType::shootingRange);
  const std::string name = online::OnlineManager::encodeRoomName(DizuvoNetwork::playerName(), type,
                                                                 static_cast<int32_t>(online::SubGameType::closed));
  // Offline: the range needs no matchmaking and no room server.
  manager->createRoom(name, type, map, online::SubGameType::closed, true);
}

// The map counts are written once here and not again, unlike the room counters, which Invalidate
// keeps up to date.
void OnlineMenu::Start() {
  _newBehaviour = engine::Prefs::GetInt(kHintPref, 0);
  // The network's notifications reach the tab from now on.
  play::ListenToNetwork(gameObject());
  const ObjectsHolderScript* holder = Vexel::OH.get();
  for (OnlineModePlay* card : Gamemodes)
    if (card && card->maps) {
      const size_t count = holder ? holder->findMaps(static_cast<int>(card->Mode())).size() : 0;
      card->maps->set_text(Localize::T("ui_gametypemaps") + " " + std::to_string(count));
    }
  // Until this is set, Invalidate leaves the cards' counters untouched.
  _showCounters = true;
}

// Takes the object out of the list that Start added it to, so that no notification is sent to a
// destroyed tab.
void OnlineMenu::OnDestroy() {
  play::StopListeningToNetwork(gameObject());
}

// Recounts at once; the room list handlers only clear the flag and leave the work to the next
// Update, so several changes in one frame cost one recount.
void OnlineMenu::OnConnectedToPhoton() {
  valid = false;
  Invalidate();
}

void OnlineMenu::OnDisconnectedFromPhoton() {
  if (online::OnlineManager* manager = online::OnlineManager::Instance.get()) manager->ConnectSilent();
}

// Runs each time the tab is shown, so squad membership, card locks and counters that changed while
// it was hidden are brought up to date here.
void OnlineMenu::OnEnable() {
  if (online::OnlineManager::Instance) online::OnlineManager::Instance->Connect();
  const bool squad = MainMenu::isSquad();
  if (createButton) createButton->SetActive(!squad);
  if (_shootingRangeButton) _shootingRangeButton->SetActive(!squad);
  valid = false;
  for (OnlineModePlay* card : Gamemodes)
    if (card) card->Refresh();
}

void OnlineMenu::Update() {
  // While disconnected the label keeps its last text.
  if (onlineLabel && DizuvoNetwork::connected())
    onlineLabel->set_text(engine::Format(Localize::T("onl_players_online"), DizuvoNetwork::countOfPlayers()));
  if (!valid) Invalidate();
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool banned = gps != nullptr && gps->competitiveIsLocked();
  // The object is switched only when the state differs, not on every frame.
  if (competModesBan && competModesBan->activeSelf() != banned) competModesBan->SetActive(banned);
  if (banned && competModesBanTimeLabel) {
    // Clamped so that a ban that has just run out shows zero and not a negative time; 125 left is
    // shown as 2 and 5.
    const auto left = std::max<int64_t>(0, gps->GetBanTimeSpan().count());
    competModesBanTimeLabel->set_text(Localize::Format("ui_timerformatMinutes", left / 60 % 60, left % 60));
  }
}

void OnlineMenu::Invalidate() {
  if (valid) return;
  const std::optional<std::vector<online::RoomsInfo>> rooms = selectRooms();
  // Returning with valid still false makes Update try again on the next frame, until a manager
  // exists.
  if (!rooms) return;
  const std::vector<BuiltInMap> none;
  const std::vector<BuiltInMap>& maps = Vexel::GPS ? Vexel::GPS->builtInMaps : none;
  for (OnlineModePlay* card : Gamemodes) {
    if (!card || !_showCounters || !card->players || !card->servers) continue;
    const Count c = CountRooms(*rooms, card->Mode(), maps);
    card->players->set_text(Localize::T("ui_gametypeplayers") + " " + std::to_string(c.players));
    card->servers->set_text(Localize::T("ui_gametypeservers") + " " + std::to_string(c.rooms));
    // The lock is read only during a recount, so a change of it shows in the counters after valid
    // has been cleared.
    const bool hidden = card->Squadlock && card->Squadlock->activeSelf();
    card->players->gameObject().SetActive(!hidden);
    card->servers->gameObject().SetActive(!hidden);
  }
  valid = true;
}

// The order of the checks matters: a locked card stops here before anything is sent, and a squad
// never reaches QuickPlay, because its mode is set through the hook instead.
void OnlineMenu::onGameTypeClick(OnlineModePlay& card) {
  if (std::find(Gamemodes.begin(), Gamemodes.end(), &card) == Gamemodes.end()) return;
  // Cleared before the lock check, so even a click on a locked card brings a recount.
  valid = false;
  if (card.Locked()) return;
  const GameType mode = card.Mode();
  if (MainMenu::isSquad()) {
    // Only the master changes the squad's mode; other members still get the hint and have the tab
    // closed.
    if (MainMenu::isSquadMaster())
      MenuHooks::Call(MenuHooks::hooks().squadSetModeGlobal, "squadSetModeGlobal", static_cast<int>(mode));
    // Shown once: the field stops it for this tab and the saved preference for later ones, which
    // Start reads back.
    if (_newBehaviour == 0) {
      Plex2UI::MessageBox(Localize::T("ui_pressplayonce"), nullptr);
      _newBehaviour = 1;
      engine::Prefs::SetInt(kHintPref, 1);
    }
    if (Plex2Menu* menu = Plex2Menu::instance()) menu->CloseAndPopTab();
    return;
  }
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr) {
    engine::Log::Warning("OnlineMenu: no online manager to play");
    return;
  }
  // The cancel handler has to be in place before QuickPlay starts the search. It holds a Ref, so a
  // cancel that comes after the tab is gone does nothing.
  if (mode == GameType::teamsBlitz || mode == GameType::bomb) {
    engine::Ref<OnlineMenu> self(this);
    manager->OnCancel.push_back([self] {
      if (self) self->OnSoloCompetitiveCancel();
    });
    online::OnlineManager::SubscribeOnMatchmakeDropSendingEvent();
  }
  manager->QuickPlay(static_cast<int32_t>(mode));
}

// Locks the competitive modes locally for the configured time, which Update then shows as a ban,
// and reports the drop with its reason.
void OnlineMenu::OnSoloCompetitiveCancel() {
  engine::Log::Info("Send 30 sec ban. Cancel popup");
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  gps->SetCompetitiveIsLockedTime(gps->RatingConfig.competitiveBanTimeFromClose);
  gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::CancelSearching);
}

}  // namespace vexel
