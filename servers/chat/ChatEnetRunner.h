#pragma once
// Runs a ChatServer over ENet on one port: Start() binds (port 0 is picked by
// the system), Run() serves on the calling thread until Stop() (any thread),
// StartThread() runs it on a thread of its own until the runner is destroyed.
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "servers/chat/ChatServer.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace servers::chat {

class ChatEnetRunner {
 public:
  explicit ChatEnetRunner(ChatServerConfig config);
  ~ChatEnetRunner();
  ChatEnetRunner(const ChatEnetRunner&) = delete;
  ChatEnetRunner& operator=(const ChatEnetRunner&) = delete;

  bool Start();  // false when the port cannot be bound (logged)
  void Run();
  void Stop() { stop_.store(true); }
  bool StartThread();
  uint16_t port() const { return config_.port; }
  std::string Address() const { return config_.bind + ":" + std::to_string(config_.port); }

 private:
  void Shutdown();
  // A packet to `conn` of `bytes` was acknowledged or discarded.
  static void Delivered(ENetPacket* packet);

  ChatServerConfig config_;
  sdk::realtime::SteadyClock clock_;
  std::unique_ptr<ChatServer> server_;
  ENetHost* host_ = nullptr;
  std::map<int, ENetPeer*> peers_;
  std::map<int, size_t> queued_;  // bytes sent to a connection and not yet acknowledged
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int nextConn_ = 1;
};

}  // namespace servers::chat
