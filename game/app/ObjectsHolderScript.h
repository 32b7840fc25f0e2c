#pragma once
// The persistent app root: start-up and per-frame duties, the settings and
// lists many subsystems read, the friend list, the level curve and the device
// checks for adverts. Main thread only, except AnrHandler (the watchdog's
// thread).
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/imgui/GUI.h"
#include "game/app/BattleEntryLinks.h"
#include "game/app/BuiltInMap.h"
#include "game/app/FriendRecord.h"
#include "game/app/ServerSettingsByRegion.h"

namespace engine {
class SceneObject;
class Texture;
}

namespace vexel {

namespace data {
class TaskDesc;
class VexelTask;
}

// What the root needs of the subsystems above this library. Each owner installs
// its entries when it starts; a missing entry logs once and gives a default.
struct ObjectsHolderLinks {
  std::function<int()> ping;                 // the realtime layer's round-trip time in ms
  std::function<void()> configureNetwork;    // RPC cache, networked pool, send and serialisation rates
  // Lets other players instantiate the template of that name here (the
  // network layer's allow-list); called for each networked template added.
  std::function<void(const std::string& name)> allowNetworkedTemplate;
  std::function<void()> takeScreenshot;      // the platform's screenshot
  std::function<void(std::string_view mark, bool on)> toggleMark;  // menu markers
  std::function<void(std::string_view state)> beginLoading;        // the loading screen
  std::function<void()> endLoading;
  std::function<bool()> isDownloading;       // the back-end client downloads asset packs
  // A back-end request; the answer text goes to `done`.
  std::function<void(int code, std::map<std::string, std::string> params,
                     std::function<void(const std::string&)> done)> request;
  std::function<void(double)> setMoney;      // the profile's money balance
  std::function<void(int id, int score)> updateMission;
  std::function<void(int id, int score)> updateTask;
  std::function<int()> playerLevelIndex;     // the profile's level index and top level
  std::function<int()> levelMaxAvail;
  std::function<void()> fillFriendsRating;   // the platform's social friends
  // Opens the login choice "LogIn" through the menu shell's opener; false when the UI root has none.
  std::function<bool()> showLoginScreen;
  // The analytics SDK's error report; unset while it has no instance. Called
  // on the watchdog's thread.
  std::function<void(const std::string& name, const std::string& text)> reportError;
  // Free memory and storage in MB; the defaults ask the operating system.
  std::function<int64_t()> availRam;
  std::function<int64_t()> availDisk;
  // The profile's built-in map list, which Init numbers in place; null while
  // there is no profile.
  std::function<std::vector<BuiltInMap>*()> builtInMaps;

  // True when `hook` is installed; otherwise says once that it is missing.
  template <class F>
  static bool Has(const std::function<F>& hook, std::string_view name) {
    if (hook) return true;
    engine::Log::MissingHook("ObjectsHolderScript", name);
    return false;
  }
};

struct TempMap {
  int64_t Id = std::numeric_limits<int64_t>::max();  // not set
  int GameType = 0;
  int missionId = 0;
  int missionType = 0;
  std::string mapName;
  std::vector<int> missionConfig;
  std::string endGameStats;
  int SubGameType = 0;
  std::string roomName;
  bool privateRoom() const { return (SubGameType & 3) == 2; }
};

struct SFSChatConnectionParams {
  std::string Address;
  int Port = 9933;
  std::string Zone = "ShardChat";
  bool Debug = false;  // the SmartFox library's console trace
};

enum class AdsRAMRequirementsType { LoadAds = 0, ShowAds = 1, InitAds = 2 };

struct AdsRAMRequirement {
  int TotalRAM = 4000;
  int MinRAM = 100;
  int MinSSD = 500;
  int RAMState = 3;
};

class ObjectsHolderScript : public engine::imgui::GuiBehaviour {
 public:
  static ObjectsHolderLinks& links();
  static BattleEntryLinks& battleLinks();

  static std::optional<std::string> AppId;
  static std::string ChatAppId;
  // Application version and build, as "2.7" and 1079.
  static std::string applicationVersion;
  static constexpr int kBuildNumber = 1079;
  static std::string engineVersion;

