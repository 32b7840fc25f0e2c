/*
 * Static facade over one NetworkState, which holds the settings, the peer, the offline flag and
 * the event subscribers. Each call finds its state through S(): a state forced by Use or under
 * construction comes first, otherwise the one belonging to the current world, made on first use.
 * SwitchSettings creates and replaces the peer, and the connect calls build on it. Methods take
 * their own shared pointer to the peer and test it, because there may be none. Offline mode is
 * answered from the state itself in the connection queries, so callers can treat it like a live
 * connection.
 */
#include "game/net/DizuvoNetwork.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/net/PhotonHandler.h"
#include "game/net/ServerSettings.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

NetworkState* g_current = nullptr;  // a state made current by Use, or one being made or torn down
// The world last asked for its state, and that state: the facade is asked
// many times a frame. The state's end forgets it, so a world made later at
// the same address finds its own.
const engine::World* g_lastWorld = nullptr;
NetworkState* g_lastState = nullptr;

void ForgetLastState() {
  g_lastWorld = nullptr;
  g_lastState = nullptr;
}

// The app's state lives and dies with its world: a next world starts from its
// own settings and peer, not inside the room of one torn down mid-match.
class AppNetworkState final : public engine::WorldSystem {
 public:
  explicit AppNetworkState(engine::World&) {}
  ~AppNetworkState() override {
    NetworkState* previous = g_current;
    NetworkState* dying = state.get();
    g_current = dying;  // its teardown reaches itself through the facade
    state.reset();
    // The state's destructor has already cleared g_current, so a different state that was current
    // before is put back. If the dying state was itself the current one, null stays, as the old
    // pointer would dangle.
    g_current = previous != dying ? previous : nullptr;
  }
  std::unique_ptr<NetworkState> state;
};

template <class T>
std::shared_ptr<T> LoadSettings(const char* name) {
  // The cast gives null for a missing asset and also for an asset of another type, so both cases
  // end in the defaults below.
  auto found = std::dynamic_pointer_cast<T>(engine::World::Get().FindResource(name));
  if (found) return found;
  // Without the asset the facade would be unusable; run on defaults instead.
  Log::Error(std::string("Network settings asset \"").append(name).append("\" is missing; using defaults."));
  return std::make_shared<T>();
}

}  // namespace

// Loads both settings assets, makes a first peer from the offline settings and creates the handler
// object that outlives scene changes. Clients can thus rely on the facade before any connect call.
NetworkState::NetworkState() {
  NetworkState* previous = g_current;
  g_current = this;  // the initialisation below already uses the facade
  clientSettings = LoadSettings<RPCSettings>(DizuvoNetwork::rpcSettingsAssetFile);
  _offlineSettings = LoadSettings<ServerSettings>(DizuvoNetwork::OFFLINE_SETTINGS_FILE);
  // The connection must keep being served while the app is not in front.
  engine::Application::runInBackground = clientSettings->RunInBackground;
  // SwitchSettings asks S() for the state. Were g_current not set by now, S() would find the
  // world's slot still empty, since make_unique has not returned, and would build another state,
  // again and again.
  DizuvoNetwork::SwitchSettings(_offlineSettings);
  auto& mono = engine::SceneObject::Create("PhotonMono");
  engine::DontDestroyOnLoad(mono);
  photonMono = &mono.AddComponent<PhotonHandler>(*this);
  // A state built while another was current steps back. With none before it, the new one stays
  // current until Use or its destructor changes that, or until S() clears it for a world's own
  // state.
  g_current = previous != nullptr ? previous : this;
}

// The lookup cache is dropped first, so S() cannot hand out this state by way of its world again.
// The handler may already be gone, hence the null check before its thread is stopped.
NetworkState::~NetworkState() {
  if (g_lastState == this) ForgetLastState();
  if (PhotonHandler* handler = photonMono.get()) handler->StopFallbackSendAckThread();
  if (g_current == this) g_current = nullptr;
}

// Returns a counted copy, so the caller's peer stays alive even if SwitchSettings replaces it
// meanwhile. The mutex guards only this pointer, not the fields of the peer.
std::shared_ptr<NetworkingPeerBase> NetworkState::Peer() const {
  std::lock_guard lock(peerMutex_);
  return networkingPeer_;
}

void NetworkState::SetPeer(std::shared_ptr<NetworkingPeerBase> peer) {
  std::lock_guard lock(peerMutex_);
  networkingPeer_ = std::move(peer);
}

