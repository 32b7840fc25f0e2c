#pragma once
// Takes the player from the menus to the realtime service: picks the region,
// connects with the player's credentials and properties, and runs each online
// operation of the menus as a named process (one at a time) behind the
// connecting popup.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Routine.h"
#include "engine/value/Value.h"
#include "game/app/ServerSettingsByRegion.h"
#include "game/app/VexelTask.h"
#include "game/backend/ServerScript.h"
#include "game/net/NetTypes.h"
#include "game/net/RoomOptions.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/HandlerList.h"
#include "game/net/photon/Region.h"

namespace vexel {
class GameParamsScript;
}

namespace vexel::photon {
class PhotonRegionsFetcher;
}

namespace vexel::online {

enum class SubGameType : int32_t { auto_ = 0, closed = 2, botpve = 3, botbalance = 4, botbalance_closed = 6, deepLink = 10 };

// One row of the lobby's room list as the menus show it.
struct RoomsInfo {
  std::string name;
  uint16_t roomType = 0;
  uint16_t gameType = 0;
  int32_t roomLevel = 0;
  int32_t roomRating = 0;
  int64_t roomMapNumber = 0;
  bool IsPasswordProtected = false;
  int32_t players = 0;
  int32_t maxPlayers = 0;
  bool gameWithFriends = false;
  std::vector<int32_t> friendsIds;
  bool isOpen = true;
  bool invited = false;
  int32_t timestamp = 0;
};

// What a room this client creates is made of.
struct RoomCreateOptions {
  static constexpr int64_t kNoMap = INT64_MAX;
  RoomCreateOptions() = default;
  RoomCreateOptions(std::optional<std::string> roomName, int32_t newGameType, int64_t newGameMap, bool offline,
                    std::string roomPassword, SubGameType subGameType, int32_t numSpectator,
                    std::optional<std::vector<std::string>> ids, bool isVisible)
      : roomName(std::move(roomName)), newGameType(newGameType), newGameMap(newGameMap), offline(offline),
        roomPassword(std::move(roomPassword)), subGameType(subGameType), numSpectator(numSpectator),
        ids(std::move(ids)), isVisible(isVisible) {}
  std::optional<std::string> roomName;
  int32_t newGameType = 0;
  int64_t newGameMap = kNoMap;
  bool offline = false;
  std::string roomPassword;
  SubGameType subGameType = SubGameType::auto_;
  int32_t numSpectator = 0;
  std::optional<std::vector<std::string>> ids;
  bool isVisible = true;
  int64_t defaultMapId = kNoMap;
  bool warmup = false;
  int32_t ExpectedPlayersCount = -1;
};

class OnlineManager : public engine::Behaviour {
 public:
  // What the manager needs of the rest of the client, installed by the app
  // root (tests install their own).
  struct Links {
    std::function<std::shared_ptr<ServerSettings>(CloudRegionCode)> settingsByRegion;
    std::function<std::string()> playerUID;
    std::function<bool()> mobile;  // the platform is a phone (none: it is not)
    // Shows a yes/no box with `text`; `answer` gets 1 for OK.
    std::function<void(const std::string& text, std::function<void(int)> answer)> pushBox;
    // Which settings serve which regions, in order (the app root's list when not
    // installed); connecting uses it when `settingsByRegion` is not installed.
    std::function<std::vector<ServerSettingsByRegion>()> settingsByRegions;
    // The chat service's lookup of these players' online state.
    std::function<void(const std::vector<std::string>& ids)> chatFindFriends;
    // The menus, the squad and the competitive lobby; one not installed logs
    // once and reads as false, empty or nothing done.
    std::function<bool()> isSquad;
    std::function<std::string()> squadCode;
    std::function<std::vector<int32_t>()> squadLevelIndexes;  // every squad member's level index
    std::function<void(const std::string& key)> joinSquad;    // as a member, not the master
    // A squad chat text: channel, message, stanza namespace and body.
    std::function<void(int32_t, const std::string&, const std::string&, const std::string&)> sendChatText;
    std::function<void()> showMatchmakePopup;  // the popup's matchmaking view
    std::function<void(const std::string& answer)> startCompetitiveLobby;
    std::function<bool()> competitiveLobbyFull;  // the lobby's full-lobby flag
    std::function<void(const RoomsInfo& room)> showPasswordDialog;
  };
  static Links& links();

  int32_t newGamePlayersMax = 10;
  engine::Ref<engine::SceneObject> popup;
  float nextInviteTime = 0;
  std::vector<std::function<void()>> OnCancel;

