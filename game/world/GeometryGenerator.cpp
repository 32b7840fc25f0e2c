#include "game/world/GeometryGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "game/world/CellCoords.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/shapes/BuiltInShapes.h"
#include "game/world/shapes/ShapeRegistry.h"

namespace vexel::map {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kSolid = static_cast<int>(CubeDrawTypes::solid);
constexpr int kNone = static_cast<int>(CubeDrawTypes::none);
constexpr int kWaterType = 128;
constexpr std::array<Vector2, 4> kWholeTexture = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
// Faces in a six-bit face mask.
constexpr std::array<int, 64> kFaces = [] {
  std::array<int, 64> n{};
  for (int m = 0; m < 64; ++m) n[static_cast<size_t>(m)] = std::popcount(static_cast<unsigned>(m));
  return n;
}();

// Per side the least and greatest corner offsets of a cube face.
constexpr auto kFaceBounds = [] {
  std::array<std::array<Vector3, 2>, 6> b{};
  for (size_t s = 0; s < 6; ++s) {
    b[s] = {GeometryGenerator::vertCoords[s][0], GeometryGenerator::vertCoords[s][0]};
    for (const Vector3& c : GeometryGenerator::vertCoords[s]) {
      b[s][0] = {std::min(b[s][0].x, c.x), std::min(b[s][0].y, c.y), std::min(b[s][0].z, c.z)};
      b[s][1] = {std::max(b[s][1].x, c.x), std::max(b[s][1].y, c.y), std::max(b[s][1].z, c.z)};
    }
  }
  return b;
}();
// Per face mask the least and greatest corner offsets of its faces (zero for no face).
constexpr auto kMaskBounds = [] {
  std::array<std::array<Vector3, 64>, 2> b{};
  for (size_t m = 1; m < 64; ++m) {
    bool first = true;
    for (size_t s = 0; s < 6; ++s) {
      if (!(m & (1u << s))) continue;
      const Vector3 lo = kFaceBounds[s][0], hi = kFaceBounds[s][1];
      b[0][m] = first ? lo : Vector3{std::min(b[0][m].x, lo.x), std::min(b[0][m].y, lo.y), std::min(b[0][m].z, lo.z)};
      b[1][m] = first ? hi : Vector3{std::max(b[1][m].x, hi.x), std::max(b[1][m].y, hi.y), std::max(b[1][m].z, hi.z)};
      first = false;
    }
  }
  return b;
}();
// Per side its four corner offsets and its normal four times, as the floats the buffers hold.
struct SideFloats {
  std::array<float, 12> corners, normals;
};
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float));
constexpr auto kSideFloats = [] {
  std::array<SideFloats, 6> f{};
  for (size_t s = 0; s < 6; ++s)
    for (size_t k = 0; k < 4; ++k) {
      const Vector3 c = GeometryGenerator::vertCoords[s][k], n = GeometryGenerator::normalsSide[s];
      f[s].corners[3 * k] = c.x;
      f[s].corners[3 * k + 1] = c.y;
      f[s].corners[3 * k + 2] = c.z;
      f[s].normals[3 * k] = n.x;
      f[s].normals[3 * k + 1] = n.y;
      f[s].normals[3 * k + 2] = n.z;
    }
  return f;
}();
using Floats4 = float __attribute__((vector_size(16)));
Floats4 Load4(const float* p) {
  Floats4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store4(unsigned char* p, Floats4 v) { std::memcpy(p, &v, sizeof v); }
void Store4(float* p, Floats4 v) { std::memcpy(p, &v, sizeof v); }
using Ints4 = int32_t __attribute__((vector_size(16)));

// to[k] = base[k % 3] + from[k] over the 3n floats of n points, four points a step.
void AddPoints(float* __restrict to, const float* __restrict from, size_t n, const Vector3& base) {
  const Floats4 b0 = {base.x, base.y, base.z, base.x}, b1 = {base.y, base.z, base.x, base.y},
                b2 = {base.z, base.x, base.y, base.z};
  size_t k = 0;
  for (; k + 12 <= 3 * n; k += 12) {
    Store4(to + k, b0 + Load4(from + k));
    Store4(to + k + 4, b1 + Load4(from + k + 4));
    Store4(to + k + 8, b2 + Load4(from + k + 8));
  }
  for (; k < 3 * n; k += 3) {
    to[k] = base.x + from[k];
    to[k + 1] = base.y + from[k + 1];
    to[k + 2] = base.z + from[k + 2];
  }
}

// to[k] = tile[k % 2] + from[k] over the 2n floats of n texture points, two points a step.
void AddUv(float* __restrict to, const float* __restrict from, size_t n, const Vector2& tile) {
  const Floats4 t = {tile.x, tile.y, tile.x, tile.y};
  size_t k = 0;
  for (; k + 4 <= 2 * n; k += 4) Store4(to + k, t + Load4(from + k));
  if (k < 2 * n) {
    to[k] = tile.x + from[k];
    to[k + 1] = tile.y + from[k + 1];
  }
}

// to[k] = first + from[k] for n indices, four a step.
void AddIndexes(int32_t* __restrict to, const int32_t* __restrict from, size_t n, int32_t first) {
  const Ints4 f = {first, first, first, first};
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    Ints4 v;
    std::memcpy(&v, from + k, sizeof v);
    v += f;
    std::memcpy(to + k, &v, sizeof v);
  }
  for (; k < n; ++k) to[k] = first + from[k];
}
constexpr const std::array<Vector3, 64>& kMaskLo = kMaskBounds[0];
constexpr const std::array<Vector3, 64>& kMaskHi = kMaskBounds[1];

// Zero from `from` to the end, where the end from `zeroed` on is zero already;
// the buffers hold plain values. The rest is read before it is written: a
// mesh's arrays rebuilt in place hold zeros past the part they last held, so
// only the zeros found missing (from the last byte that is not one) are written.
template <class T>
void ZeroTail(std::vector<T>& buffer, int from, size_t zeroed) {
  static_assert(std::is_trivially_copyable_v<T>);
  const size_t end = std::min(zeroed, buffer.size());
  if (static_cast<size_t>(from) >= end) return;
  auto* const first = reinterpret_cast<unsigned char*>(buffer.data() + from);
  const unsigned char* last = reinterpret_cast<const unsigned char*>(buffer.data() + end);
  constexpr size_t kBlock = 128;
  while (static_cast<size_t>(last - first) >= kBlock) {
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (size_t k = 0; k < kBlock; k += 16)
      any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(last - kBlock + k)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) break;
#else
    uint64_t any = 0;
    for (size_t k = 0; k < kBlock; k += 8) {
      uint64_t word;
      std::memcpy(&word, last - kBlock + k, sizeof word);
      any |= word;
    }
    if (any != 0) break;
#endif
    last -= kBlock;
  }
  std::memset(first, 0, static_cast<size_t>(last - first));
}

// Triangles of one face slot regrouped for the vertex light: each polygon of
// four corners (two triangles over shared corners, used by nothing else)
// becomes a, b, c, c, d, a starting at the corner the light calls corner 0
// (least along its two face axes); every other triangle is kept, turned where
// needed so that it never reads as a quad with what follows it.
class LightOrder {
 public:
  LightOrder(std::span<const Vector3> points, std::span<const int32_t> indexes) : p_(points) {
    const int n = static_cast<int>(points.size());
    for (size_t t = 0; t + 2 < indexes.size(); t += 3) {
      std::array<int32_t, 3> tri = {indexes[t], indexes[t + 1], indexes[t + 2]};
      bool inRange = std::all_of(tri.begin(), tri.end(), [n](int32_t i) { return i >= 0 && i < n; });
      // Repeated corners have no area, and two equal leading indices would end the light's walk.
      if (!inRange || tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
      tris_.push_back(tri);
    }
    root_.resize(static_cast<size_t>(n));
    std::iota(root_.begin(), root_.end(), 0);
    for (const auto& t : tris_) {
      Join(t[0], t[1]);
      Join(t[1], t[2]);
    }
  }

  std::vector<int32_t> Build() {
    // Polygons in the order of their first triangle.
    std::vector<int> groupOfRoot(root_.size(), -1);
    std::vector<std::vector<size_t>> groups;
    for (size_t t = 0; t < tris_.size(); ++t) {
      int r = Find(tris_[t][0]);
      if (groupOfRoot[static_cast<size_t>(r)] < 0) {
        groupOfRoot[static_cast<size_t>(r)] = static_cast<int>(groups.size());
        groups.emplace_back();
      }
      groups[static_cast<size_t>(groupOfRoot[static_cast<size_t>(r)])].push_back(t);
    }
    std::vector<int32_t> out;
    out.reserve(tris_.size() * 3);
    for (const auto& g : groups) {
      std::array<int32_t, 4> quad;
      if (g.size() == 2 && Outline(tris_[g[0]], tris_[g[1]], quad)) {
        int k0 = StartCorner(quad);
        std::array<int32_t, 4> q;
        for (int i = 0; i < 4; ++i) q[static_cast<size_t>(i)] = quad[static_cast<size_t>((k0 + i) % 4)];
        out.insert(out.end(), {q[0], q[1], q[2], q[2], q[3], q[0]});
        continue;
      }
      // A lone triangle must not start with the third index of the one before
      // it, nor end with index 0 (in the first cell of a mesh that is vertex
      // 0, which the zeroed tail after the last triangle repeats).
      int32_t previousThird = -1;
      for (size_t t : g) {
        auto tri = tris_[t];
        for (int turn = 0; turn < 2 && (tri[0] == previousThird || tri[2] == 0); ++turn) tri = {tri[1], tri[2], tri[0]};
        out.insert(out.end(), tri.begin(), tri.end());
        previousThird = tri[2];
      }
    }
    return out;
  }

 private:
  int Find(int v) {
    while (root_[static_cast<size_t>(v)] != v) {
      root_[static_cast<size_t>(v)] = root_[static_cast<size_t>(root_[static_cast<size_t>(v)])];
      v = root_[static_cast<size_t>(v)];
    }
    return v;
  }
  void Join(int a, int b) { root_[static_cast<size_t>(Find(a))] = Find(b); }

  // Two triangles over one shared edge, wound the same way: the outline
  // u, s1, w, s2 with the shared diagonal s1-s2.
  static bool Outline(const std::array<int32_t, 3>& t1, const std::array<int32_t, 3>& t2,
                      std::array<int32_t, 4>& quad) {
    auto in = [](const std::array<int32_t, 3>& t, int32_t v) { return t[0] == v || t[1] == v || t[2] == v; };
    int lone = -1, shared = 0;
    for (int i = 0; i < 3; ++i) {
      if (in(t2, t1[static_cast<size_t>(i)])) {
        ++shared;
      } else {
        lone = i;
      }
    }
    if (shared != 2) return false;
    int32_t u = t1[static_cast<size_t>(lone)], s1 = t1[static_cast<size_t>((lone + 1) % 3)],
            s2 = t1[static_cast<size_t>((lone + 2) % 3)];
    // t2 must run s2 -> s1 -> w.
    for (int i = 0; i < 3; ++i)
      if (t2[static_cast<size_t>(i)] == s2 && t2[static_cast<size_t>((i + 1) % 3)] == s1) {
        quad = {u, s1, t2[static_cast<size_t>((i + 2) % 3)], s2};
        return true;
      }
    return false;
  }

  // The light's face axes A and B (from the normal's axis) decide corner 0: the
  // one least along A + B. A quad that is not convex keeps its own diagonal.
  int StartCorner(const std::array<int32_t, 4>& q) const {
    std::array<Vector3, 4> c;
    for (size_t i = 0; i < 4; ++i) c[i] = p_[static_cast<size_t>(q[i])];
    Vector3 area = Vector3::Cross(c[1] - c[0], c[2] - c[0]) + Vector3::Cross(c[2] - c[0], c[3] - c[0]);
    float length = area.magnitude();
    if (length < 1e-9f) return 1;
    Vector3 n = area / length;
    bool convex = true;
    for (size_t i = 0; i < 4; ++i)
      if (Vector3::Dot(Vector3::Cross(c[(i + 1) % 4] - c[i], c[(i + 2) % 4] - c[(i + 1) % 4]), n) <= 1e-6f)
        convex = false;
    Vector3 a, b;
    constexpr float kAxis = 0.9999f;
    if (std::fabs(n.x) > kAxis) {
      a = {0, 1, 0};
      b = {0, 0, n.x > 0 ? 1.0f : -1.0f};
    } else if (std::fabs(n.y) > kAxis) {
      a = {0, 0, 1};
      b = {n.y > 0 ? 1.0f : -1.0f, 0, 0};
    } else if (std::fabs(n.z) > kAxis) {
      a = {0, 1, 0};
      b = {n.z > 0 ? -1.0f : 1.0f, 0, 0};
    } else {
      return 1;  // a slanted face takes one colour on all corners
    }
    Vector3 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    int best = 1;
    float bestScore = 0;
    bool first = true;
    for (int k = 0; k < 4; ++k) {
      if (!convex && k % 2 == 0) continue;  // only the ends of the table's own diagonal
      Vector3 d = c[static_cast<size_t>(k)] - centre;
      float score = Vector3::Dot(d, a) + Vector3::Dot(d, b);
      if (first || score < bestScore - 1e-6f) {
        best = k;
        bestScore = score;
        first = false;
      }
    }
    return best;
  }

  std::span<const Vector3> p_;
  std::vector<std::array<int32_t, 3>> tris_;
  std::vector<int> root_;
};

}  // namespace

