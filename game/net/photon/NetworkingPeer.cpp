/*
 * Takes the client from name server to master server to game server over a single
 * LoadBalancingPeer. The connect methods record the target and open the connection; the library's
 * status callbacks then carry it on through encryption and authentication. A move between servers
 * is a disconnect whose state says where to go next, and OnDisconnected opens the following
 * connection. ClientState, Server, CloudRegion and didAuthenticate are the shared state from which
 * the callbacks choose their step. UpdatePeer has to be called regularly, since it delivers
 * incoming messages, runs the view updates and sends what is queued.
 */
#include "game/net/photon/NetworkingPeer.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonHandler.h"
#include "game/net/ServerSettings.h"
#include "game/net/photon/CustomTypes.h"

namespace vexel::photon {

using engine::Hashtable;
using engine::Log;
using engine::Value;
namespace St = sdk::realtime::StatusCode;
using P = ParameterCode;

namespace {

// Read from the steady clock, so ages computed from it do not jump when the system time is
// changed.
int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool Informational() { return DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational; }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // A string of blanks alone has no first character to keep; without this return, substr would
  // throw on npos.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Makes a random version 4 UUID. The masks fix the version digit to 4 and the top two bits of b to
// 10, so the third group starts with 4 and the fourth with 8, 9, a or b. For example, a top byte
// of 0xFF in b becomes 0xBF.
std::string NewGuid() {
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  uint64_t a = gen(), b = gen();
  a = (a & ~0xF000ULL) | 0x4000ULL;
  b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
  // Fills the digits from the right and keeps leading zeros, so the groups have a fixed width:
  // 0x2A in 4 digits is "002a".
  auto hex = [](uint64_t v, int digits) {
    std::string s(digits, '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[i] = "0123456789abcdef"[v & 15];
    return s;
  };
  return hex(a >> 32, 8) + "-" + hex((a >> 16) & 0xFFFF, 4) + "-" + hex(a & 0xFFFF, 4) + "-" + hex(b >> 48, 4) + "-" +
         hex(b & 0xFFFFFFFFFFFFULL, 12);
}

}  // namespace

// Hands out a factory instead of a peer, so code that goes through the server settings can create
// one without naming this class.
void InstallPhotonPeer() {
  PUNServerSettings::photonPeerFactory = [](const std::string& playerName, DozConnectionProtocol protocol) {
    return NetworkingPeerBase::Make<NetworkingPeer>(playerName, protocol);
  };
}

// The protocol is cast by number, so the two enums must keep the same values; SetupProtocol casts
// in both directions on the same terms.
NetworkingPeer::NetworkingPeer(DozConnectionProtocol protocol)
    : loadBalancingPeer(std::make_unique<LoadBalancingPeer>(*this, static_cast<sdk::realtime::Protocol>(protocol))) {
  TransportProtocol = protocol;
  // Message registration runs once per process, however many peers are created and from whichever
  // thread.
  static std::once_flag once;
  std::call_once(once, RegisterPhotonPeerMessages);
  CustomTypes::Register();
}

NetworkingPeer::~NetworkingPeer() = default;

PeerStateValue NetworkingPeer::PeerState() const {
  return static_cast<PeerStateValue>(loadBalancingPeer->PeerState());
}

PlayerPtr NetworkingPeer::GetPlayerWithId(int32_t number) const {
  auto it = mActors.find(number);
  return it != mActors.end() ? it->second : nullptr;
}

int32_t NetworkingPeer::ServerTimeInMilliSeconds() const { return loadBalancingPeer->ServerTimeInMilliSeconds(); }

// Settings of another type leave _currentSettings and AppId as they were. The trailing true marks
// the settings as present, which ConnectToBestCloudServer checks. A changed protocol reaches the
// library's peer at the next Connect.
void NetworkingPeer::SetApp(const ServerSettings& settings, const std::string& gameVersion) {
  if (const auto* pun = dynamic_cast<const PUNServerSettings*>(&settings)) {
    _currentSettings = {pun->HostType, pun->ServerAddress, pun->ServerPort,
                        pun->PreferredRegion, pun->EnabledRegions, true};
    AppId = Trim(pun->AppID);
  }
  NetworkingPeerBase::SetApp(settings, gameVersion);
  TransportProtocol = settings.Protocol;
}

bool NetworkingPeer::ConnectAsSetup(const ServerSettings&) {
  // Offline mode counts as success without opening a connection.
  if (_currentSettings.HostType == HostingOption::OfflineMode) return true;
  // With the queue paused, UpdatePeer would neither dispatch nor send, and the connection could
  // not progress.
  DizuvoNetwork::set_isMessageQueueRunning(true);
  IsInitialConnect = true;
  switch (_currentSettings.HostType) {
    case HostingOption::SelfHosted:
      IsUsingNameServer = false;
      MasterServerAddress = _currentSettings.ServerAddress;
      // Port 0 means that the address is used as it stands; otherwise "host" with port 5055
      // becomes "host:5055".
      if (_currentSettings.ServerPort != 0) MasterServerAddress += ":" + std::to_string(_currentSettings.ServerPort);
      return Connect(MasterServerAddress, ServerConnection::MasterServer);
    case HostingOption::BestRegion:
      return ConnectToBestCloudServer(DizuvoNetwork::S().clientSettings ? DizuvoNetwork::S().clientSettings->OnlineVersion
                                                                        : DizuvoNetwork::gameVersion());
    default:
      return ConnectToRegionMaster(_currentSettings.PreferredRegion);
  }
}

// Common path for all three servers. It returns once the attempt has started; OnConnected later
// reads the Connecting state set at the end to know which server was reached.
bool NetworkingPeer::Connect(const std::string& address, ServerConnection server) {
  if (PhotonHandler::AppQuits) {
    Log::Warning("Ignoring Connect() because app gets closed. If this is an error, check PhotonHandler.AppQuits.");
    return false;
  }
  // The old connection's disconnect status is still to come, and OnDisconnected has to handle it
  // before a new attempt can begin.
  if (ClientState == ClientStateValue::Disconnecting) {
    Log::Error("Connect() failed. Can't connect while disconnecting (still). Current state: " +
               std::string(ToString(ClientState)));
    return false;
  }
  cachedServerAddress = address;
  cachedServerType = server;
  SetupProtocol(server);
  Value initData;
  // In the other authentication modes the token travels with the connection request itself.
  if (AuthMode != AuthModeOption::Auth && AuthValues) initData = Value(AuthValues->Token);
  // Encryption belongs to one connection, so the flag must not carry over to the next.
  loadBalancingPeer->encryptionEstablished = false;
  if (!loadBalancingPeer->Connect(address, server == ServerConnection::NameServer ? "ns" : "", initData)) return false;
  ServerAddress = address;
  switch (server) {
    case ServerConnection::MasterServer:
      ClientState = ClientStateValue::ConnectingToMasterserver;
      break;
    case ServerConnection::GameServer:
      ClientState = ClientStateValue::ConnectingToGameserver;
      break;
    case ServerConnection::NameServer:
      ClientState = ClientStateValue::ConnectingToNameServer;
      break;
  }
  return true;
}

bool NetworkingPeer::ConnectToRegionMaster(CloudRegionCode region, const std::string& cluster) {
  if (PhotonHandler::AppQuits) {
    Log::Warning("Ignoring Connect() because app gets closed. If this is an error, check PhotonHandler.AppQuits.");
    return false;
  }
  // Cluster and region are stored before either path below, because CallAuthenticate builds its
  // region string from them and OnEncryptionEstablished tests the region.
  cloudCluster = cluster;
  CloudRegion = region;
  IsUsingNameServer = true;
  // A client already on the name server needs no new connection and logs in for the chosen region
  // at once.
  if (ClientState == ClientStateValue::ConnectedToNameServer) return CallAuthenticate();
  return Connect(GetNameServerAddress(), ServerConnection::NameServer);
}

bool NetworkingPeer::ConnectToNameServer() {
  if (PhotonHandler::AppQuits) {
    Log::Warning("Ignoring Connect() because app gets closed. If this is an error, check PhotonHandler.AppQuits.");
    return false;
  }
  // No region is a request in itself: with none set, OnEncryptionEstablished asks the name server
  // for the region list instead of authenticating.
  CloudRegion = CloudRegionCode::none;
  cloudCluster.clear();
  IsUsingNameServer = true;
  if (ClientState == ClientStateValue::ConnectedToNameServer) return true;
  return Connect(GetNameServerAddress(), ServerConnection::NameServer);
}

bool NetworkingPeer::ConnectToBestCloudServer(const std::string& appVersion) {
  // SetApp below can change the app id and the protocol, so the transport must be down first.
  if (loadBalancingPeer->PeerState() != sdk::realtime::PeerStateValue::Disconnected) {
    Log::Error(
        "ConnectToBestCloudServer() failed. Can only connect while in state 'Disconnected'. Current state: " +
        std::string(ToString(PeerState())));
    return false;
  }
  if (!_currentSettings.set) {
    Log::Error("ConnectToBestCloudServer() failed: no PhotonServerSettings are set.");
    return false;
  }
  IsInitialConnect = true;
  if (auto settings = PUNServerSettings::PhotonServerSettings) SetApp(*settings, appVersion);
  return ConnectToNameServer();
}

std::string NetworkingPeer::GetNameServerAddress() const {
  std::string prefix = TransportProtocol == DozConnectionProtocol::WebSocketSecure ? "wss://"
                       : TransportProtocol == DozConnectionProtocol::WebSocket     ? "ws://"
                                                                                   : "";
  if (NameServerHost.find(':') != std::string::npos) return prefix + NameServerHost;
  int port = NameServerPortUdp;
  switch (TransportProtocol) {
    case DozConnectionProtocol::Tcp:
      port = 4533;
      break;
    case DozConnectionProtocol::WebSocket:
      port = 9093;
      break;
    case DozConnectionProtocol::WebSocketSecure:
      port = 19093;
      break;
    default:
      if (DizuvoNetwork::S().UseAlternativeUdpPorts) port = 27000;
  }
  return engine::Format("{0}{1}:{2}", prefix, NameServerHost, port);
}

// Maps the three standard UDP ports to their alternatives: "host:5055" becomes "host:27001". An
// address without a port, or with a port not listed, comes back unchanged.
std::string NetworkingPeer::RewritePorts(const std::string& address) const {
  if (!DizuvoNetwork::S().UseAlternativeUdpPorts || TransportProtocol != DozConnectionProtocol::Udp) return address;
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) return address;
  std::string port = address.substr(colon + 1);
  std::string to = port == "5058" ? "27000" : port == "5055" ? "27001" : port == "5056" ? "27002" : port;
  return address.substr(0, colon + 1) + to;
}

// Runs before the connection is opened, so a protocol chosen since the last one takes effect now.
void NetworkingPeer::SetupProtocol(ServerConnection) {
  auto current = static_cast<DozConnectionProtocol>(loadBalancingPeer->TransportProtocol);
  if (current != TransportProtocol) {
    Log::Warning("Protocol switch from: " + std::to_string(static_cast<int>(current)) +
                 " to: " + std::to_string(static_cast<int>(TransportProtocol)) + ".");
    loadBalancingPeer->TransportProtocol = static_cast<sdk::realtime::Protocol>(TransportProtocol);
  }
}

void NetworkingPeer::ClearToken() {
  if (AuthValues) AuthValues->Token.clear();
}

bool NetworkingPeer::CallAuthenticate() {
  AuthenticationValues fresh(PlayerName());
  AuthenticationValues auth = AuthValues ? *AuthValues : fresh;
  if (_currentSettings.HostType == HostingOption::SelfHosted && auth.UserId.empty()) auth.UserId = NewGuid();
  if (cloudCluster.empty()) cloudCluster = "*";
  std::string region = std::string(ToString(CloudRegion)) + "/" + cloudCluster;
  bool lobbyStats = DizuvoNetwork::EnableLobbyStatistics() && Server == ServerConnection::MasterServer;
  return loadBalancingPeer->OpAuthenticate(AppId, AppVersion(), auth, region, lobbyStats);
}

// Leaves the current server in order to reach another. The state is set before the disconnect
// because OnDisconnected reads it to pick the destination.
void NetworkingPeer::DisconnectToReconnect() {
  switch (Server) {
    case ServerConnection::NameServer:
      ClientState = ClientStateValue::DisconnectingFromNameServer;
      break;
    case ServerConnection::MasterServer:
      ClientState = ClientStateValue::DisconnectingFromMasterserver;
      break;
    case ServerConnection::GameServer:
      ClientState = ClientStateValue::DisconnectingFromGameserver;
      break;
  }
  loadBalancingPeer->Disconnect();
}

void NetworkingPeer::Disconnect() {
  if (loadBalancingPeer->PeerState() == sdk::realtime::PeerStateValue::Disconnected) {
    if (!PhotonHandler::AppQuits)
      Log::Warning(engine::Format("Can't execute Disconnect() while not connected. Nothing changed. State: {0}",
                                  ToString(ClientState)));
    return;
  }
  // Matches none of the three onward states, so OnDisconnected treats this disconnect as final.
  ClientState = ClientStateValue::Disconnecting;
  loadBalancingPeer->Disconnect();
}

bool NetworkingPeer::ReconnectToMaster() {
  if (!AuthValues) {
    Log::Warning("ReconnectToMaster() with AuthValues == null is not correct!");
    AuthValues = std::make_shared<AuthenticationValues>();
  }
  // A final disconnect clears the token; putting the cached one back lets the client log in with
  // it instead of with a full login.
  AuthValues->Token = tokenCache;
  return Connect(MasterServerAddress, ServerConnection::MasterServer);
}

bool NetworkingPeer::ReconnectAndRejoin() {
  if (!AuthValues) {
    Log::Warning("ReconnectAndRejoin() with AuthValues == null is not correct!");
    AuthValues = std::make_shared<AuthenticationValues>();
  }
  AuthValues->Token = tokenCache;
  // Rejoining needs the address and room parameters of an earlier join; without both, nothing is
  // sent.
  if (GameServerAddress.empty() || !enterRoomParamsCache) return false;
  // Makes RoomParameters send the rejoin mode.
  enterRoomParamsCache->RejoinOnly = true;
  lastJoinType = JoinType::JoinRoom;
  return Connect(GameServerAddress, ServerConnection::GameServer);
}

void NetworkingPeer::DebugReturn(sdk::realtime::DebugLevel level, const std::string& message) {
  using L = sdk::realtime::DebugLevel;
  if (level == L::Error) {
    Log::Error(message);
  } else if (level == L::Warning) {
    Log::Warning(message);
  } else if ((level == L::Info && Informational()) || DizuvoNetwork::logLevel() == PhotonLogLevel::Full) {
    Log::Info(message);
  }
}

// The initial-connect flag separates a server that could not be reached from a connection lost
// later, and listeners get a different message for each.
void NetworkingPeer::ConnectionLost(int status) {
  if (IsInitialConnect) {
    Log::Warning(std::to_string(status) + " while connecting to: " + loadBalancingPeer->ServerAddress() +
                 ". Check if the server is available.");
    IsInitialConnect = false;
    SendMonoMessage(DizuvoNetworkingMessage::OnFailedToConnectToPhoton, Value(status));
  } else {
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectionFail, Value(status));
  }
  ClearToken();
  Disconnect();
}

