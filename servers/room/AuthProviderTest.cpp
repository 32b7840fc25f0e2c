/*
 * Checks the providers from query parsing up to logins over real connections, with an HTTP service
 * run inside the test process. The service tests bind a port first, serve it on a second thread,
 * point a URL provider at it, and stop and join that thread at the end. One of them blocks the
 * service on purpose to fill the pool and its queue. The last test is about the transport instead:
 * acknowledgements sent from a background thread while events flow.
 */
#include "servers/room/AuthProvider.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "sdk/realtime/BackgroundCalls.h"
#include "servers/room/TestWorld.h"

namespace servers::room::testing {
namespace {

TEST(AuthProvider, QueryParametersAreDecoded) {
  EXPECT_EQ(QueryParameter("id=a%20b&uid=2", "id"), "a b");
  EXPECT_EQ(QueryParameter("id=a&uid=2", "uid"), "2");
  EXPECT_EQ(QueryParameter("id=a&uid=2", "token"), "");
  // A malformed escape stays as written, while the plus after it still becomes a space.
  EXPECT_EQ(QueryParameter("x=%zz+", "x"), "%zz ");
}

// A provider at a URL: the answer's user id, nick and data reach the client;
// a refusal, an answer that is not JSON or is nested too deep, and an "ok"
// that is no boolean give 32755.
TEST(AuthProvider, UrlProviderAgainstALocalService) {
  httplib::Server service;
  service.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("id");
    if (id == "broken") return res.set_content("not json", "text/plain");
    // The brackets are balanced, so the depth is the only thing wrong with this answer.
    if (id == "deep") return res.set_content(R"({"ok": true, "data": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                                               "application/json");
    if (id == "odd") return res.set_content(R"({"ok": "yes", "userId": "u-odd"})", "application/json");
    if (id == "refused") return res.set_content(R"({"ok": false, "message": "no such user"})", "application/json");
    res.set_content(R"({"ok": true, "userId": "u-)" + id + R"(", "nick": "Nick", "data": {"lua": "x", "n": 2}})",
                    "application/json");
  });
  // The system picks the port, and binding before the thread starts makes it known in time for the
  // provider's URL.
  const int port = service.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { service.listen_after_bind(); });

