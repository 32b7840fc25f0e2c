#include "game/world/GeometryGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "game/world/CubeGen.h"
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

int Cut(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1.0e6f, 1.0e6f));
}

// Triangles of one face slot regrouped for the vertex light: each polygon of
// four corners (two triangles over shared corners, used by nothing else)
// becomes a, b, c, c, d, a starting at the corner the light calls corner 0
// (least along its two face axes); every other triangle is kept, turned where
// needed so that it never reads as a quad with the triangle after it.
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
      int32_t previousThird = -1;
      for (size_t t : g) {
        auto tri = tris_[t];
        if (tri[0] == previousThird) tri = {tri[1], tri[2], tri[0]};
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
  if (!CubeGen::ASS) {
    // Nothing to build with; forget the last world rather than keep a dangling one.
    WH = nullptr;
    blockTypes = nullptr;
    return;
  }
  WH = CubeGen::WCS.get();
  blockTypes = &CubeGen::ASS->blockTypes;
  if (!isInitialized) {
    PrepareShapes();
    isInitialized = true;
  }
}

void GeometryGenerator::PrepareShapes() {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int code = 0; code < ShapeRegistry::kCodeCount; ++code) {
    const SideCodes* sides = registry.neighbor_has_side(code);
    for (size_t s = 0; s < 6; ++s) sideCodes_[static_cast<size_t>(code)][s] = sides ? static_cast<uint8_t>((*sides)[s]) : 0;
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
  size_t rows = blockTypes ? blockTypes->size() : 0;
  typeInfo_.assign(rows, TypeInfo{});
  for (size_t t = 0; t < rows; ++t) {
    const BlockType& row = (*blockTypes)[t];
    TypeInfo& info = typeInfo_[t];
    info.draw = static_cast<uint8_t>(WH->DrawType(static_cast<int>(t)));
    info.atlas = row.atlas;
    for (size_t column = 0; column < 3; ++column) {
      int tile = row.itemId;
      if (tile < 0) tile = -tile < 128 ? WH->cubesSidesTex[static_cast<size_t>(-tile)][column] : -1;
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
}

uint32_t GeometryGenerator::ReadCell(int x, int y, int z) const {
  if (!WH->IsInWorld(x, y, z)) return kOutside | (static_cast<uint32_t>(kNone) << 20);
  int type;
  uint8_t data;
  WH->_cubegrid->get(x, y, z, type, data);
  return static_cast<uint32_t>(type & 0xFFF) | (static_cast<uint32_t>(data) << 12) |
         (static_cast<uint32_t>(Info(type).draw) << 20);
}

void GeometryGenerator::FillCells() {
  const CubeGrid& grid = *WH->_cubegrid;
  const uint32_t outside = kOutside | (static_cast<uint32_t>(kNone) << 20);
  cells_.resize(static_cast<size_t>(cex_) * cey_ * cez_);
  uint32_t* out = cells_.data();
  for (int x = cx0_; x < cx0_ + cex_; ++x)
    for (int y = cy0_; y < cy0_ + cey_; ++y) {
      const bool rowInside = x >= 0 && x < WH->sizeX && y >= 0 && y < WH->sizeY;
      const Chunk* chunk = nullptr;
      int chunkZ = -1;
      for (int z = cz0_; z < cz0_ + cez_; ++z) {
        if (!rowInside || z < 0 || z >= WH->sizeZ) {
          *out++ = outside;
          continue;
        }
        if ((z >> 4) != chunkZ) {
          chunkZ = z >> 4;
          chunk = grid.chunk(x >> 4, y >> 4, chunkZ);
        }
        int type = 0, data = 0;
        if (chunk) {
          int i = Chunk::Index(x, y, z);
          if (chunk->type) {
            type = chunk->type[i];
            if (chunk->xtype) type += 256 * ((i & 1) ? chunk->xtype[i >> 1] >> 4 : chunk->xtype[i >> 1] & 15);
          }
          if (chunk->data) data = chunk->data[i];
        }
        uint32_t draw = static_cast<size_t>(type) < typeInfo_.size() ? typeInfo_[static_cast<size_t>(type)].draw
                                                                     : static_cast<uint32_t>(kNone);
        *out++ = static_cast<uint32_t>(type) | (static_cast<uint32_t>(data) << 12) | (draw << 20);
      }
    }
}

uint32_t GeometryGenerator::CellAt(int x, int y, int z) const {
  int lx = x - cx0_, ly = y - cy0_, lz = z - cz0_;
  if (lx >= 0 && lx < cex_ && ly >= 0 && ly < cey_ && lz >= 0 && lz < cez_)
    return cells_[(static_cast<size_t>(lx) * cey_ + ly) * cez_ + lz];
  return ReadCell(x, y, z);
}

bool GeometryGenerator::FaceHidden(uint32_t cell, uint32_t neighbour, int side) const {
  if (neighbour & kOutside) return true;
  const int nt = Type(neighbour), dtN = Draw(neighbour);
  // Only a solid neighbour hides faces of another block type.
  if (nt != Type(cell) && dtN != kSolid) return false;
  const int nd = Data(neighbour), d = Data(cell);
  const int a = sideCodes_[static_cast<size_t>(nd)][static_cast<size_t>(side)];
  const int b = sideCodes_[static_cast<size_t>(d)][static_cast<size_t>(side)];
  return (dtN != kNone && a == 2 && b == 2) || (nd == d && a == 1) || (a == 2 && b == 1);
}

int GeometryGenerator::FaceMask(int x, int y, int z) const {
  const uint32_t cell = CellAt(x, y, z);
  int mask = 0;
  for (int s = 0; s < 6; ++s) {
    size_t i = static_cast<size_t>(s);
    if (!FaceHidden(cell, CellAt(x + neighborX[i], y + neighborY[i], z + neighborZ[i]), s)) mask |= 1 << s;
  }
  return mask;
}

void GeometryGenerator::collect() {
  nncollected = 0;
  numTriangles = numVerts = 0;
  passEnd_ = 0;
  Init();
  cex_ = cey_ = cez_ = 0;
  cells_.clear();
  if (!WH || !WH->initialized || !blockTypes) return;
  BuildTypeInfo();
  // The box, cut to whole cells and to the world: cells past the world's
  // size are storage, not world.
  const int sx = std::max(Cut(startCube.x), 0), sy = std::max(Cut(startCube.y), 0), sz = std::max(Cut(startCube.z), 0);
  const int ex = std::min(Cut(endCube.x), WH->sizeX), ey = std::min(Cut(endCube.y), WH->sizeY),
            ez = std::min(Cut(endCube.z), WH->sizeZ);
  if (sx >= ex || sy >= ey || sz >= ez) return;
  size_t boxCells = static_cast<size_t>(ex - sx) * (ey - sy) * (ez - sz);
  if (collected.size() < boxCells) collected.resize(boxCells);

  cx0_ = sx - 1;
  cy0_ = sy - 1;
  cz0_ = sz - 1;
  cex_ = ex - sx + 2;
  cey_ = ey - sy + 2;
  cez_ = ez - sz + 2;
  FillCells();

  const std::array<ptrdiff_t, 6> step = {cez_, -cez_, 1, -1, static_cast<ptrdiff_t>(cey_) * cez_,
                                         -static_cast<ptrdiff_t>(cey_) * cez_};
  const uint32_t* cells = cells_.data();
  for (int x = sx; x < ex; ++x)
    for (int y = sy; y < ey; ++y) {
      const uint32_t* row = cells + (static_cast<size_t>(x - cx0_) * cey_ + (y - cy0_)) * cez_ + 1;
      for (int z = sz; z < ez; ++z, ++row) {
        const uint32_t cell = *row;
        const int type = Type(cell);
        if (type == 0 || type == kWaterType) continue;
        const int code = Data(cell);
        if (code >= ShapeRegistry::kCodeCount) {
          if (!badCodeSeen_[static_cast<size_t>(code)]) {
            badCodeSeen_[static_cast<size_t>(code)] = true;
            engine::Log::Error(engine::Format("GeometryGenerator: cell ({0}, {1}, {2}) has shape code {3}, which names "
                                              "no shape; such cells are not drawn",
                                              x, y, z, code));
          }
          continue;
        }
        int mask = 0;
        for (int s = 0; s < 6; ++s)
          if (!FaceHidden(cell, row[step[static_cast<size_t>(s)]], s)) mask |= 1 << s;
        if (mask == 0) continue;
        collected[static_cast<size_t>(nncollected++)] = static_cast<uint32_t>(x) << 24 |
                                                         static_cast<uint32_t>(y) << 16 |
                                                         static_cast<uint32_t>(z) << 8 | static_cast<uint32_t>(mask);
        const int atlas = Info(type).atlas;
        if (atlas >= 0 && atlas < kAtlasCount) ++numAtlasBlocks[static_cast<size_t>(atlas)];
      }
    }
}

bool GeometryGenerator::PassTakes(uint32_t cell, int atlas) const {
  return Draw(cell) == static_cast<int>(cdttype) && Info(Type(cell)).atlas == atlas;
}

void GeometryGenerator::collect(CubeDrawTypes drawType, int atlasid) {
  numTriangles = numVerts = 0;
  cdttype = drawType;
  passAtlas_ = atlasid;
  Init();
  int i = 0;
  for (; i < nncollected; ++i) {
    if (numVerts > kVertexBudget) break;
    const uint32_t e = collected[static_cast<size_t>(i)];
    const uint32_t cell = CellAt(static_cast<int>(e >> 24), static_cast<int>((e >> 16) & 255),
                                 static_cast<int>((e >> 8) & 255));
    if (!PassTakes(cell, atlasid)) continue;
    const int mask = static_cast<int>(e & 255), code = Data(cell);
    if (code == 0) {
      // Six counted per face although four are written.
      numVerts += 6 * std::popcount(static_cast<unsigned>(mask));
      numTriangles += 6 * std::popcount(static_cast<unsigned>(mask));
      continue;
    }
    const ShapeGeom& g = shapes_[static_cast<size_t>(code)];
    for (size_t s = 0; s < 6; ++s)
      if (mask & (1 << s)) {
        numVerts += g.verts[s];
        numTriangles += g.tris[s];
      }
    numVerts += g.verts[6];
    numTriangles += g.tris[6];
  }
  passEnd_ = i;
}

void GeometryGenerator::AllocBuffers() {
  if (numVerts <= _size && _trisize - numTriangles >= 0 && _trisize - numTriangles <= kSlack) return;
  _size = numVerts + kSlack;
  _trisize = numTriangles + kSlack;
  MeshVertices.assign(static_cast<size_t>(_size), Vector3());
  MeshNormals.assign(static_cast<size_t>(_size), Vector3());
  MeshUv.assign(static_cast<size_t>(_size), Vector2());
  MeshTriangles.assign(static_cast<size_t>(_trisize), 0);
}

void GeometryGenerator::WriteShape(int x, int y, int z, int code, int mask, const TypeInfo& info,
                                   GeomAddInfo& ai) {
  if (mask == 0 || code <= 0 || code >= ShapeRegistry::kCodeCount) return;
  const ShapeGeom& g = shapes_[static_cast<size_t>(code)];
  // Room for the whole cell, or nothing of it.
  int needVerts = g.verts[6], needTris = g.tris[6];
  for (size_t s = 0; s < 6; ++s)
    if (mask & (1 << s)) {
      needVerts += g.verts[s];
      needTris += g.tris[s];
    }
  if (ai.verts + needVerts > _size || ai.indexes + needTris > _trisize) {
    engine::Log::Error(engine::Format("GeometryGenerator: no room for cell ({0}, {1}, {2}); counting and build "
                                      "passes disagree",
                                      x, y, z));
    return;
  }
  const Vector3 base = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - transformPosition;
  auto write = [&](size_t s, const Vector3& fallbackNormal, int column) {
    const SlotGeom& slot = g.slots[s];
    const Vector2 tile = WH->cubesTexUV[info.tiles[static_cast<size_t>(column)]][1];
    const int b = ai.verts;
    for (size_t j = 0; j < slot.points.size(); ++j) {
      const size_t v = static_cast<size_t>(ai.verts++);
      MeshVertices[v] = base + slot.points[j];
      MeshNormals[v] = slot.normals.empty() ? fallbackNormal : slot.normals[j];
      MeshUv[v] = tile + slot.uv[j];
    }
    for (int32_t e : slot.indexes) MeshTriangles[static_cast<size_t>(ai.indexes++)] = b + e;
  };
  for (size_t s = 0; s < 6; ++s)
    if (mask & (1 << s)) write(s, normalsSide[s], sides3[s]);
  if (g.verts[6] != 0) write(6, Vector3(0, 1, 0), 0);
}

void GeometryGenerator::AddGeometry(engine::Mesh* /*mesh*/, int x, int y, int z, GeomAddInfo& ai) {
  if (!WH || !WH->IsInWorld(x, y, z)) return;
  const uint32_t cell = CellAt(x, y, z);
  WriteShape(x, y, z, Data(cell), FaceMask(x, y, z), Info(Type(cell)), ai);
}

void GeometryGenerator::RefreshMesh(engine::Mesh* mesh, bool UVhack, int atlas) {
  _mesh = mesh;
  AllocBuffers();
  numUVs = numNormals = numTriangles = 0;
  if (numVerts == 0 && !mesh) return;
  numVerts = 0;
  if (atlas != passAtlas_) {
    // The buffers were sized for another atlas's cells.
    engine::Log::Error(engine::Format("GeometryGenerator: build pass for atlas {0} after counting atlas {1}", atlas,
                                      passAtlas_));
  } else if (WH) {
    GeomAddInfo ai;
    for (int i = 0; i < passEnd_; ++i) {
      const uint32_t e = collected[static_cast<size_t>(i)];
      const int x = static_cast<int>(e >> 24), y = static_cast<int>((e >> 16) & 255), z = static_cast<int>((e >> 8) & 255);
      const uint32_t cell = CellAt(x, y, z);
      if (!PassTakes(cell, atlas)) continue;
      const int mask = static_cast<int>(e & 255), code = Data(cell);
      const TypeInfo& info = Info(Type(cell));
      if (code != 0) {
        ai = {numVerts, numTriangles};
        WriteShape(x, y, z, code, mask, info, ai);
        numVerts = numUVs = numNormals = ai.verts;
        numTriangles = ai.indexes;
        continue;
      }
      const int faces = std::popcount(static_cast<unsigned>(mask));
      if (numVerts + 4 * faces > _size || numTriangles + 6 * faces > _trisize) break;  // cannot happen after a count
      const Vector3 base =
          Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - transformPosition;
      for (size_t s = 0; s < 6; ++s) {
        if (!(mask & (1 << s))) continue;
        const auto& tileUv = WH->cubesTexUV[info.tiles[static_cast<size_t>(sides3[s])]];
        const int v = numVerts;
        for (size_t k = 0; k < 4; ++k) {
          const size_t at = static_cast<size_t>(v) + k;
          MeshVertices[at] = base + vertCoords[s][k];
          MeshNormals[at] = normalsSide[s];
          MeshUv[at] = UVhack ? kWholeTexture[k] : tileUv[k];
        }
        int32_t* t = &MeshTriangles[static_cast<size_t>(numTriangles)];
        t[0] = v;
        t[1] = v + 1;
        t[2] = v + 2;
        t[3] = v + 2;
        t[4] = v + 3;
        t[5] = v;
        numVerts += 4;
        numTriangles += 6;
      }
      numUVs = numNormals = numVerts;
    }
  }
  std::fill(MeshVertices.begin() + numVerts, MeshVertices.end(), Vector3());
  std::fill(MeshNormals.begin() + numVerts, MeshNormals.end(), Vector3());
  std::fill(MeshUv.begin() + numVerts, MeshUv.end(), Vector2());
  std::fill(MeshTriangles.begin() + numTriangles, MeshTriangles.end(), 0);
  if (!mesh) return;
  mesh->Clear();
  mesh->vertices.assign(MeshVertices.begin(), MeshVertices.end());
  mesh->normals.assign(MeshNormals.begin(), MeshNormals.end());
  mesh->uv.assign(MeshUv.begin(), MeshUv.end());
  mesh->SetTriangles(std::vector<int32_t>(MeshTriangles.begin(), MeshTriangles.end()), 0, false);
  mesh->RecalculateBounds();
}

}  // namespace vexel::map
