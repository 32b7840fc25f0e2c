/*
 * Runs a multiplayer session over a SmartFox connection and reports it through the messages and
 * state fields of the common peer interface. ConnectAsSetup creates the client and its listeners;
 * UpdatePeer then pumps the library, whose events land in the On... handlers, and sends view
 * updates on a timer. Properties travel as SmartFox variables, game events as "rpc" extension
 * requests whose content SimpleFoxSerialize encodes. GameLastJoinedRoom, currentRoom and mActors
 * describe the same room: OnRoomJoin fills them and LeftRoomCleanup clears them together, and most
 * handlers test one of them before acting.
 */
#include "game/net/smartfox/SmartfoxPeer.h"

#include <chrono>
#include <limits>
#include <random>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonHandler.h"
#include "game/net/PhotonView.h"
#include "game/net/smartfox/SimpleFoxSerialize.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;
using engine::ValueArray;
namespace sfs_ns = sdk::smartfox;
using sfs_ns::Event;
namespace SFSEvent = sdk::smartfox::SFSEvent;

namespace {

int32_t RealMs() {
  static const auto start = std::chrono::steady_clock::now();
  return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
float RealSeconds() { return float(RealMs()) / 1000.0f; }

engine::ByteArray Encode(const Value& v) {
  sdk::smartfox::ByteArray out;
  SimpleFoxSerialize::Serialize(out, v);
  return out.Bytes();
}

// Reads one value with its code byte and ignores what follows it. Malformed bytes give nullopt.
std::optional<Value> Decode(const engine::ByteArray& bytes) {
  sdk::smartfox::ByteArray in(bytes);
  return SimpleFoxSerialize::Deserialize(in);
}

}  // namespace

// Has to run before anything asks SmartfoxSettings for a peer, because this is where the factory
// is set.
void InstallSmartfoxPeer() {
  SmartfoxSettings::smartfoxPeerFactory = [](const std::string& playerName) {
    return NetworkingPeerBase::Make<SmartfoxPeer>(playerName);
  };
}

SmartfoxPeer::SmartfoxPeer() = default;
SmartfoxPeer::~SmartfoxPeer() = default;

int32_t SmartfoxPeer::TickMs() { return RealMs(); }

// ------------------------------------------------------------------ connection

PeerStateValue SmartfoxPeer::PeerState() const {
  // There is no client before the first ConnectAsSetup, so the peer counts as disconnected until
  // then.
  if (sfs == nullptr) return PeerStateValue::Disconnected;
  if (sfs->IsConnecting()) return PeerStateValue::Connecting;
  if (sfs->IsConnected()) return PeerStateValue::Connected;
  return PeerStateValue::Disconnected;
}

// Null means that no such actor is known. Handlers use this to skip players already added and to
// drop events from strangers.
PlayerPtr SmartfoxPeer::GetPlayerWithId(int32_t number) const {
  auto it = mActors.find(number);
  return it != mActors.end() ? it->second : nullptr;
}

// The local player is renamed before SendPlayerName, which sends LocalPlayer's nickname when there
// is one and `_playername` otherwise.
void SmartfoxPeer::SetPlayerName(const std::string& value) {
  if (value.empty() || value == _playername) return;
  if (LocalPlayer) LocalPlayer->SetNickName(value);
  _playername = value;
  SendPlayerName();
}

// Advances the last stamp by the local time passed since it arrived: a stamp of 1000 taken at tick
// 500 reads 1300 at tick 800. -1 marks that no stamp has come in yet.
int32_t SmartfoxPeer::ServerTimeInMilliSeconds() const {
  if (_ServerTimeInMilliSeconds == -1) return 0;
  return int32_t(uint32_t(_ServerTimeInMilliSeconds) + uint32_t(TickMs()) - uint32_t(_lastServerTimeUpdate));
}

// 0 stands for a list that was never requested, so OnConnection replaces a tick of 0 with 1.
int32_t SmartfoxPeer::FriendListAgeMs() const {
  return _friendListAge == 0 ? 0 : int32_t(uint32_t(TickMs()) - uint32_t(_friendListAge));
}

void SmartfoxPeer::SendAcksOnly() { _LastSendOutgoingTime = _ConnectionTime = TickMs(); }

// True only means that the attempt has started; success or failure arrives later in OnConnection.
bool SmartfoxPeer::ConnectAsSetup(const ServerSettings& serverSettings) {
  const auto* settings = dynamic_cast<const SmartfoxSettings*>(&serverSettings);
  if (settings == nullptr) {
    Log::Error("The SmartFox peer needs SmartFox settings.");
    return false;
  }
  // Shares ownership of the settings when a shared_ptr holds them. For settings held in another
  // way the lock fails and `_mySettings` becomes null, while the rest of this method works from
  // the reference.
  _mySettings = std::dynamic_pointer_cast<const SmartfoxSettings>(settings->weak_from_this().lock());
  sfs_ns::ConfigData config;
  config.host = config.udpHost = settings->Address;
  config.port = config.udpPort = settings->Port;
  // The game version is part of the zone name, so clients of different versions log in to
  // different zones.
  config.zone = settings->zone + DizuvoNetwork::gameVersion();
  config.debug = settings->debug;

  // Replaces any earlier client, which is destroyed together with its listeners. The new listeners
  // capture `this`; the peer owns the client, so they do not outlive it. They are all added before
  // Connect so that no event can come too early.
  sfs = std::make_unique<sfs_ns::SmartFox>(settings->debug);
  // The handler pointer is captured by value, since `on` is gone by the time events arrive.
  auto on = [this](const char* type, void (SmartfoxPeer::*handler)(const Event&)) {
    sfs->AddEventListener(type, [this, handler](const Event& e) { (this->*handler)(e); });
  };
  on(SFSEvent::CONNECTION_LOST, &SmartfoxPeer::OnConnectionLost);
  on(SFSEvent::CONNECTION, &SmartfoxPeer::OnConnection);
  sfs->AddEventListener(SFSEvent::CONNECTION_RETRY, [](const Event&) { Log::Info("Peer connection retry"); });
  sfs->AddEventListener(SFSEvent::CONNECTION_RESUME, [](const Event&) { Log::Info("Peer connection resume"); });
  sfs->AddEventListener(SFSEvent::LOGIN, [this](const Event&) {
    Log::Info("Logged in smartfox");
    OnLogin();
  });
  on(SFSEvent::LOGIN_ERROR, &SmartfoxPeer::OnLoginError);
  // Shares OnLogin with LOGIN, so a connection that gets both events announces the lobby twice.
  sfs->AddEventListener(SFSEvent::UDP_INIT, [this](const Event&) { OnLogin(); });
  sfs->AddEventListener(SFSEvent::ROOM_CREATION_ERROR, [](const Event& e) {
    const std::string message = e.params.Get(Value("errorMessage")).GetOr(std::string_view(""));
    Log::Error("Room creation error " + message);
    // The caller learns of it through its callback, not only the log.
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCreateRoomFailed,
                    ValueArray{Value(int32_t(e.params.Get(Value("errorCode")).AsInteger().value_or(0))), Value(message)});
  });
  on(SFSEvent::ROOM_ADD, &SmartfoxPeer::RoomListChanged);
  on(SFSEvent::ROOM_REMOVE, &SmartfoxPeer::RoomListChanged);
  on(SFSEvent::USER_COUNT_CHANGE, &SmartfoxPeer::RoomListChanged);
  on(SFSEvent::ROOM_JOIN, &SmartfoxPeer::OnRoomJoin);
  on(SFSEvent::ROOM_JOIN_ERROR, &SmartfoxPeer::OnRoomJoinError);
  on(SFSEvent::ROOM_VARIABLES_UPDATE, &SmartfoxPeer::OnRoomVariables);
  on(SFSEvent::USER_VARIABLES_UPDATE, &SmartfoxPeer::OnRoomVariables);
  on(SFSEvent::ROOM_PASSWORD_STATE_CHANGE, &SmartfoxPeer::RoomListChanged);
  on(SFSEvent::USER_ENTER_ROOM, &SmartfoxPeer::OnRoomEnter);
  on(SFSEvent::USER_EXIT_ROOM, &SmartfoxPeer::OnRoomExit);
  on(SFSEvent::EXTENSION_RESPONSE, &SmartfoxPeer::OnExtensionResponse);
  // OnExtensionResponse adds half of this value to the server's time stamps.
  sfs->AddEventListener(SFSEvent::PING_PONG, [this](const Event& e) {
    RoundTripTime = e.params.Get(Value("lagValue")).GetOr(int32_t{0});
  });
  sfs->AddEventListener(sfs_ns::SFSBuddyEvent::BUDDY_LIST_INIT, [this](const Event&) { OnBuddyListInit(); });
  sfs->AddEventListener(sfs_ns::SFSBuddyEvent::BUDDY_ADD, [this](const Event&) { OnBuddyListInit(); });

