/*
 * Checks the matrix conventions by comparing results with values worked out without the matrix
 * code or by hand. One table of position, Euler angles and scale drives the composition, inverse
 * and decomposition tests; the others use single worked examples. Tests that provoke errors hold a
 * LogCapture and also check how many errors were logged.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/math/MathTesting.h"

namespace engine {
namespace {

using math_testing::Near;
using math_testing::SameRotation;

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// No scale here has a zero, because such a matrix has no inverse. The mirrored case flips x, since
// lossyScale reports a mirror on x; a flip on y or z would not come back unchanged in the
// decomposition test.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {30, 45, 60}, {2, 3, 4}},
    {{-5, 0.5f, 9}, {90, 10, 0}, {0.5f, 0.5f, 0.5f}},
    {{0, 0, 0}, {-20, 200, 33}, {-1, 2, 1}},  // mirrored
};

TEST(Matrix4x4, LayoutIsColumnMajorRowColumn) {
  Matrix4x4 m = Matrix4x4::Translate(Vector3(7, 8, 9));
  EXPECT_EQ(m.m03, 7.0f);
  EXPECT_EQ(m(1, 3), 8.0f);
  EXPECT_EQ(m[14], 9.0f);  // column 3, row 2
  EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
  EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 7));
  EXPECT_EQ(m.GetPosition(), Vector3(7, 8, 9));
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
  Matrix4x4 t = m.transpose();
  EXPECT_EQ(t.GetRow(3), Vector4(7, 8, 9, 1));
}

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenTranslate) {
  for (const TrsCase& c : kTrsCases) {
    Quaternion q = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    Vector3 p(0.3f, -2, 5);
    // The expected point comes from the quaternion and vectors alone, so an error in the matrix
    // terms cannot cancel out.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), c.position + q * Vector3::Scale(c.scale, p), 1e-4f));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p), 1e-4f));
    EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f));
    Matrix4x4 composed = Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale);
    EXPECT_EQ(composed, m);
    // Rotation and translation leave the determinant at 1, so only the scales count: 2 * 3 * 4 =
    // 24 in the second case and -2 in the mirrored one.
    EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
  }
}

TEST(Matrix4x4, InverseUndoesTrs) {
  for (const TrsCase& c : kTrsCases) {
    Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    Matrix4x4 inv = m.inverse();
    // Matrix equality is approximate, so the rounding left by the inverse is accepted.
    EXPECT_EQ(m * inv, Matrix4x4::identity);
    EXPECT_EQ(inv * m, Matrix4x4::identity);
    Vector3 p(4, -1, 2);
    EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f));
  }
  // A projective matrix too.
  Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
  // The projection has -1 in m32 and 0 in m33, which exercises bottom-row terms that are trivial
  // in the TRS cases.
  EXPECT_TRUE(Near((projection.inverse() * projection).GetColumn(2), Vector3::forward, 1e-4f));
  EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, DecomposesRotationAndScale) {
  for (const TrsCase& c : kTrsCases) {
    Quaternion q = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    EXPECT_TRUE(SameRotation(m.rotation(), q, 1e-5f)) << testing::PrintToString(c.euler);
    EXPECT_TRUE(Near(m.lossyScale(), c.scale, 1e-5f));
  }
}

TEST(Matrix4x4, ProductAppliesRightToLeft) {
  Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3::one);
  Matrix4x4 b = Matrix4x4::TRS(Vector3(0, 0, 5), Quaternion::identity, Vector3(2, 2, 2));
  Vector3 p(1, 0, 0);
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p))));
  // b takes (1, 0, 0) to (2, 0, 5); a turns that by 90 degrees about y to (5, 0, -2) and then adds
  // (1, 2, 3).
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), Vector3(6, 2, 1)));
  Vector4 h = a * Vector4(1, 0, 0, 1);
  EXPECT_EQ(h, Vector4(1, 2, 2, 1));
}

TEST(Matrix4x4, PerspectiveAndOrthoMapToClipSpace) {
  const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 100;
  Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
  // View space looks down -z; near maps to -1 and far to +1.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -zNear)), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -zFar)), Vector3(0, 0, 1), 1e-4f));
  // Half the visible height at distance 10. A point that far up, and aspect times as far sideways,
  // sits on the edge of the view, so x and y must both come out as 1.
  float halfHeight = Mathf::Tan(fov * 0.5f * Mathf::Deg2Rad) * 10.0f;
  Vector3 corner = p.MultiplyPoint(Vector3(halfHeight * aspect, halfHeight, -10));
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5f);

  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4, 3, -1)), Vector3(-1, 1, -1)));
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(4, -3, -11)), Vector3(1, -1, 1)));

  LogCapture log;
  // An aspect of 0 here and left equal to right in the next call each log one error and return
  // identity.
  EXPECT_TRUE(Matrix4x4::Perspective(60, 0, 1, 10).isIdentity());
  EXPECT_TRUE(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1).isIdentity());
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Matrix4x4, LookAtPlacesObjectFacingTarget) {
  Vector3 from(1, 2, 3), to(4, 2, -1);
  Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
  EXPECT_TRUE(Near(m.GetPosition(), from));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
  // The target is at the same height, so the view direction is perpendicular to up and the up axis
  // stays exact; with a tilted direction it would lean.
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
}

TEST(Matrix4x4, BadIndexesAreLoggedAndHarmless) {
  LogCapture log;
  Matrix4x4 m = Matrix4x4::identity;
  EXPECT_EQ(m.GetColumn(4), Vector4::zero);
  EXPECT_EQ(m.GetRow(-1), Vector4::zero);
  m.SetColumn(7, Vector4::one);
  m.SetRow(4, Vector4::one);
  // Index arithmetic alone would turn (4, 0) into m01, so the identity check below also proves
  // that the row is checked separately.
  m(4, 0) = 5.0f;
  m[16] = 5.0f;
  EXPECT_TRUE(m.isIdentity());
  // Two reads, two row or column writes and two element writes, with exactly one error each.
  EXPECT_EQ(log.Count(LogLevel::Error), 6u);
}

}  // namespace
}  // namespace engine
