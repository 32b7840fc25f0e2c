/*
 * Pins down the numeric behaviour of Mathf with worked values, from rounding and saturation to
 * angle wrapping, damping, noise and gamma. The table tests run a local array of cases through one
 * loop and stream the input or a label into the failure message, so a failing row can be found.
 * The damping tests feed position and velocity from one call into the next, so there the order of
 * calls matters. No state passes from one test to another.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine {
namespace {

TEST(Mathf, RoundsHalfToEven) {
  struct Case {
    float in;
    int out;
  };
  // 2.4999998f and 2.5000002f are the floats on either side of 2.5, so they show that only the
  // exact half goes to even. 8388609 is 2^23 + 1, where floats are 1 apart: rounding by adding 0.5
  // would reach the tie 8388609.5 and come out as 8388610.
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},       {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {2.4999998f, 2}, {2.5000002f, 3}, {-2.6f, -3},
                        {-0.49999997f, 0}, {8388609.0f, 8388609}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    // EXPECT_EQ compares floats with ==, so a result of -0 for the input -0.5 still matches 0.
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
  // Converting a float outside the int range is undefined in C++, so the limits must be applied
  // before the cast.
  EXPECT_EQ(Mathf::RoundToInt(1e10f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-1e10f), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, ApproximatelyUsesRelativeToleranceWithTinyFloor) {
  EXPECT_FLOAT_EQ(Mathf::Epsilon, 1.401298e-45f);
  struct Case {
    float a, b;
    bool equal;
  };
  // The tolerance grows with the larger operand: at 1e6 it is about 1, so a gap of 0.5 passes and
  // 2 fails. Near zero the floor of 8 * Epsilon, about 1.1e-44, takes over. The pair {0, 0} needs
  // that floor too, because the comparison is a strict less-than.
  const Case cases[] = {{1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false},  {1e6f, 1e6f + 0.5f, true},
                        {1e6f, 1e6f + 2.0f, false}, {0.0f, 1e-44f, true},      {0.0f, 1e-40f, false},
                        {-1.0f, 1.0f, false},       {0.0f, 0.0f, true}};
  for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Mathf, AngleAndWrapHelpers) {
  struct Case {
    const char* what;
    float actual, expected;
  };
  // Angle results are not wrapped: LerpAngle(350, 10, 0.5) goes half of +20 from 350 and gives
  // 360, not 0. SmoothStep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. The empty list names
  // its element type because a bare {} would fit the int overload as well.
  const Case cases[] = {
      {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10, 350), -20},
      {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0, 180), 180},
      {"DeltaAngle(0, 540)", Mathf::DeltaAngle(0, 540), 180},
      {"DeltaAngle(1080, 90)", Mathf::DeltaAngle(1080, 90), 90},
      {"DeltaAngle(0, -190)", Mathf::DeltaAngle(0, -190), 170},
      {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350, 10, 0.5f), 360},
      {"LerpAngle(10, 350, 0.5)", Mathf::LerpAngle(10, 350, 0.5f), 0},
      {"LerpAngle clamps t", Mathf::LerpAngle(0, 90, 2.0f), 90},
      {"MoveTowardsAngle across 0", Mathf::MoveTowardsAngle(350, 10, 5), 355},
      {"MoveTowardsAngle reaches", Mathf::MoveTowardsAngle(350, 10, 30), 10},
      {"Repeat(7, 3)", Mathf::Repeat(7, 3), 1},
      {"Repeat(-1, 3)", Mathf::Repeat(-1, 3), 2},
      {"Repeat(3, 3)", Mathf::Repeat(3, 3), 0},
      {"PingPong(0.5, 1)", Mathf::PingPong(0.5f, 1), 0.5f},
      {"PingPong(1.5, 1)", Mathf::PingPong(1.5f, 1), 0.5f},
      {"PingPong(3, 2)", Mathf::PingPong(3, 2), 1},
      {"PingPong(-1, 2)", Mathf::PingPong(-1, 2), 1},
      {"MoveTowards", Mathf::MoveTowards(0, 10, 3), 3},
      {"MoveTowards no overshoot", Mathf::MoveTowards(9, 10, 3), 10},
      {"InverseLerp equal ends", Mathf::InverseLerp(5, 5, 7), 0},
      {"InverseLerp clamps", Mathf::InverseLerp(0, 10, 15), 1},
      {"InverseLerp reversed", Mathf::InverseLerp(10, 0, 2.5f), 0.75f},
      {"Lerp clamps", Mathf::Lerp(0, 10, 2), 10},
      {"LerpUnclamped", Mathf::LerpUnclamped(0, 10, 2), 20},
      {"SmoothStep middle", Mathf::SmoothStep(0, 10, 0.5f), 5},
      {"SmoothStep quarter", Mathf::SmoothStep(0, 1, 0.25f), 0.15625f},
      {"Sign(0)", Mathf::Sign(0), 1},
      {"Sign(-0)", Mathf::Sign(-0.0f), 1},
      {"Sign(-2)", Mathf::Sign(-2), -1},
      {"Min of list", Mathf::Min({3.0f, -1.0f, 2.0f}), -1},
      {"Max of empty list", Mathf::Max(std::initializer_list<float>{}), 0},
      {"Log base 2", Mathf::Log(8, 2), 3},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndRespectsMaxSpeed) {
  float velocity = 0.0f;
  float x = 0.0f;
  float previous = x;
  // 300 steps of 1/60 s are 5 seconds, more than 16 smoothing times, so x has time to settle.
  for (int i = 0; i < 300; ++i) {
    x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_GE(x, previous);
    ASSERT_LE(x, 10.0f);
    previous = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);

  // A new motion needs its velocity reset, or the speed left from the previous run would carry
  // into it.
  velocity = 0.0f;
  x = 0.0f;
  for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100.0f, velocity, 0.3f, 5.0f, 1.0f / 60.0f);
  EXPECT_LE(x, 5.0f + 1e-3f);  // one second at 5 units per second at most
  EXPECT_GT(x, 3.0f);

  // At the target with no time passing nothing turns into NaN.
  velocity = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(4.0f, 4.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 4.0f);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
  float velocity = 0.0f;
  float angle = 350.0f;
  // The angle is fed back unwrapped, so it can pass 360 and the comparison with 350 below stays
  // meaningful.
  for (int i = 0; i < 10; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
  EXPECT_GT(angle, 350.0f);  // going up through 360, not down through 180
}

TEST(Mathf, PowersOfTwo) {
  struct Case {
    int in, next, closest;
    bool isPower;
  };
  // 3 lies midway between 2 and 4 and goes up, while 5 is nearer to 4 than to 8. Above 2^30 the
  // next power would be 2^31, which an int cannot hold, so next is 0 while closest stays at 2^30.
  const Case cases[] = {{0, 0, 0, false},     {1, 1, 1, true},         {3, 4, 4, false},
                        {4, 4, 4, true},      {5, 8, 4, false},        {6, 8, 8, false},
                        {1000, 1024, 1024, false}, {-4, 0, 0, false},  {1 << 30, 1 << 30, 1 << 30, true},
                        {(1 << 30) + 1, 0, 1 << 30, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
  }
}

TEST(Mathf, PerlinNoiseIsDeterministicBoundedAndSmooth) {
  float minimum = 1.0f, maximum = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    // x runs from -150 to about 196, so cells on both sides of zero are sampled.
    float x = i * 0.173f - 150.0f, y = i * 0.091f + 3.3f;
    float n = Mathf::PerlinNoise(x, y);
    ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    // Continuous: a tiny step changes the value only a little.
    ASSERT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 0.01f);
    // The extremes start at the opposite ends of the range, so the samples must pull them apart.
    // The two checks after the loop would reject noise that stays close to 0.5.
    minimum = Mathf::Min(minimum, n);
    maximum = Mathf::Max(maximum, n);
  }
  EXPECT_LT(minimum, 0.3f);
  EXPECT_GT(maximum, 0.7f);
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, -7.0f), 0.5f);  // zero on lattice points
  EXPECT_EQ(Mathf::PerlinNoise(std::nanf(""), 1.0f), 0.0f);
  EXPECT_GE(Mathf::PerlinNoise(1e30f, -1e30f), 0.0f);
}

TEST(Mathf, GammaCurveRoundTrips) {
  EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
  EXPECT_NEAR(Mathf::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
  // 0.01 and 0.04 lie on the straight part of the sRGB curve, which ends at 0.04045; 0.3 and 0.8
  // lie on the power part.
  for (float v : {0.0f, 0.01f, 0.04f, 0.3f, 0.8f, 1.0f}) {
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
  }
}

}  // namespace
}  // namespace engine