GeometryGenerator::GeometryGenerator() = default;

void GeometryGenerator::Init() {
  if (!isInitialized) {
    PrepareShapes();
    isInitialized = true;
  }
}

void GeometryGenerator::SetWorld(const WorldCubes* world) {
  WH = world;
  const CubeGenAssets* assets = world ? world->assets().get() : nullptr;
  blockTypes = assets ? &assets->blockTypes : nullptr;
  src_ = world ? SourceOf(*world) : Source{};
}

GeometryGenerator::Source GeometryGenerator::SourceOf(const WorldCubes& world) {
  if (!world.initialized || !world._cubegrid) return {};
  const CubeGenAssets* assets = world.assets().get();
  return {world._cubegrid.get(),  world.sizeX,        world.sizeY, world.sizeZ, &world.cubesDrawTypes,
          &world.cubesSidesTex, &world.cubesTexUV, assets ? &assets->blockTypes : nullptr};
}

void GeometryGenerator::SetSource(const Source& source) {
  WH = nullptr;
  src_ = source;
  blockTypes = source.blockTypes;
}

GeometryGenerator::Snapshot::Snapshot(const WorldCubes& world)
    : sizeX(world.sizeX),
      sizeY(world.sizeY),
      sizeZ(world.sizeZ),
      drawTypes(world.cubesDrawTypes),
      sidesTex(world.cubesSidesTex),
      texUV(world.cubesTexUV) {
  if (world.initialized && world._cubegrid) grid = world._cubegrid->Clone();
  if (const CubeGenAssets* assets = world.assets().get()) {
    blockTypes = assets->blockTypes;
    hasTypes = true;
  }
}

GeometryGenerator::Source GeometryGenerator::Snapshot::source() const {
  return {grid.get(), sizeX, sizeY, sizeZ, &drawTypes, &sidesTex, &texUV, hasTypes ? &blockTypes : nullptr};
}

void GeometryGenerator::PrepareShapes() {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int code = 0; code < ShapeRegistry::kCodeCount; ++code) {
    const SideCodes* sides = registry.neighbor_has_side(code);
    for (size_t s = 0; s < 6; ++s)
      sideCodes_[static_cast<size_t>(code)][s] = sides ? static_cast<uint8_t>((*sides)[s]) : 0;
    for (size_t s = 0; s < 6; ++s)
      if (sideCodes_[static_cast<size_t>(code)][s] == 2) closedSides_[static_cast<size_t>(code)] |= 1u << s;
  }
  const BuiltInShapes& builtIn = BuiltInShapes::Get();
  for (int code = 1; code < ShapeRegistry::kCodeCount; ++code) {
    ShapeGeom& g = shapes_[static_cast<size_t>(code)];
    const ShapeRotation* slab = code == 1 ? &builtIn.g1 : code == 2 ? &builtIn.g2 : code == 3 ? &builtIn.g3 : nullptr;
    GeomInfo* info = slab ? nullptr : registry.geomInfo(code - ShapeRegistry::kFirstGeomInfoCode);
    if (!slab && !info) continue;
    if (info) info->CalcNormals();
    for (size_t s = 0; s < 7; ++s) {
      std::span<const Vector3> points = slab ? std::span<const Vector3>(slab->points[s]) : info->points[s];
      std::span<const Vector2> uv = slab ? std::span<const Vector2>(slab->uv[s]) : info->uv[s];
      std::span<const Vector3> normals =
          slab ? std::span<const Vector3>(slab->normals[s]) : std::span<const Vector3>(info->normals[s]);
      std::span<const int32_t> indexes = slab ? std::span<const int32_t>(slab->indexes[s]) : info->indexes[s];
      // Only what every array has is written.
      size_t n = std::min(points.size(), uv.size());
      SlotGeom& slot = g.slots[s];
      slot.points = points.first(n);
      slot.uv = uv.first(n);
      slot.normals = normals.size() >= n ? normals.first(n) : std::span<const Vector3>();
      slot.indexes = LightOrder(slot.points, indexes).Build();
      for (size_t j = 0; j < n; ++j) {
        const Vector3& q = slot.points[j];
        slot.finite &= std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
        slot.lo = j == 0 ? q : Vector3::Min(slot.lo, q);
        slot.hi = j == 0 ? q : Vector3::Max(slot.hi, q);
      }
      g.verts[s] = static_cast<int32_t>(n);
      g.tris[s] = static_cast<int32_t>(slot.indexes.size());
    }
  }
}

void GeometryGenerator::SetBlock(const Vector3& pos, const Vector3& _startCube, const Vector3& _endCube) {
  transformPosition = pos;
  startCube = Vector3::Min(_startCube, _endCube);
  endCube = Vector3::Max(_startCube, _endCube);
}

const GeometryGenerator::TypeInfo& GeometryGenerator::Info(int type) const {
  static const TypeInfo kNoRow;
  return static_cast<size_t>(type) < typeInfo_.size() ? typeInfo_[static_cast<size_t>(type)] : kNoRow;
}

void GeometryGenerator::BuildTypeInfo() {
  // The tables rarely change between passes; compare them rather than trust
  // addresses, byte for byte (they are plain numbers without padding).
  static_assert(sizeof(BlockType) == 3 * sizeof(int32_t) && std::is_trivially_copyable_v<BlockType>);
  static const std::vector<BlockType> kNoRows;
  const std::vector<BlockType>& types = blockTypes ? *blockTypes : kNoRows;
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  };
  static_assert(sizeof(seenSidesTex_) == 128 * 3 * sizeof(int32_t));
  if (typesSeen_ && same(types, seenTypes_) && same(*src_.drawTypes, seenDraw_) &&
      std::memcmp(src_.sidesTex->data(), seenSidesTex_.data(), sizeof(seenSidesTex_)) == 0)
    return;
  typesSeen_ = true;
  seenTypes_ = types;
  seenDraw_ = *src_.drawTypes;
  seenSidesTex_ = *src_.sidesTex;
  size_t rows = types.size();
  typeInfo_.assign(rows, TypeInfo{});
  typeClass_.assign(rows, 0);

  for (size_t t = 0; t < rows; ++t) {
    const BlockType& row = types[t];
    TypeInfo& info = typeInfo_[t];
    info.draw = static_cast<uint8_t>(src_.DrawType(static_cast<int>(t)));
    info.atlas = row.atlas;
    typeClass_[t] =
        static_cast<uint8_t>((info.draw == kSolid ? kClassSolid : 0) | (t == 0 || t == kWaterType ? kClassSkip : 0));
    for (size_t column = 0; column < 3; ++column) {
      int tile = row.itemId;
      if (tile < 0) tile = -tile < 128 ? (*src_.sidesTex)[static_cast<size_t>(-tile)][column] : -1;
      if (tile < 0 || tile >= 64) {
        if (info.draw != kNone && !badTileLogged_) {
          engine::Log::Error(engine::Format("GeometryGenerator: block type {0} names no atlas tile ({1}); tile 0 drawn",
                                            t, row.itemId));
          badTileLogged_ = true;
        }
        tile = 0;
      }
      info.tiles[column] = static_cast<uint8_t>(tile);
    }
  }
  for (int t = 0; t < 256; ++t) cellCodes_[static_cast<size_t>(t)] = TypeCode(t);
}

uint32_t GeometryGenerator::ReadCell(int x, int y, int z) const {
  if (!src_.IsInWorld(x, y, z)) return kOutside | (static_cast<uint32_t>(kNone) << 20);
  int type;
  uint8_t data;
  src_.grid->get(x, y, z, type, data);
  return Pack(type, data);
}

uint32_t GeometryGenerator::Pack(int type, uint8_t data) const {
  return static_cast<uint32_t>(type & 0xFFF) | (static_cast<uint32_t>(data) << 12) |
         (static_cast<uint32_t>(Info(type).draw) << 20);
}

int GeometryGenerator::FaceMask(int x, int y, int z) const { return FaceMask(x, y, z, ReadCell(x, y, z)); }

