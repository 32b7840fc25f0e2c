/*
 * Pins down the sign and order conventions of the quaternion code and its behaviour on degenerate
 * input. Results are mostly compared by what they do to vectors or as whole rotations within a
 * tolerance, since one rotation can have several Euler triples and two quaternion signs. The
 * random round trip seeds the shared generator first, so its samples repeat from run to run.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/math/MathTesting.h"
#include "engine/math/Random.h"

namespace engine {
namespace {

using math_testing::Near;
using math_testing::SameRotation;

// Rows with a single angle fix the sign of each axis; rows with two or three angles fix the order.
// For (0, 90, 90) roll takes right to up, and yaw then leaves up where it is.
TEST(Quaternion, EulerAxesFollowTheEngineConvention) {
  struct Case {
    Vector3 euler, in, out;
  };
  const Case cases[] = {
      {{90, 0, 0}, Vector3::forward, Vector3::down},  // pitch down
      {{-90, 0, 0}, Vector3::forward, Vector3::up},
      {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw right
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{0, 0, 90}, Vector3::right, Vector3::up},  // roll
      {{0, 0, 90}, Vector3::up, Vector3::left},
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      // Roll first, then pitch, then yaw: right -> up -> (pitch) forward -> (yaw) right.
      {{90, 90, 90}, Vector3::right, Vector3::right},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out)) << "Euler" << testing::PrintToString(c.euler);
  }
}

TEST(Quaternion, EulerComposesYawPitchRoll) {
  // Builds the same rotation from three separate turns, which checks the expanded products in
  // Euler term by term.
  Quaternion composed = Quaternion::AngleAxis(45, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                        Quaternion::AngleAxis(60, Vector3::forward);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 45, 60), composed));
  // Composition applies right to left.
  Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 5, 70);
  Vector3 v(0.3f, -1.2f, 2.0f);
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
}

TEST(Quaternion, EulerAnglesOfSimpleRotationsAreInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Pitch stays within +-90 in these rows, so each angle comes back as given apart from whole
  // turns: -30 returns as 330 and 370 as 10.
  const Case cases[] = {{{30, 45, 60}, {30, 45, 60}},       {{-30, -45, -60}, {330, 315, 300}},
                        {{0, 0, 0}, {0, 0, 0}},             {{0, 370, 0}, {0, 10, 0}},
                        {{10, 190, -170}, {10, 190, 190}},  {{89, 0, 0}, {89, 0, 0}}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-4f)) << testing::PrintToString(c.in);
  }
  EXPECT_EQ(Quaternion::identity.eulerAngles(), Vector3::zero);
  // Pitch beyond 90 flips yaw and roll by 180.
  EXPECT_TRUE(Near(Quaternion::Euler(100, 0, 0).eulerAngles(), Vector3(80, 180, 180), 2e-4f));
}

TEST(Quaternion, EulerAnglesRoundTripIncludingGimbalLock) {
  // Covers both poles, pitches just short of and just past them, half turns, and angles next to
  // the 0/360 seam.
  const Vector3 table[] = {{0, 0, 0},        {90, 0, 0},      {-90, 0, 0},     {90, 30, 0},   {90, 0, 30},
                           {90, 45, 45},     {-90, 30, 70},   {-90, -120, 10}, {89.9f, 10, 20}, {-89.99f, 200, 300},
                           {90.01f, 10, 20}, {180, 0, 0},     {0, 180, 0},     {0, 0, 180},   {180, 180, 180},
                           {45, 135, 225},   {-45, -135, -225}, {1e-4f, 359.9999f, 1e-4f}, {270, 90, 270}};
  for (Vector3 euler : table) {
    Quaternion q = Quaternion::Euler(euler);
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // 360 itself must not appear, although a tiny negative angle plus 360 rounds to it in float.
      EXPECT_LT(back[i], 360.0f);
    }
    // Compares rotations and not angles, because at a pole many triples are equal: (90, 45, 45) is
    // the same rotation as (90, 0, 0).
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q)) << "from " << testing::PrintToString(euler) << " got "
                                                          << testing::PrintToString(back);
  }
  // With a fixed seed the index printed on failure leads back to the same quaternion.
  Random::InitState(7);
  for (int i = 0; i < 500; ++i) {
    Quaternion q = Random::rotationUniform();
    ASSERT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q)) << i;
  }
}

TEST(Quaternion, LookRotation) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  // Looking down is parallel to the default up, so this goes through the FromToRotation fallback:
  // the cross product is +x and w is 1, a quarter turn of pitch.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));

  // Neither vector is unit length and they are not perpendicular (their dot product is 1.9), so
  // LookRotation has to straighten up while keeping the direction exact.
  Vector3 direction(1, 2, -3), up(0.2f, 1, 0.1f);
  Quaternion q = Quaternion::LookRotation(direction, up);
  EXPECT_TRUE(Near(q * Vector3::forward, direction.normalized()));
  Vector3 rotatedUp = q * Vector3::up;
  EXPECT_NEAR(Vector3::Dot(rotatedUp, direction), 0.0f, 1e-5f);
  // A basis with its up axis reversed would pass the perpendicular check above; the sign rules it
  // out.
  EXPECT_GT(Vector3::Dot(rotatedUp, up), 0.0f);
  EXPECT_NEAR(Vector3::Dot(Vector3::Cross(up, direction), rotatedUp), 0.0f, 1e-5f);  // up stays in the plane

  // Degenerate input never gives NaN.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
  Quaternion straightUp = Quaternion::LookRotation(Vector3::up, Vector3::up);
  EXPECT_TRUE(Near(straightUp * Vector3::forward, Vector3::up));
  // A NaN component would fail this check as well, since NaN is not near anything.
  EXPECT_NEAR(Quaternion::Dot(straightUp, straightUp), 1.0f, 1e-5f);
}

TEST(Quaternion, FromToRotationAndAngleAxis) {
  // The two opposite pairs reach the half-turn branch, where the cross product gives no axis. The
  // last pair differs only in length and must give no rotation.
  const Vector3 pairs[][2] = {{Vector3::forward, Vector3::right},
                              {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
                              {Vector3::up, Vector3::down},  // opposite
                              {Vector3(1, 1, 0), Vector3(-2, -2, 0)},
                              {Vector3::right, Vector3::right * 5.0f}};
  for (const auto& pair : pairs) {
    Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
    // A rotation keeps length, so both sides are normalized and only directions are compared.
    EXPECT_TRUE(Near(q * pair[0].normalized(), pair[1].normalized()))
        << testing::PrintToString(pair[0]) << " -> " << testing::PrintToString(pair[1]);
  }
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));

  // The axis is not unit length on purpose: the angle must still read back as 130, and the axis as
  // its normalized form.
  Quaternion q = Quaternion::AngleAxis(130, Vector3(1, -2, 0.5f));
  float angle;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 130.0f, 1e-4f);
  EXPECT_TRUE(Near(axis, Vector3(1, -2, 0.5f).normalized()));
  // angle and axis still hold the values from the 130 degree turn, so the checks below show that
  // both are written for identity too.
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right);
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(40, Vector3::zero), Quaternion::identity));
}

TEST(Quaternion, InverseAngleAndEquality) {
  Quaternion q = Quaternion::Euler(20, -70, 33);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
  Vector3 v(4, 5, 6);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 90, 0)), 60.0f, 1e-3f);
  // q and its inverse turn equally far in opposite ways, so they are twice q's angle apart. q
  // turns about 84 degrees; the double, about 167, stays under 180, beyond which Angle would
  // report the shorter way.
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Inverse(q)), 2.0f * Quaternion::Angle(q, Quaternion::identity),
              1e-3f);

  Quaternion zero;
  EXPECT_TRUE(zero.x == 0 && zero.y == 0 && zero.z == 0 && zero.w == 0);
  EXPECT_NE(zero, zero);  // dot 0: even a zero quaternion is not == itself, as in the engine
  EXPECT_EQ(Quaternion::identity, Quaternion(0, 0, 0, 1));
  // Equality is by signed dot, as in the engine: -q is the same rotation but not ==.
  Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_NE(q, negated);
  // Exactly 0, because Angle takes the absolute dot product and snaps values close to 1.
  EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
  EXPECT_EQ(Quaternion::Normalize(Quaternion()), Quaternion::identity);
}

TEST(Quaternion, InterpolationTakesTheShortWay) {
  Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  // Lerp follows the chord and Slerp the arc; the two agree at the midpoint, which is why only 0.5
  // is compared.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // clamped
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0), 1e-5f));
  // Same rotation as b with the opposite sign. Without the sign flip in the blends, the halfway
  // point would be a yaw of -135 instead of 45.
  Quaternion bNegated(-b.x, -b.y, -b.z, -b.w);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0)));

  Quaternion step = Quaternion::RotateTowards(a, b, 30);
  EXPECT_TRUE(SameRotation(step, Quaternion::Euler(0, 30, 0), 1e-5f));
  // 200 / 90 is capped at 1, so the step lands on b and does not pass it.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 200), b));
}

TEST(Quaternion, BadComponentIndexLogsAndLeavesComponentsAlone) {
  // Has to exist before the bad accesses below, so that it sees the errors they log.
  LogCapture log;
  Quaternion q = Quaternion::identity;
  q[4] = 9.0f;
  EXPECT_EQ(q, Quaternion::identity);
  // Reads 0 even though 9 was just written through another bad index, so a stray write does not
  // show up in later reads.
  EXPECT_EQ(q[-1], 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace engine
