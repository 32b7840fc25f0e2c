/*
 * Checks how elapsed times print and which resource calls reach the log, with no waiting on a real
 * clock. The second test makes the logger the active resource interface and runs the same five
 * calls through it twice, fast and then slow, so that it compares both the forwarded results and
 * the log lines.
 */
#include "game/app/ResourcesPerformanceLogger.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/render/Material.h"

namespace vexel {
namespace {

using namespace std::chrono_literals;

TEST(ResourcesPerformanceLogger, TimeSpansPrintAsTheyDo) {
  // The last printed digit stands for 100 ns, so 99 ns is cut to zero and loses its fraction,
  // while 50 h becomes 2 days and 2 hours.
  const std::pair<std::chrono::nanoseconds, std::string> cases[] = {
      {0ns, "00:00:00"},
      {1250ms, "00:00:01.2500000"},
      {100ns, "00:00:00.0000001"},
      {99ns, "00:00:00"},
      {3h + 4min + 5s + 600ms, "03:04:05.6000000"},
      {50h, "2.02:00:00"},
  };
  for (const auto& [span, text] : cases) EXPECT_EQ(ResourcesPerformanceLogger::TimeSpan(span), text);
}

// Each call reads the clock twice; the fake one moves by `step` at each read,
// so every call takes `step`.
TEST(ResourcesPerformanceLogger, LoadsAlwaysLogTheRestOnlyWhenSlow) {
  engine::testing::World world;
  auto icon = std::make_shared<engine::Texture>("icon", 1, 1);
  world.world().RegisterResource("UI/icon", icon);
  std::chrono::steady_clock::time_point now;
  std::chrono::milliseconds step = 300ms;
  // The clock holds `step` by reference, so changing it later slows the logger already installed.
  auto logger = std::make_shared<ResourcesPerformanceLogger>([&] { return now += step, now; });
  engine::ResourcesAPI::SetOverride(logger);
  const auto kind = engine::AssetKind::Of<engine::Texture>();
  auto callAll = [&] {
    engine::ResourcesAPI& api = engine::ResourcesAPI::Active();
    EXPECT_EQ(api.Load("UI/icon", kind), icon);
    EXPECT_EQ(api.LoadAll("UI", kind).size(), 1u);
    EXPECT_EQ(api.LoadAsync("UI/icon", kind)->asset, icon);
    EXPECT_EQ(api.FindObjectsOfTypeAll(kind).size(), 1u);
    EXPECT_EQ(api.FindShaderByName("Standard"), nullptr);
  };
  {
    // The block closes this capture before the slow round opens its own.
    engine::LogCapture log;
    callAll();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "Load(UI/icon, engine::Texture) Time: 00:00:00.3000000");
  }
  step = 600ms;
  engine::LogCapture log;
  callAll();
  std::vector<std::string> lines;
  for (const auto& e : log.entries()) lines.push_back(e.message);
  EXPECT_EQ(lines, (std::vector<std::string>{"Load(UI/icon, engine::Texture) Time: 00:00:00.6000000",
                                             "LoadAll(UI, engine::Texture) Time: 00:00:00.6000000",
                                             "LoadAsync(UI/icon, engine::Texture) Time: 00:00:00.6000000",
                                             "FindObjectsOfTypeAll(engine::Texture) Time: 00:00:00.6000000",
                                             "FindShaderByName(Standard) Time: 00:00:00.6000000"}));
  // The logger's clock refers to locals of this test, so it must not stay active after they are
  // gone.
  engine::ResourcesAPI::SetOverride(nullptr);
}

}  // namespace
}  // namespace vexel