void NetworkingPeer::OnStatusChanged(int status) {
  if (Informational())
    Log::Info(engine::Format("OnStatusChanged: {0} current State: {1}", status, ToString(ClientState)));
  switch (status) {
    case St::Connect:
      OnConnected();
      break;
    case St::EncryptionEstablished:
      OnEncryptionEstablished();
      break;
    case St::EncryptionFailedToEstablish: {
      Log::Error("Encryption wasn't established: " + std::to_string(status) + ". Going to authenticate anyways.");
      AuthenticationValues auth = AuthValues ? *AuthValues : AuthenticationValues(PlayerName());
      loadBalancingPeer->OpAuthenticate(AppId, AppVersion(), auth, std::string(ToString(CloudRegion)),
                                        DizuvoNetwork::EnableLobbyStatistics());
      break;
    }
    case St::Disconnect:
      OnDisconnected();
      break;
    case St::SecurityExceptionOnConnect:
    // The connection did not come up, so unlike the failures below this resets the state directly
    // and calls no Disconnect.
    case St::ExceptionOnConnect:
      ClientState = ClientStateValue::PeerCreated;
      IsInitialConnect = false;
      ClearToken();
      SendMonoMessage(DizuvoNetworkingMessage::OnFailedToConnectToPhoton, Value(status));
      break;
    case St::Exception:
      OnConnectionException(status);
      break;
    case St::TimeoutDisconnect:
    case St::ExceptionOnReceive:
    case St::DisconnectByServer:
    case St::DisconnectByServerUserLimit:
    case St::DisconnectByServerLogic:
      ConnectionLost(status);
      break;
    case St::SendError:
      break;
    default:
      Log::Error("Received unknown status code: " + std::to_string(status));
  }
}

