#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "game/world/GeometryGenerator.h"
#include "game/world/MeshTesting.h"
#include "game/world/shapes/BuiltInShapes.h"
#include "game/world/shapes/ShapeRegistry.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using map::GeometryGenerator;
using namespace testing;

constexpr int kUp = 1 << 0, kDown = 1 << 1, kForward = 1 << 2, kBack = 1 << 3, kRight = 1 << 4, kLeft = 1 << 5;
constexpr int kAllSides = 63;

class Mesher : public ::testing::Test {
 protected:
  void Make(int x, int y, int z) {
    w.reset();  // the old world first: it clears what the new one makes current
    w = std::make_unique<ChunkWorld>(x, y, z);
  }
  void Box() {
    gen.SetWorld(w->cubes);
    gen.SetBlock(Vector3::zero, Vector3::zero, Vector3(w->cubes->sizeX, w->cubes->sizeY, w->cubes->sizeZ));
  }
  // Visibility pass over the whole world, then the face masks by cell.
  std::map<std::tuple<int, int, int>, int> Masks() {
    Box();
    gen.collect();
    std::map<std::tuple<int, int, int>, int> masks;
    for (uint32_t e : gen.collectedCells())
      masks[{static_cast<int>(e >> 24), static_cast<int>((e >> 16) & 255), static_cast<int>((e >> 8) & 255)}] =
          static_cast<int>(e & 255);
    return masks;
  }
  int MaskAt(int x, int y, int z) {
    auto masks = Masks();
    auto it = masks.find({x, y, z});
    return it == masks.end() ? 0 : it->second;
  }
  // Visibility, counting and build pass of one mesh; the written counts stay in gen.
  void Build(CubeDrawTypes type, int atlas, bool uvHack = false) {
    Box();
    gen.collect();
    gen.collect(type, atlas);
    counted = gen.numVerts;
    countedIndices = gen.numTriangles;
    mesh = std::make_unique<engine::Mesh>();
    gen.RefreshMesh(mesh.get(), uvHack, atlas);
  }

  std::unique_ptr<ChunkWorld> w;
  GeometryGenerator gen;
  std::unique_ptr<engine::Mesh> mesh;
  int counted = 0, countedIndices = 0;
};

TEST_F(Mesher, LoneCubeHasSixFacesInSideOrder) {
  Make(8, 8, 8);
  w->Set(3, 4, 5, kDirt);  // tile 2
  Build(CubeDrawTypes::solid, 0);
  EXPECT_EQ(counted, 36) << "six counted per face";
  EXPECT_EQ(countedIndices, 36);
  ASSERT_EQ(gen.numVerts, 24) << "four written per face";
  ASSERT_EQ(gen.numTriangles, 36);
  EXPECT_EQ(mesh->vertexCount(), 36 + GeometryGenerator::kSlack) << "the whole buffer, tail zeroed";
  EXPECT_EQ(mesh->GetTriangles().size(), 36u + GeometryGenerator::kSlack);
  const auto& tile = w->cubes->cubesTexUV[2];
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(::testing::Message() << "side " << s << " corner " << k);
      size_t v = static_cast<size_t>(4 * s + k);
      EXPECT_EQ(mesh->vertices[v], Vector3(3, 4, 5) + GeometryGenerator::vertCoords[s][k]);
      EXPECT_EQ(mesh->normals[v], GeometryGenerator::normalsSide[s]);
      EXPECT_EQ(mesh->uv[v], tile[k]);
    }
  const auto& tris = mesh->GetTriangles();
  for (int s = 0; s < 6; ++s) {
    int v = 4 * s;
    std::vector<int32_t> face(tris.begin() + 6 * s, tris.begin() + 6 * s + 6);
    EXPECT_EQ(face, (std::vector<int32_t>{v, v + 1, v + 2, v + 2, v + 3, v}));
  }
  EXPECT_TRUE(std::all_of(tris.begin() + 36, tris.end(), [](int32_t i) { return i == 0; }));
  EXPECT_TRUE(std::all_of(mesh->vertices.begin() + 24, mesh->vertices.end(), [](Vector3 p) { return p == Vector3(); }));
}

