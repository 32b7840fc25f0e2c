// libFuzzer target for what the room server's bytes reach in the Photon peer:
// the wire decoder, then the peer's handling of operation answers and events
// (joins, leaves, master switches, room lists, properties, the core's events)
// on a client that is in a room of three. The first byte picks the server
// the client is on; the rest is one message as the server would send it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/Log.h"
#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "sdk/realtime/wire/Messages.h"

namespace {

using engine::Hashtable;
using engine::Value;

struct Setup {
  Setup() { engine::Log::SetEcho(false); }
  vexel::testing::Client client;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  using vexel::photon::NetworkingPeer;
  if (size < 1) return 0;
  setup.client.MakeCurrent();
  auto owned = vexel::NetworkingPeerBase::Make<NetworkingPeer>("me", vexel::DozConnectionProtocol::Udp);
  NetworkingPeer& peer = *owned;
  vexel::DizuvoNetwork::S().SetPeer(std::move(owned));
  // In a room of actors 1, 2 (us) and 3, with a server-side master.
  peer.Server = vexel::ServerConnection::GameServer;
  peer.ClientState = vexel::ClientStateValue::Joining;
  vexel::EnterRoomParams params;
  params.RoomName = "r";
  peer.enterRoomParamsCache = params;
  peer.OnOperationResponse({226, 0, "", {{254, Value(int32_t{2})},
                                        {252, Value(engine::IntArray{1, 2, 3})},
                                        {248, Value(Hashtable{{Value(uint8_t{248}), Value(int32_t{1})}})}}});
  peer.Server = static_cast<vexel::ServerConnection>(data[0] % 3);
  auto message = sdk::realtime::DecodeMessage(std::span(data + 1, size - 1), sdk::realtime::TypeRegistry::Global());
  if (message) {
    if (auto* response = std::get_if<sdk::realtime::OperationResponse>(&*message)) peer.OnOperationResponse(*response);
    if (auto* event = std::get_if<sdk::realtime::EventMessage>(&*message)) peer.OnEvent(*event);
  }
  vexel::DizuvoNetwork::S().SetPeer(nullptr);
  setup.client.world.Step(0.02f);
  return 0;
}
