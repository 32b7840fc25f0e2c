// The Photon peer's room operations and the answers of the service.
#include <chrono>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/PropertyTables.h"
#include "game/net/photon/NetworkingPeer.h"

namespace vexel::photon {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using sdk::realtime::OperationResponse;
using P = ParameterCode;
using Op = OperationCode;

namespace {

bool Informational() { return DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational; }

// Milliseconds of the steady clock, which wall-clock changes do not move. The value is good for
// measuring intervals, not for telling a date.
int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ------------------------------------------------------------------ operations

Hashtable NetworkingPeer::GetLocalActorProperties() const {
  // The whole table goes out with a create or join, which is how properties set outside a room
  // reach the service. Without a player object only the name is sent.
  if (PlayerPtr me = DizuvoNetwork::player()) return me->AllProperties();
  return Hashtable{{Value(ActorProperties::PlayerName), Value(PlayerName())}};
}

// An empty or unchanged name is ignored. Otherwise the name is kept locally first, and what
// happens next depends on the room: none means the next create or join carries it, Joining means
// it is deferred, and inside a room it is sent at once.
void NetworkingPeer::SetPlayerName(const std::string& value) {
  if (value.empty() || value == _playername) return;
  if (LocalPlayer) LocalPlayer->nameField = value;
  _playername = value;
  if (CurrentRoom() == nullptr) return;
  if (ClientState == ClientStateValue::Joining) {
    // The join request may already have left with the old name, so HandleRoomEntered sends the new
    // one once the actor number is known.
    mPlayernameHasToBeUpdated = true;
    return;
  }
  // Actor numbers in a room start at 1; with a lower one there is no actor on the server to write
  // to.
  if (LocalPlayer && LocalPlayer->ID() > 0) {
    loadBalancingPeer->OpSetPropertiesOfActor(
        LocalPlayer->ID(), Hashtable{{Value(ActorProperties::PlayerName), Value(value)}}, nullptr, false);
    mPlayernameHasToBeUpdated = false;
  }
}

// Runs twice for one room: on the master server, which answers with a game server address, and
// again from EnterRoomOnGameServer with the cached parameters. The caller's PlayerProperties are
// replaced both times, so the local player's current ones are sent.
bool NetworkingPeer::OpCreateGame(const EnterRoomParams& opParams) {
  EnterRoomParams params = opParams;
  params.OnGameServer = Server == ServerConnection::GameServer;
  params.PlayerProperties = GetLocalActorProperties();
  // Cached only off the game server: the second pass is fed from this cache and must not replace
  // it with its own copy.
  if (!params.OnGameServer) enterRoomParamsCache = params;
  lastJoinType = JoinType::CreateRoom;
  return loadBalancingPeer->OpCreateRoom(params);
}

// Like OpCreateGame, runs once on the master server and again on the game server. The join type
// follows from CreateIfNotExists, so a caller that needs another type must restore it afterwards,
// as EnterRoomOnGameServer does.
bool NetworkingPeer::OpJoinRoom(const EnterRoomParams& opParams) {
  EnterRoomParams params = opParams;
  lastJoinType = params.CreateIfNotExists ? JoinType::JoinOrCreateRoom : JoinType::JoinRoom;
  params.OnGameServer = Server == ServerConnection::GameServer;
  // The password offered through TryJoinRoomWithPassword for this room.
  if (params.Password.empty() && !pendingRoomName_.empty() && params.RoomName == pendingRoomName_)
    params.Password = pendingRoomPassword_;
  // The offer lasts for one join, even when that join names another room, so an old password
  // cannot slip into a later attempt. The game server pass still has it, because the cache below
  // keeps params.Password.
  pendingRoomName_.clear();
  pendingRoomPassword_.clear();
  // The password stays a parameter of its own: it is never written into the
  // room's properties, so no lobby list can show it.
  if (!params.OnGameServer) enterRoomParamsCache = params;
  return loadBalancingPeer->OpJoinRoom(params);
}

bool NetworkingPeer::IsRoomProtectedWithPassword(const RoomInfo& room) const {
  // The room server lists only whether a room has a password.
  const Value& pw = room.CustomProperties().Get(Value("pw"));
  // A bool is taken as the answer itself. A text counts as a password when it has at least one
  // character, and a value of another type, or none, means unprotected.
  if (const bool* flag = pw.TryGet<bool>()) return *flag;
  const std::string* text = pw.AsString();
  return text != nullptr && !text->empty();
}

// Works from the lobby's room list: a room that is not in mGameList is ignored without a join or a
// callback.
void NetworkingPeer::TryJoinRoomWithPassword(const std::string& roomName, const std::string& password) {
  auto it = mGameList.find(roomName);
  if (it == mGameList.end()) return;
  // The password is checked by the room server on the join, never here.
  if (IsRoomProtectedWithPassword(*it->second)) {
    // Must be stored before the join starts, since OpJoinRoom picks the password up by comparing
    // room names. An unprotected room stores nothing, and the password argument is dropped.
    pendingRoomName_ = roomName;
    pendingRoomPassword_ = password;
  }
  if (joinRoomByName) {
    joinRoomByName(roomName);
  } else {
    DizuvoNetwork::JoinRoom(roomName);
  }
}

// Goes through OpSetPropertiesOfRoom, so it has no effect while the room is being left. The same
// holds for SetRoomVisibleStatus.
void NetworkingPeer::SetRoomOpenStatus(bool isOpened) {
  OpSetPropertiesOfRoom(Hashtable{{Value(GamePropertyKey::IsOpen), Value(isOpened)}}, nullptr, false);
}

void NetworkingPeer::SetRoomVisibleStatus(bool isVisible) {
  OpSetPropertiesOfRoom(Hashtable{{Value(GamePropertyKey::IsVisible), Value(isVisible)}}, nullptr, false);
}

bool NetworkingPeer::OpLeaveRoom(bool becomeInactive) {
  // Set before the request goes out, so OpRaiseEvent and both property operations hold back from
  // here on. HandleRoomEntered clears it when the next room is entered.
  leavingRoom_ = true;
  return loadBalancingPeer->OpLeaveRoom(becomeInactive);
}
// Only sends the request. The state, the room list and insideLobby change when the answer arrives
// in OnOperationResponse.
bool NetworkingPeer::OpLeaveLobby() { return loadBalancingPeer->OpLeaveLobby(); }

bool NetworkingPeer::OpFindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions&) {
  // One request at a time: the answer carries no names and is matched by position with
  // friendListRequested, so a second request would overwrite the list that the first answer needs.
  if (isFetchingFriendList) return false;
  isFetchingFriendList = true;
  friendListRequested = friendsToFind;
  // Zero while the request is running; HandleFriendList sets it to 1, from where it counts up.
  FriendListAge = 0;
  return loadBalancingPeer->OpFindFriends(friendsToFind);
}

bool NetworkingPeer::OpRaiseEvent(uint8_t eventCode, const Value& content, bool sendReliable,
                                  const RaiseEventOptions& options) {
  if (DizuvoNetwork::offlineMode()) return false;
  // The server has left this client out of the room once it asked to leave:
  // what the leaving still raises (its objects' removal) would be refused.
  if (leavingRoom_) return false;
  return loadBalancingPeer->OpRaiseEvent(eventCode, content, sendReliable, &options);
}

bool NetworkingPeer::OpSetPropertiesOfRoom(const Hashtable& newProps, const Hashtable* expected, bool webForward) {
  // Refused like the events in OpRaiseEvent; the caller sees false and nothing is sent.
  if (leavingRoom_) return false;
  return loadBalancingPeer->OpSetPropertiesOfRoom(newProps, expected, webForward);
}

void NetworkingPeer::OpSetPropertiesOfActor(int32_t actorID, const Hashtable& customProps,
                                            const Hashtable* customPropsToCheck, bool webForward) {
  if (DizuvoNetwork::offlineMode()) return;
  // Outside a room the local player has no actor number yet: its properties,
  // already kept on it, go out with the next join.
  if (actorID < 1 && LocalPlayer && actorID == LocalPlayer->ID()) return;
  // Nor does a room being left take writes; the local player's go out with the next join.
  if (leavingRoom_) return;
  loadBalancingPeer->OpSetPropertiesOfActor(actorID, customProps, customPropsToCheck, webForward);
}

// ------------------------------------------------------------------ answers

void NetworkingPeer::WrongPassword() {
  const std::string text = Localize::T("ui_wrongpassword");
  if (showMessageBox) {
    showMessageBox(text);
  } else {
    Log::Warning("Wrong room password: " + text);
  }
}

// Handles an answer in three steps: drop it if the client is disconnecting, log its result and
// keep a token it brings, then pass it on by operation code. The log step does not filter
// failures, so each handler has to look at ReturnCode itself where it matters.
void NetworkingPeer::OnOperationResponse(const OperationResponse& response) {
  const uint8_t code = response.OperationCode;
  // HandleAuthenticationFailure sets this state before it disconnects. An answer still in the
  // queue must not move the client to another state or start a new connection.
  if (ClientState == ClientStateValue::Disconnecting) {
    if (Informational()) Log::Info("OperationResponse ignored while disconnecting. Code: " + std::to_string(code));
    return;
  }
  LogOperationResult(response);
  // Done before the switch, because the authentication handler may leave for the next server at
  // once and the token has to be stored by then. Answers of other operations may bring one too.
  if (const std::string* token = response.Parameters.Get(P::Secret).AsString()) {
    if (!AuthValues) AuthValues = std::make_shared<AuthenticationValues>();
    AuthValues->Token = *token;
    tokenCache = *token;
  }
  switch (code) {
    case Op::Authenticate:
      HandleAuthenticationResponse(response);
      break;
    case Op::GetRegions:
      HandleRegionList(response);
      break;
    case Op::CreateGame:
      HandleCreateGameResponse(response);
      break;
    case Op::JoinGame:
      HandleJoinGameResponse(response);
      break;
    case Op::JoinLobby:
      // The state and insideLobby are set before the message, so a callback that starts a room
      // operation already finds the client in the lobby.
      ClientState = ClientStateValue::JoinedLobby;
      insideLobby = true;
      SendMonoMessage(DizuvoNetworkingMessage::OnJoinedLobby);
      break;
    case Op::LeaveLobby:
      ClientState = ClientStateValue::Authenticated;
      LeftLobbyCleanup();
      break;
    case Op::Leave:
      // The server has confirmed the leave; the client now drops the game server connection to go
      // on to another server.
      DisconnectToReconnect();
      break;
    case Op::GetProperties: {
      Hashtable room = response.Parameters.Get(P::GameProperties).GetOr(Hashtable());
      Hashtable players = response.Parameters.Get(P::PlayerProperties).GetOr(Hashtable());
      // Target 0 means the player table is keyed by actor number, one inner table for each player.
      ReadoutProperties(&room, &players, 0, 0);
      break;
    }
    case Op::SetProperties:
    case Op::RaiseEvent:
      // Nothing to apply: a failure has already been logged by LogOperationResult.
      break;
    case Op::FindFriends:
      HandleFriendList(response);
      break;
    case Op::WebRpc:
      SendMonoMessage(DizuvoNetworkingMessage::OnWebRpcResponse, Value(response.DebugMessage));
      break;
    default:
      Log::Warning(engine::Format("OperationResponse unhandled: {0}", response.ToString(false)));
  }
}

// Only writes the log and changes no state. The severity follows how expected the failure is: an
// error by default, a warning when no random match was found, and an info line for a lost
// compare-and-set.
void NetworkingPeer::LogOperationResult(const OperationResponse& response) {
  const uint8_t code = response.OperationCode;
  const int16_t rc = response.ReturnCode;
  if (rc == ErrorCode::OperationNotAllowedInCurrentState) {
    Log::Error("Operation " + std::to_string(code) +
               " could not be executed (yet). Wait for state JoinedLobby or ConnectedToMaster and their callbacks "
               "before calling operations. WebRPCs need a server-side configuration. Enum OperationCode helps "
               "identify the operation.");
  } else if (rc == ErrorCode::PluginReportedError) {
    Log::Error("Operation " + std::to_string(code) +
               " failed in a server-side plugin. Check the configuration in the Dashboard. Message from "
               "server-plugin: " +
               response.DebugMessage);
  } else if (rc == ErrorCode::NoRandomMatchFound) {
    Log::Warning("Operation failed: " + response.ToString(true));
  } else if (rc == ErrorCode::CompareAndSetFailed) {
    // Every writer but the first loses a compare-and-set by design (the warm-up's end, "!sqn").
    if (Informational()) Log::Info("Operation failed: " + response.ToString(true));
  } else if (rc != 0) {
    Log::Error("Operation failed: " + response.ToString(true) + " Server: " + std::to_string(static_cast<int>(Server)));
  } else if (Informational()) {
    Log::Info(response.ToString(false));
  }
}

void NetworkingPeer::TakeGameServerAddress(const OperationResponse& response) {
  // An answer without an address leaves the earlier GameServerAddress in place.
  if (const std::string* a = response.Parameters.Get(P::Address).AsString()) GameServerAddress = RewritePorts(*a);
}

// The same operation code is answered by both servers, so Server decides the meaning: on the game
// server the room is entered, on the master server the answer only says where to go.
void NetworkingPeer::HandleCreateGameResponse(const OperationResponse& response) {
  const int16_t rc = response.ReturnCode;
  if (Server == ServerConnection::GameServer) {
    HandleRoomEntered(response);
  } else if (rc != 0) {
    if (Informational())
      Log::Info(engine::Format("CreateRoom failed, client stays on masterserver: {0}.", response.ToString(false)));
    // The client stays connected here, so the state returns to the one it can start another
    // operation from: JoinedLobby if insideLobby is still set, otherwise ConnectedToMaster.
    ClientState = insideLobby ? ClientStateValue::JoinedLobby : ClientStateValue::ConnectedToMaster;
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCreateRoomFailed,
                    engine::ValueArray{Value(int32_t{rc}), Value(response.DebugMessage)});
  } else {
    // The server may have chosen the name. It goes into the cache before the reconnect, so that
    // the game server is asked for this same room and HandleRoomEntered gives the Room object the
    // right name.
    if (const std::string* name = response.Parameters.Get(P::RoomName).AsString();
        name != nullptr && !name->empty() && enterRoomParamsCache)
      enterRoomParamsCache->RoomName = *name;
    TakeGameServerAddress(response);
    DisconnectToReconnect();
  }
}

