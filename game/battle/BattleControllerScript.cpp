/*
 * Runs one battle from scene start to teardown. Start fills the global slots, settles the game
 * type, creates the mode controller and launches LoadingLevel beside a time-out; LoadingLevel
 * brings in the map and then calls BeginGame, which sets the clock and hands play to the mode.
 * After that Update watches sync, ping and connection each frame, while OnEvent sends network
 * events to the NetworkObject or the mode. The flags registered_, began_ and menuRequested_ keep
 * steps from running too early or twice. OnDestroy takes back what Start put into the global
 * slots.
 */
#include "game/battle/BattleControllerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/data/BombConfigObj.h"
#include "game/data/InventoryScript.h"
#include "game/world/WorldHolderScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelApp.h"
#include "game/app/VexelQuality.h"
#include "game/backend/ServerScript.h"
#include "game/combat/ActiveGrenades.h"
#include "game/data/GameParamsScript.h"
#include "game/net/RoomInfo.h"
#include "game/player/PlayerMapCharacter.h"
#include "game/world/MapBattleHub.h"

namespace vexel {

void BattleControllerScript::set_gameProcess(GameProcess p) {
  _gameProcess = p;
  engine::Log::Info(engine::Format("_gameProcess = {0}", GameProcessName(p)));
}

void BattleControllerScript::set_ShopMoney(int32_t value) {
  // Read without caching: outside the bomb modes the cache keeps the mode's own record.
  const std::shared_ptr<BombConfigObj> bomb = FindGameConfig<BombConfigObj>();
  // Caps the balance from above only: with a maxBalance of 16000, 17500 is stored as 16000.
  // Without a bomb config the limit of a default-built one applies.
  _shopMoney = std::min(value, bomb ? bomb->maxBalance : BombConfigObj{}.maxBalance);
}

using engine::Log;
using engine::Value;

// The handlers that can be called by name. Start adds this object to the network's message
// targets, which is how the room callbacks arrive here.
ENGINE_MESSAGES_TABLE(BattleControllerScript, OnPhotonCustomRoomPropertiesChanged, CMD_gametime, CMD_plist, ApplyConfig,
                      CMD_clearscreen, CMD_clearhud, OnPhotonPlayerConnected,
                      OnPhotonPlayerDisconnected, OnPhotonPlayerActivityChanged, OnPhotonPlayerPropertiesChanged, OnMasterClientSwitched,
                      OnConnectionFail, OnDisconnectedFromPhoton, OnPhotonJoinRoomFailed, OnOwnershipTransfered, OnJoinedRoom)

BattleLinks& BattleControllerScript::links() {
  // Built on first use and shared by every controller, so links set once stay in place from one
  // battle to the next.
  static BattleLinks l;
  return l;
}

namespace {
// The map's calls on the battle message hub, as the hub takes them.
class MapHubOverNetworkObject : public MapBattleHub {
 public:
  // Keeps a reference to the controller's pointer and not to the object behind it: NO is still
  // empty when this is built and is filled in Start. That is why each call checks it first.
  explicit MapHubOverNetworkObject(const std::unique_ptr<NetworkObject>& no) : no_(no) {}
  void SetAAParameters(const AAParameters& parameters, int32_t) override {
    if (no_) no_->SetAAParameters(parameters);
  }
  void ChangeItemState(int32_t id, int32_t state) override {
    if (no_) no_->ChangeItemState(id, state);
  }