// Finds the state in three steps: the forced one, the cached one of the current world, then the
// world's system, which creates it on demand. The result is a reference into state owned
// elsewhere, valid only while that state lives.
NetworkState& DizuvoNetwork::S() {
  if (g_current != nullptr) return *g_current;
  // The null test on w is needed: with no current world and an empty cache both pointers are null
  // and would compare equal, and g_lastState would be dereferenced as null.
  if (engine::World* w = engine::World::current(); w != nullptr && w == g_lastWorld) return *g_lastState;
  engine::World& world = engine::World::Get();
  AppNetworkState& app = world.GetSystem<AppNetworkState>();
  if (!app.state) {
    // The constructor leaves g_current at the new state. Kept that way, it would win over the
    // state of a later world.
    app.state = std::make_unique<NetworkState>();
    g_current = nullptr;  // the world's state is found through its world
  }
  g_lastWorld = &world;
  g_lastState = app.state.get();
  return *app.state;
}

// Takes no ownership: the caller keeps the state alive while it is in use. Passing null returns to
// the lookup by world.
void DizuvoNetwork::Use(NetworkState* state) { g_current = state; }

// ------------------------------------------------------------------ settings and connection

void DizuvoNetwork::SwitchSettings(std::shared_ptr<ServerSettings> settings) {
  // Swaps the peer when the settings object changes and carries the player's name, properties,
  // object pool and authentication values to the new one. With the same object the existing peer
  // is kept, but its logging, resend limits and clock are set again.
  NetworkState& s = S();
  std::optional<engine::Hashtable> carried;
  std::string name;
  std::shared_ptr<IPunPrefabPool> pool;
  std::shared_ptr<AuthenticationValues> auth;
  // Compares the pointers, not the contents: an equal but separate settings object still
  // disconnects and replaces the peer.
  if (settings != s.currentServerSettings) {
    if (auto peer = s.Peer()) {
      pool = peer->ObjectPool;
      auth = peer->AuthValues;
      engine::Hashtable table = peer->LocalPlayer ? peer->LocalPlayer->CustomProperties : engine::Hashtable();
      table.Set(Value(ActorProperties::PlayerName), Value(peer->PlayerName()));
      name = peer->PlayerName();
      table.Remove(Value(ActorProperties::UserId));
      table.Remove(Value(ActorProperties::IsInactive));
      carried = std::move(table);
      // Disconnected while it is still the state's peer, so code reached from this call finds it
      // through the facade. Only afterwards is the pointer cleared, which makes the check below
      // create a new peer.
      peer->Disconnect();
    }
    s.SetPeer(nullptr);
  }
  s.currentServerSettings = settings;
  if (!s.Peer()) {
    // The name goes in at creation as well as in the carried table. It is empty when there was no
    // earlier peer.
    std::unique_ptr<NetworkingPeerBase> made = settings ? settings->CreatePeer(name) : nullptr;
    s.SetPeer(std::move(made));
  }
  auto peer = s.Peer();
  Log::Info("Switch settings to " + (settings ? settings->ToString() : std::string("none")));
  if (!peer) {
    Log::Error("The settings made no network peer.");
    return;
  }
  peer->DebugOut = s.clientSettings ? s.clientSettings->NetworkLogging : DebugLevel::ERROR;
  // These two are written on every switch, also when the peer is kept, so values set through
  // set_QuickResends or set_MaxResendsBeforeDisconnect before ConnectUsingSettings are
  // overwritten.
  peer->QuickResendAttempts = 2;
  peer->SentCountAllowance = 7;
  if (carried && peer->LocalPlayer) peer->LocalPlayer->InternalCacheProperties(&*carried);
  if (pool) peer->ObjectPool = pool;
  if (auth) peer->AuthValues = auth;
  s.startupStopwatch = std::chrono::steady_clock::now();
  // The delegate captures this local copy rather than the state, so it does not depend on the
  // state outliving the peer.
  auto start = s.startupStopwatch;
  peer->LocalMsTimestampDelegate = [start] {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Going through uint32_t keeps the low 32 bits. After 2^31 ms, about 24.8 days, the timestamp
    // turns negative, and after 2^32 ms it starts again at 0.
    return static_cast<int32_t>(static_cast<uint32_t>(ms.count()));
  };
}