bool GeometryGenerator::SideHidden(int x, int y, int z, size_t s, uint32_t cell, const Chunk* chunk) const {
  const int nx = x + neighborX[s], ny = y + neighborY[s], nz = z + neighborZ[s];
  SideNeighbour n;
  // Most neighbours lie in the cell's own chunk: read there, not looked up again.
  if (chunk && ((nx ^ x) | (ny ^ y) | (nz ^ z)) >> 4 == 0 && src_.IsInWorld(nx, ny, nz)) {
    const int i = Chunk::Index(nx, ny, nz);
    const int t = chunk->typeAt(i);
    n = {true, t & 0xFFF, chunk->data ? chunk->data[static_cast<size_t>(i)] : 0, Info(t).draw & 7};
  } else {
    const uint32_t c = ReadCell(nx, ny, nz);
    n = {(c & kOutside) == 0, Type(c), Data(c), Draw(c)};
  }
  const int code = Data(cell);
  return ShapeRegistry::FaceHidden(Type(cell), code, sideCodes_[static_cast<size_t>(code)][s], n,
                                   sideCodes_[static_cast<size_t>(n.code)][s]);
}

int GeometryGenerator::FaceMask(int x, int y, int z, uint32_t cell, const Chunk* chunk) const {
  int mask = 0;
  for (size_t s = 0; s < 6; ++s)
    if (!SideHidden(x, y, z, s, cell, chunk)) mask |= 1 << s;
  return mask;
}

uint8_t GeometryGenerator::ClassOf(int type) const {
  if (static_cast<size_t>(type) < typeClass_.size()) return typeClass_[static_cast<size_t>(type)];
  return type == 0 || type == kWaterType ? kClassSkip : 0;
}

uint8_t GeometryGenerator::TypeCode(int type) const {
  const uint8_t c = ClassOf(type);
  if (c & kClassSkip) return kCodeSkip;
  return c & kClassSolid ? kCodeSolid : kCodeDrawn;
}

namespace {

using Bytes16 = GeometryGenerator::Bytes16;
static_assert(sizeof(Bytes16) == 16);
using Words2 = uint64_t __attribute__((vector_size(16)));
// Two words as one vector, in registers: two stores read back as one load would stall.
Bytes16 FromWords(uint64_t lo, uint64_t hi) {
  const Words2 w = {lo, hi};
  Bytes16 v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

Bytes16 Load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
Bytes16 Splat(uint8_t b) { return Bytes16{} + b; }
// Lanes of a comparison as bytes (all ones or zero).
template <class Mask>
Bytes16 AsBytes(Mask m) {
  static_assert(sizeof(Mask) == sizeof(Bytes16));
  Bytes16 v;
  std::memcpy(&v, &m, sizeof v);
  return v;
}
// Bit k: the top bit of lane k.
uint32_t MoveMask(Bytes16 v) {
#if defined(__SSE2__)
  __m128i m;
  std::memcpy(&m, &v, sizeof m);
  return static_cast<uint32_t>(_mm_movemask_epi8(m));
#else
  uint32_t bits = 0;
  for (int k = 0; k < 16; ++k) bits |= static_cast<uint32_t>(v[k] >> 7) << k;
  return bits;
#endif
}

// The one rule of the visibility pass. A type's code says solid
// (kCodeSolid) or drawn but not solid (kCodeDrawn); with the cell's data
// byte it becomes the cell's bits: bit 0 a plain solid cube, bit 1 looked at
// one by one (not solid, or shaped), bit 2 shaped (solid with a data byte).
// `hasData` is 1 where the data byte is not 0.
template <class T>
T WithData(T codes, T hasData) {
  const T t = static_cast<T>(codes & hasData);
  return static_cast<T>((codes ^ t) | (t + t) | ((t + t) + (t + t)));
}
constexpr int kCubeBit = 0, kOtherBit = 1, kShapedBit = 2;
Bytes16 HasData(Bytes16 data) { return AsBytes(data != Bytes16{}) & Splat(1); }
// Bit z of lane `b` of the cell bits, per lane.
uint32_t BitsOf(Bytes16 cells, int b) { return MoveMask(cells << (7 - b)); }

}  // namespace

void GeometryGenerator::Columns(const uint8_t* codes, PlaneColumns& out) {
  // The 16 x 16 bytes turned so that each vector holds one column along z.
  std::array<Bytes16, 16> column;
#if defined(__SSE2__)
  // Four rounds of interleaving leave column c in vector c with its bits reversed.
  __m128i v[16], w[16];
  for (size_t z = 0; z < 16; ++z) v[z] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + 16 * z));
  // One round: vectors 2m and 2m + 1 interleaved into m (low halves) and m + 8 (high halves).
  auto round = [](const __m128i* from, __m128i* to, auto low, auto high) {
    for (size_t m = 0; m < 8; ++m) {
      to[m] = low(from[2 * m], from[2 * m + 1]);
      to[m + 8] = high(from[2 * m], from[2 * m + 1]);
    }
  };
  round(v, w, [](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); });
  round(w, v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); });
  round(v, w, [](__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); });
  round(w, v, [](__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); },
        [](__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); });
  constexpr std::array<uint8_t, 16> kReversed = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (size_t x = 0; x < 16; ++x) std::memcpy(&column[x], &v[kReversed[x]], sizeof column[x]);
#else
  for (size_t x = 0; x < 16; ++x)
    for (size_t z = 0; z < 16; ++z) column[x][z] = codes[16 * z + x];
#endif
  for (size_t x = 0; x < 16; ++x) {
    out.cube[x] = static_cast<uint16_t>(BitsOf(column[x], kCubeBit));
    out.other[x] = static_cast<uint16_t>(BitsOf(column[x], kOtherBit));
    out.shaped[x] = static_cast<uint16_t>(BitsOf(column[x], kShapedBit));
  }
}

uint8_t GeometryGenerator::CellBits(const Chunk& chunk, int i) const {
  const int t = chunk.typeAt(i);
  const uint8_t c = t < 256 ? cellCodes_[static_cast<size_t>(t)] : TypeCode(t);
  return WithData<uint8_t>(c, chunk.data && chunk.data[static_cast<size_t>(i)] != 0 ? 1 : 0);
}

namespace {

// The type codes of sixteen type bytes below 256, `stride` apart, assembled
// in registers: sixteen byte stores read back as one vector would stall.
Bytes16 CodeVector(const std::array<uint8_t, 256>& codes, const uint8_t* types, size_t stride) {
  uint64_t lo = 0, hi = 0;
#pragma GCC unroll 8
  for (size_t k = 0; k < 8; ++k) {
    lo |= static_cast<uint64_t>(codes[types[stride * k]]) << (8 * k);
    hi |= static_cast<uint64_t>(codes[types[stride * (k + 8)]]) << (8 * k);
  }
  return FromWords(lo, hi);
}

// Sixteen bytes `stride` apart.
Bytes16 Gather16(const uint8_t* bytes, size_t stride) {
  uint64_t lo = 0, hi = 0;
#pragma GCC unroll 8
  for (size_t k = 0; k < 8; ++k) {
    lo |= static_cast<uint64_t>(bytes[stride * k]) << (8 * k);
    hi |= static_cast<uint64_t>(bytes[stride * (k + 8)]) << (8 * k);
  }
  return FromWords(lo, hi);
}

// to[x] = bit b of lane x, placed at bit z.
void Spread(Bytes16 cells, int b, int z, std::array<uint16_t, 16>& to) {
  const Bytes16 ones = (cells >> b) & Splat(1);
#if defined(__SSE2__)
  __m128i v;
  std::memcpy(&v, &ones, sizeof v);
  const __m128i zero = _mm_setzero_si128(), shift = _mm_cvtsi32_si128(z);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to.data()), _mm_sll_epi16(_mm_unpacklo_epi8(v, zero), shift));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to.data() + 8), _mm_sll_epi16(_mm_unpackhi_epi8(v, zero), shift));
#else
  for (size_t x = 0; x < 16; ++x) to[x] = static_cast<uint16_t>(ones[x] << z);
#endif
}

}  // namespace

GeometryGenerator::Bytes16 GeometryGenerator::RowBits(const Chunk& chunk, int row) const {
  uint64_t high = 0;  // the row's type bits 8-11, eight bytes of two cells
  if (chunk.xtype) std::memcpy(&high, chunk.xtype.get() + row / 2, sizeof high);
  Bytes16 cells;
  if (high != 0) {
    for (int x = 0; x < 16; ++x) cells[x] = CellBits(chunk, row + x);
    return cells;
  }
  const uint8_t* types = chunk.type.get() + row;
  // Rows of a few types (air, the ground) take one look-up per type.
  const Bytes16 row16 = Load16(types);
  cells = Bytes16{};
  uint32_t left = 0xFFFF;
  for (int k = 0; k < 3 && left; ++k) {
    const uint8_t type = types[std::countr_zero(left)];
    const Bytes16 same = AsBytes(row16 == Splat(type));
    cells |= same & Splat(cellCodes_[type]);
    left &= ~MoveMask(same);
  }
  if (left) cells = CodeVector(cellCodes_, types, 1);
  if (chunk.data) cells = WithData(cells, HasData(Load16(chunk.data.get() + row)));
  return cells;
}

GeometryGenerator::Bytes16 GeometryGenerator::ColumnBits(const Chunk& chunk, int column, uint32_t rows) const {
  if (!chunk.xtype) {
    const Bytes16 cells = CodeVector(cellCodes_, chunk.type.get() + column, 16);
    return chunk.data ? WithData(cells, HasData(Gather16(chunk.data.get() + column, 16))) : cells;
  }
  Bytes16 cells{};
  for (uint32_t r = rows; r; r &= r - 1) {
    const int z = std::countr_zero(r);
    cells[z] = CellBits(chunk, column + 16 * z);
  }
  return cells;
}

