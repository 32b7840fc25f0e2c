#pragma once
// The one match controller of a battle, on the controller object of the
// battle scene "HUDMob" and registered as Vexel.BCS while it lives. It picks
// the room's game type and mode controller, owns the battle message hub,
// loads the map, keeps the players table and the match clock, creates the
// local player or spectator and drives the mode controller every frame.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/player/PlayerScript.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/BonusCounters.h"
#include "game/data/EndGameStats.h"
#include "game/data/FastInventar.h"
#include "game/battle/BattleTypes.h"
#include "game/battle/BattleViewer.h"
#include "game/battle/PhotonBotPlayer.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/combat/CombatBattleView.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameTypeConfigObj.h"
#include "game/net/BattleHubHost.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapBattleHub.h"

namespace engine {
class Camera;
class Material;
class Template;
class Texture;
}

namespace vexel {

// One row of the players table.
struct PlayerInfo {
  std::string Name;
  int32_t onlineId = -1;
  int32_t Frags = 0, PveKills = 0, Deaths = 0, Score = 0, Help = 0, Level = 0;
  std::string profCustom;
  int32_t rating = 0;
  int32_t Team = -1;
  int32_t serverId = 0;
  PlayerPtr pp;
  float lastRefreshTime = 0;
  engine::Ref<PlayerScript> ps;
};

// What the battle reaches that is built above or beside it; each missing
// entry is logged once and does nothing.
struct BattleLinks {
  // The platform user id of this client's user.
  std::function<std::string()> playerUID;
  // The adverts' record of the battle (map name, game type name).
  std::function<void(const std::string& map, const std::string& gameType)> setUpGameInfo;
  // The tutorial: its analytics step, a step to show, and whether its overlay
  // is shown (none without one).
  std::function<void(const std::string& step)> tutorialAnalytics;
  std::function<void(int step)> tutorialShowAll;
  std::function<std::optional<bool>()> tutorialUiActive;
  std::function<void(bool active)> setTutorialUiActive;
  // The own character entered aim: the tutorial's zoom step is done.
  std::function<void()> tutorialZoomActive;
  // The kill-streak key in a running tutorial: its own weapon; false outside one.
  std::function<bool()> tutorialGetKillStreakWeapon;
  // The weapon a running tutorial spawns the player with; -1 for none.
  std::function<int()> tutorialStartWeapon;
  // The battle tasks rebuilt for the profile's active tasks before the match counts them.
  std::function<void()> validateTasks;
  // The bots' roster at the game's begin.
  std::function<void()> botsBeginGame;
  std::function<void()> resetBotNames;
  // The bot brain's room-wide name list (shuffled alike on every client) and
  // a bot's clothes.
  std::function<std::vector<std::string>()> botNames;
  std::function<std::string(int32_t level, int32_t skin)> generateBotClothes;
  // The battle menu object of the UI root.
  std::function<void(bool active)> setBattleMenuActive;
  // Builds the battle scene's UI root and gives its HUD (null without one).
  std::function<BattleHud*()> buildUiRoot;
  // The chat service's channels, by slot (the battle's is slot 1).
  std::function<void(int slot, const std::string& name)> joinChannel;
  std::function<void(int slot)> disconnectChannel;
  // The chat service's safe form of a channel name.
  std::function<std::string(std::string_view name)> safeEncodeRoomName;
  // Preloads of a player's weapons (catalogue ids) and look (skin, team, clothes).
  std::function<void(const std::vector<int16_t>& weapons)> precacheWeapons;
  std::function<void(int32_t skin, int32_t team, const std::string& clothes)> precacheDress;
  // The device's model name for the frame-rate report.
  std::function<std::string()> deviceModel;
  // The end of a match: the revive offer ("popup_revive" under the UI root),
  // the disconnection dialog (with the match's figures or in reconnect mode)
  // and the end-of-battle screen.
  std::function<void()> openReviveMenu;
  std::function<void(const EndGameStats& stats, const std::string& caption)> disconnectShowScore;
  std::function<void()> disconnectShowReconnect;
  std::function<void(const EndGameStats& stats, int32_t endTime, const std::string& caption)> endBattleShowScore;
  // A won mission's end-of-mission dialog (its report and rewards); true when it opened.
  std::function<bool(int32_t missionId, const EndGameStats& stats)> openMissionEnd;
  // The mode controller of a game type added to the controller object; null
  // for a type whose mode is not built (it plays with the base rules).
  std::function<GameTypeControllerBase*(engine::SceneObject& host, GameType type, int32_t missionType)>
      createModeController;
  // Finds a menu of the UI root by object name and opens it (the team choice "start_teams").
  std::function<void(const std::string& name)> findAndOpenMenu;
  // The main menu's team preset: the team when one is set for this room and
  // the local player's squad, and its reset.
  std::function<std::optional<int32_t>()> presetedTeam;
  std::function<void()> resetPresetedTeam;
  // The in-battle shop's working set A (set 0 of its temporary sets): none
  // without a shop or without the set; overwritten entry by entry (the sets
  // made when missing) and redrawn; or replaced by a new set. And the bomb
  // shop's buying lock lifted for a new round.
  std::function<std::optional<std::vector<FastInventar>>()> shopTemporarySetA;
  std::function<void(const std::vector<FastInventar>& set)> writeShopTemporarySetA;
  std::function<void(const std::vector<FastInventar>& set)> replaceShopTemporarySetA;
  std::function<void()> resetBombBuyingLock;
};

class BattleControllerScript : public engine::Behaviour, public BattleWorldView {
 public:
  static BattleLinks& links();
  // True when `hook` of the links is installed; otherwise says once that it is missing.
  template <class F>
  static bool HasLink(const std::function<F>& hook, std::string_view name) {
    if (hook) return true;
    engine::Log::MissingHook("BattleLinks", name);
    return false;
  }
  BattleControllerScript();
  ~BattleControllerScript() override;