bool DizuvoNetwork::ConnectUsingSettings(std::shared_ptr<ServerSettings> settings, const std::string& gameVersion) {
  NetworkState& s = S();
  // The state is checked before SwitchSettings, because switching to other settings would
  // disconnect a peer that is in use. Having no peer at all is fine, as one is made below.
  if (auto peer = s.Peer()) {
    PeerStateValue state = peer->PeerState();
    if (state != PeerStateValue::Disconnected && state != PeerStateValue::InitializingApplication) {
      Log::Warning("ConnectUsingSettings() failed. Can only connect while in state 'Disconnected'. Current state: " +
                   std::string(ToString(state)));
      return false;
    }
  }
  if (!settings) {
    Log::Error("ConnectUsingSettings: argument serverSettings is null.");
    return false;
  }
  // The level from the settings asset applies only while the current one is still ErrorsOnly; a
  // level already changed in code is kept.
  if (s.logLevel == PhotonLogLevel::ErrorsOnly && s.clientSettings) s.logLevel = s.clientSettings->PunLogging;
  SwitchSettings(settings);
  auto peer = s.Peer();
  if (!peer) return false;
  peer->SetApp(*settings, gameVersion);
  return peer->ConnectAsSetup(*settings);
}

void DizuvoNetwork::set_offlineMode(bool value) {
  NetworkState& s = S();
  if (value == s.isOfflineMode) return;
  // connected() also answers true in offline mode, but the early return above has ruled that out
  // when value is true. Here it can only mean a real connection.
  if (value && connected()) {
    Log::Error("Can't start OFFLINE mode while connected!");
    return;
  }
  // Catches a peer that connected() does not count yet, for example one still in its initial
  // connect, so that it does not finish connecting behind the offline mode.
  if (auto peer = s.Peer(); peer && peer->PeerState() != PeerStateValue::Disconnected) peer->Disconnect();
  s.isOfflineMode = value;
}

void DizuvoNetwork::Disconnect() {
  NetworkState& s = S();
  auto peer = s.Peer();
  if (s.isOfflineMode) {
    // The offline flag and room are cleared before the status change is raised, so handlers that
    // ask the facade no longer see an offline room. The peer is then sent the same Disconnect
    // status by hand, as there is no real connection to end.
    set_offlineMode(false);
    s.offlineModeRoom.reset();
    if (peer) {
      peer->ClientState = ClientStateValue::Disconnecting;
      peer->OnStatusChanged(StatusCode::Disconnect);
    }
    return;
  }
  if (peer) peer->Disconnect();
}

bool DizuvoNetwork::Reconnect() {
  NetworkState& s = S();
  auto peer = s.Peer();
  if (!peer) return false;
  // The master server address doubles as the sign of an earlier connection; without one there is
  // nothing to return to.
  if (peer->MasterServerAddress.empty()) {
    Log::Warning("Reconnect() failed. It seems the client wasn't connected before?! Current state: " +
                 std::string(ToString(peer->PeerState())));
    return false;
  }
  if (peer->PeerState() != PeerStateValue::Disconnected) {
    Log::Warning("Reconnect() failed. Can only connect while in state 'Disconnected'. Current state: " +
                 std::string(ToString(peer->PeerState())));
    return false;
  }
  if (s.isOfflineMode) {
    set_offlineMode(false);
    Log::Warning("Reconnect() disabled the offline mode. No longer offline.");
  }
  if (!s.m_isMessageQueueRunning) {
    set_isMessageQueueRunning(true);
    Log::Warning("Reconnect() enabled isMessageQueueRunning. Needs to be able to dispatch incoming messages.");
  }
  peer->IsUsingNameServer = false;
  // connected() answers false as long as IsInitialConnect is set. Clearing it lets the query
  // follow ClientState during the reconnect, and connecting() stays false throughout.
  peer->IsInitialConnect = false;
  return peer->ReconnectToMaster();
}