 private:
  const std::unique_ptr<NetworkObject>& no_;
};
}  // namespace

std::unique_ptr<BattleHubHost> MakeBattleHubHost(BattleControllerScript& bcs);
std::unique_ptr<PlayerBattleView> MakeCombatView(BattleControllerScript& bcs);
std::unique_ptr<PlayerBattleMoves> MakeMovesView(BattleControllerScript& bcs);
std::unique_ptr<RootBattleView> MakeRootView(BattleControllerScript& bcs);

// The makers receive a controller that is still under construction. They may keep the reference,
// but its other members are not ready to be used, and NO stays empty until Start.
BattleControllerScript::BattleControllerScript()
    : hubHost_(MakeBattleHubHost(*this)),
      mapHub_(std::make_unique<MapHubOverNetworkObject>(NO)),
      combatView_(MakeCombatView(*this)),
      movesView_(MakeMovesView(*this)),
      rootView_(MakeRootView(*this)) {
  // The callback captures this, so the counters must not outlive the controller or be carried over
  // to another one.
  bonusCounters = BonusCounters([this](BonusVariableType bvt, int32_t lastValue, int32_t newValue) {
    RecountBonuses(bvt, lastValue, newValue);
  });
}
BattleControllerScript::~BattleControllerScript() = default;

// Leaves the room, drops the game resources and loads the menu. The flag is not cleared here, so
// further requests from the same controller do nothing.
void BattleControllerScript::LoadMainMenu() {
  if (menuRequested_) return;  // a failed load and its time-out both ask
  menuRequested_ = true;
  Log::Info("LoadMainMenu");
  if (DizuvoNetwork::room() != nullptr) DizuvoNetwork::LeaveRoom();
  Vexel::RM->UnloadGameResources(false);
  if (Vexel::OH) Vexel::OH->BeginLoading();
  VexelApp::LoadLevelAsync("MainMenu");
}

// Sets the battle up in a fixed order: global slots, NetworkObject, event subscription, room
// choice, game type, its limits, mode controller, and last the loading routines. Later steps read
// what earlier ones set, so moving one needs care.
void BattleControllerScript::Start() {
  VexelQuality::cachedLevel = engine::QualitySettings::GetQualityLevel();
  // A template's stand-in object carries the component without being a battle:
  // it stays off and leaves the view to the battle's cameras.
  if (gameObject().name() == "GameController") {
    // Returns before registered_ is set, so Update and the network handlers that test the flag
    // stay idle, and OnDestroy leaves the global slots alone.
    set_enabled(false);
    if (engine::VirtualCamera* camera = battleVirtualCamera.get()) camera->priority = 0;
    return;
  }
  // Each slot filled from here on has its counterpart in OnDestroy; a new one needs clearing there
  // too, or it would point at a dead controller.
  Vexel::Register(Vexel::BCS, this);
  BattleWorldView::current = this;
  CombatBattleView::current = combatView_.get();
  PlayerBattleView::current = combatView_.get();
  PlayerBattleMoves::current = movesView_.get();
  registered_ = true;
  if (HasLink(links().validateTasks, "validateTasks")) links().validateTasks();
  // The network's callbacks by name reach the controller from now on.
  if (auto& targets = DizuvoNetwork::S().SendMonoMessageTargets) targets->emplace_back(&gameObject());
  set_gameProcess(GameProcess::start);
  // Must exist before CreateController, which binds the mode to it, and before the subscription,
  // whose events are forwarded to it.
  NO = std::make_unique<NetworkObject>(*hubHost_);
  eventSubscription_ = DizuvoNetwork::SubscribeEvent(
      [this](uint8_t code, const Value& content, int32_t sender) { OnEvent(code, content, sender); });

  // A copy, so the match keeps its own room choice even if tempMap is changed later.
  if (Vexel::OH && Vexel::OH->tempMap) roomChoice = *Vexel::OH->tempMap;
  sceneLoadedTime_ = engine::Time::realtimeSinceStartup();
  endGameCapture = Localize::T("BCS_end_round");
  if (Vexel::GPS) bonusesInRound.assign(Vexel::GPS->bonusParams.size(), 0);
  const TempMap* tempMap = &roomChoice;
  gameType = static_cast<GameType>(tempMap->GameType);
  // A dynamic room names its real type in the "!g" property. If the room or an integer value is
  // missing, the type stays dynamic and CreateController decides whether it can be played.
  if (gameType == GameType::dynamic) {
    const Room* room = DizuvoNetwork::room();
    const Value* g = room ? room->CustomProperties().Find(Value("!g")) : nullptr;
    if (g != nullptr && g->AsInteger()) gameType = static_cast<GameType>(*g->AsInteger());
  }
  // The start report: the back end takes one result report per match it was told of.
  if (Vexel::GPS) Vexel::GPS->SendBeginLevel(roomChoice.roomName, gameType);
  if (Vexel::GPS) {
    // The first row for this type wins. A GameMaxScore of 0 or less leaves the score limit as it
    // was.
    for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig) {
      if (row.gametype != gameType) continue;
      damegeDelay = row.damegeDelay;
      _gameMaxTime = static_cast<float>(row.gameMaxTime);
      if (row.GameMaxScore > 0) _gameMaxScore = row.GameMaxScore;
      break;
    }
  }
  gameMode_ = GameModeFromGameType(gameType);
  if (gameType == GameType::mission) {
    _missionId = tempMap->missionId;
    missionType = tempMap->missionType;
  }
  if (const std::vector<std::string>* advices = Localize::TT("advices"); advices && !advices->empty())
    adviceNum = engine::Random::Range(0, static_cast<int>(advices->size()));
  CreateController();
  // CreateController has already asked for the main menu in this case, so no loading may start.
  if (gameTypeController_ == nullptr) return;
  RebuildPlayersTable(true);
  cachedGravity = gravity;
  FPStimeleft = FPSupdateInterval;
  FPSarray.fill(60);
  // Raised before the routines start: CancelPending acts only while it is set, and Update holds
  // back the regular battle work.
  isLoadingWorldChanges = true;
  StartRoutine(LoadingLevel());
  StartRoutine(CancelPending());
}