  Log::Info("Sfs connect");
  // The state is assigned after Connect and so overwrites anything a handler may have set during
  // that call.
  sfs->Connect(config);
  CloudRegion = CloudRegionCode::ru;
  ClientState = ClientStateValue::ConnectingToMasterserver;
  return true;
}

// A missing "success" counts as a failure. The login is sent from here because it needs an
// established connection.
void SmartfoxPeer::OnConnection(const Event& e) {
  if (!e.params.Get(Value("success")).GetOr(false)) {
    if (const std::string* m = e.params.Get(Value("errorMessage")).AsString()) {
      Log::Error(engine::Format("Smartfox connection Error Message: {0}", *m));
    } else {
      Log::Error("Smartfox connection failed");
    }
    return;
  }
  Log::Info("SmartFox peer Connected");
  // The login and its token go only to the server this client connected to
  // with the settings of this connect.
  Hashtable params;
  params.Set("t", Value::Byte(AuthValues ? uint8_t(AuthValues->authType) : uint8_t(0)));
  params.Set("get", AuthValues ? AuthValues->AuthGetParameters : std::string());
  // The zone comes from the client's configuration, so it is the versioned name built in
  // ConnectAsSetup.
  sfs->Login(AuthValues ? AuthValues->UserId : std::string(), "", sfs->Config().zone, params);
  _friendListAge = TickMs();
  if (_friendListAge == 0) _friendListAge = 1;
}

// State and room list are brought up to date before the messages go out, so receivers already see
// the peer in the lobby with its rooms.
void SmartfoxPeer::OnLogin() {
  insideLobby = true;
  ClientState = ClientStateValue::JoinedLobby;
  Server = ServerConnection::MasterServer;
  IsInitialConnect = false;
  sfs->EnableLagMonitor(true);
  buildActualRoomList();
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedLobby);
  SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
}

// Logs whatever the event carries and closes the connection. ClientState is left alone here;
// OnConnectionLost resets it when that event arrives.
void SmartfoxPeer::OnLoginError(const Event& e) {
  Log::Error("Event Type: " + e.type);
  Log::Error("Target Object: null");
  if (e.params.empty()) {
    Log::Error("No parameters in event");
  } else {
    Log::Error("Event Parameters:");
    for (const auto& [k, v] : e.params) Log::Error("- " + k.GetOr(std::string_view("")) + ": " + v.ToString());
    if (const Value* c = e.params.Find(Value("errorCode"))) Log::Error(engine::Format("Error Code: {0}", c->ToString()));
    if (const Value* m = e.params.Find(Value("errorMessage"))) {
      Log::Error(engine::Format("Error Message: {0}", m->GetOr(std::string_view(""))));
    }
  }
  sfs->Disconnect();
}

// LeftRoomCleanup comes before the disconnect message, so a client that was in a room reports
// OnLeftRoom first and OnDisconnectedFromPhoton second.
void SmartfoxPeer::OnConnectionLost(const Event& e) {
  ClientState = ClientStateValue::Disconnected;
  Server = ServerConnection::MasterServer;
  IsInitialConnect = true;
  LeftRoomCleanup();
  SendMonoMessage(DizuvoNetworkingMessage::OnDisconnectedFromPhoton);
  if (const std::string* reason = e.params.Get(Value("reason")).AsString()) {
    Log::Info("Peer connection lost. Reason " + *reason);
  }
}

// An attempt still in progress counts as not disconnected and can be ended here too. The state
// stays at Disconnecting until OnConnectionLost runs.
void SmartfoxPeer::Disconnect() {
  if (PeerState() != PeerStateValue::Disconnected) {
    if (sfs == nullptr) {
      Log::Error("sfs is null");
      return;
    }
    ClientState = ClientStateValue::Disconnecting;
    sfs->Disconnect();
    return;
  }
  Log::Info(engine::Format("Can't execute Disconnect() while not connected. Nothing changed. State: {0}",
                           std::string(ToString(ClientState))));
}