void GeometryGenerator::ReadPlane(const Chunk& chunk, int y, int xFrom, int xTo, uint32_t rows,
                                  PlaneColumns& out) const {
  const int base = 256 * y;
  if (rows == 0) {
    out = {};
    return;
  }
  const bool oneRow = (rows & (rows - 1)) == 0;
  if (!oneRow && xTo - xFrom >= 4 && !chunk.xtype) {
    // A plane of one type without data bytes (the ground, the air above it): every column alike.
    const uint8_t* types = chunk.type.get() + base;
    const Bytes16 first = Splat(types[0]);
    Bytes16 differ{}, data{};
    for (int k = 0; k < 16; ++k) differ |= Load16(types + 16 * k) ^ first;
    if (chunk.data)
      for (int k = 0; k < 16; ++k) data |= Load16(chunk.data.get() + base + 16 * k);
    if (MoveMask(AsBytes((differ | data) == Bytes16{})) == 0xFFFF) {
      const uint8_t cell = WithData<uint8_t>(cellCodes_[types[0]], 0);
      const auto bits = [cell, rows](int b) { return static_cast<uint16_t>((cell >> b) & 1 ? rows : 0); };
      const uint16_t cube = bits(kCubeBit), other = bits(kOtherBit), shaped = bits(kShapedBit);
      for (int x = xFrom; x < xTo; ++x) {
        out.cube[static_cast<size_t>(x)] = cube;
        out.other[static_cast<size_t>(x)] = other;
        out.shaped[static_cast<size_t>(x)] = shaped;
      }
      return;
    }
  }
  if (xTo - xFrom >= 4) {
    if (oneRow) {
      // One row (the box's border along z): its bits spread to the columns, nothing to turn.
      const int z = std::countr_zero(rows);
      const Bytes16 cells = RowBits(chunk, base + 16 * z);
      Spread(cells, kCubeBit, z, out.cube);
      Spread(cells, kOtherBit, z, out.other);
      Spread(cells, kShapedBit, z, out.shaped);
      return;
    }
    // Most of the plane's columns: the cell bits of its rows, turned into columns.
    alignas(16) std::array<uint8_t, 256> codes{};
    for (uint32_t r = rows; r; r &= r - 1) {
      const int z = std::countr_zero(r);
      const Bytes16 row = RowBits(chunk, base + 16 * z);
      std::memcpy(codes.data() + 16 * z, &row, sizeof row);
    }
    Columns(codes.data(), out);
    return;
  }
  // A few columns: each gathered along z.
  for (int x = xFrom; x < xTo; ++x) {
    const Bytes16 cells = ColumnBits(chunk, base + x, rows);
    const auto x_ = static_cast<size_t>(x);
    out.cube[x_] = static_cast<uint16_t>(BitsOf(cells, kCubeBit) & rows);
    out.other[x_] = static_cast<uint16_t>(BitsOf(cells, kOtherBit) & rows);
    out.shaped[x_] = static_cast<uint16_t>(BitsOf(cells, kShapedBit) & rows);
  }
}

// FillStrip's strip: its box, its rows, and the chunks along z of the column
// of chunks being read.
struct GeometryGenerator::StripFill {
  int x0, y0, z0, z1, zb, nx, ny;
  int wb, we;          // the world's cells along z
  int xa, xe, ya, ye;  // the world's columns of the strip, clipped
  int ix0, ix1;        // the box's own x
  uint64_t all, world;
  uint64_t *cubeOut, *otherOut, *hideOut;
  int32_t* shapedOut;
  // Per column of chunks: the chunks along z that hold cells (at most five).
  size_t live = 0;
  std::array<const Chunk*, 5> chunks{};
  std::array<uint32_t, 5> rowsOf{};
  std::array<int, 5> shifts{};
  std::array<PlaneColumns, 5> planes;
  std::array<uint32_t, 5> innerOf{}, readRows{};
  std::array<int, 5> readFrom{}, readTo{};
};

// One bit row per column (x, y) of a strip: the cells z0 - 1 to z1 (border
// included) as bits 0 to z1 - z0 + 1. Filled chunk by chunk, plane by plane.
void GeometryGenerator::FillStrip(int strip, int x0, int y0, int z0, int z1) {
  StripFill f;
  if (!StartStrip(strip, x0, y0, z0, z1, f)) return;
  for (int cx = f.xa >> 4; cx <= (f.xe - 1) >> 4; ++cx)
    for (int cy = f.ya >> 4; cy <= (f.ye - 1) >> 4; ++cy) FillChunkColumn(f, cx, cy);
}

bool GeometryGenerator::StartStrip(int strip, int x0, int y0, int z0, int z1, StripFill& f) {
  f.x0 = x0;
  f.y0 = y0;
  f.z0 = z0;
  f.z1 = z1;
  f.zb = z0 - 1;
  const int ze = z1 + 1;
  f.all = ze - f.zb >= 64 ? ~0ull : (1ull << (ze - f.zb)) - 1;
  // Bits of the row that are world cells (the rest is outside).
  f.wb = std::max(f.zb, 0);
  f.we = std::min(ze, src_.sizeZ);
  f.world = 0;
  for (int z = f.wb; z < f.we; ++z) f.world |= 1ull << (z - f.zb);
  f.nx = rowsX_;
  f.ny = rowsY_;
  const size_t first = Row(strip, 0, 0);
  f.cubeOut = cubeRows_.data() + first;
  f.otherOut = otherRows_.data() + first;
  f.hideOut = hideRows_.data() + first;
  f.shapedOut = shapedRow_.data() + first;
  f.xa = std::max(x0, 0);
  f.xe = std::min(x0 + f.nx, src_.sizeX);
  f.ya = std::max(y0, 0);
  f.ye = std::min(y0 + f.ny, src_.sizeY);
  // Columns outside the world hide every bit, the world's only those outside it.
  const size_t columns = static_cast<size_t>(f.nx) * static_cast<size_t>(f.ny);
  for (size_t i = 0; i < columns; ++i) {
    f.cubeOut[i] = f.otherOut[i] = 0;
    f.hideOut[i] = f.all;
  }
  if (f.ya < f.ye)
    for (int x = f.xa; x < f.xe; ++x) {
      uint64_t* const column = f.hideOut + static_cast<size_t>(x - x0) * static_cast<size_t>(f.ny);
      std::fill(column + (f.ya - y0), column + (f.ye - y0), f.all & ~f.world);
    }
  // A face mask reads only the six neighbours, so the border's edges are
  // never read: the rows of a border column need only the box's own cells
  // along z, and the rows where x and y are both on the border nothing.
  f.ix0 = x0 + 1;
  f.ix1 = x0 + f.nx - 1;
  return f.world != 0 && f.xa < f.xe && f.ya < f.ye;
}

// Per column of chunks: the chunks along z that hold cells, each plane read
// from all of them, then every column of it written once.
void GeometryGenerator::FillChunkColumn(StripFill& f, int cx, int cy) {
  const CubeGrid& grid = *src_.grid;
  const int cz0 = f.wb >> 4, chunksZ = ((f.we - 1) >> 4) - cz0 + 1;
  f.live = 0;
  for (int k = 0; k < chunksZ; ++k) {
    const int cz = cz0 + k;
    const Chunk* chunk = grid.chunk(cx, cy, cz);
    if (!chunk || !chunk->type) continue;  // air
    const int zs = std::max(f.wb, 16 * cz), zt = std::min(f.we, 16 * cz + 16);
    f.chunks[f.live] = chunk;
    f.rowsOf[f.live] = ((1u << (zt - zs)) - 1) << (zs & 15);
    const int is = std::max(zs, f.z0), it = std::min(zt, f.z1);
    f.innerOf[f.live] = is < it ? ((1u << (it - is)) - 1) << (is & 15) : 0;
    f.shifts[f.live] = 16 * cz - f.zb;  // the row bit of the chunk's z 0
    ++f.live;
  }
  if (f.live == 0) return;
  const int xs = std::max(f.xa, 16 * cx), xt = std::min(f.xe, 16 * cx + 16);
  const int ys = std::max(f.ya, 16 * cy), yt = std::min(f.ye, 16 * cy + 16);
  for (int y = ys; y < yt; ++y) FillPlaneRow(f, y, xs, xt);
}

// Plane y of the chunks read, then its columns x from xs to xt written.
void GeometryGenerator::FillPlaneRow(StripFill& f, int y, int xs, int xt) {
  const bool yBorder = y == f.y0 || y == f.y0 + f.ny - 1;
  int loopFrom = xt, loopTo = xs;
  for (size_t j = 0; j < f.live; ++j) {
    // Border rows, and a chunk of border cells along z only: the box's own columns.
    const bool inner = yBorder || f.innerOf[j] == 0;
    f.readRows[j] = yBorder ? f.innerOf[j] : f.rowsOf[j];
    f.readFrom[j] = inner ? std::max(xs, f.ix0) : xs;
    f.readTo[j] = inner ? std::min(xt, f.ix1) : xt;
    if (f.readRows[j] == 0 || f.readFrom[j] >= f.readTo[j]) {
      f.readTo[j] = f.readFrom[j];
      continue;
    }
    ReadPlane(*f.chunks[j], y & 15, f.readFrom[j] & 15, ((f.readTo[j] - 1) & 15) + 1, f.readRows[j], f.planes[j]);
    loopFrom = std::min(loopFrom, f.readFrom[j]);
    loopTo = std::max(loopTo, f.readTo[j]);
  }
  for (int x = loopFrom; x < loopTo; ++x) {
    const size_t lx = static_cast<size_t>(x - f.x0), c = static_cast<size_t>(x & 15);
    const size_t local = lx * static_cast<size_t>(f.ny) + static_cast<size_t>(y - f.y0);
    uint64_t cube = 0, other = 0;
    uint32_t anyShaped = 0;
    for (size_t j = 0; j < f.live; ++j) {
      if (x < f.readFrom[j] || x >= f.readTo[j]) continue;
      const int shift = f.shifts[j];
      auto place = [shift](uint64_t bits) { return shift >= 0 ? bits << shift : bits >> -shift; };
      cube |= place(f.planes[j].cube[c] & f.readRows[j]);
      other |= place(f.planes[j].other[c] & f.readRows[j]);
      anyShaped |= f.planes[j].shaped[c] & f.readRows[j];
    }
    f.cubeOut[local] = cube;
    f.otherOut[local] = other;
    f.hideOut[local] |= cube;
    if (anyShaped) AddShapedHides(f, x, y, local);
  }
}

// A shaped solid cell hides a cube's face where its side code is 2.
void GeometryGenerator::AddShapedHides(StripFill& f, int x, int y, size_t local) {
  const size_t c = static_cast<size_t>(x & 15);
  int32_t& extra = f.shapedOut[local];
  if (extra < 0) {
    extra = static_cast<int32_t>(shapedHides_.size());
    shapedHides_.push_back({});
  }
  for (size_t j = 0; j < f.live; ++j) {
    if (x < f.readFrom[j] || x >= f.readTo[j]) continue;
    const int shift = f.shifts[j];
    for (uint32_t shaped = f.planes[j].shaped[c] & f.readRows[j]; shaped; shaped &= shaped - 1) {
      const int z = std::countr_zero(shaped);
      const int d = f.chunks[j]->data[c + 16 * static_cast<size_t>(z) + 256 * static_cast<size_t>(y & 15)];
      const uint64_t bit = 1ull << (z + shift);  // a bit of the row, so z + shift >= 0
      for (size_t s = 0; s < 6; ++s)
        if (sideCodes_[static_cast<size_t>(d)][s] == 2) shapedHides_[static_cast<size_t>(extra)][s] |= bit;
    }
  }
}