// Sends the player back to the menu if the load takes too long. The routine is not stopped from
// outside; it wakes after the time-out and checks whether BeginGame has run. An offline game is
// left to go on loading.
engine::Routine BattleControllerScript::CancelPending() {
  co_await engine::WaitForSeconds(cancelPendingTimeout);
  if (began_) co_return;  // BeginGame cancels it
  engine::Log::Info("Timeout: CancelPending");
  if (isLoadingWorldChanges && !DizuvoNetwork::offlineMode()) LoadMainMenu();
}

// Leaves gameTypeController_ null only for a type that has no mode controller. For other types a
// missing link or a null answer falls back to the base controller, so callers past this point can
// rely on a mode.
void BattleControllerScript::CreateController() {
  if (!HasModeController(gameType)) {
    // No mode plays this type: nothing can run, so the player goes back.
    Log::Error(engine::Format("No mode controller for game type {0}", static_cast<int>(gameType)));
    LoadMainMenu();
    return;
  }
  if (HasLink(links().createModeController, "createModeController"))
    gameTypeController_ = links().createModeController(gameObject(), gameType, missionType);
  // Modes not built yet play with the base rules.
  if (gameTypeController_ == nullptr) gameTypeController_ = &gameObject().AddComponent<GameTypeControllerBase>();
  PlayerModeView::current = &gameTypeController_->playerModeView();
  // The mission's settings go in before Precache, so that the mode can prepare what they call for.
  if (gameType == GameType::mission) gameTypeController_->configure(roomChoice.missionConfig);
  gameTypeController_->Precache();
  NO->Bind(*gameTypeController_);
}

// Fetches the map, adds its scene to the running one, prepares the looks and starts the match. It
// spreads over many frames, so pointers such as Vexel::SS are tested again after a wait.
engine::Routine BattleControllerScript::LoadingLevel() {
  const std::string mapName = roomChoice.mapName;
  Log::Info("Loading Map: " + std::to_string(roomChoice.Id));
  // Shared with the download callback, which may fire after this routine has ended. Empty means no
  // error was reported.
  auto failed = std::make_shared<std::string>();
  if (Vexel::SS) {
    Vexel::SS->downloadMap(mapName, [failed](const std::string& answer) {
      if (answer != "ok") *failed = answer;
    });
    while (Vexel::SS && Vexel::SS->loadingMap) co_await engine::WaitForSeconds(0.2);
  }
  // A map that cannot arrive or has no scene cannot be played, online or not.
  if (!failed->empty() || !engine::SceneManager::HasScene(mapName)) {
    Log::Error("Map \"" + mapName.substr(0, 64) + "\" not loaded: " + (failed->empty() ? "no scene" : *failed));
    LoadMainMenu();
    co_return;
  }
  // Loaded additively, because a plain load would replace the scene this controller lives in. The
  // map then becomes the active scene.
  auto load = VexelApp::LoadLevelAdditiveAsync(mapName);
  while (load && !load->isDone) co_await engine::NextFrame();
  if (engine::Scene* scene = engine::SceneManager::GetSceneByName(mapName))
    engine::SceneManager::SetActiveScene(*scene);
  engine::AudioListener::set_volume(0);  // silent while the match is built
  // From here the time-out in CancelPending no longer leads to the menu, and Update does its
  // regular work, although BeginGame is still to come.
  isLoadingWorldChanges = false;
  co_await engine::WaitForSeconds(1);
  PrecacheWeaponBulletsAndShells();
  PrecacheGrenadesAndExplosions();
  // One player's look per frame, so a full room does not stall one frame.
  for (const PlayerPtr& player : DizuvoNetwork::playerList()) {
    PrecachePlayer(*player, false);
    co_await engine::NextFrame();
  }
  if (Vexel::OH) Vexel::OH->EndLoading();
  BeginGame();
  // Comes after BeginGame so that messages held back until now meet a match whose clock and mode
  // are set up.
  DizuvoNetwork::set_isMessageQueueRunning(true);
  ApplyConfig();
}

