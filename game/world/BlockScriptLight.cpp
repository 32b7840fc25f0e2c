// Chunk vertex light: the block light levels baked into the vertex colours of
// a column's meshes. Solid faces are smoothly shaded (each corner averages
// three cells) and turned towards or away from a fixed sun; the lowest
// graphics quality shades them flat.
#include <algorithm>
#include <array>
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

// Nearest whole number, halves to the even one: Mathf::RoundToInt, inline
// for the values light meets (|f| below 2^23; anything else goes there).
int Round(float f) {
  if (!(std::fabs(f) < 8388608.0f)) return engine::Mathf::RoundToInt(f);
  const float below = std::floor(f);
  const double fraction = static_cast<double>(f) - below;  // exact in double
  const int i = static_cast<int>(below);
  return fraction < 0.5 ? i : fraction > 0.5 ? i + 1 : i + (i & 1);
}

// x / 255 for every byte.
constexpr std::array<float, 256> kUnit = [] {
  std::array<float, 256> u{};
  for (int i = 0; i < 256; ++i) u[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
  return u;
}();

// Round for 0 <= f < 2^23, where f minus its whole part is exact.
int RoundPositive(float f) {
  const int i = static_cast<int>(f);
  const float fraction = f - static_cast<float>(i);
  return fraction < 0.5f ? i : fraction > 0.5f ? i + 1 : i + (i & 1);
}

// One channel of a corner from three samples: the mean (by 0.33, as the light
// always had it) in 0..1, as a byte.
uint8_t Mix(uint8_t x, uint8_t y, uint8_t z) {
  const float v = (kUnit[x] + kUnit[y] + kUnit[z]) * 0.33f;
  return static_cast<uint8_t>(RoundPositive(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color32 Corner(Color32 a, Color32 b, Color32 c) {
  return {Mix(a.r, b.r, c.r), Mix(a.g, b.g, c.g), Mix(a.b, b.b, c.b), Mix(a.a, b.a, c.a)};
}

// Samples always have alpha 255, so corners of samples alike (most of a lit
// terrain) repeat: the last one is kept.
Color32 CornerOfSamples(Color32 a, Color32 b, Color32 c) {
  static constexpr uint8_t kAlpha = 255;
  static const uint8_t corner = Mix(kAlpha, kAlpha, kAlpha);
  thread_local Color32 lastIn{0, 0, 0, 0}, lastOut = Corner(lastIn, lastIn, lastIn);
  if (a == b && b == c) {
    if (a != lastIn) {
      lastIn = a;
      lastOut = {Mix(a.r, a.r, a.r), Mix(a.g, a.g, a.g), Mix(a.b, a.b, a.b), corner};
    }
    return lastOut;
  }
  return {Mix(a.r, b.r, c.r), Mix(a.g, b.g, c.g), Mix(a.b, b.b, c.b), corner};
}

// The mesh's own colour array, or a new all-zero one when it has none that fits.
std::vector<Color32>& ColoursOf(engine::Mesh& mesh) {
  if (mesh.colors32.size() != mesh.vertices.size()) mesh.colors32.assign(mesh.vertices.size(), Color32());
  return mesh.colors32;
}

}  // namespace

const BlockScript::LightTable& BlockScript::TableFor(float toSun) const {
  // A handful of tables (one per face direction) serve every column; they are
  // made again when the quality or the sun changes.
  static std::vector<LightTable> tables;
  static size_t last = 0;
  auto fits = [&](const LightTable& t) {
    return t.toSun == toSun && t.ql == _ql && t.sun.r == nowSun.r && t.sun.g == nowSun.g && t.sun.b == nowSun.b;
  };
  if (last < tables.size() && fits(tables[last])) return tables[last];
  for (last = 0; last < tables.size(); ++last)
    if (fits(tables[last])) return tables[last];
  if (tables.size() >= 16) tables.clear();
  tables.reserve(16);
  last = tables.size();
  LightTable& t = tables.emplace_back();
  t.toSun = toSun;
  t.ql = _ql;
  t.sun = nowSun;
  for (int sun = 0; sun < 16; ++sun) {
    float s = static_cast<float>(sun << 4);
    if (_ql > 0) s = std::clamp(s + toSun * s * 0.1f, 0.0f, 255.0f);
    for (int coloured = 0; coloured < 16; ++coloured) {
      const float c = static_cast<float>(coloured << 4);
      t.channels[0][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, nowSun.r);
      t.channels[1][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, nowSun.g);
      t.channels[2][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, nowSun.b);
    }
  }
  return t;
}

Color32 BlockScript::CellLight(int x, int y, int z, const LightTable& t) const {
  const WorldCubes* w = WCS.get();
  if (!w || !w->IsInWorld(x, y, z)) return {0, 0, 0, 255};
  const auto level = w->LightLevels(x, y, z);
  return {t.channels[0][level[0]][level[1]], t.channels[1][level[0]][level[2]], t.channels[2][level[0]][level[3]], 255};
}

Color32 BlockScript::CellLight(int x, int y, int z, float toSun) const { return CellLight(x, y, z, TableFor(toSun)); }

Color32 BlockScript::calcColor(const Vector3& pos, const Vector3& normal) const {
  return CellLight(Round(pos.x), Round(pos.y), Round(pos.z), -Vector3::Dot(sunDef, normal));
}

const std::array<Color32, 4>& BlockScript::calcColors(const Vector3& pos, const Vector3& normal) {
  // The face axes: A along axis a (positive), B along axis b with sign bs.
  int a, b, axis;
  float bs;
  if (std::fabs(normal.x) == 1.0f) {
    a = 1, b = 2, bs = normal.x, axis = 0;
  } else if (std::fabs(normal.y) == 1.0f) {
    a = 2, b = 0, bs = normal.y, axis = 1;
  } else if (std::fabs(normal.z) == 1.0f) {
    a = 1, b = 0, bs = -normal.z, axis = 2;
  } else {
    // A slanted face of a shaped block: one sample for every corner.
    Color32 c = calcColor(pos, normal);
    _colors.fill(Corner(c, c, c));
    return _colors;
  }
  // The eight cells around the front cell in the face's plane, each sampled
  // once: cell[da + 1][db + 1] is pos + da A + db (B / bs), never pos itself.
  // The table of this face direction, kept between faces.
  const float toSun = -Vector3::Dot(sunDef, normal);
  LightTable& table = axisTables_[static_cast<size_t>(2 * axis + (bs > 0 ? 1 : 0))];
  if (table.toSun != toSun || table.ql != _ql || table.sun.r != nowSun.r || table.sun.g != nowSun.g ||
      table.sun.b != nowSun.b)
    table = TableFor(toSun);
  const std::array<int, 3> at = {Round(pos.x), Round(pos.y), Round(pos.z)};
  const float pa = pos[a], pb = pos[b];
  const std::array<int, 3> ra = {Round(pa - 1.0f), at[static_cast<size_t>(a)], Round(pa + 1.0f)};
  const std::array<int, 3> rb = {Round(pb - 1.0f), at[static_cast<size_t>(b)], Round(pb + 1.0f)};
  std::array<std::array<Color32, 3>, 3> cell;
  for (int da = 0; da < 3; ++da)
    for (int db = 0; db < 3; ++db) {
      if (da == 1 && db == 1) continue;
      std::array<int, 3> c = at;
      c[static_cast<size_t>(a)] = ra[static_cast<size_t>(da)];
      c[static_cast<size_t>(b)] = rb[static_cast<size_t>(db)];
      cell[static_cast<size_t>(da)][static_cast<size_t>(db)] = CellLight(c[0], c[1], c[2], table);
    }
  // Corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +) along A and B: the two edge
  // neighbours and the diagonal one.
  static constexpr std::array<std::array<int, 2>, 4> kSigns = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  for (size_t k = 0; k < 4; ++k) {
    const size_t da = static_cast<size_t>(1 + kSigns[k][0]);
    const size_t db = static_cast<size_t>(1 + kSigns[k][1] * static_cast<int>(bs));
    _colors[k] = CornerOfSamples(cell[da][1], cell[1][db], cell[da][db]);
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
    const float s = w.sunLight.getInside(x, y, z);
    colours[i] = {Channel(w.lightR.getInside(x, y, z), s, nowSun.r), Channel(w.lightG.getInside(x, y, z), s, nowSun.g),
                  Channel(w.lightB.getInside(x, y, z), s, nowSun.b), 255};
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
    const int sx = Round(pos.x), sy = Round(pos.y), sz = Round(pos.z);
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
