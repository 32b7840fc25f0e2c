/*
 * Parses "host:port" addresses and holds the process-wide transport hooks, which are set and read
 * under one mutex.
 */
#include "sdk/realtime/Transport.h"

#include <charconv>
#include <mutex>

namespace sdk::realtime {
namespace {
std::mutex hooksMutex;
TransportHooks& hooks() {
  static TransportHooks h;
  return h;
}
}  // namespace

std::optional<HostPort> ParseAddress(const std::string& address) {
  HostPort out;
  size_t colon;
  if (!address.empty() && address[0] == '[') {
    const size_t close = address.find(']');
    if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') return std::nullopt;
    out.host = address.substr(1, close - 1);
    if (out.host.empty()) return std::nullopt;
    colon = close + 1;
  } else {
    // The last colon splits off the port, so "::1:5" leaves "::1" as host and is rejected below.
    colon = address.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    out.host = address.substr(0, colon);
    if (out.host.find(':') != std::string::npos) return std::nullopt;  // IPv6 needs brackets
  }
  const char* first = address.data() + colon + 1;
  const char* last = address.data() + address.size();
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(first, last, port);
  // Parsing stops at the first character that is not a digit, so end must equal last: "1x" fails.
  // The wider unsigned type lets 65536 be seen and refused instead of wrapping to 0.
  if (ec != std::errc() || end != last || first == last || port == 0 || port > 65535) return std::nullopt;
  out.port = uint16_t(port);
  return out;
}

void SetTransportHooks(TransportHooks h) {
  std::lock_guard lock(hooksMutex);
  hooks() = std::move(h);
}

// Returns a copy, so callers can run the hooks without holding the mutex.
TransportHooks GetTransportHooks() {
  std::lock_guard lock(hooksMutex);
  return hooks();
}

}  // namespace sdk::realtime
