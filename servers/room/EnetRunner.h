#pragma once
// Runs a RoomServer over ENet: one host per role (and the alternative
// ports when asked), PING datagrams answered in the hosts' intercept hook,
// Tick every 10 ms. Start() binds; Run() serves on the calling thread until
// Stop() (any thread, signal handlers included).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "servers/room/RoomServer.h"

struct _ENetHost;
struct _ENetPeer;

namespace servers::room {

class EnetRunner {
 public:
  struct Options {
    std::string bind = "0.0.0.0";
    bool altPorts = false;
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
  void Serve(int waitMs);
  void Queued(_ENetHost* host);  // something waits to be flushed on `host`
  void Shutdown();

  RoomServerConfig config_;
  Options options_;
  sdk::realtime::SteadyClock clock_;
  std::unique_ptr<RoomServer> server_;
  std::vector<std::unique_ptr<Host>> hosts_;
  std::unordered_map<int, _ENetPeer*> peerOf_;  // every role's connections
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int nextConn_ = 1;
};

}  // namespace servers::room
