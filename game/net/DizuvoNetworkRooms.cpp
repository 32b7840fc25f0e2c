// The facade's rooms, lobby, players and properties.
#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/ServerSettings.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

namespace {

std::shared_ptr<NetworkingPeerBase> Peer() { return DizuvoNetwork::S().Peer(); }

// Room operations online go to the master server once it is ready.
bool OnMasterAndReady(const char* operation) {
  if (DizuvoNetwork::Server() == ServerConnection::MasterServer && DizuvoNetwork::connectedAndReady()) return true;
  Log::Error(std::string(operation) +
             " failed. Client is not on Master Server or not yet ready to call operations. Wait for callback: "
             "OnJoinedLobby or OnConnectedToMaster.");
  return false;
}

bool HasName(const char* operation, const std::string& name) {
  if (!name.empty()) return true;
  Log::Error(std::string(operation) + " failed. A roomname is required. If you don't know one, how will you join?");
  return false;
}

bool OfflineRoomFree(const char* operation) {
  // Offline there is at most one room, and LeaveRoom is what clears it. Entering another without
  // leaving would replace it with no OnLeftRoom callback.
  if (!DizuvoNetwork::S().offlineModeRoom) return true;
  Log::Error(std::string(operation) + " failed. In offline mode you still have to leave a room to enter another.");
  return false;
}

std::optional<TypedLobby> LobbyOrCurrent(const TypedLobby* lobby) {
  if (lobby != nullptr) return *lobby;
  auto peer = Peer();
  // The peer's lobby field counts only while insideLobby is set, since set_lobby can fill it
  // without the client having joined one. With neither an argument nor a joined lobby the request
  // names none.
  if (peer && peer->insideLobby) return peer->lobby;
  return std::nullopt;
}

std::optional<Hashtable> LocalProperties() {
  PlayerPtr me = DizuvoNetwork::player();
  return me ? std::optional<Hashtable>(me->CustomProperties) : std::nullopt;
}

}  // namespace

bool DizuvoNetwork::CreateRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options,
                               const TypedLobby* lobby, const engine::StringArray* expectedUsers) {
  // Offline the room is made on the spot with no server involved, so the lobby and the expected
  // users have no effect. An empty room name passes here both offline and online, while joining by
  // name online requires one.
  if (offlineMode()) {
    if (!OfflineRoomFree("CreateRoom")) return false;
    EnterOfflineRoom(roomName, std::move(options), true);
    return true;
  }
  if (!OnMasterAndReady("CreateRoom")) return false;
  EnterRoomParams params;
  params.RoomName = roomName;
  params.Options = std::move(options);
  params.Lobby = LobbyOrCurrent(lobby);
  if (expectedUsers != nullptr) params.ExpectedUsers = *expectedUsers;
  return Peer()->OpCreateGame(params);
}

bool DizuvoNetwork::JoinRoom(const std::string& roomName, const engine::StringArray* expectedUsers) {
  if (offlineMode()) {
    if (!OfflineRoomFree("JoinRoom")) return false;
    // Joining offline makes the room too, so createdRoom is true and receivers get OnCreatedRoom
    // before OnJoinedRoom, as after CreateRoom.
    EnterOfflineRoom(roomName, nullptr, true);
    return true;
  }
  if (!OnMasterAndReady("JoinRoom") || !HasName("JoinRoom", roomName)) return false;
  EnterRoomParams params;
  params.RoomName = roomName;
  if (expectedUsers != nullptr) params.ExpectedUsers = *expectedUsers;
  params.PlayerProperties = LocalProperties();
  return Peer()->OpJoinRoom(params);
}

bool DizuvoNetwork::JoinOrCreateRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options,
                                     const TypedLobby* lobby, const engine::StringArray* expectedUsers,
                                     const std::string& password) {
  if (offlineMode()) {
    if (!OfflineRoomFree("JoinOrCreateRoom")) return false;
    EnterOfflineRoom(roomName, std::move(options), true);
    return true;
  }
  if (!OnMasterAndReady("JoinOrCreateRoom") || !HasName("JoinOrCreateRoom", roomName)) return false;
  EnterRoomParams params;
  // This flag sets the request apart from JoinRoom, since both end in OpJoinRoom. The options are
  // passed along for the case that the room has to be made.
  params.CreateIfNotExists = true;
  params.Lobby = LobbyOrCurrent(lobby);
  params.Options = std::move(options);
  params.RoomName = roomName;
  params.Password = password;
  if (expectedUsers != nullptr) params.ExpectedUsers = *expectedUsers;
  params.PlayerProperties = LocalProperties();
  return Peer()->OpJoinRoom(params);
}

