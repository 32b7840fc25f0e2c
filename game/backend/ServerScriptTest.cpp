/*
 * Runs ServerScript against a scripted HTTP backend and checks its signed POST form, its queue,
 * the routing of answers to callbacks or screens, and what follows a failed request. A test
 * scripts the backend's answer, sends requests and then steps frames with RunUntil or StepFor
 * until a flag or counter shows the outcome. The order matters for POST counts: until a client has
 * had its first answer, a failure probes the fallback domains and can send once more, so the
 * back-off tests get one request answered first. Counters that backend handlers share with a test
 * body are atomic.
 */
#include "game/backend/ServerScript.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "engine/base/Log.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/backend/BackendTesting.h"

namespace vexel {
namespace {

using testing::Backend;
using testing::ClientFixture;
using testing::FakeEmpty;

// Appended to the signed text before hashing, so the expected sig matches only while ServerScript
// signs with this same text.
const std::string kSecret = "a2d3f7e647b1c9540c8293958d869c45";

// Adds the localized texts that the screen checks compare against, and two helpers that bring a
// client past its first answer.
class ServerScriptTest : public ClientFixture {
 protected:
  ServerScriptTest() {
    // The expected screen texts come from this table. The {0} of ban_cheater gets filled in, so
    // the answer "ban" shows "Banned: Server".
    LocalizeUtils::load("key;en\nserver_error;Server error\nban_cheater;Banned: {0}\nui_techwork;Maintenance\n");
  }
  // The table is reached through static calls and so outlives the fixture; without the reset these
  // texts would carry over into later tests.
  ~ServerScriptTest() override { Localize::Reset(); }

