// The room server on loopback: events relayed per second through one room of
// 16 clients (each raises to the others), and the relay thread's CPU time per
// delivery, beside a raw ENet relay of the same packet sizes and fan-out in
// the same run, the clients of both doing the same work; the room's full
// client path, every event decoded; a round trip to a server holding 10,000
// idle rooms beside one to an empty server (target: within 2x); the server
// thread's CPU time per second idle beside under 200 clients in 20 rooms at
// 20 Hz (target: at most a tenth); the delivery rate and delivery time of
// 200, 800 and 1,600 clients at 20 Hz on a game server per core, and of
// 1,600 on one (target at 1,600: p99 under 50 ms), and
// the memory an idle logged-in connection takes; and the codec's cost on a
// typical player property table, beside a memcpy of its bytes.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

#include "engine/base/Log.h"
#include "engine/value/Hashtable.h"
#include "sdk/realtime/PhotonPeer.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Limits.h"
#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/ValueCodec.h"
#include "servers/room/EnetRunner.h"

namespace {

using engine::Hashtable;
using engine::Value;
using namespace sdk::realtime;

constexpr int kClients = 16;
constexpr int kBurst = 8;  // events each client raises per round
double rawDeliveriesPerSecond = 0, rawCpuPerDelivery = 0;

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
  void OnOperationResponse(const OperationResponse& r) override {
    lastCode = r.OperationCode, lastRc = r.ReturnCode;
    const Value* address = r.Parameters.Find(230);
    if (const std::string* text = address != nullptr ? address->AsString() : nullptr) game = *text;
  }
  void OnEvent(const EventMessage& e) override {
    if (e.Code != 7) return;
    ++events;
    if (stamps != nullptr) Stamp(e);
  }
  int last = 0, lastCode = -1, lastRc = -1;
  std::string game;  // the game address a master's answer named
  int64_t events = 0;
  // When set, the microseconds each event took from its stamp.
  std::vector<int64_t>* stamps = nullptr;

 private:
  void Stamp(const EventMessage& e);
};

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Key 1 of the content: the send time in microseconds.
void Counter::Stamp(const EventMessage& e) {
  const Value* content = e.Parameters.Find(245);
  const auto* table = content != nullptr ? content->TryGet<Hashtable>() : nullptr;
  const Value* sent = table != nullptr ? table->Find(B(1)) : nullptr;
  if (const auto us = sent != nullptr ? sent->AsInteger() : std::nullopt) stamps->push_back(NowUs() - *us);
}

// A client transport the bench keeps a hand on: once its peer has joined, the
// bench sends and receives through it directly, as the raw relay's clients do.
class KeptTransport final : public Transport {
 public:
  explicit KeptTransport(std::shared_ptr<Transport> inner) : inner_(std::move(inner)) {}
  int Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
    return inner_->Connect(host, port, timeoutMs);
  }
  bool Send(std::span<const uint8_t> bytes, bool reliable, uint8_t channel) override {
    return inner_->Send(bytes, reliable, channel);
  }
  void Flush() override { inner_->Flush(); }
  void Service(std::vector<TransportEvent>& out) override { inner_->Service(out); }
  void Disconnect() override { inner_->Disconnect(); }
  void Reset() override { inner_->Reset(); }
  uint32_t RoundTripTime() const override { return inner_->RoundTripTime(); }
  uint32_t RoundTripTimeVariance() const override { return inner_->RoundTripTimeVariance(); }
  uint32_t LostPackets() const override { return inner_->LostPackets(); }

 private:
  std::shared_ptr<Transport> inner_;
};

// What every receiver of both relays does with a packet: count it if it is event 7.
int64_t CountEvents(Transport& t, std::vector<TransportEvent>& scratch) {
  scratch.clear();
  t.Service(scratch);
  int64_t n = 0;
  for (const TransportEvent& e : scratch) {
    n += e.kind == TransportEvent::Kind::Received && e.bytes.size() > 1 && e.bytes[0] == uint8_t(MessageType::Event) &&
         e.bytes[1] == 7;
  }
  return n;
}