void NetworkingPeer::HandleJoinGameResponse(const OperationResponse& response) {
  const int16_t rc = response.ReturnCode;
  if (Server == ServerConnection::GameServer) {
    HandleRoomEntered(response);
  } else if (rc != 0) {
    // The message box comes in addition to the failure callback below, which is sent for a wrong
    // password as well.
    if (rc == ErrorCode::WrongRoomPassword) WrongPassword();
    if (Informational())
      Log::Info(
          engine::Format("JoinRoom failed (room maybe closed by now). Client stays on masterserver: {0}. "
                         "State: {1}",
                         response.ToString(false), ToString(ClientState)));
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonJoinRoomFailed,
                    engine::ValueArray{Value(int32_t{rc}), Value(response.DebugMessage)});
  } else {
    TakeGameServerAddress(response);
    DisconnectToReconnect();
  }
}

// One handler for three servers. The name server gives the master's address, the master server
// leads to the lobby or to ConnectedToMaster, and the game server leads to the cached create or
// join. Custom authentication data is passed on after each of these branches.
void NetworkingPeer::HandleAuthenticationResponse(const OperationResponse& response) {
  if (response.ReturnCode != 0) {
    HandleAuthenticationFailure(response);
    return;
  }
  const auto& p = response.Parameters;
  if (Server != ServerConnection::GameServer) TakeServerIdentity(response);
  if (Server == ServerConnection::NameServer) {
    // Stored before DisconnectToReconnect, since the next connection needs the address.
    if (const std::string* master = p.Get(P::Address).AsString()) MasterServerAddress = RewritePorts(*master);
    if (const std::string* cluster = p.Get(P::Cluster).AsString(); cluster != nullptr && !cluster->empty())
      CurrentCluster = *cluster;
    DisconnectToReconnect();
  } else if (Server == ServerConnection::MasterServer) {
    if (DizuvoNetwork::autoJoinLobby()) {
      // An intermediate state: OnConnectedToMaster is not sent on this path, and OnJoinedLobby
      // follows when the join is answered.
      ClientState = ClientStateValue::Authenticated;
      loadBalancingPeer->OpJoinLobby(lobby);
    } else {
      ClientState = ClientStateValue::ConnectedToMaster;
      SendMonoMessage(DizuvoNetworkingMessage::OnConnectedToMaster);
    }
  } else {
    EnterRoomOnGameServer();
  }
  if (const Hashtable* data = p.Get(P::Data).TryGet<Hashtable>()) {
    bool textKeys = true;
    // The data is passed on only if all its keys are text; a single key of another type holds back
    // the whole message. A table without entries passes, as textKeys starts out true.
    for (const auto& [key, value] : *data) textKeys = textKeys && key.AsString() != nullptr;
    if (textKeys) SendMonoMessage(DizuvoNetworkingMessage::OnCustomAuthenticationResponse, Value(*data));
  }
}

