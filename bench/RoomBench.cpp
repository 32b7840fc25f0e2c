// The room server on loopback: events relayed per second through one room of
// 16 clients (each raises to the others), beside a raw ENet relay of the
// same packet sizes and fan-out in the same run; and the codec's cost on a
// typical player property table, beside a memcpy of its bytes.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/value/Hashtable.h"
#include "sdk/realtime/PhotonPeer.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/ValueCodec.h"
#include "servers/room/EnetRunner.h"

namespace {

using engine::Hashtable;
using engine::Value;
using namespace sdk::realtime;

constexpr int kClients = 16;
constexpr int kBurst = 8;  // events each client raises per round
double rawDeliveriesPerSecond = 0;

Value B(int v) { return Value(uint8_t(v)); }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What a view update of the game looks like: a table of a few records.
Value Content() {
  return Value(Hashtable{{B(0), Value(int32_t(123456))},
                         {B(10), Value(engine::ValueArray{Value(int32_t(1001)), Value(false), Value(0.5f),
                                                          Value(std::string("run")), Value(int16_t(3))})}});
}

class Counter final : public PeerListener {
 public:
  void DebugReturn(DebugLevel, const std::string&) override {}
  void OnStatusChanged(int s) override { last = s; }
  void OnOperationResponse(const OperationResponse& r) override { lastCode = r.OperationCode, lastRc = r.ReturnCode; }
  void OnEvent(const EventMessage& e) override {
    if (e.Code == 7) ++events;
  }
  int last = 0, lastCode = -1, lastRc = -1;
  int64_t events = 0;
};

struct Room16 {
  Room16() {
    engine::Log::SetEcho(false);
    servers::room::RoomServerConfig config;
    config.namePort = config.masterPort = config.gamePort = 0;
    config.requireEncryption = false;
    runner = std::make_unique<servers::room::EnetRunner>(config, servers::room::EnetRunner::Options{"127.0.0.1", false});
    runner->StartThread();
    const std::string game = runner->config().GameAddress();
    for (int i = 0; i < kClients; ++i) {
      listeners.push_back(std::make_unique<Counter>());
      peers.push_back(std::make_unique<PhotonPeer>(*listeners.back(), Protocol::Udp));
      PhotonPeer& p = *peers.back();
      Counter& l = *listeners.back();
      p.Connect(game, "");
      Until([&] { return l.last == StatusCode::Connect; });
      std::string user = "u";
      user += std::to_string(i);
      p.SendOperation(230, {{224, Value("bench")}, {225, Value(user)}});
      Until([&] { return l.lastCode == 230; });
      l.lastCode = -1;
      p.SendOperation(226, {{255, Value("bench")}, {215, B(1)}, {249, Value(Hashtable{{B(255), Value("n")}})}});
      Until([&] { return l.lastCode == 226; });
    }
  }
  template <class F>
  void Until(F done) {
    while (!done()) {
      for (auto& p : peers) {
        while (p->DispatchIncomingCommands()) {
        }
        p->SendOutgoingCommands();
      }
    }
  }
  std::unique_ptr<servers::room::EnetRunner> runner;
  std::vector<std::unique_ptr<Counter>> listeners;
  std::vector<std::unique_ptr<PhotonPeer>> peers;
};

int64_t Delivered(const Room16& r) {
  int64_t n = 0;
  for (const auto& l : r.listeners) n += l->events;
  return n;
}

// A raw ENet host that sends each packet it gets to every other peer.
struct RawRelay {
  RawRelay() {
    InitializeEnet();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    server = enet_host_create(&address, kClients + 1, 2, 0, 0);
    server->checksum = enet_crc32;
    enet_socket_get_address(server->socket, &address);
    thread = std::thread([this] {
      std::vector<ENetPeer*> peers;
      while (!stop) {
        ENetEvent e;
        if (enet_host_service(server, &e, 1) <= 0) continue;
        do {
          if (e.type == ENET_EVENT_TYPE_CONNECT) {
            peers.push_back(e.peer);
            ++connected;
          }
          if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            for (ENetPeer* to : peers) {
              if (to == e.peer) continue;
              ENetPacket* copy = enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
              enet_peer_send(to, 0, copy);
            }
            enet_packet_destroy(e.packet);
          }
        } while (enet_host_check_events(server, &e) > 0);
        enet_host_flush(server);
      }
    });
    for (int i = 0; i < kClients; ++i) {
      ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
      h->checksum = enet_crc32;
      ENetPeer* p = enet_host_connect(h, &address, 2, 0);
      ENetEvent e;
      while (enet_host_service(h, &e, 5) <= 0 || e.type != ENET_EVENT_TYPE_CONNECT) {
      }
      clients.push_back({h, p});
    }
    // Every peer must be known to the relay before the first packet.
    while (connected < kClients) {
      for (auto& [h, p] : clients) {
        ENetEvent e;
        enet_host_service(h, &e, 0);
      }
    }
  }
  ~RawRelay() {
    stop = true;
    thread.join();
    for (auto& [h, p] : clients) enet_host_destroy(h);
    enet_host_destroy(server);
  }
  ENetHost* server = nullptr;
  std::vector<std::pair<ENetHost*, ENetPeer*>> clients;
  std::atomic<bool> stop{false};
  std::atomic<int> connected{0};
  std::thread thread;
};