TEST_F(Mesher, VerticesAreRelativeToTheChunk) {
  Make(40, 8, 40);
  w->Set(33, 2, 20, kStone);
  gen.SetWorld(w->cubes);
  gen.SetBlock(Vector3(32, 0, 16), Vector3(32, 0, 16), Vector3(40, 8, 32));
  gen.collect();
  gen.collect(CubeDrawTypes::solid, 0);
  engine::Mesh m;
  gen.RefreshMesh(&m, false, 0);
  ASSERT_EQ(gen.numVerts, 24);
  EXPECT_EQ(m.vertices[0], Vector3(1, 2, 4) + GeometryGenerator::vertCoords[0][0]);
}

TEST_F(Mesher, TouchingCellsHideFacesByTypeAndDrawType) {
  struct Case {
    const char* what;
    int a, b;          // a at (3, 3, 3), b on its +x side
    bool aRightDrawn;  // a's face towards b
    bool bLeftDrawn;   // b's face towards a; false also when b is never collected
  } cases[] = {
      {"two solid types", kStone, kDirt, false, false},
      {"glass beside stone", kGlass, kStone, false, true},
      {"glass beside the same glass", kGlass, kGlass, false, false},
      {"glass beside another glass", kGlass, kOtherGlass, true, true},
      {"stone beside water", kStone, kWater, true, false},
      {"stone beside lava", kStone, kLava, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(8, 8, 8);
    w->Set(3, 3, 3, c.a);
    w->Set(4, 3, 3, c.b);
    auto masks = Masks();
    EXPECT_EQ((masks[{3, 3, 3}]), c.aRightDrawn ? kAllSides : kAllSides & ~kRight);
    EXPECT_EQ((masks[{4, 3, 3}] & kLeft) != 0, c.bLeftDrawn);
  }
  Make(8, 8, 8);
  w->Set(4, 3, 3, kWater, 7);
  EXPECT_EQ(Masks().count({4, 3, 3}), 0u) << "water is not the generator's";
}

TEST_F(Mesher, NoFaceTowardsTheWorldsEdge) {
  Make(8, 8, 8);
  w->Set(0, 0, 0, kStone);
  w->Set(7, 7, 7, kStone);
  auto masks = Masks();
  EXPECT_EQ((masks[{0, 0, 0}]), kUp | kForward | kRight);
  EXPECT_EQ((masks[{7, 7, 7}]), kDown | kBack | kLeft);
}

TEST_F(Mesher, ShapedNeighboursHideByTheirSideCodes) {
  // Side codes: lower slab (2) {2, 0, 1, 1, 1, 1}, upper slab (1) {0, 2, 1, 1, 1, 1},
  // half wall at rotation 0 (12) {1, 1, 2, 0, 1, 1}; read in the face's own direction.
  struct Case {
    const char* what;
    int code;         // of the cell at (3, 3, 3)
    int dx, dy, dz;   // where the neighbour is
    int type, ncode;  // the neighbour
    int face;         // the face of (3, 3, 3) towards it
    bool drawn;
  } cases[] = {
      {"cube under a lower slab", 0, 0, 1, 0, kStone, 2, kUp, false},
      {"cube under an upper slab", 0, 0, 1, 0, kStone, 1, kUp, true},
      {"cube beside a lower slab", 0, 1, 0, 0, kStone, 2, kRight, true},
      {"cube behind a half wall", 0, 0, 0, 1, kStone, 12, kForward, false},
      {"cube in front of a half wall", 0, 0, 0, -1, kStone, 12, kBack, true},
      {"cube under a glass slab", 0, 0, 1, 0, kGlass, 2, kUp, true},
      {"lower slab beside a lower slab", 2, 1, 0, 0, kStone, 2, kRight, false},
      {"lower slab beside an upper slab", 2, 1, 0, 0, kStone, 1, kRight, true},
      {"lower slab on a cube", 2, 0, -1, 0, kStone, 0, kDown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(8, 8, 8);
    w->Set(3, 3, 3, kStone, c.code);
    w->Set(3 + c.dx, 3 + c.dy, 3 + c.dz, c.type, c.ncode);
    EXPECT_EQ((MaskAt(3, 3, 3) & c.face) != 0, c.drawn);
  }
}

TEST_F(Mesher, VisibilityFollowsTheCullingRuleOnMixedGrids) {
  // The face-hiding rule cell by cell, against the pass (whose plain cubes go
  // by bit rows) on random grids of every kind of cell: boxes inside the world, across its edge, deeper than one
  // strip of bit rows, not aligned to chunks, and chunk columns (rows along x) inside, at and across the edges.
  ShapeRegistry& registry = ShapeRegistry::Get();
  const int kinds[][2] = {{0, 0},       {0, 3},      {kStone, 0}, {kDirt, 0},       {kStone, 2},  {kDirt, 12},
                          {kStone, 40}, {kGlass, 0}, {kGlass, 1}, {kOtherGlass, 0}, {kWater, 7},  {kWater, 2},
                          {kLava, 0},   {100, 0},    {256, 0},    {300, 0},         {kStone, 99}, {75, 0}};
  struct Box {
    int x0, y0, z0, x1, y1, z1;
  } boxes[] = {{0, 0, 0, 20, 9, 70},   {3, 2, 5, 19, 7, 66},   {16, 0, 16, 20, 9, 70}, {-4, -2, -3, 30, 20, 80},
               {0, 0, 0, 16, 9, 16},   {0, 2, 16, 16, 8, 32},  {0, 0, 48, 16, 40, 64}, {16, 0, 16, 32, 20, 32},
               {16, 3, 0, 32, 19, 16}};
  // The last round's world is whole chunks along x and z, so that columns meet its far edges.
  struct Size {
    int x, y, z;
  } sizes[] = {{20, 9, 70}, {20, 9, 70}, {20, 9, 70}, {32, 20, 32}};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 4; ++round) {
    const Size& size = sizes[round];
    Make(size.x, size.y, size.z);
    // The third round fills each plane with one kind (the ground, the air above
    // it), a few planes with one odd cell.
    std::array<size_t, 9> planeKind{};
    for (size_t& k : planeKind) k = next() % std::size(kinds);
    for (int x = 0; x < size.x; ++x)
      for (int y = 0; y < size.y; ++y)
        for (int z = 0; z < size.z; ++z) {
          // Mostly stone and air, as maps are, with every other kind sprinkled in.
          const uint32_t r = next() % 100;
          const auto& k = round == 2 ? kinds[planeKind[static_cast<size_t>(y)]]
                          : r < 40   ? kinds[2]
                          : r < 70   ? kinds[0]
                                     : kinds[next() % std::size(kinds)];
          // The chunk-column round also draws every shape code.
          if (round == 3 && r >= 85)
            w->Set(x, y, z, kStone, static_cast<int>(next() % ShapeRegistry::kCodeCount));
          else
            w->Set(x, y, z, k[0], k[1]);
        }
    if (round == 2)
      for (int y = 0; y < 9; y += 3) w->Set(static_cast<int>(next() % 20), y, static_cast<int>(next() % 70), kStone, 2);
    WorldCubes& c = *w->cubes;
    engine::LogCapture quiet;
    for (const Box& b : boxes) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " box " << b.x0 << " " << b.y0 << " " << b.z0);
      gen.SetWorld(&c);
      gen.SetBlock(Vector3::zero, Vector3(b.x0, b.y0, b.z0), Vector3(b.x1, b.y1, b.z1));
      gen.collect();
      std::map<std::tuple<int, int, int>, int> got;
      int64_t previous = -1;
      for (uint32_t e : gen.collectedCells()) {
        EXPECT_GT(static_cast<int64_t>(e >> 8), previous) << "x, then y, then z";
        previous = e >> 8;
        got[{static_cast<int>(e >> 24), static_cast<int>((e >> 16) & 255), static_cast<int>((e >> 8) & 255)}] =
            static_cast<int>(e & 255);
      }
      std::map<std::tuple<int, int, int>, int> want;
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, c.sizeX); ++x)
        for (int y = std::max(b.y0, 0); y < std::min(b.y1, c.sizeY); ++y)
          for (int z = std::max(b.z0, 0); z < std::min(b.z1, c.sizeZ); ++z) {
            int t, nt;
            uint8_t d, nd;
            c._cubegrid->get(x, y, z, t, d);
            if (t == 0 || t == kWater || d >= ShapeRegistry::kCodeCount) continue;
            int mask = 0;
            for (int s = 0; s < 6; ++s) {
              const size_t i = static_cast<size_t>(s);
              const int nx = x + GeometryGenerator::neighborX[i], ny = y + GeometryGenerator::neighborY[i],
                        nz = z + GeometryGenerator::neighborZ[i];
              SideNeighbour n;
              if (c.IsInWorld(nx, ny, nz)) {
                c._cubegrid->get(nx, ny, nz, nt, nd);
                n = {true, nt, nd, static_cast<int>(c.DrawType(nt))};
              }
              const bool hidden = registry.SideHidden(s, t, d, n);
              if (!hidden) mask |= 1 << s;
            }
            if (mask) want[{x, y, z}] = mask;
          }
      EXPECT_EQ(got, want);
    }
  }
}