bool DizuvoNetwork::ReconnectAndRejoin() {
  NetworkState& s = S();
  auto peer = s.Peer();
  if (!peer) return false;
  if (peer->PeerState() != PeerStateValue::Disconnected) {
    Log::Warning("ReconnectAndRejoin() failed. Can only connect while in state 'Disconnected'. Current state: " +
                 std::string(ToString(peer->PeerState())));
    return false;
  }
  // Offline mode ends before the address and room checks below, so a false result does not mean
  // that the mode is unchanged.
  if (s.isOfflineMode) {
    set_offlineMode(false);
    Log::Warning("ReconnectAndRejoin() disabled the offline mode. No longer offline.");
  }
  if (peer->GameServerAddress.empty()) {
    Log::Warning(
        "ReconnectAndRejoin() failed. It seems the client wasn't connected to a game server before (no address).");
    return false;
  }
  // Rejoining reuses the parameters cached from entering the previous room, so both they and the
  // game server address must be present.
  if (!peer->enterRoomParamsCache) {
    Log::Warning("ReconnectAndRejoin() failed. It seems the client doesn't have any previous room to re-join.");
    return false;
  }
  if (!s.m_isMessageQueueRunning) {
    set_isMessageQueueRunning(true);
    Log::Warning("ReconnectAndRejoin() enabled isMessageQueueRunning. Needs to be able to dispatch incoming messages.");
  }
  peer->IsUsingNameServer = false;
  peer->IsInitialConnect = false;
  return peer->ReconnectAndRejoin();
}

// ------------------------------------------------------------------ state queries

bool DizuvoNetwork::connected() {
  NetworkState& s = S();
  if (s.isOfflineMode) return true;
  auto peer = s.Peer();
  if (!peer || peer->IsInitialConnect) return false;
  // Lists the states that do not count as connected. A state added to the enum counts as connected
  // unless it is named here, and the same default holds in connectedAndReady.
  switch (peer->ClientState) {
    case ClientStateValue::PeerCreated:
    case ClientStateValue::Disconnecting:
    case ClientStateValue::Disconnected:
    case ClientStateValue::ConnectingToNameServer:
      return false;
    default:
      return true;
  }
}

bool DizuvoNetwork::connecting() {
  auto peer = S().Peer();
  // True only during a first connect: Reconnect and ReconnectAndRejoin clear the flag this reads.
  return peer && peer->IsInitialConnect && !S().isOfflineMode;
}

ClientStateValue DizuvoNetwork::connectionStateDetailed() {
  NetworkState& s = S();
  // Offline mode is mapped onto two ordinary states, Joined with a room and ConnectedToMaster
  // without, so code that waits for either works unchanged.
  if (s.isOfflineMode) return s.offlineModeRoom ? ClientStateValue::Joined : ClientStateValue::ConnectedToMaster;
  auto peer = s.Peer();
  return peer ? peer->ClientState : ClientStateValue::Disconnected;
}

bool DizuvoNetwork::connectedAndReady() {
  if (!connected()) return false;
  if (S().isOfflineMode) return true;
  // Stricter than connected(): authenticating, joining and moving to the master or game server are
  // connected but not ready for operations.
  switch (connectionStateDetailed()) {
    case ClientStateValue::PeerCreated:
    case ClientStateValue::ConnectingToGameserver:
    case ClientStateValue::Joining:
    case ClientStateValue::ConnectingToMasterserver:
    case ClientStateValue::Disconnecting:
    case ClientStateValue::Disconnected:
    case ClientStateValue::ConnectingToNameServer:
    case ClientStateValue::Authenticating:
      return false;
    default:
      return true;
  }
}

ConnectionState DizuvoNetwork::connectionState() {
  if (S().isOfflineMode) return ConnectionState::Connected;
  auto peer = S().Peer();
  if (!peer) return ConnectionState::Disconnected;
  // Reports the peer's own PeerState, not ClientState, so it can say Connected while
  // connectedAndReady() is still false. Unlisted states read as Disconnected.
  switch (peer->PeerState()) {
    case PeerStateValue::Connecting:
      return ConnectionState::Connecting;
    case PeerStateValue::Connected:
      return ConnectionState::Connected;
    case PeerStateValue::Disconnecting:
      return ConnectionState::Disconnecting;
    case PeerStateValue::InitializingApplication:
      return ConnectionState::InitializingApplication;
    default:
      return ConnectionState::Disconnected;
  }
}

ServerConnection DizuvoNetwork::Server() {
  auto peer = S().Peer();
  return peer ? peer->Server : ServerConnection::NameServer;
}

std::string DizuvoNetwork::ServerAddress() {
  auto peer = S().Peer();
  return peer ? peer->ServerAddress : "<not connected>";
}

CloudRegionCode DizuvoNetwork::CloudRegion() {
  auto peer = S().Peer();
  // The region is reported only when connected to something other than the name server; before
  // that the answer is none.
  return peer && connected() && Server() != ServerConnection::NameServer ? peer->CloudRegion : CloudRegionCode::none;
}