  // The room choice the match is played from: the app root's when it has
  // one, else what was set before the first frame.
  TempMap roomChoice;
  bool hasBegun() const { return began_; }

  // Match.
  GameType gameType = GameType::dynamic;
  GameMode gameMode_ = GameMode::shooter;
  int32_t _missionId = 0, missionType = 0;
  float damegeDelay = 3;
  float _gameMaxTime = 600;
  int32_t _gameMaxScore = 50;
  std::array<int32_t, 4> _teamScore{};
  GameTypeControllerBase* gameTypeController_ = nullptr;
  std::unique_ptr<BattleHubHost> hubHost_;
  // The map's doors and action areas reach the battle message hub through it.
  std::unique_ptr<MapBattleHub> mapHub_;
  std::unique_ptr<PlayerBattleView> combatView_;
  // The match as the local player's moves, touches and chat lines see it.
  std::unique_ptr<PlayerBattleMoves> movesView_;
  // The match as the app root's next-map flow sees it.
  std::unique_ptr<RootBattleView> rootView_;
  RootBattleView& rootView() { return *rootView_; }
  std::unique_ptr<NetworkObject> NO;
  BattleHud* hud = nullptr;
  bool isLoadingWorldChanges = false;
  float cancelPendingTimeout = 90;
  bool IsBadPing = false;
  float _badPingTimeout = 0;

