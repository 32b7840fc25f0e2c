#pragma once
// Runs a RoomServer over ENet: one host per role (and the alternative
// ports when asked), PING datagrams answered in the hosts' intercept hook,
// Tick every 10 ms. Start() binds; Run() serves on the calling thread until
// Stop() (any thread, signal handlers included).
//
// With several workers, worker 0 (the calling thread) serves the name and
// master hosts and the first game host, each further worker a game host of
// its own on a thread of its own; the core runs under one lock, and what it
// sends to another worker's connection waits in that worker's outbox. A
// failure in the core on one connection's event drops that connection; any
// other failure of a worker stops the runner. Both are logged.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "servers/room/RoomServer.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace servers::room {

class EnetRunner {
 public:
  struct Options {
    std::string bind = "0.0.0.0";
    bool altPorts = false;
    size_t workers = 1;  // game servers, each on a thread and port of its own
  };

  // Ports of `config` that are 0 are picked by the system; config() then
  // holds the ports actually bound.
  EnetRunner(RoomServerConfig config, Options options);
  ~EnetRunner();
  EnetRunner(const EnetRunner&) = delete;
  EnetRunner& operator=(const EnetRunner&) = delete;

  bool Start();  // false when a port cannot be bound (logged)
  void Run();
  void Stop() { stop_.store(true); }
  // Start, then Run on a thread of its own until the runner is destroyed.
  bool StartThread();

  const RoomServerConfig& config() const { return config_; }

 private:
  struct Host;
  struct Worker;
  struct Peer {
    _ENetPeer* peer = nullptr;
    size_t worker = 0;
  };
  // The hosts of every role and game server; false when one cannot be bound (logged).
  bool OpenHosts(size_t workers);
  // A host on `*port` (0: one the system picks, written back) or else on `fixed`.
  bool Listen(uint16_t* port, uint16_t fixed, Role role, size_t worker);
  // The core's sends and kicks, to this thread's peers at once, to another worker's through its outbox.
  void ConnectOutputs();
  void Work(size_t worker);
  void Serve(Worker& w, int waitMs);
  // One event of `h` taken to the core; under `core_`.
  void Handle(Host& h, Worker& w, _ENetEvent& e);
  void Queued(_ENetHost* host);  // something waits to be flushed on `host`
  // What the core sent to `w`'s connections from other threads; under `core_`.
  void DrainOutbox(Worker& w);
  // Drops `w`'s connections whose send queue is past its bounds; takes `core_`.
  void DropBackedUp(Worker& w);
  void Shutdown(Worker& w);

  RoomServerConfig config_;
  Options options_;
  sdk::realtime::SteadyClock clock_;
  std::unique_ptr<RoomServer> server_;
  std::vector<std::unique_ptr<Host>> hosts_;
  std::vector<std::unique_ptr<Worker>> workers_;
  // Held while the core runs; guards it, `peerOf_`, `nextConn_` and the outboxes.
  std::mutex core_;
  std::unordered_map<int, Peer> peerOf_;  // every role's connections
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int nextConn_ = 1;
};

}  // namespace servers::room
