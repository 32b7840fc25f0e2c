/*
 * Builds rotations from angles, axes and directions, reads them back, and blends between them.
 * Euler and eulerAngles work in double and narrow to float at the end; the rest works in float.
 * The blends, FromBasis and the usual path of FromToRotation finish in Normalize, so rounding does
 * not build up in their results. Directions and axes are normalized on entry, and a zero one gives
 * identity instead of NaN.
 */
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Degrees from radians, wrapped into [0, 360) after rounding to float.
float WrappedDegrees(double radians) {
  double degrees = radians * kRadToDeg;
  // One turn is enough, because the callers pass atan2 results or +-pi/2, all within [-180, 180]
  // degrees.
  if (degrees < 0.0) degrees += 360.0;
  float result = static_cast<float>(degrees);
  // The test has to follow the cast: -1e-9 degrees becomes 359.999999999 in double, which rounds
  // to 360.0f and would fall outside the range.
  if (result >= 360.0f || result == 0.0f) result = 0.0f;  // also turns -0 into 0
  return result;
}

Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

// Rotation whose matrix columns are the orthonormal axes (Cross(right, up) == forward).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  float m00 = right.x, m10 = right.y, m20 = right.z;
  float m01 = up.x, m11 = up.y, m21 = up.z;
  float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Divide by the largest of the four candidates to keep precision.
  if (trace > 0.0f) {
    // s is 4w here. For identity the trace is 3, so s = sqrt(4) * 2 = 4 and w = 0.25 * 4 = 1.
    float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // s is 4x here. Half a turn about x has m00 = 1 and m11 = m22 = -1, so the trace is -1, s is 4
    // and x is 1, while the w formula would divide by zero.
    float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Abs makes q and -q count as the same rotation, and Min keeps rounding from pushing the value
  // outside the domain of Acos.
  float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // Rotations less than about 0.16 degrees apart give exactly 0, which RotateTowards tests for
  // before it divides.
  return dot > 1.0f - 1e-6f ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Expanded AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward),
  // in double so Euler(eulerAngles()) reproduces the rotation to float precision.
  double hx = x * kDegToRad * 0.5, hy = y * kDegToRad * 0.5, hz = z * kDegToRad * 0.5;
  double cx = std::cos(hx), sx = std::sin(hx);
  double cy = std::cos(hy), sy = std::sin(hy);
  double cz = std::cos(hz), sz = std::sin(hz);
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix of R = Ry * Rx * Rz:
  //   m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
  double qx = x, qy = y, qz = z, qw = w;
  double norm = qx * qx + qy * qy + qz * qz + qw * qw;
  if (norm == 0.0) return Vector3();
  // norm is the squared length, so dividing by it gives a proper rotation matrix even when the
  // quaternion is not of unit length.
  double s = 2.0 / norm;
  double m00 = 1.0 - s * (qy * qy + qz * qz), m01 = s * (qx * qy - qz * qw), m02 = s * (qx * qz + qy * qw);
  double m10 = s * (qx * qy + qz * qw), m11 = 1.0 - s * (qx * qx + qz * qz), m12 = s * (qy * qz - qx * qw);
  double m22 = 1.0 - s * (qx * qx + qy * qy);
  double sinX = -m12;
  // hypot is never negative, so pitch comes out in [-90, 90] before wrapping, and steeper pitches
  // move into yaw and roll.
  double cosX = std::hypot(m10, m11);
  double ex, ey, ez;
  if (cosX > 1e-7) {
    ex = std::atan2(sinX, cosX);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Pitch at +-90: yaw and roll turn about the same axis; put it all in yaw.
    ex = sinX > 0.0 ? 1.5707963267948966 : -1.5707963267948966;
    // At +90 the matrix holds only yaw - roll, at -90 only yaw + roll. So (90, 45, 45) reads as
    // yaw 0 and (-90, 30, 70) as yaw 100.
    ey = sinX > 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    ez = 0.0;
  }
  return {WrappedDegrees(ex), WrappedDegrees(ey), WrappedDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  Vector3 unit = axis.normalized();
  if (unit == Vector3::zero) return identity;
  float half = angle * Mathf::Deg2Rad * 0.5f;
  float s = Mathf::Sin(half);
  return {unit.x * s, unit.y * s, unit.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  Vector3 v(q.x, q.y, q.z);
  float s = v.magnitude();
  // s is not negative, so the half angle lies in [0, 180]. A negative w gives more than half a
  // turn: w = -0.5 has s = 0.866, a half angle of 120 and an angle of 240.
  angle = 2.0f * Mathf::Atan2(s, q.w) * Mathf::Rad2Deg;
  axis = s > 1e-7f ? v / s : Vector3::right;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  // The operand order matters: up x forward is +x, and swapping them would mirror the basis. The
  // result is zero when upwards is zero or parallel to f.
  Vector3 r = Vector3::Cross(upwards, f).normalized();
  if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
  Vector3 a = fromDirection.normalized();
  Vector3 b = toDirection.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  float dot = Vector3::Dot(a, b);
  if (dot < -1.0f + 1e-6f) {
    // Opposite: half a turn about any perpendicular axis.
    Vector3 other = Mathf::Abs(a.x) < 0.9f ? Vector3::right : Vector3::up;
    // The helper axis switches to up once a is close to the x axis, so this cross product stays
    // well away from zero.
    Vector3 axis = Vector3::Cross(a, other).normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which normalizes to the
  // half-angle form. At 90 degrees both are 1 and become 0.7071. For opposite vectors both vanish,
  // hence the branch above.
  return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float dot = Dot(a, b);
  if (dot < 0.0f) {  // the shorter way round
    b = Scaled(b, -1.0f);
    dot = -dot;
  }
  // Below about 1.8 degrees of arc sinTheta nears zero and the weights below would lose precision,
  // so a straight blend takes over.
  if (dot > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
  }
  float theta = Mathf::Acos(Mathf::Min(dot, 1.0f));
  float sinTheta = Mathf::Sin(theta);
  float wa = Mathf::Sin((1.0f - t) * theta) / sinTheta;
  float wb = Mathf::Sin(t * theta) / sinTheta;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // b and -b are the same rotation; flipping the sign keeps the blend from going the long way
  // round.
  if (Dot(a, b) < 0.0f) b = Scaled(b, -1.0f);
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // t is the share of the remaining angle: 30 of 90 degrees gives 1/3. Min stops the turn at `to`;
  // a negative delta gives a negative t and turns away from it.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return Scaled(q, 1.0f / mag);
}

}  // namespace engine