  GameProcess process() const { return _gameProcess; }
  void set_gameProcess(GameProcess p);
  // Ends the match on this client, once per battle (a lost mission first
  // offers a revive and stays open).
  virtual void EndGame(EndGameType endGameType);
  // A lost mission goes on after the revive advert: the match runs again and
  // the own character respawns.
  void Revive();
  // A lost mission waits on its revive offer: decided here but not yet over.
  // Other clients may already have read their tables, so no hit counts here
  // until a revive puts the match back into play.
  bool missionDecided() const { return gameType == GameType::mission && _gameProcess == GameProcess::end && !_endGame; }
  std::optional<EndGameType> endedAs;
  // The end-of-mission dialog is open: its buttons, not the end screen, leave the match.
  bool missionEndOpen = false;
  bool _endGame = false;
  std::string endGameCapture;
  std::vector<FastInventarCnt> endGameGift;
  bool StatsSent = false;
  // The answer to the result report: the gift list.
  void SendLevelDoneDone(const std::string& str);
  // "serverId;Team;Frags;Deaths;Help;…" of the human rows, on the master and
  // on the lowest other player only.
  std::optional<std::string> GetPlayersStats(EndGameType endType);
  std::optional<std::string> GetTeamStats();
  // Leaves at once: the local character goes for everybody, then the room.
  void ExitGame();
  void ExitToMainMenu() { EndGame(EndGameType::exit); }
  void LoadMainMenu();
  // Connection loss and rejoin.
  bool _rejoin = false;
  // The lost connection has reached OnDisconnectedFromPhoton, which decides on a rejoin.
  bool _disconnectHandled = false;
  int32_t _reconnectCnt = 0;
  bool isReconnecting() const { return _rejoin; }
  // Saved states of characters across a rejoin, by view id.
  std::map<int32_t, engine::ValueArray> _reconnectLocal, _reconnectRemote;
  // Saves (write) or restores a character's state for a rejoin.
  void ReconnectSerialize(bool write, PlayerScript& character);
  // The saved state of a character simulated here, taken once.
  std::optional<engine::ValueArray> TakeReconnectState(int32_t onlineId);
  // The room's changes, by name from the network layer.
  void OnPhotonPlayerConnected(const engine::Value& player);
  void OnPhotonPlayerDisconnected(const engine::Value& player);
  void OnPhotonPlayerActivityChanged(const engine::Value& player);
  void OnPhotonPlayerPropertiesChanged(const engine::Value& playerAndProperties);
  void OnMasterClientSwitched(const engine::Value& newMaster);
  void OnConnectionFail(const engine::Value& cause);
  void OnDisconnectedFromPhoton();
  void OnPhotonJoinRoomFailed();
  // Back in the room after a rejoin: the local character comes back as a new one would start.
  void OnJoinedRoom();
  // Surrender vote of competitive matches: every client counts the votes of
  // each team on its own.
  std::vector<engine::Ref<PlayerScript>> _surrenderVoters;
  void VoteForSurrender();
  void VoteForSurrendererCall(const PhotonMessageInfo& info);
  bool IsLocalPlayerVoteToSurrender() const;
  void OnSetTeam(PlayerScript& playerScript);
  void CheckSurrenderWithPlayerDisconnect(const PhotonPlayer& player);
  // Bomb or team blitz outside a private room.
  bool isCompetitiveMatch() const;

  // The local player's money of the bomb shop: never above the mode's maxBalance.
  int32_t ShopMoney() const { return _shopMoney; }
  void set_ShopMoney(int32_t value);
  int32_t _shopMoney = 0;
  // A message by name to the app root's object tree (the battle tasks count them).
  void BroadcastToRoot(std::string_view method, const engine::Value& arg);
  // Statistics, bonuses and rating.
  BonusCounters bonusCounters;
  std::vector<int32_t> bonusesInRound;
  std::vector<std::shared_ptr<engine::Texture>> sumBonusesTex;
  std::vector<std::string> sumBonusesStr;
  int32_t baseRating = 25;
  void RecountBonuses(BonusVariableType bvt, int32_t lastValue, int32_t newValue);
  void ResetAllBonuses() { bonusCounters.ResetAll(); }
  const RewardBattleConfigObj& rewardBattleConfig();
  EndGameStats CalcGameStats(EndGameType endGameType);
  void SumRoundBonuses(EndGameType endGameType);
  int32_t CalcDeltaRating(EndGameType egt);
  void SaveWeaponExp();
  static int32_t FragsToExp(int32_t frags, int32_t expForFrag);
  // Round half to even of a single-precision value, saturated.
  static int32_t RoundEven(float value);

  // Players table.
  std::vector<PlayerInfo*> playersInfo;
  std::vector<PlayerInfo*> _disconnected;
  int32_t currentNumPlayers = 0, maxNumPlayers = 0, currentNumBots = 0, currentNumDeadPlayers = 0;
  std::array<int32_t, 8> playersInTeam{}, teamDeadPlayers{};
  int32_t currentPlaceIndex = 0;
  float _lastRefreshPlayersTable = 0;
  float refreshPlayersTableDeltaTime = 2, updatePlayerTimeout = 4;
  std::array<engine::Color, 4> teamColor{engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1),
                                         engine::Color(0, 1, 0, 1), engine::Color(1, 1, 0, 1)};
  // One name-plate material per team, made by the first plate of that team.
  std::array<std::shared_ptr<engine::Material>, 4> teamColorMat;
  engine::Color logColor = engine::Color(1, 1, 1, 1);
  // The floating text the modes, the training dummy and the vehicles show.
  std::shared_ptr<engine::Template> pointsText;