// One tick: receive, then serialize the views if due, then send if due. While the message queue is
// paused nothing is received or sent.
void SmartfoxPeer::UpdatePeer() {
  if (ClientState == ClientStateValue::PeerCreated || ClientState == ClientStateValue::Disconnected ||
      DizuvoNetwork::offlineMode() || !DizuvoNetwork::isMessageQueueRunning())
    return;
  DispatchIncomingCommands();
  // Without a handler the defaults are 100 ms between sends and 250 ms between view updates.
  PhotonHandler* handler = DizuvoNetwork::S().photonMono.get();
  const int32_t sendInterval = handler != nullptr ? handler->updateInterval : 100;
  const int32_t serializeInterval = handler != nullptr ? handler->updateIntervalOnSerialize : 250;
  int32_t now = RealMs();
  // The queue is tested again because a handler run by the dispatch above may have paused it.
  // Setting nextSendTickCount to 0 makes the send block below run in this same tick, so fresh view
  // data does not wait for the send interval. A pass at 1000 with interval 250 allows the next one
  // from 1251 on.
  if (DizuvoNetwork::isMessageQueueRunning() && now > nextSendTickCountOnSerialize) {
    RunViewUpdate();
    nextSendTickCount = 0;
    nextSendTickCountOnSerialize = now + serializeInterval;
  }
  // Read again, as the view update may have taken noticeable time.
  now = RealMs();
  if (now > nextSendTickCount) {
    // Repeats until nothing is left to send or the queue is paused.
    while (DizuvoNetwork::isMessageQueueRunning() && SendOutgoingCommands()) {
    }
    nextSendTickCount = now + sendInterval;
  }
}

// Held events go first because they arrived before anything the library still has queued.
bool SmartfoxPeer::DispatchIncomingCommands() {
  if (!_pendingEvents.empty()) {
    std::vector<Event> held;
    // The swap empties the member before any handler runs. A handler may pause the queue or cause
    // new events to be held, and appending to the vector being walked would invalidate the loop.
    held.swap(_pendingEvents);
    for (const Event& e : held) DispatchExtensionResponse(e);
  }
  if (sfs != nullptr) sfs->ProcessEvents();
  // Set after ProcessEvents, so handlers running inside it still see the time of the previous pass
  // and can tell how long the pump stood still.
  _lastServiceRealTime = RealSeconds();
  // Repairs a half-left state: a current room without its SmartFox room, or Joined without a
  // current room. BackToLobby clears both conditions, so this does not repeat on the next pass.
  if ((CurrentRoom() != nullptr && GameLastJoinedRoom == nullptr) ||
      (currentRoom == nullptr && ClientState == ClientStateValue::Joined)) {
    BackToLobby();
  }
  // `_mGameList` gets one entry per room, so differing lengths mean that the library's list has
  // changed. A swap of one room for another keeps the length and is left to RoomListChanged.
  if (sfs != nullptr && sfs->RoomList().size() != _mGameList.size()) {
    buildActualRoomList();
    SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
  }
  // The result is false on every path, so a caller that loops while it is true makes a single
  // pass.
  return false;
}

// The cleanup has to come first: it sends OnLeftRoom and empties the visible room list, which
// buildActualRoomList then fills again. The state is set in between, so OnJoinedLobby is sent from
// a consistent lobby.
void SmartfoxPeer::BackToLobby() {
  LeftRoomCleanup();
  insideLobby = true;
  Server = ServerConnection::MasterServer;
  ClientState = ClientStateValue::JoinedLobby;
  buildActualRoomList();
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedLobby);
  SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
}

// Clearing the flag makes OnExtensionResponse take the next "t" stamp even though a server time is
// already known.
void SmartfoxPeer::FetchServerTimestamp() {
  if (sfs == nullptr) return;
  sfs->SendExtension("tck", Hashtable{{"lag", float(DizuvoNetwork::time())}}, GameLastJoinedRoom);
  _serverTimeFetched = false;
}

// With a loaded buddy list only the missing names are added, and BUDDY_ADD then refreshes Friends.
// Otherwise the names go to the server as "buds", and further calls answer false until
// OnBuddyListInit clears the flag.
bool SmartfoxPeer::OpFindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions&) {
  if (_isFetchingFriendList) return false;
  if (sfs == nullptr || !sfs->IsConnected()) {
    Log::Warning("Can't add friend at peer. sfs is not connected");
    return false;
  }
  if (sfs->BuddyListInited()) {
    for (const std::string& name : friendsToFind) {
      if (!sfs->ContainsBuddy(name)) sfs->AddBuddy(name);
    }
  } else {
    _isFetchingFriendList = true;
    sfs->SendExtension("buds", Hashtable{{"buds", friendsToFind}});
  }
  _friendListAge = TickMs();
  return true;
}

// Replaces Friends with the whole buddy list, not only with the names last asked for. This also
// ends a pending request.
void SmartfoxPeer::OnBuddyListInit() {
  std::vector<FriendInfo> friends;
  for (const auto& b : sfs->BuddyList()) friends.push_back(FriendInfo{b.name, b.isOnline, {}});
  _isFetchingFriendList = false;
  DizuvoNetwork::S().Friends = std::move(friends);
}

// ------------------------------------------------------------------ variables and properties

std::string SmartfoxPeer::sfs_a2s(uint8_t key) {
  // A byte key becomes a newline and 255 - key in hex without leading zeros: 253 gives "\n2", 1
  // gives "\nFE". The do-while makes key 255, whose difference is 0, still yield a digit, "\n0".
  static const char* hex = "0123456789ABCDEF";
  unsigned n = 255u - key;
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[n & 15]);
    n >>= 4;
  } while (n != 0);
  return "\n" + digits;
}