TEST_F(Mesher, ShapedCellsComeFromTheTablesWithTheirTile) {
  Make(8, 8, 8);
  w->Set(2, 3, 4, kDirt, 2);  // lower slab, tile 2
  Build(CubeDrawTypes::solid, 0);
  const ShapeRotation& slab = BuiltInShapes::Get().g2;
  size_t expect = 0;
  for (int s = 0; s < 7; ++s) expect += slab.points[static_cast<size_t>(s)].size();
  ASSERT_EQ(gen.numVerts, static_cast<int>(expect));
  // The inner part (the slab's top) comes last, with the top tile and the up normal.
  const size_t inner = expect - slab.points[6].size();
  const Vector2 topLeft = w->cubes->cubesTexUV[2][1];
  for (size_t j = 0; j < slab.points[6].size(); ++j) {
    EXPECT_EQ(mesh->vertices[inner + j], Vector3(2, 3, 4) + slab.points[6][j]);
    EXPECT_EQ(mesh->uv[inner + j], topLeft + slab.uv[6][j]);
    EXPECT_EQ(mesh->normals[inner + j], Vector3(0, 1, 0));
  }
}

TEST_F(Mesher, InnerPartNeedsOneDrawnSide) {
  // The pillar (code 3, side codes {1, 1, 0, 0, 0, 0}) keeps its walls in the
  // inner part and has empty wall slots; with stone above and below, only the
  // empty wall sides pass, and they bring the inner part.
  const ShapeRotation& pillar = BuiltInShapes::Get().g3;
  ASSERT_TRUE(pillar.points[ShapeSlot::forward].empty());
  Make(8, 8, 8);
  w->Set(3, 3, 3, kGlass, 3);  // the transparent pass holds the pillar alone
  w->Set(3, 2, 3, kStone);
  w->Set(3, 4, 3, kStone);
  EXPECT_EQ(MaskAt(3, 3, 3), kForward | kBack | kRight | kLeft);
  Build(CubeDrawTypes::transparent, 1);
  EXPECT_EQ(gen.numVerts, static_cast<int>(pillar.points[ShapeSlot::inner].size()));
  EXPECT_EQ(gen.numTriangles, static_cast<int>(pillar.indexes[ShapeSlot::inner].size()));
}