  // Bot roster: registered bots in registry order, key "bot@" + UserId.
  struct BotEntry {
    std::string key;
    BotPtr bot;
    engine::Ref<PlayerScript> character;
  };
  std::vector<BotEntry> _bots;
  static constexpr size_t kMaxBots = 64;
  std::vector<int32_t> _avaBotIndexes, _titulBotIndexes;
  std::vector<PlayerPtr> _botMasters;
  // Network players by actor number, ascending.
  static bool PhotonPlayerSortFunc(const PlayerPtr& a, const PlayerPtr& b) { return a->ID() < b->ID(); }
  float _nextBotBalance = 0, _nextRivalBotBalance = 0;
  std::function<void()> botBalanceDelegate;
  // Asks for one new bot of `team`, with a name or none.
  void SpawnBot(int32_t team, const std::optional<std::string>& name = std::nullopt);
  void _SpawnBot(int32_t botIndex, const engine::Hashtable& cp, int32_t viewId, const PhotonMessageInfo& info);
  void _SpawnBotName(int32_t botIndex, const std::string& name, const engine::Hashtable& cp, int32_t viewId,
                     const PhotonMessageInfo& info);
  void _RemoveBot(const std::string& userId, const PhotonMessageInfo& info);
  void _RemoveBot(const BotPtr& bp);
  // The first name of the room's list no registered bot uses; none when all are.
  std::optional<std::string> FindBotName() const;
  std::string GetNewAvatarAndTitul(int32_t hash);
  void MakeCachedAvatarsAndTituls();
  // The same on every client: a bot's avatar hash from its name.
  static int32_t BotNameHash(const std::string& name);
  BotPtr FindBot(const std::string& userId) const;
  // The registered bot that is this player record, or null.
  BotPtr BotOf(const PhotonPlayer* player) const;
  std::vector<PlayerPtr> BotPlayers() const;
  void SyncBot(const BotPtr& owner);
  void UnregisterBot(const BotPtr& botPlayer);
  void RemoveBots();
  void RemoveBot(const PlayerPtr& pp);
  void RemoveMyBot(int32_t otherTeam);
  void SpawnMyBot();
  // Switched on at the match's begin for the bot sub-types.
  void StartBotBalance();
  void BotBalance();
  void BotBalanceTeam(int32_t balanceTeam);
  void BlockBotBalanceByTime(float time, bool isRival);
  engine::Routine _SpawnBots0();
  // In team games the team opposite the local player's, or without one the
  // opposite of the team the mode would give him; 0 in other games.
  int32_t DetectOppositeTeam();
  void TransferBots();
  // The graphics options changed: every character of the players table re-applies its quality.
  void ChangeQualityAllBots();
  // "_SpawnBotName"'s room cache under the mode's bot policy.
  EventCaching SpawnCaching() const;
  // The room's and players' changes as they touch bots.
  void BotsOfLeavingPlayer(const PhotonPlayer& player);
  void BotPropertiesChanged(const engine::Hashtable& changed);
  void OnOwnershipTransfered(const engine::Value& viewAndOwners);
  std::vector<BattleRpc> BotRpcs();
  int32_t BotCountOf(int32_t actor) const;

  PlayerInfo& InternPlayerInfo(const PlayerPtr& player);
  void RebuildPlayersTable(bool forced);
  void RefreshPlayersTable();
  void PlayerSpawned(PlayerScript& character);
  PlayerScript* FindPlayerByPP(const PhotonPlayer* player);
  PlayerScript* FindPlayerById(int32_t viewId) const;
  Pawn* FindPawnById(int32_t viewId) const;
  PlayerScript* FindPlayerByDozId(int32_t actor);
  static std::string GetPlayerFriendId(const PhotonPlayer& player);
  // The name shown for a player: without the UI toolkit's codes, else its friend id.
  static std::string ShownName(const PhotonPlayer& player);
  std::string GetUsernameByUserId(int32_t onlineId) const;
  // The kill feed line for a death; it goes to the HUD.
  KillLine ShowFrag(PlayerScript* killer, PlayerScript* victim, int32_t weaponType, bool headshot);

