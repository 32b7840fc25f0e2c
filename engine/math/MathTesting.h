/*
 * Lets a failed expectation show component values and gives tests comparisons with a tolerance.
 * GoogleTest finds the PrintTo overloads through the namespace of the argument, so they must stay
 * in the same namespace as the math types. The comparisons return an AssertionResult for use in
 * EXPECT_TRUE, and build their messages with PrintToString, which ends up in those overloads.
 */
#pragma once
// Test helpers: readable failure output and tolerance comparisons for the math
// types. Included by the *Test.cpp files only.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

namespace engine {

inline void PrintTo(Vector2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Vector4 v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(Color c, std::ostream* os) { *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
// The casts matter: a uint8_t streams as a character, so 65 would print as "A".
inline void PrintTo(Color32 c, std::ostream* os) {
  *os << "RGBA32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace math_testing {

// Bounds the largest error on a single axis, not the distance. Being off by 0.9e-5 on all three
// axes passes by default, although the points are about 1.56e-5 apart.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  float error = Mathf::Max({Mathf::Abs(actual.x - expected.x), Mathf::Abs(actual.y - expected.y),
                            Mathf::Abs(actual.z - expected.z)});
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                       << " of " << ::testing::PrintToString(expected);
}

// Same rotation: q and -q are equal; compares components, so it is far
// stricter than Quaternion::Angle (which reads below ~0.16 degrees as 0).
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float tolerance = 2e-6f) {
  // A negative dot product means the two have opposite signs, so expected is flipped first. (0, 0,
  // 0, 1) against (0, 0, 0, -1) gives dot -1 and then error 0.
  float sign = Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
  float error = Mathf::Max({Mathf::Abs(actual.x - sign * expected.x), Mathf::Abs(actual.y - sign * expected.y),
                            Mathf::Abs(actual.z - sign * expected.z), Mathf::Abs(actual.w - sign * expected.w)});
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not the rotation "
                                       << ::testing::PrintToString(expected) << " (error " << error << ")";
}

}  // namespace math_testing
}  // namespace engine
