#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, WarningOnceWritesEachMessageOnce) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    Log::WarningOnce("log test: no first hook");
    Log::WarningOnce("log test: no second hook");
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST(Log, MissingHooksAreWarnedOnceAndListed) {
  Log::ClearMissingHooks();
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    Log::MissingHook("Holder", "first");
    Log::MissingHook("Holder", "second");
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Holder: no first hook installed"));
  EXPECT_EQ(Log::MissingHooks(), (std::vector<std::string>{"Holder.first", "Holder.second"}));
  Log::ClearMissingHooks();
  EXPECT_TRUE(Log::MissingHooks().empty());
  Log::MissingHook("Holder", "first");  // listed again once cleared, warned again
  EXPECT_EQ(Log::MissingHooks().size(), 1u);
}

}  // namespace
}  // namespace engine
