/*
 * Turns lines, trails, sprites and particles into plain triangle lists in world space, appended to
 * the caller's vertex vector. Lines and trails become a list of points that Ribbon widens towards
 * the camera; sprites and particles supply four corners directly. Both ways end in Quad, which
 * adds six vertices per quad through MakeVertex, so nothing here keeps state between calls.
 */
#include "engine/gfx/EffectGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/gfx/SceneItems.h"
#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine::gfx {

namespace {

Vertex MakeVertex(const Vector3& p, float u, float v, const Color& c) {
  auto byte = [](float f) { return static_cast<uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
  return {{p.x, p.y, p.z}, {0, 0, 0}, {u, v}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}};
}

// Two triangles over the corners in order: bottom-left, top-left, top-right, bottom-right.
void Quad(const Vector3 (&p)[4], const Color (&c)[4], const float (&u)[4], const float (&v)[4],
          std::vector<Vertex>& out) {
  // The corners 0 and 2 are repeated because the triangles are not indexed; they form the shared
  // diagonal.
  for (int i : {0, 1, 2, 2, 3, 0}) out.push_back(MakeVertex(p[i], u[i], v[i], c[i]));
}

// A ribbon through `points`, `width(t)` across and `colour(t)` along it, turned to the camera.
template <class Width, class Tint>
void Ribbon(const View& view, const std::vector<Vector3>& points, Width width, Tint colour, std::vector<Vertex>& out) {
  // Fewer than two points make no segment, and the return also keeps n - 1 below from being zero.
  const size_t n = points.size();
  if (n < 2) return;
  // The direction at a point runs from its previous to its next neighbour, or along the single
  // segment at either end. Crossed with the line to the camera it gives the sideways axis. That is
  // zero when the ribbon points straight at the camera or the points coincide, and view.up stands
  // in.
  auto side = [&](size_t i) {
    const Vector3 along = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    Vector3 s = Vector3::Cross(along, view.position - points[i]).normalized();
    return s.sqrMagnitude() > 0 ? s : view.up;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    // t goes by point index, not by length: with 5 points the second is at 0.25 however far away
    // it lies. Neighbouring segments compute the same side and width at their common point, so
    // they join without a gap.
    const float t0 = static_cast<float>(i) / static_cast<float>(n - 1), t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const Vector3 s0 = side(i) * (width(t0) * 0.5f), s1 = side(i + 1) * (width(t1) * 0.5f);
    const Vector3 p[4] = {points[i] - s0, points[i] + s0, points[i + 1] + s1, points[i + 1] - s1};
    const Color c[4] = {colour(t0), colour(t0), colour(t1), colour(t1)};
    const float u[4] = {t0, t0, t1, t1}, v[4] = {0, 1, 1, 0};
    Quad(p, c, u, v, out);
  }
}

// A stable direction for a particle born at `birth` seconds: a point on the unit sphere.
Vector3 Scatter(float birth) {
  // The low 16 bits give the height from -1 to 1 and the high 16 the angle round the axis. A birth
  // of 0 hashes to 0, which gives height -1, radius 0 and the direction (0, -1, 0).
  const uint32_t h = static_cast<uint32_t>(std::lround(birth * 997.0f)) * 2654435761u;
  const float z = static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
  const float a = static_cast<float>(h >> 16) / 65536.0f * 2.0f * Mathf::PI;
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

}  // namespace

void AppendLine(const View& view, const LineRenderer& line, std::vector<Vertex>& out) {
  std::vector<Vector3> points = line.positions();
  if (!line.useWorldSpace) {
    const Matrix4x4 m = line.transform().localToWorldMatrix();
    for (Vector3& p : points) p = m.MultiplyPoint3x4(p);
  }
  // The first point is repeated to close the ring. Two points are left open, since closing them
  // would only draw the same segment back.
  if (line.loop && points.size() > 2) points.push_back(points.front());
  Ribbon(
      view, points, [&](float t) { return line.WidthAt(t); },
      [&](float t) { return Color::Lerp(line.startColor, line.endColor, t); }, out);
}

void AppendTrail(const View& view, const TrailRenderer& trail, std::vector<Vertex>& out) {
  std::vector<Vector3> points;
  for (int i = 0; i < trail.positionCount(); ++i) points.push_back(trail.GetPosition(i));
  Ribbon(
      view, points, [&](float t) { return trail.startWidth + (trail.endWidth - trail.startWidth) * t; },
      [](float t) { return Color(1, 1, 1, 1 - t * 0.5f); }, out);
}

// The quad lies in the XY plane of `model` and is not turned to the camera, so the view is unused.
void AppendSprite(const View&, const SpriteRenderer& sprite, const Matrix4x4& model, std::vector<Vertex>& out) {
  const float w = sprite.size.x * 0.5f, h = sprite.size.y * 0.5f;
  const Vector3 p[4] = {model.MultiplyPoint3x4({-w, -h, 0}), model.MultiplyPoint3x4({-w, h, 0}),
                        model.MultiplyPoint3x4({w, h, 0}), model.MultiplyPoint3x4({w, -h, 0})};
  const Color c[4] = {Color::white, Color::white, Color::white, Color::white};
  const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
  Quad(p, c, u, v, out);
}

void AppendParticles(const View& view, const ParticleSystem& ps, std::vector<Vertex>& out) {
  const Vector3 origin = ps.transform().position();
  // The floor on the lifetime keeps the division in the fade from being by zero.
  const float lifetime = std::max(ps.startLifetime, 1e-3f), half = ps.startSize * 0.5f;
  for (float age : ps.particleAges()) {
    // Time less age is the moment of birth, so the direction is worked out again each frame
    // instead of being stored. The alpha falls in a straight line: at age 1 of a lifetime of 4 it
    // is 0.75 of the start colour's.
    const Vector3 centre = origin + Scatter(ps.time() - age) * (ps.startSpeed * age);
    Color colour = ps.startColor;
    colour.a *= Mathf::Clamp01(1 - age / lifetime);
    const Vector3 r = view.right * half, u = view.up * half;
    const Vector3 p[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
    const Color c[4] = {colour, colour, colour, colour};
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
    Quad(p, c, us, vs, out);
  }
}

}  // namespace engine::gfx