  static engine::Ref<OnlineManager> Instance;
  static CloudRegionCode _PreferredRegion;
  static CloudRegionCode BestRegionCodeByPing;
  static CloudRegionCode CurrentRegion;
  static constexpr int32_t NAME_OFFSET = 6;
  static constexpr float kRoomWaitSeconds = 30.0f;  // a join or creation that takes longer is given up
  static constexpr const char* PREFFERED_REGION_KEY = "prefferedRegion";
  static int32_t EnabledRegions;
  static std::vector<photon::Region> _availableRegions;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Connect();
  void ConnectSilent();
  // Asks the back end for the ban list (1601) and keeps its answer; the last
  // answer wins. Nothing is sent without a back-end client.
  static void RefreshBanList();
  static const std::string& banList() { return _banList; }
  static constexpr size_t kMaxBanListBytes = 64 * 1024;  // a longer answer is dropped
  void EndAllActivity(bool leaveRoom);
  void changeRegion(int32_t region);
  void ChangeRegionHiden(int32_t region);
  const std::shared_ptr<data::VexelTask>& currentProcess() const { return _process; }
  const std::string& GetRoomKey() const { return _roomKey; }
  void SetRoomKey(std::string newKey) { _roomKey = std::move(newKey); }
  int32_t clanid() const { return _clanid; }
  void set_clanid(int32_t id) { _clanid = id; }
  void StartProcess(const std::string& name, engine::ValueArray arguments);
  // The arguments the running (or last) process was started with, filled to
  // its parameter list.
  const engine::ValueArray& processArguments() const { return processArgs_; }
  void CancelPopup();
  bool popupShown() const;
  void ShowPopup(bool show);

  // Matchmaking.
  using TextCallback = std::function<void(const std::string&)>;
  static constexpr int kMaxMatchmakeAsks = 20;  // "timeout" and "retry" answers before giving up
  static constexpr int kMaxMatchRestarts = 3;   // failed joins of matched rooms before giving up
  void QuickPlay(int32_t gameType = -1, TextCallback cb = {});
  void QuickPlaySquad(int32_t gameType = -1, TextCallback mmEnded = {}, TextCallback mmStarted = {},
                      int32_t playersCount = 1, int32_t maxRating = -1);
  void QuickPlayFake(int32_t gameType);
  // The warm-up room's advertisement to the matchmaking service; null without
  // a room or a back end.
  static std::shared_ptr<ServerScript::CoRequestPrecess> PublishRoomRequest(int32_t gameType);
  // The quit handler that reports leaving competitive matchmaking.
  static void SubscribeOnMatchmakeDropSendingEvent();
  static void UnsubscribeFromMatchmakeDropSendingEvent();
  static bool SendDropOnQuitFunction();
  // What one answer of the matchmaking service means.
  struct MatchAnswer {
    enum class Kind { Stop, Timeout, Regions, Fallback, Retry, Match, Unknown } kind = Kind::Unknown;
    std::string key;                            // Match: the room key
    CloudRegionCode region = CloudRegionCode::none;  // Match: none keeps the preferred region
    int64_t number = 0;                          // Stop: ban seconds (0 none); Regions: the mask
  };
  static MatchAnswer ParseMatchAnswer(const std::string& answer, const std::string& sentKey);

  // Rooms.
  static std::string encodeRoomName(const std::optional<std::string>& name, int32_t gt, int32_t subGameType);
  void createRoom(const std::string& name, int32_t gameType, int64_t mapNumber, SubGameType roomType,
                  bool offline = false, std::optional<std::string> password = std::nullopt);
  std::string createPrivate(const std::string& playerName, int32_t gameType, int64_t mapId, const std::string& password,
                            bool isSpectator, std::optional<std::vector<std::string>> uids = std::nullopt,
                            bool isBots = false);
  void EnsureJoinOrCreate(RoomCreateOptions rco);
  void joinRoom(const std::string& room, const std::string& password = {});
  void joinAnyRoom(int32_t iregion, const std::string& room);
  void ExternalInvite(const std::string& fullkey);
  void ExternalSquadInvite(const std::string& nick, const std::string& key, const std::string& sender);
  static void ShowPasswordRequest(const RoomsInfo& room);
  // The room properties and options that joining or creating `rco` sends.
  std::shared_ptr<RoomOptions> RoomOptionsFor(RoomCreateOptions& rco,
                                             const std::optional<std::vector<int32_t>>& missionConfig = std::nullopt) const;
  void OnPhotonJoinRoomFailed(const engine::Value&);
  void OnPhotonCreateRoomFailed(const engine::Value&);

  // The lobby's room list and friends.
  int32_t wholeNumRooms = 0;
  std::optional<std::vector<RoomsInfo>> rooms;  // none until first built
  void CreateRoomList();
  static void FindFriends();
  static void OnlineFriendRebuild();
  static HandlerList OnFriendRebuildEvent;  // run after the friends' online state is rebuilt
  void OnUpdatedFriendList(const engine::Value&);
  void CMD_plobby(const engine::StringArray&);
  void OnReceivedRoomListUpdate(const engine::Value&) { CreateRoomList(); }
  void OnReceivedRoomList(const engine::Value&) { CreateRoomList(); }

