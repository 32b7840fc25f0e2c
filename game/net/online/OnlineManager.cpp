#include "game/net/online/OnlineManager.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/ZEvalEngine.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/AuthenticationValues.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/ServerSettings.h"
#include "game/net/photon/PhotonRegions.h"

namespace vexel::online {

using engine::Value;
using engine::ValueArray;
using photon::Region;

engine::Ref<OnlineManager> OnlineManager::Instance;
CloudRegionCode OnlineManager::_PreferredRegion = CloudRegionCode::none;
CloudRegionCode OnlineManager::BestRegionCodeByPing = CloudRegionCode::none;
CloudRegionCode OnlineManager::CurrentRegion = CloudRegionCode::eu;
int32_t OnlineManager::EnabledRegions = 0;
std::vector<Region> OnlineManager::_availableRegions;

namespace {

// The regions server the fetcher asks unless a run chose one: none (PhotonRegions.h).
constexpr std::string_view kBuiltInRegionsServer = ":5058";

// The processes and their parameters' defaults; a null default is "none".
const std::map<std::string, ValueArray, std::less<>>& ProcessTable() {
  static const std::map<std::string, ValueArray, std::less<>> table = {
      {"_Connect", {}},
      {"_RegionChange", {Value(int32_t(0))}},
      {"_JoinRoom", {Value()}},
      {"_JoinAnyRoom", {Value(int32_t(0)), Value(std::string())}},
      {"_CreateRoomLong",
       {Value(std::string()), Value(int32_t(0)), Value(int64_t(0)), Value(false), Value(), Value(int32_t(0)),
        Value(int32_t(0)), Value(), Value(true)}},
      {"_EnsureJoinOrCreate", {Value()}},
      {"_NewMatchMake", {Value(), Value(), Value(int32_t(1)), Value(int32_t(-1))}},
      {"_FakeLoop", {}},
  };
  return table;
}

GameParamsScript* Params() { return Vexel::GPS.get(); }

const char* StateName(ConnectionState state) {
  static constexpr const char* kNames[] = {"Disconnected", "Connecting", "Connected", "Disconnecting",
                                           "InitializingApplication"};
  const auto i = static_cast<size_t>(state);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

// "us, jp" for a mask of those two; "0" for none.
std::string RegionMaskName(int32_t mask) {
  std::string out;
  for (int32_t rest = mask; rest != 0; rest &= rest - 1) {
    const CloudRegionCode code = Region::GetFirstCodeAtFlag(rest & -rest);
    if (code == CloudRegionCode::none) continue;
    if (!out.empty()) out += ", ";
    out += ToString(code);
  }
  return out.empty() ? std::to_string(mask) : out;
}
ServerScript* Backend() { return Vexel::SS.get(); }
bool OnMobile() { return OnlineManager::links().mobile && OnlineManager::links().mobile(); }

}  // namespace

OnlineManager::Links& OnlineManager::links() {
  static Links l;
  return l;
}

void OnlineManager::Awake() {
  Instance = engine::Ref<OnlineManager>(this);
  if (DizuvoNetwork::connectedAndReady()) CreateRoomList();
  FetchAndPingRegions();
}

void OnlineManager::Start() {
  Instance = engine::Ref<OnlineManager>(this);
  std::vector<engine::Ref<engine::SceneObject>> targets{engine::Ref<engine::SceneObject>(&gameObject())};
  if (Vexel::OH) targets.emplace_back(&Vexel::OH->gameObject());
  DizuvoNetwork::S().SendMonoMessageTargets = std::move(targets);
}

std::string OnlineManager::_banList;

void OnlineManager::RefreshBanList() {
  ServerScript* ss = Backend();
  if (!ss) {
    engine::Log::Warning("RefreshBanList: no back-end client");
    return;
  }
  ss->Request(static_cast<int>(ServerRequestCode::RefreshBanList), {},
              [](const std::string& answer) {
                if (answer.size() > kMaxBanListBytes) {
                  engine::Log::Error("Ban list answer too long: " + std::to_string(answer.size()) + " bytes");
                  return;
                }
                _banList = answer;
              },
              true);
}

bool OnlineManager::popupShown() const { return popup && popup->activeSelf(); }
void OnlineManager::ShowPopup(bool show) {
  if (popup) popup->SetActive(show);
}

// --- Processes ---

void OnlineManager::StartProcess(const std::string& name, ValueArray arguments) {
  auto entry = ProcessTable().find(name);
  if (entry == ProcessTable().end()) {
    engine::Log::Error("Unknown online process " + name);
    return;
  }
  if (_process && _process->Alive()) _process->Stop();
  const ValueArray& defaults = entry->second;
  arguments.resize(std::min(arguments.size(), defaults.size()));
  for (size_t i = arguments.size(); i < defaults.size(); ++i) arguments.push_back(defaults[i]);
  processArgs_ = std::move(arguments);
  _process = std::make_shared<data::VexelTask>(data::MethodCallback(this, &OnlineManager::RunProcess, name), name);
  _process->Run(this);
}

engine::Routine OnlineManager::RunProcess() {
  const std::string name = _process ? _process->alias() : std::string();
  if (name == "_Connect") {
    co_await _Connect();
  } else if (name == "_RegionChange") {
    ShowPopup(true);
    co_await _ConnectRegion(static_cast<CloudRegionCode>(processArgs_[0].AsInteger().value_or(0)));
  } else if (name == "_NewMatchMake") {
    co_await _NewMatchMake(static_cast<int32_t>(processArgs_[2].AsInteger().value_or(1)),
                           static_cast<int32_t>(processArgs_[3].AsInteger().value_or(-1)));
  } else if (name == "_FakeLoop") {
    co_await _FakeLoop();
  } else if (name == "_JoinRoom") {
    co_await _JoinRoom(processArgs_[0].GetOr(""), processRco_.roomPassword);
  } else if (name == "_JoinAnyRoom") {
    co_await _JoinAnyRoom(static_cast<CloudRegionCode>(processArgs_[0].AsInteger().value_or(0)),
                          processArgs_[1].GetOr(""));
  } else if (name == "_CreateRoomLong" || name == "_EnsureJoinOrCreate") {
    co_await _EnsureJoinOrCreate(processRco_);
  }
}

void OnlineManager::EndAllActivity(bool leaveRoom) {
  OnCancel.clear();
  endedAll_ = true;
  UnsubscribeFromMatchmakeDropSendingEvent();
  if (leaveRoom && DizuvoNetwork::inRoom()) DizuvoNetwork::LeaveRoom(false);
  if (_process) _process->Stop();
  StopAllRoutines();
  ShowPopup(false);
  engine::Log::Info("End all activity");
}

void OnlineManager::CancelPopup() {
  auto handlers = std::move(OnCancel);
  OnCancel.clear();
  for (auto& h : handlers)
    if (h) h();
  EndAllActivity(true);
}

// --- Connecting ---

void OnlineManager::Connect() {
  if (!DizuvoNetwork::connected() && ProcessNamed("_Connect")) ShowPopup(true);
  if (!(_process && _process->Alive())) StartProcess("_Connect", {});
}

void OnlineManager::ConnectSilent() {
  if (DizuvoNetwork::connected()) return;
  if (!(_process && _process->Alive())) StartProcess("_Connect", {});
}

// The tutorial's offline room leaves only the app root listening; online again,
// the manager needs the network's callbacks (the room list, failures) back.
void OnlineManager::ListenToNetworkAgain() {
  auto& targets = DizuvoNetwork::S().SendMonoMessageTargets;
  if (!targets) return;  // none installed: every object hears them
  for (engine::SceneObject* o : {&gameObject(), Vexel::OH ? &Vexel::OH->gameObject() : nullptr})
    if (o && std::none_of(targets->begin(), targets->end(), [o](const auto& t) { return t.get() == o; }))
      targets->emplace_back(o);
}

engine::Routine OnlineManager::_Connect() {
  ListenToNetworkAgain();
  if (DizuvoNetwork::offlineMode()) {
    DizuvoNetwork::Disconnect();
    co_await engine::NextFrame();
  }
  if (BestRegionCodeByPing == CloudRegionCode::none) {
    // The list is made when the manager starts, which may come before the
    // profile names the enabled regions: then it is made again for them, from
    // a name server the run chose (the built-in one is not asked twice).
    if (listedRegions_ != EnabledRegions && photon::PhotonRegionsFetcher::NAME_SERVER_ADDRESS != kBuiltInRegionsServer)
      FetchAndPingRegions();
    const float deadline = engine::Time::time() + 15.0f;
    while (BestRegionCodeByPing == CloudRegionCode::none && engine::Time::time() < deadline)
      co_await engine::WaitForSeconds(0.1);
    if (BestRegionCodeByPing == CloudRegionCode::none) {
      engine::Log::Error("Couldn't connect to the server. Can't define best server by ping");
      BestRegionCodeByPing = CloudRegionCode::eu;
    }
  }
  endedAll_ = false;
  // A peer still closing (a connect of the menu that a new process stopped) takes no new connection.
  const float closing = engine::Time::time() + 10.0f;
  while (DizuvoNetwork::connectionState() == ConnectionState::Disconnecting && engine::Time::time() < closing)
    co_await engine::WaitForSeconds(0.1);
  if (!DizuvoNetwork::connected() && !ConnectUsingSettings()) co_return;
  for (;;) {
    if (DizuvoNetwork::connectedAndReady()) {
      SetPlayerCustomProps();
      co_await engine::WaitForSeconds(1.0);
      if (!rooms) rooms.emplace();
      if (ProcessNamed("_Connect")) {
        ShowPopup(false);
        _process.reset();
      }
      co_return;
    }
    const ConnectionState state = DizuvoNetwork::connectionState();
    engine::Log::Info(std::string("Dizuvo connection state: ") + StateName(state));
    NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
    const ClientStateValue client = peer ? peer->ClientState : ClientStateValue::PeerCreated;
    if (state == ConnectionState::Disconnected &&
        (client == ClientStateValue::Disconnected || client == ClientStateValue::PeerCreated)) {
      engine::Log::Error("Connection failed (Disconnected). Go to reconnect");
      if (!DizuvoNetwork::connected() && !ConnectUsingSettings()) co_return;
      co_await engine::NextFrame();
    } else {
      co_await engine::WaitForSeconds(1.0);
    }
  }
}

bool OnlineManager::ConnectUsingSettings() {
  DizuvoNetwork::set_offlineMode(false);
  GameParamsScript* gp = Params();
  ServerScript* ss = Backend();
  _clanid = gp ? gp->clanId() : 0;
  std::string name = gp ? gp->playerName() : std::string();
  if (gp && gp->clan() && gp->clanId() != 0) {
    std::string shortName = gp->clan()->shortName;
    std::transform(shortName.begin(), shortName.end(), shortName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    name = "[" + shortName + "] " + name;
  }
  DizuvoNetwork::set_playerName(name);
  SetPlayerCustomProps();

  // Without a back end (tools, tests) the room server names the player.
  const std::string id = ss ? std::to_string(ss->serverId()) : std::string();
  auto auth = std::make_shared<AuthenticationValues>(id);
  auth->authType = CustomAuthenticationType::Custom;
  auth->AddAuthParameter("id", id);
  auth->AddAuthParameter("uid", links().playerUID ? links().playerUID() : std::string());
  auth->AddAuthParameter("token", ss ? ss->secret_token.value_or("") : std::string());
  auth->AddAuthParameter("v", gameVersion());
  auth->AddAuthParameter("from", ss ? ss->phpServer : std::string());
  DizuvoNetwork::set_AuthValues(std::move(auth));

  CurrentRegion = PreferredRegion();
  CloudRegionCode region = CurrentRegion;
  std::shared_ptr<ServerSettings> settings;
  std::string failure;
  if ((Region::ParseFlag(region) & EnabledRegions) == 0) {
    engine::Log::Info("Region \"" + std::string(ToString(region)) + "\" does not enabled, enabledFlags " +
                      RegionMaskName(EnabledRegions));
    region = ConnectRegion(region, EnabledRegions);
    if (region == CloudRegionCode::none) failure = "Enabled regions == 0";
  }
  if (failure.empty()) {
    settings = GetSettingsByRegion(region);
    if (!settings) failure = "No server settings for region " + std::string(ToString(region));
    else if (!DizuvoNetwork::ConnectUsingSettings(settings, gameVersion())) failure = "Connection not started";
  }
  if (!failure.empty()) {
    engine::Log::Error(failure);
    EndAllActivity(true);
    return false;
  }
  return true;
}

// --- Regions (the rules and the pings are in OnlineRegions.cpp) ---

std::string OnlineManager::gameVersion() {
  const auto& client = DizuvoNetwork::S().clientSettings;
  std::string v = client ? client->OnlineVersion : RPCSettings().OnlineVersion;
  if (OnMobile()) v += "m";
  return v;
}

// --- The player's properties and the authentication answer ---

engine::Hashtable OnlineManager::PlayerCustomProps() const {
  engine::Hashtable props;
  GameParamsScript* gp = Params();
  props.Set(Value("sn"), Value(int32_t(OnMobile() ? 6 : 0)));
  props.Set(Value("l"), Value(int16_t(gp ? gp->playerLevelIndex : 0)));
  int rating = 0;
  if (gp) {
    auto ratings = gp->playerRating();
    if (_gameType >= 0 && static_cast<size_t>(_gameType) < ratings.size()) rating = ratings[_gameType];
  }
  props.Set(Value("r0"), Value(int16_t(rating)));
  float wr = gp ? gp->playerWinrate() : 0.0f;
  props.Set(Value("wr"), Value(int16_t(std::isfinite(wr) ? static_cast<int>(wr) : 0)));
  if (gp) {
    auto fi = gp->FastInventarToShort();
    props.Set(Value("fi"), Value(engine::ShortArray(fi.begin(), fi.end())));
  }
  props.Set(Value("sig"), Value(gp ? gp->InventorySignature : std::string()));
  props.Set(Value("@w"), Value(std::string("-")));
  const std::string squadCode = links().isSquad && links().isSquad() && links().squadCode ? links().squadCode() : "";
  props.Set(Value("sq"), squadCode.empty() ? Value() : Value(squadCode));
  if (gp && gp->clanId() != 0) props.Set(Value("clan"), Value(int32_t(gp->clanId())));
  return props;
}

void OnlineManager::SetPlayerCustomProps() {
  engine::Hashtable props = PlayerCustomProps();
  DizuvoNetwork::SetPlayerCustomProperties(&props);
}

void OnlineManager::OnCustomAuthenticationResponse(const Value& data) {
  engine::Log::Info("OnCustomAuthenticationResponse");
  const engine::Hashtable* map = data.TryGet<engine::Hashtable>();
  if (map == nullptr) return;
  if (const Value* lua = map->Find(Value("lua")); lua != nullptr && lua->AsString() != nullptr) {
    const Value* check = map->Find(Value("check"));
    // A server script runs only when its check value proves it came from our back end.
    if (check == nullptr || check->AsString() == nullptr || !ZEvalEngine::Exec(*lua->AsString(), *check->AsString()))
      engine::Log::Warning("Authentication answer script refused");
  }
  if (const Value* token = map->Find(Value("token")); token != nullptr) {
    // The back end's token, renewed by the authentication service. The
    // realtime ticket (AuthValues) is the peer's and stays as the answer set it.
    if (ServerScript* ss = Backend()) {
      const std::string* text = token->AsString();
      ss->secret_token = text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
    } else {
      engine::Log::Warning("Authentication answer token: no back-end client to take it");
    }
  }
}

void OnlineManager::OnCustomAuthenticationFailed(const Value& debugMessage) {
  engine::Log::Info("OnCustomAuthenticationFailed: " + debugMessage.ToString());
}

void OnlineManager::OnConnectedToPhoton(const Value&) {
  auto player = DizuvoNetwork::player();
  engine::Log::Info("Connected as : " + (player ? player->UserId : std::string()) + " ");
}

// --- Per frame ---

void OnlineManager::Update() {
  GameParamsScript* gp = Params();
  if (gp && gp->clanId() != _clanid && DizuvoNetwork::connectedAndReady()) {
    SetPlayerCustomProps();
    _clanid = gp->clanId();
  }
  if (popupShown() && _process) {
    if (!_process->Alive()) ShowPopup(false);
    if (DizuvoNetwork::connectionState() == ConnectionState::Disconnected && _reconnectTimeout < engine::Time::time())
      EndAllActivity(true);
  }
  // Age 0: this peer has no answer yet. An answer that listed nobody (a
  // refused request) waits like any other, or it would be asked every frame.
  const int32_t friendsAge = DizuvoNetwork::FriendsListAge();
  if (DizuvoNetwork::connected() && DizuvoNetwork::insideLobby() && (friendsAge == 0 || friendsAge > 5000))
    FindFriends();
  if (nextInviteTime < engine::Time::time()) {
    for (const auto& [key, invite] : _inviteHash)
      if (!invite.answered) ShowInvite(key, key.substr(NAME_OFFSET), invite.region);
    nextInviteTime = engine::Time::time() + 5.0f;
  }
}

}  // namespace vexel::online
