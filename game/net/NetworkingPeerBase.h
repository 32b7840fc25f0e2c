#pragma once
// The backend-independent core of every network peer: the local player, the
// actor table, the current room, the view registry, RPC packing and running,
// instantiation and view-update compression. Every operation that needs a
// transport is virtual; the base answers it harmlessly, pretends, or reports
// that it is not implemented (logged, neutral result: nothing here throws).
//
// Main thread only, except ConnectionTime, LastSendOutgoingTime, PeerState and
// SendAcksOnly, which a backend must make safe for the acknowledgement thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/value/Hashtable.h"
#include "game/net/AuthenticationValues.h"
#include "game/net/IPunPrefabPool.h"
#include "game/net/NetTypes.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonPlayer.h"
#include "game/net/RoomInfo.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class ServerSettings;
class PhotonView;
class LevelLoadOperation;

// Registers the core's handlers of events 200 to 206 with the dispatcher
// (once per process; Initialize calls it).
void RegisterCorePeerEvents();

class NetworkingPeerBase {
 public:
  NetworkingPeerBase();
  virtual ~NetworkingPeerBase();
  NetworkingPeerBase(const NetworkingPeerBase&) = delete;
  NetworkingPeerBase& operator=(const NetworkingPeerBase&) = delete;

  // The second construction step: writes the player name through the virtual
  // setter (so a backend's version runs) and makes the local player.
  void Initialize(const std::string& playerName);
  template <class T, class... Args>
  static std::unique_ptr<T> Make(const std::string& playerName, Args&&... args) {
    auto peer = std::make_unique<T>(std::forward<Args>(args)...);
    peer->Initialize(playerName);
    return peer;
  }