  // One answered request, so that later failures no longer probe the fallback domains.
  void SucceedOnce() {
    bool done = false;
    ss->Request(8, {}, ServerCallback([&](const std::string&) { done = true; }), true);
    // A failed ASSERT leaves only this helper, so the calling test would still run on.
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_FALSE(ss->canPingDomains());
    backend.Clear();
  }
  // A client of its own, with one request answered (the back-off file is read
  // once per client, and probes end with the first answer).
  ServerScript& AnsweredClient(const std::string& name) {
    auto& client = world.Spawn(name).AddComponent<ServerScript>();
    client.phpServer = backend.Url("/game/");
    world.Step();
    backend.AnswerWith("ok");
    bool ok = false;
    client.Request(8, {}, ServerCallback([&](const std::string&) { ok = true; }), true);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(RunUntil([&] { return ok; }));
    backend.Clear();
    return client;
  }
};

TEST_F(ServerScriptTest, SendsTheSignedFormWithTokenAndId) {
  ss->secret_token = "tok1001";
  playerId = 1001;
  std::string answer;
  ss->Request(910, {{"box_id", "18"}}, ServerCallback([&](const std::string& a) { answer = a; }), false);
  ASSERT_TRUE(RunUntil([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, "ok");
  auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].path, "/game/mainScript.php");
  // The fields stand in name order with sig last. The case table of the next test shows which text
  // the sig is made from.
  EXPECT_EQ(posts[0].body, "box_id=18&id=1001&requestCode=910&token=tok1001&sig=8a34577d6379c96466d55ed506325349");
  EXPECT_EQ(ServerScript::currentWWW->url(), Address());
}

TEST_F(ServerScriptTest, LeavesOutWhatIsNotSet) {
  // A parameter without a value is dropped, while an empty one stays as "e=". The call's own code
  // 5 wins over a requestCode parameter of 99, but an id parameter of 77 wins over player 1001. A
  // null or empty token and player 0 add no field.
  struct Case {
    std::optional<std::string> token;
    int player;
    RequestParams params;
    std::string signedText, body;
  } cases[] = {
      {std::nullopt, 0, {{"a", "x y"}, {"gone", std::nullopt}, {"e", ""}, {"requestCode", "99"}},
       "a=x ye=requestCode=5", "a=x%20y&e=&requestCode=5"},
      {"", 1001, {}, "id=1001requestCode=5", "id=1001&requestCode=5"},
      {"t", 1001, {{"id", "77"}}, "id=77requestCode=5token=t", "id=77&requestCode=5&token=t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    backend.Clear();
    ss->secret_token = c.token;
    playerId = c.player;
    bool done = false;
    ss->Request(5, c.params, ServerCallback([&](const std::string&) { done = true; }), true);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    auto posts = backend.Hits("POST");
    ASSERT_EQ(posts.size(), 1u);
    // The hash covers the raw pairs joined without "&", the body carries them escaped: "a=x
    // ye=requestCode=5" is signed while "a=x%20y&e=&requestCode=5" is sent.
    EXPECT_EQ(posts[0].body, c.body + "&sig=" + AuxFunc::GetMD5(c.signedText + kSecret));
  }
}

TEST_F(ServerScriptTest, SpecialAnswersOpenScreensInsteadOfCallbacks) {
  // An answer counts as special only while it is shorter than 128 bytes: "error" plus 122 dots is
  // 127 bytes and opens the error screen, one dot more is delivered as data. "ban" must be the
  // whole answer, so "banned" is delivered. An empty screen field means that the text of the
  // screen is not checked.
  struct Case {
    std::string body;
    bool delivered;
    std::string screen;
    bool update, social;
  } cases[] = {
      {"ban", false, "Banned: Server", false, false},
      {"error:maintenance", false, "Maintenance", false, true},
      {"error:v", false, "", true, false},
      {"error:v:2.7.1", false, "", true, false},
      {"error", false, "Server error", false, false},
      {"error:db:down", false, "Server error", false, false},
      {"error" + std::string(122, '.'), false, "Server error", false, false},  // 127 bytes
      {"error" + std::string(123, '.'), true, "", false, false},               // 128 bytes
      {"ban" + std::string(200, ' '), true, "", false, false},
      {"banned", true, "", false, false},
      {"0", true, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 20) + " (" + std::to_string(c.body.size()) + " bytes)");
    // While isError is set a further error is only logged, so a flag left over from the previous
    // case would keep the next screen from opening.
    screens->isError = screens->isBan = false;
    backend.AnswerWith(c.body);
    bool called = false;
    ss->Request(6, {}, ServerCallback([&](const std::string&) { called = true; }), true);
    // The same answer also goes to a waiter, so each case checks both ways of receiving it: the
    // callback above and the waiter's fields.
    auto waiter = ss->CoRequest(1401, {}, 30);
    ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
    Frame();
    EXPECT_EQ(called, c.delivered);
    EXPECT_EQ(waiter->failed, !c.delivered);
    if (c.delivered) {
      EXPECT_EQ(waiter->ans, c.body);
      continue;
    }
    // The waiter gets the raw answer as its error, whereas the screen shows the localized text.
    EXPECT_EQ(waiter->error, c.body);
    FakeEmpty* view = Screen();
    ASSERT_NE(view, nullptr);
    if (!c.screen.empty()) {
      EXPECT_EQ(view->info, c.screen);
    }
    EXPECT_EQ(view->update, c.update);
    EXPECT_EQ(view->social, c.social);
  }
}

TEST_F(ServerScriptTest, ServerErrorDetailIsAddressAndAnswer) {
  engine::LogCapture log;
  backend.AnswerWith("error:db");
  ss->Request(6, {}, ServerCallback([](const std::string&) {}), true);
  ASSERT_TRUE(RunUntil([&] { return screens->isError; }));
  // The second "Server error" is the localized text. The address, a colon and the raw answer
  // follow it.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Server Error: Server error " + Address() + ":error:db"));
}

TEST_F(ServerScriptTest, AnswersReachEachKindOfCallback) {
  // The length is given because a plain C string would end at the first zero byte: 4 leading bytes
  // and 8 characters of text make 12.
  const std::string bytes("\x08\0\0\0{\"tz\":0}", 12);
  backend.Answer([&](const httplib::Request& req, httplib::Response& res) {
    // The trailing "&" keeps code 1 from also matching codes such as 10. It is there in each form
    // because sig comes last.
    if (req.body.find("requestCode=1&") != std::string::npos) {
      res.set_content(bytes, "application/octet-stream");
    } else if (req.body.find("requestCode=2&") != std::string::npos) {
      res.set_content("{\"a\":[1,2]}", "text/plain");
    } else {
      res.set_content("not json", "text/plain");
    }
  });
  std::vector<uint8_t> gotBytes;
  nlohmann::json gotJson;
  bool badJsonCalled = false;
  ss->RequestAuto(1, {}, AnswerCallback(ServerCallbackBytes([&](const std::vector<uint8_t>& b) { gotBytes = b; })),
                  true, nullptr, 30);
  ss->Request(2, {}, JSONServerCallback([&](const nlohmann::json& j) { gotJson = j; }));
  // The answer to code 3 is not JSON, so this callback must not run and the failure shows up only
  // in the log.
  ss->Request(3, {}, JSONServerCallback([&](const nlohmann::json&) { badJsonCalled = true; }));
  engine::LogCapture log;
  auto co = ss->CoRequest(2, {}, 30);
  // No flag tells when code 3 is finished, since its callback stays silent. Waiting for an empty
  // queue with nothing pending makes sure its answer was handled before badJsonCalled is checked.
  ASSERT_TRUE(RunUntil([&] { return !gotBytes.empty() && !gotJson.is_null() && co->done() && ss->queuedCount() == 0 &&
                                    !ss->waitingForAnswer; }));
  EXPECT_EQ(gotBytes, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(gotJson, nlohmann::json::parse("{\"a\":[1,2]}"));
  EXPECT_FALSE(badJsonCalled);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no JSON"));
  // CoRequest parses the answer as well: jdata is set when the text is JSON, and index 1 of [1,2]
  // is 2.
  ASSERT_NE(co->jdata, nullptr);
  EXPECT_EQ((*co->jdata)["a"][1], 2);
}

// A component whose routine sends one request, suspends until it is done and then copies the
// outcome into fields that the test can poll.
struct Matchmaker : engine::Behaviour {
  ServerScript* ss = nullptr;
  // Optional, so that a failed request without an answer can be told from an empty answer.
  std::optional<std::string> answer;
  bool failed = false;
  engine::Routine Ask() {
    auto process = ss->CoRequest(1401, {{"key", "k1"}}, 40);
    // Control comes back here on success and on failure alike, so failed has to be read along with
    // ans.
    co_await process->Wait();
    answer = process->ans;
    failed = process->failed;
  }
};

TEST_F(ServerScriptTest, ARoutineWaitsInPlaceForTheAnswer) {
  auto& holder = world.Spawn("mm");
  engine::DontDestroyOnLoad(holder);  // the link-error screen below replaces the scene
  auto& m = holder.AddComponent<Matchmaker>();
  m.ss = ss;
  backend.AnswerWith("k1");
  m.StartRoutine(m.Ask());
  ASSERT_TRUE(RunUntil([&] { return m.answer.has_value(); }));
  EXPECT_EQ(*m.answer, "k1");

  // A failure resumes the routine too.
  m.answer.reset();
  backend.AnswerWith("", 404);
  m.StartRoutine(m.Ask());
  // The wait is on failed because answer stays empty for a request that ends in 404.
  ASSERT_TRUE(RunUntil([&] { return m.failed; }));
  EXPECT_FALSE(m.answer.has_value());
}

TEST_F(ServerScriptTest, AThrowingCallbackIsLoggedAndTheQueueGoesOn) {
  engine::LogCapture log;
  bool second = false;
  ss->Request(3, {}, ServerCallback([](const std::string&) -> void { throw std::runtime_error("boom"); }), false);
  // Queued behind the throwing request, so it gets its answer only if the exception did not stop
  // the queue.
  ss->Request(4, {}, ServerCallback([&](const std::string&) { second = true; }), false);
  ASSERT_TRUE(RunUntil([&] { return second; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
}

TEST_F(ServerScriptTest, QueueRunsOneAtATimeWithFrontPlacements) {
  auto tex = std::make_shared<engine::Texture>("busy", 64, 64);
  // Three textures, so a drawn frame index has to lie between 0 and 2.
  ss->waitingTex = {tex, tex, tex};
  std::vector<std::string> answered;
  auto note = [&](std::string name) { return AnswerCallback(ServerCallback([&, name](const std::string&) { answered.push_back(name); })); };
  // The fourth argument places the request: 0 puts it at the end, 1 at the front and -1 sends it
  // beside the queue. Code 10 is queued first, 11 goes before it and 12 before both, so the queue
  // runs 12, 11, 10.
  ss->RequestAuto(10, {}, note("end"), 0, nullptr, 30);
  ss->RequestAuto(11, {}, note("front1"), 1, nullptr, 30);
  ss->RequestAuto(12, {}, note("front2"), 1, nullptr, 30);
  EXPECT_EQ(ss->queuedCount(), 3u);
  ss->RequestAuto(13, {}, note("now"), -1, nullptr, 30);  // beside the queue
  // Queuing alone starts nothing: until a frame has run no request is pending and the indicator
  // reports -1.
  EXPECT_FALSE(ss->waitingForAnswer);
  EXPECT_EQ(ss->BusyIndicatorFrame(), -1);

  ASSERT_TRUE(RunUntil([&] { return ss->waitingForAnswer; }));
  EXPECT_EQ(http.activeCount(), 1u);  // one queued request in flight
  EXPECT_GE(ss->BusyIndicatorFrame(), 0);
  EXPECT_LT(ss->BusyIndicatorFrame(), 3);
  ASSERT_TRUE(RunUntil([&] { return answered.size() == 4; }));
  EXPECT_EQ(answered, (std::vector<std::string>{"now", "front2", "front1", "end"}));
  auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 4u);
  EXPECT_NE(posts[1].body.find("requestCode=12"), std::string::npos);
  EXPECT_NE(posts[3].body.find("requestCode=10"), std::string::npos);
  Frame();
  EXPECT_FALSE(ss->waitingForAnswer);
}

TEST_F(ServerScriptTest, HttpErrorsAreNotResentAndShowTheLinkErrorWithoutSecrets) {
  engine::LogCapture log;
  ss->secret_token = "tok1001";
  playerId = 1001;
  backend.AnswerWith("missing", 404);
  // Before any success the first failure probes (no domains here) and sends once more.
  ss->Request(7, {{"uid", "u1"}, {"secret", "s3cr3t"}, {"session_key", "k3y"}}, ServerCallback([](const std::string&) {}),
              true);
  ASSERT_TRUE(RunUntil([&] { return screens->isError; }));
  // One send before the probe and one after it. An HTTP status is no network error, so no
  // "Retransmit" follows.
  EXPECT_EQ(backend.Count("POST"), 2u);
  EXPECT_FALSE(log.Contains("Retransmit"));
  // The logged address carries id, requestCode and uid, but leaves out the token, secret and
  // session_key fields.
  const std::string detail = Address() + "?id=1001&requestCode=7&uid=u1&";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Link Error: HTTP/1.1 404 Not Found " + detail));
  // Goes through the captured entries of every level, since a value could also show up in another
  // message than the link error.
  for (const auto& e : log.entries()) {
    EXPECT_EQ(e.message.find("tok1001"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("k3y"), std::string::npos) << e.message;
  }
  FakeEmpty* view = Screen();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->info, "Connection error: HTTP/1.1 404 Not Found");
  EXPECT_TRUE(view->restart);

  // With a failure callback only the callback hears of it.
  backend.Clear();
  std::string failure;
  ss->RequestAuto(17, {}, AnswerCallback(), -1, [&](const std::string& e) { failure = e; }, 30);
  ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
  EXPECT_EQ(failure, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(backend.Count("POST"), 1u);  // the probe is spent

  // 500 is no overload: the link-error path, only logged now that one is up.
  backend.Clear();
  backend.AnswerWith("", 500);
  // Only 503 leads to a back-off in these tests. A 500 ends the request after its single POST.
  auto waiter = ss->CoRequest(9, {}, 30);
  ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
  EXPECT_TRUE(waiter->failed);
  EXPECT_EQ(backend.Count("POST"), 1u);
  EXPECT_EQ(backend.Count("GET"), 0u);  // no back-off file asked for
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Link Error: HTTP/1.1 500 Internal Server Error"));
}

TEST_F(ServerScriptTest, NetworkErrorsAreResentUpToFiveTimesInAll) {
  engine::LogCapture log;
  backend.Answer([](const httplib::Request&, httplib::Response& res) {
    // Longer than the request's timeout of 1 s, so each attempt times out before "late" is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    res.set_content("late", "text/plain");
  });
  auto waiter = ss->CoRequest(17, {}, 1);
  ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
  EXPECT_TRUE(waiter->failed);
  EXPECT_FALSE(waiter->ans.has_value());
  // Counted as 1 + 1 + 3 = 5. Only the last three are logged as "Retransmit", as the count below
  // shows.
  EXPECT_EQ(backend.Count("POST"), 5u);  // first, after the probe, three resends
  size_t resends = 0;
  for (const auto& e : log.entries()) resends += e.message.starts_with("Retransmit - isNetworkError ");
  EXPECT_EQ(resends, 3u);
  EXPECT_TRUE(screens->isError);
  EXPECT_TRUE(ServerScript::currentWWW->timedOut());
}

TEST_F(ServerScriptTest, OverloadBacksOffWithTheServersDelay) {
  // With one answer received the domain probe is out of the way, so each further POST comes from
  // the back-off alone.
  SucceedOnce();
  std::atomic<int> posts{0};
  backend.Answer([&](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET") {
      // The values are texts, not JSON numbers or booleans. The delay of "5" is what the timing
      // below measures.
      res.set_content(R"({"active":"true","delay":"5","skip":"32"})", "application/json");
    } else if (++posts <= 2) {
      res.status = 503;
    } else {
      res.set_content("done", "text/plain");
    }
  });
  int calls = 0;
  // Counts only deliveries of "done", so a final count of 1 also shows that neither 503 reached
  // the callback.
  ss->Request(15, {{"room", "r1"}}, ServerCallback([&](const std::string& a) { calls += a == "done"; }), true);
  ASSERT_TRUE(RunUntil([&] { return backend.Count("GET") == 1; }));
  EXPECT_EQ(backend.Hits("GET")[0].path, "/game/ddos.json");
  // The backend has seen the GET, but the client still needs a frame to take in the file before
  // the wait is timed.
  Frame();
  // The resend is due 5 s after the file arrives: at 4.9 s there is still one POST, at 5.1 s there
  // are two. The second 503 starts another wait of 5 s, which ends in the third POST.
  StepFor(4.9);
  EXPECT_EQ(posts.load(), 1);
  StepFor(0.2);
  EXPECT_EQ(posts.load(), 2);
  EXPECT_TRUE(ss->DDOSMode);
  StepFor(5.0);
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(posts.load(), 3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(backend.Count("GET"), 1u);  // fetched once per run
  auto all = backend.Hits("POST");
  EXPECT_EQ(all[0].body, all[2].body);  // the same signed form again
  EXPECT_FALSE(screens->isError);
}

TEST_F(ServerScriptTest, BackOffOffOrBrokenDropsTheRequest) {
  // The file must be an object whose active is the text "true" and which has a delay, or the
  // request is dropped. A file that is missing altogether falls back to defaults and the request
  // is resent.
  struct Case {
    const char* name;
    int ddosStatus;
    std::string ddosBody;
    bool resent;
  } cases[] = {
      {"a JSON true is not the text true", 200, R"({"active":true,"delay":"1"})", false},
      {"not active", 200, R"({"active":"false","delay":"1"})", false},
      {"no JSON object", 200, "[1,2]", false},
      {"no delay", 200, R"({"active":"true"})", false},
      {"missing file: the defaults", 404, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    screens->isError = false;
    // A new client for each case, because one that has already read a back-off file would not ask
    // for it again.
    ServerScript& client = AnsweredClient(c.name);
    client.maxBackoffResends = 1;

    std::atomic<int> posts{0};
    backend.Answer([&](const httplib::Request& req, httplib::Response& res) {
      if (req.method == "GET") {
        res.status = c.ddosStatus;
        res.set_content(c.ddosBody, "application/json");
      } else {
        ++posts;
        res.status = 503;
      }
    });
    auto waiter = client.CoRequest(15, {}, 30);
    ASSERT_TRUE(RunUntil([&] { return backend.Count("GET") == 1; }));
    Frame();
    if (!c.resent) {
      EXPECT_TRUE(waiter->failed);
      // Runs past the default delay of about 5 s, to show that no resend comes even then.
      StepFor(6);
      EXPECT_EQ(posts.load(), 1);
      EXPECT_FALSE(client.DDOSMode);
      EXPECT_FALSE(screens->isError);  // dropped without a screen
      continue;
    }
    EXPECT_TRUE(log.Contains("No ddos.json on server"));
    EXPECT_FALSE(waiter->done());
    // The default delay shows itself here: no resend by 4.9 s, one by 5.1 s.
    StepFor(4.9);
    EXPECT_EQ(posts.load(), 1);
    StepFor(0.2);
    ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
    // The one allowed resend failed too: the request ends in the link-error screen.
    EXPECT_EQ(posts.load(), 2);
    EXPECT_TRUE(waiter->failed);
    EXPECT_TRUE(client.DDOSMode);
    EXPECT_TRUE(screens->isError);
    EXPECT_EQ(backend.Count("GET"), 1u);
  }
}

TEST_F(ServerScriptTest, TheBackOffDelayIsClamped) {
  // The delay is kept within 1 to 300 s. Text that is no number counts as 0 and so becomes 1 s, as
  // "abc" shows. The logged text gives the value before and after clamping.
  struct Case {
    const char* delay;
    double waits;
    const char* logged;
  } cases[] = {
      {"1e30", 300, "Back-off: the delay of 1E+30 s is clamped to 300 s"},
      {"0", 1, "Back-off: the delay of 0 s is clamped to 1 s"},
      {"-5", 1, "Back-off: the delay of -5 s is clamped to 1 s"},
      {"abc", 1, "Back-off: the delay of 0 s is clamped to 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    engine::LogCapture log;
    ServerScript& client = AnsweredClient(c.delay);

    std::atomic<int> posts{0};
    const std::string ddos = std::string(R"({"active":"true","delay":")") + c.delay + "\"}";
    backend.Answer([&](const httplib::Request& req, httplib::Response& res) {
      if (req.method == "GET")
        res.set_content(ddos, "application/json");
      else if (++posts == 1)
        res.status = 503;
      else
        res.set_content("done", "text/plain");
    });
    auto waiter = client.CoRequest(15, {}, 30);
    ASSERT_TRUE(RunUntil([&] { return backend.Count("GET") == 1; }));
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged));
    // Checks 0.2 s to either side of the due time: with a wait of 300 s nothing is sent by 299.8
    // s, and the resend is out by 300.2 s.
    StepFor(c.waits - 0.2);
    EXPECT_EQ(posts.load(), 1);
    StepFor(0.4);
    ASSERT_TRUE(RunUntil([&] { return waiter->done(); }));
    EXPECT_EQ(waiter->ans, "done");
  }
}

TEST_F(ServerScriptTest, TheBusyIndicatorIsDrawnWhileAQueuedRequestWaits) {
  auto& gui = world.world().GetSystem<engine::imgui::GuiSystem>();
  std::vector<std::shared_ptr<engine::Texture>> frames;
  for (const char* name : {"busy0", "busy1", "busy2"}) frames.push_back(std::make_shared<engine::Texture>(name, 64, 64));
  ss->waitingTex = frames;
  backend.Answer([](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back so that the request is still pending while frames are drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("ok", "text/plain");
  });
  // Finds the first texture among the GUI's draw commands, or null when there is none. The pointer
  // refers into that list, so use it before the next Step.
  auto drawn = [&]() -> const engine::imgui::DrawCommand* {
    for (const auto& c : gui.commands())
      if (c.kind == engine::imgui::DrawCommand::Kind::Texture) return &c;
    return nullptr;
  };
  world.Step();
  EXPECT_EQ(drawn(), nullptr);

  bool answered = false;
  ss->Request(6, {}, ServerCallback([&](const std::string&) { answered = true; }), false);
  // Bounded to 50 steps, so a request that never starts fails the check below instead of hanging
  // the test.
  for (int i = 0; i < 50 && !ss->waitingForAnswer; ++i) world.Step();
  ASSERT_TRUE(ss->waitingForAnswer);
  // The flag may have been set after that frame's drawing, so one more step makes sure that the
  // indicator is drawn.
  world.Step();
  const auto* busy = drawn();
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->depth, -10);
  // The top right corner: on a screen 800 wide the 64 wide texture starts at x = 736.
  EXPECT_EQ(busy->rect, engine::Rect(static_cast<float>(engine::Screen::width()) - 64, 0, 64, 64));
  EXPECT_EQ(busy->texture, frames[static_cast<size_t>(ss->BusyIndicatorFrame())].get());

  ASSERT_TRUE(RunUntil([&] { return answered && !ss->waitingForAnswer; }));
  world.Step();
  EXPECT_EQ(drawn(), nullptr);
}

TEST_F(ServerScriptTest, FallbackDomainAnswersTheHeadProbe) {
  engine::LogCapture log;
  const int closed = engine::testing::ClosedPort();
  const std::string dead = "127.0.0.1:" + std::to_string(closed);
  const std::string good = "127.0.0.1:" + std::to_string(backend.port());
  ss->phpServer = "http://" + dead + "/game/";
  // The host in use comes first, then another closed port, and last the one that answers. The
  // client has to get past both dead entries.
  ss->domains = {dead, "127.0.0.1:" + std::to_string(engine::testing::ClosedPort()), good};
  ss->assetPaths = {"https://cdn.example.invalid:8443/assets/android/", "http://old/a/"};
  std::string answer;
  ss->Request(1, {}, ServerCallback([&](const std::string& a) { answer = a; }), true);
  ASSERT_TRUE(RunUntil([&] { return !answer.empty(); }));

  EXPECT_EQ(answer, "ok");
  EXPECT_EQ(ss->phpServer, "http://" + good + "/game/");
  // Only host and port are replaced. The scheme and the path of each asset address stay as they
  // were, so https remains https.
  EXPECT_EQ(ss->assetPaths, (std::vector<std::string>{"https://" + good + "/assets/android/", "http://" + good + "/a/"}));
  auto hits = backend.Hits();
  // The first POST went to the closed port and never reached this backend. It sees just the HEAD
  // probe and then the request sent again.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].method, "HEAD");
  EXPECT_EQ(hits[0].path, "/game/mainScript.php");
  EXPECT_EQ(hits[1].method, "POST");
  // One slot for each entry of domains, in the same order. Only the slot of the host that failed
  // the request is filled.
  EXPECT_EQ(ss->badDomains(), (std::vector<std::string>{dead, "", ""}));
  // The failing host is not probed again.
  EXPECT_FALSE(log.Contains("address not available: http://" + dead + "/game/"));
  EXPECT_TRUE(log.Contains("address available: http://" + good + "/game/"));
  EXPECT_FALSE(ss->canPingDomains());

  // Allows probing again and forgets the failed hosts, so a later failure would consider all
  // domains anew.
  ss->AllowPingDomains();
  EXPECT_TRUE(ss->canPingDomains());
  EXPECT_TRUE(ss->badDomains().empty());
}

TEST_F(ServerScriptTest, WithoutAnsweringDomainsNothingIsRewritten) {
  const std::string dead = "127.0.0.1:" + std::to_string(engine::testing::ClosedPort());
  ss->phpServer = "http://" + dead + "/game/";
  // The only fallback is a closed port too, so the probe finds no host and both the server address
  // and the asset paths must stay untouched.
  ss->domains = {"127.0.0.1:" + std::to_string(engine::testing::ClosedPort())};
  ss->assetPaths = {"http://old/a/"};
  std::string failure;
  ss->RequestAuto(1, {}, AnswerCallback(), -1, [&](const std::string& e) { failure = e; }, 30);
  ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
  EXPECT_EQ(ss->phpServer, "http://" + dead + "/game/");
  EXPECT_EQ(ss->assetPaths, (std::vector<std::string>{"http://old/a/"}));
  EXPECT_FALSE(screens->isError);  // the failure callback took it
}

}  // namespace
}  // namespace vexel
