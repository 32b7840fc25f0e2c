#pragma once
// The back end's front door: takes every connection on the public port, reads
// each request whole on one thread that waits on all of them at once, within a
// deadline, and only then hands it to the HTTP server behind on 127.0.0.1 and
// relays the answer. A slow sender holds a small buffer, never a worker, so
// slow clients cost themselves alone.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace servers::backend {

// What the bytes read so far say of an HTTP/1.1 request's head.
struct RequestHead {
  enum class State { incomplete, bad, complete } state = State::incomplete;
  size_t headBytes = 0;      // up to and with the blank line
  size_t bodyBytes = 0;      // Content-Length, 0 without one
  bool expectContinue = false;
  size_t expectLine = 0, expectLineBytes = 0;  // the "Expect:" line, to leave out when forwarding
};
// Reads the head of `bytes`: bad when it is longer than `maxHead`, has no
// request line, more than one or an unreadable Content-Length, or a chunked body.
RequestHead ReadRequestHead(std::string_view bytes, size_t maxHead);

struct GateLimits {
  size_t maxConnections = 256;                     // read at once; a new one drops the oldest
  std::chrono::milliseconds readDeadline{10000};   // for the whole request, head and body
  std::chrono::milliseconds writeDeadline{30000};  // for the whole answer
  size_t maxHeadBytes = 16 * 1024;
  size_t maxBodyBytes = 64 * 1024;
  size_t workers = 8;  // requests passed on to the server behind at once
};

class RequestGate {
 public:
  RequestGate(GateLimits limits, int backPort);
  ~RequestGate();
  RequestGate(const RequestGate&) = delete;
  RequestGate& operator=(const RequestGate&) = delete;

  // Listens on host:port (0 picks a free one); false, logged, when it cannot.
  bool Start(const std::string& host, int port);
  void Stop();
  int port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servers::backend
