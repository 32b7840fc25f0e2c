/*
 * Turns client requests into operations of the realtime library: an Op method fills a parameter
 * table keyed by ParameterCode and passes it to Send with an operation code. Many optional entries
 * are left out when they hold their default. Creating and joining a room share RoomParameters,
 * which writes more for the game server than for the master server. The encryptionEstablished
 * flag, kept up to date by the owner of the peer, decides whether authentication and room
 * passwords are sealed and whether custom authentication can be sent. The bool results tell
 * whether the request was sent, not how the server answered it.
 */
#include "game/net/photon/LoadBalancingPeer.h"

#include "engine/base/Log.h"

namespace vexel::photon {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using sdk::realtime::DebugLevel;
using sdk::realtime::ParameterTable;
using sdk::realtime::SendFlags;
using P = ParameterCode;

namespace {
bool Info(const sdk::realtime::PhotonPeer& peer) { return peer.DebugOut >= DebugLevel::Info; }
}  // namespace

bool LoadBalancingPeer::Send(uint8_t code, const ParameterTable& parameters, SendFlags flags) {
  return SendOperation(code, parameters, flags);
}

bool LoadBalancingPeer::OpAuthenticate(const std::string& appId, const std::string& appVersion,
                                       const AuthenticationValues& auth, const std::string& region, bool lobbyStats) {
  if (Info(*this)) Log::Info("OpAuthenticate()");
  ParameterTable p;
  if (lobbyStats) p.Set(P::LobbyStats, Value(true));
  // A token stands in for the whole login: app id, version, region, user id and custom credentials
  // are left out once there is one. A caller that wants a full login must clear the token first.
  if (!auth.Token.empty()) {
    p.Set(P::Secret, Value(auth.Token));
  } else {
    p.Set(P::AppVersion, Value(appVersion));
    p.Set(P::ApplicationId, Value(appId));
    if (!region.empty()) p.Set(P::Region, Value(region));
    if (!auth.UserId.empty()) p.Set(P::UserId, Value(auth.UserId));
    if (auth.authType != CustomAuthenticationType::None) {
      // Refused before anything is sent. The false result reaches CallAuthenticate, so the client
      // does not count itself as having authenticated.
      if (!encryptionEstablished) {
        Log::Error("OpAuthenticate() failed. When you want Custom Authentication encryption is mandatory.");
        return false;
      }
      p.Set(P::ClientAuthenticationType, Value(static_cast<uint8_t>(auth.authType)));
      if (!auth.AuthGetParameters.empty()) p.Set(P::ClientAuthenticationParams, Value(auth.AuthGetParameters));
      if (!auth.AuthPostData.IsNull()) p.Set(P::ClientAuthenticationData, auth.AuthPostData);
    }
  }
  // Credentials and tokens travel sealed whenever the connection can seal.
  bool sent = Send(OperationCode::Authenticate, p, {true, 0, encryptionEstablished});
  if (!sent) Log::Error("Error calling OpAuthenticate! Did not work. Check log output, AuthValues and if you're connected.");
  return sent;
}

bool LoadBalancingPeer::OpGetRegions(const std::string& appId) {
  return Send(OperationCode::GetRegions, ParameterTable{{P::ApplicationId, Value(appId)}});
}

bool LoadBalancingPeer::OpJoinLobby(const TypedLobby& lobby) {
  if (Info(*this)) Log::Info("OpJoinLobby()");
  ParameterTable p;
  // Name and type go together or not at all; without them the server uses its default lobby.
  if (!lobby.IsDefault()) {
    p.Set(P::LobbyName, Value(lobby.Name));
    p.Set(P::LobbyType, Value(static_cast<uint8_t>(lobby.Type)));
  }
  return Send(OperationCode::JoinLobby, p);
}

bool LoadBalancingPeer::OpLeaveLobby() {
  if (Info(*this)) Log::Info("OpLeaveLobby()");
  return Send(OperationCode::LeaveLobby, {});
}

// Builds the table in stages. Name, lobby, expected users and password are written for either
// server; player properties are added on the game server, and room options there too if the call
// may create the room.
ParameterTable LoadBalancingPeer::RoomParameters(const EnterRoomParams& params, bool create) const {
  ParameterTable p;
  if (!params.RoomName.empty()) p.Set(P::RoomName, Value(params.RoomName));
  auto lobbyEntries = [&p, &params] {
    if (params.Lobby && !params.Lobby->IsDefault()) {
      p.Set(P::LobbyName, Value(params.Lobby->Name));
      p.Set(P::LobbyType, Value(static_cast<uint8_t>(params.Lobby->Type)));
    }
  };
  if (create) {
    lobbyEntries();
  } else {
    // A join that may create the room needs the lobby to create it in; a plain join finds the room
    // by name and sends neither lobby nor mode.
    if (params.CreateIfNotExists) {
      p.Set(P::JoinMode, Value(uint8_t{1}));
      lobbyEntries();
    }
    if (params.RejoinOnly) p.Set(P::JoinMode, Value(uint8_t{3}));
  }
  if (params.ExpectedUsers && !params.ExpectedUsers->empty()) p.Set(P::Add, Value(*params.ExpectedUsers));
  if (!params.Password.empty()) p.Set(P::RoomPassword, Value(params.Password));
  if (!params.OnGameServer) return p;
  if (params.PlayerProperties && !params.PlayerProperties->empty()) {
    p.Set(P::PlayerProperties, Value(*params.PlayerProperties));
    p.Set(P::Broadcast, Value(true));
  }
  // A plain join or a rejoin ends here: the room already has its options, and the joiner does not
  // get to set them.
  if (!create && !params.CreateIfNotExists) return p;
  // Declared outside the conditional because the reference below may bind to it and is used until
  // the end of the method.
  RoomOptions defaults;
  const RoomOptions& o = params.Options ? *params.Options : defaults;
  Hashtable game;
  game.Set(Value(GamePropertyKey::IsOpen), Value(o.isOpenField));
  game.Set(Value(GamePropertyKey::IsVisible), Value(o.isVisibleField));
  game.Set(Value(GamePropertyKey::PropsListedInLobby), Value(o.CustomRoomPropertiesForLobby));
  // Custom entries whose key is not a string are dropped without a message.
  if (o.CustomRoomProperties)
    for (const auto& [key, value] : *o.CustomRoomProperties)
      if (key.AsString() != nullptr) game.Set(key, value);
  // Zero means no player limit and is expressed by leaving the entry out.
  if (o.MaxPlayers != 0) game.Set(Value(GamePropertyKey::MaxPlayers), Value(o.MaxPlayers));
  if (o.cleanupCacheOnLeaveField) game.Set(Value(GamePropertyKey::CleanupCacheOnLeave), Value(true));
  p.Set(P::GameProperties, Value(game));
  p.Set(P::CleanupCacheOnLeave, Value(o.cleanupCacheOnLeaveField));
  p.Set(P::CheckUserOnJoin, Value(true));
  // -1 is let through beside positive values because it keeps an inactive player's place without a
  // time limit. 0 is left out, and the empty-room time below has no such special value.
  if (o.PlayerTtl > 0 || o.PlayerTtl == -1) p.Set(P::PlayerTTL, Value(o.PlayerTtl));
  if (o.EmptyRoomTtl > 0) p.Set(P::EmptyRoomTTL, Value(o.EmptyRoomTtl));
  if (o.suppressRoomEventsField) p.Set(P::SuppressRoomEvents, Value(true));
  if (o.Plugins) p.Set(P::Plugins, Value(*o.Plugins));
  if (o.publishUserIdField) p.Set(P::PublishUserId, Value(true));
  // Bit 1 is set for every room and the others repeat the options as bits: with cleanup and
  // published user ids on and the other two off, the value is 1 + 2 + 8 = 11. Deleting null
  // properties has no parameter of its own, so this bit is the one place where it is sent.
  uint8_t flags = 1;
  if (o.cleanupCacheOnLeaveField) flags |= 2;
  if (o.suppressRoomEventsField) flags |= 4;
  if (o.publishUserIdField) flags |= 8;
  if (o.deleteNullPropertiesField) flags |= 16;
  p.Set(P::RoomOptionFlags, Value(flags));
  return p;
}

bool LoadBalancingPeer::OpCreateRoom(const EnterRoomParams& params) {
  if (Info(*this)) Log::Info("OpCreateRoom()");
  // A password is a secret: it goes sealed.
  return Send(OperationCode::CreateGame, RoomParameters(params, true),
              {true, 0, encryptionEstablished && !params.Password.empty()});
}

bool LoadBalancingPeer::OpJoinRoom(const EnterRoomParams& params) {
  if (Info(*this)) Log::Info("OpJoinRoom()");
  return Send(OperationCode::JoinGame, RoomParameters(params, false),
              {true, 0, encryptionEstablished && !params.Password.empty()});
}

bool LoadBalancingPeer::OpLeaveRoom(bool becomeInactive) {
  ParameterTable p;
  if (becomeInactive) p.Set(P::IsInactive, Value(true));
  return Send(OperationCode::Leave, p);
}

// An empty list still sends the operation, without the parameter that carries the ids.
bool LoadBalancingPeer::OpFindFriends(const engine::StringArray& ids) {
  ParameterTable p;
  if (!ids.empty()) p.Set(1, Value(ids));
  return Send(OperationCode::FindFriends, p);
}

bool LoadBalancingPeer::OpSetPropertiesOfActor(int32_t actorNr, const Hashtable& properties, const Hashtable* expected,
                                               bool webForward) {
  if (Info(*this)) Log::Info("OpSetPropertiesOfActor()");
  // Actor numbers in a room start at 1, so 0 or less cannot name a player the server knows.
  if (actorNr <= 0) {
    Log::Warning("OpSetPropertiesOfActor not sent. ActorNr must be > 0 and actorProperties != null.");
    return false;
  }
  ParameterTable p{{P::Properties, Value(properties)}, {P::ActorNr, Value(actorNr)}, {P::Broadcast, Value(true)}};
  // With expected values the server applies the write on condition that the current ones match; a
  // write that loses the race is answered with CompareAndSetFailed. An empty table counts as no
  // condition.
  if (expected != nullptr && !expected->empty()) p.Set(P::ExpectedValues, Value(*expected));
  if (webForward) p.Set(P::EventForward, Value(true));
  return Send(OperationCode::SetProperties, p);
}

bool LoadBalancingPeer::OpSetPropertiesOfRoom(const Hashtable& properties, const Hashtable* expected,
                                              bool webForward) {
  if (Info(*this)) Log::Info("OpSetPropertiesOfRoom()");
  // Uses the same operation as the actor version; the absence of ActorNr is what makes the
  // properties the room's.
  ParameterTable p{{P::Properties, Value(properties)}, {P::Broadcast, Value(true)}};
  if (expected != nullptr && !expected->empty()) p.Set(P::ExpectedValues, Value(*expected));
  if (webForward) p.Set(P::EventForward, Value(true));
  return Send(OperationCode::SetProperties, p);
}

bool LoadBalancingPeer::OpRaiseEvent(uint8_t code, const Value& content, bool reliable,
                                     const RaiseEventOptions* options) {
  // The table still holds the previous event's entries. Without the clear, a target list or
  // interest group from that event would narrow the receivers of this one.
  opParameters.Clear();
  opParameters.Set(P::Code, Value(code));
  if (!content.IsNull()) opParameters.Set(P::Data, content);
  SendFlags flags{reliable, 0, false};
  // Without options the event goes on channel 0, unsealed, uncached and to the others in the room.
  // Options equal to those defaults add no entry, so a plain event carries just its code and, if
  // not null, its content.
  if (options != nullptr) {
    if (options->CachingOption != EventCaching::DoNotCache)
      opParameters.Set(P::Cache, Value(static_cast<uint8_t>(options->CachingOption)));
    if (options->Receivers != ReceiverGroup::Others)
      opParameters.Set(P::ReceiverGroup, Value(static_cast<uint8_t>(options->Receivers)));
    if (options->InterestGroup != 0) opParameters.Set(P::Group, Value(options->InterestGroup));
    if (options->TargetActors) opParameters.Set(P::ActorList, Value(*options->TargetActors));
    if (options->ForwardToWebhook) opParameters.Set(P::EventForward, Value(true));
    flags.Channel = options->SequenceChannel;
    flags.Encrypt = options->Encrypt;
  }
  return Send(OperationCode::RaiseEvent, opParameters, flags);
}

}  // namespace vexel::photon
