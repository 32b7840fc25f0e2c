// Everything a loaded world builds (cell physics, the four light layers, every
// column's meshes with their vertex colours, at both light qualities) as one
// digest per world, on every shipped map and on random grids of every block
// kind and shape code. The digests were taken from the plain implementation:
// faster code must give the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/app/VexelQuality.h"
#include "game/world/MeshTesting.h"
#include "game/world/WorldTesting.h"

namespace vexel {
namespace {

using namespace testing;

class Digest {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    const uint64_t n = v.size();
    Bytes(&n, sizeof n);
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

void AddMesh(Digest& d, const engine::Ref<engine::MeshFilter>& filter) {
  const engine::Mesh* m = ChunkWorld::MeshOf(filter);
  const uint8_t present = m != nullptr;
  d.Bytes(&present, 1);
  if (!m) return;
  d.Array(m->vertices);
  d.Array(m->normals);
  d.Array(m->uv);
  d.Array(m->colors32);
  d.Array(m->GetTriangles(0));
}

// Light and physics of every cell, then each column's meshes.
uint64_t WorldDigest(const WorldCubes& w) {
  Digest d;
  for (int x = 0; x < w.sizeX; ++x)
    for (int y = 0; y < w.sizeY; ++y)
      for (int z = 0; z < w.sizeZ; ++z) {
        const uint8_t cell[5] = {w.sunLight.get(x, y, z), w.lightR.get(x, y, z), w.lightG.get(x, y, z),
                                 w.lightB.get(x, y, z), static_cast<uint8_t>(w.cube(x, y, z)->phys)};
        d.Bytes(cell, sizeof cell);
      }
  for (int i = 0; i < w.nBlocksX; ++i)
    for (int k = 0; k < w.nBlocksZ; ++k) {
      const auto* b = dynamic_cast<const BlockScript*>(w.block(i, 0, k));
      const uint8_t present = b != nullptr;
      d.Bytes(&present, 1);
      if (!b) continue;
      for (const auto& f : b->meshFiltersSolid) AddMesh(d, f);
      AddMesh(d, b->meshFilterTrans);
      AddMesh(d, b->meshFilterWater);
      AddMesh(d, b->lavaMeshFilter);
    }
  return d.value();
}

// Loaded (or lit and drawn) at quality `quality`, meshed on `threads` threads.
uint64_t Drawn(ChunkWorld& w, int quality, int threads) {
  VexelQuality::cachedLevel = quality;
  w.cubes->meshThreads = threads;
  w.cubes->RedrawWorld();
  VexelQuality::cachedLevel = VexelQuality::LOW;
  return WorldDigest(*w.cubes);
}

struct Expected {
  const char* name;
  uint64_t low, med;
};

// Set to true to print the digests of the code as it stands.
constexpr bool kPrint = false;

// One thread, and workers that share the columns out between them; a redraw
// over meshes already there (the second quality) reuses their buffers.
constexpr int kThreads[] = {1, 3, 8};

void Check(const Expected& e, ChunkWorld& w) {
  for (int threads : kThreads) {
    const uint64_t low = Drawn(w, VexelQuality::LOW, threads), med = Drawn(w, VexelQuality::MED, threads);
    if (kPrint)
      std::printf("{\"%s\", 0x%016llxull, 0x%016llxull},\n", e.name, static_cast<unsigned long long>(low),
                  static_cast<unsigned long long>(med));
    EXPECT_EQ(low, e.low) << e.name << " at the lowest quality on " << threads << " threads";
    EXPECT_EQ(med, e.med) << e.name << " smooth-lit on " << threads << " threads";
  }
}

// A shipped map's blob; empty (and a failure) when it cannot be read.
std::vector<uint8_t> ShippedMap(const char* name) {
  std::ifstream in(engine::AssetFolder::Root() / "maps" / (std::string(name) + ".map"), std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MeshEquivalence, ShippedMapsBuildTheSameBytes) {
  const Expected expected[] = {
      {"arena", 0x5bd52953fec705a9ull, 0x4f8f2effd78fc0c1ull},
      {"rooms", 0x81763aa58bd4d76full, 0xfd2347bb3c10d884ull},
      {"terrain", 0x0fdc5e1217782d15ull, 0xcd115411ca2d095dull},
  };
  engine::LogCapture quiet;
  for (const Expected& e : expected) {
    const std::vector<uint8_t> blob = ShippedMap(e.name);
    ASSERT_FALSE(blob.empty()) << e.name;
    ChunkWorld w(1, 1, 1);
    w.cubes->LoadWorldCubes(blob);
    Check(e, w);
  }
}

// Random grids: solid, transparent, water of every level, lava, none-drawn,
// side-textured and extended types; every shape code and some that name none;
// lamps of two colours. Each is handed to `check` lit.
struct Grid {
  int x, y, z, percent;
};
constexpr Grid kGrids[] = {{40, 20, 36, 60}, {48, 24, 48, 12}, {20, 70, 20, 35}};

template <class Check>
void ForEachRandomWorld(Check&& check) {
  const int types[] = {kStone, kDirt, 3, kGlass, kOtherGlass, kWater, kLava, 80, 100, 140, 256, 300};
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (size_t g = 0; g < std::size(kGrids); ++g) {
    const Grid& s = kGrids[g];
    ChunkWorld w(s.x, s.y, s.z);
    w.assets->blockTypes[3].itemId = -2;  // side-textured
    w.assets->gameItemsGO[0] = MakeItemTemplate("lamp", {.lightColor = {1, 0.5f, 0.2f, 1}, .record = false});
    w.assets->gameItemsGO[1] = MakeItemTemplate("blue", {.lightColor = {0, 0.3f, 1, 1}, .record = false});
    for (int x = 0; x < s.x; ++x)
      for (int y = 0; y < s.y; ++y)
        for (int z = 0; z < s.z; ++z) {
          if (static_cast<int>(next() % 100) >= s.percent) continue;
          const int type = types[next() % std::size(types)];
          const uint32_t r = next() % 100;
          const int data = type == kWater ? static_cast<int>(next() % 8)
                           : r < 40       ? 0
                           : r < 97       ? next() % 92
                                          : 92 + next() % 164;
          w.Set(x, y, z, type, data);
        }
    for (int i = 0; i < 4; ++i) {
      const int x = static_cast<int>(next() % s.x), y = static_cast<int>(next() % s.y),
                z = static_cast<int>(next() % s.z);
      w.cubes->CreateGameItem(i % 2, 0, x, y, z, 0, WorldCubes::ItemId(x, y, z));
    }
    w.cubes->CalculateLight(0, w.cubes->nBlocksX - 1, 0, w.cubes->nBlocksZ - 1);
    check(g, w);
  }
}

TEST(MeshEquivalence, RandomGridsOfEveryKindAndShapeBuildTheSameBytes) {
  const Expected expected[] = {
      {"dense", 0x1c150ef5df0fb340ull, 0xdff5b2441b1d69caull},
      {"sparse", 0x152bdc8bade3d849ull, 0xb13958004b79af13ull},
      {"narrow", 0xe2f6324183342443ull, 0x0746fea3eedbbda3ull},
  };
  engine::LogCapture quiet;
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) { Check(expected[g], w); });
}

// A generator over the world and a lighter at the quality that smooth-lights.
struct ColumnLighting {
  explicit ColumnLighting(ChunkWorld& w) {
    gen.Init();
    gen.SetWorld(w.cubes);
    lighter.Set(w.cubes, VexelQuality::MED, engine::Color(0.9f, 0.8f, 1.0f, 1));
  }
  map::GeometryGenerator gen;
  ChunkLighter lighter;
};

TEST(MeshEquivalence, FacesOfABuildPassLightAsTheIndexWalkDoes) {
  // Lit from the faces the pass wrote, or by walking its index list: the
  // same colours for every column, both solid atlases, with and without a
  // copy of the levels; refused at the lowest quality and off whole cells.
  using engine::Vector3;
  engine::LogCapture quiet;
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) {
    ColumnLighting column(w);
    map::GeometryGenerator& gen = column.gen;
    ChunkLighter& lighter = column.lighter;
    int lit = 0;
    for (int i = 0; i < w.cubes->nBlocksX; ++i)
      for (int k = 0; k < w.cubes->nBlocksZ; ++k) {
        const Vector3 start(16.0f * i, 0, 16.0f * k);
        const Vector3 end(start.x + 16, static_cast<float>(w.cubes->sizeY), start.z + 16);
        gen.SetBlock(start, start, end);
        gen.collect();
        for (int atlas : BlockScript::kSolidAtlases) {
          gen.collect(CubeDrawTypes::solid, atlas);
          map::GeometryGenerator::Built b;
          gen.BuildOut(false, atlas, b);
          if (b.verts == 0) continue;
          const auto& f = b.faces;
          for (bool copied : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "grid " << g << " column " << i << " " << k << " atlas " << atlas
                                              << (copied ? " copied" : " read from the world"));
            if (copied) lighter.Snapshot(map::CellBox::In(start, end, w.cubes->sizeX, w.cubes->sizeY, w.cubes->sizeZ));
            std::vector<engine::Color32> walked(b.vertices.size()), direct(b.vertices.size());
            const size_t reach = lighter.LightSolid(b.vertices, b.normals, b.triangles, start, walked);
            size_t directReach = 0;
            ASSERT_TRUE(lighter.LightFaces(f.entries, f.verts, f.indexes, f.whole, f.origin, b.vertices, b.normals,
                                           b.triangles, start, direct, &directReach));
            EXPECT_EQ(walked, direct);
            EXPECT_EQ(reach, directReach);
            EXPECT_FALSE(lighter.LightFaces(f.entries, f.verts, f.indexes, f.whole, f.origin, b.vertices, b.normals,
                                            b.triangles, start + Vector3(0.5f, 0, 0), direct));
            lighter.Release();
            ++lit;
          }
        }
      }
    EXPECT_GT(lit, 0);
    lighter.Set(w.cubes, VexelQuality::LOW, engine::Color(1, 1, 1, 1));
    gen.SetBlock(Vector3(), Vector3(), Vector3(16, static_cast<float>(w.cubes->sizeY), 16));
    gen.collect();
    gen.collect(CubeDrawTypes::solid, 0);
    map::GeometryGenerator::Built b;
    gen.BuildOut(false, 0, b);
    std::vector<engine::Color32> colours(b.vertices.size());
    EXPECT_FALSE(lighter.LightFaces(b.faces.entries, b.faces.verts, b.faces.indexes, b.faces.whole, b.faces.origin,
                                    b.vertices, b.normals, b.triangles, Vector3(), colours));
  });
}

