#pragma once
// The one place through which game code reaches the realtime network. It
// drives exactly one peer, made by the settings asset it connects with, and
// keeps what must outlive a change of peer: settings, offline mode and its
// room, send rates, the message-queue switch, the log level, view-id
// bookkeeping, event subscribers and the receivers of network callbacks.
//
// The state lives in a NetworkState; one is current at a time (the current
// world's, made on first use and gone with that world, or a test's own, so that
// two clients can share a process).
// Main thread only, except what the acknowledgement thread reads (marked).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/value/Hashtable.h"
#include "game/net/NetTypes.h"
#include "game/net/NetworkingPeerBase.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class PhotonHandler;
class RPCSettings;
class ServerSettings;
class IPunPrefabPool;
class LevelLoadOperation;

using EventCallback = std::function<void(uint8_t code, const engine::Value& content, int32_t senderId)>;

class NetworkState {
 public:
  // Runs the facade's initialisation: settings assets, the offline peer and
  // the "PhotonMono" handler object in the current world.
  NetworkState();
  ~NetworkState();
  NetworkState(const NetworkState&) = delete;
  NetworkState& operator=(const NetworkState&) = delete;

  std::string gameVersion;
  engine::Ref<PhotonHandler> photonMono;
  std::shared_ptr<ServerSettings> currentServerSettings;
  std::shared_ptr<RPCSettings> clientSettings;
  bool InstantiateInRoomOnly = true;
  PhotonLogLevel logLevel = PhotonLogLevel::ErrorsOnly;
  std::vector<FriendInfo> Friends;
  float precisionForVectorSynchronization = 9.9e-05f;
  float precisionForQuaternionSynchronization = 1.0f;
  float precisionForFloatSynchronization = 0.01f;
  bool UseRpcComponentCache = false;
  bool UsePrefabCache = true;
  std::map<std::string, std::shared_ptr<engine::Object>, std::less<>> PrefabCache;
  std::optional<std::vector<engine::Ref<engine::SceneObject>>> SendMonoMessageTargets;
  bool StartRpcsAsRoutine = true;
  std::atomic<bool> isOfflineMode{false};
  std::shared_ptr<Room> offlineModeRoom;
  bool _mAutomaticallySyncScene = false;
  bool m_autoCleanUpPlayerObjects = true;
  int32_t sendInterval = 50;
  int32_t sendIntervalOnSerialize = 100;
  std::atomic<bool> m_isMessageQueueRunning{true};
  std::chrono::steady_clock::time_point startupStopwatch = std::chrono::steady_clock::now();
  std::atomic<float> BackgroundTimeout{60.0f};
  bool UseAlternativeUdpPorts = false;
  std::vector<std::shared_ptr<EventCallback>> OnEventCall;
  int32_t lastUsedViewSubId = 0;
  int32_t lastUsedViewSubIdStatic = 0;
  std::vector<int32_t> manuallyAllocatedViewIds;
  std::shared_ptr<ServerSettings> _offlineSettings;
  // The templates other players may instantiate here; the app root adds its
  // networked templates. Our own instantiations may use any loadable one.
  std::set<std::string, std::less<>> networkedTemplates;
  // The profile's player id as decimal text; installed by the profile.
  std::function<std::string()> profilePlayerId;

  // The active peer. The acknowledgement thread takes its own reference
  // under the lock, so a switch on the main thread never frees it under it.
  std::shared_ptr<NetworkingPeerBase> Peer() const;
  void SetPeer(std::shared_ptr<NetworkingPeerBase> peer);
  // The active peer, for the main thread: it alone switches the peer, so its
  // reads need neither the lock nor a reference of their own.
  NetworkingPeerBase* MainThreadPeer() const { return networkingPeer_.get(); }

 private:
  mutable std::mutex peerMutex_;
  std::shared_ptr<NetworkingPeerBase> networkingPeer_;
};

class DizuvoNetwork {
 public:
  DizuvoNetwork() = delete;

  static constexpr const char* OFFLINE_SETTINGS_FILE = "OfflineSettings";
  static constexpr const char* rpcSettingsAssetFile = "PhotonRPCSettings";

  // The current state, made on first use.
  static NetworkState& S();
  // Makes `state` current (nullptr: back to the app's own).
  static void Use(NetworkState* state);

  static NetworkingPeerBase* networkingPeer() { return S().MainThreadPeer(); }

  // ---- settings and connection
  static bool ConnectUsingSettings(std::shared_ptr<ServerSettings> settings, const std::string& gameVersion);
  static void SwitchSettings(std::shared_ptr<ServerSettings> settings);
  static void Disconnect();
  static bool Reconnect();
  static bool ReconnectAndRejoin();
  static bool offlineMode() { return S().isOfflineMode; }
  static void set_offlineMode(bool value);

