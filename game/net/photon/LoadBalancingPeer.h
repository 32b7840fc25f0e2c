#pragma once
// The operation layer: the load-balancing operations as the Photon peer sends
// them, over the realtime library's peer.
#include <cstdint>
#include <string>

#include "engine/value/Hashtable.h"
#include "game/net/AuthenticationValues.h"
#include "game/net/RoomOptions.h"
#include "sdk/realtime/PhotonPeer.h"

namespace vexel::photon {

struct OperationCode {
  static constexpr uint8_t Authenticate = 230, GetRegions = 220, JoinLobby = 229, LeaveLobby = 228,
                           CreateGame = 227, JoinGame = 226, JoinRandomGame = 225, Leave = 254, FindFriends = 222,
                           SetProperties = 252, GetProperties = 251, RaiseEvent = 253, GetGameList = 217,
                           WebRpc = 219;
};

struct ParameterCode {
  static constexpr uint8_t RoomName = 255, ActorNr = 254, TargetActorNr = 253, ActorList = 252, Properties = 251,
                           Broadcast = 250, PlayerProperties = 249, GameProperties = 248, Cache = 247,
                           ReceiverGroup = 246, Data = 245, Code = 244, CleanupCacheOnLeave = 241, Group = 240,
                           PublishUserId = 239, Add = 238, SuppressRoomEvents = 237, EmptyRoomTTL = 236,
                           PlayerTTL = 235, EventForward = 234, IsInactive = 233, CheckUserOnJoin = 232,
                           ExpectedValues = 231, Address = 230, PeerCount = 229, GameCount = 228,
                           MasterPeerCount = 227, UserId = 225, ApplicationId = 224, Position = 223, GameList = 222,
                           Secret = 221, AppVersion = 220, Info = 218, ClientAuthenticationType = 217,
                           ClientAuthenticationParams = 216, JoinMode = 215, ClientAuthenticationData = 214,
                           LobbyName = 213, LobbyType = 212, LobbyStats = 211, Region = 210, Plugins = 204,
                           MasterClientId = 203, NickName = 202, Cluster = 196, RoomOptionFlags = 191,
                           // The room password a creator sets or a joiner offers: never a room
                           // property, so no lobby list shows it; the game server checks it.
                           RoomPassword = 190;
};

struct ErrorCode {
  static constexpr int16_t Ok = 0, OperationNotAllowedInCurrentState = -3, InvalidOperation = -2,
                           InvalidAuthentication = 32767, NoRandomMatchFound = 32760, GameDoesNotExist = 32758,
                           MaxCcuReached = 32757, InvalidRegion = 32756, CustomAuthenticationFailed = 32755,
                           AuthenticationTicketExpired = 32753, PluginReportedError = 32752,
                           // The room server's answer to a join with a wrong room password.
      WrongRoomPassword = 32711,
                           // A compare-and-set that another client's write came before.
      CompareAndSetFailed = 32708;
};

class LoadBalancingPeer : public sdk::realtime::PhotonPeer {
 public:
  LoadBalancingPeer(sdk::realtime::PeerListener& listener, sdk::realtime::Protocol protocol)
      : PhotonPeer(listener, protocol) {}

  bool OpAuthenticate(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth,
                      const std::string& region, bool lobbyStats);
  bool OpGetRegions(const std::string& appId);
  bool OpJoinLobby(const TypedLobby& lobby);
  bool OpLeaveLobby();
  bool OpCreateRoom(const EnterRoomParams& params);
  bool OpJoinRoom(const EnterRoomParams& params);
  bool OpLeaveRoom(bool becomeInactive);
  bool OpFindFriends(const engine::StringArray& ids);
  bool OpSetPropertiesOfActor(int32_t actorNr, const engine::Hashtable& properties,
                              const engine::Hashtable* expected, bool webForward);
  bool OpSetPropertiesOfRoom(const engine::Hashtable& properties, const engine::Hashtable* expected,
                             bool webForward);
  bool OpRaiseEvent(uint8_t code, const engine::Value& content, bool reliable, const RaiseEventOptions* options);

  // Set on status 1048, cleared on every new connection.
  bool encryptionEstablished = false;

 private:
  bool Send(uint8_t code, const sdk::realtime::ParameterTable& parameters, sdk::realtime::SendFlags flags = {});
  sdk::realtime::ParameterTable RoomParameters(const EnterRoomParams& params, bool create) const;
  // Reused by every raised event, the most frequent operation.
  sdk::realtime::ParameterTable opParameters;
};

}  // namespace vexel::photon