TEST(MeshEquivalence, ShapedCellsLightAsTheirShapeAndAreWalkedWhereTheirIndexesDiffer) {
  // A lighter learns each shape from the first cell of it and trusts later
  // cells' vertices and normals to be their shape's, as the pass writes them:
  // moved ones (by less than the walk's rounding can tell, by more, or in a
  // normal) light as built. Indexes unlike their shape's are the walk's to
  // follow: those cells light as the walk lights them.
  using engine::Vector3;
  using Faces = map::GeometryGenerator::Faces;
  engine::LogCapture quiet;
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) {
    ColumnLighting column(w);
    int changed = 0;
    for (int i = 0; i < w.cubes->nBlocksX; ++i) {
      const Vector3 start(16.0f * i, 0, 0);
      const Vector3 end(start.x + 16, static_cast<float>(w.cubes->sizeY), 16);
      column.gen.SetBlock(start, start, end);
      column.gen.collect();
      column.gen.collect(CubeDrawTypes::solid, BlockScript::kSolidAtlases[0]);
      map::GeometryGenerator::Built b;
      column.gen.BuildOut(false, BlockScript::kSolidAtlases[0], b);
      const auto& f = b.faces;
      // The vertices of every shaped cell, and per cell its first vertex, vertex count and index range.
      std::vector<size_t> shaped;
      struct Cell {
        size_t vertex, verts, index, indexes;
      };
      std::vector<Cell> cells;
      for (size_t e = 0, vertex = 0, index = 0; e < f.entries.size(); ++e) {
        if ((f.entries[e] & 255u) != Faces::kShapedCell) {
          vertex += 4;
          index += 6;
          continue;
        }
        for (size_t k = 0; k < f.entries[e + 1]; ++k) shaped.push_back(vertex + k);
        cells.push_back({vertex, f.entries[e + 1], index, f.entries[e + 2]});
        vertex += f.entries[e + 1];
        index += f.entries[e + 2];
        e += 3;
      }
      if (shaped.empty()) continue;
      column.lighter.Snapshot(map::CellBox::In(start, end, w.cubes->sizeX, w.cubes->sizeY, w.cubes->sizeZ));
      auto light = [&](const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                       const std::vector<int32_t>& triangles, bool walkedToo) {
        std::vector<engine::Color32> walked(vertices.size()), direct(vertices.size());
        size_t directReach = 0;
        EXPECT_TRUE(column.lighter.LightFaces(f.entries, f.verts, f.indexes, f.whole, f.origin, vertices, normals,
                                              triangles, start, direct, &directReach));
        if (walkedToo) {
          EXPECT_EQ(column.lighter.LightSolid(vertices, normals, triangles, start, walked), directReach);
          EXPECT_EQ(walked, direct);
        }
        return direct;
      };
      SCOPED_TRACE(::testing::Message() << "grid " << g << " column " << i);
      const auto built = light(b.vertices, b.normals, b.triangles, true);
      const struct {
        const char* what;
        float position, normal;
      } kMoves[] = {{"by 2^-12", 1.0f / 4096, 0}, {"by 2^-9", 1.0f / 512, 0}, {"by a quarter", 0.25f, 0},
                    {"in a normal", 0, 1.0f / 4096}};
      for (const auto& move : kMoves) {
        SCOPED_TRACE(move.what);
        std::vector<Vector3> vertices = b.vertices, normals = b.normals;
        for (size_t k : shaped) {
          vertices[k] += Vector3(move.position, -move.position, move.position);
          normals[k].y += move.normal;
        }
        EXPECT_EQ(light(vertices, normals, b.triangles, false), built);
        ++changed;
      }
      // Every shaped cell's indexes moved on by one vertex within the cell.
      std::vector<int32_t> triangles = b.triangles;
      for (const Cell& c : cells)
        for (size_t k = c.index; k < c.index + c.indexes; ++k) {
          const auto at = static_cast<size_t>(triangles[k]) - c.vertex;
          triangles[k] = static_cast<int32_t>(c.vertex + (at + 1) % c.verts);
        }
      SCOPED_TRACE("indexes moved");
      light(b.vertices, b.normals, triangles, true);
      ++changed;
      column.lighter.Release();
    }
    EXPECT_GT(changed, 0);
  });
}