// Works in two rounds around the disconnect. Failures of the setup or the credentials are reported
// first; the user limit, the region and the expired ticket get only the general log line there and
// send their callbacks after the disconnect has been requested.
void NetworkingPeer::HandleAuthenticationFailure(const OperationResponse& response) {
  const int16_t rc = response.ReturnCode;
  if (rc == ErrorCode::InvalidOperation) {
    Log::Error("If you host Photon yourself, make sure to start the 'Instance LoadBalancing' " +
               loadBalancingPeer->ServerAddress());
  } else if (rc == ErrorCode::InvalidAuthentication) {
    Log::Error(
        "The appId this client sent is unknown on the server (Cloud). Check settings. If using the Cloud, "
        "check account.");
    SendMonoMessage(DizuvoNetworkingMessage::OnFailedToConnectToPhoton, Value(DisconnectCause::InvalidAuthentication));
  } else if (rc == ErrorCode::CustomAuthenticationFailed) {
    Log::Error(
        "Custom Authentication failed (either due to user-input or configuration or AuthParameter string "
        "format). Calling: OnCustomAuthenticationFailed()");
    SendMonoMessage(DizuvoNetworkingMessage::OnCustomAuthenticationFailed, Value(response.DebugMessage));
  } else {
    Log::Error(engine::Format("Authentication failed: '{0}' Code: {1}", response.DebugMessage, rc));
  }
  // Set before Disconnect, so that OnOperationResponse ignores whatever is still dispatched on
  // this connection.
  ClientState = ClientStateValue::Disconnecting;
  loadBalancingPeer->Disconnect();
  if (rc == ErrorCode::MaxCcuReached) {
    if (Informational())
      Log::Warning("Currently, the limit of users is reached for this title. Try again later. Disconnecting");
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonMaxCccuReached);
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectionFail, Value(DisconnectCause::MaxCcuReached));
  } else if (rc == ErrorCode::InvalidRegion) {
    if (Informational())
      Log::Error(
          "The used master server address is not available with the subscription currently used. Got to "
          "Photon Cloud Dashboard or change URL. Disconnecting.");
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectionFail, Value(DisconnectCause::InvalidRegion));
  } else if (rc == ErrorCode::AuthenticationTicketExpired) {
    if (Informational())
      Log::Error("The authentication ticket expired. You need to connect (and authenticate) again. Disconnecting.");
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectionFail, Value(DisconnectCause::AuthenticationTicketExpired));
  }
}