  // ---- virtual operations, in slot order
  virtual std::string AppVersion() const;
  virtual bool hasUnreliable() const { return true; }
  virtual PeerStateValue PeerState() const { return PeerStateValue::InitializingApplication; }
  virtual PlayerPtr GetPlayerWithId(int32_t number) const;
  virtual const std::string& PlayerName() const { return _playername; }
  virtual void SetPlayerName(const std::string& value);
  virtual Room* CurrentRoom() const;
  void SetCurrentRoom(std::shared_ptr<Room> room) { currentRoom = std::move(room); }
  virtual int32_t mMasterClientId() const;
  virtual void SetMasterClientId(int32_t id);
  virtual int32_t ServerTimeInMilliSeconds() const { return 0; }
  virtual int32_t ConnectionTime() const { return 0; }
  virtual int32_t LastSendOutgoingTime() const { return 0; }
  virtual bool OpSetPropertiesOfRoom(const engine::Hashtable& newProps, const engine::Hashtable* expected,
                                     bool webForward);
  virtual void OpSetPropertiesOfActor(int32_t actorID, const engine::Hashtable& customProps,
                                      const engine::Hashtable* customPropsToCheck, bool webForward);
  virtual void NewSceneLoaded();
  virtual void SetLevelInPropsIfSynced(const engine::Value& levelId, bool initiatingCall, bool asyncLoading);
  virtual void UpdatePeer() {}
  virtual bool DispatchIncomingCommands() { return false; }
  virtual void RunViewUpdate();
  virtual bool SendOutgoingCommands() { return false; }
  virtual void RegisterPhotonView(PhotonView& view);
  virtual void ChangeLocalID(int32_t newID, const std::string& userId);
  virtual void Disconnect() {}
  virtual PhotonView* GetPhotonView(int32_t viewID);
  virtual bool Connect(const std::string& masterServerAddress, ServerConnection server);
  virtual void SetApp(const ServerSettings& settings, const std::string& gameVersion);
  virtual bool ReconnectAndRejoin();
  virtual bool OpLeaveRoom(bool becomeInactive);
  virtual bool OpLeaveLobby();
  virtual bool OpRaiseEvent(uint8_t eventCode, const engine::Value& customEventContent, bool sendReliable,
                            const RaiseEventOptions& raiseEventOptions);
  // Creates the local copy of a networked object from its instantiation
  // content; null when refused or when nothing could be made.
  virtual engine::SceneObject* DoInstantiate(const engine::Hashtable& evData, const PlayerPtr& creator,
                                             std::shared_ptr<engine::Object> resourceGameObject);
  virtual engine::Hashtable SendInstantiate(const std::string& prefabName, const engine::Vector3& position,
                                            const engine::Quaternion& rotation, uint8_t group,
                                            const engine::IntArray& viewIDs, const engine::ValueArray* data,
                                            bool isGlobalObject);
  virtual void RemoveInstantiatedGO(engine::SceneObject* go, bool localOnly);
  virtual void ServerCleanInstantiateAndDestroy(int32_t instantiateId, int32_t creatorId, bool isRuntimeInstantiated);
  virtual void RPC(PhotonView& view, const std::string& methodName, PhotonTargets target, const PlayerPtr& player,
                   bool encrypt, const engine::ValueArray& parameters);
  // Runs an RPC content (received, or our own local call) on its view.
  virtual void ExecuteRpc(const engine::Hashtable& rpcData, int32_t senderID);
  // Runs our own call here as ExecuteRpc would run its content, without
  // packing it and reading it back.
  void ExecuteOwnRpc(PhotonView& view, const std::string& methodName, const engine::ValueArray& parameters);
  virtual void SendAcksOnly() {}
  virtual bool OpFindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions& options);
  virtual bool IsRoomProtectedWithPassword(const RoomInfo& room) const;
  virtual void TryJoinRoomWithPassword(const std::string& /*roomName*/, const std::string& /*password*/) {}
  virtual void SetRoomOpenStatus(bool /*isOpened*/) {}
  virtual void SetRoomVisibleStatus(bool /*isVisible*/) {}
  virtual bool OpJoinRoom(const EnterRoomParams& opParams);
  virtual void SetSendingEnabled(const std::vector<uint8_t>* disableGroups, const std::vector<uint8_t>* enableGroups);
  // Withdraws that actor's buffered RPCs from the room cache.
  virtual void OpCleanRpcBuffer(int32_t actorId);
  // Withdraws our buffered RPCs of that view.
  virtual void OpCleanRpcBuffer(PhotonView& view);
  virtual bool OpCreateGame(const EnterRoomParams& opParams);
  virtual void FetchServerTimestamp();
  virtual void DestroyAll(bool /*localOnly*/) {}
  virtual void DestroyPlayerObjects(int32_t playerId, bool localOnly);
  virtual bool ConnectAsSetup(const ServerSettings& serverSettings);
  virtual bool ReconnectToMaster();
  virtual void HandleDisconnect() {}
  // Whether the property operations already apply a write here and raise its
  // callback (the offline peer does), so that the player or room does not again.
  virtual bool AppliesPropertiesLocally() const { return false; }

  // ---- the actor table
  void AddNewPlayer(int32_t ID, PlayerPtr player);
  void RemovePlayer(int32_t ID, const PhotonPlayer* player);
  void RebuildPlayerListCopies();
  const std::map<int32_t, PlayerPtr>& actors() const { return mActors; }
  // A present, active actor of the room.
  bool IsActiveMember(int32_t actor) const;

  // ---- property updates that arrive from the network: each key is checked
  // against its rule (refused keys are dropped and logged), then cached, then
  // the callback is raised with what remained. `sender` is the writer the
  // server stamped (0 for the service's join answers).
  void ReceivePlayerProperties(int32_t actor, int32_t sender, engine::Hashtable changes);
  void ReceiveRoomProperties(int32_t sender, engine::Hashtable changes);
  // A server-side master switch seen in the room's key 248.
  void OnMasterClientChanged(int32_t previous, int32_t current);

  // ---- views
  bool LocalCleanPhotonView(PhotonView& view);
  void ResetPhotonViewsOnSerialize();
  // The actor that controls the view (its owner, or the master for scene
  // views and views of departed owners); -1 when no such view is registered.
  int32_t ViewController(int32_t viewId);

  // The checks and log line before an RPC is sent.
  static void LogRpcSend(const PhotonView& view, const std::string& methodName, PhotonTargets target,
                         const PlayerPtr& player);
  // What an RPC content says besides the name and arguments; shortcut -1
  // when the name goes itself.
  struct RpcHeader {
    int32_t viewId = 0;
    int32_t prefix = 0;
    int32_t timestamp = 0;
    int shortcut = -1;
  };
  RpcHeader ReadRpcHeader(PhotonView& view, const std::string& methodName) const;
  // The RPC content: keys 0 view id, 1 prefix (when above 0), 2 time, 5 the
  // shortcut or 3 the name, 4 the arguments (when there are any).
  static engine::Hashtable BuildRpcContent(const RpcHeader& header, const std::string& methodName,
                                           const engine::ValueArray& parameters);
  engine::Hashtable BuildRpcContent(PhotonView& view, const std::string& methodName,
                                    const engine::ValueArray& parameters) const;
  void StoreInstantiationData(int32_t instantiationId, engine::ValueArray data);
  const engine::ValueArray* FetchInstantiationData(int32_t instantiationId) const;
  void RemoveInstantiationData(int32_t instantiationId) { tempInstantiationData.erase(instantiationId); }

  // ---- view updates
  // One view's record, or none when it has nothing to send.
  std::optional<engine::ValueArray> OnSerializeWrite(PhotonView& view);
  // One update round: every owned, synchronised view, batched by group and
  // reliability, at most 10 records per event.
  void RunViewUpdatePass();
  // Sends one batch of view records as event 206 (reliable) or 201 with the
  // server time and the level prefix, then empties it.
  void SendGroupSerialze(engine::Hashtable& groupHashtable, bool sendReliable, uint8_t group);
  // A received table of view records (events 201, 206).
  void OnSerializeTable(const engine::Hashtable& table, int32_t sender);
  void OnSerializeRead(engine::ValueArray record, int32_t sender, int32_t time, int16_t prefix);
  static bool AlmostEquals(const engine::Value& one, const engine::Value& two);
  static bool AlmostEquals(const engine::ValueArray* lastData, const engine::ValueArray* currentContent);
  static std::optional<engine::ValueArray> DeltaCompressionWrite(const std::optional<engine::ValueArray>& previous,
                                                                 const engine::ValueArray& current);
  static std::optional<engine::ValueArray> DeltaCompressionRead(const std::optional<engine::ValueArray>& last,
                                                                engine::ValueArray incoming);
  static constexpr int ObjectsInOneUpdate = 10;

  // ---- level synchronisation and the offline hacks
  // A client that is not the master loads the room's scene (key "s": a build
  // index or a scene name) when scene synchronisation is on.
  void LoadLevelIfSynced();
  // In a room: forgets a finished asynchronous load and checks the scene
  // (every view-update round does this first).
  void CheckLevelInRoom();
  void OnStatusChanged(int statusCode);
  bool ConnectToNameServer();
  void SetSendingEnabled(uint8_t group, bool enabled);

  // ---- not supported in this system: each logs and does nothing
  void TransferOwnership(int32_t viewID, int32_t newOwnerId);
  void RequestOwnership(int32_t viewID, int32_t fromOwner);
  void OpJoinLobby(const TypedLobby& lobby);
  void OpGetGameList(const TypedLobby& lobby, const std::string& sqlFilter);
  bool OpJoinRandomRoom(const OpJoinRandomRoomParams& params);
  bool SetMasterClient(int32_t id, bool sync);
  void SetInterestGroups(const std::vector<uint8_t>* disable, const std::vector<uint8_t>* enable);
  void SetLevelPrefix(int16_t prefix);
  void RemoveRPCsInGroup(int32_t group);
  void CleanRpcBufferIfMine(PhotonView& view);
  bool WebRpc(const std::string& uriPath, const engine::Value& parameters);
  void TrafficStatsReset();
  std::string VitalStatsToString(bool all);

  // Raises a network callback by method name (DizuvoNetwork's delivery).
  static void SendMonoMessage(DizuvoNetworkingMessage callback, const engine::ValueArray& arguments = {});
  static void SendMonoMessage(DizuvoNetworkingMessage callback, const engine::Value& argument);
  // Logs that `operation` is not provided by this backend.
  static void NotImplemented(std::string_view operation);

  // ---- state
  std::vector<std::shared_ptr<RoomInfo>> mGameListCopy;
  std::shared_ptr<IPunPrefabPool> ObjectPool;  // none: templates are copied and destroyed
  std::string ServerAddress;
  CloudRegionCode CloudRegion = CloudRegionCode::none;
  std::unordered_map<std::string, int> rpcShortcuts;
  std::string CurrentCluster;
  bool IsInitialConnect = false;
  ClientStateValue State = ClientStateValue::Uninitialized;  // "State" and "ClientState" are one value
  ClientStateValue& ClientState = State;
  std::shared_ptr<AuthenticationValues> AuthValues;
  ServerConnection Server = ServerConnection::NameServer;
  PlayerPtr LocalPlayer;
  std::map<int32_t, PlayerPtr> mActors;
  std::vector<PlayerPtr> mOtherPlayerListCopy;
  std::vector<PlayerPtr> mPlayerListCopy;
  std::string _playername;
  std::shared_ptr<Room> currentRoom;
  TypedLobby lobby;
  bool insideLobby = false;
  std::optional<EnterRoomParams> enterRoomParamsCache;
  bool IsReloadingLevel = false;
  bool TrafficStatsEnabled = false;
  int32_t RoundTripTime = 0;
  int32_t RoundTripTimeVariance = 0;
  int32_t ResentReliableCommands = 0;
  int32_t FriendListAge = 0;
  int32_t PlayersInRoomsCount = 0;
  std::vector<TypedLobbyInfo> LobbyStatistics;
  int32_t PlayersOnMasterCount = 0;
  bool CrcEnabled = false;
  int32_t PacketLossByCrc = 0;
  int32_t SentCountAllowance = 7;
  int32_t QuickResendAttempts = 2;
  DebugLevel DebugOut = DebugLevel::ERROR;
  bool IsUsingNameServer = false;
  std::string MasterServerAddress;
  int32_t RoomsCount = 0;
  std::function<int32_t()> LocalMsTimestampDelegate;
  std::string GameServerAddress;
  bool AsynchLevelLoadCall = false;
  bool IsSendingOnlyAcks = false;
  DozConnectionProtocol TransportProtocol = DozConnectionProtocol::Udp;
  static inline const std::string CurrentSceneProperty = "s";
  // The room key that asks for an asynchronous load; none is configured.
  static inline std::optional<std::string> CurrentScenePropertyLoadAsync;
  std::shared_ptr<LevelLoadOperation> _AsyncLevelLoadingOperation;
  std::map<int32_t, engine::Ref<PhotonView>> photonViewList;
  bool hasSwitchedMC = false;
  int32_t currentLevelPrefix = 0;
  std::set<uint8_t> allowedReceivingGroups;
  std::unordered_map<int32_t, engine::ValueArray> tempInstantiationData;
  std::set<uint8_t> blockSendingGroups;
  bool loadingLevelAndPausedNetwork = false;
  static constexpr int SyncViewId = 0, SyncCompressed = 1, SyncNullValues = 2, SyncFirstValue = 3;
  RefusalLog refusals;
  // Messages accepted per (sender, kind) in the current second.
  std::map<std::pair<int32_t, int>, std::pair<int64_t, int>> rates;
};

}  // namespace vexel