  // Appended to by the asset-pack holders (AddPhotonObject); entries are never removed.
  std::vector<std::weak_ptr<engine::Template>> photonObjects;
  // Appends to photonObjects and to the network layer's allow-list.
  void AddPhotonObject(const std::shared_ptr<engine::Template>& networked);
  // The names of the live networked templates, for a network layer that
  // installs its allow-list hook late.
  std::vector<std::string> networkedTemplateNames() const;
  int lang = 0;
  std::shared_ptr<data::TaskDesc> task;
  std::vector<std::shared_ptr<data::TaskDesc>> tasks;  // the ones the menus show
  std::string adUnitIdRewardedAndroid, adUnitIdInterstitialsAndroid, adUnitIdRewardedIOS, adUnitIdInterstitialsIOS;
  SFSChatConnectionParams SFSChatConnectionInfo;
  // Read in order, the first entry whose regions hold a region serves it; the
  // profile answer's "sfr" edits the list.
  std::vector<ServerSettingsByRegion> SettingsByRegions;
  std::optional<TempMap> tempMap, lastTempMap;
  std::optional<std::vector<FriendRecord>> friends;  // made at start
  bool isError = false;
  bool BlackMarketCaseMode = true;
  bool SendStat = false;  // switched by the older price list
  bool isBan = false;
  std::vector<BuiltInMap> availMaps;
  bool initialized = false;
  bool lowMemory = false;
  float fps = 0;
  float updateFPSInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  // Clips started through PlayClipAtPointOnce this frame; emptied at its end.
  std::vector<std::shared_ptr<engine::AudioClip>> ambientClips;
  bool emptyScreen = false;
  bool hideChat = false;
  bool autofire = false, autoAim = false, showPing = false, showFPS = false, ShowHUDFPS = false,
       ShowHUDPing = false, lefthanded = false, lsticksStaticMode = false, fireOnUpShotgun = false,
       fireOnUpSniper = false, DynamicCrosshair = true, EnableWeaponAutopickup = true, fastWeaponChange = false,
       onlyFriendsInvite = false;
  float shootZoneDefaul = 0, shootZone = 0;
  int shootButtonMode = 0, GyroscopeMode = 0;
  bool visibleShootButton = false, holdAimButton = false, HoldToCrouch = false;
  float accelerationThreshold = 1.5f, accelerationAmplitude = 3;
  int DeviceRAM = 0;
  float AdLoadRetryDelay = 5;
  std::array<AdsRAMRequirement, 3> RAMParams{AdsRAMRequirement{4000, 100, 500, 3},
                                             AdsRAMRequirement{4000, 100, 500, 3},
                                             AdsRAMRequirement{4000, 500, 1000, 3}};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static std::string versionString();
  static std::string versionStringFull();
  bool isLoading() const { return _isLoading; }
  void BeginLoading(std::string_view state = {});
  void EndLoading();
  engine::Routine WaitDownloadingAssets();
  engine::Routine EndLoadingAfterWait();
  int GetFPS() const;
  void ResetFPS();
  int CurrentPing() const { return _currentPing; }
  int CurrentFPS() const { return _currentFPS; }
  bool isMenu() const { return _isMenu || _isNewMenu; }
  void set_isMenu(bool on) { _isNewMenu = on; }
  const std::stack<std::string>& deepLinks() const { return _deepLinks; }
  std::stack<std::string>& deepLinks() { return _deepLinks; }  // the main menu pops and clears it
  std::string_view Lang(std::string_view str1, std::string_view str2) const { return lang != 0 ? str2 : str1; }
  const std::string& getAdUnitIdRewarded() const { return adUnitIdRewardedAndroid; }
  const std::string& getAdUnitIdInterstitials() const { return adUnitIdInterstitialsAndroid; }
  float voiceChatVol() const { return _voiceChatVol; }
  void set_voiceChatVol(float v) { _voiceChatVol = v; }
  float microVol() const { return _microVol; }
  void set_microVol(float v) { _microVol = v; }
  // The weapon's inventory icon: the icon of the skin it wears, else its own.
  std::shared_ptr<engine::Texture> GetInventarWeaponsTex(int itemId);
  void PlayMaterialSound(int, int, const engine::Vector3&, float) {}
  // Numbers the profile's built-in maps once per run; while there is no
  // profile it does nothing and is tried again each frame.
  void Init();

  // The link the application was opened by, handled at the root's creation.
  static void SetLaunchUrl(std::string url);
  void OnLowMemory();
  void onDeepLinkActivated(const std::string& url);
  // The watchdog's report; safe on the watchdog's thread.
  static void AnrHandler(const std::string& text);
  // Scene loaded.
  void OnLevelLoaded();

  // ---- map choice (ObjectsHolderMaps.cpp) over the profile's list, each map numbered by its place
  // The maps offered for a game type in list order; a chance-only map that wins
  // its draw comes alone, unless `ignoreTimeLimitedMaps` leaves those out.
  std::vector<BuiltInMap> findMaps(int gameType, bool ignoreTimeLimitedMaps = false) const;
  // The number of a map drawn among findMaps (clan-war types use their base
  // type); -1 when none fits.
  int64_t randomMap(int gameType, bool ignoreTimeLimitedMaps = false) const;
  // The built-in map numbered `id`, or the first one with that scene name; none
  // without a profile's list or a match.
  std::optional<BuiltInMap> findMapInfo(int64_t id) const;
  std::optional<BuiltInMap> findMapInfo(std::string_view sceneName) const;