  void OnConnectedToPhoton(const engine::Value&);
  void OnCustomAuthenticationFailed(const engine::Value& debugMessage);
  void OnCustomAuthenticationResponse(const engine::Value& data);

  static std::string gameVersion();
  static CloudRegionCode PreferredRegion();
  static void set_PreferredRegion(CloudRegionCode code) { _PreferredRegion = code; }
  static void OverridePrefferedRegionInPrefs(CloudRegionCode code);
  static void JoinedRoom(const std::string&) {}
  static void LeftRoom(const std::string&) {}

  // The region a connection goes to when `preferred` is chosen under the mask
  // `enabled`: itself when enabled, else the lowest enabled one; none for an
  // empty mask.
  static CloudRegionCode ConnectRegion(CloudRegionCode preferred, int32_t enabled);
  // Sorts by ping and gives "code;ping;code;ping…".
  static std::string SerializePings(std::vector<photon::Region>& regions);
  const std::string& serializedPing() const { return _serializedPing; }
  // The player's properties table, sent at every connect.
  engine::Hashtable PlayerCustomProps() const;

 private:
  engine::Routine RunProcess();
  engine::Routine _Connect();
  engine::Routine _ConnectRegion(CloudRegionCode iregion);
  engine::Routine PingAvailableRegionsRoutine();
  engine::Routine ChangeRegionHidenRoutine(CloudRegionCode region);
  static std::shared_ptr<ServerSettings> GetSettingsByRegion(CloudRegionCode region);
  engine::Routine _NewMatchMake(int32_t playersCount, int32_t rating);
  // The steps of a matchmaking run.
  RequestParams MatchRequest(const std::string& key, int rank, int32_t levelIndex, int32_t playersCount) const;
  enum class AnswerStep { AskAgain, AskWithNewKey, Reconnect, Warmup, Match, End };
  AnswerStep ReactToMatchAnswer(const MatchAnswer& match, const std::string& answer, GameParamsScript* gp, bool squad,
                                int32_t gameType);
  void UseRegionMask(int32_t mask);
  RoomCreateOptions MatchRoomOptions(const std::string& key, SubGameType sub, GameParamsScript* gp) const;
  engine::Routine _FakeLoop();
  engine::Routine _MatchMakeWarmup(TextCallback cb);
  void _BotMath0(int32_t gameType);
  // A random built-in map for the game type; none (logged) when no map fits.
  static int64_t RoomMap(int32_t gameType, bool ignoreTimeLimitedMaps);
  // The profile's view of the room key and the preferred region.
  friend void InstallOnlineLinks();
  engine::Routine _JoinRoom(std::string room, std::string password);
  engine::Routine _JoinAnyRoom(CloudRegionCode iregion, std::string room);
  engine::Routine _CreateAnyRoom(CloudRegionCode iregion, RoomCreateOptions rco);
  engine::Routine _EnsureJoinOrCreate(RoomCreateOptions rco);
  engine::Routine _WaitTillInRoom();
  bool JoinOrCreateRoom(RoomCreateOptions& rco);
  void ShowInvite(const std::string& key, const std::string& shown, CloudRegionCode region);
  bool ConnectUsingSettings();
  void SetPlayerCustomProps();
  void FetchAndPingRegions();
  bool ProcessNamed(const char* name) const { return _process && _process->alias() == name; }

  ENGINE_MESSAGES_INLINE(OnlineManager, OnReceivedRoomListUpdate, OnReceivedRoomList, OnPhotonJoinRoomFailed, OnPhotonCreateRoomFailed, OnConnectedToPhoton, OnCustomAuthenticationFailed,
                         OnCustomAuthenticationResponse,
                         OnUpdatedFriendList, CMD_plobby)

  void ListenToNetworkAgain();
  static std::string _banList;
  int32_t _clanid = 0;
  int32_t _gameType = 0;
  std::shared_ptr<data::VexelTask> _process;
  engine::ValueArray processArgs_;
  std::string _serializedPing;
  int32_t listedRegions_ = 0;  // the enabled regions when the region list was last made
  std::shared_ptr<photon::PhotonRegionsFetcher> regionsFetcher_;
  float _reconnectTimeout = 0;
  std::string _roomKey;
  bool endedAll_ = false;
  RoomCreateOptions processRco_;
  TextCallback mmEnded_, mmStarted_;  // the callbacks of the matchmaking process
  bool _isCompetitiveMatch = false;
  int matchRestarts_ = 0;  // matchmaking restarted by failed joins since the player asked  // the options of a room process
  // Room invites by key: the region each names and whether it was answered.
  struct Invite {
    CloudRegionCode region = CloudRegionCode::none;
    bool answered = false;
  };
  std::map<std::string, Invite> _inviteHash;  // set by EndAllActivity, read by a connect loop
};

}  // namespace vexel::online