void NetworkingPeer::OnConnected() {
  if (ClientState == ClientStateValue::ConnectingToNameServer) {
    Server = ServerConnection::NameServer;
    // The name server needs a full login with app id and region. A token left from before would
    // make OpAuthenticate send that instead.
    ClearToken();
  } else if (ClientState == ClientStateValue::ConnectingToMasterserver) {
    ClientState = ClientStateValue::Authenticating;
    Server = ServerConnection::MasterServer;
    // Cleared on the first arrival at a master server, so returning from a game server does not
    // announce the connection again.
    if (IsInitialConnect) {
      IsInitialConnect = false;
      SendMonoMessage(DizuvoNetworkingMessage::OnConnectedToPhoton);
    }
  } else if (ClientState == ClientStateValue::ConnectingToGameserver) {
    ClientState = ClientStateValue::ConnectedToGameserver;
    Server = ServerConnection::GameServer;
  }
  // Login waits for encryption: the status that follows leads to OnEncryptionEstablished, which
  // authenticates.
  if (!DizuvoNetwork::offlineMode()) loadBalancingPeer->EstablishEncryption();
}

void NetworkingPeer::OnEncryptionEstablished() {
  loadBalancingPeer->encryptionEstablished = true;
  if (Server == ServerConnection::NameServer) {
    ClientState = ClientStateValue::ConnectedToNameServer;
    // Without a region there is nothing to log in to yet, so the region list comes first; the
    // client then stays on the name server until ConnectToRegionMaster chooses.
    if (!didAuthenticate && CloudRegion == CloudRegionCode::none) loadBalancingPeer->OpGetRegions(AppId);
  }
  // didAuthenticate keeps a connection from logging in twice. It takes the result of the send, so
  // a refused request leaves both it and the state unchanged.
  if (!didAuthenticate && (!IsUsingNameServer || CloudRegion != CloudRegionCode::none)) {
    didAuthenticate = CallAuthenticate();
    if (didAuthenticate) ClientState = ClientStateValue::Authenticating;
  }
}

