/*
 * Keeps one client's view of a room in memory: the actor table with two player lists derived from
 * it, the table of networked views, the current room and the connection state. Received property
 * changes pass a filter, are stored on the player or room, and are then announced through
 * SendMonoMessage. Connecting and joining complete at once here, with no server exchange, and
 * operations without support log an error and return a failing or empty result. Initialize comes
 * first, since it creates the local player that the joining code later renumbers. RunViewUpdate
 * drives the level sync and the purge of dead views.
 */
#include "game/net/NetworkingPeerBase.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/LevelLoadOperation.h"
#include "game/net/PhotonView.h"
#include "game/net/PropertyTables.h"
#include "game/net/ServerSettings.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

namespace {
bool Informational() { return DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational; }
}  // namespace

NetworkingPeerBase::NetworkingPeerBase() = default;
NetworkingPeerBase::~NetworkingPeerBase() = default;

void NetworkingPeerBase::Initialize(const std::string& playerName) {
  RegisterCorePeerEvents();
  lobby = TypedLobby::Default;
  // Comes before the player is built, because the PhotonPlayer below takes its name from
  // _playername.
  SetPlayerName(playerName);
  LocalPlayer = std::make_shared<PhotonPlayer>(true, -1, _playername);
  // The local player sits under the placeholder id -1 until ChangeLocalID moves it to a real one.
  AddNewPlayer(-1, LocalPlayer);
  const auto& settings = DizuvoNetwork::S().clientSettings;
  if (settings) {
    rpcShortcuts.reserve(settings->RpcList.size());
    // A shortcut is the name's position in RpcList, so the third name gets 2; a name listed twice
    // keeps its later position.
    for (size_t i = 0; i < settings->RpcList.size(); ++i) rpcShortcuts[settings->RpcList[i]] = static_cast<int>(i);
  }
  ClientState = ClientStateValue::PeerCreated;
}

std::string NetworkingPeerBase::AppVersion() const {
  // With game version "7" this gives "7_1.101".
  return engine::Format("{0}_{1}", DizuvoNetwork::gameVersion(), "1.101");
}

// Offline every id is this client's player, unless another actor is known by it.
PlayerPtr NetworkingPeerBase::GetPlayerWithId(int32_t number) const {
  // An unknown id, or an entry holding null, yields the local player, so a result here is no proof
  // of membership. Code that must know whether an actor exists looks in mActors itself, as
  // IsActiveMember does.
  if (const auto it = mActors.find(number); it != mActors.end() && it->second) return it->second;
  return LocalPlayer;
}

void NetworkingPeerBase::SetPlayerName(const std::string& value) {
  // An empty name never replaces the current one.
  if (value.empty() || value == _playername) return;
  if (LocalPlayer) LocalPlayer->nameField = value;
  _playername = value;
}

Room* NetworkingPeerBase::CurrentRoom() const {
  // Null also while a room object exists but the local client is not inside it, so callers need
  // only one test.
  return currentRoom && currentRoom->IsLocalClientInside ? currentRoom.get() : nullptr;
}

// Offline the local player is the master, with -1 when there is no player yet; online, 0 means
// that the client is in no room.
int32_t NetworkingPeerBase::mMasterClientId() const {
  if (DizuvoNetwork::offlineMode()) return LocalPlayer ? LocalPlayer->ID() : -1;
  Room* room = CurrentRoom();
  return room != nullptr ? room->MasterClientId() : 0;
}

void NetworkingPeerBase::SetMasterClientId(int32_t id) {
  if (Room* room = CurrentRoom()) room->SetMasterClientId(id);
}

// Reports success with nothing stored or announced.
bool NetworkingPeerBase::OpSetPropertiesOfRoom(const Hashtable&, const Hashtable*, bool) { return true; }
void NetworkingPeerBase::OpSetPropertiesOfActor(int32_t, const Hashtable&, const Hashtable*, bool) {}

