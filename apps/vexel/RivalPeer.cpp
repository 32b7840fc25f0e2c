/*
 * Runs a second player inside the client's process by switching the current engine world around
 * each piece of the peer's work. The static network calls act on whichever world is current, so
 * the order is to gather what belongs to the client first, then enter the peer's world, and come
 * back on leaving. Connect comes first, and a room is made or joined once ready() holds. The room
 * requests record the name they ask for, and inRoom() later compares the room actually entered
 * with it.
 */
#include "apps/vexel/RivalPeer.h"

#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "game/backend/ServerScript.h"
#include "game/net/AuthenticationValues.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"
#include "game/net/RoomOptions.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/ui/play/FriendsLobbyMenu.h"

namespace vexel::app {

namespace {
constexpr const char* kSettings[] = {DizuvoNetwork::rpcSettingsAssetFile, DizuvoNetwork::OFFLINE_SETTINGS_FILE};
}

// Runs `f` with the peer's world current and returns its result by value. The guard's destructor
// runs after the result is computed, on an early return or an exception too, so the caller finds
// the client's world current again.
template <class F>
auto RivalPeer::InOwnWorld(F&& f) const {
  world_->MakeCurrent();
  struct Back {
    engine::World& client;
    ~Back() { client.MakeCurrent(); }
  } back{client_};
  return f();
}

RivalPeer::RivalPeer(engine::World& client) : client_(client), world_(std::make_unique<engine::World>()) {
  // The new world gets the client's own settings objects under the same two names.
  for (const char* name : kSettings) world_->RegisterResource(name, client_.FindResource(name));
}

RivalPeer::~RivalPeer() {
  // Disconnecting needs the peer's world both alive and current, so it comes before the reset.
  InOwnWorld([] {
    if (DizuvoNetwork::connected()) DizuvoNetwork::Disconnect();
  });
  // Its network state goes with its world, which then becomes current no more.
  world_.reset();
  client_.MakeCurrent();
}

bool RivalPeer::Connect(int64_t id, const std::string& token, const std::string& name) {
  // The client's own settings: the same region and service.
  const std::shared_ptr<ServerSettings> settings = DizuvoNetwork::S().currentServerSettings;
  // The settings are read before the switch: inside the lambda the same static call would address
  // the peer's world.
  if (!settings) {
    engine::Log::Error("rival: the client has no server settings to share");
    return false;
  }
  return InOwnWorld([&] {
    DizuvoNetwork::set_playerName(name);
    auto auth = std::make_shared<AuthenticationValues>(std::to_string(id));
    auth->authType = CustomAuthenticationType::Custom;
    auth->AddAuthParameter("id", std::to_string(id));
    auth->AddAuthParameter("token", token);
    auth->AddAuthParameter("v", online::OnlineManager::gameVersion());
    DizuvoNetwork::set_AuthValues(std::move(auth));
    return DizuvoNetwork::ConnectUsingSettings(settings, online::OnlineManager::gameVersion());
  });
}

bool RivalPeer::CreateCustomRoom(const std::string& title, const std::string& password) {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  const std::vector<GameType> types = NewServerDialog::CustomTypes();
  int64_t map = online::RoomCreateOptions::kNoMap;
  GameType type = GameType::teams;
  // Stops at the first type that has a map, so `type` and `map` belong together: if the first type
  // gives kNoMap and the second gives 5, the second type is used with map 5.
  for (auto t = types.begin(); t != types.end() && map == online::RoomCreateOptions::kNoMap; ++t) {
    type = *t;
    map = NewServerDialog::FirstMap(type);
  }
  if (manager == nullptr || map == online::RoomCreateOptions::kNoMap) {
    engine::Log::Error("rival: no game type with a map for a custom room");
    return false;
  }
  // Set only past the check, so a failed search leaves the earlier type and map as they were.
  gameType_ = static_cast<int>(type);
  map_ = map;
  // The room the client's creation tab would make, with the profile's limits.
  roomName_ =
      online::OnlineManager::encodeRoomName(title, gameType_, static_cast<int32_t>(online::SubGameType::closed));
  online::RoomCreateOptions rco(roomName_, gameType_, map, false, "", online::SubGameType::closed, 0, std::nullopt,
                                true);
  // The manager is the client's, so the options are built before entering the peer's world.
  std::shared_ptr<RoomOptions> options = manager->RoomOptionsFor(rco);
  return InOwnWorld([&] {
    return password.empty() ? DizuvoNetwork::CreateRoom(roomName_, options, nullptr, nullptr)
                            : DizuvoNetwork::JoinOrCreateRoom(roomName_, options, nullptr, nullptr, password);
  });
}

bool RivalPeer::ListsLocked(const std::string& room) const {
  return InOwnWorld([&] {
    for (const std::shared_ptr<RoomInfo>& r : DizuvoNetwork::GetRoomList())
      if (r && r->Name() == room) {
        // A `pw` value that does not hold a bool counts as not locked, as does a room that is not
        // listed.
        const engine::Value& pw = r->CustomProperties().Get(engine::Value("pw"));
        const bool* locked = pw.TryGet<bool>();
        return locked != nullptr && *locked;
      }
    return false;
  });
}

void RivalPeer::JoinWithPassword(const std::string& room, const std::string& password) {
  roomName_ = room;
  InOwnWorld([&] {
    // The peer's join link leads to the client's online manager: the peer joins by itself.
    auto link = std::exchange(photon::NetworkingPeer::joinRoomByName, nullptr);
    DizuvoNetwork::TryJoinRoomWithPassword(room, password);
    // Put back at once, since the client's own joins go through this link.
    photon::NetworkingPeer::joinRoomByName = std::move(link);
  });
}

bool RivalPeer::JoinByInvite(const std::string& key) {
  constexpr size_t kRegionLetters = 2, kMaxKey = 256;
  // The length bounds come first; an overlong key, say of 300 characters, is refused and logged
  // only up to its 256th.
  if (key.size() < kRegionLetters + online::OnlineManager::NAME_OFFSET || key.size() > kMaxKey ||
      ServerScript::DecodeServerCode(std::string_view(key).substr(0, kRegionLetters)) < 0) {
    engine::Log::Error("rival: not an invite key: " + key.substr(0, kMaxKey));
    return false;
  }
  roomName_ = key.substr(kRegionLetters);
  return InOwnWorld([&] { return DizuvoNetwork::JoinRoom(roomName_); });
}

// No room, no `m` property and an `m` of a type other than int64 all end as a null pointer, and so
// as -1.
int64_t RivalPeer::roomMap() const {
  return InOwnWorld([]() -> int64_t {
    Room* room = DizuvoNetwork::inRoom() ? DizuvoNetwork::room() : nullptr;
    const engine::Value* m = room ? room->CustomProperties().Find(engine::Value("m")) : nullptr;
    const int64_t* map = m ? m->TryGet<int64_t>() : nullptr;
    return map ? *map : -1;
  });
}

void RivalPeer::Frame(float step) {
  InOwnWorld([&] { world_->Frame(step); });
}

bool RivalPeer::ready() const {
  return InOwnWorld([] { return DizuvoNetwork::connectedAndReady(); });
}

bool RivalPeer::inRoom() const {
  return InOwnWorld([this] {
    Room* room = DizuvoNetwork::room();
    // The name is compared too, so a room other than the last one requested does not count; false
    // can also mean that the join is still under way.
    return DizuvoNetwork::inRoom() && room != nullptr && room->Name() == roomName_;
  });
}

}  // namespace vexel::app
