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

// Which types are water, and which type bytes can be (chunks without one are passed over whole).
class WaterKinds {
 public:
  explicit WaterKinds(const Gen::Source& w) : w_(&w) {
    for (size_t t = 0; t < std::min<size_t>(256, w.drawTypes->size()); ++t)
      low_[t] = (*w.drawTypes)[t] == CubeDrawTypes::water;
    int bytes = 0;
    for (size_t t = 0; t < w.drawTypes->size(); ++t)
      if ((*w.drawTypes)[t] == CubeDrawTypes::water && !byte_[t & 255]) {
        byte_[t & 255] = true;
        ++bytes;
      }
    only128_ = bytes == 1 && byte_[128] && !byte_[0];
  }
  bool Is(int t) const { return t < 256 ? low_[static_cast<size_t>(t)] : w_->DrawType(t) == CubeDrawTypes::water; }
  bool Byte(uint8_t b) const { return byte_[b]; }
  // Whether a layer of 256 type bytes holds a byte that can be water.
  bool LayerWet(const uint8_t* layer) const {
    if (only128_) return std::memchr(layer, 128, 256) != nullptr;
    return std::any_of(layer, layer + 256, [this](uint8_t b) { return byte_[b]; });
  }

 private:
  const Gen::Source* w_;
  std::array<bool, 256> low_{};   // by type, below 256
  std::array<bool, 256> byte_{};  // by type byte
  bool only128_ = false;
};

// The rows within the box that can hold water, y0 to y1 (end excluded); empty when none can.
struct WetRows {
  int y0, y1;
};
WetRows FindWetRows(const map::CubeGrid& grid, const map::CellBox& box, const WaterKinds& kinds) {
  const int sy = box.y0, ey = box.y1;
  const int cx0 = box.x0 >> 4, cy0 = sy >> 4, cz0 = box.z0 >> 4;
  const int ncx = box.empty() ? 0 : ((box.x1 - 1) >> 4) - cx0 + 1, ncy = box.empty() ? 0 : ((ey - 1) >> 4) - cy0 + 1,
            ncz = box.empty() ? 0 : ((box.z1 - 1) >> 4) - cz0 + 1;
  WetRows wet{ey, sy};
  for (int i = 0; i < ncx; ++i)
    for (int j = 0; j < ncy; ++j)
      for (int k = 0; k < ncz; ++k) {
        const map::Chunk* c = grid.chunk(cx0 + i, cy0 + j, cz0 + k);
        // The chunk's lowest and highest layer with such a byte.
        int first = 0, last = 15;
        bool any = kinds.Byte(0);  // absent arrays read as type 0
        if (c && c->type) {
          const uint8_t* types = c->type.get();
          while (first < 16 && !kinds.LayerWet(types + 256 * first)) ++first;
          any = first < 16;
          while (any && !kinds.LayerWet(types + 256 * last)) --last;
        }
        if (any) {
          wet.y0 = std::min(wet.y0, std::max(sy, 16 * (cy0 + j) + first));
          wet.y1 = std::max(wet.y1, std::min(ey, 16 * (cy0 + j) + last + 1));
        }
      }
  return wet;
}

// A water cell with a face drawn, with its face mask.
struct Wet {
  uint8_t x, y, z, faces;
  int16_t type;
};

// Every water cell of the box with a face drawn, x outermost, then y, then z,
// read from the copy; only the wet rows can hold one. Returns the vertices
// their faces take.
int FindWaterFaces(const WaterCells& cells, const Gen::Source& w, const WaterKinds& kinds, const map::CellBox& box,
                   const WetRows& wet, std::vector<Wet>& found) {
  int count = 0;
  std::array<ptrdiff_t, 6> steps;
  for (size_t s = 0; s < 6; ++s) steps[s] = cells.Step(s);
  const ptrdiff_t alongZ = cells.Step(2);
  for (int x = box.x0; x < box.x1; ++x)
    for (int y = wet.y0; y < wet.y1; ++y) {
      auto at = static_cast<ptrdiff_t>(cells.Index(x, y, box.z0));
      for (int z = box.z0; z < box.z1; ++z, at += alongZ) {
        const int t = cells.TypeAt(static_cast<size_t>(at));
        if (!kinds.Is(t)) continue;
        int faces = 0;
        for (size_t s = 0; s < 6; ++s)
          if (WaterFaceDrawn(cells, w, static_cast<size_t>(at + steps[s]), t)) faces |= 1 << s;
        if (faces == 0) continue;
        count += 6 * std::popcount(static_cast<unsigned>(faces));
        found.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z),
                         static_cast<uint8_t>(faces), static_cast<int16_t>(t)});
      }
    }
  return count;
}

