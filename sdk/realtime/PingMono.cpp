/*
 * Sends one UDP datagram with a fresh id and lets the caller poll for its echo without blocking.
 * StartPing opens the socket, Done reads from it, and Dispose closes it and may be called
 * repeatedly.
 */
#include "sdk/realtime/PingMono.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "sdk/realtime/Transport.h"

namespace sdk::realtime {
namespace {
// Shared by all pings, and atomic so that they can start on different threads.
std::atomic<uint32_t> nextId{1};
}

bool PingMono::StartPing(const std::string& ip) {
  // Closes the socket of an earlier attempt, so one object can be reused.
  Dispose();
  Successful = false;
  done_ = false;
  id_ = nextId++;
  const TransportHooks hooks = GetTransportHooks();
  if (hooks.pingAnswers) {
    // With the hook set no socket is opened, and an unanswered ping still counts as started.
    if (hooks.pingAnswers(ip, Port)) done_ = Successful = true;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(Port);
  if (getaddrinfo(ip.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return false;
  socket_ = ::socket(found->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  bool sent = false;
  if (socket_ >= 0) {
    const uint8_t message[8] = {'V', 'X', 'P', 'G', uint8_t(id_ >> 24), uint8_t(id_ >> 16), uint8_t(id_ >> 8),
                                uint8_t(id_)};
    sent = ::connect(socket_, found->ai_addr, found->ai_addrlen) == 0 &&
           ::send(socket_, message, sizeof message, 0) == ssize_t(sizeof message);
  }
  freeaddrinfo(found);
  if (!sent) Dispose();
  return sent;
}

bool PingMono::Done() {
  if (done_ || socket_ < 0) return done_;
  // Larger than the echo, so a longer datagram shows up as n above 8 and is skipped.
  uint8_t reply[16];
  for (;;) {
    const ssize_t n = ::recv(socket_, reply, sizeof reply, 0);
    if (n < 0) return false;  // nothing yet, or the port is closed (never done)
    const uint8_t expected[8] = {'V', 'X', 'P', 'G', uint8_t(id_ >> 24), uint8_t(id_ >> 16), uint8_t(id_ >> 8),
                                 uint8_t(id_)};
    if (n == 8 && std::memcmp(reply, expected, 8) == 0) {
      done_ = Successful = true;
      return true;
    }
  }
}

void PingMono::Dispose() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

}  // namespace sdk::realtime