// What the visibility pass writes per collected cell. Each pass works on a
// copy of its own: stores to the lists could alias the members of one
// reached through a reference.
struct GeometryGenerator::CollectOut {
  uint32_t* entry;
  uint32_t* cell;
  int32_t* atlas;
  int n = 0;
  uint32_t draws = 0;
  std::array<int, kAtlasCount> atlasCells{};
  // Air and water beside a cell show its face unless their type is solid.
  bool emptyShows = false;
};

template <class Shown, class Neighbour>
void GeometryGenerator::CollectCell(CollectOut& out, int x, int y, int z, const Chunk* chunk, int i, bool other,
                                    Shown&& shown, Neighbour&& neighbour) {
  static const TypeInfo kNoRow;
  const int type = chunk ? chunk->typeAt(i) : 0;
  const uint8_t data = chunk && chunk->data ? chunk->data[static_cast<size_t>(i)] : 0;
  const TypeInfo& info = static_cast<size_t>(type) < typeInfo_.size() ? typeInfo_[static_cast<size_t>(type)] : kNoRow;
  const uint32_t cell = static_cast<uint32_t>(type & 0xFFF) | (static_cast<uint32_t>(data) << 12) |
                        (static_cast<uint32_t>(info.draw) << 20);
  int mask = 0;
  if (other) {
    if (data >= ShapeRegistry::kCodeCount) {
      if (!badCodeSeen_[data]) {
        badCodeSeen_[data] = true;
        engine::Log::Error(
            engine::Format("GeometryGenerator: cell ({0}, {1}, {2}) has shape code {3}, which "
                           "names no shape; such cells are not drawn",
                           x, y, z, static_cast<int>(data)));
      }
      return;
    }
    // Neighbours the rows tell apart are not read: plain solid cubes,
    // the world's outside, and air or water while neither type is solid.
    for (size_t side = 0; side < 6; ++side) {
      const NeighbourBits nb = neighbour(side);
      bool hidden;
      if (nb.cube) {
        hidden = ShapeRegistry::FaceHidden(type, data, sideCodes_[data][side], {true, type, 0, kSolid},
                                           sideCodes_[0][side]);
      } else if (nb.other || !(out.emptyShows || nb.hide)) {
        hidden = SideHidden(x, y, z, side, cell, chunk);
      } else {
        hidden = nb.hide;
      }
      if (!hidden) mask |= 1 << side;
    }
  } else {
    mask = shown();
  }
  if (mask == 0) return;
  out.draws |= 1u << (info.draw & 7);
  out.cell[out.n] = cell;
  out.entry[out.n] = static_cast<uint32_t>(x) << 24 | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(z) << 8 |
                     static_cast<uint32_t>(mask);
  out.atlas[out.n++] = info.atlas;
  if (info.atlas >= 0 && info.atlas < kAtlasCount) ++out.atlasCells[static_cast<size_t>(info.atlas)];
}

void GeometryGenerator::collect() {
  nncollected = 0;
  drawsCollected_ = 0;
  numTriangles = numVerts = 0;
  passEnd_ = 0;
  Init();
  if (!src_.grid || !blockTypes) {
    if (!noWorldLogged_) engine::Log::Error("GeometryGenerator: no sized world to mesh; SetWorld names it");
    noWorldLogged_ = true;
    return;
  }
  BuildTypeInfo();
  const CellBox box = CellBox::In(startCube, endCube, src_.sizeX, src_.sizeY, src_.sizeZ);
  if (box.empty()) return;
  const size_t boxCells = static_cast<size_t>(box.x1 - box.x0) * (box.y1 - box.y0) * (box.z1 - box.z0);
  if (collected.size() < boxCells) {
    collected.resize(boxCells);
    collectedCell_.resize(boxCells);
    collectedAtlas_.resize(boxCells);
    passList_.resize(boxCells);
  }
  CollectOut out{collected.data(), collectedCell_.data(), collectedAtlas_.data()};
  out.emptyShows = (Info(0).draw & 7) != kSolid && (Info(kWaterType).draw & 7) != kSolid;
  // A chunk column (one chunk along x and z) reads its rows along x as the
  // chunk holds them; any other box goes by rows along z.
  if (box.x0 % 16 == 0 && box.x1 == box.x0 + 16 && box.z0 % 16 == 0 && box.z1 == box.z0 + 16)
    CollectColumn(box, out);
  else
    CollectStrips(box, out);
  nncollected = out.n;
  drawsCollected_ |= out.draws;
  for (size_t a = 0; a < out.atlasCells.size(); ++a) numAtlasBlocks[a] += out.atlasCells[a];
}

namespace {

// cols[x] bit z = rows[z] bit x, for sixteen rows of sixteen bits (the rest zero).
void Transpose16(const uint32_t* rows, std::array<uint16_t, 16>& cols) {
#if defined(__SSE2__)
  __m128i v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4 * i));
  const __m128i low = _mm_set1_epi32(0xFF);
  auto bytes = [&](int shift) {
    const __m128i s = _mm_cvtsi32_si128(shift);
    auto part = [&](size_t i) { return _mm_and_si128(_mm_srl_epi32(v[i], s), low); };
    return _mm_packus_epi16(_mm_packs_epi32(part(0), part(1)), _mm_packs_epi32(part(2), part(3)));
  };
  // Byte z: bits 0-7 of row z, and bits 8-15; each doubling brings the next bit to the top.
  __m128i lo = bytes(0), hi = bytes(8);
  for (int k = 7; k >= 0; --k) {
    cols[static_cast<size_t>(k)] = static_cast<uint16_t>(_mm_movemask_epi8(lo));
    cols[static_cast<size_t>(k + 8)] = static_cast<uint16_t>(_mm_movemask_epi8(hi));
    lo = _mm_add_epi8(lo, lo);
    hi = _mm_add_epi8(hi, hi);
  }
#else
  cols = {};
  for (size_t z = 0; z < 16; ++z)
    for (size_t x = 0; x < 16; ++x) cols[x] |= static_cast<uint16_t>(((rows[z] >> x) & 1u) << z);
#endif
}

// Six copies of the `n` rows, one a side, in `sides`.
template <class T>
std::array<const T*, 6> SideCopies(std::vector<T>& sides, const T* rows, size_t n) {
  sides.resize(6 * n);
  std::array<const T*, 6> of;
  for (size_t s = 0; s < 6; ++s) {
    std::memcpy(sides.data() + s * n, rows, n * sizeof(T));
    of[s] = sides.data() + s * n;
  }
  return of;
}

// to[z] |= bit for each bit z of `bits`, z 0 to 15.
void OrBits(uint32_t* to, uint32_t bits, uint32_t bit) {
#if defined(__SSE2__)
  const __m128i all = _mm_set1_epi32(static_cast<int>(bits)), value = _mm_set1_epi32(static_cast<int>(bit));
  for (int q = 0; q < 4; ++q) {
    const __m128i lane = _mm_setr_epi32(1 << (4 * q), 2 << (4 * q), 4 << (4 * q), 8 << (4 * q));
    const __m128i on = _mm_cmpeq_epi32(_mm_and_si128(all, lane), lane);
    auto* p = reinterpret_cast<__m128i*>(to + 4 * q);
    _mm_storeu_si128(p, _mm_or_si128(_mm_loadu_si128(p), _mm_and_si128(on, value)));
  }
#else
  for (size_t z = 0; z < 16; ++z) to[z] |= (bits >> z) & 1u ? bit : 0;
#endif
}

// Per (y, z) of a column box and its border one row of 18 bits: x - 1 to x + 16.
constexpr size_t kRowsPerY = 18;  // z - 1 to z + 16
constexpr uint32_t kAllBits = (1u << 18) - 1, kInnerBits = kAllBits & ~1u & ~(1u << 17);

size_t ColumnRow(const CellBox& box, int y, int z) {
  return static_cast<size_t>(y - box.y0 + 1) * kRowsPerY + static_cast<size_t>(z + 1);
}

const Chunk* LiveChunk(const Chunk* c) { return c && c->type ? c : nullptr; }

}  // namespace

// A shaped solid cell hides a cube's face where its side code is 2: noted
// here, added to per-side copies of the rows once they are filled.
void GeometryGenerator::NoteClosedCell(size_t r, uint32_t bit, uint8_t code) {
  if (closedSides_[code]) colShaped_.push_back({static_cast<uint32_t>(r), bit, closedSides_[code]});
}

// Row `r` from the chunk's row of sixteen cells at `i`, as bits 1 to 16.
void GeometryGenerator::PutColumnRow(size_t r, const Chunk& c, int i) {
  const Bytes16 cells = RowBits(c, i);
  const uint32_t cubes = BitsOf(cells, kCubeBit) << 1;
  colCube_[r] |= cubes;
  colOther_[r] |= BitsOf(cells, kOtherBit) << 1;
  colHide_[r] |= cubes;
  for (uint32_t m = BitsOf(cells, kShapedBit); m; m &= m - 1) {
    const int k = std::countr_zero(m);
    NoteClosedCell(r, 2u << k, c.data[static_cast<size_t>(i + k)]);
  }
}

// The neighbours along x of row y: a column along z of the chunk before and after, as bits 0 and 17.
void GeometryGenerator::PutColumnNeighboursX(const CellBox& box, int y, size_t r0) {
  const int ly = y & 15;
  for (const int dx : {-1, 16}) {
    const int x = box.x0 + dx;
    const uint32_t bit = dx < 0 ? 1u : 1u << 17;
    if (x < 0 || x >= src_.sizeX) {
      for (size_t z = 0; z < 16; ++z) colHide_[r0 + z] |= bit;
      continue;
    }
    const Chunk* c = LiveChunk(src_.grid->chunk(x >> 4, y >> 4, box.z0 >> 4));
    if (!c) continue;
    const int column = 256 * ly + (x & 15);
    const Bytes16 cells = ColumnBits(*c, column);
    const uint32_t cubes = BitsOf(cells, kCubeBit);
    OrBits(colCube_.data() + r0, cubes, bit);
    OrBits(colHide_.data() + r0, cubes, bit);
    OrBits(colOther_.data() + r0, BitsOf(cells, kOtherBit), bit);
    for (uint32_t m = BitsOf(cells, kShapedBit); m; m &= m - 1) {
      const int z = std::countr_zero(m);
      NoteClosedCell(r0 + static_cast<size_t>(z), bit, c->data[static_cast<size_t>(column + 16 * z)]);
    }
  }
}

