/*
 * Tests the small motion and timer behaviours by stepping a simulated world by hand and reading
 * back what they changed. The tests first wire a component to its renderer, widget, label or
 * target transforms, since the first step already acts on them. The step lengths are chosen so
 * that the expected values can be worked out on paper.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/ui/frame/MoveTexture.h"
#include "game/ui/frame/PositionController.h"
#include "game/ui/frame/Timer.h"

namespace vexel {
namespace {

using engine::Vector2;

TEST(MoveTexture, WrapsTheMaterialOffsetBothWays) {
  struct Case {
    float from, speed, expected;
  };
  for (const Case& c : {Case{0.9f, 0.5f, 0.1f}, Case{0.1f, -0.5f, 0.9f}, Case{0.5f, 0.5f, 0.7f}}) {
    engine::testing::World world;
    engine::Time::set_maximumDeltaTime(1000);
    auto& o = world.Spawn("strip");
    auto shared = std::make_shared<engine::Material>();
    shared->mainTextureOffset = Vector2(c.from, 0.25f);
    o.AddComponent<engine::MeshRenderer>().set_sharedMaterial(shared);
    auto& mt = o.AddComponent<MoveTexture>();
    mt.offsetSpeed = Vector2(c.speed, 0);
    world.Step(0.4f);
    ASSERT_TRUE(mt.mat);
    EXPECT_NEAR(mt.mat->mainTextureOffset.x, c.expected, 1e-5f) << c.from << " + " << c.speed;
    EXPECT_NEAR(mt.mat->mainTextureOffset.y, 0.25f, 1e-6f);
  }
  // The two ends differ: 1 is not above 1 and stays, while -1 gains one turn and stops at 0.
  EXPECT_EQ(MoveTexture::Wrap(1.0f), 1.0f);
  EXPECT_EQ(MoveTexture::Wrap(-1.0f), 0.0f);
}

TEST(MoveTexture, AUiTextureKeepsMovingWhileTheClockStands) {
  engine::ui::testing::UIWorld ui;
  engine::Time::set_maximumDeltaTime(1000);
  auto& tex = engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(ui.rootObject(), "strip");
  tex.set_uvRect(engine::Rect(0.9f, 0, 1, 1));
  auto& mt = tex.gameObject().AddComponent<MoveTexture>();
  mt.offsetSpeed = Vector2(0.2f, 0);
  // A step of zero length adds the whole offsetSpeed: 0.9 + 0.2 = 1.1, wrapped to 0.1. The next
  // one gives 0.3, and the half-second step then adds only 0.2 × 0.5 = 0.1.
  ui.world.Step(0.0f);
  EXPECT_NEAR(tex.uvRect().x, 0.1f, 1e-5f);
  ui.world.Step(0.0f);
  EXPECT_NEAR(tex.uvRect().x, 0.3f, 1e-5f);
  ui.world.Step(0.5f);
  EXPECT_NEAR(tex.uvRect().x, 0.4f, 1e-5f);
  EXPECT_EQ(tex.uvRect().width, 1.0f);
}

TEST(PositionController, GoesBackToTheRememberedTarget) {
  engine::testing::World world;
  auto& camera = world.Spawn("camera").transform();
  auto& home = world.Spawn("home").transform();
  auto& shop = world.Spawn("shop").transform();
  home.set_position({0, 0, -10});
  shop.set_position({5, 1, 0});
  auto& pc = world.Spawn("controller").AddComponent<PositionController>();
  pc.MovableObject = &camera;
  pc.DefaultPosition = &home;
  EXPECT_EQ(pc.moveToPos(), &home) << "unset targets fall back to the home one";

  pc.SetLastPos(&shop);
  pc.BackToDefault();
  EXPECT_EQ(pc.moveToPos(), &home);
  world.StepSeconds(5);
  EXPECT_NEAR((camera.position() - home.position()).magnitude(), 0, 1e-3f);
  pc.BackToLastPos();
  EXPECT_EQ(pc.moveToPos(), &shop);
  world.Step(0.25f);  // half the way in one step
  EXPECT_NEAR(camera.position().x, 2.5f, 1e-3f);
  world.StepSeconds(5);
  EXPECT_NEAR((camera.position() - shop.position()).magnitude(), 0, 1e-3f);
}

TEST(Timers, SecondsTimerCountsDownWholeSecondsAndStops) {
  engine::testing::World world;
  engine::Time::set_maximumDeltaTime(1000);
  auto& o = world.Spawn("countdown");
  auto& t = o.AddComponent<SecondsTimer>();
  t.label = &o.AddComponent<engine::ui::Label>();
  t.timersecond = 3;
  std::vector<std::string> shown;
  // The first 0.6 s is less than a second, so the label is still untouched. The number then drops
  // on frames 2, 4 and 6 and holds at 0.
  for (int frame = 1; frame <= 8; ++frame) {
    world.Step(0.6f);
    shown.push_back(t.label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "2", "2", "1", "1", "0", "0", "0"}));
  EXPECT_EQ(t.timersecond, 0);
  EXPECT_GT(t.secondgametime, 1.0f) << "time keeps gathering at 0";
}

TEST(Timers, TimerShowsMinutesAndSecondsSinceItWasEnabled) {
  engine::testing::World world;
  engine::Time::set_maximumDeltaTime(1000);
  auto& o = world.Spawn("elapsed");
  // Kept inactive while 100.7 s pass, so that the timer's start is the moment of enabling and not
  // the start of the world.
  o.SetActive(false);
  auto& t = o.AddComponent<Timer>();
  t.label = &o.AddComponent<engine::ui::Label>();
  world.Step(100.7f);
  o.SetActive(true);
  EXPECT_EQ(t.waittimer(), 100);
  EXPECT_EQ(t.label->text(), "00:00");
  world.Step(0.0f);
  EXPECT_EQ(t.label->text(), "00:00");
  // The start was kept as whole seconds, 100, so reaching 101.0 already shows one second although
  // only 0.3 s have passed since enabling.
  world.Step(0.3f);  // 101.0
  EXPECT_EQ(t.label->text(), "00:01");

  // A copied start counts from the same moment.
  t.set_waittimer(26);
  // The clock is now at about 101.01 s; less the start of 26 that leaves 75 s, which is 01:15.
  world.Step(0.01f);
  EXPECT_EQ(t.label->text(), "01:15");
}

}  // namespace
}  // namespace vexel