TEST_F(Mesher, VertexBudgetCutsOnlyTheMeshOverIt) {
  // A checkerboard of lone stone cubes counts more than the budget; glass and
  // lava come after the cut in the cell order (x outermost) and keep their faces.
  Make(16, 16, 20);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      for (int z = 0; z < 16; ++z)
        if ((x + y + z) % 2 == 0) w->Set(x, y, z, kStone);
  w->Set(15, 8, 18, kGlass);
  w->Set(15, 4, 18, kLava);
  int solidFaces = 0;
  for (const auto& [cell, mask] : Masks())
    if (std::get<2>(cell) < 16) solidFaces += std::popcount(static_cast<unsigned>(mask));
  ASSERT_GT(6 * solidFaces, GeometryGenerator::kVertexBudget);

  Build(CubeDrawTypes::solid, 0);
  EXPECT_GT(counted, GeometryGenerator::kVertexBudget);
  EXPECT_LE(counted, GeometryGenerator::kVertexBudget + 36);
  EXPECT_EQ(gen.numVerts, counted / 6 * 4);
  EXPECT_LT(gen.numVerts, 4 * solidFaces);
  EXPECT_LT(mesh->vertexCount(), 65536);

  gen.collect(CubeDrawTypes::transparent, 1);
  engine::Mesh glass;
  gen.RefreshMesh(&glass, false, 1);
  EXPECT_EQ(gen.numVerts, 20) << "all but the face on the world's edge";
  gen.collect(CubeDrawTypes::lava, -2);
  engine::Mesh lava;
  gen.RefreshMesh(&lava, true, -2);
  EXPECT_EQ(gen.numVerts, 20);
}