// The rows of the box and its border: plain solid cubes, cells looked at one
// by one, what hides a cube's face, and the shaped solid cells closed on a side.
void GeometryGenerator::ReadColumnRows(const CellBox& box) {
  const CubeGrid& grid = *src_.grid;
  const int cx = box.x0 >> 4, cz = box.z0 >> 4;
  const size_t rows = static_cast<size_t>(box.y1 - box.y0 + 2) * kRowsPerY;
  colCube_.assign(rows, 0);
  colOther_.assign(rows, 0);
  colHide_.assign(rows, 0);
  colShaped_.clear();
  uint32_t* const hide = colHide_.data();
  for (int y = box.y0 - 1; y <= box.y1; ++y) {
    const size_t r0 = ColumnRow(box, y, 0);
    if (y < 0 || y >= src_.sizeY) {
      std::fill(hide + r0, hide + r0 + 16, kAllBits);
      continue;
    }
    const int ly = y & 15;
    if (const Chunk* c = LiveChunk(grid.chunk(cx, y >> 4, cz)))
      for (int z = 0; z < 16; ++z) PutColumnRow(r0 + static_cast<size_t>(z), *c, 256 * ly + 16 * z);
    if (y < box.y0 || y >= box.y1) continue;  // a border row: its neighbours are never read
    // The neighbours along z: the last row of the chunk before, the first of the one after.
    for (const int dz : {-1, 16}) {
      const int z = box.z0 + dz;
      const size_t r = ColumnRow(box, y, dz);
      if (z < 0 || z >= src_.sizeZ)
        hide[r] = kAllBits;
      else if (const Chunk* c = LiveChunk(grid.chunk(cx, y >> 4, z >> 4)))
        PutColumnRow(r, *c, 256 * ly + 16 * (z & 15));
    }
    PutColumnNeighboursX(box, y, r0);
  }
}

// What hides a plain cube's face on side s: plain solid cubes and the
// world's outside, and shaped solid cells closed on that side.
std::array<const uint32_t*, 6> GeometryGenerator::ColumnHides() {
  std::array<const uint32_t*, 6> hideOf;
  hideOf.fill(colHide_.data());
  if (colShaped_.empty()) return hideOf;
  const size_t rows = colHide_.size();
  hideOf = SideCopies(colClosed_, colHide_.data(), rows);
  for (const ShapedBit& b : colShaped_)
    for (uint32_t s = b.sides; s; s &= s - 1)
      colClosed_[static_cast<size_t>(std::countr_zero(s)) * rows + b.row] |= b.bit;
  return hideOf;
}

// Per row of the box (y, z): its shown faces per side and its cells looked
// at one by one, bits 0 to 15 along x.
void GeometryGenerator::FindShownFaces(const CellBox& box, const std::array<const uint32_t*, 6>& hideOf) {
  const size_t boxRows = static_cast<size_t>(box.y1 - box.y0) * 16;
  colFaces_.resize(7 * boxRows);
  colPending_.resize(boxRows);
  const uint32_t* const cube = colCube_.data();
  const uint32_t* const other = colOther_.data();
  // Side s at faces[s * boxRows + k] for row k = 16 (y - y0) + z, the cells looked at one by one at 6.
  uint32_t* const faces = colFaces_.data();
  uint32_t* const pending = colPending_.data();
  for (int y = box.y0; y < box.y1; ++y) {
    const size_t rb = ColumnRow(box, y, 0), kb = static_cast<size_t>(y - box.y0) * 16;
#if defined(__SSE2__)
    // Four rows a step.
    auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    const __m128i inner = _mm_set1_epi32(static_cast<int>(kInnerBits));
    for (size_t z = 0; z < 16; z += 4) {
      const size_t r = rb + z, k = kb + z;
      const __m128i cubes = _mm_and_si128(load(cube + r), inner), others = _mm_and_si128(load(other + r), inner);
      const __m128i shown[6] = {
          _mm_andnot_si128(load(hideOf[0] + r + kRowsPerY), cubes),
          _mm_andnot_si128(load(hideOf[1] + r - kRowsPerY), cubes),
          _mm_andnot_si128(load(hideOf[2] + r + 1), cubes),
          _mm_andnot_si128(load(hideOf[3] + r - 1), cubes),
          _mm_andnot_si128(_mm_srli_epi32(load(hideOf[4] + r), 1), cubes),
          _mm_andnot_si128(_mm_slli_epi32(load(hideOf[5] + r), 1), cubes)};
      __m128i any = others;
      for (size_t s = 0; s < 6; ++s) {
        store(faces + s * boxRows + k, _mm_srli_epi32(shown[s], 1));
        any = _mm_or_si128(any, shown[s]);
      }
      store(faces + 6 * boxRows + k, _mm_srli_epi32(others, 1));
      store(pending + k, _mm_srli_epi32(any, 1));
    }
#else
    for (size_t z = 0; z < 16; ++z) {
      const size_t r = rb + z, k = kb + z;
      const uint32_t cubes = cube[r] & kInnerBits, others = other[r] & kInnerBits;
      const std::array<uint32_t, 6> shown = {
          cubes & ~hideOf[0][r + kRowsPerY], cubes & ~hideOf[1][r - kRowsPerY], cubes & ~hideOf[2][r + 1],
          cubes & ~hideOf[3][r - 1],         cubes & ~(hideOf[4][r] >> 1),      cubes & ~(hideOf[5][r] << 1)};
      uint32_t any = others;
      for (size_t s = 0; s < 6; ++s) {
        faces[s * boxRows + k] = shown[s] >> 1;
        any |= shown[s];
      }
      faces[6 * boxRows + k] = others >> 1;
      pending[k] = any >> 1;
    }
#endif
  }
}

// The rows to look at turned into columns along z, [x][y], so that the cells come out in x, y, z order.
void GeometryGenerator::PendingToColumns(int ny) {
  colColumns_.resize(static_cast<size_t>(ny) * 16);
  uint16_t* const columns = colColumns_.data();
  const uint32_t* const pending = colPending_.data();
  for (int yy = 0; yy < ny; ++yy) {
    std::array<uint16_t, 16> cols;
    Transpose16(pending + 16 * static_cast<size_t>(yy), cols);
    for (size_t x = 0; x < 16; ++x) columns[x * static_cast<size_t>(ny) + static_cast<size_t>(yy)] = cols[x];
  }
}

// Every cell the columns name, collected with what the rows tell of it and its neighbours.
void GeometryGenerator::CollectColumnCells(const CellBox& box, CollectOut& result) {
  CollectOut out = result;
  const int cx = box.x0 >> 4, cz = box.z0 >> 4, ny = box.y1 - box.y0;
  const size_t boxRows = static_cast<size_t>(ny) * 16;
  const uint32_t* const cube = colCube_.data();
  const uint32_t* const other = colOther_.data();
  const uint32_t* const hide = colHide_.data();
  const uint32_t* const faces = colFaces_.data();
  const uint16_t* const columns = colColumns_.data();
  // The box's cells are world cells: read from their chunk, found once per chunk along y.
  const Chunk* chunk = nullptr;
  for (int x = 0; x < 16; ++x) {
    int chunkY = -1;
    for (int y = box.y0; y < box.y1; ++y) {
      uint32_t m = columns[static_cast<size_t>(x) * static_cast<size_t>(ny) + static_cast<size_t>(y - box.y0)];
      if (!m) continue;
      if (y >> 4 != chunkY) {
        chunkY = y >> 4;
        chunk = LiveChunk(src_.grid->chunk(cx, chunkY, cz));
      }
      for (; m; m &= m - 1) {
        const int z = std::countr_zero(m);
        const uint32_t* const f = faces + static_cast<size_t>(y - box.y0) * 16 + static_cast<size_t>(z);
        const size_t r = ColumnRow(box, y, z);
        const uint32_t p = static_cast<uint32_t>(x) + 1;  // the cell's bit in the rows
        auto shown = [f, x, boxRows] {
          int mask = 0;
          for (size_t s = 0; s < 6; ++s) mask |= ((f[s * boxRows] >> x) & 1) << s;
          return mask;
        };
        auto neighbour = [&](size_t side) {
          const std::array<size_t, 6> at = {r + kRowsPerY, r - kRowsPerY, r + 1, r - 1, r, r};
          const std::array<uint32_t, 6> bitAt = {p, p, p, p, p + 1, p - 1};
          const size_t a = at[side];
          const uint32_t bit = 1u << bitAt[side];
          return NeighbourBits{(cube[a] & bit) != 0, (other[a] & bit) != 0, (hide[a] & bit) != 0};
        };
        CollectCell(out, box.x0 + x, y, box.z0 + z, chunk, x + 16 * z + 256 * (y & 15), (f[6 * boxRows] >> x) & 1,
                    shown, neighbour);
      }
    }
  }
  result = out;
}

void GeometryGenerator::CollectColumn(const CellBox& box, CollectOut& result) {
  ReadColumnRows(box);
  FindShownFaces(box, ColumnHides());
  PendingToColumns(box.y1 - box.y0);
  CollectColumnCells(box, result);
}

