#include "servers/backend/RequestGate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace servers::backend {

namespace {

using Clock = std::chrono::steady_clock;

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<size_t> Decimal(std::string_view s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  size_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n;
}

// Sends all of `data` before `deadline`; false when the peer is gone or too
// slow, or the gate stops.
bool SendAll(int fd, std::string_view data, Clock::time_point deadline, const std::atomic<bool>& stopping) {
  while (!data.empty() && !stopping) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000))) < 0 && errno != EINTR) return false;
    if (!(p.revents & POLLOUT)) {
      if (p.revents & (POLLERR | POLLHUP)) return false;
      continue;
    }
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return data.empty();
}

std::string Answer(const char* status, std::string_view body) {
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

}  // namespace

RequestHead ReadRequestHead(std::string_view bytes, size_t maxHead) {
  RequestHead head;
  const size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (bytes.size() > maxHead) head.state = RequestHead::State::bad;
    return head;
  }
  head.headBytes = end + 4;
  if (head.headBytes > maxHead) {
    head.state = RequestHead::State::bad;
    return head;
  }
  bool sized = false;
  size_t at = bytes.find("\r\n");
  const std::string_view requestLine = bytes.substr(0, at);
  if (requestLine.find(' ') == std::string_view::npos) {
    head.state = RequestHead::State::bad;
    return head;
  }
  while (at < end) {
    const size_t from = at + 2, to = bytes.find("\r\n", from);
    const std::string_view line = bytes.substr(from, to - from);
    const size_t colon = line.find(':');
    const std::string_view name = colon == std::string_view::npos ? line : line.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? std::string_view() : Trim(line.substr(colon + 1));
    if (SameText(name, "Content-Length")) {
      const auto n = Decimal(value);
      if (!n || sized) return {RequestHead::State::bad};
      sized = true;
      head.bodyBytes = *n;
    } else if (SameText(name, "Transfer-Encoding")) {
      return {RequestHead::State::bad};
    } else if (SameText(name, "Expect") && SameText(value, "100-continue")) {
      head.expectContinue = true;
      head.expectLine = from;
      head.expectLineBytes = to + 2 - from;
    }
    at = to;
  }
  head.state = RequestHead::State::complete;
  return head;
}

struct RequestGate::Impl {
  GateLimits limits;
  int backPort = 0;
  int listenFd = -1, wake[2] = {-1, -1};
  int port = 0;
  std::atomic<bool> stopping{false};
  std::thread reader;
  std::vector<std::thread> workers;

  struct Reading {
    int fd = -1;
    Clock::time_point since;
    std::string bytes;
    bool continued = false;  // "100 Continue" sent
  };
  std::list<Reading> reading;  // oldest first; the reader thread's alone

  struct Ready {
    int fd = -1;
    std::string request;
  };
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Ready> queue;
  size_t dropped = 0, late = 0;  // the reader thread's, for the log

  void ReadLoop();
  void Accept();
  // False when the connection is done with (handed on, answered or dropped).
  bool ReadFrom(Reading& r);
  void Work();
  std::optional<std::string> AskBehind(const std::string& request);
  void Hand(Reading& r, const RequestHead& head);
};

RequestGate::RequestGate(GateLimits limits, int backPort) : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->backPort = backPort;
}

RequestGate::~RequestGate() { Stop(); }

int RequestGate::port() const { return impl_->port; }

bool RequestGate::Start(const std::string& host, int port) {
  Impl& s = *impl_;
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  if (s.listenFd < 0 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
      ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s.listenFd, 512) != 0 ||
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(s.wake, O_CLOEXEC) != 0) {
    engine::Log::Error("backend: cannot listen on " + host + ":" + std::to_string(port));
    if (s.listenFd >= 0) ::close(s.listenFd);
    s.listenFd = -1;
    return false;
  }
  s.port = ntohs(addr.sin_port);
  s.reader = std::thread([this] { impl_->ReadLoop(); });
  for (size_t i = 0; i < std::max<size_t>(1, s.limits.workers); ++i)
    s.workers.emplace_back([this] { impl_->Work(); });
  return true;
}

