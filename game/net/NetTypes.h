#pragma once
// Codes and enumerations shared by every network peer and the facade.
#include <cstdint>
#include <string_view>

namespace vexel {

// Server times are a 32-bit millisecond counter in seconds, so they wrap
// after this many seconds.
inline constexpr double kServerTimePeriod = 4294967.296;

// a - b of two server times, taken across the counter's wrap.
inline double SafeServerTimeDiff(double a, double b) {
  double diff = a - b;
  if (diff > kServerTimePeriod / 2) diff -= kServerTimePeriod;
  if (diff < -kServerTimePeriod / 2) diff += kServerTimePeriod;
  return diff;
}

// Byte keys of a player's properties.
struct ActorProperties {
  static constexpr uint8_t PlayerName = 255;
  static constexpr uint8_t IsInactive = 254;
  static constexpr uint8_t UserId = 253;
};

// Byte keys of a room's properties.
struct GamePropertyKey {
  static constexpr uint8_t MaxPlayers = 255;
  static constexpr uint8_t IsVisible = 254;
  static constexpr uint8_t IsOpen = 253;
  static constexpr uint8_t PlayerCount = 252;
  static constexpr uint8_t Removed = 251;
  static constexpr uint8_t PropsListedInLobby = 250;
  static constexpr uint8_t CleanupCacheOnLeave = 249;
  static constexpr uint8_t MasterClientId = 248;
  static constexpr uint8_t ExpectedUsers = 247;
  static constexpr uint8_t PlayerTtl = 246;
  static constexpr uint8_t EmptyRoomTtl = 245;
};

// Event codes of the network layer; the game's own events are 0 to 199.
struct DozEvent {
  static constexpr uint8_t RPC = 200;
  static constexpr uint8_t SendSerialize = 201;
  static constexpr uint8_t Instantiation = 202;
  static constexpr uint8_t CloseConnection = 203;
  static constexpr uint8_t Destroy = 204;
  static constexpr uint8_t RemoveCachedRPCs = 205;
  static constexpr uint8_t SendSerializeReliable = 206;
  static constexpr uint8_t DestroyPlayer = 207;
  static constexpr uint8_t AssignMaster = 208;
  static constexpr uint8_t OwnershipRequest = 209;
  static constexpr uint8_t OwnershipTransfer = 210;
  static constexpr uint8_t VacantViewIds = 211;
  static constexpr uint8_t levelReload = 212;
};

enum class EventCaching : uint8_t {
  DoNotCache = 0,
  MergeCache = 1,
  ReplaceCache = 2,
  RemoveCache = 3,
  AddToRoomCache = 4,
  AddToRoomCacheGlobal = 5,
  RemoveFromRoomCache = 6,
  RemoveFromRoomCacheForActorsLeft = 7,
  SliceIncreaseIndex = 10,
  SliceSetIndex = 11,
  SlicePurgeIndex = 12,
  SlicePurgeUpToIndex = 13,
};

enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };

enum class PhotonTargets : int32_t {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllBufferedViaServer = 6,
};
std::string_view ToString(PhotonTargets target);

enum class ClientStateValue : int32_t {
  Uninitialized = 0,
  PeerCreated = 1,
  Queued = 2,
  Authenticated = 3,
  JoinedLobby = 4,
  DisconnectingFromMasterserver = 5,
  ConnectingToGameserver = 6,
  ConnectedToGameserver = 7,
  Joining = 8,
  Joined = 9,
  Leaving = 10,
  DisconnectingFromGameserver = 11,
  ConnectingToMasterserver = 12,
  QueuedComingFromGameserver = 13,
  Disconnecting = 14,
  Disconnected = 15,
  ConnectedToMaster = 16,
  ConnectingToNameServer = 17,
  ConnectedToNameServer = 18,
  DisconnectingFromNameServer = 19,
  Authenticating = 20,
};
std::string_view ToString(ClientStateValue state);

// The transport's state (the realtime library's byte enumeration).
enum class PeerStateValue : uint8_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 3,
  Disconnecting = 4,
  InitializingApplication = 10,
};
std::string_view ToString(PeerStateValue state);

enum class ServerConnection : int32_t { MasterServer = 0, GameServer = 1, NameServer = 2 };

enum class ConnectionState : int32_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 2,
  Disconnecting = 3,
  InitializingApplication = 4,
};

enum class PhotonLogLevel : int32_t { ErrorsOnly = 0, Informational = 1, Full = 2 };

// The realtime library's debug level.
enum class DebugLevel : uint8_t { OFF = 0, ERROR = 1, WARNING = 2, INFO = 3, ALL = 5 };

// Status codes the core's offline hack understands.
struct StatusCode {
  static constexpr int Connect = 1024;
  static constexpr int Disconnect = 1025;
};

// The network callbacks, sent by method name (the member's name).
enum class DizuvoNetworkingMessage : int32_t {
  OnConnectedToPhoton = 0,
  OnLeftRoom,
  OnMasterClientSwitched,
  OnPhotonCreateRoomFailed,
  OnPhotonJoinRoomFailed,
  OnCreatedRoom,
  OnJoinedLobby,
  OnLeftLobby,
  OnDisconnectedFromPhoton,
  OnConnectionFail,
  OnFailedToConnectToPhoton,
  OnReceivedRoomListUpdate,
  OnJoinedRoom,
  OnPhotonPlayerConnected,
  OnPhotonPlayerDisconnected,
  OnPhotonRandomJoinFailed,
  OnConnectedToMaster,
  OnPhotonSerializeView,
  OnPhotonInstantiate,
  OnPhotonMaxCccuReached,
  OnPhotonCustomRoomPropertiesChanged,
  OnPhotonPlayerPropertiesChanged,
  OnUpdatedFriendList,
  OnCustomAuthenticationFailed,
  OnCustomAuthenticationResponse,
  OnWebRpcResponse,
  OnOwnershipRequest,
  OnLobbyStatisticsUpdate,
  OnPhotonPlayerActivityChanged,
  OnOwnershipTransfered,
  OnUpdatedRegionList,
};
std::string_view ToString(DizuvoNetworkingMessage message);

enum class LobbyType : uint8_t { Default = 0, SqlLobby = 2, AsyncRandomLobby = 3 };
enum class MatchmakingMode : uint8_t { FillRoom = 0, SerialMatching = 1, RandomMatching = 2 };

enum class CustomAuthenticationType : uint8_t {
  Custom = 0,
  Steam = 1,
  Facebook = 2,
  Oculus = 3,
  PlayStation = 4,
  Xbox = 5,
  Viveport = 10,
  NintendoSwitch = 11,
  None = 255,
};

enum class DozConnectionProtocol : uint8_t { Udp = 0, Tcp = 1, WebSocket = 4, WebSocketSecure = 5 };

enum class CloudRegionCode : int32_t {
  eu = 0,
  us = 1,
  asia = 2,
  jp = 3,
  none = 4,
  au = 5,
  usw = 6,
  sa = 7,
  cae = 8,
  kr = 9,
  in = 10,
  ru = 11,
  rue = 12,
  za = 13,
  tr = 14,
};
std::string_view ToString(CloudRegionCode code);
// Lower-cased name match; `none` for anything that is no region.
CloudRegionCode ParseCloudRegion(std::string_view name);

enum class HostingOption : int32_t { NotSet = 0, PhotonCloud = 1, SelfHosted = 2, OfflineMode = 3, BestRegion = 4 };
std::string_view ToString(HostingOption option);

// Room view ids per owner: id = owner × 1000 + sub id.
inline constexpr int32_t MAX_VIEW_IDS = 1000;

}  // namespace vexel
