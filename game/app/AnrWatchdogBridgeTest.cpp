/*
 * Runs the bridge against the Java-side watchdog with real threads and short timeouts. The
 * bridge's handle and the Java machine outlive a single test, so the fixture resets both before
 * and after each one. Reports arrive on another thread and are collected under a mutex, with a
 * condition variable to wake the waiting test.
 */
#include "game/app/AnrWatchdogBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/Java.h"

namespace vexel {
namespace {

using namespace std::chrono_literals;

class AnrWatchdogBridgeTest : public ::testing::Test {
 protected:
  AnrWatchdogBridgeTest() {
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
  }
  ~AnrWatchdogBridgeTest() override {
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
  }

  // The handler's side: reports and the threads they came on.
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> reports_;
  std::thread::id reportThread_;
  AnrWatchdogBridge::Handler Handler() {
    // Captures the fixture, so it must not run after the fixture is destroyed.
    return [this](const std::string& report) {
      std::lock_guard lock(mutex_);
      reports_.push_back(report);
      reportThread_ = std::this_thread::get_id();
      cv_.notify_all();
    };
  }
  bool WaitForReport() {
    std::unique_lock lock(mutex_);
    // The condition also covers a report that came before the wait began. The 20 seconds only
    // bound a failing run.
    return cv_.wait_for(lock, 20s, [&] { return !reports_.empty(); });
  }
  engine::testing::World world_;
};

TEST_F(AnrWatchdogBridgeTest, SettingsBeforeListeningDoNothing) {
  AnrWatchdogBridge::SetResponce(4);
  AnrWatchdogBridge::SetTimeOut(10);
  AnrWatchdogBridge::SpawnANR();  // would block if it reached the watchdog
  EXPECT_FALSE(AnrWatchdogBridge::hasHandle());
  EXPECT_FALSE(sdk::java::AnrWatchdog::running());
}

TEST_F(AnrWatchdogBridgeTest, AStalledMainLoopIsReportedFromTheWatchdogThread) {
  ASSERT_TRUE(AnrWatchdogBridge::Listen(Handler(), 4500, AnrResponse::sysexit));
  EXPECT_TRUE(AnrWatchdogBridge::hasHandle());
  EXPECT_TRUE(sdk::java::JavaVM::IsCurrentThreadAttached());
  // Replaces the 4500 ms given to Listen; the 40 ms in the report below shows that the new value
  // took effect.
  AnrWatchdogBridge::SetTimeOut(40);
  AnrWatchdogBridge::SetResponce(static_cast<int32_t>(AnrResponse::pkill));
  // No frame runs from here on: the main loop is stalled.
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(reports_[0], "Application Not Responding: the main thread did not answer for 40 ms");
  EXPECT_NE(reportThread_, std::this_thread::get_id());
  std::this_thread::sleep_for(50ms);
  // Exactly one response is expected, and 3 is pkill, set after Listen had asked for sysexit (2).
  EXPECT_EQ(sdk::java::AnrWatchdog::responsesTaken(), std::vector<int>{3});
}

TEST_F(AnrWatchdogBridgeTest, SpawnAnrStallsUntilTheReport) {
  ASSERT_TRUE(AnrWatchdogBridge::Listen(Handler(), 30, AnrResponse::none));
  world_.Step();
  AnrWatchdogBridge::SpawnANR();
  std::lock_guard lock(mutex_);
  // There is no WaitForReport here: SpawnANR itself has to block until the report has been
  // delivered.
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(AnrWatchdogBridgeTest, AListenerWithoutHandlerIgnoresReports) {
  ASSERT_TRUE(AnrWatchdogBridge::Listen(nullptr, 30, AnrResponse::none));
  AnrWatchdogBridge::SpawnANR();
  // Counted on the watchdog's side, as there is no handler to record the report.
  EXPECT_EQ(sdk::java::AnrWatchdog::reports(), 1);
}

TEST_F(AnrWatchdogBridgeTest, AMissingWatchdogClassFailsListeningAndLeavesNoHandle) {
  sdk::java::JavaVM::RemoveClass(sdk::java::AnrWatchdog::kClassName);
  engine::LogCapture log;
  EXPECT_FALSE(AnrWatchdogBridge::Listen(Handler(), 4500, AnrResponse::sysexit));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ClassNotFoundException"));
  EXPECT_FALSE(AnrWatchdogBridge::hasHandle());
  AnrWatchdogBridge::SetTimeOut(10);
  AnrWatchdogBridge::SpawnANR();
  // The one error comes from Listen; without a handle the two later calls do nothing and log
  // nothing.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(AnrWatchdogBridgeTest, ABadTimeOutIsLogged) {
  ASSERT_TRUE(AnrWatchdogBridge::Listen(Handler(), 4500, AnrResponse::sysexit));
  engine::LogCapture log;
  AnrWatchdogBridge::SetTimeOut(0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SetTimeOut failed"));
  // The same kind of refusal makes Listen return false, while SetTimeOut can only log it.
  EXPECT_FALSE(AnrWatchdogBridge::Listen(Handler(), -1, AnrResponse::sysexit));
}

}  // namespace
}  // namespace vexel
