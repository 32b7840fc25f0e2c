#pragma once
// Test helpers: a fresh world with its own network state, and a component
// that records the network callbacks it is sent.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Testing.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/RoomInfo.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomOptions.h"
#include "game/net/RpcMethods.h"
#include "game/net/ServerSettings.h"

namespace vexel::testing {

// A bare peer made the facade's, joined to room "r" as actor 1 with actors 2
// and 3 beside it: messages are handed to it as the server would deliver them.
inline NetworkingPeerBase& JoinedBarePeer() {
  auto owned = NetworkingPeerBase::Make<NetworkingPeerBase>("me");
  NetworkingPeerBase& peer = *owned;
  DizuvoNetwork::S().SetPeer(std::move(owned));
  peer.ClientState = ClientStateValue::Joined;
  peer.ChangeLocalID(1, "-1");
  for (int id : {2, 3}) peer.AddNewPlayer(id, std::make_shared<PhotonPlayer>(false, id, ""));
  auto room = std::make_shared<Room>("r", nullptr);
  room->IsLocalClientInside = true;
  peer.SetCurrentRoom(room);
  return peer;
}

// Runs `frame` until `done` holds, at most `ms` of real time; true when done.
inline bool FrameUntil(const std::function<void()>& frame, const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Connects `client` to the test room server's eu region and waits, framing
// with `pump`, until it is in the lobby.
template <class Client, class Pump>
bool ConnectToLobby(Client& client, Pump&& pump) {
  auto settings = std::make_shared<PUNServerSettings>();
  settings->AppID = "app";
  settings->UseCloud("app", CloudRegionCode::eu);
  client.MakeCurrent();
  if (!DizuvoNetwork::ConnectUsingSettings(std::move(settings), "1.0")) return false;
  return pump([&client] { return client.state() == ClientStateValue::JoinedLobby; });
}

// `a` creates `room` with `options`, `b` joins it, and both see the two players.
template <class Client, class Pump>
bool BothInRoom(Client& a, Client& b, const std::string& room, std::shared_ptr<RoomOptions> options, Pump&& pump) {
  a.MakeCurrent();
  if (!DizuvoNetwork::JoinOrCreateRoom(room, std::move(options), nullptr, nullptr, {})) return false;
  if (!pump([&a] { return a.state() == ClientStateValue::Joined; })) return false;
  b.MakeCurrent();
  if (!DizuvoNetwork::JoinRoom(room)) return false;
  return pump([&] {
    if (b.state() != ClientStateValue::Joined) return false;
    a.MakeCurrent();
    return DizuvoNetwork::playerList().size() == 2;
  });
}

class CallbackRecorder : public engine::Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<engine::Value> values;

  void OnCreatedRoom() { Record("OnCreatedRoom", {}); }
  void OnJoinedRoom() { Record("OnJoinedRoom", {}); }
  void OnLeftRoom() { Record("OnLeftRoom", {}); }
  void OnJoinedLobby() { Record("OnJoinedLobby", {}); }
  void OnMasterClientSwitched(const engine::Value& v) { Record("OnMasterClientSwitched", v); }
  void OnPhotonPlayerConnected(const engine::Value& v) { Record("OnPhotonPlayerConnected", v); }
  void OnPhotonPlayerDisconnected(const engine::Value& v) { Record("OnPhotonPlayerDisconnected", v); }
  void OnPhotonCustomRoomPropertiesChanged(const engine::Value& v) { Record("OnPhotonCustomRoomPropertiesChanged", v); }
  void OnPhotonPlayerPropertiesChanged(const engine::Value& v) { Record("OnPhotonPlayerPropertiesChanged", v); }
  void OnPhotonInstantiate(const engine::Value& v) { Record("OnPhotonInstantiate", v); }
  void OnPhotonJoinRoomFailed(const engine::Value& v) { Record("OnPhotonJoinRoomFailed", v); }
  void OnPhotonCreateRoomFailed(const engine::Value& v) { Record("OnPhotonCreateRoomFailed", v); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name ? 1 : 0;
    return n;
  }

 private:
  void Record(std::string name, engine::Value v) {
    calls.push_back(std::move(name));
    values.push_back(std::move(v));
  }
  ENGINE_MESSAGES_INLINE(CallbackRecorder, OnCreatedRoom, OnJoinedRoom, OnLeftRoom, OnJoinedLobby,
                         OnMasterClientSwitched, OnPhotonPlayerConnected, OnPhotonPlayerDisconnected,
                         OnPhotonCustomRoomPropertiesChanged, OnPhotonPlayerPropertiesChanged, OnPhotonInstantiate,
                         OnPhotonJoinRoomFailed, OnPhotonCreateRoomFailed)
};

// A script with one RPC: "Hit" from any member, amount 1..100.
class HitTarget : public Photon::NetComponent, public IRpcReceiver {
 public:
  struct Call {
    int32_t amount;
    int32_t sender;
    bool local;
  };
  std::vector<Call> hits;
  void Hit(int32_t amount, const PhotonMessageInfo& info) { hits.push_back({amount, info.senderActor, info.local}); }
  VEXEL_RPCS(HitTarget, VEXEL_RPC(HitTarget, Hit, SenderRule::Member(), {ArgRule::Int(1, 100)}))
};

// One client: its own world and network state, current while it lives.
struct Client {
  engine::testing::World world;
  // The two settings assets the facade loads from the built-in resources.
  struct Assets {
    explicit Assets(engine::World& w) {
      w.RegisterResource(DizuvoNetwork::rpcSettingsAssetFile, std::make_shared<RPCSettings>());
      w.RegisterResource(DizuvoNetwork::OFFLINE_SETTINGS_FILE, std::make_shared<ServerSettings>());
    }
  } assets{world.world()};
  NetworkState network;
  Client() { DizuvoNetwork::Use(&network); }
  ~Client() { DizuvoNetwork::Use(nullptr); }
  void MakeCurrent() {
    world.world().MakeCurrent();
    DizuvoNetwork::Use(&network);
  }
  NetworkingPeerBase& peer() { return *network.Peer(); }
  CallbackRecorder& Recorder() { return world.Spawn("recorder").AddComponent<CallbackRecorder>(); }
  // An object with a view of that id and a HitTarget.
  PhotonView& SpawnView(int32_t viewId, const std::string& name = "viewed") {
    auto& o = world.Spawn(name);
    auto& view = o.AddComponent<PhotonView>();
    o.AddComponent<HitTarget>();
    view.set_viewID(viewId);
    return view;
  }
};

}  // namespace vexel::testing