  // Clock (seconds of real time since start-up).
  float gameStartTime = 0;
  int32_t gameEndTime_ = 0;
  float _timeInGame = 0;
  float InitialGameStartTime() const { return _timeInGame; }
  int32_t adviceNum = 0;  // the loading advice drawn for this match
  bool OutOfSync = false;
  double ApplicationFocusServerTime = 0;
  float _unfocusRealtime = 0;
  double _unfocusServerTime = 0;
  float _lastSyncSendTime = 0;
  float gameTime() const;
  // The remaining-time announcements' display seconds (one minute, thirty seconds).
  struct TimeText {
    float oneendtime = 3, tridzatendtime = 3;
  } time_Text;
  static double SafeServerTimeDiff(double a, double b) { return vexel::SafeServerTimeDiff(a, b); }
  void OnPhotonCustomRoomPropertiesChanged(const engine::Value& changed);
  void HandleTimePropertyChanged(const engine::Hashtable& changed);
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void SyncWithServerTime(const PhotonMessageInfo& info);

  // Local player, spectator and viewer.
  engine::Ref<PlayerScript> ps;
  // The characters' turn slots: each takes the next number.
  int32_t generalTurnIndex = 0;
  // Places the local player at a random "Respawn" point and starts the game.
  void EnterGame();
  PlayerScript* CreatePlayer(const engine::Vector3& position, const engine::Quaternion& rotation);
  // When the map gives no place (a map fault): the room's spectator watches
  // from the default place; anybody else starts at the battle camera, else
  // at the origin.
  PlayerScript* CreatePlayerWithoutPlace();
  // The room names the local user as its one spectator.
  bool IsRoomSpectator() const;
  // Raised once the local character has been created.
  std::vector<std::function<void()>> OnCreateLocalPlayerEvent;
  bool isSpectator() const { return static_cast<bool>(_spectator); }
  int32_t playerOnlineId() const { return ps ? ps->onlineId : -1; }
  void SaveSkinsSignature(const std::string& text);
  engine::Routine StampInstantiation(int32_t actor, double timestamp);
  void SaveMessage(const std::string& message) { chatLog += message + " \n"; }
  std::string chatLog;
  engine::Ref<engine::SceneObject> _spectator;
  // The existing spectator, else one made locally from the "Spectator" template at the place;
  // without a place, at the local character's, else at the battle camera's.
  engine::SceneObject* CreateSpectator(const engine::Vector3& position, const engine::Quaternion& rotation);
  engine::SceneObject* CreateSpectator();
  // The spectator, made at the default place when there is none.
  engine::SceneObject* spectator() { return _spectator ? _spectator.get() : CreateSpectator(); }
  // Moves the battle camera to the mode controller's place for no viewer, when it gives one.
  void SetCameraToNoViewerTransform();
  // The camera that renders the battle: the one its virtual cameras drive
  // (a camera brain's), else the main camera; null without either.
  engine::Camera* GetCamera() const;
  // What the battle camera follows; null for the overview camera.
  IBattleViewer* viewer() const { return _viewer; }
  void set_viewer(IBattleViewer* value);
  // A destroyed viewer at the match's end: forgotten, while the camera keeps its last picture.
  void ForgetViewer(IBattleViewer* gone) {
    if (_viewer == gone) _viewer = nullptr;
  }
  // Raised after each viewer change.
  std::vector<std::function<void(IBattleViewer*)>> OnViewerChanged;
  // The overview camera used while there is no viewer.
  engine::Ref<engine::VirtualCamera> battleVirtualCamera;

