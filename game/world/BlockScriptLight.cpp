// Chunk vertex light: the block light levels baked into the vertex colours of
// a column's meshes. Solid faces are smoothly shaded (each corner averages
// three cells) and turned towards or away from a fixed sun; the lowest
// graphics quality shades them flat.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/app/VexelQuality.h"
#include "game/world/BlockScript.h"
#include "game/world/CellCoords.h"
#include "game/world/WorldCubes.h"

namespace vexel {

using engine::Color32;
using engine::Vector3;
using map::Cut;
using map::Up;

namespace {

uint8_t Channel(float coloured, float sun, float tint) {
  return static_cast<uint8_t>(std::min(coloured + sun * tint, 255.0f));
}

// One corner from three samples: the mean (by 0.33, as the light always had it) in 0..1, as a byte.
Color32 Corner(Color32 a, Color32 b, Color32 c) {
  auto mix = [](uint8_t x, uint8_t y, uint8_t z) {
    float v =
        (static_cast<float>(x) / 255.0f + static_cast<float>(y) / 255.0f + static_cast<float>(z) / 255.0f) * 0.33f;
    return static_cast<uint8_t>(engine::Mathf::RoundToInt(engine::Mathf::Clamp01(v) * 255.0f));
  };
  return {mix(a.r, b.r, c.r), mix(a.g, b.g, c.g), mix(a.b, b.b, c.b), mix(a.a, b.a, c.a)};
}

// The mesh's own colour array, or a new all-zero one when it has none that fits.
std::vector<Color32>& ColoursOf(engine::Mesh& mesh) {
  if (mesh.colors32.size() != mesh.vertices.size()) mesh.colors32.assign(mesh.vertices.size(), Color32());
  return mesh.colors32;
}

}  // namespace

Color32 BlockScript::calcColor(const Vector3& pos, const Vector3& normal) const {
  const WorldCubes* w = WCS.get();
  const int x = engine::Mathf::RoundToInt(pos.x), y = engine::Mathf::RoundToInt(pos.y),
            z = engine::Mathf::RoundToInt(pos.z);
  if (!w || !w->IsInWorld(x, y, z)) return {0, 0, 0, 255};
  float s = static_cast<float>(w->sunLight.get(x, y, z));
  if (_ql > 0) s = std::clamp(s + -Vector3::Dot(sunDef, normal) * s * 0.1f, 0.0f, 255.0f);
  return {Channel(w->lightR.get(x, y, z), s, nowSun.r), Channel(w->lightG.get(x, y, z), s, nowSun.g),
          Channel(w->lightB.get(x, y, z), s, nowSun.b), 255};
}

const std::array<Color32, 4>& BlockScript::calcColors(const Vector3& pos, const Vector3& normal) {
  Vector3 a, b;
  if (std::fabs(normal.x) == 1.0f) {
    a = {0, 1, 0};
    b = {0, 0, normal.x};
  } else if (std::fabs(normal.y) == 1.0f) {
    a = {0, 0, 1};
    b = {normal.y, 0, 0};
  } else if (std::fabs(normal.z) == 1.0f) {
    a = {0, 1, 0};
    b = {-normal.z, 0, 0};
  } else {
    // A slanted face of a shaped block: one sample for every corner.
    Color32 c = calcColor(pos, normal);
    _colors.fill(Corner(c, c, c));
    return _colors;
  }
  // Corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +) along a and b: the two edge
  // neighbours and the diagonal one, never the front cell itself.
  static constexpr std::array<std::array<float, 2>, 4> kSigns = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  for (size_t k = 0; k < 4; ++k) {
    const Vector3 alongA = a * kSigns[k][0], alongB = b * kSigns[k][1];
    _colors[k] = Corner(calcColor(pos + alongA, normal), calcColor(pos + alongB, normal),
                        calcColor(pos + alongA + alongB, normal));
  }
  return _colors;
}

void BlockScript::LightSolid(engine::Mesh& mesh, const Vector3& origin) {
  const auto& v = mesh.vertices;
  const auto& n = mesh.normals;
  const auto& tri = mesh.GetTriangles(0);
  std::vector<Color32>& colours = ColoursOf(mesh);
  auto normalOf = [&](int32_t i) { return static_cast<size_t>(i) < n.size() ? n[static_cast<size_t>(i)] : Vector3(); };
  const size_t count = tri.size();
  size_t j = 0;
  while (j + 2 < count) {
    const int32_t e = tri[j], g = tri[j + 1], hh = tri[j + 2];
    if (e == g) break;  // the zeroed tail: no faces after it
    const size_t E = static_cast<size_t>(e), G = static_cast<size_t>(g), H = static_cast<size_t>(hh);
    const Vector3 nE = normalOf(e);
    if (j + 5 < count && tri[j + 3] == hh) {
      // A quad: its front cell is half a unit in front of its middle.
      const Vector3 pos = (v[E] + v[H] + nE) * 0.5f + origin;
      if (_ql == 0) {
        const Color32 c = calcColor(pos, nE);
        for (size_t k = 0; k < 6; ++k) colours[static_cast<size_t>(tri[j + k])] = c;
      } else {
        const auto& c = calcColors(pos, nE);
        colours[E] = c[0];
        colours[G] = c[1];
        colours[H] = c[2];
        colours[static_cast<size_t>(tri[j + 3])] = c[2];
        colours[static_cast<size_t>(tri[j + 4])] = c[3];
        colours[static_cast<size_t>(tri[j + 5])] = c[0];
      }
      j += 6;
    } else {
      const Vector3 pos = (v[E] + v[G] + v[H]) / 3.0f + nE * 0.05f + origin;
      colours[E] = colours[G] = colours[H] = calcColor(pos, nE);
      j += 3;
    }
  }
}

void BlockScript::LightTransparent(engine::Mesh& mesh, const Vector3& origin) {
  const WorldCubes& w = *WCS.get();
  std::vector<Color32>& colours = ColoursOf(mesh);
  const size_t used =
      std::min({static_cast<size_t>(std::max(numTransVerts, 0)), mesh.vertices.size(), mesh.normals.size()});
  for (size_t i = 0; i < used; ++i) {
    const Vector3 p = mesh.vertices[i] + origin, n = mesh.normals[i];
    const int x = Cut(p.x + 0.5f + n.x), y = Up(p.y + 0.5f + n.y), z = Cut(p.z + 0.5f + n.z);
    if (!w.IsInWorld(x, y, z)) continue;  // keeps its colour
    const float s = w.sunLight.get(x, y, z);
    colours[i] = {Channel(w.lightR.get(x, y, z), s, nowSun.r), Channel(w.lightG.get(x, y, z), s, nowSun.g),
                  Channel(w.lightB.get(x, y, z), s, nowSun.b), 255};
  }
}

void BlockScript::LightWater(engine::Mesh& mesh, const Vector3& origin) {
  const WorldCubes& w = *WCS.get();
  std::vector<Color32>& colours = ColoursOf(mesh);
  const auto& v = mesh.vertices;
  const auto& n = mesh.normals;
  const size_t used = std::min(static_cast<size_t>(std::max(numWaterVerts, 0)), std::min(v.size(), n.size()));
  for (size_t e = 0; e + 5 < used; e += 6) {
    const Vector3 pos = (n[e] + v[e] + v[e + 2]) * 0.5f + origin;
    const int sx = engine::Mathf::RoundToInt(pos.x), sy = engine::Mathf::RoundToInt(pos.y),
              sz = engine::Mathf::RoundToInt(pos.z);
    const float s = w.IsInWorld(sx, sy, sz) ? w.sunLight.get(sx, sy, sz) : 0.0f;
    const int x = Cut(pos.x), y = Cut(pos.y), z = Cut(pos.z);
    const bool inside = w.IsInWorld(x, y, z);
    const Color32 c = {Channel(inside ? w.lightR.get(x, y, z) : 0, s, nowSun.r),
                       Channel(inside ? w.lightG.get(x, y, z) : 0, s, nowSun.g),
                       Channel(inside ? w.lightB.get(x, y, z) : 0, s, nowSun.b), 255};
    std::fill(colours.begin() + static_cast<ptrdiff_t>(e), colours.begin() + static_cast<ptrdiff_t>(e + 6), c);
  }
}

void BlockScript::RecountLight() {
  auto began = std::chrono::steady_clock::now();
  _ql = VexelQuality::cachedLevel;
  const WorldCubes* w = WCS.get();
  if (!w || !w->initialized) return;
  nowSun =
      engine::Color((1 - w->sunInt) * w->moonR + w->sunInt * w->sunR, (1 - w->sunInt) * w->moonG + w->sunInt * w->sunG,
                    (1 - w->sunInt) * w->moonB + w->sunInt * w->sunB, 1);
  const Vector3 origin = Position();
  for (auto& slot : meshFiltersSolid)
    if (engine::MeshFilter* filter = slot.get(); filter && filter->sharedMesh) LightSolid(*filter->sharedMesh, origin);
  if (numTransVerts != 0)
    if (engine::MeshFilter* filter = meshFilterTrans.get(); filter && filter->sharedMesh)
      LightTransparent(*filter->sharedMesh, origin);
  if (numWaterVerts != 0)
    if (engine::MeshFilter* filter = meshFilterWater.get(); filter && filter->sharedMesh)
      LightWater(*filter->sharedMesh, origin);
  timings.lightSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

}  // namespace vexel
