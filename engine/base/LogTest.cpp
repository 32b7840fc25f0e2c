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

}  // namespace
}  // namespace engine
