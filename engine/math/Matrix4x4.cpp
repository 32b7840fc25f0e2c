/*
 * Builds, combines, inverts and decomposes 4x4 matrices for column vectors. Indexed access goes
 * through one table of member pointers in memory order, while the matrix product copies the raw
 * floats instead. TRS is the base for translation, rotation, scale and look-at matrices; the
 * projection builders fill in a zeroed matrix themselves. The determinant and the inverse share
 * one set of 2x2 minors, kept in double until the final result. Bad indexes and degenerate view
 * volumes are logged and answered with a neutral value, so callers carry on.
 */
#include "engine/math/Matrix4x4.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Column-major order, matching the field layout.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// Shared by the row and column accessors; `what` is the accessor's name for the log. On false the
// getters return a default Vector4 and the setters leave the matrix unchanged.
bool CheckIndex(int index, const char* what) {
  if (index >= 0 && index < 4) return true;
  Log::Error(std::string("Matrix4x4::") + what + ": index " + std::to_string(index) + " is out of range");
  return false;
}

// row + 4 * column, or -1 (logged) when out of range.
int ElementIndex(int row, int column) {
  // Row and column are checked separately because a bad pair can still add up to a valid index:
  // (4, 0) would give 4, which is m01.
  if (row >= 0 && row < 4 && column >= 0 && column < 4) return row + column * 4;
  Log::Error("Matrix4x4: element (" + std::to_string(row) + ", " + std::to_string(column) + ") is out of range");
  return -1;
}

}  // namespace

float Matrix4x4::operator[](int index) const {
  if (index < 0 || index >= 16) return math_detail::BadIndex("Matrix4x4", index);
  return this->*kElements[index];
}

float& Matrix4x4::operator[](int index) {
  // The caller gets a reference to a scratch value, so a write through a bad index changes no
  // element of this matrix.
  if (index < 0 || index >= 16) return math_detail::BadIndex("Matrix4x4", index);
  return this->*kElements[index];
}

float Matrix4x4::operator()(int row, int column) const {
  int index = ElementIndex(row, column);
  // ElementIndex has already logged the error, so 0 is returned directly; going through BadIndex
  // would log it a second time.
  return index < 0 ? 0.0f : this->*kElements[index];
}

float& Matrix4x4::operator()(int row, int column) {
  int index = ElementIndex(row, column);
  // Scratch gives a place to write without logging again, which keeps it to one error per bad
  // access.
  return index < 0 ? math_detail::Scratch() : this->*kElements[index];
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // The elements in their column-major order, read without the checked access
  // (the hierarchy multiplies matrices for every world position).
  static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
  // Both operands are copied out and the result is gathered in z, so a product such as m = m * m
  // or a *= b reads no element that was already overwritten.
  float x[16], y[16], z[16];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // Element (row, column) is row `row` of a times column `column` of b. For row 1, column 2
      // this sums x[1]*y[8] + x[5]*y[9] + x[9]*y[10] + x[13]*y[11] into z[9].
      for (int k = 0; k < 4; ++k) sum += x[k * 4 + row] * y[column * 4 + k];
      z[column * 4 + row] = sum;
    }
  }
  Matrix4x4 r;
  std::memcpy(&r, z, sizeof z);
  return r;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
          m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
          m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.GetColumn(i) != b.GetColumn(i)) return false;
  }
  return true;
}

// Expands the quaternion into a rotation matrix and multiplies each column by one scale component,
// so scale acts before rotation. q must have unit length, or the columns are no longer a pure
// rotation. For 90 degrees about y, y = w = 0.7071, so yy and wy are both 1: m00 = 0, m20 = -1,
// m02 = 1 and m22 = 0, which turns +x to -z and +z to +x.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 m;
  m.m00 = (1.0f - (yy + zz)) * scale.x;
  m.m10 = (xy + wz) * scale.x;
  m.m20 = (xz - wy) * scale.x;
  m.m01 = (xy - wz) * scale.y;
  m.m11 = (1.0f - (xx + zz)) * scale.y;
  m.m21 = (yz + wx) * scale.y;
  m.m02 = (xz + wy) * scale.z;
  m.m12 = (yz - wx) * scale.z;
  m.m22 = (1.0f - (xx + yy)) * scale.z;
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  // A new matrix is all zeros, so this 1 has to be set; without it w would be 0 in MultiplyPoint
  // and GetColumn(3) would not describe a point.
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) { return TRS(v, Quaternion::identity, Vector3::one); }
Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero, q, Vector3::one); }
Matrix4x4 Matrix4x4::Scale(Vector3 v) { return TRS(Vector3::zero, Quaternion::identity, v); }

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  float tanHalf = Mathf::Tan(fov * Mathf::Deg2Rad * 0.5f);
  // Each of these conditions would put a zero in a divisor below.
  if (tanHalf == 0.0f || aspect == 0.0f || zNear == zFar) {
    Log::Error("Matrix4x4::Perspective: degenerate field of view, aspect or clip planes");
    return identity;
  }
  float cotangent = 1.0f / tanHalf;
  float deltaZ = zNear - zFar;
  Matrix4x4 m;
  m.m00 = cotangent / aspect;
  m.m11 = cotangent;
  // Together with m23 this sends the near plane to -1 and the far plane to 1 after the divide.
  // With zNear 0.5 and zFar 100, m22 is about -1.01005 and m23 about -1.00503; at z = -0.5 the sum
  // is -0.5, and dividing by w = 0.5 gives -1.
  m.m22 = (zFar + zNear) / deltaZ;
  m.m23 = 2.0f * zNear * zFar / deltaZ;
  // Makes w equal to -z, the distance in front of the viewer, which is what shrinks far objects.
  // m33 must stay 0 for this.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  if (left == right || bottom == top || zNear == zFar) {
    Log::Error("Matrix4x4::Ortho: empty view volume");
    return identity;
  }
  Matrix4x4 m;
  // Each axis is a scale plus an offset that takes its two limits to -1 and 1. With left 2 and
  // right 6, m00 is 0.5 and m03 is -2, so 2 maps to -1 and 6 to 1. w stays 1, so size does not
  // depend on depth.
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
  if (left == right || bottom == top || zNear == zFar) {
    Log::Error("Matrix4x4::Frustum: empty view volume");
    return identity;
  }
  Matrix4x4 m;
  m.m00 = 2.0f * zNear / (right - left);
  // Shifts an off-centre volume in proportion to z, so the shift is constant after the divide by
  // w. The four side limits are measured on the near plane. For a symmetric volume this term and
  // m12 are 0 and the matrix has the same form as Perspective.
  m.m02 = (right + left) / (right - left);
  m.m11 = 2.0f * zNear / (top - bottom);
  m.m12 = (top + bottom) / (top - bottom);
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // The result places an object in the world and is not a view matrix. Using it for viewing takes
  // its inverse and a flip of z, because the projections above look down -z.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