void RequestGate::Stop() {
  Impl& s = *impl_;
  if (!s.reader.joinable()) return;
  s.stopping = true;
  (void)!::write(s.wake[1], "x", 1);
  s.reader.join();
  s.ready.notify_all();
  for (std::thread& t : s.workers) t.join();
  s.workers.clear();
  for (Impl::Ready& r : s.queue) ::close(r.fd);
  s.queue.clear();
  for (Impl::Reading& r : s.reading) ::close(r.fd);
  s.reading.clear();
  ::close(s.listenFd);
  ::close(s.wake[0]);
  ::close(s.wake[1]);
  s.listenFd = s.wake[0] = s.wake[1] = -1;
}

void RequestGate::Impl::ReadLoop() {
  std::vector<pollfd> fds;
  std::vector<std::list<Reading>::iterator> of;
  while (!stopping) {
    fds.assign({{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}});
    of.clear();
    for (auto it = reading.begin(); it != reading.end(); ++it) {
      fds.push_back({it->fd, POLLIN, 0});
      of.push_back(it);
    }
    if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (!ReadFrom(*of[i - 2])) reading.erase(of[i - 2]);
    }
    // The whole request within the deadline, however it trickles in.
    const auto now = Clock::now();
    while (!reading.empty() && now - reading.front().since > limits.readDeadline) {
      ::close(reading.front().fd);
      reading.pop_front();
      ++late;
    }
    if (fds[0].revents & POLLIN) Accept();
    if (late + dropped > 0) {
      engine::Log::Warning("backend: " + std::to_string(late) + " connections too slow with their request and " +
                           std::to_string(dropped) + " dropped for newer ones, closed");
      late = dropped = 0;
    }
  }
}

void RequestGate::Impl::Accept() {
  for (int n = 0; n < 256; ++n) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // At the bound, the connection reading longest makes room: it is the likeliest to be slow.
    if (reading.size() >= limits.maxConnections) {
      ::close(reading.front().fd);
      reading.pop_front();
      ++dropped;
    }
    reading.push_back({fd, Clock::now(), {}, false});
  }
}

bool RequestGate::Impl::ReadFrom(Reading& r) {
  char buffer[8192];
  const ssize_t n = ::recv(r.fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) {
    ::close(r.fd);
    return false;
  }
  r.bytes.append(buffer, static_cast<size_t>(n));
  const RequestHead head = ReadRequestHead(r.bytes, limits.maxHeadBytes);
  const auto answerAndClose = [&](const char* status, std::string_view body) {
    const std::string answer = Answer(status, body);
    (void)::send(r.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(r.fd);
    return false;
  };
  if (head.state == RequestHead::State::bad) return answerAndClose("400 Bad Request", "");
  if (head.state == RequestHead::State::incomplete) return true;
  // The script's own answer to a body over the limit, which the client shows as a server error.
  if (head.bodyBytes > limits.maxBodyBytes) return answerAndClose("200 OK", "error:size");
  if (r.bytes.size() < head.headBytes + head.bodyBytes) {
    if (head.expectContinue && !r.continued) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      (void)::send(r.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
      r.continued = true;
    }
    return true;
  }
  Hand(r, head);
  return false;
}

void RequestGate::Impl::Hand(Reading& r, const RequestHead& head) {
  std::string request = r.bytes.substr(0, head.headBytes + head.bodyBytes);  // one request per connection
  if (head.expectContinue) request.erase(head.expectLine, head.expectLineBytes);
  {
    std::lock_guard lock(mutex);
    queue.push_back({r.fd, std::move(request)});
  }
  ready.notify_one();
}

void RequestGate::Impl::Work() {
  for (;;) {
    Ready job;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return stopping || !queue.empty(); });
      if (stopping) return;
      job = std::move(queue.front());
      queue.pop_front();
    }
    // Back to blocking for the answer, which a slow reader gets within its own deadline.
    ::fcntl(job.fd, F_SETFL, ::fcntl(job.fd, F_GETFL) & ~O_NONBLOCK);
    const std::optional<std::string> answer = AskBehind(job.request);
    SendAll(job.fd, answer ? *answer : Answer("502 Bad Gateway", ""), Clock::now() + limits.writeDeadline, stopping);
    ::close(job.fd);
  }
}

// The server behind answers one request per connection and then closes it.
std::optional<std::string> RequestGate::Impl::AskBehind(const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(backPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  const auto deadline = Clock::now() + limits.writeDeadline;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            SendAll(fd, request, deadline, stopping);
  char buffer[16384];
  while (ok) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int polled = left <= 0 || stopping ? -1 : ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (polled == 0) continue;
    if (polled < 0) {
      ok = false;
      break;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) ok = errno == EINTR;
    else answer.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return answer;
}

}  // namespace servers::backend