// A disconnect on the way from one server to the next connects to that one;
// any other leaves the client created but unconnected.
void NetworkingPeer::OnDisconnected() {
  // These belong to the connection that has ended. Were didAuthenticate left true, the next server
  // would be reached but no login sent.
  didAuthenticate = false;
  isFetchingFriendList = false;
  loadBalancingPeer->encryptionEstablished = false;
  // Server still names the server just left, since OnConnected changes it later; cleanup therefore
  // comes before the next Connect.
  if (Server == ServerConnection::GameServer) LeftRoomCleanup();
  if (Server == ServerConnection::MasterServer) LeftLobbyCleanup();
  // Name server and game server both lead to the master server; leaving the master server leads to
  // the game server.
  if (ClientState == ClientStateValue::DisconnectingFromNameServer ||
      ClientState == ClientStateValue::DisconnectingFromGameserver) {
    if (Connect(MasterServerAddress, ServerConnection::MasterServer))
      ClientState = ClientStateValue::ConnectingToMasterserver;
  } else if (ClientState == ClientStateValue::DisconnectingFromMasterserver) {
    if (Connect(GameServerAddress, ServerConnection::GameServer))
      ClientState = ClientStateValue::ConnectingToGameserver;
  } else {
    // End of the journey: the token goes, so the next connection starts with a full login unless a
    // reconnect method restores it.
    ClearToken();
    ClientState = ClientStateValue::PeerCreated;
    IsInitialConnect = false;
    SendMonoMessage(DizuvoNetworkingMessage::OnDisconnectedFromPhoton);
  }
}