// Reverses sfs_a2s: "\nFE" gives 0xFE, whose complement in the low byte is 1. The caller has
// already checked the leading newline.
Value SmartfoxPeer::sfs_s2a(const std::string& name) {
  // "\n\n" is the name under which SendPlayerName stores the nickname; it stands for key 255, as
  // "\n0" does.
  if (name.size() >= 2 && name[1] == '\n') return Value(uint8_t{255});
  unsigned n = 0;
  // At most eight digits are read, which just fits 32 bits; the return keeps the low byte only.
  for (size_t i = 1; i < name.size() && i < 9; ++i) {
    const char c = name[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return Value(name);  // not a key name of ours: keep the text
    n = n << 4 | unsigned(d);
  }
  return Value(uint8_t(~n & 0xFF));
}

// The kinds listed here travel as they are. Any other is encoded and wrapped in a one-element
// array: the float 1.5 becomes an array holding the bytes 07 3F C0 00 00.
sfs_ns::Variable SmartfoxPeer::MakeVariable(const std::string& name, const Value& value) {
  switch (value.type()) {
    case engine::ValueType::Null:
    case engine::ValueType::String:
    case engine::ValueType::Int:
    case engine::ValueType::Double:
    case engine::ValueType::Bool: return {name, value, false};
    default: return {name, Value(ValueArray{Value(Encode(value))}), false};
  }
}

// Undoes the wrapping of MakeVariable and also accepts an object with the bytes under "o". An
// array or object without bytes in that place, or bytes that do not decode, gives null. Plain
// values and empty arrays come back unchanged.
Value SmartfoxPeer::DecodeVariable(const sfs_ns::Variable& v) {
  const engine::ByteArray* bytes = nullptr;
  if (const auto* a = v.value.TryGet<ValueArray>(); a != nullptr && !a->empty()) {
    bytes = (*a)[0].TryGet<engine::ByteArray>();
  } else if (const auto* o = v.value.TryGet<Hashtable>()) {
    bytes = o->Get(Value("o")).TryGet<engine::ByteArray>();
  } else {
    return v.value;
  }
  if (bytes == nullptr) return Value();
  return Decode(*bytes).value_or(Value());
}

void SmartfoxPeer::ConvertVarsToProps(Hashtable& into, const sfs_ns::VariableList& vars,
                                      const std::vector<std::string>* selectedKeys) {
  // Without `selectedKeys` all variables are taken; with it, only those named. A selected name
  // that is not among the variables adds nothing, so it does not show up as a change.
  for (const auto& v : vars) {
    if (selectedKeys != nullptr && std::find(selectedKeys->begin(), selectedKeys->end(), v.name) == selectedKeys->end())
      continue;
    // The leading newline separates byte keys from text keys, so a text key beginning with a
    // newline would be read as a byte key if hex digits follow it.
    Value key = !v.name.empty() && v.name[0] == '\n' ? sfs_s2a(v.name) : Value(v.name);
    into.Set(std::move(key), DecodeVariable(v));
  }
}

// Only text and byte keys have a variable name; entries with another kind of key are left out.
// Room variables are marked persistent here, which MakeVariable does not do.
sfs_ns::VariableList SmartfoxPeer::SFSRoomVars(const Hashtable& props) {
  sfs_ns::VariableList vars;
  for (const auto& [key, value] : props) {
    std::string name;
    if (const std::string* s = key.AsString()) {
      name = *s;
    } else if (const uint8_t* b = key.TryGet<uint8_t>()) {
      name = sfs_a2s(*b);
    } else {
      continue;
    }
    sfs_ns::Variable v = MakeVariable(name, value);
    v.persistent = true;
    vars.push_back(std::move(v));
  }
  return vars;
}

// Without a connection the name is only marked as due, and OpJoinRoom sends it before it asks for
// a room.
void SmartfoxPeer::SendPlayerName() {
  if (sfs != nullptr && sfs->IsConnected()) {
    sfs->SetUserVariables({MakeVariable("\n\n", Value(LocalPlayer ? LocalPlayer->NickName() : _playername))});
  } else {
    _shouldSendName = true;
  }
}

// SetUserVariables acts on this client's own user, so only the local actor is accepted. -1 also
// means the local player, which lets OpJoinRoom call this before an actor number is known.
void SmartfoxPeer::OpSetPropertiesOfActor(int32_t actorID, const Hashtable& customProps, const Hashtable*, bool) {
  if (sfs == nullptr || (actorID != -1 && (!LocalPlayer || actorID != LocalPlayer->ID()))) return;
  sfs_ns::VariableList vars;
  for (const auto& [key, value] : customProps) {
    const std::string name = key.AsString() ? *key.AsString() : key.ToString();
    vars.push_back(MakeVariable(name, value));
  }
  sfs->SetUserVariables(vars);
}

// With expected values the extension receives both lists as "cas" and nothing is set directly;
// without them the variables are set at once. True means that the request was handed over, not
// that the server accepted it.
bool SmartfoxPeer::OpSetPropertiesOfRoom(const Hashtable& newProps, const Hashtable* expected, bool) {
  if (sfs == nullptr) return false;
  const sfs_ns::VariableList vars = SFSRoomVars(newProps);
  if (expected != nullptr && !expected->empty()) {
    sfs->SendExtension("cas", Hashtable{{"p", sfs_ns::VariablesToArray(vars)},
                                        {"e", sfs_ns::VariablesToArray(SFSRoomVars(*expected))}},
                       GameLastJoinedRoom);
  } else {
    sfs->SetRoomVariables(vars, sfs->LastJoinedRoom());
  }
  return true;
}

// BuildRoomList reads "pw" back: false hides the room and marks it closed in the list.
void SmartfoxPeer::SetRoomVisibleStatus(bool isVisible) {
  OpSetPropertiesOfRoom(Hashtable{{"pw", isVisible}}, nullptr, false);
}

// Serves two events. User variables become property changes of that player, room variables those
// of the current room, or a refreshed list entry while the client is in no room.
void SmartfoxPeer::OnRoomVariables(const Event& e) {
  if (e.type == SFSEvent::USER_VARIABLES_UPDATE) {
    // Changes of the local user are ignored, as are those that arrive outside a room.
    if (e.user == nullptr || IsLocal(*e.user) || CurrentRoom() == nullptr) return;
    sfs_ns::RoomPtr room = sfs->GetRoomByName(currentRoom->Name());
    // The user must belong to the current room: the actor number taken below is specific to a
    // room.
    if (room == nullptr || room->GetUserById(e.user->id) == nullptr) return;
    Hashtable changes;
    ConvertVarsToProps(changes, e.user->variables, &e.changedVars);
    const int32_t actor = e.user->GetPlayerId(room->id);
    if (!GetPlayerWithId(actor)) return;
    // The server stamps the writer: the user whose variables these are.
    ReceivePlayerProperties(actor, actor, std::move(changes));
    return;
  }
  if (e.room == nullptr || !e.room->isGame) return;
  // In the lobby the update concerns a listed room. The library's entry is exchanged first,
  // because the rebuild reads from that list.
  if (CurrentRoom() == nullptr) {
    sfs->ReplaceRoom(e.room);
    buildActualRoomList();
    SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
    return;
  }
  if (GameLastJoinedRoom == nullptr || e.room->id != GameLastJoinedRoom->id) return;
  Hashtable changes;
  ConvertVarsToProps(changes, e.room->variables, &e.changedVars);
  // The server names the writer; 0 (the service) only when it names none.
  const int32_t writer = e.user != nullptr ? GetPlayerIdByUID(e.user->id) : 0;
  // GetPlayerIdByUID gives -1 for a user outside the joined room. Such a change is dropped and not
  // passed on as one made by the service, which is 0.
  if (e.user != nullptr && writer < 0) return;  // a writer not in the room
  ReceiveRoomProperties(writer, std::move(changes));
}

// ------------------------------------------------------------------ events

bool SmartfoxPeer::OpRaiseEvent(uint8_t eventCode, const Value& content, bool sendReliable,
                                const RaiseEventOptions& options) {
  // True means that the request was handed to the client. "e" is the event code, "o" the encoded
  // content and "p" the receivers, which HandleRPC reads again on arrival.
  if (sfs == nullptr) return false;
  Hashtable rpc{{"e", Value::Byte(eventCode)}, {"o", Encode(content)}};
  const auto caching = uint8_t(options.CachingOption);
  // Caching options 4 to 7 also send an index "i" with the option "c". It is looked up in the
  // content table under byte key 0 for an RPC, 7 for an instantiation and 2 for other events.
  if (caching >= 4 && caching <= 7) {
    const Hashtable* table = content.TryGet<Hashtable>();
    std::optional<int32_t> index;
    if (table != nullptr) {
      const Value& v = table->Get(Value(uint8_t(eventCode == DozEvent::RPC ? 0 : eventCode == DozEvent::Instantiation ? 7 : 2)));
      // Only an int32 is accepted. With any other content the request still goes out, without "i".
      if (const int32_t* i = v.TryGet<int32_t>()) index = *i;
    }
    if (index) {
      rpc.Set("i", *index);
    } else if (table != nullptr) {
      Log::Warning("HACK HACK HACK (byte)2 should contian index for caching");
    } else {
      Log::Error("empty eventContent on raiseEvent. eventCodle " + std::to_string(eventCode));
    }
    rpc.Set("c", Value::Byte(caching));
  }
  rpc.Set("p", Value::Byte(uint8_t(options.Receivers)));
  // The last argument asks for UDP, which is used only for unreliable events and once UDP is
  // initialised; until then they travel like reliable ones.
  sfs->SendExtension("rpc", rpc, GameLastJoinedRoom, !sendReliable && sfs->UdpInited());
  return true;
}

// Reads the server time where needed, then runs the event or holds it back. Events that arrive
// outside a joined game room are dropped.
void SmartfoxPeer::OnExtensionResponse(const Event& e) {
  if (e.room == nullptr || !e.room->isGame || GameLastJoinedRoom == nullptr) return;
  if (_ServerTimeInMilliSeconds == -1 || !_serverTimeFetched) {
    if (const int64_t* t = e.object.Get(Value("t")).TryGet<int64_t>()) {
      // Keeps the low 32 bits of the stamp and adds half the round trip for its way here: with a
      // round trip of 80 ms, 40 are added.
      _ServerTimeInMilliSeconds = int32_t(uint32_t(uint64_t(*t))) + RoundTripTime / 2;
      _lastServerTimeUpdate = TickMs();
    }
    // A stamp counts as final only if the pump last ran less than a second ago. After a longer
    // stall the event may have waited in the queue and its stamp be old, so the next one is taken
    // as well.
    if (RealSeconds() - _lastServiceRealTime < 1.0f) _serverTimeFetched = true;
  }
  // A handler can pause the queue while ProcessEvents is still delivering. The remaining events
  // are then copied here and replayed in order by DispatchIncomingCommands.
  if (DizuvoNetwork::isMessageQueueRunning()) {
    DispatchExtensionResponse(e);
  } else {
    _pendingEvents.push_back(e);
  }
}

void SmartfoxPeer::DispatchExtensionResponse(const Event& e) {
  const std::string cmd = e.params.Get(Value("cmd")).GetOr(std::string_view(""));
  // "rpcs" is a batch, handled in order; an entry that is no object is logged and skipped. If one
  // of the events makes the client leave the room, HandleRPC ignores the remaining ones.
  if (cmd == "rpcs") {
    if (const auto* list = sfs_ns::GetArray(e.object, "a")) {
      for (const Value& one : *list) {
        if (const Hashtable* rpc = one.TryGet<Hashtable>()) {
          HandleRPC(*rpc);
        } else {
          Log::Error("RPCs exception: not an object");
        }
      }
    }
  } else if (cmd == "rpc") {
    HandleRPC(e.object);
  } else if (cmd == "rlr") {
    const auto* list = sfs_ns::GetArray(e.object, "a");
    // Without a list the current room lists stay as they are. Entries from which no room can be
    // built are skipped.
    if (list == nullptr) return;
    std::vector<sfs_ns::RoomPtr> rooms;
    for (const Value& form : *list) {
      if (auto r = sfs_ns::Room::FromArray(form)) rooms.push_back(r);
    }
    // The library's own list stays: the pump rebuilds from it when the lengths differ.
    BuildRoomList(rooms);
    SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
  }
}

// Maps a SmartFox user id to the actor number in the joined room, or -1 if there is no room or the
// user is not in it.
int32_t SmartfoxPeer::GetPlayerIdByUID(int32_t uid) const {
  if (GameLastJoinedRoom == nullptr) return -1;
  auto user = GameLastJoinedRoom->GetUserById(uid);
  return user ? user->GetPlayerId(GameLastJoinedRoom->id) : -1;
}

// Checks an event in stages before anything acts on it: its fields, its content, a known sender,
// then whether this client should handle it. Codes below DozEvent::RPC go to the game's event
// call, the others to PeerMessages.
void SmartfoxPeer::HandleRPC(const Hashtable& rpc) {
  if (GameLastJoinedRoom == nullptr) return;
  const uint8_t* code = rpc.Get(Value("e")).TryGet<uint8_t>();
  const int32_t* uid = rpc.Get(Value("u")).TryGet<int32_t>();
  const auto* bytes = rpc.Get(Value("o")).TryGet<engine::ByteArray>();
  if (code == nullptr || uid == nullptr || bytes == nullptr) {
    Log::Error("OnRPCResponce exception: malformed event");
    return;
  }
  auto content = Decode(*bytes);
  if (!content) {
    Log::Error("OnRPCResponce exception: content does not decode");
    return;
  }
  const int32_t actor = GetPlayerIdByUID(*uid);
  PlayerPtr sender = GetPlayerWithId(actor);
  // An event may arrive from someone who is not, or no longer, in the room. It is dropped with a
  // log line that lists the users present.
  if (!sender) {
    std::string users;
    for (const auto& u : GameLastJoinedRoom->users) users += (users.empty() ? "" : ";") + u->name;
    Log::Info(engine::Format("Cancel rpc handling from " + std::to_string(*uid) + ", rpc code {0}, data {1}\nplayers: {2} ",
                             int(*code), content->ToString(), users));
    return;
  }
  const bool own = LocalPlayer && actor == LocalPlayer->ID();
  // The client's own events come back from the server. With "p" 0 or missing they are dropped, so
  // a sender handles its own event only if it asked for another receiver group.
  if (own && rpc.Get(Value("p")).GetOr(uint8_t(0)) == 0) return;
  if (*code >= DozEvent::CloseConnection && *code != DozEvent::Destroy && *code != DozEvent::SendSerializeReliable) {
    return;  // 203, 205, 207 and above: nothing this peer handles
  }
  // Own view updates and instantiations stop here whatever "p" says.
  if ((*code == DozEvent::SendSerialize || *code == DozEvent::SendSerializeReliable || *code == DozEvent::Instantiation) &&
      own)
    return;
  // The context carries the actor number resolved from the server's user id, not one taken from
  // the content.
  MessageContext ctx{*this, actor, false, 0, 0};
  if (*code < DozEvent::RPC) {
    if (!DizuvoNetwork::CallEvent(*code, *content, actor)) {
      Log::Error("Warning: Unhandled event " + std::to_string(*code) + ". Set DizuvoNetwork.OnEventCall.");
    }
    return;
  }
  // RPCs, view updates, instantiation and destruction: the dispatcher checks
  // sender and content first (a removal record is no instantiation).
  PeerMessages::DispatchEvent(*code, *content, ctx);
}

void SmartfoxPeer::RunViewUpdate() {
  if (!DizuvoNetwork::connected() || DizuvoNetwork::offlineMode()) return;
  // OnRoomJoin sets the flag when the queue was paused during the join, and the postponed message
  // is sent here once. This stands before the actor count test, so a player alone in the room gets
  // it too.
  if (_propsNotChanged && currentRoom) {
    _propsNotChanged = false;
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, Value(currentRoom->CustomProperties()));
  }
  // With fewer than two actors there is nobody to receive view data.
  if (mActors.size() < 2) return;
  RunViewUpdatePass();
}

