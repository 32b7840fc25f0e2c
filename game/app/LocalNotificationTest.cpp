/*
 * Checks scheduling, cancelling and the permission routine against the notification service's own
 * records of channels, scheduled items and requests. The service and chanId are both static, so
 * the fixture resets them around each test and pins the clock to a fixed time. The permission
 * tests run the routine on a component in a test world, where stepping frames stands for time
 * passing while the user decides.
 */
#include "game/app/LocalNotification.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "sdk/notify/Notifications.h"

namespace vexel {
namespace {

using namespace std::chrono_literals;
using sdk::notify::Notifications;
using sdk::notify::PermissionStatus;

// Both resets belong together: a chanId left over from another test would make the code skip the
// registration, while the reset service would hold no channel.
class LocalNotificationTest : public ::testing::Test {
 protected:
  LocalNotificationTest() {
    Notifications::Reset();
    Notifications::SetNow(now_);
    LocalNotification::chanId.reset();
  }
  ~LocalNotificationTest() override {
    Notifications::Reset();
    LocalNotification::chanId.reset();
  }
  // Fire times are compared as differences from this fixed time, so they come out exact.
  const sdk::notify::Clock::time_point now_ = sdk::notify::Clock::time_point(1'700'000'000s);
  const engine::Color32 pink_{255, 74, 123, 255};
};

TEST_F(LocalNotificationTest, SchedulesWholeSecondsAheadOnTheRetentionChannel) {
  int id = LocalNotification::SendNotification(LocalNotification::Delay(90.7), "Come back", "We miss you", pink_);
  ASSERT_EQ(Notifications::scheduled().size(), 1u);
  const auto& s = Notifications::scheduled()[0];
  EXPECT_EQ(s.id, id);
  EXPECT_EQ(s.channel, "zenthar_retention");
  EXPECT_EQ(s.notification.title, "Come back");
  EXPECT_EQ(s.notification.text, "We miss you");
  EXPECT_EQ(s.notification.fireTime - now_, 90s);
  EXPECT_EQ(LocalNotification::chanId, "zenthar_retention");
}

TEST_F(LocalNotificationTest, TheChannelIsRegisteredOnceAsSpecified) {
  LocalNotification::SendNotification(LocalNotification::Delay(24h), "a", "b", pink_);
  // With this extra channel the expected count is 2; a second registration by the next call would
  // make it 3.
  Notifications::RegisterChannel(sdk::notify::Channel{});  // anything else the service holds
  LocalNotification::SendNotification(7, LocalNotification::Delay(48h), "a", "b", pink_, false, false, false, "icon");
  ASSERT_EQ(Notifications::channels().size(), 2u);
  const auto& c = Notifications::channels()[0];
  EXPECT_EQ(c.id, "zenthar_retention");
  EXPECT_EQ(c.name, "Zenthar Info");
  EXPECT_EQ(c.description, "Generic notifications");
  EXPECT_EQ(c.importance, 4);
  EXPECT_EQ(c.group, "");
  EXPECT_FALSE(c.canBypassDnd);
  EXPECT_FALSE(c.canShowBadge);
  EXPECT_FALSE(c.enableLights);
  EXPECT_FALSE(c.enableVibration);
  EXPECT_TRUE(c.vibrationPattern.empty());
  EXPECT_EQ(c.lockScreenVisibility, 0);
  ASSERT_EQ(Notifications::scheduled().size(), 2u);
  // 48 hours are 172,800,000 ms, well below the 32-bit limit of 2,147,483,647, so nothing wraps
  // here.
  EXPECT_EQ(Notifications::scheduled()[1].notification.fireTime - now_, 48h);
}

TEST_F(LocalNotificationTest, DelaysBecomeMillisecondsAsA32BitProduct) {
  const std::pair<double, int32_t> cases[] = {
      {0.999, 0}, {90.7, 90'000}, {-1.5, -1000}, {2'147'483, 2'147'483'000},
      {2'147'484, static_cast<int32_t>(2'147'484'000u)},  // past 24.8 days the product wraps
  };
  // The last case computes 2,147,484,000, which is above the signed limit and reads as
  // 2,147,484,000 - 4,294,967,296 = -2,147,483,296.
  for (auto [seconds, ms] : cases) EXPECT_EQ(LocalNotification::ToMilliseconds(LocalNotification::Delay(seconds)), ms);
}

TEST_F(LocalNotificationTest, CancelsGoToTheService) {
  int id = LocalNotification::SendNotification(LocalNotification::Delay(10), "a", "b", pink_);
  LocalNotification::SendNotification(LocalNotification::Delay(20), "c", "d", pink_);
  // The id must be the one returned by scheduling, since the service assigns it. Only the first
  // notification goes; the one set for 20 seconds stays.
  LocalNotification::CancelNotification(id);
  EXPECT_EQ(Notifications::scheduled().size(), 1u);
  LocalNotification::CancelAllLocalNotifications();
  EXPECT_TRUE(Notifications::scheduled().empty());
  // The single cancel before does not add to this count.
  EXPECT_EQ(Notifications::cancelAllCount(), 1);
}

// An empty component, needed only because a routine has to be started on a behaviour.
class Host : public engine::Behaviour {};

TEST_F(LocalNotificationTest, APermissionAlreadySettledEndsAtOnce) {
  struct Case {
    PermissionStatus status;
    const char* log;  // null: no line
  };
  const Case cases[] = {
      {PermissionStatus::Allowed, "Notification permission already granted."},
      {PermissionStatus::Denied, "Notification permission permanently denied. User must go to app settings."},
      {PermissionStatus::DeniedDontAskAgain, nullptr},
      {PermissionStatus::BlockedForApp, nullptr},
  };
  for (const Case& c : cases) {
    engine::testing::World world;
    Host& host = world.Spawn("platform").AddComponent<Host>();
    Notifications::SetPermissionStatus(c.status);
    engine::LogCapture log;
    host.StartRoutine(LocalNotification::RequestNotificationPermission());
    // For these statuses the routine reaches co_return before its first co_await, so it is
    // finished when StartRoutine returns and no frame has to be stepped.
    EXPECT_EQ(host.runningRoutines(), 0u);
    EXPECT_EQ(Notifications::permissionRequests(), 0);
    if (c.log != nullptr) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.log));
    } else {
      EXPECT_EQ(log.entries().size(), 0u);
    }
  }
}

TEST_F(LocalNotificationTest, APermissionRequestWaitsForTheAnswer) {
  const std::pair<PermissionStatus, const char*> answers[] = {
      {PermissionStatus::Allowed, "Notification permission granted!"},
      {PermissionStatus::Denied, "Notification permission denied."},
  };
  for (auto [answer, line] : answers) {
    // Takes back the answer of the previous round. With the status still settled, the routine
    // would end early and the request count of 1 would not be reached.
    Notifications::Reset();
    engine::testing::World world;
    Host& host = world.Spawn("platform").AddComponent<Host>();
    engine::LogCapture log;
    host.StartRoutine(LocalNotification::RequestNotificationPermission());
    EXPECT_EQ(Notifications::permissionRequests(), 1);
    world.StepFrames(30);  // the user has not answered yet
    EXPECT_EQ(host.runningRoutines(), 1u);
    Notifications::AnswerPermissionRequest(answer);
    // The routine checks the status once a frame, so a single step after the answer is enough to
    // end it and write its log line.
    world.Step();
    EXPECT_EQ(host.runningRoutines(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line));
  }
}

}  // namespace
}  // namespace vexel