void GeometryGenerator::CollectStrips(const CellBox& box, CollectOut& result) {
  CollectOut out = result;
  const int sx = box.x0, sy = box.y0, sz = box.z0, ex = box.x1, ey = box.y1, ez = box.z1;
  // Bit rows along z, in strips of at most kStrip cells with a border cell at
  // each end; the rows of the box's border columns are the neighbours.
  rowsX_ = ex - sx + 2;
  rowsY_ = ey - sy + 2;
  strips_ = (ez - sz + kStrip - 1) / kStrip;
  const size_t rows = static_cast<size_t>(strips_) * rowsX_ * rowsY_;
  cubeRows_.resize(rows);
  otherRows_.resize(rows);
  hideRows_.resize(rows);
  shapedRow_.assign(rows, -1);
  shapedHides_.clear();
  for (int k = 0; k < strips_; ++k) FillStrip(k, sx - 1, sy - 1, sz + k * kStrip, std::min(ez, sz + (k + 1) * kStrip));

  // What hides a plain cube's face on side s: plain solid cubes and the
  // world's outside, and shaped solid cells closed on that side.
  const uint64_t* const cubeRows = cubeRows_.data();
  const uint64_t* const otherRows = otherRows_.data();
  const uint64_t* const hideRows = hideRows_.data();
  // With shaped cells about, one row array per side.
  std::array<const uint64_t*, 6> hideOf;
  hideOf.fill(hideRows);
  if (!shapedHides_.empty()) {
    hideOf = SideCopies(hideSides_, hideRows, rows);
    for (size_t r = 0; r < rows; ++r)
      if (const int32_t extra = shapedRow_[r]; extra >= 0)
        for (size_t s = 0; s < 6; ++s) hideSides_[s * rows + r] |= shapedHides_[static_cast<size_t>(extra)][s];
  }
  auto hides = [&hideOf](size_t r, size_t s) { return hideOf[s][r]; };
  const size_t stepX = static_cast<size_t>(rowsY_);
  // The box's own cells of each strip's rows: all but the two border bits.
  std::vector<uint64_t>& inside = stripInside_;
  inside.resize(static_cast<size_t>(strips_));
  for (int k = 0; k < strips_; ++k) {
    const int n = std::min(ez, sz + (k + 1) * kStrip) - (sz + k * kStrip);
    inside[static_cast<size_t>(k)] = (n >= 63 ? ~0ull >> 1 : (1ull << n) - 1) << 1;
  }
  // Per side the neighbour's row and bit from the cell's.
  const std::array<size_t, 6> neighbourRow = {1, static_cast<size_t>(-1), 0, 0, stepX, 0 - stepX};
  constexpr std::array<int, 6> neighbourBit = {0, 0, 1, -1, 0, 0};
  for (int lx = 1; lx + 1 < rowsX_; ++lx)
    for (int ly = 1; ly + 1 < rowsY_; ++ly)
      for (int k = 0; k < strips_; ++k) {
        const size_t r = Row(k, lx, ly);
        const uint64_t cube = cubeRows[r] & inside[static_cast<size_t>(k)],
                       other = otherRows[r] & inside[static_cast<size_t>(k)];
        if (!(cube | other)) continue;
        const int z0 = sz + k * kStrip;
        const std::array<uint64_t, 6> shown = {cube & ~hides(r + 1, 0),     cube & ~hides(r - 1, 1),
                                               cube & ~(hides(r, 2) >> 1),  cube & ~(hides(r, 3) << 1),
                                               cube & ~hides(r + stepX, 4), cube & ~hides(r - stepX, 5)};
        uint64_t pending = shown[0] | shown[1] | shown[2] | shown[3] | shown[4] | shown[5] | other;
        const int x = sx - 1 + lx, y = sy - 1 + ly;
        // The box's cells are world cells: read from their chunk, found once per chunk along z.
        const Chunk* chunk = nullptr;
        int chunkZ = -1;
        const int base = (x & 15) + 256 * (y & 15);
        while (pending) {
          const int b = std::countr_zero(pending);
          pending &= pending - 1;
          const int z = z0 - 1 + b;
          if (z >> 4 != chunkZ) {
            chunkZ = z >> 4;
            chunk = src_.grid->chunk(x >> 4, y >> 4, chunkZ);
            if (chunk && !chunk->type) chunk = nullptr;
          }
          auto shownMask = [&shown, b] {
            int mask = 0;
            for (size_t s = 0; s < 6; ++s) mask |= static_cast<int>((shown[s] >> b) & 1) << s;
            return mask;
          };
          auto neighbour = [&](size_t side) {
            const size_t at = neighbourRow[side] + r;
            const uint64_t bit = 1ull << (b + neighbourBit[side]);
            return NeighbourBits{(cubeRows[at] & bit) != 0, (otherRows[at] & bit) != 0, (hideRows[at] & bit) != 0};
          };
          CollectCell(out, x, y, z, chunk, base + 16 * (z & 15), (other >> b) & 1, shownMask, neighbour);
        }
      }
  result = out;
}

bool GeometryGenerator::PassTakes(size_t entry, int atlas) const {
  return Draw(collectedCell_[entry]) == static_cast<int>(cdttype) && collectedAtlas_[entry] == atlas;
}

void GeometryGenerator::collect(CubeDrawTypes drawType, int atlasid) {
  numTriangles = numVerts = 0;
  cdttype = drawType;
  passAtlas_ = atlasid;
  Init();
  int i = 0;
  passEnd_ = 0;
  // A draw type the visibility pass found no cell of takes none.
  if (const int d = static_cast<int>(drawType); d < 0 || d > 7 || !(drawsCollected_ & (1u << d))) return;
  // Counts in locals: the stores to passList_ could alias the members.
  int verts = 0, tris = 0, taken = 0;
  for (; i < nncollected; ++i) {
    if (verts > kVertexBudget) break;
    if (!PassTakes(static_cast<size_t>(i), atlasid)) continue;
    passList_[static_cast<size_t>(taken++)] = static_cast<uint32_t>(i);
    const uint32_t e = collected[static_cast<size_t>(i)];
    const int mask = static_cast<int>(e & 255), code = Data(collectedCell_[static_cast<size_t>(i)]);
    if (code == 0) {
      // Six counted per face although four are written.
      verts += 6 * kFaces[static_cast<size_t>(mask)];
      tris += 6 * kFaces[static_cast<size_t>(mask)];
      continue;
    }
    const CellGeom& c = CellGeomOf(code, mask);
    verts += c.verts;
    tris += c.tris;
  }
  numVerts = verts;
  numTriangles = tris;
  passEnd_ = taken;
}

void GeometryGenerator::SizeBuffers() {
  if (numVerts > _size || _trisize - numTriangles < 0 || _trisize - numTriangles > kSlack) {
    _size = numVerts + kSlack;
    _trisize = numTriangles + kSlack;
  }
}

void GeometryGenerator::AllocBuffers() {
  SizeBuffers();
  // The buffers are the mesh's own arrays (RefreshMesh) or ones a mesh gave
  // back, of any size and content: the build pass writes its part and zeroes
  // the rest, so what they held is never copied nor cleared first. Growing zeroes the new part,
  // which the build pass need not zero again.
  auto size = [](auto& buffer, int n) {
    if (buffer.capacity() < static_cast<size_t>(n)) buffer.clear();
    const size_t held = buffer.size();
    buffer.resize(static_cast<size_t>(n));
    return held;
  };
  zeroedFrom_ = {size(MeshVertices, _size), size(MeshNormals, _size), size(MeshUv, _size),
                 size(MeshTriangles, _trisize)};
}

const GeometryGenerator::CellGeom& GeometryGenerator::CellGeomOf(int code, int mask) {
  std::unique_ptr<CellGeom>& slotOf = cellGeoms_[static_cast<size_t>(64 * code + mask)];
  if (slotOf) return *slotOf;
  slotOf = std::make_unique<CellGeom>();
  CellGeom& c = *slotOf;
  const ShapeGeom& g = shapes_[static_cast<size_t>(code)];
  bool bounded = false;
  auto add = [&](size_t s, const Vector3& fallbackNormal, int column) {
    const SlotGeom& slot = g.slots[s];
    const size_t n = slot.points.size();
    if (n == 0) return;
    for (int32_t i : slot.indexes) c.indexes.push_back(c.verts + i);
    for (size_t j = 0; j < n; ++j) {
      c.points.insert(c.points.end(), {slot.points[j].x, slot.points[j].y, slot.points[j].z});
      c.uv.insert(c.uv.end(), {slot.uv[j].x, slot.uv[j].y});
      c.normals.push_back(slot.normals.empty() ? fallbackNormal : slot.normals[j]);
    }
    if (c.runs.empty() || c.runs.back().column != column) c.runs.push_back({0, column});
    c.runs.back().verts += static_cast<int>(n);
    c.verts += static_cast<int>(n);
    c.finite &= slot.finite;
    c.lo = bounded ? Vector3::Min(c.lo, slot.lo) : slot.lo;
    c.hi = bounded ? Vector3::Max(c.hi, slot.hi) : slot.hi;
    bounded = true;
  };
  for (size_t s = 0; s < 6; ++s)
    if (mask & (1 << s)) add(s, normalsSide[s], sides3[s]);
  add(6, Vector3(0, 1, 0), 0);
  c.tris = static_cast<int>(c.indexes.size());
  return c;
}

void GeometryGenerator::WriteShape(int x, int y, int z, int code, int mask, const TypeInfo& info, GeomAddInfo& ai) {
  if (mask == 0 || code <= 0 || code >= ShapeRegistry::kCodeCount) return;
  // The cell's slots joined, written in one go: the same sums as slot by slot.
  const CellGeom& c = CellGeomOf(code, mask);
  // Room for the whole cell, or nothing of it.
  if (ai.verts + c.verts > _size || ai.indexes + c.tris > _trisize) {
    engine::Log::Error(
        engine::Format("GeometryGenerator: no room for cell ({0}, {1}, {2}); counting and build "
                       "passes disagree",
                       x, y, z));
    return;
  }
  if (c.verts == 0) return;
  const Vector3 base = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - transformPosition;
  const auto n = static_cast<size_t>(c.verts);
  AddPoints(reinterpret_cast<float*>(MeshVertices.data() + ai.verts), c.points.data(), n, base);
  float* uv = reinterpret_cast<float*>(MeshUv.data() + ai.verts);
  const float* corners = c.uv.data();
  for (const CellGeom::Run& run : c.runs) {
    const auto k = static_cast<size_t>(run.verts);
    AddUv(uv, corners, k, (*src_.texUV)[info.tiles[static_cast<size_t>(run.column)]][1]);
    uv += 2 * k;
    corners += 2 * k;
  }
  std::memcpy(static_cast<void*>(MeshNormals.data() + ai.verts), c.normals.data(), n * sizeof(Vector3));
  // Adding base keeps the order of floats: the least vertex is base plus the least offset.
  boundsExact_ &= c.finite;
  Bound(base + c.lo, base + c.hi);
  AddIndexes(MeshTriangles.data() + ai.indexes, c.indexes.data(), c.indexes.size(), ai.verts);
  ai.verts += c.verts;
  ai.indexes += c.tris;
}

void GeometryGenerator::AddGeometry(engine::Mesh* /*mesh*/, int x, int y, int z, GeomAddInfo& ai) {
  if (!src_.grid || !src_.IsInWorld(x, y, z)) return;
  const uint32_t cell = ReadCell(x, y, z);
  WriteShape(x, y, z, Data(cell), FaceMask(x, y, z), Info(Type(cell)), ai);
}

void GeometryGenerator::RefreshMesh(engine::Mesh* mesh, bool UVhack, int atlas) {
  _mesh = mesh;
  if (mesh) TakeFrom(*mesh);
  AllocBuffers();
  numUVs = numNormals = numTriangles = 0;
  bounded_ = false;
  boundsExact_ = std::isfinite(transformPosition.x) && std::isfinite(transformPosition.y) &&
                 std::isfinite(transformPosition.z);
  auto wholeNumber = [](float f) { return std::fabs(f) < 4194304.0f && std::floor(f) == f; };
  Faces& written = MeshFaces;
  written.entries.clear();
  written.verts = written.indexes = 0;
  written.origin = transformPosition;
  written.whole =
      wholeNumber(transformPosition.x) && wholeNumber(transformPosition.y) && wholeNumber(transformPosition.z);
  if (numVerts == 0 && !mesh) return;
  numVerts = 0;
  if (atlas != passAtlas_) {
    // The buffers were sized for another atlas's cells.
    engine::Log::Error(
        engine::Format("GeometryGenerator: build pass for atlas {0} after counting atlas {1}", atlas, passAtlas_));
  } else if (src_.grid) {
    WriteCollectedCells(UVhack);
  }
  written.verts = numVerts;
  written.indexes = numTriangles;
  ZeroTail(MeshVertices, numVerts, zeroedFrom_[0]);
  ZeroTail(MeshNormals, numVerts, zeroedFrom_[1]);
  ZeroTail(MeshUv, numVerts, zeroedFrom_[2]);
  ZeroTail(MeshTriangles, numTriangles, zeroedFrom_[3]);
  if (mesh) GiveTo(*mesh);
}