  static bool connected();
  static bool connecting();
  static bool connectedAndReady();
  static ConnectionState connectionState();
  static ClientStateValue connectionStateDetailed();
  static ServerConnection Server();
  static std::string ServerAddress();
  static CloudRegionCode CloudRegion();
  static std::string CurrentCluster();
  static std::shared_ptr<AuthenticationValues> AuthValues();
  static void set_AuthValues(std::shared_ptr<AuthenticationValues> values);
  static const std::string& gameVersion() { return S().gameVersion; }
  static void set_gameVersion(std::string v) { S().gameVersion = std::move(v); }
  static PhotonLogLevel logLevel() { return S().logLevel; }
  static void set_logLevel(PhotonLogLevel level) { S().logLevel = level; }

  static int32_t sendRate() { return 1000 / S().sendInterval; }
  static void set_sendRate(int32_t rate);
  static int32_t sendRateOnSerialize() { return 1000 / S().sendIntervalOnSerialize; }
  static void set_sendRateOnSerialize(int32_t rate);
  static bool isMessageQueueRunning() { return S().m_isMessageQueueRunning; }
  static void set_isMessageQueueRunning(bool value);

  static double time();
  static int32_t ServerTimestamp();
  static int32_t GetPing();
  static void FetchServerTimestamp();
  static void SendOutgoingCommands();
  static bool VerifyCanUseNetwork();

  static bool NetworkStatisticsEnabled();
  static void set_NetworkStatisticsEnabled(bool value);
  static int32_t ResentReliableCommands();
  static int32_t PacketLossByCrcCheck();
  static bool CrcCheckEnabled();
  static void set_CrcCheckEnabled(bool value);
  static int32_t MaxResendsBeforeDisconnect();
  static void set_MaxResendsBeforeDisconnect(int32_t value);
  static int32_t QuickResends();
  static void set_QuickResends(int32_t value);
  static void OverrideBestCloudServer(CloudRegionCode region);
  static void InitializeSecurity() {}
  static bool CloseConnection(const PhotonPlayer*) { return false; }
  static void RefreshCloudServerRating();
  static void NetworkStatisticsReset();
  static std::string NetworkStatisticsToString();

  // ---- network callbacks by method name
  // One argument is delivered as it is, none or several as the list.
  static void SendMonoMessage(DizuvoNetworkingMessage callback, const engine::ValueArray& arguments);
  // Every scene object with an active behaviour, each once.
  static std::vector<engine::Ref<engine::SceneObject>> FindObjectsWithComponent();
  static void CacheSendMonoMessageTargets();

  // ---- custom events
  static bool RaiseEvent(uint8_t eventCode, const engine::Value& eventContent, bool sendReliable,
                         const RaiseEventOptions& options);
  // Subscribers are called in subscription order; true when there were any.
  static bool CallEvent(uint8_t eventCode, const engine::Value& content, int32_t senderId);
  static std::shared_ptr<EventCallback> SubscribeEvent(EventCallback callback);
  static void UnsubscribeEvent(const std::shared_ptr<EventCallback>& callback);