size_t EventBytes() {
  return EncodeMessage(EventMessage{7, 1, {{245, Content()}}}, TypeRegistry()).size();
}

void BM_RawEnetRelay16(benchmark::State& state) {
  RawRelay relay;
  const std::vector<uint8_t> packet(EventBytes(), 0x5A);
  int64_t delivered = 0, want = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& [h, p] : relay.clients) {
      for (int k = 0; k < kBurst; ++k) enet_peer_send(p, 0, enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
      enet_host_flush(h);
    }
    want += int64_t(kClients) * kBurst * (kClients - 1);
    while (delivered < want) {
      for (auto& [h, p] : relay.clients) {
        ENetEvent e;
        while (enet_host_service(h, &e, 0) > 0) {
          if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            ++delivered;
            enet_packet_destroy(e.packet);
          }
        }
      }
    }
  }
  state.SetItemsProcessed(delivered);
  state.counters["deliveries/s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
  state.counters["packet_bytes"] = double(packet.size());
  rawDeliveriesPerSecond = double(delivered) / Seconds(began);
}

void BM_RoomRelay16(benchmark::State& state) {
  Room16 room;
  const ParameterTable raise{{244, B(7)}, {245, Content()}};
  const int64_t start = Delivered(room);
  int64_t want = start;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& p : room.peers) {
      for (int k = 0; k < kBurst; ++k) p->SendOperation(253, raise);
      p->SendOutgoingCommands();
    }
    want += int64_t(kClients) * kBurst * (kClients - 1);
    room.Until([&] { return Delivered(room) >= want; });
  }
  const double delivered = double(Delivered(room) - start);
  state.SetItemsProcessed(int64_t(delivered));
  state.counters["deliveries/s"] = benchmark::Counter(delivered, benchmark::Counter::kIsRate);
  state.counters["packet_bytes"] = double(EventBytes());
  if (rawDeliveriesPerSecond > 0) state.counters["vs_raw_enet"] = delivered / Seconds(began) / rawDeliveriesPerSecond;
}

// A player's property table as the game keeps it.
Hashtable PlayerTable() {
  return Hashtable{{B(255), Value("PlayerName")},
                   {Value("team"), Value(int32_t(1))},
                   {Value("kills"), Value(int16_t(12))},
                   {Value("deaths"), Value(int16_t(3))},
                   {Value("skin"), Value("soldier_04")},
                   {Value("lvl"), Value(int32_t(37))},
                   {Value("ready"), Value(true)},
                   {Value("weapons"), Value(engine::IntArray{101, 205, 330, 412})},
                   {Value("clan"), Value("[VX]")},
                   {Value("pos"), Value(std::shared_ptr<const engine::CustomData>(std::make_shared<engine::OpaqueCustom>(
                                      0x69, std::vector<uint8_t>{2, 4, 6, 1, 3, 5})))}};
}

void BM_EncodePropertyTable(benchmark::State& state) {
  const Value table(PlayerTable());
  const TypeRegistry registry;
  StreamBuffer out;
  for (auto _ : state) {
    out.Clear();
    ValueWriter writer(registry);
    benchmark::DoNotOptimize(writer.Write(out, table));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.Length()));
}

void BM_DecodePropertyTable(benchmark::State& state) {
  const TypeRegistry registry;
  StreamBuffer encoded;
  ValueWriter(registry).Write(encoded, Value(PlayerTable()));
  for (auto _ : state) {
    StreamBuffer in(encoded.bytes());
    ValueReader reader(registry);
    benchmark::DoNotOptimize(reader.Read(in));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(encoded.Length()));
}

// Yardstick of the two above: copying the encoded bytes.
void BM_CopyPropertyTableBytes(benchmark::State& state) {
  const TypeRegistry registry;
  StreamBuffer encoded;
  ValueWriter(registry).Write(encoded, Value(PlayerTable()));
  std::vector<uint8_t> copy(encoded.Length());
  for (auto _ : state) {
    std::memcpy(copy.data(), encoded.bytes().data(), copy.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(encoded.Length()));
}

BENCHMARK(BM_RawEnetRelay16)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RoomRelay16)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_EncodePropertyTable);
BENCHMARK(BM_DecodePropertyTable);
BENCHMARK(BM_CopyPropertyTableBytes);

}  // namespace
