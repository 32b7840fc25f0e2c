// The water mesh of a chunk column: every water face that borders something
// other than water of its own type, top corners lowered by the water levels
// around them, each face double-sided and six vertices of its own.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/world/BlockScript.h"
#include "game/world/CellCoords.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/WorldCubes.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;
using Gen = map::GeometryGenerator;

namespace {

constexpr int kWater = 128;
constexpr int kSlack = Gen::kSlack;
constexpr std::array<size_t, 6> kFaceCorners = {0, 1, 2, 2, 3, 0};
constexpr std::array<Vector2, 6> kFaceUv = {{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}}};
// Each triangle once in each winding.
constexpr std::array<int32_t, 12> kFaceIndices = {0, 1, 2, 3, 4, 5, 0, 2, 1, 3, 5, 4};

// Zeroed arrays for `size` vertices and the slack.
void GiveWaterArrays(engine::Mesh& mesh, int size) {
  const size_t n = static_cast<size_t>(size) + kSlack;
  mesh.vertices.assign(n, Vector3());
  mesh.normals.assign(n, Vector3());
  mesh.colors32.assign(n, engine::Color32());
  mesh.uv.assign(n, Vector2());
  mesh.SetTriangles(std::vector<int32_t>(2 * n, 0), 0, false);
}

// The cells the water faces of a box read: the wet part of the box and a
// border, copied from the chunk arrays once; kOutside beyond the world.
class WaterCells {
 public:
  static constexpr uint16_t kOutside = 0xFFFF;

  // Cells x0 to x1, y0 to y1, z0 to z1, ends excluded.
  WaterCells(const map::CubeGrid& grid, const Gen::Source& world, int x0, int y0, int z0, int x1, int y1, int z1)
      : ox_(x0), oy_(y0), oz_(z0), nx_(x1 - x0), nz_(z1 - z0) {
    const size_t n = static_cast<size_t>(nx_) * static_cast<size_t>(y1 - y0) * static_cast<size_t>(nz_);
    type_.assign(n, kOutside);
    data_.assign(n, 0);
    const int wx0 = std::max(x0, 0), wx1 = std::min(x1, world.sizeX);
    for (int y = std::max(y0, 0); y < std::min(y1, world.sizeY); ++y)
      for (int z = std::max(z0, 0); z < std::min(z1, world.sizeZ); ++z)
        for (int x = wx0; x < wx1;) {
          // One chunk lookup per run of cells in one chunk; a run is
          // consecutive in the chunk's arrays as in these.
          const int end = std::min(wx1, (x | 15) + 1);
          const size_t run = static_cast<size_t>(end - x);
          const map::Chunk* c = grid.chunk(x >> 4, y >> 4, z >> 4);
          uint16_t* types = type_.data() + Index(x, y, z);
          const int i = map::Chunk::Index(x, y, z);
          if (!c || !c->type) {
            std::fill_n(types, run, uint16_t{0});
          } else if (!c->xtype) {
            const uint8_t* low = c->type.get() + i;
            for (size_t k = 0; k < run; ++k) types[k] = low[k];
          } else {
            for (size_t k = 0; k < run; ++k) types[k] = static_cast<uint16_t>(c->typeAt(i + static_cast<int>(k)));
          }
          if (c && c->data) std::memcpy(data_.data() + Index(x, y, z), c->data.get() + i, run);  // else left 0
          x = end;
        }
  }
  uint16_t Type(int x, int y, int z) const { return type_[Index(x, y, z)]; }
  uint8_t Data(int x, int y, int z) const { return data_[Index(x, y, z)]; }
  // By place: a cell's place plus Step(side) is its neighbour's on that side.
  uint16_t TypeAt(size_t at) const { return type_[at]; }
  uint8_t DataAt(size_t at) const { return data_[at]; }
  ptrdiff_t Step(size_t side) const {
    return Gen::neighborX[side] + static_cast<ptrdiff_t>(nx_) * (Gen::neighborZ[side] +
                                                                 static_cast<ptrdiff_t>(nz_) * Gen::neighborY[side]);
  }
  size_t Index(int x, int y, int z) const {
    return (static_cast<size_t>(y - oy_) * static_cast<size_t>(nz_) + static_cast<size_t>(z - oz_)) *
               static_cast<size_t>(nx_) +
           static_cast<size_t>(x - ox_);
  }