void DizuvoNetwork::TryJoinRoomWithPassword(const std::string& roomName, const std::string& password) {
  if (auto peer = Peer()) peer->TryJoinRoomWithPassword(roomName, password);
}

bool DizuvoNetwork::JoinRandomRoom(const Hashtable* expectedProperties, uint8_t expectedMaxPlayers,
                                   MatchmakingMode mode, const TypedLobby* lobby, const std::string& sqlLobbyFilter,
                                   const engine::StringArray* expectedUsers) {
  if (offlineMode()) {
    if (!OfflineRoomFree("JoinRandomRoom")) return false;
    EnterOfflineRoom("offline room", nullptr, true);
    return true;
  }
  if (!OnMasterAndReady("JoinRandomRoom")) return false;
  OpJoinRandomRoomParams params;
  if (expectedProperties != nullptr) params.ExpectedCustomRoomProperties = *expectedProperties;
  params.ExpectedMaxPlayers = expectedMaxPlayers;
  params.MatchingType = mode;
  params.Lobby = LobbyOrCurrent(lobby);
  params.SqlLobbyFilter = sqlLobbyFilter;
  if (expectedUsers != nullptr) params.ExpectedUsers = *expectedUsers;
  return Peer()->OpJoinRandomRoom(params);
}

bool DizuvoNetwork::ReJoinRoom(const std::string& roomName) {
  // LeaveRoom drops the offline room altogether, so there is nothing to come back to.
  if (offlineMode()) {
    Log::Error("ReJoinRoom failed due to offline mode.");
    return false;
  }
  if (!OnMasterAndReady("ReJoinRoom") || !HasName("ReJoinRoom", roomName)) return false;
  EnterRoomParams params;
  params.RejoinOnly = true;
  params.RoomName = roomName;
  params.PlayerProperties = LocalProperties();
  return Peer()->OpJoinRoom(params);
}

void DizuvoNetwork::EnterOfflineRoom(const std::string& roomName, std::shared_ptr<RoomOptions> options,
                                     bool createdRoom) {
  NetworkState& s = S();
  // Stored before the peer is looked at, so the room exists even without a peer, though no
  // callbacks are sent then.
  s.offlineModeRoom = std::make_shared<Room>(roomName, options.get());
  auto peer = Peer();
  if (!peer) return;
  // The only player offline gets id 1, the same number given to SetMasterClientId below, which
  // makes the local player the master.
  peer->ChangeLocalID(1, "-1");
  // Set before OnStatusChanged, so the handling of the connect status already finds the client on
  // its way to a game server.
  peer->ClientState = ClientStateValue::ConnectingToGameserver;
  peer->OnStatusChanged(StatusCode::Connect);
  s.offlineModeRoom->SetMasterClientId(1);
  // The callbacks come last: by then the room, the local id and the master are in place for
  // receivers to read.
  if (createdRoom) NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
  NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
}

bool DizuvoNetwork::LeaveRoom(bool becomeInactive) {
  NetworkState& s = S();
  auto peer = Peer();
  if (s.isOfflineMode) {
    // Cleared before OnLeftRoom goes out, so a receiver can enter another offline room from the
    // callback and pass OfflineRoomFree. This path returns true even if there was no room.
    s.offlineModeRoom.reset();
    if (peer) peer->ClientState = ClientStateValue::PeerCreated;
    NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage::OnLeftRoom);
    return true;
  }
  // Having no room brings only a warning; the leave operation is still passed to the peer below.
  if (Room* r = room(); r == nullptr) {
    Log::Warning("PhotonNetwork.room is null. You don't have to call LeaveRoom() when you're not in one. State: " +
                 std::string(ToString(connectionStateDetailed())));
  } else {
    // An inactive player is kept for the room's PlayerTtl, so with a time of 0 there is nothing to
    // keep and the request becomes a plain leave: true with 0 gives false, true with 5000 stays
    // true.
    becomeInactive = becomeInactive && r->PlayerTtl() != 0;
  }
  Log::Info("!Invoke Leave room");
  return peer && peer->OpLeaveRoom(becomeInactive);
}

bool DizuvoNetwork::JoinLobby(const TypedLobby* lobby) {
  if (!connected() || Server() != ServerConnection::MasterServer) return false;
  Peer()->OpJoinLobby(lobby != nullptr ? *lobby : TypedLobby::Default);
  return false;
}

bool DizuvoNetwork::LeaveLobby() {
  if (!connected() || Server() != ServerConnection::MasterServer) return false;
  return Peer()->OpLeaveLobby();
}

std::vector<std::shared_ptr<RoomInfo>> DizuvoNetwork::GetRoomList() {
  auto peer = Peer();
  if (offlineMode() || !peer) return {};
  return peer->mGameListCopy;
}