namespace {

// 2x2 minors of the top two rows (s) and bottom two rows (c), in double.
struct Minors {
  // The index stands for a column pair in both sets: 0 is columns 0 and 1, then 02, 03, 12, 13 and
  // 23.
  double s0, s1, s2, s3, s4, s5;
  double c0, c1, c2, c3, c4, c5;
  // Each minor is multiplied by the one from the other two rows and the other two columns, so the
  // indexes in each term add up to 5. For a diagonal of 2, 3, 4, 1 only s0 * c5 = 6 * 4 = 24
  // remains.
  double determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors ComputeMinors(const Matrix4x4& m) {
  // Widening before the multiplication matters: the product of two floats is exact in double, so
  // rounding starts only at the subtraction.
  auto a = [&m](int r, int c) { return static_cast<double>(m(r, c)); };
  Minors n;
  n.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  n.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  n.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  n.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  n.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  n.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  n.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  n.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  n.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  n.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  n.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  n.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  return n;
}

}  // namespace

// The narrowing to float can lose a tiny determinant that inverse() still uses: a uniform scale of
// 1e-16 gives 0 here, yet it can be inverted.
float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(*this).determinant()); }

Matrix4x4 Matrix4x4::inverse() const {
  Minors n = ComputeMinors(*this);
  double det = n.determinant();
  // Only an exact zero counts as singular, so a nearly singular matrix is still inverted and can
  // give very large elements. An infinite or NaN element makes det non-finite and also ends here,
  // without a log entry.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  double inv = 1.0 / det;
  auto a = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
  // The transposed cofactors, still to be divided by the determinant. The first two columns use
  // the minors of the bottom rows and the last two those of the top rows. For a diagonal of 2, 3,
  // 4, 1, b[0][0] is 3 * 4 = 12, and 12 / 24 gives the expected 0.5.
  double b[4][4] = {
      {a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3, -a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3,
       a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3, -a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3},
      {-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1, a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1,
       -a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1, a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1},
      {a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0, -a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0,
       a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0, -a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0},
      {-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0, a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0,
       -a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0, a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0}};
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r(row, column) = static_cast<float>(b[row][column] * inv);
  }
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.SetColumn(i, GetRow(i));
  return r;
}

bool Matrix4x4::isIdentity() const {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // This comparison is exact, unlike operator==, so a computed product may equal identity
      // there and still fail here through rounding.
      if ((*this)(row, column) != (row == column ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23);
  // For a TRS matrix w is 1 and the result matches MultiplyPoint3x4. For a Perspective matrix w is
  // -p.z, so p.z must not be 0.
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  return r * (1.0f / w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the fourth column, so translation has no effect. Scale still changes the length, and
// under uneven scale a surface normal does not stay perpendicular; that needs the inverse
// transpose.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
          m20 * v.x + m21 * v.y + m22 * v.z};
}

Vector4 Matrix4x4::GetColumn(int index) const {
  if (!CheckIndex(index, "GetColumn")) return Vector4();
  return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
  if (!CheckIndex(index, "GetRow")) return Vector4();
  return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  if (!CheckIndex(index, "SetColumn")) return;
  for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  if (!CheckIndex(index, "SetRow")) return;
  for (int column = 0; column < 4; ++column) (*this)(index, column) = row[column];
}

Quaternion Matrix4x4::rotation() const {
  // LookRotation rebuilds x from z and y, so scale, a mirrored x and slight
  // skew all drop out.
  return Quaternion::LookRotation(Vector3(m02, m12, m22), Vector3(m01, m11, m21));
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
  // The triple product is negative when an odd number of axes is flipped, and the sign is always
  // put on x to agree with rotation(). A scale of (1, 1, -1) therefore reads back as (-1, 1, 1)
  // with a half turn about y, which gives the same matrix.
  float mirror = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f ? -1.0f : 1.0f;
  return {c0.magnitude() * mirror, c1.magnitude(), c2.magnitude()};
}

}  // namespace engine