void NetworkingPeerBase::NewSceneLoaded() {
  // A level load that paused the message queue set this flag; clearing it here resumes the queue
  // once, and a queue stopped for another reason stays stopped.
  if (loadingLevelAndPausedNetwork) {
    loadingLevelAndPausedNetwork = false;
    DizuvoNetwork::set_isMessageQueueRunning(true);
  }
  int removed = 0;
  for (auto it = photonViewList.begin(); it != photonViewList.end();) {
    if (!it->second) {
      // erase returns the next entry, so the iterator advances by itself only past the views that
      // are kept.
      it = photonViewList.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  if (removed > 0 && Informational())
    Log::Info("New level loaded. Removed " + std::to_string(removed) + " scene view IDs from last level.");
}

void NetworkingPeerBase::SetLevelInPropsIfSynced(const Value&, bool, bool) {}

void NetworkingPeerBase::RunViewUpdate() {
  if (!DizuvoNetwork::connected() || DizuvoNetwork::offlineMode()) return;
  // Runs before the actor count is tested, so a client that knows only itself still follows the
  // room's level.
  CheckLevelInRoom();
  if (mActors.size() < 2) return;
  for (auto it = photonViewList.begin(); it != photonViewList.end();) {
    if (!it->second) {
      // Logged before the erase, since the message reads the id from the entry.
      Log::Error(
          engine::Format("PhotonView with ID {0} wasn't properly unregistered! Please report this case to "
                         "the network team.",
                         it->first));
      it = photonViewList.erase(it);
    } else {
      ++it;
    }
  }
}

void NetworkingPeerBase::ChangeLocalID(int32_t newID, const std::string& userId) {
  if (!LocalPlayer) {
    Log::Warning(engine::Format("LocalPlayer is null or not in mActors! LocalPlayer: {0} mActors==null: {1} newID: {2}",
                                "null", false, newID));
    return;
  }
  // The old key must go before the id changes: afterwards ID() returns the new number and the old
  // entry could no longer be found through it. On an offline join the player moves from -1 to 1.
  mActors.erase(LocalPlayer->ID());
  LocalPlayer->InternalChangeLocalID(newID, userId);
  // Assigned directly, so an entry already under newID is replaced, where AddNewPlayer would
  // refuse it.
  mActors[newID] = LocalPlayer;
  RebuildPlayerListCopies();
}

bool NetworkingPeerBase::Connect(const std::string&, ServerConnection) {
  NotImplemented("Connect");
  return false;
}

// Trims white space at both ends, so " 1.2 " is stored as "1.2"; a version of nothing but spaces
// leaves the current one in place.
void NetworkingPeerBase::SetApp(const ServerSettings&, const std::string& gameVersion) {
  std::string v = gameVersion;
  // The unsigned char parameter matters: std::isspace is undefined for negative values, which a
  // plain char may hold.
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  v.erase(v.begin(), std::find_if(v.begin(), v.end(), notSpace));
  // The reverse search stops at the last non-space character, and base() points just behind it,
  // where the tail to erase begins.
  v.erase(std::find_if(v.rbegin(), v.rend(), notSpace).base(), v.end());
  if (!v.empty()) DizuvoNetwork::set_gameVersion(v);
}

bool NetworkingPeerBase::ReconnectAndRejoin() {
  NotImplemented("ReconnectAndRejoin");
  return false;
}
bool NetworkingPeerBase::OpLeaveRoom(bool) {
  NotImplemented("OpLeaveRoom");
  return false;
}
bool NetworkingPeerBase::OpLeaveLobby() {
  NotImplemented("OpLeaveLobby");
  return false;
}
bool NetworkingPeerBase::OpRaiseEvent(uint8_t, const Value&, bool, const RaiseEventOptions&) { return false; }
bool NetworkingPeerBase::OpFindFriends(const engine::StringArray&, const FindFriendsOptions&) {
  NotImplemented("OpFindFriends");
  return false;
}
bool NetworkingPeerBase::IsRoomProtectedWithPassword(const RoomInfo&) const {
  NotImplemented("IsRoomProtectedWithPassword");
  return false;
}

bool NetworkingPeerBase::OpJoinRoom(const EnterRoomParams&) {
  // State and id are set before the two messages go out, so their receivers already see a joined
  // client with actor id 1.
  ClientState = ClientStateValue::Joined;
  ChangeLocalID(1, "-1");
  SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
  return true;
}

void NetworkingPeerBase::SetSendingEnabled(const std::vector<uint8_t>*, const std::vector<uint8_t>*) {
  NotImplemented("SetSendingEnabled");
}
bool NetworkingPeerBase::OpCreateGame(const EnterRoomParams&) {
  NotImplemented("OpCreateGame");
  return false;
}
void NetworkingPeerBase::FetchServerTimestamp() { NotImplemented("FetchServerTimestamp"); }
bool NetworkingPeerBase::ConnectAsSetup(const ServerSettings&) { return ConnectToNameServer(); }
bool NetworkingPeerBase::ReconnectToMaster() { return ConnectToNameServer(); }

// ------------------------------------------------------------------ actors

void NetworkingPeerBase::AddNewPlayer(int32_t ID, PlayerPtr player) {
  // The first player registered under an id stays; the second is dropped with an error.
  if (mActors.count(ID) != 0) {
    Log::Error("Adding player twice: " + std::to_string(ID));
    return;
  }
  mActors[ID] = std::move(player);
  RebuildPlayerListCopies();
}

void NetworkingPeerBase::RemovePlayer(int32_t ID, const PhotonPlayer*) {
  mActors.erase(ID);
  // Rebuilt for the local player too: the lists must not keep a removed player.
  RebuildPlayerListCopies();
}

// Both lists are derived from mActors, so each change of that table in this code is followed by a
// call to this. The local player is told apart by pointer, not by id, and so stays out of the
// second list through a renumbering.
void NetworkingPeerBase::RebuildPlayerListCopies() {
  mPlayerListCopy.clear();
  mOtherPlayerListCopy.clear();
  for (const auto& [id, player] : mActors) {
    mPlayerListCopy.push_back(player);
    if (player != LocalPlayer) mOtherPlayerListCopy.push_back(player);
  }
}

bool NetworkingPeerBase::IsActiveMember(int32_t actor) const {
  auto it = mActors.find(actor);
  // The test for a positive id rules out the local player's placeholder -1, which is in the table
  // before a join.
  return actor > 0 && it != mActors.end() && !it->second->IsInactive;
}

void NetworkingPeerBase::ReceivePlayerProperties(int32_t actor, int32_t sender, Hashtable changes) {
  PlayerPtr target;
  // Looks in mActors directly: GetPlayerWithId would answer an unknown id with the local player,
  // and a stranger's properties would land on it.
  if (auto it = mActors.find(actor); it != mActors.end()) target = it->second;
  if (!target) {
    PeerMessages::Refuse({*this, sender, false, 0, actor}, "player properties",
                         "no actor " + std::to_string(actor) + " in the room");
    return;
  }
  // Filters the method's own copy in place, so the cache and the message below both get only what
  // is left; when nothing is left, neither happens.
  PeerMessages::FilterProperties(PropertyTarget::Player, changes, {*this, sender, false, 0, actor});
  if (changes.empty()) return;
  // Cached before the message, so that a receiver reading the player finds the new values.
  target->InternalCacheProperties(&changes);
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerPropertiesChanged,
                  engine::ValueArray{ToValue(target), Value(changes)});
}

void NetworkingPeerBase::ReceiveRoomProperties(int32_t sender, Hashtable changes) {
  Room* room = CurrentRoom();
  // Changes that arrive outside a room are dropped without a log entry.
  if (room == nullptr) return;
  PeerMessages::FilterProperties(PropertyTarget::Room, changes, {*this, sender, false, 0, 0});
  if (changes.empty()) return;
  room->InternalCacheProperties(&changes);
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, Value(changes));
}