// The user id and nick name the name or master server hands this client.
void NetworkingPeer::TakeServerIdentity(const OperationResponse& response) {
  // Empty values are skipped, so a server that sends no id or name leaves the local ones
  // untouched. The nick name goes through SetPlayerName and follows its rules for a room being
  // joined.
  const auto& p = response.Parameters;
  if (const std::string* user = p.Get(P::UserId).AsString(); user != nullptr && !user->empty()) {
    if (!AuthValues) AuthValues = std::make_shared<AuthenticationValues>();
    AuthValues->UserId = *user;
    if (LocalPlayer) LocalPlayer->UserId = *user;
    if (Informational())
      Log::Info(engine::Format("Received your UserID from server. Updating local value to: {0}", *user));
  }
  if (const std::string* nick = p.Get(P::NickName).AsString(); nick != nullptr && !nick->empty()) {
    SetPlayerName(*nick);
    if (Informational())
      Log::Info(engine::Format("Received your NickName from server. Updating local value to: {0}", *nick));
  }
}

// Authenticated on the game server: the room asked for on the master, created or joined.
void NetworkingPeer::EnterRoomOnGameServer() {
  // While this state lasts, SetPlayerName defers name changes instead of sending them.
  ClientState = ClientStateValue::Joining;
  if (!enterRoomParamsCache) return;
  // Read again because the local player's properties may have changed since the master server was
  // asked.
  enterRoomParamsCache->PlayerProperties = GetLocalActorProperties();
  enterRoomParamsCache->OnGameServer = true;
  if (lastJoinType == JoinType::CreateRoom) {
    OpCreateGame(*enterRoomParamsCache);
  } else {
    // OpJoinRoom works the type out from CreateIfNotExists and knows only two results. After a
    // random join, JoinRandomRoom would become JoinRoom, so the original is put back.
    JoinType kept = lastJoinType;
    OpJoinRoom(*enterRoomParamsCache);
    lastJoinType = kept;
  }
}