TEST(MeshEquivalence, MeshBoundsAreThoseOfTheirWholeArrays) {
  // Bounds gathered while writing must be the ones a pass over every vertex
  // (the zeroed tail included) gives, on one thread and on workers.
  engine::LogCapture quiet;
  auto same = [](const engine::Bounds& a, const engine::Bounds& b) {
    return std::memcmp(&a, &b, sizeof(engine::Bounds)) == 0;
  };
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) {
    for (int threads : kThreads) {
      Drawn(w, VexelQuality::MED, threads);
      int meshes = 0;
      for (int i = 0; i < w.cubes->nBlocksX; ++i)
        for (int k = 0; k < w.cubes->nBlocksZ; ++k) {
          const auto* b = dynamic_cast<const BlockScript*>(w.cubes->block(i, 0, k));
          if (!b) continue;
          auto check = [&](const engine::Ref<engine::MeshFilter>& f) {
            const engine::Mesh* m = ChunkWorld::MeshOf(f);
            if (!m) return;
            engine::Mesh copy(*m);
            copy.RecalculateBounds();
            EXPECT_TRUE(same(m->bounds(), copy.bounds())) << "grid " << g << ", column " << i << " " << k << ", "
                                                          << threads << " threads";
            ++meshes;
          };
          for (const auto& f : b->meshFiltersSolid) check(f);
          check(b->meshFilterTrans);
          check(b->meshFilterWater);
          check(b->lavaMeshFilter);
        }
      EXPECT_GT(meshes, 0);
    }
  });
}

