// A back end that answers with whatever it likes must not crash, leak or hang
// the client.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/base/Log.h"
#include "engine/http/LocalServer.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

using testing::ClientFixture;

class HostileBackendTest : public ClientFixture {
 protected:
  // One answered request, so that later failures no longer probe the fallback domains.
  void SucceedOnce() {
    bool done = false;
    ss->Request(8, {}, ServerCallback([&](const std::string&) { done = true; }), true);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    backend.Clear();
  }
  static void ExpectNoLineHolds(const engine::LogCapture& log, const std::string& secret) {
    for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
  }
};

std::string Nested(size_t depth) { return std::string(depth, '[') + "5" + std::string(depth, ']'); }

TEST_F(HostileBackendTest, ADeepBackOffFileDropsTheRequest) {
  SucceedOnce();
  const std::string ddos = R"({"active":"true","delay":)" + Nested(1000000) + "}";
  std::atomic<int> posts{0};
  backend.Answer([&](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET") {
      res.set_content(ddos, "application/json");
    } else {
      ++posts;
      res.status = 503;
    }
  });
  engine::LogCapture log;
  auto waiter = ss->CoRequest(15, {}, 30);
  ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
  EXPECT_TRUE(waiter->failed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ddos.json is no JSON object (JSON nested deeper than 64 levels)"));
  StepFor(6);
  EXPECT_EQ(posts.load(), 1);
}

TEST_F(HostileBackendTest, MalformedCutOrDeepJsonFailsTheWaiter) {
  SucceedOnce();
  ss->secret_token = "tok1001";
  const std::string withToken = R"({"token":"tok1001","a":[1,2,3]})";
  // Content-Length says 12 bytes: the client reads {"token":"to and not the rest.
  engine::testing::RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n"
                                 "Connection: close\r\n\r\n" + withToken);
  struct Case {
    const char* name;
    std::string body;  // empty: the cut answer of the raw server
  } cases[] = {
      {"malformed", R"({"token":"tok1001", oops})"},
      {"short Content-Length", ""},
      {"too deep", "{\"token\":\"tok1001\",\"a\":" + Nested(100000) + "}"},
  };
  const std::string address = ss->phpServer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    ss->phpServer = c.body.empty() ? cut.Url("/game/") : address;
    backend.AnswerWith(c.body);

    bool called = false;
    std::string failure;
    ss->RequestAuto(2, {}, AnswerCallback(JSONServerCallback([&](const nlohmann::json&) { called = true; })), -1,
                    [&](const std::string& e) { failure = e; }, 30);
    auto waiter = ss->CoRequest(1401, {}, 30);
    ASSERT_TRUE(RunUntil([&] { return !failure.empty() && waiter->done(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(failure, "malformed answer");
    EXPECT_TRUE(waiter->failed);
    EXPECT_FALSE(waiter->ans.has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Request 2: the answer is no JSON"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Request 1401: the answer is no JSON"));
    ExpectNoLineHolds(log, "tok1001");
  }
  EXPECT_GE(cut.connections(), 2);
}

TEST_F(HostileBackendTest, PostsFollowNoRedirect) {
  SucceedOnce();
  std::atomic<int> elsewhere{0};
  engine::testing::LocalServer other;
  other.server().Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++elsewhere;
    res.set_content("{\"stolen\":1}", "text/plain");
  });
  other.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++elsewhere;
    res.set_content("{\"stolen\":1}", "text/plain");
  });
  struct Case {
    int status;
    std::string location;
  } cases[] = {
      {307, "http://localhost:" + std::to_string(other.port()) + "/steal"},
      {302, "http://localhost:" + std::to_string(other.port()) + "/steal"},
      {308, other.Url("/steal")},
      {307, "/game/again.php"},  // the same host: still refused
  };
  ss->secret_token = "tok1001";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.location);
    backend.Answer([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_header("Location", c.location);
      res.set_content("{\"moved\":1}", "text/plain");
    });
    bool called = false;
    std::string failure;
    ss->RequestAuto(7, {{"secret", "s3cr3t"}}, AnswerCallback(ServerCallback([&](const std::string&) { called = true; })),
                    -1, [&](const std::string& e) { failure = e; }, 30);
    ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(failure, "Redirect refused (HTTP/1.1 " + std::to_string(c.status) + "): a form post follows no redirect");
    EXPECT_EQ(backend.Count("POST"), 1u);  // an HTTP error: not resent
    backend.Clear();
  }
  EXPECT_EQ(elsewhere.load(), 0);

  // Without a failure callback the link-error screen takes it.
  auto waiter = ss->CoRequest(9, {}, 30);
  ASSERT_TRUE(RunUntil([&] { return screens->isError; }));
  EXPECT_FALSE(waiter->ans.has_value());
  EXPECT_EQ(elsewhere.load(), 0);
}

}  // namespace
}  // namespace vexel
