#include "servers/backend/RequestGate.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "servers/backend/BackendTesting.h"

namespace servers::backend {
namespace {

using State = RequestHead::State;

TEST(RequestHead, ReadsTheLengthAndWhetherTheSenderWaitsForContinue) {
  struct Case {
    const char* bytes;
    State state;
    size_t head, body;
    bool expect;
  } cases[] = {
      {"POST /s HTTP/1.1\r\nContent-Length: 5\r\n\r\nab", State::complete, 39, 5, false},
      {"POST /s HTTP/1.1\r\ncontent-length:12\r\nExpect: 100-continue\r\n\r\n", State::complete, 61, 12, true},
      {"GET /packs/a HTTP/1.1\r\nHost: x\r\n\r\n", State::complete, 34, 0, false},
      {"POST /s HTTP/1.1\r\nHost: x\r\n", State::incomplete, 0, 0, false},
      {"POST /s HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", State::bad, 0, 0, false},
      {"POST /s HTTP/1.1\r\nContent-Length: -5\r\n\r\n", State::bad, 0, 0, false},
      {"POST /s HTTP/1.1\r\nContent-Length: 99999999999999\r\n\r\n", State::bad, 0, 0, false},
      {"POST /s HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", State::bad, 0, 0, false},
      {"garbage\r\n\r\n", State::bad, 0, 0, false},
  };
  for (const Case& c : cases) {
    const RequestHead h = ReadRequestHead(c.bytes, 1024);
    EXPECT_EQ(h.state, c.state) << c.bytes;
    if (c.state != State::complete) continue;
    EXPECT_EQ(h.headBytes, c.head) << c.bytes;
    EXPECT_EQ(h.bodyBytes, c.body) << c.bytes;
    EXPECT_EQ(h.expectContinue, c.expect) << c.bytes;
  }
  EXPECT_EQ(ReadRequestHead(std::string(2000, 'a'), 1024).state, State::bad) << "a head that never ends";
}

// Sockets that send a request's head one line every two seconds, for at most
// `rounds` lines or until told to stop.
class SlowSenders {
 public:
  SlowSenders(int port, int count, int rounds) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        continue;
      }
      Send(fd, "POST /mainScript.php HTTP/1.1\r\n");
      fds_.push_back(fd);
    }
    thread_ = std::thread([this, rounds] {
      for (int r = 0; r < rounds && !stop_; ++r) {
        for (int i = 0; i < 20 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int fd : fds_) Send(fd, "X-Slow: " + std::to_string(r) + "\r\n");
      }
    });
  }
  ~SlowSenders() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) ::close(fd);
  }
  size_t count() const { return fds_.size(); }

 private:
  static void Send(int fd, const std::string& text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// 200 connections trickling their heads in hold no worker: every player's
// login is still answered while they are open.
TEST(RequestGate, SlowSendersCostThemselvesAlone) {
  testing::TestBackend backend;
  ASSERT_TRUE(backend.started());
  SlowSenders slow(backend.server().port(), 200, 4);
  ASSERT_EQ(slow.count(), 200u);
  for (int i = 0; i < 10; ++i) {
    httplib::Client client("127.0.0.1", backend.server().port());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const testing::Fields login = {{"age", "0"},          {"b", "1079"},       {"pt", "Android"},
                                   {"requestCode", "1"},  {"secret", "s"},     {"session_key", ""},
                                   {"sex", "0"},          {"sn", "mobile"},    {"snt", "mobile"},
                                   {"uid", "mob@p" + std::to_string(i)},       {"v", "2.7.0"}};
    const auto res = client.Post("/mainScript.php", testing::SignedBody(login), "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << "login " << i << " got no answer while slow senders were connected";
    EXPECT_EQ(testing::ReadSegments(res->body).value_or(std::vector<testing::Segment>{}).size(), 2u) << i;
  }
}

// A request whose head never ends, or that is over the size limit, is answered
// and closed at once; the next request is served.
TEST(RequestGate, RefusesUnreadableAndOversizedRequests) {
  testing::TestBackend backend;
  ASSERT_TRUE(backend.started());
  httplib::Client client("127.0.0.1", backend.server().port());
  const auto big = client.Post("/mainScript.php", std::string(65 * 1024, 'a'), "application/x-www-form-urlencoded");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->body, "error:size");
  httplib::Headers chunked = {{"Transfer-Encoding", "chunked"}};
  const auto odd = client.Post("/mainScript.php", chunked, "a=1", "application/x-www-form-urlencoded");
  EXPECT_TRUE(!odd || odd->status == 400);
  EXPECT_EQ(backend.PostRaw("requestCode=1"), "error:sig");
}

}  // namespace
}  // namespace servers::backend