std::string DizuvoNetwork::CurrentCluster() {
  auto peer = S().Peer();
  return peer ? peer->CurrentCluster : std::string();
}

std::shared_ptr<AuthenticationValues> DizuvoNetwork::AuthValues() {
  auto peer = S().Peer();
  return peer ? peer->AuthValues : nullptr;
}

void DizuvoNetwork::set_AuthValues(std::shared_ptr<AuthenticationValues> values) {
  if (auto peer = S().Peer()) peer->AuthValues = std::move(values);
}

// ------------------------------------------------------------------ rates, queue, time

void DizuvoNetwork::set_sendRate(int32_t rate) {
  if (rate <= 0) {
    Log::Error("sendRate must be above 0: " + std::to_string(rate));
    return;
  }
  NetworkState& s = S();
  // Whole milliseconds, rounded down: a rate of 30 gives 33 ms. The handler keeps its own copy of
  // the interval, so both must be written.
  s.sendInterval = 1000 / rate;
  if (PhotonHandler* h = s.photonMono.get()) h->updateInterval = s.sendInterval;
  // Keeps the serialize rate from exceeding the send rate. It comes after the new interval is
  // stored, because the called setter checks against sendRate().
  if (rate < sendRateOnSerialize()) set_sendRateOnSerialize(rate);
}

void DizuvoNetwork::set_sendRateOnSerialize(int32_t rate) {
  if (rate <= 0) {
    Log::Error("sendRateOnSerialize must be above 0: " + std::to_string(rate));
    return;
  }
  NetworkState& s = S();
  if (rate > sendRate()) {
    Log::Error("Error: Can not set the OnSerialize rate higher than the overall SendRate.");
    // A rate that is too high is lowered to the send rate and still applied, unlike a rate of 0 or
    // less, which changes nothing.
    rate = sendRate();
  }
  s.sendIntervalOnSerialize = 1000 / rate;
  if (PhotonHandler* h = s.photonMono.get()) h->updateIntervalOnSerialize = s.sendIntervalOnSerialize;
}

void DizuvoNetwork::set_isMessageQueueRunning(bool value) {
  NetworkState& s = S();
  // Only switching on touches the handler's thread; switching off leaves it as it is. The peer's
  // IsSendingOnlyAcks is set to the opposite of the flag.
  if (value)
    if (PhotonHandler* h = s.photonMono.get()) h->StartFallbackSendAckThread();
  s.m_isMessageQueueRunning = value;
  if (auto peer = s.Peer()) peer->IsSendingOnlyAcks = !value;
}

int32_t DizuvoNetwork::ServerTimestamp() {
  NetworkState& s = S();
  if (s.isOfflineMode) {
    // The engine's real-time clock, so that a match stepped faster than real
    // time keeps its warm-up and its clock in step with its frames.
    const double ms = std::max(0.0, engine::Time::realtimeSinceStartupAsDouble()) * 1000.0;
    // The step through uint64_t matters, since converting a double beyond the int32_t range
    // directly is undefined. For example 2500000000 ms wraps to -1794967296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
  }
  auto peer = s.Peer();
  return peer ? peer->ServerTimeInMilliSeconds() : 0;
}

// Reading the timestamp as unsigned undoes the negative half: -1794967296 becomes 2500000000 and
// so 2500000.0 seconds. The result falls back to 0 after 2^32 ms, about 49.7 days, so it is not
// monotonic for ever.
double DizuvoNetwork::time() { return static_cast<uint32_t>(ServerTimestamp()) / 1000.0; }

int32_t DizuvoNetwork::GetPing() {
  auto peer = S().Peer();
  return peer ? peer->RoundTripTime : 0;
}

void DizuvoNetwork::FetchServerTimestamp() {
  if (auto peer = S().Peer()) peer->FetchServerTimestamp();
}

void DizuvoNetwork::SendOutgoingCommands() {
  if (!VerifyCanUseNetwork()) return;
  auto peer = S().Peer();
  // Repeats until the peer reports nothing more to send, all within the caller's frame.
  while (peer && peer->SendOutgoingCommands()) {
  }
}

bool DizuvoNetwork::VerifyCanUseNetwork() {
  if (connected()) return true;
  Log::Error("Cannot send messages when not connected. Either connect to Photon OR use offline mode!");
  return false;
}