// Finishes a create or join on the game server. On success the order matters: the room exists
// first, then the other players, then the local actor number, then the properties, and last the
// master client check that builds on them.
void NetworkingPeer::HandleRoomEntered(const OperationResponse& response) {
  const uint8_t code = response.OperationCode;
  const int16_t rc = response.ReturnCode;
  if (rc != 0) {
    if (code == Op::CreateGame) {
      if (Informational()) Log::Info("Create failed on GameServer. Changing back to MasterServer. Msg: " + response.DebugMessage);
      // Sent before the reconnect below, so the callback runs while the client is still on the
      // game server. After it the client heads back to the master server.
      SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCreateRoomFailed,
                      engine::ValueArray{Value(int32_t{rc}), Value(response.DebugMessage)});
    } else {
      if (rc == ErrorCode::WrongRoomPassword) WrongPassword();
      if (Informational())
        Log::Info("Join failed on GameServer. Changing back to MasterServer. Msg: " + response.DebugMessage +
                  (rc == ErrorCode::GameDoesNotExist ? " Most likely the game became empty during the switch to GameServer."
                                                     : ""));
      SendMonoMessage(DizuvoNetworkingMessage::OnPhotonJoinRoomFailed,
                      engine::ValueArray{Value(int32_t{rc}), Value(response.DebugMessage)});
    }
    DisconnectToReconnect();
    return;
  }
  const auto& p = response.Parameters;
  const std::string name = enterRoomParamsCache ? enterRoomParamsCache->RoomName : std::string();
  auto room = std::make_shared<Room>(name, enterRoomParamsCache ? enterRoomParamsCache->Options.get() : nullptr);
  room->IsLocalClientInside = true;
  // Must be set before ReadoutProperties, which skips the room's properties when there is no
  // current room.
  currentRoom = room;
  ClientState = ClientStateValue::Joined;
  // Events and property writes are accepted again from here; without this the new room would stay
  // as mute as the one that was left.
  leavingRoom_ = false;
  // A missing actor number becomes -1, which equals no id in the list below, as only positive ids
  // are taken.
  const int32_t actor = p.Get(P::ActorNr).GetOr<int32_t>(-1);
  if (const auto* list = p.Get(P::ActorList).TryGet<engine::IntArray>()) {
    // Adds the others as players without a name, which ReadoutProperties fills in from their
    // properties. With actor 3 and the list 1, 2, 3, players 1 and 2 are added; 3 is the local
    // player, and ChangeLocalID gives it its number.
    for (int32_t id : *list)
      if (id > 0 && id != actor && mActors.count(id) == 0)
        AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, std::string()));
  }
  ChangeLocalID(actor, LocalPlayer ? LocalPlayer->UserId : std::string());
  const Hashtable* roomProps = p.Get(P::GameProperties).TryGet<Hashtable>();
  const Hashtable* playerProps = p.Get(P::PlayerProperties).TryGet<Hashtable>();
  ReadoutProperties(roomProps, playerProps, 0, 0);
  // No player is leaving, hence -1. The check is skipped when the room's server decides the master
  // client.
  if (!room->serverSideMasterClient) CheckMasterClient(-1);
  if (mPlayernameHasToBeUpdated) {
    // Sends the name that SetPlayerName held back during Joining, now that the actor number is
    // known.
    mPlayernameHasToBeUpdated = false;
    loadBalancingPeer->OpSetPropertiesOfActor(actor, Hashtable{{Value(ActorProperties::PlayerName), Value(PlayerName())}},
                                              nullptr, false);
  }
  // Only an answer to CreateGame sends this; a room that JoinGame created because it did not exist
  // does not.
  if (code == Op::CreateGame) SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
}