 private:
  int ox_, oy_, oz_, nx_, nz_;
  std::vector<uint16_t> type_;
  std::vector<uint8_t> data_;
};

// Water faces towards air, transparent blocks, lava and every shaped block;
// none towards a plain solid cube, water of its own type or the world's edge.
// `at` is the neighbour's place.
bool WaterFaceDrawn(const WaterCells& cells, const Gen::Source& w, size_t at, int type) {
  const int nt = cells.TypeAt(at);
  if (nt == WaterCells::kOutside) return false;
  if (cells.DataAt(at) == 0 && w.DrawType(nt) == CubeDrawTypes::solid) return false;
  return nt != type;
}

}  // namespace

void BlockScript::RecreateWaterMeshObjIfNeed(int size) {
  if (engine::MeshFilter* filter = meshFilterWater.get()) {
    if (!filter->sharedMesh) filter->sharedMesh = std::make_shared<engine::Mesh>("water");
    engine::Mesh& mesh = *filter->sharedMesh;
    if (size < mesh.vertexCount()) return;
    mesh.Clear();
    if (size != 0) GiveWaterArrays(mesh, size);
    return;
  }
  if (size == 0) return;
  engine::SceneObject* made = MakeMeshObj(waterMeshObjPrefab, Assets() ? Assets()->waterAnimMat : nullptr, "water");
  if (!made) return;
  meshFilterWater = made->GetComponent<engine::MeshFilter>();
  GiveWaterArrays(*meshFilterWater->sharedMesh, size);
}