TEST_F(Mesher, LavaFacesTakeTheWholeTexture) {
  Make(8, 8, 8);
  w->Set(3, 3, 3, kLava);
  Build(CubeDrawTypes::lava, -2, true);
  ASSERT_EQ(gen.numVerts, 24);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(mesh->uv[static_cast<size_t>(4 * s)], Vector2(0, 0));
    EXPECT_EQ(mesh->uv[static_cast<size_t>(4 * s + 1)], Vector2(0, 1));
    EXPECT_EQ(mesh->uv[static_cast<size_t>(4 * s + 2)], Vector2(1, 1));
    EXPECT_EQ(mesh->uv[static_cast<size_t>(4 * s + 3)], Vector2(1, 0));
  }
}

TEST_F(Mesher, PassWithoutCellsHandsOverZeroBuffers) {
  Make(8, 8, 8);
  w->Set(3, 3, 3, kStone);
  Build(CubeDrawTypes::solid, 0);  // sizes the buffers
  Build(CubeDrawTypes::solid, 2);
  EXPECT_EQ(gen.numVerts, 0);
  EXPECT_EQ(mesh->vertexCount(), gen._size);
  EXPECT_EQ(static_cast<int>(mesh->GetTriangles().size()), gen._trisize);
  EXPECT_TRUE(std::all_of(mesh->vertices.begin(), mesh->vertices.end(), [](Vector3 p) { return p == Vector3(); }));
  const auto& tris = mesh->GetTriangles();
  EXPECT_TRUE(std::all_of(tris.begin(), tris.end(), [](int32_t i) { return i == 0; }));
}

// A mesh's arrays are its pass's buffers (and may come back as a later pass's):
// ones that held other values and must grow still give the bytes of fresh buffers.
TEST_F(Mesher, BuffersGrownFromAnOldMeshsArraysBuildAsFreshOnes) {
  Make(8, 8, 8);
  w->Set(3, 4, 5, kDirt);
  Build(CubeDrawTypes::solid, 0);
  const engine::Mesh fresh = *mesh;
  auto stale = std::make_unique<engine::Mesh>();
  auto fill = [](auto& array, auto value) {
    array.reserve(1000);  // room to grow in place
    array.assign(102, value);
  };
  fill(stale->vertices, Vector3(7, 7, 7));
  fill(stale->normals, Vector3(1, 2, 3));
  fill(stale->uv, Vector2(5, 5));
  std::vector<int32_t> tris;
  fill(tris, 9);
  ASSERT_TRUE(stale->SwapTrianglesBelow(tris, 102));
  gen.RefreshMesh(stale.get(), false, 0);  // built in the old arrays, grown in place
  EXPECT_EQ(stale->vertices, fresh.vertices);
  EXPECT_EQ(stale->normals, fresh.normals);
  EXPECT_EQ(stale->uv, fresh.uv);
  EXPECT_EQ(stale->GetTriangles(), fresh.GetTriangles());
  Build(CubeDrawTypes::solid, 0);
  EXPECT_EQ(mesh->vertices, fresh.vertices);
  EXPECT_EQ(mesh->normals, fresh.normals);
  EXPECT_EQ(mesh->uv, fresh.uv);
  EXPECT_EQ(mesh->GetTriangles(), fresh.GetTriangles());
}