// Takes two shapes of playerProps. With targetActor above 0 it is one player's properties, plain
// or wrapped under the actor number: for target 3, both {name: x} and {3: {name: x}} give {name:
// x}. With 0 it maps actor numbers to tables. Null or empty tables are skipped.
void NetworkingPeer::ReadoutProperties(const Hashtable* roomProps, const Hashtable* playerProps, int32_t targetActor,
                                       int32_t sender) {
  if (playerProps != nullptr && !playerProps->empty()) {
    if (targetActor > 0) {
      const Hashtable* own = playerProps->Get(Value(targetActor)).TryGet<Hashtable>();
      ReceivePlayerProperties(targetActor, sender, own != nullptr ? *own : *playerProps);
    } else {
      for (const auto& [key, value] : *playerProps) {
        const int32_t* id = key.TryGet<int32_t>();
        const Hashtable* props = value.TryGet<Hashtable>();
        // Entries without a positive int key or without an inner table are passed over; the rest
        // are still applied.
        if (id == nullptr || props == nullptr || *id <= 0) continue;
        // Properties can name a player that is not known yet. It is added first, with the name
        // from its own table if there is one, so that ReceivePlayerProperties finds it.
        if (mActors.count(*id) == 0) {
          const std::string* nick = props->Get(Value(ActorProperties::PlayerName)).AsString();
          AddNewPlayer(*id, std::make_shared<PhotonPlayer>(false, *id, nick != nullptr ? *nick : std::string()));
        }
        ReceivePlayerProperties(*id, sender, *props);
      }
    }
  }
  if (roomProps != nullptr && !roomProps->empty() && CurrentRoom() != nullptr) ReceiveRoomProperties(sender, *roomProps);
}