// Opens the match once; began_ is set first, so a second call changes nothing. That matters for
// steps that add up, such as the battle counter and the gravity factor.
void BattleControllerScript::BeginGame() {
  if (began_) return;
  began_ = true;
  const int battleCount = engine::Prefs::GetInt("battleCount", 1);
  if (Vexel::GPS) Vexel::GPS->battleCount = battleCount;
  _gameTypeStr = std::string(GameTypeName(gameType));
  _timeInGame = engine::Time::time();
  if (Vexel::GPS) {
    Vexel::GPS->SendAnalyticsEvent("level_start",
                                   {{"game_mode ", Value(_gameTypeStr)},
                                    {"level_name", Value(roomChoice.mapName)},
                                    {"level_count", Value(int32_t{battleCount})},
                                    {"matchmake_type", GetMatchmakeType()}},
                                   true);
  }
  if (HasLink(links().setUpGameInfo, "setUpGameInfo")) links().setUpGameInfo(roomChoice.mapName, _gameTypeStr);
  if (links().tutorialAnalytics) links().tutorialAnalytics("01_start");
  // Stores the number for the next match while this one keeps the value read above: a stored 7 is
  // reported as 7 and left as 8.
  engine::Prefs::SetInt("battleCount", battleCount + 1);
  if (gameMode_ != GameMode::teams) JoinChannel();
  if (Vexel::IS) Vexel::IS->PrepareItems();
  if (HasLink(links().botsBeginGame, "botsBeginGame")) links().botsBeginGame();
  StartBotBalance();
  RebuildPlayersTable(true);
  if (HasLink(links().setBattleMenuActive, "setBattleMenuActive")) links().setBattleMenuActive(false);
  if (hud != nullptr) hud->Init();
  if (Vexel::MM) Vexel::MM->gameObject().SendMessage("ChangeMusic", Value(engine::Random::Range(1, 4)),
                                                    engine::SendMessageOptions::DontRequireReceiver);
  // A provisional start on the local clock. The master's "!t" property later replaces it through
  // HandleTimePropertyChanged, which corrects a client that joined late.
  gameStartTime = engine::Time::realtimeSinceStartup();
  // Offline bot matches get a shorter limit, never a longer one: 2.5 minutes give 150 seconds,
  // which cuts a limit of 600 but leaves one of 120. Gun game keeps its configured time.
  if (roomChoice.SubGameType == static_cast<int32_t>(SubGameType::botpve) && DizuvoNetwork::offlineMode() &&
      gameType != GameType::gungame && Vexel::GPS)
    _gameMaxTime = std::min(_gameMaxTime, std::trunc(Vexel::GPS->botConfig().maxOfflineRoundTimeMinutes * 60.0f));
  gameEndTime_ = static_cast<int32_t>(gameStartTime) + static_cast<int32_t>(_gameMaxTime);
  // The master publishes the clock and parameters; other clients ask for them. This has to follow
  // the cap above, because WriteClockProperties sends _gameMaxTime as the length.
  if (DizuvoNetwork::isMasterClient()) {
    StartRoutine(WriteClockProperties());
    NO->SendNewGameParams();
  } else {
    NO->SendMeGameParams();
    NO->GetMissionState();
  }
  // A factor of 0 or less leaves gravity alone. cachedGravity is renewed as well, so that it
  // matches the scaled value and not the one noted in Start.
  if (Vexel::WHS && Vexel::WHS->gravityMul > 0) {
    gravity *= Vexel::WHS->gravityMul;
    cachedGravity = gravity;
  }
  gameTypeController_->BeginGame();
  // The presence of "wrmu" alone selects the warm-up; its value is not read. Without a room the
  // match goes straight to PostWarmUp. Either way the mode's BeginGame has run before.
  const Room* room = DizuvoNetwork::room();
  if (room == nullptr || !room->CustomProperties().Contains(Value("wrmu"))) {
    gameTypeController_->PostWarmUp();
  } else {
    gameTypeController_->StartWarmup();
  }
  if (HasLink(links().resetBotNames, "resetBotNames")) links().resetBotNames();
  if (gameType == GameType::mission && _missionId == 1) StartTutorial();
  // Frame rate is measured once per quality level: the saved level is compared with the current
  // one, and the default of -1 matches no real level, so a first run is measured. The figures are
  // taken after 120 seconds of play.
  if (engine::QualitySettings::GetQualityLevel() != engine::Prefs::GetInt("FPSStats", -1)) {
    if (Vexel::OH) Vexel::OH->ResetFPS();
    StartRoutine([](BattleControllerScript* self) -> engine::Routine {
      co_await engine::WaitForSeconds(120);
      self->FPSStats();
    }(this));
  }
  if (Vexel::GPS) oldLevel = Vexel::GPS->playerLevelIndex;
}