double ThreadCpuSeconds(std::thread& thread) {
  clockid_t id;
  timespec t{};
  if (pthread_getcpuclockid(thread.native_handle(), &id) != 0 || clock_gettime(id, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A runner on a thread of this benchmark, so that its CPU time can be read.
struct ServerThread {
  explicit ServerThread(servers::room::RoomServerConfig config, size_t workers = 1)
      : runner(std::move(config), servers::room::EnetRunner::Options{"127.0.0.1", false, workers}) {
    engine::Log::SetEcho(false);
    if (runner.Start()) thread = std::thread([this] { runner.Run(); });
  }
  ~ServerThread() {
    runner.Stop();
    if (thread.joinable()) thread.join();
  }
  double CpuSeconds() { return ThreadCpuSeconds(thread); }
  servers::room::EnetRunner runner;
  std::thread thread;
};

struct Room16 {
  // `keepTransports`: the peers' transports stay reachable through `transports`.
  explicit Room16(bool keepTransports) {
    engine::Log::SetEcho(false);
    servers::room::RoomServerConfig config;
    config.namePort = config.masterPort = config.gamePort = 0;
    config.requireEncryption = false;
    server = std::make_unique<ServerThread>(config);
    const TransportHooks before = GetTransportHooks();
    if (keepTransports) {
      TransportHooks hooks = before;
      hooks.makeTransport = [this] {
        transports.push_back(std::shared_ptr<Transport>(MakeEnetTransport()));
        return std::make_unique<KeptTransport>(transports.back());
      };
      SetTransportHooks(hooks);
    }
    const std::string game = server->runner.config().GameAddress();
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
    // Every join event reaches every peer before the relay is measured.
    for (int settle = 0; settle < 50; ++settle) {
      Until([] { return true; });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetTransportHooks(before);
  }
  template <class F>
  void Until(F done) {
    do {
      for (auto& p : peers) {
        while (p->DispatchIncomingCommands()) {
        }
        p->SendOutgoingCommands();
      }
    } while (!done());
  }
  std::unique_ptr<ServerThread> server;
  std::vector<std::shared_ptr<Transport>> transports;
  std::vector<std::unique_ptr<Counter>> listeners;
  std::vector<std::unique_ptr<PhotonPeer>> peers;
};

int64_t Delivered(const Room16& r) {
  int64_t n = 0;
  for (const auto& l : r.listeners) n += l->events;
  return n;
}

// A raw ENet host that sends each packet it gets to every other peer: like the
// room server, one packet per relayed message, shared by its receivers.
struct RawRelay {
  RawRelay() {
    InitializeEnet();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    server = enet_host_create(&address, kClients + 1, sdk::realtime::kChannelCount, 0, 0);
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
            ENetPacket* copy = enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
            for (ENetPeer* to : peers) {
              if (to != e.peer) enet_peer_send(to, e.channelID, copy);
            }
            if (copy->referenceCount == 0) enet_packet_destroy(copy);
            enet_packet_destroy(e.packet);
          }
        } while (enet_host_check_events(server, &e) > 0);
        enet_host_flush(server);
      }
    });
    std::vector<TransportEvent> events;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(MakeEnetTransport());
      Transport& t = *clients.back();
      t.Connect("127.0.0.1", address.port, 10000);
      bool up = false;
      while (!up) {
        events.clear();
        t.Service(events);
        for (const TransportEvent& e : events) up = up || e.kind == TransportEvent::Kind::Connected;
      }
    }
    // Every peer must be known to the relay before the first packet.
    while (connected < kClients) {
      for (auto& t : clients) CountEvents(*t, events);
    }
  }
  ~RawRelay() {
    stop = true;
    thread.join();
    clients.clear();
    enet_host_destroy(server);
  }
  ENetHost* server = nullptr;
  std::vector<std::unique_ptr<Transport>> clients;
  std::atomic<bool> stop{false};
  std::atomic<int> connected{0};
  std::thread thread;
};

std::vector<uint8_t> EventBytes() { return EncodeMessage(EventMessage{7, 1, {{245, Content()}}}, TypeRegistry()); }
std::vector<uint8_t> RaiseBytes() {
  return EncodeMessage(OperationRequest{253, {{244, B(7)}, {245, Content()}}}, TypeRegistry());
}