void BlockScript::BuildWater(const Gen::Source& source, uint8_t maxWaterLevel, const Vector3& startCube,
                             const Vector3& endCube, const Vector3& origin, WaterGeometry& out) {
  out = {};
  out.built = true;
  if (!source.grid) return;
  const Gen::Source* w = &source;
  const map::CubeGrid& grid = *source.grid;
  const map::CellBox box = map::CellBox::In(startCube, endCube, w->sizeX, w->sizeY, w->sizeZ);
  const int sx = box.x0, sy = box.y0, sz = box.z0, ex = box.x1, ey = box.y1, ez = box.z1;
  std::array<bool, 256> lowWater{};  // by type, below 256
  for (size_t t = 0; t < std::min<size_t>(256, w->drawTypes->size()); ++t)
    lowWater[t] = (*w->drawTypes)[t] == CubeDrawTypes::water;
  auto isWater = [w, &lowWater](int t) {
    return t < 256 ? lowWater[static_cast<size_t>(t)] : w->DrawType(t) == CubeDrawTypes::water;
  };
  // Chunks without a water cell are passed over whole: which type bytes can
  // be water, then per chunk of the box whether one of its cells has one.
  std::array<bool, 256> waterByte{};
  int waterBytes = 0;
  for (size_t t = 0; t < w->drawTypes->size(); ++t)
    if ((*w->drawTypes)[t] == CubeDrawTypes::water && !waterByte[t & 255]) {
      waterByte[t & 255] = true;
      ++waterBytes;
    }
  const int cx0 = sx >> 4, cy0 = sy >> 4, cz0 = sz >> 4;
  const int ncx = box.empty() ? 0 : ((ex - 1) >> 4) - cx0 + 1, ncy = box.empty() ? 0 : ((ey - 1) >> 4) - cy0 + 1,
            ncz = box.empty() ? 0 : ((ez - 1) >> 4) - cz0 + 1;
  int wetY0 = ey, wetY1 = sy;  // the rows within the box that can hold water
  // Whether a layer of 256 type bytes holds a byte that can be water.
  const bool only128 = waterBytes == 1 && waterByte[128] && !waterByte[0];
  auto layerWet = [&](const uint8_t* layer) {
    if (only128) return std::memchr(layer, 128, 256) != nullptr;
    return std::any_of(layer, layer + 256, [&](uint8_t b) { return waterByte[b]; });
  };
  for (int i = 0; i < ncx; ++i)
    for (int j = 0; j < ncy; ++j)
      for (int k = 0; k < ncz; ++k) {
        const map::Chunk* c = grid.chunk(cx0 + i, cy0 + j, cz0 + k);
        // The chunk's lowest and highest layer with such a byte.
        int first = 0, last = 15;
        bool any = waterByte[0];  // absent arrays read as type 0
        if (c && c->type) {
          const uint8_t* types = c->type.get();
          while (first < 16 && !layerWet(types + 256 * first)) ++first;
          any = first < 16;
          while (any && !layerWet(types + 256 * last)) --last;
        }
        if (any) {
          wetY0 = std::min(wetY0, std::max(sy, 16 * (cy0 + j) + first));
          wetY1 = std::max(wetY1, std::min(ey, 16 * (cy0 + j) + last + 1));
        }
      }
  if (wetY0 >= wetY1) return;
  const WaterCells cells(grid, source, sx - 1, wetY0 - 1, sz - 1, ex + 1, wetY1 + 1, ez + 1);
  // Every water cell of the box, x outermost, then y, then z, read from the
  // copy; only the rows found above can hold one.
  auto forEachWater = [&](auto&& visit) {
    const ptrdiff_t alongZ = cells.Step(2);
    for (int x = sx; x < ex; ++x)
      for (int y = wetY0; y < wetY1; ++y) {
        auto at = static_cast<ptrdiff_t>(cells.Index(x, y, sz));
        for (int z = sz; z < ez; ++z, at += alongZ) {
          const int t = cells.TypeAt(static_cast<size_t>(at));
          if (isWater(t)) visit(x, y, z, t, at);
        }
      }
  };

  // The water cells with a face drawn, in that order, with their face masks.
  struct Wet {
    uint8_t x, y, z, faces;
    int16_t type;
  };
  thread_local std::vector<Wet> cellsWithFaces;
  cellsWithFaces.clear();
  int count = 0;
  std::array<ptrdiff_t, 6> steps;
  for (size_t s = 0; s < 6; ++s) steps[s] = cells.Step(s);
  forEachWater([&](int x, int y, int z, int t, ptrdiff_t at) {
    int faces = 0;
    for (size_t s = 0; s < 6; ++s)
      if (WaterFaceDrawn(cells, *w, static_cast<size_t>(at + steps[s]), t)) faces |= 1 << s;
    if (faces == 0) return;
    count += 6 * std::popcount(static_cast<unsigned>(faces));
    cellsWithFaces.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z),
                              static_cast<uint8_t>(faces), static_cast<int16_t>(t)});
  });
  if (count == 0) return;
  out.vertices.resize(static_cast<size_t>(count));
  out.uv.resize(static_cast<size_t>(count));
  out.indices.resize(2 * static_cast<size_t>(count));
  std::vector<Vector3>& vertices = out.vertices;
  std::vector<Vector2>& uv = out.uv;
  std::vector<int32_t>& indices = out.indices;

  const float full = static_cast<float>(std::max<int>(maxWaterLevel, 1));
  // The data byte of air and water cells is their water level.
  auto level = [&](int x, int y, int z) {
    const int t = cells.Type(x, y, z);
    return std::min(static_cast<float>(t == 0 || t == kWater ? cells.Data(x, y, z) : 0), full);
  };
  size_t v = 0, i = 0;
  for (const Wet& drawn : cellsWithFaces) {
    const int x = drawn.x, y = drawn.y, z = drawn.z;
    // Corners 0 (+x +z), 1 (-x +z), 2 (-x -z), 3 (+x -z): the mean level of
    // the water cells around each top corner, full when any of them is.
    std::array<float, 4> d;
    std::array<int, 4> c;
    d.fill(level(x, y, z));
    c.fill(1);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && dz == 0) continue;
        const int mx = x + dx, mz = z + dz;
        if (cells.Type(mx, y, mz) != kWater) continue;  // outside reads as no water
        const float m = level(mx, y, mz);
        const std::array<bool, 4> feeds = {dx >= 0 && dz >= 0, dx <= 0 && dz >= 0, dx <= 0 && dz <= 0,
                                           dx >= 0 && dz <= 0};
        for (size_t k = 0; k < 4; ++k) {
          if (!feeds[k] || d[k] / static_cast<float>(c[k]) == full) continue;
          if (m == full) {
            ++c[k];
            d[k] = static_cast<float>(c[k]) * full;
          } else {
            d[k] += m;
            ++c[k];
          }
        }
      }
    for (size_t k = 0; k < 4; ++k) d[k] = 1.0f - d[k] / (static_cast<float>(c[k]) * full);
    if (cells.Type(x, y - 1, z) == kWater && cells.Type(x, y + 1, z) == kWater)
      for (size_t k = 0; k < 4; ++k)
        if (c[k] == 1) d[k] = 0;

    const Vector3 cell = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) - origin;
    for (size_t s = 0; s < 6; ++s) {
      if (!(drawn.faces & (1 << s))) continue;
      for (size_t j = 0; j < 6; ++j) {
        const size_t k = kFaceCorners[j];
        Vector3 p = Gen::vertCoords[s][k] + cell;
        const int corner = Gen::vertCoordsWaterAngle[s][k];
        if (corner != -1) p.y -= d[static_cast<size_t>(corner)];
        vertices[v + j] = p;
        uv[v + j] = kFaceUv[j];
        out.lowest = v + j == 0 ? p.y : std::min(out.lowest, p.y);
        out.highest = v + j == 0 ? p.y : std::max(out.highest, p.y);
      }
      for (size_t j = 0; j < 12; ++j) indices[i + j] = static_cast<int32_t>(v) + kFaceIndices[j];
      v += 6;
      i += 12;
    }
  }
  out.count = count;
}