void SmartfoxPeer::ServerCleanInstantiateAndDestroy(int32_t instantiateId, int32_t creatorId,
                                                    bool isRuntimeInstantiated) {
  // Two events in a fixed order: first the request to take the cached instantiation with this id,
  // under key 7, out of the room cache, then the Destroy event with the id under key 0.
  RaiseEventOptions remove;
  remove.CachingOption = EventCaching::RemoveFromRoomCache;
  remove.TargetActors = engine::IntArray{creatorId};
  OpRaiseEvent(DozEvent::Instantiation, Value(Hashtable{{Value(uint8_t{7}), Value(instantiateId)}}), true, remove);
  RaiseEventOptions destroy;
  // Only for objects that were not instantiated at runtime does the Destroy event get a caching
  // option of its own; for others `destroy` keeps its defaults.
  if (!isRuntimeInstantiated) {
    Log::Info("Destroying GO as global. ID: " + std::to_string(instantiateId));
    destroy.CachingOption = EventCaching::AddToRoomCacheGlobal;
  }
  OpRaiseEvent(DozEvent::Destroy, Value(Hashtable{{Value(uint8_t{0}), Value(instantiateId)}}), true, destroy);
}

// ------------------------------------------------------------------ rooms

std::vector<std::shared_ptr<RoomInfo>> SmartfoxPeer::buildActualRoomList() {
  // Without a client an empty list stands in, so both room lists are cleared.
  static const std::vector<sfs_ns::RoomPtr> none;
  return BuildRoomList(sfs != nullptr ? sfs->RoomList() : none);
}

