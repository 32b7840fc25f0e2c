/*
 * Drives the watchdog through its Java methods and checks stall reports, main-loop answers, the
 * blocking call and refused settings. The tests themselves decide whether the main loop stalls: it
 * answers when they call world_.Step(). Reports arrive on the watchdog's thread and are gathered
 * in Heard, whose mutex and condition variable hand them to the test thread.
 */
#include "sdk/java/AnrWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Testing.h"
#include "sdk/java/Java.h"

namespace sdk::java {
namespace {

using namespace std::chrono_literals;

// Reports the listener got, and the threads they came on.
struct Heard {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> reports;
  std::vector<std::thread::id> threads;

  // The proxy captures this, so the Heard must outlive every call made to the listener.
  ObjectRef Listener() {
    return JavaVM::NewProxy(AnrWatchdog::kListenerName, [this](std::string_view method, std::span<const JValue> args) {
      std::lock_guard lock(mutex);
      if (method == "onAppNotResponding" && args.size() == 1)
        reports.push_back(std::get<std::string>(args[0]));
      threads.push_back(std::this_thread::get_id());
      cv.notify_all();
      return JavaResult{};
    });
  }
  // Waits (with a generous bound, not a timing check) for n reports.
  bool WaitFor(size_t n) {
    std::unique_lock lock(mutex);
    // The predicate is checked before sleeping too, so reports that came before this call count.
    return cv.wait_for(lock, 20s, [&] { return reports.size() >= n; });
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return reports.size();
  }
};

class AnrWatchdogTest : public ::testing::Test {
 protected:
  // The bodies of constructor and destructor run while world_ exists, so both resets happen with a
  // world in place.
  AnrWatchdogTest() { JavaVM::Reset(); }
  ~AnrWatchdogTest() override { JavaVM::Reset(); }

  ObjectRef Instance() {
    JavaResult r = JavaVM::CallStatic(JavaVM::FindClass(AnrWatchdog::kClassName), "instance");
    EXPECT_TRUE(r.ok()) << r.exception;
    return std::get<ObjectRef>(r.value);
  }
  void Listen(const ObjectRef& dog, const ObjectRef& listener, int32_t ms, int32_t response) {
    const JValue args[] = {listener, ms, response};
    JavaResult r = JavaVM::Call(dog, "Listen", args);
    ASSERT_TRUE(r.ok()) << r.exception;
  }
  engine::testing::World world_;
};

TEST_F(AnrWatchdogTest, InstanceIsOneObject) {
  ObjectRef a = Instance();
  EXPECT_EQ(a, Instance());
  // Making the instance starts no thread; that is left to Listen.
  EXPECT_FALSE(AnrWatchdog::running());
}

TEST_F(AnrWatchdogTest, ReportsAStalledMainLoopOnItsOwnThreadOncePerStall) {
  Heard heard;
  ObjectRef dog = Instance();
  Listen(dog, heard.Listener(), 50, 2);
  // The main loop never runs a frame: stalled.
  ASSERT_TRUE(heard.WaitFor(1));
  EXPECT_EQ(heard.reports[0], "Application Not Responding: the main thread did not answer for 50 ms");
  EXPECT_NE(heard.threads[0], std::this_thread::get_id());
  // Four time-outs of 50 ms: a watchdog that reported at every time-out would have added more by
  // now.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(heard.count(), 1u);  // still the same stall
  EXPECT_EQ(AnrWatchdog::responsesTaken(), std::vector<int>{2});

  world_.Step();  // the loop answers; the next stall is a new one
  ASSERT_TRUE(heard.WaitFor(2));
  EXPECT_EQ(heard.count(), 2u);
}

TEST_F(AnrWatchdogTest, AnAnsweringMainLoopIsNotReported) {
  Heard heard;
  ObjectRef dog = Instance();
  Listen(dog, heard.Listener(), 1000, 0);
  // Runs past one whole time-out: the first probe is judged after about 1000 ms, so a false report
  // would show within the 1500 ms.
  auto end = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < end) {
    world_.Step();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(heard.count(), 0u);
}

TEST_F(AnrWatchdogTest, SpawnAnrStallsTheCallerUntilTheReport) {
  Heard heard;
  ObjectRef dog = Instance();
  Listen(dog, heard.Listener(), 50, 0);
  // The change starts the wait over with the new time-out, so the report names 30 ms and not 50.
  const JValue shorter[] = {int32_t{30}};
  ASSERT_TRUE(JavaVM::Call(dog, "SetTimeOut", shorter).ok());
  EXPECT_TRUE(JavaVM::Call(dog, "SpawnANR").ok());
  // No waiting is needed here: the watchdog counts a report, which is what releases SpawnANR, only
  // after the listener has returned.
  EXPECT_GE(heard.count(), 1u);
  EXPECT_NE(heard.reports[0].find("30 ms"), std::string::npos);
}

TEST_F(AnrWatchdogTest, RefusesBadSettings) {
  ObjectRef dog = Instance();
  const JValue zero[] = {int32_t{0}};
  EXPECT_EQ(JavaVM::Call(dog, "SetTimeOut", zero).exception,
            "java.lang.IllegalArgumentException: time-out must be positive");
  // The time-out of -5 is refused before the listener is looked at, so the null listener plays no
  // part and no thread is started.
  const JValue args[] = {JValue{}, int32_t{-5}, int32_t{0}};
  EXPECT_FALSE(JavaVM::Call(dog, "Listen", args).ok());
  EXPECT_FALSE(AnrWatchdog::running());
}

}  // namespace
}  // namespace sdk::java