  // ---- RPCs (called by the views)
  static void RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, bool encrypt,
                  const engine::ValueArray& parameters);
  static void RPC(PhotonView& view, const std::string& methodName, const PlayerPtr& targetPlayer, bool encrypt,
                  const engine::ValueArray& parameters);

  // ---- rooms, lobby, players and properties
  static bool CreateRoom(const std::string& roomName) { return CreateRoom(roomName, nullptr, nullptr, nullptr); }
  static bool CreateRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options, const TypedLobby* lobby,
                         const engine::StringArray* expectedUsers = nullptr);
  static bool JoinRoom(const std::string& roomName, const engine::StringArray* expectedUsers = nullptr);
  static bool JoinOrCreateRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options,
                               const TypedLobby* lobby, const engine::StringArray* expectedUsers = nullptr,
                               const std::string& password = {});
  static void TryJoinRoomWithPassword(const std::string& roomName, const std::string& password);
  static bool JoinRandomRoom(const engine::Hashtable* expectedProperties = nullptr, uint8_t expectedMaxPlayers = 0,
                             MatchmakingMode mode = MatchmakingMode::FillRoom, const TypedLobby* lobby = nullptr,
                             const std::string& sqlLobbyFilter = {},
                             const engine::StringArray* expectedUsers = nullptr);
  static bool ReJoinRoom(const std::string& roomName);
  static bool LeaveRoom(bool becomeInactive = true);
  static bool JoinLobby(const TypedLobby* lobby = nullptr);
  static bool LeaveLobby();
  static std::vector<std::shared_ptr<RoomInfo>> GetRoomList();
  static bool GetCustomRoomList(const TypedLobby& lobby, const std::string& sqlLobbyFilter);
  // Asks for the friends' online state; the local player's own id is left out.
  static bool FindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions& options);
  static const std::vector<FriendInfo>& Friends() { return S().Friends; }
  static int32_t FriendsListAge();
  static bool insideLobby();
  static TypedLobby lobby();
  static void set_lobby(const TypedLobby& lobby);
  static bool autoJoinLobby();
  static void set_autoJoinLobby(bool value);
  static bool EnableLobbyStatistics();
  static void set_EnableLobbyStatistics(bool value);
  static int32_t countOfPlayersOnMaster();
  static int32_t countOfPlayersInRooms();
  static int32_t countOfRooms();
  static int32_t countOfPlayers() { return countOfPlayersInRooms() + countOfPlayersOnMaster(); }
  static bool SetMasterClient(const PhotonPlayer& masterClientPlayer);
  // No table: every custom property of the local player is cleared.
  static void SetPlayerCustomProperties(const engine::Hashtable* customProperties);
  static void RemovePlayerCustomProperties(const engine::StringArray* customPropertiesToDelete);
  static void EnterOfflineRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options, bool createdRoom);

  // ---- view ids, networked objects, level loading
  static int32_t AllocateViewID();
  static int32_t AllocateSceneViewID(bool overrideMaster = false);
  // Empty when the room has no free ids left (logged).
  static engine::IntArray AllocateSceneViewIDs(int32_t countOfNewViews);
  static void UnAllocateViewID(int32_t viewID);
  static engine::SceneObject* Instantiate(const std::string& prefabName, const engine::Vector3& position,
                                          const engine::Quaternion& rotation, uint8_t group,
                                          const engine::ValueArray* data = nullptr);
  static engine::SceneObject* InstantiateSceneObject(const std::string& prefabName, const engine::Vector3& position,
                                                     const engine::Quaternion& rotation, uint8_t group,
                                                     const engine::ValueArray* data = nullptr);
  static void Destroy(PhotonView* targetView);
  static void Destroy(engine::SceneObject* targetGo);
  static void DestroyPlayerObjects(const PhotonPlayer* targetPlayer);
  static void DestroyPlayerObjects(int32_t targetPlayerId);
  static void DestroyAll();
  static void RemoveRPCs(const PhotonPlayer* targetPlayer);
  static void RemoveRPCs(PhotonView& targetView);
  static void RemoveRPCsInGroup(int32_t targetGroup);
  static std::shared_ptr<IPunPrefabPool> PrefabPool();
  static void set_PrefabPool(std::shared_ptr<IPunPrefabPool> pool);
  static bool automaticallySyncScene() { return S()._mAutomaticallySyncScene; }
  static void set_automaticallySyncScene(bool value);
  static void set_autoCleanUpPlayerObjects(bool value);
  // Load the scene by name or build index, replacing the loaded ones, with the
  // message queue paused; the peer resumes it when the scene has loaded. A
  // scene that cannot be loaded is refused (logged) and pauses nothing.
  static void LoadLevel(const std::string& levelName);
  static void LoadLevel(int32_t levelNumber);
  // The same, handing out the load for the caller to watch; null when refused.
  static std::shared_ptr<LevelLoadOperation> LoadLevelAsync(const std::string& levelName);
  static std::shared_ptr<LevelLoadOperation> LoadLevelAsync(int32_t levelNumber);
  // The scenes of the build in build order, which a build index names; the
  // client's assembly installs them (the game itself loads scenes by name).
  static std::vector<std::string>& sceneBuildList();
  // The active scene's build index; -1 when it is not in the build list.
  static int32_t ActiveSceneBuildIndex();
  static void SetSendingEnabled(uint8_t group, bool enabled);
  static void SetSendingEnabled(const engine::IntArray* enableGroups, const engine::IntArray* disableGroups);
  static void SetSendingEnabled(const std::vector<uint8_t>* disableGroups, const std::vector<uint8_t>* enableGroups);
  static void SetInterestGroups(const std::vector<uint8_t>* disableGroups, const std::vector<uint8_t>* enableGroups);
  static void SetLevelPrefix(int16_t prefix);
  static bool WebRpc(const std::string& name, const engine::Value& parameters);

  static Room* room();
  static bool inRoom() { return connectionStateDetailed() == ClientStateValue::Joined; }
  static PlayerPtr player();
  static std::string playerName();
  static void set_playerName(const std::string& name);
  static std::vector<PlayerPtr> playerList();
  static std::vector<PlayerPtr> otherPlayers();
  static PlayerPtr masterClient();
  static bool isMasterClient();
  static bool isNonMasterClientInRoom() { return !isMasterClient() && room() != nullptr; }
  static bool autoCleanUpPlayerObjects() { return S().m_autoCleanUpPlayerObjects; }
};

// Makes a state current while it lives (tests, and one client of several).
class NetworkScope {
 public:
  explicit NetworkScope(NetworkState& state) { DizuvoNetwork::Use(&state); }
  ~NetworkScope() { DizuvoNetwork::Use(nullptr); }
};

}  // namespace vexel