std::vector<std::shared_ptr<RoomInfo>> SmartfoxPeer::BuildRoomList(const std::vector<sfs_ns::RoomPtr>& rooms) {
  // Two lists result: `_mGameList` holds every room, and the pump compares its length with the
  // library's; mGameListCopy holds the rooms to show and is the one returned.
  _mGameList.clear();
  mGameListCopy.clear();
  for (const auto& room : rooms) {
    Hashtable props;
    ConvertVarsToProps(props, room->variables, nullptr);
    const Value pw = props.Get(Value("pw"));  // a copy: the sets below may move the entries
    // "pw" false sets IsVisible to false, and the next step turns that into IsOpen false. A room
    // that hides itself through IsVisible alone is marked closed as well.
    if (pw.Is<bool>() && !*pw.TryGet<bool>()) props.Set(Value(GamePropertyKey::IsVisible), false);
    if (const Value* visible = props.Find(Value(GamePropertyKey::IsVisible));
        visible != nullptr && visible->Is<bool>() && !*visible->TryGet<bool>())
      props.Set(Value(GamePropertyKey::IsOpen), false);
    // Clamped before the cast to a byte: 300 users become 255, where a bare cast would give 44.
    props.Set(Value(GamePropertyKey::MaxPlayers), Value::Byte(uint8_t(std::clamp(room->maxUsers, 0, 255))));
    props.Set(Value(GamePropertyKey::PlayerCount), Value::Byte(uint8_t(std::clamp(room->userCount, 0, 255))));
    auto info = std::make_shared<RoomInfo>(room->name, &props);
    _mGameList.push_back(info);
    // Rooms without "pw" are listed; a "pw" of false, or one that is no bool, keeps a room out.
    if (pw.IsNull() || (pw.Is<bool>() && *pw.TryGet<bool>())) mGameListCopy.push_back(info);
  }
  return mGameListCopy;
}

void SmartfoxPeer::RoomListChanged(const Event& e) {
  if (e.room == nullptr || !e.room->isGame) return;
  // The added room may be a new object for the room this client is in. Known variables, the joined
  // flag and the users are carried over before the pointer is switched. Without the users
  // GetPlayerIdByUID would find nobody and HandleRPC would drop their events.
  if (e.type == SFSEvent::ROOM_ADD && GameLastJoinedRoom != nullptr && e.room->id == GameLastJoinedRoom->id) {
    sfs_ns::VariableList vars = GameLastJoinedRoom->variables;
    sfs_ns::MergeVariables(vars, e.room->variables);
    e.room->variables = std::move(vars);
    e.room->isJoined = GameLastJoinedRoom->isJoined;
    e.room->users = GameLastJoinedRoom->users;
    GameLastJoinedRoom = e.room;
  }
  buildActualRoomList();
  SendMonoMessage(DizuvoNetworkingMessage::OnReceivedRoomListUpdate);
}

