#pragma once
// The peer of the Photon realtime service: the walk from the name server to a
// region's master server and on to the game server that hosts the room, the
// client state machine, authentication and reconnection (NetworkingPeer.cpp);
// the room operations and their answers (PeerOperations.cpp); the events, the
// players and the master client (PeerEvents.cpp). Everything from another
// player goes through the dispatcher, with the sender the server stamped.
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/net/NetworkingPeerBase.h"
#include "game/net/photon/LoadBalancingPeer.h"
#include "game/net/photon/Region.h"

namespace vexel {
struct MessageContext;
}  // namespace vexel

namespace vexel::photon {

enum class AuthModeOption : int32_t { Auth = 0, AuthOnce = 1, AuthOnceWss = 2 };
enum class JoinType : int32_t { CreateRoom = 0, JoinRoom = 1, JoinRandomRoom = 2, JoinOrCreateRoom = 3 };

// The arguments of the failure callbacks.
struct DisconnectCause {
  static constexpr int32_t SecurityExceptionOnConnect = 1022, ExceptionOnConnect = 1023, Exception = 1026,
                           InternalReceiveException = 1039, DisconnectByClientTimeout = 1040,
                           DisconnectByServerTimeout = 1041, DisconnectByServerUserLimit = 1042,
                           DisconnectByServerLogic = 1043, AuthenticationTicketExpired = 32753,
                           InvalidRegion = 32756, MaxCcuReached = 32757, InvalidAuthentication = 32767;
};

class NetworkingPeer : public NetworkingPeerBase, public sdk::realtime::PeerListener {
 public:
  explicit NetworkingPeer(DozConnectionProtocol protocol);
  ~NetworkingPeer() override;

  // ---- the core's virtual operations
  PeerStateValue PeerState() const override;
  PlayerPtr GetPlayerWithId(int32_t number) const override;
  void SetPlayerName(const std::string& value) override;
  int32_t ServerTimeInMilliSeconds() const override;
  int32_t ConnectionTime() const override { return loadBalancingPeer->ConnectionTime(); }
  int32_t LastSendOutgoingTime() const override { return loadBalancingPeer->LastSendOutgoingTime(); }
  bool OpSetPropertiesOfRoom(const engine::Hashtable& newProps, const engine::Hashtable* expected,
                             bool webForward) override;
  void OpSetPropertiesOfActor(int32_t actorID, const engine::Hashtable& customProps,
                              const engine::Hashtable* customPropsToCheck, bool webForward) override;
  void UpdatePeer() override;
  bool DispatchIncomingCommands() override { return loadBalancingPeer->DispatchIncomingCommands(); }
  void RunViewUpdate() override;
  bool SendOutgoingCommands() override { return loadBalancingPeer->SendOutgoingCommands(); }
  void Disconnect() override;
  bool Connect(const std::string& address, ServerConnection server) override;
  void SetApp(const ServerSettings& settings, const std::string& gameVersion) override;
  bool ReconnectAndRejoin() override;
  bool OpLeaveRoom(bool becomeInactive) override;
  bool OpLeaveLobby() override;
  bool OpRaiseEvent(uint8_t eventCode, const engine::Value& content, bool sendReliable,
                    const RaiseEventOptions& options) override;
  void SendAcksOnly() override { loadBalancingPeer->SendAcksOnly(); }
  bool OpFindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions& options) override;
  bool IsRoomProtectedWithPassword(const RoomInfo& room) const override;
  void TryJoinRoomWithPassword(const std::string& roomName, const std::string& password) override;
  void SetRoomOpenStatus(bool isOpened) override;
  void SetRoomVisibleStatus(bool isVisible) override;
  bool OpJoinRoom(const EnterRoomParams& opParams) override;
  bool OpCreateGame(const EnterRoomParams& opParams) override;
  void FetchServerTimestamp() override { loadBalancingPeer->FetchServerTimestamp(); }
  bool ConnectAsSetup(const ServerSettings& serverSettings) override;
  bool ReconnectToMaster() override;

  // ---- connection
  bool ConnectToRegionMaster(CloudRegionCode region, const std::string& cluster = {});
  bool ConnectToNameServer();
  bool ConnectToBestCloudServer(const std::string& appVersion);
  std::string GetNameServerAddress() const;
  bool CallAuthenticate();
  void DisconnectToReconnect();
  // Sets the master client; with `sync`, tells the room first (event 208).
  bool SetMasterClient(int32_t id, bool sync);

  // ---- the library's listener
  void DebugReturn(sdk::realtime::DebugLevel level, const std::string& message) override;
  void OnStatusChanged(int status) override;
  void OnOperationResponse(const sdk::realtime::OperationResponse& response) override;
  void OnEvent(const sdk::realtime::EventMessage& event) override;