void NetworkingPeerBase::OnMasterClientChanged(int32_t previous, int32_t current) {
  if (previous == current) return;
  hasSwitchedMC = true;
  PlayerPtr master = GetPlayerWithId(current);
  SendMonoMessage(DizuvoNetworkingMessage::OnMasterClientSwitched, ToValue(master));
}

// ------------------------------------------------------------------ views

bool NetworkingPeerBase::LocalCleanPhotonView(PhotonView& view) {
  // Set even when the view turns out not to be in the table.
  view.removedFromLocalViewList = true;
  auto it = photonViewList.find(view.viewID());
  // The pointer comparison protects another view registered under the same id: that entry stays,
  // and the caller gets false.
  if (it == photonViewList.end() || it->second.get() != &view) return false;
  photonViewList.erase(it);
  return true;
}

void NetworkingPeerBase::ResetPhotonViewsOnSerialize() {
  for (auto& [id, view] : photonViewList)
    if (view) view->lastOnSerializeDataSent.reset();
}

// Returns the actor in control of a view: its owner while that player is known and active,
// otherwise the master. A view owned by actor 3 passes to master 1 when 3 goes inactive; owner 0
// always means the master, and an unknown view gives -1.
int32_t NetworkingPeerBase::ViewController(int32_t viewId) {
  PhotonView* view = GetPhotonView(viewId);
  if (view == nullptr) return -1;
  int32_t owner = view->ownerId;
  if (owner != 0 && mActors.count(owner) != 0 && !mActors.at(owner)->IsInactive) return owner;
  return mMasterClientId();
}