TEST(MeshEquivalence, EditsRedrawAsAWholeRedrawAfterAWholeLightPass) {
  // Edits redrawn where they reach (block light, then the columns that show
  // the cells and the vertex light of those that sample a changed level)
  // leave the bytes a whole light pass and redraw give.
  engine::LogCapture quiet;
  const int types[] = {0, 0, kStone, kDirt, kGlass, kWater, kLava, 140};
  uint32_t seed = 5;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  // middle: edits keep this many cells from the world's sides.
  auto editRounds = [&](size_t g, ChunkWorld& w, int rounds, int middle) {
    WorldCubes& c = *w.cubes;
    c.CalculateLight(0, c.nBlocksX - 1, 0, c.nBlocksZ - 1);  // settled: another whole pass keeps every level
    Drawn(w, VexelQuality::MED, 1);
    VexelQuality::cachedLevel = VexelQuality::MED;
    for (int round = 0; round < rounds; ++round) {
      for (int e = 0, edits = 1 + next(3); e < edits; ++e) {
        // Mostly near a column border, whose neighbours sample the light it changes.
        auto near = [&](int size) {
          const int at = next(3) ? 16 * next((size + 15) / 16) + next(7) - 3 : next(size);
          return std::clamp(at, middle, size - 1 - middle);
        };
        const int x = near(c.sizeX), z = near(c.sizeZ);
        const int y = next(2) ? std::clamp(c.GetLightSurface(x, z) - next(2), 0, c.sizeY - 1) : next(c.sizeY);
        const int type = types[next(static_cast<int>(std::size(types)))];
        c.SetCell(x, y, z, type, type == kWater ? next(8) : next(3) == 0 ? next(92) : 0);
      }
      c.RedrawChanged();
      const uint64_t edited = WorldDigest(c);
      c.CalculateLight(0, c.nBlocksX - 1, 0, c.nBlocksZ - 1);
      c.RedrawWorld();
      EXPECT_EQ(edited, WorldDigest(c)) << "grid " << g << " after round " << round;
    }
    VexelQuality::cachedLevel = VexelQuality::LOW;
  };
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) { editRounds(g, w, 6, 0); });
  // Rolling ground with caves under a roof with holes, where sunlight
  // spreads sideways far: with no lamps, edits in its middle are relit from
  // the cells they darken, and the columns around sample what changed; with
  // lamps, item light is relit too.
  for (int lamps : {0, 40}) {
    ChunkWorld ground(80, 24, 80);
    for (int x = 0; x < 80; ++x)
      for (int z = 0; z < 80; ++z) {
        const int top = 10 + (x * 7 + z * 3) % 5 + next(3);
        for (int y = 0; y < top; ++y)
          if (next(9) != 0) ground.Set(x, y, z, y + 1 == top ? kDirt : y % 7 == 3 ? kGlass : kStone, 0);
        if (x >= 8 && z >= 8 && x < 72 && z < 72 && next(30) != 0) ground.Set(x, 20, z, kStone, 0);
      }
    ground.assets->gameItemsGO[0] = MakeItemTemplate("lamp", {.lightColor = {1, 0.5f, 0.2f, 1}, .record = false});
    ground.assets->gameItemsGO[1] = MakeItemTemplate("blue", {.lightColor = {0, 0.3f, 1, 1}, .record = false});
    for (int i = 0; i < lamps; ++i) {
      const int x = 10 + next(60), y = 12 + next(8), z = 10 + next(60);
      ground.cubes->CreateGameItem(i % 2, 0, x, y, z, 0, WorldCubes::ItemId(x, y, z));
    }
    ground.cubes->CalculateLight(0, ground.cubes->nBlocksX - 1, 0, ground.cubes->nBlocksZ - 1);
    editRounds(std::size(kGrids) + (lamps > 0), ground, lamps ? 8 : 16, 20);
  }
}