bool DizuvoNetwork::NetworkStatisticsEnabled() {
  auto peer = S().Peer();
  return peer && peer->TrafficStatsEnabled;
}
void DizuvoNetwork::set_NetworkStatisticsEnabled(bool value) {
  if (auto peer = S().Peer()) peer->TrafficStatsEnabled = value;
}
int32_t DizuvoNetwork::ResentReliableCommands() {
  auto peer = S().Peer();
  return peer ? peer->ResentReliableCommands : 0;
}
int32_t DizuvoNetwork::PacketLossByCrcCheck() {
  auto peer = S().Peer();
  return peer ? peer->PacketLossByCrc : 0;
}
bool DizuvoNetwork::CrcCheckEnabled() {
  auto peer = S().Peer();
  return peer && peer->CrcEnabled;
}
void DizuvoNetwork::set_CrcCheckEnabled(bool value) {
  auto peer = S().Peer();
  if (!peer) return;
  // Offline mode counts as connected here too, so the setting can be changed only while neither
  // online, connecting nor offline.
  if (connected() || connecting()) {
    Log::Info(std::string("Can't change CrcCheckEnabled while being connected. CrcCheckEnabled stays ") +
              (peer->CrcEnabled ? "True" : "False"));
    return;
  }
  peer->CrcEnabled = value;
}
int32_t DizuvoNetwork::MaxResendsBeforeDisconnect() {
  auto peer = S().Peer();
  return peer ? peer->SentCountAllowance : 0;
}
void DizuvoNetwork::set_MaxResendsBeforeDisconnect(int32_t value) {
  // Values outside the range are clamped without a message: 1 becomes 3 and 20 becomes 10.
  if (auto peer = S().Peer()) peer->SentCountAllowance = std::clamp(value, 3, 10);
}
int32_t DizuvoNetwork::QuickResends() {
  auto peer = S().Peer();
  return peer ? peer->QuickResendAttempts : 0;
}
void DizuvoNetwork::set_QuickResends(int32_t value) {
  // Clamped silently as well: -1 becomes 0 and 5 becomes 3.
  if (auto peer = S().Peer()) peer->QuickResendAttempts = std::clamp(value, 0, 3);
}

void DizuvoNetwork::OverrideBestCloudServer(CloudRegionCode region) {
  PUNServerSettings::SetBestRegionCodeInPreferences(region);
}

void DizuvoNetwork::RefreshCloudServerRating() {
  NetworkingPeerBase::NotImplemented("RefreshCloudServerRating: not available at the moment");
}

void DizuvoNetwork::NetworkStatisticsReset() {
  if (auto peer = S().Peer()) peer->TrafficStatsReset();
}

std::string DizuvoNetwork::NetworkStatisticsToString() {
  auto peer = S().Peer();
  if (!peer || offlineMode()) return "Offline or in OfflineMode. No VitalStats available.";
  return peer->VitalStatsToString(false);
}

// ------------------------------------------------------------------ callbacks

std::vector<engine::Ref<engine::SceneObject>> DizuvoNetwork::FindObjectsWithComponent() {
  // Lists each object that has at least one enabled behaviour. With no current world the list is
  // empty, and the check keeps this call from asking for one.
  std::vector<engine::Ref<engine::SceneObject>> out;
  if (engine::World::current() == nullptr) return out;
  for (engine::Behaviour* b : engine::World::Get().FindObjectsOfType<engine::Behaviour>()) {
    if (!b->enabled()) continue;
    engine::SceneObject* o = &b->gameObject();
    // An object with several behaviours is added once, or it would get each message several times.
    // The linear search makes the cost grow with the square of the object count.
    if (std::none_of(out.begin(), out.end(), [o](const auto& r) { return r.get() == o; })) out.emplace_back(o);
  }
  return out;
}

// Once filled, the cache is used for each SendMonoMessage, so objects created later get no
// callbacks until this runs again. Without a cache the world is searched for every message.
void DizuvoNetwork::CacheSendMonoMessageTargets() { S().SendMonoMessageTargets = FindObjectsWithComponent(); }

