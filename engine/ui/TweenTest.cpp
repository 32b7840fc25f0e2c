/*
 * Drives real tweens through a stepped test world and checks the values they put on a scene
 * object. Most tests start a move to x = 100 with Move, advance the world, then read X() back, so
 * a linear run from 0 shows its factor as a percentage. The others call the curve function
 * directly or start tweens through Begin.
 */
#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

class Tweens : public ::testing::Test {
 protected:
  // The time scale is static state, so a test that pauses or speeds up time would otherwise affect
  // the tests after it.
  void TearDown() override { Time::set_timeScale(1); }
  TweenPosition& Move(float duration) {
    TweenPosition& t = TweenPosition::Begin(obj, duration, Vector3(100, 0, 0));
    return t;
  }
  float X() const { return obj.transform().localPosition().x; }
  engine::testing::World world;
  // Declared after world because its initializer spawns into that world.
  SceneObject& obj = world.Spawn("obj");
};

TEST_F(Tweens, CurvesShapeTheFactor) {
  // At 0.5 the sine and cosine curves give about 0.707 for EaseOut, 0.293 for EaseIn and 0.5 for
  // EaseInOut.
  EXPECT_GT(Tweener::Curve(TweenMethod::EaseOut, 0.5f), 0.5f);
  EXPECT_LT(Tweener::Curve(TweenMethod::EaseIn, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Tweener::Curve(TweenMethod::EaseInOut, 0.5f), 0.5f);
  for (TweenMethod m : {TweenMethod::Linear, TweenMethod::EaseIn, TweenMethod::EaseOut, TweenMethod::EaseInOut}) {
    EXPECT_NEAR(Tweener::Curve(m, 0), 0, 1e-6f);
    EXPECT_NEAR(Tweener::Curve(m, 1), 1, 1e-6f);
  }
  TweenPosition& t = Move(1.0f);
  t.method = TweenMethod::EaseOut;
  world.StepSeconds(0.5);
  EXPECT_GT(X(), 50.0f);  // past the linear value at half time
}

TEST_F(Tweens, OnceEndsOnTheTargetAndFinishesOnce) {
  TweenPosition& t = Move(0.5f);
  int finished = 0;
  t.onFinished.Add(Callback("done", [&] {
    ++finished;
    EXPECT_EQ(Tweener::current, &t);
  }));
  // 12 frames of 0.02 s cover 0.48 of the 0.5 s duration, hence x near 48.
  world.StepFrames(12);  // 0.24 s
  EXPECT_NEAR(X(), 48, 0.5f);
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(X(), 100);
  EXPECT_FALSE(t.enabled());
  EXPECT_EQ(finished, 1);
  // Only the direction changes and the tween is enabled again: the factor is still 1, so it runs
  // down to 0 and finishes a second time.
  t.PlayReverse();  // from the end back to the start
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(finished, 2);
}

TEST_F(Tweens, DelayComesFirst) {
  TweenPosition& t = Move(1.0f);
  t.delay = 0.5f;
  t.ResetToBeginning();
  world.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(X(), 0);
  world.StepSeconds(0.6);  // 1 s in: half a second of running
  EXPECT_NEAR(X(), 50, 0.5f);
}

TEST_F(Tweens, RealTimeUnlessTheTimeScaleIsWanted) {
  TweenPosition& t = Move(1.0f);
  Time::set_timeScale(0);
  world.StepSeconds(0.5);
  EXPECT_NEAR(X(), 50, 0.5f);  // menus animate while the game is paused
  t.ignoreTimeScale = false;
  world.StepSeconds(0.3);
  EXPECT_NEAR(X(), 50, 0.5f);
  Time::set_timeScale(2);
  // 0.2 s at double speed adds 0.4 to the factor: 50 + 40 = 90.
  world.StepSeconds(0.2);
  EXPECT_NEAR(X(), 90, 0.5f);
}

TEST_F(Tweens, PingPongTurnsBackAndLoopWraps) {
  TweenPosition& t = Move(1.0f);
  t.style = TweenStyle::PingPong;
  world.StepSeconds(1.2);
  EXPECT_NEAR(t.tweenFactor(), 0.8f, 0.011f);
  EXPECT_EQ(t.direction(), -1);
  // Going down from 0.8 by 1.0 gives -0.2, which is mirrored to 0.2 and turns the direction
  // forward again.
  world.StepSeconds(1.0);
  EXPECT_NEAR(t.tweenFactor(), 0.2f, 0.011f);
  EXPECT_EQ(t.direction(), 1);
  EXPECT_TRUE(t.enabled());

  t.style = TweenStyle::Loop;
  t.set_tweenFactor(0.9f);
  world.StepSeconds(0.2);
  EXPECT_NEAR(t.tweenFactor(), 0.1f, 0.011f);
}

TEST_F(Tweens, BeginReusesTheTweenFromTheCurrentValue) {
  obj.transform().set_localPosition(Vector3(20, 0, 0));
  TweenPosition& a = Move(1.0f);
  world.StepSeconds(0.5);
  TweenPosition& b = TweenPosition::Begin(obj, 1.0f, Vector3(0, 0, 0));  // retarget mid-way
  EXPECT_EQ(&a, &b);
  // Halfway from 20 to 100 is 60, and the new run starts there.
  EXPECT_NEAR(b.from.x, 60, 0.5f);
  EXPECT_FLOAT_EQ(b.tweenFactor(), 0);
  TweenScale& s = TweenScale::Begin(obj, 0, Vector3(2, 2, 2));  // no duration: at once
  EXPECT_EQ(obj.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(s.enabled());

  Widget& w = obj.AddComponent<Widget>();
  w.set_color(Color(1, 1, 1, 0));
  TweenColor& c = TweenColor::Begin(obj, 0.2f, Color(1, 0, 0, 1));
  world.StepSeconds(0.1);
  EXPECT_NEAR(w.color().a, 0.5f, 0.06f);
  world.StepSeconds(0.2);
  EXPECT_EQ(w.color(), Color(1, 0, 0, 1));
  EXPECT_FALSE(c.enabled());
}

}  // namespace
}  // namespace engine::ui
