#pragma once
// A small real SmartFox server for development and tests: one thread polls
// every TCP session on 127.0.0.1. Zones are made on first login; rooms live in
// groups; the extension "sfspun" relays events ("rpc", stored events sent as
// "rpcs"), compares and sets room variables ("cas"), tells the clock ("tck"),
// joins or creates rooms ("joc"), closes and opens rooms ("opn") and sets up
// buddy lists ("buds").
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/value/Hashtable.h"

namespace servers::smartfox {

class SmartFoxServer {
 public:
  // Answers an empty text to accept a login, else the error message.
  using LoginCheck = std::function<std::string(const std::string& zone, const std::string& user,
                                               const engine::Hashtable& params)>;

  SmartFoxServer();
  ~SmartFoxServer();
  SmartFoxServer(const SmartFoxServer&) = delete;
  SmartFoxServer& operator=(const SmartFoxServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: the system picks) and starts the thread.
  bool Start(uint16_t port = 0);
  uint16_t Port() const { return port_; }
  void Stop();
  // Set before Start.
  void SetLoginCheck(LoginCheck check) { loginCheck_ = std::move(check); }
  // Sessions from one address at a time, and how long a session may stay
  // without a login before it is closed. Set before Start.
  void SetLimits(int maxSessionsPerAddress, int loginTimeoutMs) {
    maxPerAddress_ = maxSessionsPerAddress;
    loginTimeoutMs_ = loginTimeoutMs;
  }
  // Sends raw bytes to every logged-in session (tests of bad input).
  void SendRawToAll(std::span<const uint8_t> bytes);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  LoginCheck loginCheck_;
  int maxPerAddress_ = 64;
  int loginTimeoutMs_ = 5000;
};

}  // namespace servers::smartfox