void DizuvoNetwork::SendMonoMessage(DizuvoNetworkingMessage callback, const engine::ValueArray& arguments) {
  NetworkState& s = S();
  // A copy of the cached list, so a handler that refreshes the cache does not disturb the loop
  // below.
  auto targets = s.SendMonoMessageTargets ? *s.SendMonoMessageTargets : FindObjectsWithComponent();
  // One argument is passed bare; none or several are passed as an array, so a handler of a message
  // without arguments receives an empty one.
  const Value value = arguments.size() == 1 ? arguments[0] : Value(arguments);
  const std::string_view method = ToString(callback);
  for (const auto& target : targets)
    if (engine::SceneObject* o = target.get())
      o->SendMessage(method, value, engine::SendMessageOptions::DontRequireReceiver);
}

// ------------------------------------------------------------------ events

bool DizuvoNetwork::RaiseEvent(uint8_t eventCode, const Value& eventContent, bool sendReliable,
                               const RaiseEventOptions& options) {
  auto peer = S().Peer();
  // Codes from 200 up are refused here, as is sending outside a room or without a peer. Otherwise
  // the result is the peer's own answer.
  if (inRoom() && eventCode < 200 && peer) return peer->OpRaiseEvent(eventCode, eventContent, sendReliable, options);
  Log::Warning(
      "RaiseEvent() failed. Your event is not being sent! Check if your are in a Room and the eventCode must be less "
      "than 200 (0..199).");
  return false;
}

bool DizuvoNetwork::CallEvent(uint8_t eventCode, const Value& content, int32_t senderId) {
  // A copy: a subscriber may subscribe or unsubscribe while being called.
  auto subscribers = S().OnEventCall;
  // The copied shared pointers keep a callback alive while it unsubscribes itself. One that is
  // removed during this round may still be called once more. The result tells whether there were
  // subscribers, not whether one handled the event.
  for (const auto& callback : subscribers) (*callback)(eventCode, content, senderId);
  return !subscribers.empty();
}

// The returned pointer is the handle for UnsubscribeEvent, which compares pointers; subscribing
// the same callable twice gives two separate entries.
std::shared_ptr<EventCallback> DizuvoNetwork::SubscribeEvent(EventCallback callback) {
  auto shared = std::make_shared<EventCallback>(std::move(callback));
  S().OnEventCall.push_back(shared);
  return shared;
}

void DizuvoNetwork::UnsubscribeEvent(const std::shared_ptr<EventCallback>& callback) {
  auto& list = S().OnEventCall;
  // A handle that is unknown or already removed leaves the list unchanged.
  list.erase(std::remove(list.begin(), list.end(), callback), list.end());
}

// ------------------------------------------------------------------ room and players

Room* DizuvoNetwork::room() {
  // Returns a plain pointer that does not keep the room alive. The offline room, for one, is
  // destroyed in Disconnect, so callers should ask again rather than store it.
  NetworkState& s = S();
  if (s.isOfflineMode) return s.offlineModeRoom.get();
  auto peer = s.Peer();
  return peer ? peer->CurrentRoom() : nullptr;
}

PlayerPtr DizuvoNetwork::player() {
  auto peer = S().Peer();
  return peer ? peer->LocalPlayer : nullptr;
}

std::string DizuvoNetwork::playerName() {
  auto peer = S().Peer();
  return peer ? peer->PlayerName() : std::string();
}

void DizuvoNetwork::set_playerName(const std::string& name) {
  if (auto peer = S().Peer()) peer->SetPlayerName(name);
}

std::vector<PlayerPtr> DizuvoNetwork::playerList() {
  auto peer = S().Peer();
  return peer ? peer->mPlayerListCopy : std::vector<PlayerPtr>();
}

std::vector<PlayerPtr> DizuvoNetwork::otherPlayers() {
  auto peer = S().Peer();
  return peer ? peer->mOtherPlayerListCopy : std::vector<PlayerPtr>();
}

PlayerPtr DizuvoNetwork::masterClient() {
  auto peer = S().Peer();
  // Offline the local player acts as master. Online the player is looked up by the master id that
  // the peer holds.
  if (offlineMode()) return peer ? peer->LocalPlayer : nullptr;
  return peer ? peer->GetPlayerWithId(peer->mMasterClientId()) : nullptr;
}

bool DizuvoNetwork::isMasterClient() {
  // Offline this is true even without a peer, when masterClient() returns null. Online a missing
  // peer or local player gives false.
  if (offlineMode()) return true;
  auto peer = S().Peer();
  return peer && peer->LocalPlayer && peer->mMasterClientId() == peer->LocalPlayer->ID();
}

}  // namespace vexel
