#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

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

TEST_F(KeepAliveTest, FromTheThirdFailureInARowItStartsAgainAtOnce) {
  engine::LogCapture log;
  std::atomic<int> n{0};
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    int i = ++n;
    if (i >= 2 && i <= 4) {
      res.status = 404;
    } else {
      res.set_content("1", "text/plain");
    }
  });
  ss->Configure();
  StepFor(10.1);
  ASSERT_EQ(Posts(), 1u);  // answered: the probe is off from now on

  StepFor(300);
  ASSERT_EQ(Posts(), 2u);
  EXPECT_TRUE(log.Contains("Im here error HTTP/1.1 404 Not Found, invoke cnt 0"));
  EXPECT_EQ(ss->_imhereBadCnt, 1);

  // A failed keep-alive does not hold back the next focus gain.
  world.world().SendApplicationFocus(true);
  StepFor(0.1);
  ASSERT_EQ(Posts(), 3u);
  EXPECT_EQ(ss->_imhereBadCnt, 2);

  world.world().SendApplicationFocus(true);
  StepFor(0.1);
  // The third failure started another keep-alive by itself, which was answered.
  EXPECT_EQ(Posts(), 5u);
  EXPECT_TRUE(log.Contains("invoke cnt 2"));
  EXPECT_EQ(ss->_imhereBadCnt, 0);
  EXPECT_FALSE(screens->isError);  // a keep-alive never shows the link error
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
  for (const char* bad : {"", "abc", "2025-13-01 00:00:00", "2025-02-30 10:00:00", "2025-01-02 25:00:00",
                          "2025-01-02 03:04:05x"})
    EXPECT_FALSE(ss.ParseServerTimezone(bad).has_value()) << bad;
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace vexel