  RoomServerConfig config = LocalWorld::LocalConfig();
  config.auth = MakeUrlProvider("http://127.0.0.1:" + std::to_string(port) + "/auth");
  LocalWorld w(config);
  auto call = [&](const std::string& user) {
    auto c = w.Client();
    EXPECT_TRUE(c->ConnectTo(w.name()));
    EXPECT_TRUE(c->peer().SendOperation(230, Credentials(user), kSealed));
    // The answer comes from a pool thread in its own time, so this polls, sleeping about 2 seconds
    // in all before giving up.
    for (int i = 0; i < 1000 && c->responses.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      c->Settle();
    }
    return c->TakeResponse(230);
  };
  auto ok = call("alice");
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->ReturnCode, 0) << ok->DebugMessage;
  EXPECT_EQ(ok->Parameters.Get(225), Value("u-alice"));
  EXPECT_EQ(ok->Parameters.Get(202), Value("Nick"));
  // The JSON number 2 must arrive as the integer I(2), and the nested table must come through
  // whole.
  EXPECT_EQ(ok->Parameters.Get(245), Value(Hashtable{{Value("lua"), Value("x")}, {Value("n"), I(2)}}));
  auto refused = call("refused");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->ReturnCode, 32755);
  EXPECT_EQ(refused->DebugMessage, "no such user");
  auto broken = call("broken");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->ReturnCode, 32755);
  EXPECT_EQ(broken->DebugMessage, "custom authentication service unavailable");
  // Capturing starts before the login, as the depth error shows up in the log and not in the
  // client's message.
  engine::LogCapture log;
  auto deep = call("deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->ReturnCode, 32755);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "answer is no JSON: JSON nested deeper than 64 levels"));
  // The service does name a user here, but "yes" is a string, so the login is refused all the
  // same.
  auto odd = call("odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->ReturnCode, 32755);
  // Makes listen_after_bind return; without it the join would wait forever.
  service.stop();
  serving.join();
}

// Logins waiting on a slow service take a queue entry, not a thread each: two
// workers and four places, and every login past them is refused at once.
TEST(AuthProvider, UrlProviderCallsOnABoundedPool) {
  // Guards the counter, the release flag and the results, which the service's threads, the pool's
  // threads and the test share.
  std::mutex mutex;
  std::condition_variable changed;
  int inService = 0;
  bool release = false;
  httplib::Server service;
  service.Get("/auth", [&](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex);
    ++inService;
    changed.notify_all();
    // Waiting gives the mutex up, so the second request can get in and be counted. The time limit
    // keeps a failed test from hanging.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    res.set_content(R"({"ok": true, "userId": ")" + req.get_param_value("id") + R"("})", "application/json");
  });
  const int port = service.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { service.listen_after_bind(); });
  std::vector<AuthResult> results;
  {
    auto provider = MakeUrlProvider("http://127.0.0.1:" + std::to_string(port) + "/auth", 2, 4);
    // The callback runs on a pool thread for an accepted login but on this thread for a refused
    // one, so `ask` must not be called with the mutex held.
    const auto ask = [&](int i) {
      AuthRequest r;
      r.getParameters = "id=u" + std::to_string(i);
      provider->Authenticate(r, [&](AuthResult a) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(a));
        changed.notify_all();
      });
    };
    // Both workers must be busy before more is asked; otherwise these two could still hold queue
    // places and the number of refusals would vary.
    ask(0), ask(1);
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inService == 2; }));
    }
    // Eight more logins: 2 to 5 fill the four places, and 6 to 9 are refused.
    for (int i = 2; i < 10; ++i) ask(i);
    {
      std::unique_lock lock(mutex);
      // Refusals are delivered inside `ask` and no accepted login can finish before the release,
      // so exactly the four refusals are here by now.
      EXPECT_EQ(results.size(), 4u) << "the logins past the queue are refused without waiting";
      for (const AuthResult& r : results) EXPECT_EQ(r.message, "custom authentication service busy");
      release = true;
      changed.notify_all();
      // The four refusals plus two logins in service and four queued make 10. Waiting for all of
      // them also keeps the captured locals alive until the last callback has run.
      EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return results.size() == 10; }));
    }
  }
  EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const AuthResult& r) { return r.ok; }), 6);
  service.stop();
  serving.join();
}

// Acknowledgements serviced on the library's thread while the main thread
// sends and dispatches: nothing is lost or doubled.
TEST(AuthProvider, AcknowledgementsFromTheBackgroundThread) {
  EnetWorld w;
  ASSERT_TRUE(w.started());
  auto a = w.Client(), b = w.Client();
  ASSERT_EQ(Enter(w, *a, "alice", 227, "R", Options(4))->ReturnCode, 0);
  ASSERT_EQ(Enter(w, *b, "bob", 226, "R")->ReturnCode, 0);
  const int acks = sdk::realtime::BackgroundCalls::Start(2, [&] {
    a->peer().SendAcksOnly();
    return true;
  });
  // Each event carries its index, so comparing it with the running count below shows a lost,
  // doubled or reordered one.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(b->peer().SendOperation(253, Raise(7, I(i))));
  int got = 0;
  EXPECT_TRUE(b->WaitUntil([&] {
    while (auto e = a->TakeEvent(7, 0)) {
      EXPECT_EQ(e->Parameters.Get(245), I(got));
      ++got;
    }
    return got == 200;
  }, 5000));
  // The background call uses `a`, so it is stopped before the clients go out of scope.
  sdk::realtime::BackgroundCalls::Stop(acks);
}

}  // namespace
}  // namespace servers::room::testing