// ------------------------------------------------------------------ level sync and hacks

void NetworkingPeerBase::LoadLevelIfSynced() {
  Room* room = CurrentRoom();
  // The master is excluded because the others follow the level named in the room's properties.
  if (!DizuvoNetwork::automaticallySyncScene() || DizuvoNetwork::isMasterClient() || room == nullptr) return;
  if (_AsyncLevelLoadingOperation) {
    // While a load is still running no second one starts, even if the property has changed; the
    // new level is picked up by a later call.
    if (!_AsyncLevelLoadingOperation->isDone()) return;
    _AsyncLevelLoadingOperation.reset();
  }
  const Hashtable& props = room->CustomProperties();
  const Value* level = props.Find(Value(CurrentSceneProperty));
  if (level == nullptr) return;
  // The key's presence alone selects asynchronous loading; its value is not read.
  const bool async = CurrentScenePropertyLoadAsync && props.Contains(Value(*CurrentScenePropertyLoadAsync));
  // The level is either a build index or a scene name; a value of another type is ignored.
  if (const int32_t* index = level->TryGet<int32_t>()) {
    // This is called again and again from RunViewUpdate, so without the comparison the level
    // already shown would be reloaded each time.
    if (*index == DizuvoNetwork::ActiveSceneBuildIndex()) return;
    if (async) _AsyncLevelLoadingOperation = DizuvoNetwork::LoadLevelAsync(*index);
    else DizuvoNetwork::LoadLevel(*index);
  } else if (const std::string* name = level->AsString()) {
    if (*name == engine::SceneManager::GetActiveScene().name()) return;
    if (async) _AsyncLevelLoadingOperation = DizuvoNetwork::LoadLevelAsync(*name);
    else DizuvoNetwork::LoadLevel(*name);
  }
}

void NetworkingPeerBase::CheckLevelInRoom() {
  if (!DizuvoNetwork::inRoom()) return;
  // Released here as well, because LoadLevelIfSynced returns before its own release on the master
  // or with scene sync off.
  if (_AsyncLevelLoadingOperation && _AsyncLevelLoadingOperation->isDone()) _AsyncLevelLoadingOperation.reset();
  LoadLevelIfSynced();
}

// Accepts two transitions: Disconnecting to PeerCreated, and, offline only, ConnectingToGameserver
// to ConnectedToGameserver. Connect or Disconnect in another state logs an error and leaves the
// state alone; other codes change nothing.
void NetworkingPeerBase::OnStatusChanged(int statusCode) {
  if (Informational())
    Log::Info(engine::Format("OnStatusChanged: {0} current State: {1}",
                             statusCode == StatusCode::Connect      ? "Connect"
                             : statusCode == StatusCode::Disconnect ? "Disconnect"
                                                                    : std::to_string(statusCode),
                             ToString(ClientState)));
  if (statusCode == StatusCode::Disconnect) {
    if (ClientState == ClientStateValue::Disconnecting) {
      ClientState = ClientStateValue::PeerCreated;
    } else {
      Log::Error("Invalid status: " + std::string(ToString(ClientState)) + ", Disconnecting expected");
    }
  } else if (statusCode == StatusCode::Connect) {
    if (!DizuvoNetwork::offlineMode()) {
      Log::Error("status changed from online mode (OnStatusChanged used only for hack)");
    } else if (ClientState == ClientStateValue::ConnectingToGameserver) {
      if (DizuvoNetwork::logLevel() == PhotonLogLevel::Full) Log::Info("Connected to gameserver.");
      ClientState = ClientStateValue::ConnectedToGameserver;
      Server = ServerConnection::GameServer;
    } else {
      Log::Error("Invalid status: " + std::string(ToString(ClientState)) + ", ConnectingToGameserver expected");
    }
  }
}

