/*
 * Checks that a button's click runs its listeners only while an event system is enabled and the
 * button's own object is active.
 */
#include "engine/canvas/Canvas.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"

namespace engine::canvas {
namespace {

TEST(Canvas, ClicksReachListenersOnlyThroughAnEnabledEventSystem) {
  testing::World world;
  int clicks = 0;
  auto& button = world.Spawn("accept").AddComponent<Button>();
  button.AddListener([&] { ++clicks; });
  button.AddListener([&] { clicks += 10; });
  EXPECT_FALSE(button.Click());  // no event system
  auto& events = world.Spawn("events").AddComponent<EventSystem>();
  events.set_enabled(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(EventSystem::current(), nullptr);
  events.set_enabled(true);
  EXPECT_TRUE(button.Click());
  // 1 from the first listener plus 10 from the second: both ran once, and the refused clicks left
  // nothing behind.
  EXPECT_EQ(clicks, 11);
  button.gameObject().SetActive(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(clicks, 11);
}

}  // namespace
}  // namespace engine::canvas