// The build pass's buffers as raw bytes.
struct GeometryGenerator::PassBuffers {
  unsigned char* vertices;
  unsigned char* normals;
  unsigned char* uvs;
  unsigned char* triangles;
};

void GeometryGenerator::WriteCollectedCells(bool UVhack) {
  Faces& written = MeshFaces;
  const auto entryRoom = static_cast<size_t>(_trisize / 6 + 4 * passEnd_);
  // Counts, bounds and buffers in locals: the stores to the buffers could
  // otherwise alias the members and have them read again after each one.
  int verts = 0, tris = 0;
  Vector3 lo = lo_, hi = hi_;
  bool bounded = bounded_;
  const PassBuffers out = {
      reinterpret_cast<unsigned char*>(MeshVertices.data()), reinterpret_cast<unsigned char*>(MeshNormals.data()),
      reinterpret_cast<unsigned char*>(MeshUv.data()), reinterpret_cast<unsigned char*>(MeshTriangles.data())};
  const int size = _size, trisize = _trisize;
  const Vector3 origin = transformPosition;
  // Room for every entry (a cube face writes six of the indexes, a shaped cell takes four), written in place.
  written.entries.resize(entryRoom);
  uint32_t* const entries = written.entries.data();
  size_t used = 0;
  for (int k = 0; k < passEnd_; ++k) {
    const size_t i = passList_[static_cast<size_t>(k)];
    const uint32_t e = collected[i];
    const int x = static_cast<int>(e >> 24), y = static_cast<int>((e >> 16) & 255),
              z = static_cast<int>((e >> 8) & 255);
    const uint32_t cell = collectedCell_[i];
    const int mask = static_cast<int>(e & 255), code = Data(cell);
    const TypeInfo& info = Info(Type(cell));
    if (code != 0) {
      lo_ = lo;
      hi_ = hi;
      bounded_ = bounded;
      GeomAddInfo ai = {verts, tris};
      WriteShape(x, y, z, code, mask, info, ai);
      lo = lo_;
      hi = hi_;
      bounded = bounded_;
      if (ai.verts != verts) {
        entries[used++] = (e & ~255u) | Faces::kShapedCell;
        entries[used++] = static_cast<uint32_t>(ai.verts - verts);
        entries[used++] = static_cast<uint32_t>(ai.indexes - tris);
        entries[used++] = static_cast<uint32_t>(code) | static_cast<uint32_t>(mask) << 16;
      }
      verts = ai.verts;
      tris = ai.indexes;
      continue;
    }
    const int faces = kFaces[static_cast<size_t>(mask)];
    if (verts + 4 * faces > size || tris + 6 * faces > trisize) break;  // cannot happen after a count
    if (mask == 0) continue;
    const Vector3 base = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - origin;
    // Adding base keeps the order of floats: the least of its faces' vertices is base plus their least offset.
    const Vector3 cellLo = base + kMaskLo[static_cast<size_t>(mask)],
                  cellHi = base + kMaskHi[static_cast<size_t>(mask)];
    lo = bounded ? Vector3::Min(lo, cellLo) : cellLo;
    hi = bounded ? Vector3::Max(hi, cellHi) : cellHi;
    bounded = true;
    WriteCubeFaces(out, entries + used, e, mask, base, info, UVhack, verts, tris);
    verts += 4 * faces;
    tris += 6 * faces;
    used += static_cast<size_t>(faces);
  }
  written.entries.resize(used);
  numVerts = numUVs = numNormals = verts;
  numTriangles = tris;
  lo_ = lo;
  hi_ = hi;
  bounded_ = bounded;
}

// The faces of `mask` of a cube cell at `base`, from vertex `verts` and index
// `tris` on, one entry each.
void GeometryGenerator::WriteCubeFaces(const PassBuffers& out, uint32_t* entries, uint32_t e, int mask,
                                       const Vector3& base, const TypeInfo& info, bool UVhack, int verts,
                                       int tris) const {
  const PassBuffers to = out;
  const auto& texUV = *src_.texUV;
  // A face's four corners are twelve floats: the base repeated in that
  // order plus the side's offsets, four lanes at a time.
  const Floats4 base0 = {base.x, base.y, base.z, base.x}, base1 = {base.y, base.z, base.x, base.y},
                base2 = {base.z, base.x, base.y, base.z};
  for (unsigned m = static_cast<unsigned>(mask); m; m &= m - 1) {
    const auto s = static_cast<size_t>(std::countr_zero(m));
    const auto& tileUv = UVhack ? kWholeTexture : texUV[info.tiles[static_cast<size_t>(sides3[s])]];
    const int v = verts;
    const SideFloats& side = kSideFloats[s];
    unsigned char* position = to.vertices + static_cast<size_t>(v) * sizeof(Vector3);
    Store4(position, base0 + Load4(side.corners.data()));
    Store4(position + 16, base1 + Load4(side.corners.data() + 4));
    Store4(position + 32, base2 + Load4(side.corners.data() + 8));
    std::memcpy(to.normals + static_cast<size_t>(v) * sizeof(Vector3), side.normals.data(), sizeof side.normals);
    std::memcpy(to.uvs + static_cast<size_t>(v) * sizeof(Vector2), tileUv.data(), sizeof tileUv);
    *entries++ = (e & ~255u) | static_cast<uint32_t>(s);
    // The quad v, v + 1, v + 2, v + 2, v + 3, v made in registers: six
    // stores read back as wider words would stall.
    const Ints4 head = Ints4{v, v, v, v} + Ints4{0, 1, 2, 2};
    const uint64_t tail = static_cast<uint64_t>(static_cast<uint32_t>(v)) << 32 | static_cast<uint32_t>(v + 3);
    unsigned char* quad = to.triangles + static_cast<size_t>(tris) * sizeof(int32_t);
    std::memcpy(quad, &head, sizeof head);
    std::memcpy(quad + sizeof head, &tail, sizeof tail);
    verts += 4;
    tris += 6;
  }
}

void GeometryGenerator::TakeFrom(engine::Mesh& mesh) {
  // The generator's buffers wait in the mesh, emptied, until GiveTo swaps them
  // back; an empty index list names no vertex, so the mesh takes it unchecked.
  MeshVertices.clear();
  MeshNormals.clear();
  MeshUv.clear();
  MeshTriangles.clear();
  mesh.vertices.swap(MeshVertices);
  mesh.normals.swap(MeshNormals);
  mesh.uv.swap(MeshUv);
  mesh.SwapTrianglesBelow(MeshTriangles, 0, 0, false);
}

void GeometryGenerator::GiveTo(engine::Mesh& mesh) {
  // The whole buffers go to the mesh as they are, and what the mesh held
  // comes back as the next pass's buffers (rewritten and zeroed there): after
  // TakeFrom the generator's own emptied buffers, after HandOver the mesh's
  // last arrays. Everything else the mesh held is cleared.
  mesh.vertices.swap(MeshVertices);
  mesh.normals.swap(MeshNormals);
  mesh.uv.swap(MeshUv);
  mesh.tangents.clear();
  mesh.uv2.clear();
  mesh.colors32.clear();
  for (int submesh = 1; submesh < mesh.subMeshCount(); ++submesh) mesh.SetTriangles({}, submesh, false);
  // The index list comes back the same way as the vertex arrays.
  // Every index written is below numVerts, and the zeroed tail names vertex 0.
  mesh.SwapTrianglesBelow(MeshTriangles, std::max(numVerts, 1), 0, false);
  if (!boundsExact_ || mesh.vertices.empty()) {
    mesh.RecalculateBounds();
    return;
  }
  // The zeroed tail is one more vertex at the origin.
  Vector3 lo = lo_, hi = hi_;
  if (!bounded_ || static_cast<size_t>(numVerts) < mesh.vertices.size()) {
    lo = bounded_ ? Vector3::Min(lo, Vector3()) : Vector3();
    hi = bounded_ ? Vector3::Max(hi, Vector3()) : Vector3();
  }
  engine::Bounds bounds;
  bounds.SetMinMax(lo, hi);
  mesh.set_bounds(bounds);
}

void GeometryGenerator::BuildOut(bool UVhack, int atlas, Built& out) {
  out.countedVerts = numVerts;
  out.countedIndexes = numTriangles;
  RefreshMesh(nullptr, UVhack, atlas);
  out.verts = numVerts;
  out.indexes = numTriangles;
  out.lo = lo_;
  out.hi = hi_;
  out.boundsExact = boundsExact_ && bounded_;
  out.vertices.swap(MeshVertices);
  out.normals.swap(MeshNormals);
  out.uv.swap(MeshUv);
  out.triangles.swap(MeshTriangles);
  out.faces.entries.swap(MeshFaces.entries);
  out.faces.verts = MeshFaces.verts;
  out.faces.indexes = MeshFaces.indexes;
  out.faces.origin = MeshFaces.origin;
  out.faces.whole = MeshFaces.whole;
  if (out.verts == 0) {  // nothing built: the buffers were left as they were
    out.vertices.clear();
    out.normals.clear();
    out.uv.clear();
    out.triangles.clear();
  }
}

void GeometryGenerator::HandOver(engine::Mesh& mesh, Built&& built) {
  numVerts = built.countedVerts;
  numTriangles = built.countedIndexes;
  SizeBuffers();
  numVerts = numUVs = numNormals = built.verts;
  numTriangles = built.indexes;
  lo_ = built.lo;
  hi_ = built.hi;
  bounded_ = built.boundsExact && built.verts > 0;
  boundsExact_ = bounded_ || built.verts == 0;
  // Past the written part the buffers hold zeros, whatever their length.
  MeshVertices = std::move(built.vertices);
  MeshNormals = std::move(built.normals);
  MeshUv = std::move(built.uv);
  MeshTriangles = std::move(built.triangles);
  MeshFaces = std::move(built.faces);
  MeshVertices.resize(static_cast<size_t>(_size));
  MeshNormals.resize(static_cast<size_t>(_size));
  MeshUv.resize(static_cast<size_t>(_size));
  MeshTriangles.resize(static_cast<size_t>(_trisize));
  GiveTo(mesh);
}

}  // namespace vexel::map
