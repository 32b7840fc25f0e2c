/*
 * Checks that the generator repeats for a seed, can be saved and restored, and keeps its samples
 * within their documented bounds. Each test seeds the shared generator first, so none depends on
 * which tests ran before it.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/MathTesting.h"

namespace engine {
namespace {

std::vector<float> Draw(int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(Random::value());
  return values;
}

TEST(Random, SeedDeterminesTheSequence) {
  Random::InitState(42);
  // s0 = seed, each next word = previous * 1812433253 + 1.
  Random::State s = Random::state();
  EXPECT_EQ(s.s0, 42u);
  EXPECT_EQ(s.s1, 3107752595u);
  EXPECT_EQ(s.s2, 1225807616u);
  EXPECT_EQ(s.s3, 4076950273u);
  // First xorshift128 output is 4076870683; value() keeps its low 23 bits.
  EXPECT_FLOAT_EQ(Random::value(), static_cast<float>(4076870683u & 0x7FFFFFu) / 8388607.0f);

  Random::InitState(42);
  std::vector<float> first = Draw(50);
  Random::InitState(42);
  EXPECT_EQ(Draw(50), first);
  Random::InitState(43);
  // Guards against a generator that ignores its seed, which would pass the repeat check above.
  EXPECT_NE(Draw(50), first);
}

TEST(Random, StateSavesAndRestoresThePosition) {
  Random::InitState(-7);
  // Moves off the seeded position, so the saved state is one from the middle of a sequence.
  Draw(3);
  Random::State saved = Random::state();
  std::vector<float> next = Draw(20);
  Random::SetState(saved);
  EXPECT_EQ(Draw(20), next);

  LogCapture log;
  Random::State before = Random::state();
  Random::SetState(Random::State{});
  // The refused state must leave the generator exactly where it was, besides logging the warning.
  EXPECT_EQ(Random::state(), before);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "all-zero"));
}

TEST(Random, RangesStayInBounds) {
  Random::InitState(1234);
  struct IntCase {
    int min, max;
  };
  // {3, 4} holds a single value, so min and last are both 3; the others cover ten values each,
  // some of them negative.
  const IntCase intCases[] = {{0, 10}, {-5, 5}, {3, 4}, {-100, -90}};
  for (const IntCase& c : intCases) {
    bool sawMin = false, sawLast = false;
    for (int i = 0; i < 2000; ++i) {
      int r = Random::Range(c.min, c.max);
      ASSERT_GE(r, c.min);
      ASSERT_LT(r, c.max);  // max excluded
      // Seeing both ends shows that the range is filled, which the bounds checks alone would not.
      sawMin |= r == c.min;
      sawLast |= r == c.max - 1;
    }
    EXPECT_TRUE(sawMin && sawLast) << c.min << ".." << c.max;
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    int reversed = Random::Range(10, 0);
    ASSERT_GT(reversed, 0);
    ASSERT_LE(reversed, 10);
    // The span is 4294967295, which fits in 32 unsigned bits but not in an int.
    int wide = Random::Range(INT_MIN, INT_MAX);  // no overflow
    ASSERT_LT(wide, INT_MAX);
  }

  for (int i = 0; i < 2000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float f = Random::Range(-2.5f, 4.0f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 4.0f);
  }
}

TEST(Random, GeometricSamples) {
  Random::InitState(99);
  for (int i = 0; i < 500; ++i) {
    // The slack allows for sine and cosine rounding when the radius is close to 1.
    ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-6f);
    ASSERT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-6f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    Quaternion q = Random::rotation();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    Quaternion u = Random::rotationUniform();
    ASSERT_NEAR(Quaternion::Dot(u, u), 1.0f, 1e-5f);
    Color c = Random::ColorHSV(0, 1, 0.5f, 1, 0.5f, 1, 0.25f, 0.75f);
    // The largest component of a color made from HSV equals its value, drawn here from [0.5, 1].
    ASSERT_GE(c.maxColorComponent(), 0.5f - 1e-6f);
    ASSERT_LE(c.maxColorComponent(), 1.0f + 1e-6f);
    ASSERT_GE(c.a, 0.25f);
    ASSERT_LE(c.a, 0.75f);
  }
}

}  // namespace
}  // namespace engine