  // ---- rooms and players
  engine::Hashtable GetLocalActorProperties() const;
  void ReadoutProperties(const engine::Hashtable* roomProps, const engine::Hashtable* playerProps,
                         int32_t targetActor, int32_t sender);
  void CheckMasterClient(int32_t leavingPlayerId);
  void LeftRoomCleanup();
  void LeftLobbyCleanup();
  void LocalCleanupAnythingInstantiated(bool destroyInstantiatedGameObjects);

  // The master server address of a name-server answer, with the alternative
  // UDP ports when they are switched on.
  std::string RewritePorts(const std::string& address) const;

  // Deployment value: the cloud's name server host ("host" or "host:port";
  // without a port the protocol's port is added).
  // None is built in: a deployment or the run (--name-server) sets it; without one a connect is refused.
  static inline std::string NameServerHost;
  static constexpr uint16_t NameServerPortUdp = 5058;
  // The online manager's join of a room by name; installed by the online
  // manager. Without it the facade's JoinRoom is called.
  static inline std::function<void(const std::string&)> joinRoomByName;
  // The UI frame's message box; installed by the UI. Without it the text is logged.
  static inline std::function<void(const std::string&)> showMessageBox;

  std::string AppId;
  std::string tokenCache;
  AuthModeOption AuthMode = AuthModeOption::Auth;
  std::map<std::string, std::shared_ptr<RoomInfo>> mGameList;
  bool mPlayernameHasToBeUpdated = false;
  bool leavingRoom_ = false;  // from the leave until the next room is entered
  JoinType lastJoinType = JoinType::JoinRoom;
  bool didAuthenticate = false;
  engine::StringArray friendListRequested;
  int64_t friendListTimestamp = 0;
  bool isFetchingFriendList = false;
  std::optional<std::vector<Region>> AvailableRegions;
  std::string cloudCluster;
  std::string cachedServerAddress;
  ServerConnection cachedServerType = ServerConnection::NameServer;
  std::unique_ptr<LoadBalancingPeer> loadBalancingPeer;
  int32_t nextSendTickCount = 0;
  int32_t nextSendTickCountOnSerialize = 0;

  // What ConnectAsSetup and authentication read of the settings given to SetApp.
  struct Settings {
    HostingOption HostType = HostingOption::NotSet;
    std::string ServerAddress;
    int32_t ServerPort = 0;
    CloudRegionCode PreferredRegion = CloudRegionCode::eu;
    int32_t EnabledRegions = 0;
    bool set = false;
  } _currentSettings;

 private:
  void HandleAuthenticationResponse(const sdk::realtime::OperationResponse& response);
  // OnEvent's steps.
  void OnGameEvent(uint8_t code, const engine::Value& content, const MessageContext& ctx);
  void ReadLobbyStatistics(const sdk::realtime::EventMessage& event);
  void ReadAppStatistics(const sdk::realtime::EventMessage& event);
  void ReadChangedProperties(const sdk::realtime::EventMessage& event, int32_t sender);
  // OnStatusChanged's steps.
  void OnConnected();
  void OnEncryptionEstablished();
  void OnDisconnected();
  void OnConnectionException(int status);
  void HandleAuthenticationFailure(const sdk::realtime::OperationResponse& response);
  void TakeServerIdentity(const sdk::realtime::OperationResponse& response);
  void EnterRoomOnGameServer();
  // OnOperationResponse's steps.
  void LogOperationResult(const sdk::realtime::OperationResponse& response);
  void TakeGameServerAddress(const sdk::realtime::OperationResponse& response);
  void HandleCreateGameResponse(const sdk::realtime::OperationResponse& response);
  void HandleJoinGameResponse(const sdk::realtime::OperationResponse& response);
  void HandleRegionList(const sdk::realtime::OperationResponse& response);
  void HandleRoomEntered(const sdk::realtime::OperationResponse& response);
  void HandleFriendList(const sdk::realtime::OperationResponse& response);
  void HandleEventJoin(int32_t actorNr, const sdk::realtime::EventMessage& event);
  void HandleEventLeave(int32_t actorNr, const sdk::realtime::EventMessage& event);
  void RebuildRoomList(const engine::Value& list, bool update);
  void SetupProtocol(ServerConnection server);
  void ClearToken();
  void ConnectionLost(int status);
  void StartBestRegionPings();
  // The room server refused the offered room password.
  void WrongPassword();

  // The password offered for the room TryJoinRoomWithPassword joins next.
  std::string pendingRoomName_, pendingRoomPassword_;
};

// Installs the Photon peer as the one the Photon settings create.
void InstallPhotonPeer();
// The dispatcher rules of the events and keys only this peer handles (once).
void RegisterPhotonPeerMessages();

}  // namespace vexel::photon