// Ray, sphere-sweep and overlap answers over the columns' colliders from
// seeded random points and directions in and above the world. Colliders are
// told apart by their bounds; answers in no set order are sorted first.
uint64_t CollisionDigest(const WorldCubes& w) {
  engine::Physics::SyncTransforms();
  uint32_t seed = 77;
  auto unit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
  };
  Digest d;
  using Key = std::array<float, 6>;
  auto boundsOf = [](const engine::Collider* c) {
    const engine::Bounds b = c->bounds();
    return Key{b.min().x, b.min().y, b.min().z, b.max().x, b.max().y, b.max().z};
  };
  auto addHit = [&](const engine::RaycastHit& h) {
    const float f[7] = {h.point.x, h.point.y, h.point.z, h.normal.x, h.normal.y, h.normal.z, h.distance};
    d.Bytes(f, sizeof f);
    d.Bytes(&h.triangleIndex, sizeof h.triangleIndex);
    const Key k = boundsOf(h.collider);
    d.Bytes(k.data(), sizeof k);
  };
  for (int n = 0; n < 1500; ++n) {
    const engine::Vector3 from(unit() * static_cast<float>(w.sizeX), unit() * static_cast<float>(w.sizeY) * 1.2f,
                               unit() * static_cast<float>(w.sizeZ));
    const engine::Vector3 dir = engine::Vector3(unit() - 0.5f, unit() - 0.5f, unit() - 0.5f).normalized();
    engine::RaycastHit hit;
    const uint8_t hitRay = engine::Physics::Raycast(from, dir, hit, 80.0f);
    d.Bytes(&hitRay, 1);
    if (hitRay) addHit(hit);
    std::vector<engine::RaycastHit> all = engine::Physics::RaycastAll(engine::Ray(from, dir), 80.0f);
    std::sort(all.begin(), all.end(), [&](const engine::RaycastHit& a, const engine::RaycastHit& b) {
      return std::make_tuple(a.distance, boundsOf(a.collider)) < std::make_tuple(b.distance, boundsOf(b.collider));
    });
    for (const auto& h : all) addHit(h);
    const uint8_t hitSphere = engine::Physics::SphereCast(from, 0.3f, dir, hit, 40.0f);
    d.Bytes(&hitSphere, 1);
    if (hitSphere) addHit(hit);
    std::vector<Key> touched;
    for (const engine::Collider* c : engine::Physics::OverlapSphere(from, 1.5f)) touched.push_back(boundsOf(c));
    std::sort(touched.begin(), touched.end());
    for (const Key& k : touched) d.Bytes(k.data(), sizeof k);
    const uint8_t none = 0xff;
    d.Bytes(&none, 1);
  }
  return d.value();
}