  // Monster bookkeeping of the co-operative modes: the monsters of the scene
  // (refreshed with the players table), the spawn points' respawn tick, the
  // figures of a wave list and the mission clock.
  struct MonsterWave {
    std::string prefabName;
    int32_t cnt = 0;
    int32_t id = 0;
    int32_t prop = 0;
  };
  std::vector<engine::Ref<engine::SceneObject>> monsters;
  std::vector<BattleMonsters::Monster> monstersScript;
  int32_t currentNumMonsters = 0, maxMonstersPerPlayer = 10;
  // The revive markers of the dead, which the survival mode fills.
  std::vector<engine::Ref<engine::SceneObject>> playersRIP;
  float lastCheckMonstersTime = 0, lastCheckMonstersDeltaTime = 2;
  std::vector<MonsterWave> selectedMonsters;
  // The master's respawn tick over the map's monster spawn points.
  void MonsterRespawnTick();
  // Over selectedMonsters; the wave number is not used.
  int32_t GetNumMonstersPerWave(int32_t wave) const;
  int32_t GetMaxMonstersPerWave(int32_t wave) const;
  void SurvivalStartNewWave(int32_t /*wave*/) {}
  void SurvivalSetParams(float /*time*/, int32_t /*wave*/, int32_t /*kills*/) {}
  // The master says the mission has run `elapsed` seconds: the match clock follows.
  void MissionSetParams(float elapsed);
  // The spawn points' respawn check over `known` monsters: a point believed
  // alive whose monster is not among them is due at once, and every due point
  // is asked for. Gives the number of requests.
  int32_t RequestDueMonsterPoints(const std::vector<BattleMonsters::Monster>& known);
  // On the master: the monster of spawn point `point` (the first of the
  // survival settings' first wave), owned by this client; false when none was made.
  bool OrderToCreateMonster(int32_t point);
  // The networked monster template of the survival settings' wave row `wave`
  // (row 0 for -1) at entry `monsterType` (the first when -1 or out of range);
  // none without settings or monsters.
  static std::optional<std::string> MissionMonster(int32_t wave, int32_t monsterType);
  // The scene's objects tagged "Monster" and their monsters.
  void RefreshMonsters();

  // Pre-creates pooled shot effects and rockets, and one player's weapons and look.
  void PrecacheWeaponBulletsAndShells();
  // Three thrown grenades of every grenade item in the network pool, and three of its explosion.
  void PrecacheGrenadesAndExplosions();
  static void PrecacheObject(const engine::Template& prefab, int32_t count);
  bool PrecachePlayer(const PhotonPlayer& player, bool skipWithoutSkin);
  // Reloads the players' looks after the hub's world changes.
  void LoadMap();
  // Begins the match once the level is loaded.
  void BeginGame();
  // "private_battles", "online", or the offline bot match's reason.
  engine::Value GetMatchmakeType() const;
  // Reports the frame rate of this quality level once per device.
  void FPSStats();
  float FPSupdateInterval = 1;
  std::array<float, 20> FPSarray{};
  float FPSworst = 60, FPSaccum = 0, FPStimeleft = 0;
  int32_t FPSframes = 0, FPSnumInArray = 0;
  float gravity = -15, cachedGravity = -15;
  int32_t oldLevel = 0;
  // The game type's settings record of type T, else a default one kept.
  template <class T>
  std::shared_ptr<T> getGameConfig();
  // The cached or configured record of type T, without caching it; none when neither is a T.
  template <class T>
  std::shared_ptr<T> FindGameConfig() const;
  std::shared_ptr<GameTypeConfigObj> cachedConfig;
  // Tells everybody how long the match has run (master, shooter or mission).
  void ImIn(int32_t unused);
  // Every damageable pawn (cached 5 s) and the placed items' pawns (cached 3 s).
  const std::vector<Pawn*>& ListPawns();
  const std::vector<Pawn*>& getTargets();
  // Console commands: the players table to the clipboard and the log; the
  // whole screen and the HUD's panel shown or hidden.
  void CMD_plist();
  void CMD_gametime();
  void CMD_clearscreen();
  void CMD_clearhud();
  bool _activeHud = true;
  // The broadcast "ApplyConfig" of the settings: the listener plays at the UI's sound volume.
  void ApplyConfig();
  // Creates nothing: scene objects of the network are not made here.
  engine::SceneObject* InstantiateSceneObject(const std::string& name, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, int32_t group,
                                              const engine::ValueArray& data);
  // The battle's chat channel.
  void JoinChannel();
  void __RealJoinChannel();
  void ChannelApplyMutes(bool audio, bool microphone);
  void DisconnectChannel();
  std::optional<std::string> channelName;
  bool pendingJoin = false;
  // The built-in "TutorialGO" made and told "StartMissionTutor" in a mission,
  // else "StartCreatingTutor"; kept in tutorialGO. Logged without the resource.
  void StartTutorial();
  void TutorialShowAll(int32_t step);
  static constexpr const char* kTutorialTemplate = "TutorialGO";
  // The running tutorial's object; null outside the tutorial.
  engine::Ref<engine::SceneObject> tutorialGO;
  void OnEvent(uint8_t code, const engine::Value& content, int32_t senderId);