void NetworkingPeer::HandleFriendList(const OperationResponse& response) {
  const auto* online = response.Parameters.Get(1).TryGet<engine::BoolArray>();
  const auto* rooms = response.Parameters.Get(2).TryGet<engine::StringArray>();
  // Position i of both arrays belongs to position i of the requested names, so all three lengths
  // must agree. Three names with two online flags are an error, and the earlier Friends list then
  // stays as it was.
  if (online != nullptr && rooms != nullptr && !friendListRequested.empty() &&
      online->size() == friendListRequested.size() && rooms->size() == friendListRequested.size()) {
    std::vector<FriendInfo> friends;
    for (size_t i = 0; i < friendListRequested.size(); ++i)
      friends.push_back({friendListRequested[i], (*online)[i] != 0, (*rooms)[i]});
    DizuvoNetwork::S().Friends = std::move(friends);
  } else {
    Log::Error("FindFriends failed to apply the result, as a required value wasn't provided or the friend list length "
               "differed from result.");
  }
  // Reset after a failed answer too, otherwise OpFindFriends would refuse every later request.
  friendListRequested.clear();
  isFetchingFriendList = false;
  friendListTimestamp = TickMs();
  FriendListAge = 1;  // from now on the per-frame update counts it
  SendMonoMessage(DizuvoNetworkingMessage::OnUpdatedFriendList);
}