// Splits events by code: RPCEVENT goes to the NetworkObject, TEAMEVENT is handled here, and the
// rest goes to the mode, if one exists.
void BattleControllerScript::OnEvent(uint8_t code, const Value& content, int32_t senderId) {
  if (code == NetworkObject::RPCEVENT) {
    if (NO) NO->OnEvent(content, senderId);
    return;
  }
  if (code == NetworkObject::TEAMEVENT) {
    const PlayerPtr master = DizuvoNetwork::masterClient();
    const int32_t* team = content.TryGet<int32_t>();
    // A team is accepted only from the current master and only as an int32 from 0 to 3; a 4, or a
    // message from another player, is logged and dropped.
    if (master == nullptr || master->ID() != senderId || team == nullptr || *team < 0 || *team > 3) {
      Log::Warning(engine::Format("Team event from {0} ignored", senderId));
      return;
    }
    // The team is written to this player's own properties, so the other clients learn of it
    // through the property change.
    engine::Hashtable t{{Value("t"), Value(*team)}};
    if (const PlayerPtr me = DizuvoNetwork::player()) me->SetCustomProperties(&t);
    return;
  }
  if (gameTypeController_ != nullptr) gameTypeController_->OnEvent(code, content, senderId);
}

int32_t BattleControllerScript::CurrentPing() const {
  return Vexel::OH ? Vexel::OH->CurrentPing() : DizuvoNetwork::GetPing();
}

// Does the frame's work in order: sync, ping, loading, table, connection, then menu and mode. Sync
// and ping come before the loading check and so run during a load too.
void BattleControllerScript::Update() {
  if (!registered_) return;
  const float now = engine::Time::time();
  // Repeats the request from OnApplicationFocus in case it was lost, with more than 3 seconds
  // between tries, until SyncWithServerTime clears OutOfSync.
  if (OutOfSync && DizuvoNetwork::connectedAndReady() && now - _lastSyncSendTime > 3) {
    _lastSyncSendTime = now;
    if (NO) NO->ViaServerRPC("SyncWithServerTime", EventCaching::DoNotCache, {});
  }
  int stopPing = 400, disconnectPing = 500;
  if (Vexel::GPS) {
    stopPing = Vexel::GPS->playerConfig.StopPlayerPing;
    disconnectPing = Vexel::GPS->playerConfig.DisconnectPlayerPing;
  }
  const int ping = CurrentPing();
  // Three bands, with the defaults 400 and 500: a ping of 350 is fine, 450 sets IsBadPing without
  // counting, and 520 also runs the timer. A single frame below the upper limit resets the timer,
  // so the match ends only after 10 unbroken seconds.
  if (ping < stopPing) {
    _badPingTimeout = 0;
    IsBadPing = false;
  } else {
    IsBadPing = true;
    if (ping < disconnectPing) {
      _badPingTimeout = 0;
    } else {
      _badPingTimeout += engine::Time::deltaTime();
      if (_badPingTimeout >= 10 && _gameProcess == GameProcess::game) EndGame(EndGameType::netError);
    }
  }
  if (isLoadingWorldChanges) {
    // The hub's world changes are in: every player's look in one frame.
    if (began_ && NO && NO->worldChangesLoaded) {
      for (const PlayerPtr& player : DizuvoNetwork::playerList()) PrecachePlayer(*player, true);
      isLoadingWorldChanges = false;
      if (Vexel::OH) Vexel::OH->EndLoading();
    }
    // Also returns on the frame that finishes the loading; the regular work starts with the next
    // one.
    return;
  }
  if (now - _lastRefreshPlayersTable > refreshPlayersTableDeltaTime &&
      (_gameProcess == GameProcess::start || _gameProcess == GameProcess::game)) {
    RebuildPlayersTable(false);
    RefreshMonsters();
  }
  // Polled each frame, since the connection can drop without the match having been ended. A
  // spectator or a client in the middle of a rejoin keeps the match open.
  if (_gameProcess == GameProcess::game && !DizuvoNetwork::connected()) {
    if (battleVirtualCamera) battleVirtualCamera->priority = 0;
    // Not before the disconnect callback has had its say on a rejoin.
    if (!_spectator && !_rejoin && _disconnectHandled) EndGame(EndGameType::netError);
  }
  MenuAndCursor();
  if (gameTypeController_ != nullptr) gameTypeController_->BattleUpdate();
  FrameRateSample();
}