// A mesh is rebuilt in its own arrays: whatever was written into them after
// the last pass (past its written part, at the very end, or over all of it)
// is gone, and the bytes are those of a fresh build.
TEST_F(Mesher, MeshArraysWrittenSinceTheLastPassRebuildAsFreshOnes) {
  Make(8, 8, 8);
  w->Set(3, 4, 5, kDirt);
  w->Set(6, 1, 2, kStone);
  Build(CubeDrawTypes::solid, 0);
  const engine::Mesh fresh = *mesh;
  const size_t written = static_cast<size_t>(gen.numVerts), size = mesh->vertices.size();
  ASSERT_GT(size, written + 300);
  const size_t spots[][2] = {{written, written + 1}, {size - 1, size}, {written + 130, written + 131}, {0, size}};
  for (const auto& spot : spots) {
    SCOPED_TRACE(::testing::Message() << "written over " << spot[0] << " to " << spot[1]);
    for (size_t i = spot[0]; i < spot[1]; ++i) {
      mesh->vertices[i] = Vector3(1, 2, 3);
      mesh->normals[i] = Vector3(0, 0, 4);
      mesh->uv[i] = Vector2(0, 5);
    }
    std::vector<int32_t> tris = mesh->GetTriangles();
    for (size_t i = spot[0]; i < std::min(spot[1], tris.size()); ++i) tris[i] = 1;
    ASSERT_TRUE(mesh->SwapTrianglesBelow(tris, static_cast<int32_t>(size), 0, false));
    gen.collect(CubeDrawTypes::solid, 0);
    gen.RefreshMesh(mesh.get(), false, 0);
    EXPECT_EQ(mesh->vertices, fresh.vertices);
    EXPECT_EQ(mesh->normals, fresh.normals);
    EXPECT_EQ(mesh->uv, fresh.uv);
    EXPECT_EQ(mesh->GetTriangles(), fresh.GetTriangles());
  }
}

TEST_F(Mesher, UnknownShapeCodesAreNotDrawnAndLoggedOnce) {
  Make(8, 8, 8);
  w->Set(3, 3, 3, kStone, 120);
  w->Set(5, 3, 3, kStone, 120);
  w->Set(4, 3, 3, kStone);
  engine::LogCapture log;
  auto masks = Masks();
  EXPECT_EQ(masks.count({3, 3, 3}), 0u);
  EXPECT_EQ(masks.count({5, 3, 3}), 0u);
  EXPECT_EQ((masks[{4, 3, 3}]), kAllSides) << "a code with no shape closes nothing";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "shape code 120"));
}

// The table's triangles of one slot, as corner positions.
using Tri = std::array<Vector3, 3>;
using Quad = std::array<Vector3, 4>;

bool Less(const Vector3& a, const Vector3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
Tri Turned(Tri t) {
  // One spelling per triangle: started at its least corner, winding kept.
  size_t m = 0;
  for (size_t i = 1; i < 3; ++i)
    if (Less(t[i], t[m])) m = i;
  return {t[m], t[(m + 1) % 3], t[(m + 2) % 3]};
}
Quad Sorted(Quad q) {
  std::sort(q.begin(), q.end(), Less);
  return q;
}
bool TriLess(const Tri& a, const Tri& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Less);
}
bool QuadLess(const Quad& a, const Quad& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Less);
}