bool NetworkingPeerBase::ConnectToNameServer() {
  // Goes straight to the master server's state; the fields are set first, so receivers of
  // OnJoinedLobby see the finished connection.
  ClientState = ClientStateValue::ConnectedToMaster;
  Server = ServerConnection::MasterServer;
  IsInitialConnect = false;
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedLobby);
  return true;
}

// The set holds the blocked groups, so a group never mentioned may send.
void NetworkingPeerBase::SetSendingEnabled(uint8_t group, bool enabled) {
  if (enabled) {
    blockSendingGroups.erase(group);
  } else {
    blockSendingGroups.insert(group);
  }
}

// ------------------------------------------------------------------ not supported

void NetworkingPeerBase::NotImplemented(std::string_view operation) {
  Log::Error("Not implemented in this network backend: " + std::string(operation));
}

// The others learn the new owner from event 210; the sender has set it already.
void NetworkingPeerBase::TransferOwnership(int32_t viewID, int32_t newOwnerId) {
  RaiseEventOptions options;
  // The payload is the view id, then the new owner's: giving view 1001 to player 2 sends {1001,
  // 2}.
  options.Receivers = ReceiverGroup::Others;
  OpRaiseEvent(DozEvent::OwnershipTransfer, Value(engine::IntArray{viewID, newOwnerId}), true, options);
}
void NetworkingPeerBase::RequestOwnership(int32_t, int32_t) { NotImplemented("RequestOwnership"); }
void NetworkingPeerBase::OpJoinLobby(const TypedLobby&) { NotImplemented("OpJoinLobby"); }
void NetworkingPeerBase::OpGetGameList(const TypedLobby&, const std::string&) { NotImplemented("OpGetGameList"); }
bool NetworkingPeerBase::OpJoinRandomRoom(const OpJoinRandomRoomParams&) {
  NotImplemented("OpJoinRandomRoom");
  return false;
}
bool NetworkingPeerBase::SetMasterClient(int32_t, bool) {
  NotImplemented("SetMasterClient");
  return false;
}
void NetworkingPeerBase::SetInterestGroups(const std::vector<uint8_t>*, const std::vector<uint8_t>*) {
  NotImplemented("SetInterestGroups");
}
void NetworkingPeerBase::SetLevelPrefix(int16_t) { NotImplemented("SetLevelPrefix"); }
void NetworkingPeerBase::RemoveRPCsInGroup(int32_t) { NotImplemented("RemoveRPCsInGroup"); }
void NetworkingPeerBase::CleanRpcBufferIfMine(PhotonView&) { NotImplemented("CleanRpcBufferIfMine"); }
bool NetworkingPeerBase::WebRpc(const std::string&, const Value&) {
  NotImplemented("WebRpc");
  return false;
}
void NetworkingPeerBase::TrafficStatsReset() { NotImplemented("TrafficStatsReset"); }
std::string NetworkingPeerBase::VitalStatsToString(bool) {
  NotImplemented("VitalStatsToString");
  return {};
}

void NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage callback, const engine::ValueArray& arguments) {
  DizuvoNetwork::SendMonoMessage(callback, arguments);
}
void NetworkingPeerBase::SendMonoMessage(DizuvoNetworkingMessage callback, const Value& argument) {
  // Wraps the value as a single argument: a null still counts as one, and an array held in the
  // Value is passed whole, not spread.
  DizuvoNetwork::SendMonoMessage(callback, engine::ValueArray{argument});
}

}  // namespace vexel