void NetworkingPeer::OnConnectionException(int status) {
  if (IsInitialConnect) {
    Log::Error("Exception while connecting to: " + loadBalancingPeer->ServerAddress() +
               ". Check if the server is available.");
    if (loadBalancingPeer->ServerAddress().starts_with("127.0.0.1")) {
      Log::Warning(
          "The server address is 127.0.0.1 (localhost): Make sure the server is running on this machine. Android "
          "and iOS emulators have their own localhost.");
      // If the local address is the game server's, it was not typed in as the master address,
      // hence the separate hint about the server's configuration.
      if (loadBalancingPeer->ServerAddress() == GameServerAddress)
        Log::Warning(
            "This might be a misconfiguration in the game server config. You need to edit it to a (public) "
            "address.");
    }
    ClientState = ClientStateValue::PeerCreated;
    IsInitialConnect = false;
    SendMonoMessage(DizuvoNetworkingMessage::OnFailedToConnectToPhoton, Value(status));
  } else {
    ClientState = ClientStateValue::PeerCreated;
    SendMonoMessage(DizuvoNetworkingMessage::OnConnectionFail, Value(status));
  }
  // If the transport is still up, this replaces PeerCreated with Disconnecting until the
  // disconnect status arrives; if it is already down, the state stays as set above.
  Disconnect();
}

