/*
 * Checks the recorded state through the public calls: channels and scheduling in one test, the
 * permission request from asking to answer in the other.
 */
#include "sdk/notify/Notifications.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace sdk::notify {
namespace {

class NotificationsTest : public ::testing::Test {
 protected:
  // The state is static and outlives each test, so it is cleared on both sides: no test sees
  // leftovers from an earlier one or leaves its own behind.
  NotificationsTest() { Notifications::Reset(); }
  ~NotificationsTest() override { Notifications::Reset(); }
};

TEST_F(NotificationsTest, SchedulesOnRegisteredChannelsOnly) {
  engine::LogCapture log;
  // The log capture already exists at this point, so the error this refused send writes can be
  // checked next.
  EXPECT_EQ(Notifications::SendNotification({"t", "x", Notifications::Now()}, "none"), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no channel 'none'"));
  Channel channel;
  channel.id = "c";
  channel.name = "C";
  Notifications::RegisterChannel(channel);
  // Same id with a new name: the second registration must overwrite the entry, leaving one channel
  // and not two.
  channel.name = "C2";
  Notifications::RegisterChannel(channel);
  ASSERT_EQ(Notifications::channels().size(), 1u);
  EXPECT_EQ(Notifications::channels()[0].name, "C2");
  int a = Notifications::SendNotification({"a", "1", Notifications::Now()}, "c");
  int b = Notifications::SendNotification({"b", "2", Notifications::Now()}, "c");
  EXPECT_NE(a, b);
  Notifications::CancelNotification(a);
  ASSERT_EQ(Notifications::scheduled().size(), 1u);
  // Cancelling a must leave b, which shows that removal goes by id.
  EXPECT_EQ(Notifications::scheduled()[0].id, b);
  Notifications::CancelAllNotifications();
  EXPECT_TRUE(Notifications::scheduled().empty());
  EXPECT_EQ(Notifications::cancelAllCount(), 1);
}

TEST_F(NotificationsTest, APermissionRequestWaitsForTheUser) {
  EXPECT_EQ(Notifications::permissionStatus(), PermissionStatus::NotRequested);
  auto request = Notifications::RequestPermission();
  EXPECT_EQ(request->status(), PermissionStatus::RequestPending);
  EXPECT_EQ(Notifications::permissionStatus(), PermissionStatus::RequestPending);
  Notifications::AnswerPermissionRequest(PermissionStatus::Allowed);
  // The handle was taken before the answer, so this shows that the request itself is updated and
  // not just the overall status.
  EXPECT_EQ(request->status(), PermissionStatus::Allowed);
  EXPECT_EQ(Notifications::permissionStatus(), PermissionStatus::Allowed);
  EXPECT_EQ(Notifications::permissionRequests(), 1);
}

}  // namespace
}  // namespace sdk::notify