// ------------------------------------------------------------------ local clean-up

void NetworkingPeer::LeftLobbyCleanup() {
  // The lists are cleared in any case, but OnLeftLobby is sent only if the client was in the
  // lobby, so a repeated call stays silent.
  mGameList.clear();
  mGameListCopy.clear();
  if (insideLobby) {
    insideLobby = false;
    SendMonoMessage(DizuvoNetworkingMessage::OnLeftLobby);
  }
}

void NetworkingPeer::LeftRoomCleanup() {
  const bool hadRoom = currentRoom != nullptr;
  // Has to be read before currentRoom is reset, since the setting belongs to the room. Without a
  // room the general setting decides.
  const bool clean = hadRoom ? currentRoom->autoCleanUpField : DizuvoNetwork::autoCleanUpPlayerObjects();
  hasSwitchedMC = false;
  currentRoom.reset();
  mActors.clear();
  // The local player outlives the room, so it goes back into the emptied table before the player
  // list copies are rebuilt.
  if (LocalPlayer) mActors[LocalPlayer->ID()] = LocalPlayer;
  RebuildPlayerListCopies();
  allowedReceivingGroups.clear();
  blockSendingGroups.clear();
  mGameList.clear();
  mGameListCopy.clear();
  isFetchingFriendList = false;
  // Back to -1, the number outside a room. OpSetPropertiesOfActor then keeps the local player's
  // writes at home until the next join.
  ChangeLocalID(-1, LocalPlayer ? LocalPlayer->UserId : std::string());
  if (clean) {
    LocalCleanupAnythingInstantiated(true);
    DizuvoNetwork::S().manuallyAllocatedViewIds.clear();
  }
  // Sent last, so callbacks find the room, its players and its objects already cleared. Without a
  // room the clean-up still runs but stays silent.
  if (hadRoom) SendMonoMessage(DizuvoNetworkingMessage::OnLeftRoom);
}

// Clears pending instantiation data and restarts the view sub-id counters in either case; the flag
// only decides whether objects created at run time are removed too.
void NetworkingPeer::LocalCleanupAnythingInstantiated(bool destroyInstantiatedGameObjects) {
  if (!tempInstantiationData.empty())
    Log::Warning("It seems some instantiation is not completed, as instantiation data is used. You should make sure "
                 "instantiations are paused when calling this method. Cleaning now, despite this.");
  if (destroyInstantiatedGameObjects) {
    // Collected first and removed afterwards, so photonViewList is not being walked while
    // RemoveInstantiatedGO runs.
    std::vector<engine::Ref<engine::SceneObject>> objects;
    for (auto& [id, ref] : photonViewList) {
      PhotonView* v = ref.get();
      // Views that were not instantiated at run time keep their objects, as do entries whose view
      // is already gone.
      if (v == nullptr || !v->isRuntimeInstantiated) continue;
      engine::SceneObject* o = &v->gameObject();
      bool seen = false;
      // One object can carry several views: with views 1001 and 1002 on the same object it is
      // listed once and removed once.
      for (const auto& r : objects) seen = seen || r.get() == o;
      if (!seen) objects.emplace_back(o);
    }
    for (auto& o : objects)
      if (o) RemoveInstantiatedGO(o.get(), true);
  }
  tempInstantiationData.clear();
  DizuvoNetwork::S().lastUsedViewSubId = 0;
  DizuvoNetwork::S().lastUsedViewSubIdStatic = 0;
}

}  // namespace vexel::photon
