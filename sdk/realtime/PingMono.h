#pragma once
// A region ping: "VXPG" + a u32 id by UDP to ip:Port, done when the same
// eight bytes come back. Without an echo it is never done; the caller's time
// limit ends the attempt.
#include <cstdint>
#include <string>

namespace sdk::realtime {

class PingMono {
 public:
  static inline uint16_t Port = 5055;

  PingMono() = default;
  ~PingMono() { Dispose(); }
  PingMono(const PingMono&) = delete;
  PingMono& operator=(const PingMono&) = delete;

  // False when the address does not resolve or no socket can be made.
  bool StartPing(const std::string& ip);
  // Polls for the echo.
  bool Done();
  bool Successful = false;
  void Dispose();

 private:
  int socket_ = -1;
  uint32_t id_ = 0;
  bool done_ = false;
};

}  // namespace sdk::realtime