TEST(MeshEquivalence, CollidersAnswerTheSameQueries) {
  // Colliders built on one thread or beside the meshes on workers answer
  // every query as the plain build did.
  struct Case {
    const char* name;
    uint64_t digest;
  };
  const Case shipped[] = {
      {"arena", 0x92e426ea736be80dull}, {"rooms", 0x9fdca5f1927df6d5ull}, {"terrain", 0xae3f05f25afa7d6bull}};
  const Case random[] = {
      {"dense", 0x3c87a19fc6cf67a5ull}, {"sparse", 0x1224189d09a10f35ull}, {"narrow", 0xc58fb11bf396429aull}};
  engine::LogCapture quiet;
  auto check = [&](const char* name, uint64_t expected, ChunkWorld& w) {
    for (int threads : {1, 4}) {
      Drawn(w, VexelQuality::MED, threads);
      const uint64_t got = CollisionDigest(*w.cubes);
      if (kPrint) std::printf("{\"%s\", 0x%016llxull},\n", name, static_cast<unsigned long long>(got));
      EXPECT_EQ(got, expected) << name << " on " << threads << " threads";
    }
  };
  for (const Case& c : shipped) {
    const std::vector<uint8_t> blob = ShippedMap(c.name);
    ASSERT_FALSE(blob.empty()) << c.name;
    ChunkWorld w(1, 1, 1);
    w.cubes->LoadWorldCubes(blob);
    check(c.name, c.digest, w);
  }
  ForEachRandomWorld([&](size_t g, ChunkWorld& w) { check(random[g].name, random[g].digest, w); });
}

}  // namespace
}  // namespace vexel
