#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

using testing::ClientFixture;

class KeepAliveTest : public ClientFixture {
 protected:
  KeepAliveTest() {
    ss->secret_token = "tok1001";
    playerId = 1001;
  }
  size_t Posts() { return backend.Count("POST"); }
};

TEST_F(KeepAliveTest, FirstAfterTenSecondsThenEveryPeriod) {
  engine::LogCapture log;
  backend.AnswerWith("1");
  ss->Configure();
  ss->Configure();  // scheduled once
  EXPECT_TRUE(log.Contains("PHP: " + backend.Url("/game/")));
  StepFor(9.9);
  EXPECT_EQ(Posts(), 0u);
  StepFor(0.2);
  ASSERT_EQ(Posts(), 1u);
  EXPECT_EQ(backend.Hits("POST")[0].body, "id=1001&requestCode=32&token=tok1001&sig=278cb591093c51db8d435e08270efad5");
  Frame();
  EXPECT_TRUE(log.Contains("ImHere answer 1"));
  EXPECT_FALSE(ss->waitingForAnswer);  // beside the queue

  // A focus gain right after an answered keep-alive adds nothing.
  world.world().SendApplicationFocus(true);
  StepFor(1);
  EXPECT_EQ(Posts(), 1u);
  EXPECT_TRUE(log.Contains("skipped"));

  StepFor(298.8);
  EXPECT_EQ(Posts(), 1u);
  StepFor(0.4);
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(KeepAliveTest, TheAddressIsLoggedWithoutUserAndPassword) {
  engine::LogCapture log;
  ss->phpServer = "http://user:s3cr3t@127.0.0.1:" + std::to_string(backend.port()) + "/game/";
  ss->Configure();
  EXPECT_TRUE(log.Contains("PHP: " + backend.Url("/game/")));
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos) << e.message;
}

TEST_F(KeepAliveTest, NothingGoesOutWithoutAPlayer) {
  playerId = 0;
  ss->Configure();
  StepFor(11);
  world.world().SendApplicationFocus(true);
  StepFor(1);
  EXPECT_EQ(Posts(), 0u);
}

TEST_F(KeepAliveTest, AnswerZeroBans) {
  backend.AnswerWith("0");
  ss->Configure();
  StepFor(10.1);
  auto* view = Screen();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(screens->isBan);
}

TEST_F(KeepAliveTest, AFailingServerGetsEverFewerKeepAlives) {
  engine::LogCapture log;
  std::atomic<bool> failing{false};
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    if (failing)
      res.status = 404;
    else
      res.set_content("1", "text/plain");
  });
  ss->Configure();
  StepFor(10.1);
  ASSERT_EQ(Posts(), 1u);  // answered: the probe is off from now on
  failing = true;

  StepFor(300);
  ASSERT_EQ(Posts(), 2u);
  EXPECT_TRUE(log.Contains("Im here error HTTP/1.1 404 Not Found, invoke cnt 0"));
  // A failed keep-alive does not hold back the next focus gain.
  world.world().SendApplicationFocus(true);
  StepFor(0.1);
  ASSERT_EQ(Posts(), 3u);

  // The third failure in a row waits 10 s before the next try, then twice as long each time.
  world.world().SendApplicationFocus(true);
  StepFor(0.1);
  ASSERT_EQ(Posts(), 4u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ImHere: 3 failures in a row, next try in 10 s"));
  world.world().SendApplicationFocus(true);  // the retry holds
  EXPECT_TRUE(log.Contains("a retry after failures is waiting"));
  StepFor(9.7);
  EXPECT_EQ(Posts(), 4u);
  StepFor(0.4);
  EXPECT_EQ(Posts(), 5u);
  StepFor(19.7);
  EXPECT_EQ(Posts(), 5u);
  StepFor(0.4);
  EXPECT_EQ(Posts(), 6u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ImHere: 5 failures in a row, next try in 40 s"));

  // At most one more per period, whatever the retries.
  StepFor(1200);
  EXPECT_LE(Posts(), 6u + 4u + 4u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "next try in 300 s"));
  EXPECT_FALSE(screens->isError);  // a keep-alive never shows the link error

  // An answer ends the back-off.
  failing = false;
  StepFor(300);
  EXPECT_EQ(ss->_imhereBadCnt, 0);
}

TEST_F(KeepAliveTest, NeverTwoAtATime) {
  engine::LogCapture log;
  backend.Answer([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("1", "text/plain");
  });
  world.world().SendApplicationFocus(true);
  auto first = ServerScript::currentWWW;
  ASSERT_NE(first, nullptr);
  world.world().SendApplicationFocus(true);
  EXPECT_EQ(ServerScript::currentWWW, first);
  EXPECT_TRUE(log.Contains("ImHere: skipped, one is in flight"));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("ImHere answer 1"); }));
  EXPECT_EQ(first->error(), "");  // not aborted for a second one
  EXPECT_EQ(Posts(), 1u);
}

TEST_F(ClientFixture, ServerClockRunsOnFromTheLastAnswer) {
  backend.AnswerWith("1735776000");
  bool set = false;
  ss->Request(1001, {}, ServerCallback([&](const std::string& t) {
                ss->SetServerTime(std::stod(t), engine::Time::realtimeSinceStartup());
                set = true;
              }),
              true);
  ASSERT_TRUE(RunUntil([&] { return set; }));
  EXPECT_EQ(ss->UnixTime(), 1735776000);
  StepFor(10);
  EXPECT_EQ(ss->UnixTime(), 1735776010);
  EXPECT_EQ(ss->getUTC(), std::chrono::sys_seconds(std::chrono::seconds(1735776010)));
  ss->offsetServetTime = 3600;
  EXPECT_EQ(ss->localServerTime(), std::chrono::sys_seconds(std::chrono::seconds(1735776010 + 3600)));
}

TEST(ServerClock, BeforeAnyServerTimeItIsTheRealTime) {
  engine::testing::World world;
  auto& ss = world.Spawn("ss").AddComponent<ServerScript>();
  world.StepSeconds(3);
  EXPECT_EQ(ss.UnixTime(), static_cast<int>(engine::Time::realtimeSinceStartup()));
}

TEST(ServerClock, ServerLocalDatesBecomeDeviceLocal) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  engine::testing::World world;
  auto& ss = world.Spawn("ss").AddComponent<ServerScript>();
  ss.offsetServetTime = 3600;
  using namespace std::chrono;
  auto at = ss.ParseServerTimezone("2025-01-02 03:04:05");
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, local_days(2025y / 1 / 2) + hours(2) + minutes(4) + seconds(5));
  // The ends of the four-digit years, far outside the system clock's nanoseconds.
  EXPECT_EQ(ss.ParseServerTimezone("0001-01-01"), local_days(0y / 12 / 31) + hours(23));
  EXPECT_EQ(ss.ParseServerTimezone("9999-12-31 23:59:59"), local_days(9999y / 12 / 31) + hours(22) + minutes(59) + seconds(59));
  for (const char* bad : {"", "abc", "2025-13-01 00:00:00", "2025-02-30 10:00:00", "2025-01-02 25:00:00",
                          "2025-01-02 03:04:05x", "10000-01-01", "0-01-01", "2147483647-01-01 00:00:00"})
    EXPECT_FALSE(ss.ParseServerTimezone(bad).has_value()) << bad;
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace vexel