// Undoes Start. The event subscription goes first, before the registered_ check, because its
// callback captures this and must not outlive the controller.
void BattleControllerScript::OnDestroy() {
  if (eventSubscription_) DizuvoNetwork::UnsubscribeEvent(eventSubscription_);
  eventSubscription_ = nullptr;
  if (!registered_) return;
  ActiveGrenades::Clear();
  // Also removes targets whose object is already gone, not just this one.
  if (auto& targets = DizuvoNetwork::S().SendMonoMessageTargets)
    std::erase_if(*targets, [this](const auto& t) { return !t || t.get() == &gameObject(); });
  DisconnectChannel();
  OnViewerChanged.clear();
  // A load that failed or timed out left the listener silent.
  engine::AudioListener::set_volume(1);
  Vexel::Unregister(Vexel::BCS, this);
  // Slots are cleared only while they still point here; a newer controller may have taken them
  // over, and its entries must stay.
  if (BattleWorldView::current == this) BattleWorldView::current = nullptr;
  if (CombatBattleView::current == combatView_.get()) CombatBattleView::current = nullptr;
  if (PlayerBattleView::current == combatView_.get()) PlayerBattleView::current = nullptr;
  if (PlayerBattleMoves::current == movesView_.get()) PlayerBattleMoves::current = nullptr;
  if (gameTypeController_ != nullptr && PlayerModeView::current == &gameTypeController_->playerModeView())
    PlayerModeView::current = nullptr;
}

// Returns false without a local player and then leaves team untouched, so the caller must check
// the result before using it.
bool BattleControllerScript::localPlayerTeam(int32_t& team) const {
  if (!ps) return false;
  team = ps->facts.team;
  return true;
}

engine::SceneObject* BattleControllerScript::controllerObject() const {
  return &const_cast<BattleControllerScript*>(this)->gameObject();
}

// Null both when there is no local player and when its object has no PlayerMapCharacter.
MapCharacter* BattleControllerScript::localPlayer() const {
  PlayerScript* me = ps.get();
  return me != nullptr ? me->gameObject().GetComponent<PlayerMapCharacter>() : nullptr;
}

// The adapter exists from construction on, but it is handed out only once Start has created NO, so
// null tells the map that there is no hub yet.
MapBattleHub* BattleControllerScript::hub() const { return NO ? mapHub_.get() : nullptr; }

void BattleControllerScript::printMessage(const std::string& text, const engine::Color& color) {
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->printMessage(text, color);
}

// True if the given actor owns the network view of that character. An unknown id or a character
// without a view gives false.
bool BattleControllerScript::Drives(int32_t actor, int32_t playerId) const {
  for (const auto& c : characters_)
    if (c && c->onlineId == playerId) return c->photonView() != nullptr && c->photonView()->OwnerActorNr() == actor;
  return false;
}

// An unknown id gives -1, the same value a battle character holds before it is given a team.
int32_t BattleControllerScript::PlayerTeam(int32_t playerId) const {
  for (const auto& c : characters_)
    if (c && c->onlineId == playerId) return c->facts.team;
  return -1;
}

}  // namespace vexel