static sfs_ns::RoomSettings RoomSettingsFor(const std::string& name, const RoomOptions* options,
                                            const sfs_ns::VariableList& vars, const std::string& password) {
  // Without options the room goes to the hidden group and gets 32 places.
  sfs_ns::RoomSettings s;
  s.name = name;
  s.groupId = options != nullptr && options->IsVisible() ? SmartfoxPeer::GAME_ROOMS_GROUP_NAME
                                                         : SmartfoxPeer::HIDDEN_ROOMS_GROUP_NAME;
  s.isGame = true;
  s.maxUsers = options != nullptr ? options->MaxPlayers : 32;
  s.maxSpectators = 0;
  s.password = password;
  s.extension = {"sfspun", "my.test.MyExtension"};
  s.maxVariables = 32;
  s.allowPasswordStateChange = true;
  s.variables = vars;
  return s;
}

// Sends the player's properties and a due nickname first, then the request. True means only that
// it was sent; the outcome arrives in OnRoomJoin or OnRoomJoinError.
bool SmartfoxPeer::OpJoinRoom(const EnterRoomParams& opParams) {
  if (sfs == nullptr) return false;
  // OnRoomJoin takes the room options from this copy.
  enterRoomParamsCache = opParams;
  OpSetPropertiesOfActor(-1, opParams.PlayerProperties.value_or(Hashtable()), nullptr, false);
  if (_shouldSendName) SendPlayerName();
  if (opParams.CreateIfNotExists) {
    Hashtable props;
    if (opParams.Options && opParams.Options->CustomRoomProperties) props = *opParams.Options->CustomRoomProperties;
    // "pw" mirrors the visibility, and a room without options counts as visible. The completed
    // properties are also stored in the caller's options object, which the cached parameters
    // share.
    props.Set(Value("pw"), opParams.Options ? opParams.Options->IsVisible() : true);
    if (opParams.Options) opParams.Options->CustomRoomProperties = props;
    const auto settings = RoomSettingsFor(opParams.RoomName, opParams.Options.get(), SFSRoomVars(props), opParams.Password);
    // One request covers both cases: the server looks for a game room of this name in both groups
    // and creates it from `settings` if there is none.
    sfs->SendExtension("joc", sfs_ns::SmartFox::QuickJoinOrCreateParams(
                                  {{"isGame", "==", Value(true)}, {"name", "==", Value(opParams.RoomName)}},
                                  {GAME_ROOMS_GROUP_NAME, HIDDEN_ROOMS_GROUP_NAME}, settings, GameLastJoinedRoom));
    return true;
  }
  sfs->JoinRoom(opParams.RoomName, opParams.Password, GameLastJoinedRoom);
  return true;
}

void SmartfoxPeer::TryJoinRoomWithPassword(const std::string& roomName, const std::string& password) {
  EnterRoomParams p;
  p.RoomName = roomName;
  p.Password = password;
  if (LocalPlayer) p.PlayerProperties = LocalPlayer->CustomProperties;
  OpJoinRoom(p);
}

bool SmartfoxPeer::IsRoomProtectedWithPassword(const RoomInfo& room) const {
  // Asks the library's room, since RoomInfo does not supply this here. A room the client does not
  // know counts as unprotected.
  if (sfs == nullptr) return false;
  auto r = sfs->GetRoomByName(room.Name());
  return r != nullptr && r->isPasswordProtected;
}

void SmartfoxPeer::SetRoomOpenStatus(bool isOpened) {
  if (GameLastJoinedRoom == nullptr || sfs == nullptr) {
    Log::Error("No room to change opened state");
    return;
  }
  // Closed on the server itself: a guessable password would let anyone in.
  sfs->SendExtension("opn", Hashtable{{"o", isOpened}}, GameLastJoinedRoom);
}

// A repeated call sends no second request. Leaving lasts until the local user's exit arrives in
// OnRoomExit, which returns to the lobby.
bool SmartfoxPeer::OpLeaveRoom(bool) {
  if (ClientState == ClientStateValue::Leaving) return true;
  if (sfs != nullptr) sfs->LeaveRoom(GameLastJoinedRoom);
  ClientState = ClientStateValue::Leaving;
  return true;
}

bool SmartfoxPeer::IsLocal(const sfs_ns::User& u) const {
  return u.isItMe || (sfs != nullptr && sfs->MySelf() != nullptr && u.id == sfs->MySelf()->id);
}

// Builds the whole room state from the event: players first, then the room, then the master
// client, and only then Joined and the messages. Receivers of OnJoinedRoom therefore find
// everything in place.
void SmartfoxPeer::OnRoomJoin(const Event& e) {
  if (e.room == nullptr || !e.room->isGame) return;
  GameLastJoinedRoom = e.room;
  insideLobby = false;
  ClientState = ClientStateValue::ConnectedToGameserver;
  for (const auto& user : e.room->users) {
    const int32_t actor = user->GetPlayerId(e.room->id);
    // Players already known keep their object; only new actor numbers are added.
    if (GetPlayerWithId(actor)) continue;
    Hashtable props;
    ConvertVarsToProps(props, user->variables, nullptr);
    props.Set(Value(ActorProperties::UserId), user->name);
    // The local player is not created anew but receives its actor number for this room, replacing
    // the -1 that LeftRoomCleanup assigned.
    if (IsLocal(*user)) {
      ChangeLocalID(actor, user->name);
    } else {
      auto player = std::make_shared<PhotonPlayer>(false, actor, props);
      AddNewPlayer(actor, player);
    }
  }
  Hashtable roomProps;
  ConvertVarsToProps(roomProps, e.room->variables, nullptr);
  const RoomOptions* options = enterRoomParamsCache && enterRoomParamsCache->Options ? enterRoomParamsCache->Options.get() : nullptr;
  auto room = std::make_shared<Room>(e.room->name, options);
  // The server's variables are applied after the options the room was requested with.
  room->InternalCacheProperties(&roomProps);
  room->maxPlayersField = uint8_t(std::clamp(e.room->maxUsers, 0, 255));
  // A room with a password counts as closed. SetRoomOpenStatus changes the open state through the
  // server.
  room->openField = !e.room->isPasswordProtected;
  room->IsLocalClientInside = true;
  currentRoom = room;
  // -1 means that nobody left: a master is chosen without announcing a switch. The players must
  // already be in mActors.
  CheckMasterClient(-1);
  // Both fields are reset so that the next extension response in this room supplies a new server
  // time.
  _serverTimeFetched = false;
  _ServerTimeInMilliSeconds = -1;
  ClientState = ClientStateValue::Joined;
  // Actor number 1 is taken to be the room's creator, who is told so before the join message.
  if (LocalPlayer && LocalPlayer->ID() == 1) SendMonoMessage(DizuvoNetworkingMessage::OnCreatedRoom);
  SendMonoMessage(DizuvoNetworkingMessage::OnJoinedRoom);
  if (DizuvoNetwork::isMessageQueueRunning()) {
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonCustomRoomPropertiesChanged, Value(currentRoom->CustomProperties()));
  } else {
    _propsNotChanged = true;
  }
}