  // ---- entering a battle (ObjectsHolderBattle.cpp), on the network layer's events by name
  void OnJoinedRoom();
  void OnRealJoinedRoom();
  void OnLeftRoom();
  void OnCreatedRoom();
  void OnPhotonJoinRoomFailed(const engine::Value& cause);
  void OnPhotonCreateRoomFailed(const engine::Value& cause);
  void OnJoinedLobby();
  void OnConnectedToPhoton();
  void OnDisconnectedFromPhoton();
  void OnConnectionFail(const engine::Value& cause);
  void OnPhotonCustomRoomPropertiesChanged(const engine::Value& customProperties);
  // At most one start runs at a time.
  std::shared_ptr<data::VexelTask> StartGameLevel();
  bool TempMapValid() const;
  // The master moves the room on to another map.
  void AutoNextMap();
  int gameTypeFromScane(std::string_view mapName) const;
  // The start task, the room treated as joined, the map being loaded.
  std::shared_ptr<data::VexelTask> _state;
  std::optional<std::string> _realRoom;
  std::optional<std::pair<std::string, int64_t>> _pendingMap;
  // The room and map id the start routine last loaded.
  std::optional<std::pair<std::string, int64_t>> startedMap;

  // ---- friends
  bool isFriend(int playerId) const;
  void AddFriendRecord(int playerId, std::string name, std::string curchar, int type);
  FriendRecord* GetFriend(int playerId);
  FriendRecord* FriendID(int id);
  std::optional<std::string> FriendUID(std::string_view uid) const;
  std::vector<FriendRecord> filteredFriends() const;
  void FillFriendsRating();
  void GotFriends(const std::vector<FriendRecord>& fis);
  void UpdateFriendList();
  static std::string IntArrayToString(const std::vector<int>& ids);
  void onFriendsIds905(const std::string& str);
  void cbLoadProfiles906(const std::string& json);

  // ---- level curve
  static int GetExp(int level);
  static int GetLevel(int exp);
  static int GetLevel(int exp, int levelIndex, int levelMaxAvail);
  static int GetExpToLevelUp(int currentLevel, int exp);
  static int GetExpFromLevelUp(int currentLevel, int exp);
  static float GetExpToLevelUpAlpha(int level, int exp);

  // ---- device checks
  bool IsWeakDeviceForAds(AdsRAMRequirementsType type);
  int64_t GetAvailRAM();
  int64_t GetAvailDiskMem();

  // ---- answers sent by name
  void GetPlayerMoneyDone(const std::string& str);
  void MissionEnd(const std::string& str);
  void TaskEnd(const std::string& str);

  // ---- console commands
  void CMD_getres(const std::vector<std::string>& args);
  void CMD_eval(const std::vector<std::string>& args);
  void CMD_adtotalmem(const std::vector<std::string>& args);
  void CMD_adminmem(const std::vector<std::string>& args);
  void CMD_adstatemem(const std::vector<std::string>& args);
  void CMD_adloaddelay(const std::vector<std::string>& args);
  void CMD_isweak(const std::vector<std::string>& args);
  void CMD_getminmem(const std::vector<std::string>& args);
  void CMD_getdiskavmem(const std::vector<std::string>& args);
  void CMD_fps(const std::vector<std::string>& args);
  void CMD_ping(const std::vector<std::string>& args);
  void CMD_quit(const std::vector<std::string>& args);
  void CMD_anr(const std::vector<std::string>& args);
  void CMD_memtxs(const std::vector<std::string>& args);
  void CMD_freemat(const std::vector<std::string>& args);
  void CMD_showdebugger(const std::vector<std::string>& args);

  // Play-time analytics, each called once by a delayed call.
  void ImHereSEC30();
  void ImHereMIN1();
  void ImHereMIN2();
  void ImHereMIN5();
  void ImHereMIN10();
  void ImHereMIN20();
  void ImHereMIN60();
  void ImHereMIN120();

 private:
  engine::Routine ClearAmbientClips();
  engine::Routine _StartGameLevel();
  engine::Routine _LoadGameLevel();
  engine::Routine NextMap();
  void PrecachePlayers();
  void BackToMainMenu(const std::string& why);
  engine::RoutineHandle loadHandle_;
  bool loadRunning_ = false;
  engine::Routine _loadProfiles();
  bool LogWhyWeak(const AdsRAMRequirement& row);
  void SetRamField(const std::vector<std::string>& args, int AdsRAMRequirement::*field);

  std::stack<std::string> _deepLinks;
  bool _isLoading = false;
  int _currentPing = 0;
  int _currentFPS = 0;
  float _lastTelemetryUpdate = 0;
  float _nextCheckNewFriends = 0;
  bool _isMenu = false, _isNewMenu = false;
  float _nextUpdateFriendList = 0;
  float _voiceChatVol = 0.5f, _microVol = 0.5f;
  int sceneLoaded_ = -1;
  int lowMemoryHandler_ = 0;

  ENGINE_MESSAGES(ObjectsHolderScript)
};

}  // namespace vexel