TEST_F(Mesher, EveryQuadOfEveryShapeIsSeenByTheLightWalk) {
  const BuiltInShapes& builtIn = BuiltInShapes::Get();
  const Vector3 cell(1, 1, 1);
  int quadsSeen = 0;
  for (int code = 1; code < ShapeRegistry::kCodeCount; ++code) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    // What the tables hold: polygons of four corners (two triangles over an
    // edge whose corners no other triangle uses), with the side they face, and
    // every other triangle.
    std::map<Quad, Vector3, decltype(&QuadLess)> tableQuads(&QuadLess);
    std::vector<Tri> tableLone;
    for (size_t s = 0; s < 7; ++s) {
      std::span<const Vector3> points;
      std::span<const int32_t> idx;
      if (code <= 3) {
        const ShapeRotation& r = code == 1 ? builtIn.g1 : code == 2 ? builtIn.g2 : builtIn.g3;
        points = r.points[s];
        idx = r.indexes[s];
      } else {
        GeomInfo* g = ShapeRegistry::Get().geomInfo(code - 4);
        points = g->points[s];
        idx = g->indexes[s];
      }
      auto at = [&](size_t i) { return cell + points[static_cast<size_t>(idx[i])]; };
      std::vector<int> uses(points.size(), 0);
      for (int32_t i : idx) ++uses[static_cast<size_t>(i)];
      std::vector<bool> inQuad(idx.size() / 3, false);
      for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (size_t u = t + 3; u + 2 < idx.size(); u += 3) {
          std::vector<int32_t> corners = {idx[t], idx[t + 1], idx[t + 2], idx[u], idx[u + 1], idx[u + 2]};
          std::sort(corners.begin(), corners.end());
          corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
          if (corners.size() != 4) continue;
          // Two shared corners used twice, the other two once: by these two triangles alone.
          int pairUses = 0;
          for (int32_t c : corners) pairUses += uses[static_cast<size_t>(c)];
          if (pairUses != 6) continue;
          inQuad[t / 3] = inQuad[u / 3] = true;
          Quad q;
          for (size_t k = 0; k < 4; ++k) q[k] = cell + points[static_cast<size_t>(corners[k])];
          tableQuads[Sorted(q)] = Vector3::Cross(at(t + 1) - at(t), at(t + 2) - at(t));
        }
      for (size_t t = 0; t + 2 < idx.size(); t += 3)
        if (!inQuad[t / 3]) tableLone.push_back(Turned({at(t), at(t + 1), at(t + 2)}));
    }

    Make(3, 3, 3);
    w->Set(1, 1, 1, kStone, code);
    ASSERT_EQ(MaskAt(1, 1, 1), kAllSides);
    Build(CubeDrawTypes::solid, 0);
    const auto& v = mesh->vertices;
    const auto& n = mesh->normals;
    const auto& idx = mesh->GetTriangles();
    std::vector<Tri> meshLone;
    size_t quads = 0;
    // The light's walk over the written indices.
    const size_t end = static_cast<size_t>(gen.numTriangles);
    for (size_t j = 0; j + 2 < end;) {
      const size_t e = static_cast<size_t>(idx[j]), g = static_cast<size_t>(idx[j + 1]),
                   hh = static_cast<size_t>(idx[j + 2]);
      ASSERT_NE(e, g) << "would end the walk at " << j;
      if (!(j + 5 < end && static_cast<size_t>(idx[j + 3]) == hh)) {
        meshLone.push_back(Turned({v[e], v[g], v[hh]}));
        j += 3;
        continue;
      }
      const size_t d = static_cast<size_t>(idx[j + 4]);
      EXPECT_EQ(static_cast<size_t>(idx[j + 5]), e);
      ++quads;
      auto table = tableQuads.find(Sorted({v[e], v[g], v[hh], v[d]}));
      if (table == tableQuads.end()) {
        ADD_FAILURE() << "a quad the tables do not have, at index " << j;
        j += 6;
        continue;
      }
      // Both triangles face the table's way.
      EXPECT_GT(Vector3::Dot(Vector3::Cross(v[g] - v[e], v[hh] - v[e]), table->second), 0.0f);
      EXPECT_GT(Vector3::Dot(Vector3::Cross(v[d] - v[hh], v[e] - v[hh]), table->second), 0.0f);
      tableQuads.erase(table);
      // Corner 0 of the light is the corner least along its two face axes.
      const Vector3 nE = n[e];
      Vector3 a, b;
      bool axis = true;
      if (std::fabs(nE.x) == 1.0f) {
        a = {0, 1, 0};
        b = {0, 0, nE.x};
      } else if (std::fabs(nE.y) == 1.0f) {
        a = {0, 0, 1};
        b = {nE.y, 0, 0};
      } else if (std::fabs(nE.z) == 1.0f) {
        a = {0, 1, 0};
        b = {-nE.z, 0, 0};
      } else {
        axis = false;
      }
      const Vector3 centre = (v[e] + v[g] + v[hh] + v[d]) * 0.25f;
      const bool rectangle = (v[e] + v[hh]) * 0.5f == centre && (v[g] + v[d]) * 0.5f == centre &&
                             (v[e] - v[hh]).sqrMagnitude() == (v[g] - v[d]).sqrMagnitude();
      if (axis && rectangle) {
        EXPECT_LT(Vector3::Dot(v[e] - centre, a), 0.0f);
        EXPECT_LT(Vector3::Dot(v[e] - centre, b), 0.0f);
        EXPECT_GT(Vector3::Dot(v[g] - centre, a), 0.0f) << "corner 1 is (+, -)";
        EXPECT_LT(Vector3::Dot(v[g] - centre, b), 0.0f);
      }
      j += 6;
    }
    EXPECT_TRUE(tableQuads.empty()) << tableQuads.size() << " quads not seen as quads";
    std::sort(tableLone.begin(), tableLone.end(), TriLess);
    std::sort(meshLone.begin(), meshLone.end(), TriLess);
    EXPECT_EQ(meshLone, tableLone) << "every other triangle as in the table";
    quadsSeen += static_cast<int>(quads);
  }
  EXPECT_GT(quadsSeen, 200);
}

}  // namespace
}  // namespace vexel