  // BattleWorldView.
  engine::Transform* battleCamera() const override { return battleCamera_.get(); }
  GameMode gameMode() const override { return gameMode_; }
  bool localPlayerTeam(int32_t& team) const override;
  engine::SceneObject* controllerObject() const override;
  MapCharacter* localPlayer() const override;
  MapBattleHub* hub() const override;
  void addSave() override { bonusCounters.Add(BonusVariableType::saves); }
  void printMessage(const std::string& text, const engine::Color& color) override;
  // What the battle message hub reaches of the match.
  BattleHubHost& hubHost() { return *hubHost_; }
  int32_t& gameEndTime() { return gameEndTime_; }
  float gameMaxTime() const { return _gameMaxTime; }
  int32_t gameMaxScore() const { return _gameMaxScore; }
  std::vector<BattleRpc> BattleRpcs();
  bool Drives(int32_t actor, int32_t playerId) const;
  int32_t PlayerTeam(int32_t playerId) const;

  engine::Ref<engine::Transform> battleCamera_;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The app root's ping measure.
  virtual int32_t CurrentPing() const;

 private:
  void CreateController();
  engine::Routine WriteClockProperties();
  engine::Routine LoadingLevel();
  engine::Routine CancelPending();

  void FrameRateSample();
  void MenuAndCursor();
  // The steps of EndGame, in order.
  EndGameStats SettleEndGameStats(EndGameType endGameType, bool gameComplete, bool privateRoom);
  void ShowEndScreen(EndGameType endGameType, bool gameComplete, const EndGameStats& stats);
  void SendLevelFinish(EndGameType endGameType);
  void ReportEndGame(EndGameType endGameType, const EndGameStats& stats, bool privateRoom);
  void AddBattlePassExp(const EndGameStats& stats);
  void LeaveEndedMatch(EndGameType endGameType, bool gameComplete);
  std::vector<Pawn*> targetsGO_, targets_;
  std::vector<engine::Ref<Pawn>> pawnRefs_, targetRefs_;
  float nextSearchTargetListTime_ = -1, refindTargets_ = -1;
  GameProcess _gameProcess = GameProcess::start;
  bool registered_ = false;
  bool began_ = false;
  bool menuRequested_ = false;
  IBattleViewer* _viewer = nullptr;
  std::vector<std::unique_ptr<PlayerInfo>> _playersPool;
  std::vector<engine::Ref<PlayerScript>> characters_;
  std::shared_ptr<EventCallback> eventSubscription_;
  std::string _gameTypeStr;
  float sceneLoadedTime_ = 0;
  int32_t _CalcDeltaRatingWithoutRank(EndGameType egt);
  void AccrueSurrenderVote(const PhotonPlayer* photonPlayer);
  void CheckSurrenderVotesCount();
  void UpdateSurrenderView();
  bool IsSurrenderVoter(const PlayerScript* character) const;

  ENGINE_MESSAGES(BattleControllerScript)
};

template <class T>
std::shared_ptr<T> BattleControllerScript::FindGameConfig() const {
  if (auto cached = std::dynamic_pointer_cast<T>(cachedConfig)) return cached;
  if (Vexel::GPS) {
    for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
      if (row.gametype == gameType) return std::dynamic_pointer_cast<T>(row.config);
  }
  return nullptr;
}

template <class T>
std::shared_ptr<T> BattleControllerScript::getGameConfig() {
  std::shared_ptr<T> config = FindGameConfig<T>();
  if (!config) config = std::make_shared<T>();
  cachedConfig = config;
  return config;
}

}  // namespace vexel