bool DizuvoNetwork::GetCustomRoomList(const TypedLobby& lobby, const std::string& sqlLobbyFilter) {
  if (auto peer = Peer()) peer->OpGetGameList(lobby, sqlLobbyFilter);
  return false;
}

bool DizuvoNetwork::FindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions& options) {
  auto peer = Peer();
  if (offlineMode() || !peer) return false;
  NetworkState& s = S();
  // The hook may not be installed, and calling an empty std::function throws. An empty id then
  // filters nothing: with own id 17 the list 17, 42 becomes 42, and with no own id both stay.
  std::string own = s.profilePlayerId ? s.profilePlayerId() : std::string();
  engine::StringArray others;
  for (const auto& id : friendsToFind)
    if (own.empty() || id != own) others.push_back(id);
  return peer->OpFindFriends(others, options);
}

int32_t DizuvoNetwork::FriendsListAge() {
  auto peer = Peer();
  return peer ? peer->FriendListAge : 0;
}
bool DizuvoNetwork::insideLobby() {
  auto peer = Peer();
  return peer && peer->insideLobby;
}
TypedLobby DizuvoNetwork::lobby() {
  auto peer = Peer();
  return peer ? peer->lobby : TypedLobby::Default;
}
void DizuvoNetwork::set_lobby(const TypedLobby& lobby) {
  if (auto peer = Peer()) peer->lobby = lobby;
}
// The lobby switches live in the client settings and not in the peer, so they carry over when the
// peer is replaced.
bool DizuvoNetwork::autoJoinLobby() { return S().clientSettings->JoinLobby; }
void DizuvoNetwork::set_autoJoinLobby(bool value) { S().clientSettings->JoinLobby = value; }
bool DizuvoNetwork::EnableLobbyStatistics() { return S().clientSettings->EnableLobbyStatistics; }
void DizuvoNetwork::set_EnableLobbyStatistics(bool value) { S().clientSettings->EnableLobbyStatistics = value; }
int32_t DizuvoNetwork::countOfPlayersOnMaster() {
  auto peer = Peer();
  return peer ? peer->PlayersOnMasterCount : 0;
}
int32_t DizuvoNetwork::countOfPlayersInRooms() {
  auto peer = Peer();
  return peer ? peer->PlayersInRoomsCount : 0;
}
int32_t DizuvoNetwork::countOfRooms() {
  auto peer = Peer();
  return peer ? peer->RoomsCount : 0;
}

bool DizuvoNetwork::SetMasterClient(const PhotonPlayer& masterClientPlayer) {
  if (!inRoom() || !VerifyCanUseNetwork() || offlineMode()) {
    // Offline the local player is already the master, so there is nothing to hand over. The
    // refusal is logged only at the Informational level; otherwise the caller just gets false.
    if (logLevel() == PhotonLogLevel::Informational)
      Log::Info("Can not SetMasterClient(). Not in room or in offlineMode.");
    return false;
  }
  auto peer = Peer();
  if (room()->serverSideMasterClient) {
    Hashtable next{{Value(GamePropertyKey::MasterClientId), Value(masterClientPlayer.ID())}};
    // The change is tied to the master id known here. If that is 1 and two clients ask for 2 and 3
    // at once, the first request to arrive changes it and the other no longer matches its expected
    // 1.
    Hashtable expected{{Value(GamePropertyKey::MasterClientId), Value(peer->mMasterClientId())}};
    return peer->OpSetPropertiesOfRoom(next, &expected, false);
  }
  // Without server-side support the master itself has to make the change, so other clients get
  // false.
  if (isMasterClient()) return peer->SetMasterClient(masterClientPlayer.ID(), false);
  return false;
}

void DizuvoNetwork::SetPlayerCustomProperties(const Hashtable* customProperties) {
  PlayerPtr me = player();
  if (!me) return;
  Hashtable clearAll;
  if (customProperties == nullptr) {
    // Clearing means listing each string key with an empty Value; other keys are left out. The
    // entries go into a separate table, so the loop does not alter the one it walks.
    for (const auto& [key, value] : me->CustomProperties)
      if (key.AsString() != nullptr) clearAll.Set(key, Value());
    customProperties = &clearAll;
  }
  me->SetCustomProperties(customProperties, nullptr, false);
}

void DizuvoNetwork::RemovePlayerCustomProperties(const engine::StringArray* customPropertiesToDelete) {
  PlayerPtr me = player();
  if (!me) return;
  // A null or empty list means every property, not none.
  if (customPropertiesToDelete == nullptr || customPropertiesToDelete->empty()) {
    me->CustomProperties.clear();
    return;
  }
  for (const auto& key : *customPropertiesToDelete) me->CustomProperties.Remove(Value(key));
}

}  // namespace vexel