// Each round every client sends kBurst packets and waits until every other
// client has received them; the receivers count event 7 and nothing more.
// Not inlined, so that a profiler can count the rounds alone. Also reports
// the relay thread's CPU time per delivery, which the clients' thread (the
// same work on both relays) does not blur.
template <class Clients>
[[gnu::noinline]] int64_t RelayRounds(benchmark::State& state, Clients& clients, const std::vector<uint8_t>& packet,
                                      std::thread& relay, double& cpuPerDelivery, const char* name) {
  std::vector<TransportEvent> scratch;
  int64_t delivered = 0, want = 0;
  const double cpu = ThreadCpuSeconds(relay);
  // Under callgrind (--separate-threads=no) a dump holds the rounds alone and
  // is named by the deliveries they made; the relay thread's instructions are
  // the inclusive count of its loop (EnetRunner::Run, the raw relay's lambda).
  CALLGRIND_ZERO_STATS;
  for (auto _ : state) {
    for (auto& t : clients) {
      for (int k = 0; k < kBurst; ++k) t->Send(packet, true, 0);
      t->Flush();
    }
    want += int64_t(kClients) * kBurst * (kClients - 1);
    while (delivered < want) {
      for (auto& t : clients) delivered += CountEvents(*t, scratch);
    }
  }
  const std::string dump = std::string(name) + " deliveries " + std::to_string(delivered);
  CALLGRIND_DUMP_STATS_AT(dump.c_str());
  cpuPerDelivery = delivered > 0 ? (ThreadCpuSeconds(relay) - cpu) / double(delivered) : 0;
  state.SetItemsProcessed(delivered);
  state.counters["deliveries/s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
  state.counters["packet_bytes"] = double(EventBytes().size());
  state.counters["relay_cpu_ns"] = cpuPerDelivery * 1e9;
  return delivered;
}

void BM_RawEnetRelay16(benchmark::State& state) {
  RawRelay relay;
  const auto began = std::chrono::steady_clock::now();
  const int64_t delivered = RelayRounds(state, relay.clients, EventBytes(), relay.thread, rawCpuPerDelivery, "raw");
  rawDeliveriesPerSecond = double(delivered) / Seconds(began);
}

// The same clients' work through the room server: pre-encoded raise requests
// out, the relayed events counted. The events are not sealed.
void BM_RoomRelay16(benchmark::State& state) {
  Room16 room(true);
  const auto began = std::chrono::steady_clock::now();
  double cpuPerDelivery = 0;
  const int64_t delivered = RelayRounds(state, room.transports, RaiseBytes(), room.server->thread, cpuPerDelivery, "room");
  if (rawDeliveriesPerSecond > 0) state.counters["vs_raw_enet"] = double(delivered) / Seconds(began) / rawDeliveriesPerSecond;
  if (cpuPerDelivery > 0 && rawCpuPerDelivery > 0) state.counters["vs_raw_enet_cpu"] = rawCpuPerDelivery / cpuPerDelivery;
}

// The full client path: each peer encodes its raise and decodes and dispatches
// every event it receives, all 16 on this thread (the raw clients decode nothing).
void BM_RoomRelay16DecodingClients(benchmark::State& state) {
  Room16 room(false);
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
  state.counters["packet_bytes"] = double(EventBytes().size());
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
  // Read again in place, as the encoder writes again into one buffer.
  StreamBuffer in(encoded.bytes());
  for (auto _ : state) {
    in.SetPosition(0);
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

// Many peers driven from this thread, step by step.
struct Crowd {
  std::vector<std::unique_ptr<Counter>> listeners;
  std::vector<std::unique_ptr<PhotonPeer>> peers;
  explicit Crowd(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      listeners.push_back(std::make_unique<Counter>());
      peers.push_back(std::make_unique<PhotonPeer>(*listeners.back(), Protocol::Udp));
    }
  }
  void Service() {
    for (auto& p : peers) {
      while (p->DispatchIncomingCommands()) {
      }
      p->SendOutgoingCommands();
    }
  }
  int timeoutMs = 10000;  // for a login or call of all
  template <class F>
  bool UntilAll(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Service();
      bool all = true;
      for (auto& l : listeners) all = all && done(*l);
      if (all) return true;
      if (std::chrono::steady_clock::now() > until) return false;
    }
  }
  // Connects each peer to `address` (or the game address its listener
  // holds) and sends an anonymous login.
  bool LogIn(const std::string& address, const std::string& prefix) {
    for (size_t i = 0; i < peers.size(); ++i) {
      listeners[i]->last = 0;
      peers[i]->Connect(address.empty() ? listeners[i]->game : address, "");
    }
    if (!UntilAll([](Counter& l) { return l.last == StatusCode::Connect; })) return false;
    return Call(230, [&](size_t i) {
      return ParameterTable{{224, Value("bench")}, {225, Value(prefix + std::to_string(i))}};
    });
  }
  template <class F>
  bool Call(uint8_t code, F params) {
    for (size_t i = 0; i < peers.size(); ++i) {
      listeners[i]->lastCode = -1;
      peers[i]->SendOperation(code, params(i));
    }
    return UntilAll([&](Counter& l) { return l.lastCode == code; });
  }
  void Disconnect() {
    for (auto& p : peers) p->Disconnect();
    UntilAll([](Counter& l) { return l.last == StatusCode::Disconnect; });
  }
};

servers::room::RoomServerConfig BenchConfig() {
  servers::room::RoomServerConfig config;
  config.namePort = config.masterPort = config.gamePort = 0;
  config.requireEncryption = false;
  config.maxCcu = 400;
  config.maxConnectionsPerAddress = 1000;
  config.maxUnusedTicketsPerAddress = config.maxUnusedTickets = 1 << 20;
  return config;
}

// Median microseconds of `n` round trips (op 222 with no ids) on one master connection.
double MedianRoundTripUs(Crowd& one, int n) {
  std::vector<double> us;
  for (int i = 0; i < n; ++i) {
    const auto began = std::chrono::steady_clock::now();
    one.Call(222, [](size_t) { return ParameterTable{}; });
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

void BM_RoundTripWithIdleRooms(benchmark::State& state) {
  ServerThread server(BenchConfig());
  Crowd probe(1);
  if (!probe.LogIn(server.runner.config().MasterAddress(), "probe")) return state.SkipWithError("no login");
  double empty = 0, idle = 0;
  for (auto _ : state) {
    empty = MedianRoundTripUs(probe, 200);
    // 10,000 rooms whose only actor has gone: each waits out its empty-room TTL.
    constexpr int kRooms = 10000, kBatch = 100;
    for (int made = 0; made < kRooms; made += kBatch) {
      Crowd batch(kBatch);
      if (!batch.LogIn(server.runner.config().GameAddress(), "maker")) return state.SkipWithError("no login");
      const bool created = batch.Call(227, [&](size_t i) {
        return ParameterTable{{255, Value("idle" + std::to_string(made + int(i)))},
                              {236, Value(int32_t(300000))},
                              {249, Value(Hashtable{{B(255), Value("n")}})}};
      });
      if (!created) return state.SkipWithError("no room");
      batch.Disconnect();
    }
    idle = MedianRoundTripUs(probe, 200);
  }
  state.counters["empty_us"] = empty;
  state.counters["idle10k_us"] = idle;
  state.counters["ratio"] = idle / empty;
  if (idle > 2 * empty) state.SkipWithError("a round trip with 10,000 idle rooms took more than twice as long");
}

void BM_IdleCpuBesideLoad(benchmark::State& state) {
  ServerThread server(BenchConfig());
  double idlePerSecond = 0, loadPerSecond = 0;
  auto cpuPerSecond = [&](const std::function<void()>& during, double seconds) {
    const double cpu = server.CpuSeconds();
    const auto began = std::chrono::steady_clock::now();
    while (Seconds(began) < seconds) during();
    return (server.CpuSeconds() - cpu) / Seconds(began);
  };
  for (auto _ : state) {
    idlePerSecond = cpuPerSecond([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, 3.0);
    // 200 clients in 20 rooms, each raising a view update to the others 20 times a second.
    constexpr int kLoadClients = 200, kPerRoom = 10;
    Crowd load(kLoadClients);
    if (!load.LogIn(server.runner.config().GameAddress(), "player")) return state.SkipWithError("no login");
    if (!load.Call(226, [](size_t i) {
          return ParameterTable{{255, Value("load" + std::to_string(i / kPerRoom))},
                                {215, B(1)},
                                {249, Value(Hashtable{{B(255), Value("n")}})}};
        })) {
      return state.SkipWithError("no room");
    }
    const ParameterTable raise{{244, B(7)}, {245, Content()}};
    auto next = std::chrono::steady_clock::now();
    loadPerSecond = cpuPerSecond(
        [&] {
          if (std::chrono::steady_clock::now() >= next) {
            next += std::chrono::milliseconds(50);
            for (auto& p : load.peers) p->SendOperation(253, raise, SendFlags{false, 0, false});
          }
          load.Service();
        },
        5.0);
    load.Disconnect();
  }
  state.counters["idle_cpu_ms/s"] = idlePerSecond * 1000;
  state.counters["load_cpu_ms/s"] = loadPerSecond * 1000;
  state.counters["ratio"] = loadPerSecond > 0 ? idlePerSecond / loadPerSecond : 0;
  if (idlePerSecond > loadPerSecond / 10) state.SkipWithError("an idle server used more than a tenth of its CPU under load");
}

// `clients` in rooms of ten on four client threads, each raising a stamped
// view update to the others 20 times a second for five seconds. Each client
// asks the master for its room and plays on the game server it names; the
// server has range(1) game servers, or with 0 one per core, at most eight.
void BM_ClientsAt20Hz(benchmark::State& state) {
  const int clients = int(state.range(0));
  constexpr int kThreads = 4, kPerRoom = 10;
  servers::room::RoomServerConfig config = BenchConfig();
  config.maxCcu = config.maxConnections = 4000;
  config.maxConnectionsPerAddress = 4000;
  const size_t workers =
      state.range(1) > 0 ? size_t(state.range(1)) : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  ServerThread server(config, workers);
  std::vector<int64_t> stamps;
  double seconds = 0;
  bool failed = false;
  for (auto _ : state) {
    std::vector<std::vector<int64_t>> perThread(kThreads);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false}, bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        const int first = clients * t / kThreads, n = clients * (t + 1) / kThreads - first;
        Crowd crowd(size_t(std::max(0, n)));
        crowd.timeoutMs = 60000;
        // One thread's clients log in at a time, the others' serviced meanwhile.
        while (ready < t) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string prefix = "c" + std::to_string(t) + "_";
        auto room = [&](size_t i) { return Value("r" + std::to_string((first + int(i)) / kPerRoom)); };
        const bool placed =
            crowd.LogIn(server.runner.config().MasterAddress(), prefix) && crowd.Call(226, [&](size_t i) {
              return ParameterTable{{255, room(i)}, {215, B(1)}};
            });
        if (placed) crowd.Disconnect();
        const bool in = placed && crowd.LogIn("", prefix) &&
                        crowd.Call(226, [&](size_t i) {
                          return ParameterTable{{255, Value("r" + std::to_string((first + int(i)) / kPerRoom))},
                                                {215, B(1)},
                                                {249, Value(Hashtable{{B(255), Value("n")}})}};
                        });
        bad = bad || !in;
        ++ready;
        while (!go) crowd.Service();
        for (auto& l : crowd.listeners) l->stamps = &perThread[size_t(t)];
        const auto began = std::chrono::steady_clock::now();
        auto next = began;
        while (Seconds(began) < 5.0) {
          if (std::chrono::steady_clock::now() >= next) {
            next += std::chrono::milliseconds(50);
            Hashtable content = *Content().TryGet<Hashtable>();
            content.Set(B(1), Value(NowUs()));
            const ParameterTable raise{{244, B(7)}, {245, Value(std::move(content))}};
            for (auto& p : crowd.peers) p->SendOperation(253, raise, SendFlags{false, 0, false});
          }
          crowd.Service();
        }
        for (auto& l : crowd.listeners) l->stamps = nullptr;
        crowd.Disconnect();
      });
    }
    while (ready < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    go = true;
    for (auto& t : threads) t.join();
    failed = bad;
    seconds = 5.0;
    for (const auto& part : perThread) stamps.insert(stamps.end(), part.begin(), part.end());
  }
  if (failed) return state.SkipWithError("the clients did not all log in and join");
  if (stamps.empty()) return state.SkipWithError("nothing was delivered");
  std::sort(stamps.begin(), stamps.end());
  const auto at = [&](double q) { return double(stamps[size_t(q * double(stamps.size() - 1))]) / 1000.0; };
  state.counters["deliveries/s"] = double(stamps.size()) / seconds;
  state.counters["expected/s"] = double(clients) * (kPerRoom - 1) * 20;
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["workers"] = double(workers);
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// The process's growth for 1,000 idle logged-in game connections, server and
// client side together (the clients run in this process): an upper bound of
// the server's share.
void BM_MemoryPerIdleConnection(benchmark::State& state) {
  constexpr int kIdle = 1000;
  servers::room::RoomServerConfig config = BenchConfig();
  config.maxCcu = config.maxConnections = 4000;
  config.maxConnectionsPerAddress = 4000;
  ServerThread server(config);
  double perConnection = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    Crowd idle(kIdle);
    if (!idle.LogIn(server.runner.config().GameAddress(), "idle")) return state.SkipWithError("no login");
    for (int settle = 0; settle < 100; ++settle) {
      idle.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    perConnection = double(ResidentBytes() - before) / kIdle;
    idle.Disconnect();
  }
  state.counters["bytes/conn"] = perConnection;
}

BENCHMARK(BM_RawEnetRelay16)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RoomRelay16)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RoomRelay16DecodingClients)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RoundTripWithIdleRooms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_IdleCpuBesideLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ClientsAt20Hz)
    ->ArgNames({"clients", "workers"})
    ->Args({200, 0})
    ->Args({800, 0})
    ->Args({1600, 0})
    ->Args({1600, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_MemoryPerIdleConnection)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EncodePropertyTable);
BENCHMARK(BM_DecodePropertyTable);
BENCHMARK(BM_CopyPropertyTableBytes);

}  // namespace