// The data byte of air and water cells is their water level.
float WaterLevel(const WaterCells& cells, int x, int y, int z, float full) {
  const int t = cells.Type(x, y, z);
  return std::min(static_cast<float>(t == 0 || t == kWater ? cells.Data(x, y, z) : 0), full);
}

// How far each top corner of a water cell is lowered: corners 0 (+x +z),
// 1 (-x +z), 2 (-x -z), 3 (+x -z) by the mean level of the water cells around
// it, full when any of them is.
std::array<float, 4> CornerDrops(const WaterCells& cells, int x, int y, int z, float full) {
  std::array<float, 4> d;
  std::array<int, 4> c;
  d.fill(WaterLevel(cells, x, y, z, full));
  c.fill(1);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      if (dx == 0 && dz == 0) continue;
      const int mx = x + dx, mz = z + dz;
      if (cells.Type(mx, y, mz) != kWater) continue;  // outside reads as no water
      const float m = WaterLevel(cells, mx, y, mz, full);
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
  return d;
}

// The drawn faces of one water cell from vertex v and index i on, top corners lowered by `d`.
void WriteWaterFaces(const Wet& drawn, const std::array<float, 4>& d, const Vector3& origin,
                     BlockScript::WaterGeometry& out, size_t& v, size_t& i) {
  const Vector3 cell =
      Vector3(static_cast<float>(drawn.x), static_cast<float>(drawn.y), static_cast<float>(drawn.z)) - origin;
  for (size_t s = 0; s < 6; ++s) {
    if (!(drawn.faces & (1 << s))) continue;
    for (size_t j = 0; j < 6; ++j) {
      const size_t k = kFaceCorners[j];
      Vector3 p = Gen::vertCoords[s][k] + cell;
      const int corner = Gen::vertCoordsWaterAngle[s][k];
      if (corner != -1) p.y -= d[static_cast<size_t>(corner)];
      out.vertices[v + j] = p;
      out.uv[v + j] = kFaceUv[j];
      out.lowest = v + j == 0 ? p.y : std::min(out.lowest, p.y);
      out.highest = v + j == 0 ? p.y : std::max(out.highest, p.y);
    }
    for (size_t j = 0; j < 12; ++j) out.indices[i + j] = static_cast<int32_t>(v) + kFaceIndices[j];
    v += 6;
    i += 12;
  }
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
  const map::CubeGrid& grid = *source.grid;
  const map::CellBox box = map::CellBox::In(startCube, endCube, source.sizeX, source.sizeY, source.sizeZ);
  const WaterKinds kinds(source);
  const WetRows wet = FindWetRows(grid, box, kinds);
  if (wet.y0 >= wet.y1) return;
  const WaterCells cells(grid, source, box.x0 - 1, wet.y0 - 1, box.z0 - 1, box.x1 + 1, wet.y1 + 1, box.z1 + 1);
  thread_local std::vector<Wet> cellsWithFaces;
  cellsWithFaces.clear();
  const int count = FindWaterFaces(cells, source, kinds, box, wet, cellsWithFaces);
  if (count == 0) return;
  out.vertices.resize(static_cast<size_t>(count));
  out.uv.resize(static_cast<size_t>(count));
  out.indices.resize(2 * static_cast<size_t>(count));
  const float full = static_cast<float>(std::max<int>(maxWaterLevel, 1));
  size_t v = 0, i = 0;
  for (const Wet& drawn : cellsWithFaces)
    WriteWaterFaces(drawn, CornerDrops(cells, drawn.x, drawn.y, drawn.z, full), origin, out, v, i);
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