// One pass of the client's loop: dispatch what has arrived, refresh the timing figures, run the
// view updates if due, then send if due. An unconnected or offline client skips the pass.
void NetworkingPeer::UpdatePeer() {
  if (ClientState == ClientStateValue::PeerCreated || ClientState == ClientStateValue::Disconnected ||
      DizuvoNetwork::offlineMode())
    return;
  // A callback may pause the queue (a level load) or switch the peer.
  while (DizuvoNetwork::isMessageQueueRunning() && DispatchIncomingCommands()) {
  }
  RoundTripTime = loadBalancingPeer->RoundTripTime();
  // The age is at least 1 even for a list received in this same millisecond, and it stands still
  // while a new list is being fetched.
  if (!isFetchingFriendList && friendListTimestamp > 0)
    FriendListAge = static_cast<int32_t>(std::max<int64_t>(1, TickMs() - friendListTimestamp));
  RoundTripTimeVariance = loadBalancingPeer->RoundTripTimeVariance();
  auto realMs = [] {
    // Set on the first call, so the count starts near zero and fits the 32-bit tick fields.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  PhotonHandler* handler = DizuvoNetwork::S().photonMono.get();
  // Without a handler, sending is due every 100 ms and view updates every 250 ms. With now = 1000
  // for both, the next send comes after 1100 and the next view update after 1250.
  const int32_t sendInterval = handler != nullptr ? handler->updateInterval : 100;
  const int32_t serializeInterval = handler != nullptr ? handler->updateIntervalOnSerialize : 250;
  int32_t now = realMs();
  if (DizuvoNetwork::isMessageQueueRunning() && now > nextSendTickCountOnSerialize) {
    RunViewUpdate();
    nextSendTickCountOnSerialize = now + serializeInterval;
    // Makes the send below due at once, so fresh view updates leave in this pass instead of
    // waiting out the send interval.
    nextSendTickCount = 0;
  }
  now = realMs();
  if (now > nextSendTickCount) {
    // Sends until the library reports nothing more to send or the queue is paused.
    while (DizuvoNetwork::isMessageQueueRunning() && SendOutgoingCommands()) {
    }
    nextSendTickCount = now + sendInterval;
  }
}

void NetworkingPeer::RunViewUpdate() {
  // View updates are for other clients, so they are skipped while unconnected or offline.
  if (!DizuvoNetwork::connected() || DizuvoNetwork::offlineMode()) return;
  RunViewUpdatePass();
}

}  // namespace vexel::photon
