/*
 * Checks the float and integer vectors together: handedness, comparison tolerance, projections,
 * arc turning, spring motion, conversions and logged errors. Expected values are mostly small
 * enough to work out by hand. Results that pass through square roots or trigonometry are compared
 * with Near or an explicit tolerance, while others use the vectors' own ==, which is itself
 * approximate for floats. The last test captures the log, so it can count errors as well as check
 * the values returned.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/math/MathTesting.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {
namespace {

using math_testing::Near;

TEST(Vector3, AxesAreLeftHandedYUp) {
  // These three products follow one cycle, right, up, forward; reversing any pair would flip the
  // sign, so they fix the handedness.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
  EXPECT_EQ(-Vector3::forward, Vector3::back);
  EXPECT_EQ(-Vector3::up, Vector3::down);
  EXPECT_EQ(-Vector3::right, Vector3::left);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
  EXPECT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(Vector3, EqualityToleranceAndNormalizeCutoff) {
  // 5e-6 squared is 2.5e-11, below the 1e-10 limit, while 2e-5 squared is 4e-10, above it.
  EXPECT_EQ(Vector3(1, 0, 0), Vector3(1 + 5e-6f, 0, 0));
  EXPECT_NE(Vector3(1, 0, 0), Vector3(1 + 2e-5f, 0, 0));
  EXPECT_EQ(Vector2(1, 0), Vector2(1, 5e-6f));
  EXPECT_NE(Vector2(1, 0), Vector2(1, 2e-5f));

  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  // At 2e-5 the length is just past the 1e-5 cutoff, so the vector is scaled up to full unit
  // length.
  EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized(), Vector3::right);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).normalized().magnitude(), 1.0f);
  Vector3 v(0, -7, 0);
  v.Normalize();
  EXPECT_EQ(v, Vector3::down);
  EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero);
}

TEST(Vector3, ProjectionsAndAngles) {
  struct Case {
    const char* what;
    Vector3 actual, expected;
  };
  // Rows pair an ordinary call with its edge case where there is one: a zero normal, a vector
  // already short enough, or a step of 3 towards a target 1 away.
  const Case cases[] = {
      {"Project", Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)},
      {"Project on zero", Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero},
      {"ProjectOnPlane", Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 3, 0)), Vector3(3, 0, 5)},
      {"ProjectOnPlane zero normal", Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::zero), Vector3(3, 4, 5)},
      {"Reflect", Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)},
      {"Scale", Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12)},
      {"Min", Vector3::Min(Vector3(1, 5, -3), Vector3(2, 0, -4)), Vector3(1, 0, -4)},
      {"ClampMagnitude", Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0)},
      {"ClampMagnitude short", Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0)},
      {"MoveTowards", Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)},
      {"MoveTowards arrives", Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0)},
      {"Lerp clamps", Vector3::Lerp(Vector3::zero, Vector3::one, 3), Vector3::one},
      {"LerpUnclamped", Vector3::LerpUnclamped(Vector3::zero, Vector3::one, -1), -Vector3::one},
  };
  // The row's label is streamed so that a failure names the operation rather than just the values.
  for (const Case& c : cases) EXPECT_TRUE(Near(c.actual, c.expected)) << c.what;

  EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::up, Vector3::down), 180.0f, 1e-4f);
  // Zero length takes the early return in Angle, so the exact comparison holds.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  // The difference is (-3, -4, 0), a 3-4-5 triangle.
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
}

TEST(Vector3, SlerpAndRotateTowardsTurnAlongTheArc) {
  Vector3 half = Vector3::Slerp(Vector3::right, Vector3::forward * 3.0f, 0.5f);
  // Halfway along a 90 degree arc is 45 degrees, and halfway between lengths 1 and 3 is 2.
  EXPECT_TRUE(Near(half, Vector3(1, 0, 1).normalized() * 2.0f));
  // Opposite vectors still turn (through some perpendicular) with no NaN.
  Vector3 across = Vector3::Slerp(Vector3::up, Vector3::down, 0.5f);
  // Which perpendicular gets chosen is left open; the test fixes just the unit length here and the
  // right angle to up below.
  EXPECT_NEAR(across.magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(across, Vector3::up), 0.0f, 1e-5f);
  // A zero start has no direction, so this goes through the straight interpolation.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up, 0.5f), Vector3(0, 0.5f, 0)));

  Vector3 turned = Vector3::RotateTowards(Vector3::right * 2.0f, Vector3::forward * 4.0f, Mathf::PI / 4.0f, 1.0f);
  // The turn limit allows 45 of the 90 degrees, and the length limit of 1 stops the growth from 2
  // towards 4 at 3.
  EXPECT_TRUE(Near(turned, Vector3(1, 0, 1).normalized() * 3.0f));
  // 10 radians is more than a full circle, so this would miss forward if the turn were not capped
  // at the angle remaining.
  Vector3 arrived = Vector3::RotateTowards(Vector3::right, Vector3::forward, 10.0f, 10.0f);
  EXPECT_TRUE(Near(arrived, Vector3::forward));
}

TEST(Vector3, SmoothDampSettlesOnTarget) {
  Vector3 position, velocity;
  Vector3 target(10, -5, 2);
  // 400 steps of 1/60 s are about 6.7 s, over 26 times the smooth time, which leaves ample time to
  // settle.
  for (int i = 0; i < 400; ++i) {
    position = Vector3::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    // The start is the origin, so zero - target is the initial offset. The dot stays non-negative
    // while the position is on the starting side of the target; the small negative bound absorbs
    // rounding.
    ASSERT_GE(Vector3::Dot(position - target, Vector3::zero - target), -1e-4f);  // never past the target
  }
  EXPECT_TRUE(Near(position, target, 1e-3f));
  Vector2 p2, v2;
  // One second at a top speed of 5 covers at most 5 of the 100 units, so the bound below tests the
  // speed cap.
  for (int i = 0; i < 60; ++i) p2 = Vector2::SmoothDamp(p2, Vector2(100, 0), v2, 0.3f, 5.0f, 1.0f / 60.0f);
  EXPECT_LE(p2.x, 5.0f + 1e-3f);
}

TEST(Vector3, ConversionsBetweenDimensions) {
  // Copy initialization compiles only with an implicit conversion, so these lines also check that
  // no cast is needed.
  Vector2 flat = Vector3(1, 2, 3);
  EXPECT_EQ(flat, Vector2(1, 2));
  Vector3 lifted = Vector2(4, 5);
  EXPECT_EQ(lifted, Vector3(4, 5, 0));
  Vector4 homogeneous = Vector3(1, 2, 3);
  EXPECT_EQ(homogeneous, Vector4(1, 2, 3, 0));
  Vector3 dropped = Vector4(1, 2, 3, 4);
  EXPECT_EQ(dropped, Vector3(1, 2, 3));
  Vector3 fromInt = Vector3Int(1, -2, 3);
  EXPECT_EQ(fromInt, Vector3(1, -2, 3));
  // Ties separate rounding to even from rounding away from zero, which would give (1, 2, -3).
  EXPECT_EQ(Vector3Int::RoundToInt(Vector3(0.5f, 1.5f, -2.5f)), Vector3Int(0, 2, -2));
  EXPECT_EQ(Vector2Int::FloorToInt(Vector2(-0.5f, 1.9f)), Vector2Int(-1, 1));
  // The cast is required because this conversion is explicit.
  EXPECT_EQ(static_cast<Vector2Int>(Vector3Int(7, 8, 9)), Vector2Int(7, 8));
}

TEST(Vector3, BadIndexAndIntDivisionByZeroAreLoggedNotFatal) {
  // Declared before the bad calls so that their errors are captured.
  LogCapture log;
  Vector3 v(1, 2, 3);
  // The write must neither crash nor change v.
  v[3] = 99.0f;
  EXPECT_EQ(v, Vector3(1, 2, 3));
  EXPECT_EQ(Vector2(1, 2)[2], 0.0f);
  Vector3Int cell(4, 8, -6);
  EXPECT_EQ(cell / 2, Vector3Int(2, 4, -3));
  EXPECT_EQ(cell / 0, Vector3Int::zero);
  EXPECT_EQ(Vector2Int(5, 5) / 0, Vector2Int::zero);
  // The quotient saturates to INT_MAX, and it is not counted as an error.
  EXPECT_EQ(Vector2Int(INT_MIN, 0) / -1, Vector2Int(INT_MAX, 0));
  EXPECT_EQ(cell[5], 0);
  // The five are v[3], Vector2 index 2, the two divisions by zero and cell[5]; one error per
  // division confirms that the divisor is checked per vector.
  EXPECT_EQ(log.Count(LogLevel::Error), 5u);
}

}  // namespace
}  // namespace engine