void SmartfoxPeer::OnRoomJoinError(const Event& e) {
  const auto code = e.params.Get(Value("errorCode")).AsInteger().value_or(0);
  const std::string message = e.params.Get(Value("errorMessage")).GetOr(std::string_view(""));
  // Code 21 is shown to the player as a wrong password, or logged where no message box is set.
  // OnPhotonJoinRoomFailed is sent for each code.
  if (code == 21) {
    const std::string text = Localize::T("ui_wrongpassword");
    if (showMessageBox) {
      showMessageBox(text);
    } else {
      Log::Warning("Wrong room password: " + text);
    }
  }
  Log::Info("Room join error: " + message);
  SendMonoMessage(DizuvoNetworkingMessage::OnPhotonJoinRoomFailed, ValueArray{Value(int32_t(code)), Value(message)});
}

void SmartfoxPeer::OnRoomEnter(const Event& e) {
  if (e.room == nullptr || !e.room->isGame || e.user == nullptr) return;
  // The joined room must know the user, or GetPlayerIdByUID could not resolve the sender of the
  // newcomer's events.
  if (GameLastJoinedRoom) GameLastJoinedRoom->AddUser(e.user);
  Hashtable props;
  ConvertVarsToProps(props, e.user->variables, nullptr);
  props.Set(Value(ActorProperties::UserId), e.user->name);
  const int32_t actor = e.user->GetPlayerId(e.room->id);
  // A player may already be listed from OnRoomJoin and is then not added twice. The connect
  // message below is still sent, except for the local user.
  if (!GetPlayerWithId(actor)) {
    AddNewPlayer(actor, std::make_shared<PhotonPlayer>(LocalPlayer && actor == LocalPlayer->ID(), actor, props));
    ResetPhotonViewsOnSerialize();
  }
  if (!IsLocal(*e.user)) SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerConnected, ToValue(GetPlayerWithId(actor)));
}

void SmartfoxPeer::OnRoomExit(const Event& e) {
  if (e.room == nullptr || !e.room->isGame || e.user == nullptr) return;
  const bool local = IsLocal(*e.user);
  // For the local user the number and object come from LocalPlayer, for others from the event's
  // room. An exit of an unknown player is ignored.
  const int32_t actor = local ? (LocalPlayer ? LocalPlayer->ID() : -1) : e.user->GetPlayerId(e.room->id);
  PlayerPtr player = local ? LocalPlayer : GetPlayerWithId(actor);
  if (!player) return;
  // Objects are destroyed while their owner is still listed in mActors, and only if the room asks
  // for it.
  if (currentRoom && currentRoom->autoCleanUpField) DestroyPlayerObjects(actor, true);
  if (!local) {
    // The player leaves the list and a new master is chosen before the message goes out, so
    // receivers see the room as it is now. `player` keeps the object alive for the message.
    RemovePlayer(actor, player.get());
    CheckMasterClient(actor);
    if (GameLastJoinedRoom) GameLastJoinedRoom->RemoveUser(e.user->id);
    SendMonoMessage(DizuvoNetworkingMessage::OnPhotonPlayerDisconnected, ToValue(player));
    return;
  }
  BackToLobby();
}

// The lowest actor number becomes master: of 2, 3 and 5, when master 2 leaves, 3 takes over. If
// someone other than the master left, nothing changes.
void SmartfoxPeer::CheckMasterClient(int32_t leavingPlayerId) {
  if (leavingPlayerId >= 1 && leavingPlayerId != mMasterClientId()) return;
  int32_t master = std::numeric_limits<int32_t>::max();
  // With fewer than two actors the local player is master. The maximum int32 stands for nobody
  // found.
  if (mActors.size() < 2) {
    master = LocalPlayer ? LocalPlayer->ID() : master;
  } else {
    for (const auto& [id, p] : mActors) {
      if (id != leavingPlayerId && id < master) master = id;
    }
  }
  SetMasterClientId(master);
  // A switch is announced only if a real player left and a successor exists. The call with -1 in
  // OnRoomJoin therefore stays silent.
  if (master == std::numeric_limits<int32_t>::max() || leavingPlayerId < 1) return;
  SendMonoMessage(DizuvoNetworkingMessage::OnMasterClientSwitched, ToValue(GetPlayerWithId(master)));
}

void SmartfoxPeer::LeftRoomCleanup() {
  const bool hadRoom = currentRoom != nullptr;
  // Both values are read before currentRoom is reset, since the cleanup setting belongs to the
  // room. Without a room the network-wide setting applies.
  const bool clean = hadRoom ? currentRoom->autoCleanUpField : DizuvoNetwork::autoCleanUpPlayerObjects();
  hasSwitchedMC = false;
  currentRoom.reset();
  GameLastJoinedRoom = nullptr;
  mActors.clear();
  // The local player is the only actor kept; its number is reset to -1 below until the next room
  // assigns one.
  if (LocalPlayer) mActors[LocalPlayer->ID()] = LocalPlayer;
  RebuildPlayerListCopies();
  allowedReceivingGroups.clear();
  blockSendingGroups.clear();
  mGameListCopy.clear();
  ChangeLocalID(-1, "-1");
  if (clean) DizuvoNetwork::S().manuallyAllocatedViewIds.clear();
  // Sent last, so receivers find the room already gone, and only if there was one. A second
  // cleanup, for example when the connection is lost in the lobby, sends nothing.
  if (hadRoom) SendMonoMessage(DizuvoNetworkingMessage::OnLeftRoom);
}

}  // namespace vexel