void BlockScript::RefreshWaterMesh(WaterGeometry* built) {
  Init();
  const WorldCubes* w = WCS.get();
  if (!w || !w->initialized) return;
  WaterGeometry here;
  if (!built || !built->built) {
    BuildWater(Gen::SourceOf(*w), w->maxWaterLevel, startCube, endCube, Position(), here);
    built = &here;
  }
  const int count = built->count;
  if (count != 0) litRows_.Add(built->lowest + Position().y, built->highest + Position().y);
  RecreateWaterMeshObjIfNeed(count);
  engine::MeshFilter* filter = meshFilterWater.get();
  if (!filter || !filter->sharedMesh) return;

  // The mesh keeps its arrays' length (made together, whatever else touched
  // them since): the built faces, then zeros.
  engine::Mesh& mesh = *filter->sharedMesh;
  const size_t length = mesh.vertices.size();
  const size_t v = std::min(static_cast<size_t>(count), length / 6 * 6);  // the count rules out any cut
  std::vector<Vector3> vertices = std::move(built->vertices);
  std::vector<Vector2> uv = std::move(built->uv);
  std::vector<int32_t> indices = std::move(built->indices);
  vertices.resize(v);
  uv.resize(v);
  indices.resize(2 * v);
  vertices.resize(length);
  uv.resize(length);
  indices.resize(2 * length);
  mesh.vertices = std::move(vertices);
  mesh.uv = std::move(uv);
  numWaterVerts = static_cast<int>(v);
  written_[kWaterSlot] = {static_cast<int>(v), static_cast<int>(2 * v)};
  mesh.SetTriangles(std::move(indices), 0, false);
  mesh.RecalculateBounds();
  // Every face is drawn from both sides: each corner's two triangles cancel,
  // so the normals recalculated from them would all be zero.
  mesh.normals.assign(length, Vector3());
}

}  // namespace vexel
