#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game/app/VexelQuality.h"
#include "game/world/MeshTesting.h"

namespace vexel {
namespace {

using engine::Color32;
using engine::Vector3;
using namespace testing;

class VertexLight : public ::testing::Test {
 protected:
  void Make(int x, int y, int z) {
    w.reset();
    w = std::make_unique<ChunkWorld>(x, y, z);
  }
  void TearDown() override { VexelQuality::cachedLevel = savedQuality; }
  BlockScript& Redraw(int quality) {
    VexelQuality::cachedLevel = quality;
    w->cubes->RedrawWorld();
    BlockScript* block = w->Column(0, 0);
    EXPECT_NE(block, nullptr);
    return *block;
  }

  int savedQuality = VexelQuality::cachedLevel;
  std::unique_ptr<ChunkWorld> w;
};

TEST_F(VertexLight, CubeFacesInFullSun) {
  // All samples read 240: smooth corners at the higher qualities, flat at the lowest.
  struct Case {
    Vector3 normal;
    uint8_t smooth, flat;
  } cases[] = {
      {{0, 1, 0}, 252, 240}, {{0, -1, 0}, 217, 240}, {{1, 0, 0}, 246, 240},
      {{0, 0, 1}, 246, 240}, {{-1, 0, 0}, 229, 240}, {{0, 0, -1}, 229, 240},
  };
  Make(9, 9, 9);
  w->Set(4, 4, 4, kStone);
  w->Sun(255);
  for (int quality : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "quality " << quality);
    BlockScript& block = Redraw(quality);
    const engine::Mesh& mesh = *block.meshFiltersSolid[0]->sharedMesh;
    ASSERT_EQ(block.written()[0].vertices, 24);
    for (const Case& c : cases) {
      int seen = 0;
      for (size_t v = 0; v < 24; ++v) {
        if (mesh.normals[v] != c.normal) continue;
        ++seen;
        const uint8_t value = quality ? c.smooth : c.flat;
        EXPECT_EQ(mesh.colors32[v], Color32(value, value, value, quality ? 252 : 255))
            << c.normal.x << " " << c.normal.y << " " << c.normal.z;
      }
      EXPECT_EQ(seen, 4);
    }
    for (size_t v = 24; v < mesh.colors32.size(); ++v) ASSERT_EQ(mesh.colors32[v], Color32()) << "past the faces";
  }
}

TEST_F(VertexLight, EachCornerTakesItsOwnNeighbours) {
  // One sunlit cell diagonal to the front cell of a top face lights only the
  // corner it touches: a third of 255 (84), alpha from all three samples.
  struct Case {
    const char* what;
    int code;
    Vector3 litCell, corner;
  } cases[] = {
      {"cube top", 0, {3, 5, 3}, {3.5f, 4.5f, 3.5f}},
      {"cube top, other corner", 0, {5, 5, 3}, {4.5f, 4.5f, 3.5f}},
      // The lower slab's top is its inner part, at the cell's middle: its front
      // cell rounds to the slab's own (4.5 to 4).
      {"lower slab top", 2, {3, 4, 5}, {3.5f, 4.0f, 4.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(9, 9, 9);
    w->Set(4, 4, 4, kStone, c.code);
    w->cubes->sunLight.set(static_cast<int>(c.litCell.x), static_cast<int>(c.litCell.y), static_cast<int>(c.litCell.z),
                           255);
    BlockScript& block = Redraw(1);
    const engine::Mesh& mesh = *block.meshFiltersSolid[0]->sharedMesh;
    int lit = 0, dark = 0;
    for (int v = 0; v < block.written()[0].vertices; ++v) {
      const size_t i = static_cast<size_t>(v);
      if (mesh.normals[i] != Vector3(0, 1, 0)) continue;
      if (mesh.vertices[i] == c.corner) {
        ++lit;
        EXPECT_EQ(mesh.colors32[i], Color32(84, 84, 84, 252));
      } else {
        ++dark;
        EXPECT_EQ(mesh.colors32[i], Color32(0, 0, 0, 252));
      }
    }
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(dark, 3);
  }
}

TEST_F(VertexLight, OneCellAndFourCorners) {
  Make(9, 9, 9);
  w->Set(4, 4, 4, kStone);
  BlockScript& block = Redraw(1);
  w->cubes->sunLight.set(2, 2, 2, 16);
  w->cubes->lightR.set(6, 6, 6, 240);
  w->cubes->sunLight.set(2, 1, 1, 240);
  const Vector3 up(0, 1, 0), down(0, -1, 0), slanted(0, 0.70710677f, 0.70710677f);
  EXPECT_EQ(block.calcColor({2, 2, 2}, up), Color32(17, 17, 17, 255)) << "sun level 1, facing up";
  EXPECT_EQ(block.calcColor({6, 6, 6}, up), Color32(240, 0, 0, 255)) << "coloured light, no sun";
  EXPECT_EQ(block.calcColor({2, 1, 1}, down), Color32(219, 219, 219, 255));
  EXPECT_EQ(block.calcColor({1.5f, 1, 1}, down), Color32(219, 219, 219, 255)) << "halves go to the even cell";
  EXPECT_EQ(block.calcColor({2.5f, 1, 1}, down), Color32(219, 219, 219, 255));
  EXPECT_EQ(block.calcColor({3.5f, 1, 1}, down), Color32(0, 0, 0, 255));
  EXPECT_EQ(block.calcColor({-1, 4, 4}, up), Color32(0, 0, 0, 255)) << "outside the world";
  for (const Color32& c : block.calcColors({-5, 4, 4}, up)) EXPECT_EQ(c, Color32(0, 0, 0, 252));
  for (const Color32& c : block.calcColors({2, 1, 1}, slanted)) EXPECT_EQ(c, Color32(252, 252, 252, 252));
  VexelQuality::cachedLevel = 0;
  block.RecountLight();
  EXPECT_EQ(block.calcColor({2, 1, 1}, down), Color32(240, 240, 240, 255)) << "no shading at the lowest quality";
}

TEST_F(VertexLight, LoneTrianglesTakeTheCellJustInFrontOfTheirMiddle) {
  Make(9, 9, 9);
  w->Set(4, 4, 4, kStone, 4);  // a ramp: its right and left sides are single triangles
  w->cubes->lightR.set(5, 4, 4, 160);
  w->cubes->lightB.set(3, 4, 4, 96);
  BlockScript& block = Redraw(1);
  const engine::Mesh& mesh = *block.meshFiltersSolid[0]->sharedMesh;
  int right = 0, left = 0;
  for (int v = 0; v < block.written()[0].vertices; ++v) {
    const size_t i = static_cast<size_t>(v);
    if (mesh.normals[i] == Vector3(1, 0, 0)) {
      ++right;
      EXPECT_EQ(mesh.colors32[i], Color32(160, 0, 0, 255));
    } else if (mesh.normals[i] == Vector3(-1, 0, 0)) {
      ++left;
      EXPECT_EQ(mesh.colors32[i], Color32(0, 0, 96, 255));
    }
  }
  EXPECT_EQ(right, 3);
  EXPECT_EQ(left, 3);
}

TEST_F(VertexLight, TransparentVerticesTakeTheCellPastTheirCorner) {
  Make(9, 9, 9);
  w->Set(4, 4, 4, kGlass);
  w->Set(4, 7, 4, kGlass);  // its top corners look past the world
  w->cubes->lightR.set(5, 6, 4, 160);
  w->cubes->lightG.set(4, 6, 4, 96);
  w->cubes->sunLight.set(4, 6, 4, 32);
  BlockScript& block = Redraw(1);
  ASSERT_TRUE(block.meshFilterTrans);
  const engine::Mesh& mesh = *block.meshFilterTrans->sharedMesh;
  int checked = 0, outside = 0;
  for (int v = 0; v < block.numTransVerts; ++v) {
    const size_t i = static_cast<size_t>(v);
    const Vector3 p = mesh.vertices[i];
    if (mesh.normals[i] != Vector3(0, 1, 0)) continue;
    if (p.y > 7) {
      ++outside;
      EXPECT_EQ(mesh.colors32[i], Color32()) << "keeps its colour";
    } else if (p == Vector3(4.5f, 4.5f, 3.5f)) {
      ++checked;
      EXPECT_EQ(mesh.colors32[i], Color32(160, 0, 0, 255));
    } else if (p == Vector3(3.5f, 4.5f, 3.5f)) {
      ++checked;
      EXPECT_EQ(mesh.colors32[i], Color32(32, 128, 32, 255));
    }
  }
  EXPECT_EQ(checked, 2);
  EXPECT_EQ(outside, 4);
}

TEST_F(VertexLight, WaterFacesTakeSunFromTheNearestCellAndColourFromTheCutOne) {
  Make(5, 5, 5);
  w->Set(2, 2, 2, kWater, 7);
  w->Set(0, 0, 0, kStone);
  w->cubes->sunLight.set(2, 2, 2, 160);
  w->cubes->lightR.set(2, 2, 2, 32);
  BlockScript& block = Redraw(1);
  const engine::Mesh& mesh = *block.meshFilterWater->sharedMesh;
  ASSERT_EQ(block.numWaterVerts, 36);
  // The recomputed normals of a double-sided face cancel out: each face is
  // read at its middle. The top's middle (2, 2.5, 2) reads sun and colour of
  // (2, 2, 2); the -x side's (1.5, 2, 2) the sun of (2, 2, 2), the colour of (1, 2, 2).
  int top = 0, minusX = 0;
  for (size_t f = 0; f < 36; f += 6) {
    const Vector3 middle = (mesh.vertices[f] + mesh.vertices[f + 2]) * 0.5f;
    for (size_t j = 0; j < 6; ++j) EXPECT_EQ(mesh.colors32[f + j], mesh.colors32[f]) << "one colour per face";
    if (middle == Vector3(2, 2.5f, 2)) {
      ++top;
      EXPECT_EQ(mesh.colors32[f], Color32(192, 160, 160, 255));
    } else if (middle == Vector3(1.5f, 2, 2)) {
      ++minusX;
      EXPECT_EQ(mesh.colors32[f], Color32(160, 160, 160, 255));
    }
  }
  EXPECT_EQ(top, 1);
  EXPECT_EQ(minusX, 1);
}

TEST(ChunkLighterCopy, EveryCellOfTheCopyReadsAsTheWorld) {
  // At the lowest quality and a sun of 1/16 a channel is 16 * colour + sun,
  // so each colour shows all four levels of its cell. Levels are random in
  // part of the world only: the other areas of each layer are absent.
  ChunkWorld w(37, 21, 35);
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  LightData* layers[] = {&w.cubes->sunLight, &w.cubes->lightR, &w.cubes->lightG, &w.cubes->lightB};
  for (int x = 0; x < 37; ++x)
    for (int y = 0; y < 21; ++y)
      for (int z = 0; z < 35; ++z)
        for (size_t l = 0; l < 4; ++l)
          if (x < 16 + static_cast<int>(l) * 5 || z > 30) layers[l]->set(x, y, z, static_cast<uint8_t>(next() % 16 << 4));
  const engine::Color sun(1 / 16.0f, 1 / 16.0f, 1 / 16.0f, 1);
  ChunkLighter world, copy;
  world.Set(w.cubes, 0, sun);
  copy.Set(w.cubes, 0, sun);
  const map::CellBox boxes[] = {
      {16, 0, 16, 32, 16, 32},   // a column's chunk
      {3, 5, 1, 20, 9, 18},      // starting at odd cells, across areas
      {0, 0, 0, 37, 21, 35},     // the whole world, its border outside
      {-5, -2, 30, 40, 30, 50},  // beyond the world on every side
      {31, 20, 34, 32, 21, 35},  // one cell in a corner
  };
  for (const map::CellBox& box : boxes) {
    copy.Snapshot(box);
    for (int x = box.x0 - 2; x < box.x1 + 2; ++x)
      for (int y = box.y0 - 2; y < box.y1 + 2; ++y)
        for (int z = box.z0 - 2; z < box.z1 + 2; ++z) {
          const Vector3 at(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          ASSERT_EQ(copy.Flat(at, {0, 1, 0}), world.Flat(at, {0, 1, 0}))
              << "cell " << x << " " << y << " " << z << " of box from " << box.x0 << " " << box.y0 << " " << box.z0;
        }
  }
}

TEST(ChunkLighterCopy, ACopyOfAHugeBoxIsNotKeptForTheNextSmallOne) {
  ChunkWorld w(64, 64, 64);
  for (int x = 0; x < 64; ++x)
    for (int z = 0; z < 64; ++z) w.cubes->lightR.set(x, 20, z, static_cast<uint8_t>((x + z) % 16 << 4));
  const engine::Color sun(1 / 16.0f, 1 / 16.0f, 1 / 16.0f, 1);
  ChunkLighter world, copy;
  world.Set(w.cubes, 0, sun);
  copy.Set(w.cubes, 0, sun);
  copy.Snapshot({0, 0, 0, 64, 64, 64});
  const size_t huge = 66u * 66u * 66u;
  EXPECT_GE(copy.heldCells(), huge);
  // The next copy, a column's chunk, lets the rest go and still reads as the world.
  const map::CellBox chunk = {16, 16, 16, 32, 32, 32};
  copy.Snapshot(chunk);
  EXPECT_LT(copy.heldCells(), huge / 2);
  for (int x = chunk.x0 - 1; x <= chunk.x1; ++x)
    for (int z = chunk.z0 - 1; z <= chunk.z1; ++z) {
      const Vector3 at(static_cast<float>(x), 20.0f, static_cast<float>(z));
      ASSERT_EQ(copy.Flat(at, {0, 1, 0}), world.Flat(at, {0, 1, 0})) << x << " " << z;
    }
}

TEST(ChunkLighterCopy, AFaceListOfAnyLengthIsLitInTheSameRoom) {
  ChunkWorld w(32, 32, 32);
  ChunkLighter lighter;
  lighter.Set(w.cubes, VexelQuality::MED, engine::Color(1, 1, 1, 1));
  lighter.Snapshot({0, 0, 0, 32, 32, 32});
  // Top faces of cell (1, 1, 1), each its own quad.
  auto light = [&](size_t count) {
    const std::vector<uint32_t> faces(count, 1u << 24 | 1u << 16 | 1u << 8 | 2u);
    std::vector<Vector3> vertices(4 * count), normals(4 * count, Vector3(0, 1, 0));
    std::vector<int32_t> triangles(6 * count);
    std::vector<Color32> colours(4 * count);
    EXPECT_TRUE(lighter.LightFaces(faces, static_cast<int>(4 * count), static_cast<int>(6 * count), true, Vector3(),
                                   vertices, normals, triangles, Vector3(), colours));
    return colours;
  };
  const size_t huge = 200000;
  const auto all = light(huge);
  const size_t held = lighter.heldFaceRoom();
  EXPECT_LE(held, 6 * 2048u);
  EXPECT_NE(all.back(), Color32());
  EXPECT_EQ(std::count(all.begin(), all.end(), all.back()), static_cast<ptrdiff_t>(all.size())) << "every face lit";
  const auto small = light(100);
  EXPECT_EQ(lighter.heldFaceRoom(), held);
  EXPECT_EQ(small.back(), all.back());
}

TEST(ChunkLighterCorners, ChannelsFromSumsAreTheFloatMeanForEveryThreeBytes) {
  // The table of sums stands in for the float mean only where no two byte
  // triples of one sum round apart.
  long differ = 0;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y)
      for (int z = 0; z < 256; ++z) {
        const auto a = static_cast<uint8_t>(x), b = static_cast<uint8_t>(y), c = static_cast<uint8_t>(z);
        differ += ChunkLighter::CornerChannel(a, b, c) != ChunkLighter::CornerChannelInFloats(a, b, c);
      }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(ChunkLighter::CornerChannelInFloats(255, 255, 255), 252);
  EXPECT_NE(ChunkLighter::CornerChannelInFloats(0, 16, 34), ChunkLighter::CornerChannelInFloats(0, 0, 50))
      << "a sum the table cannot tell";
}

TEST(ChunkLighterCorners, CornersOfSunAloneAreTheFloatMeanOfTheirSamples) {
  // Every three sun levels of a top face's first corner, its other corners
  // from levels of their own, each lit twice (the second time as known):
  // every corner channel the float mean of its three samples' flat colours,
  // taken in the order along A, along B, diagonal.
  ChunkWorld w(9, 9, 9);
  const Vector3 front(4, 4, 4), up(0, 1, 0);
  // Cell of the neighbour k (as Smooth numbers them) of a top face: along A is
  // +z, along B is +x.
  auto cell = [&](int k) {
    return Vector3(front.x + static_cast<float>(k % 3 - 1), front.y, front.z + static_cast<float>(k / 3 - 1));
  };
  // Per corner: its samples along A, along B and diagonal.
  constexpr int kSamples[4][3] = {{1, 3, 0}, {7, 3, 6}, {7, 5, 8}, {1, 5, 2}};
  long untold = 0;
  for (const engine::Color& sun : {engine::Color(1, 1, 1, 1), engine::Color(0.9f, 0.7f, 0.55f, 1),
                                   engine::Color(0.8f, 0.6f, 0.45f, 1), engine::Color(0.5f, 0.3f, 0.95f, 1)}) {
    ChunkLighter lighter;
    lighter.Set(w.cubes, VexelQuality::MED, sun);
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < 4096; ++i) {
        std::array<int, 9> level{};
        level[0] = i & 15, level[1] = (i >> 4) & 15, level[3] = i >> 8;
        for (int k : {2, 5, 6, 7, 8}) level[static_cast<size_t>(k)] = (i * (2 * k + 3) + k) % 16;
        for (int k = 0; k < 9; ++k) {
          const Vector3 c = cell(k);
          w.cubes->sunLight.set(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z),
                                static_cast<uint8_t>(level[static_cast<size_t>(k)] << 4));
        }
        const std::array<Color32, 4> got = lighter.Smooth(front, up);
        for (size_t corner = 0; corner < 4; ++corner) {
          std::array<Color32, 3> sample;
          for (size_t j = 0; j < 3; ++j) sample[j] = lighter.Flat(cell(kSamples[corner][j]), up);
          auto mean = [&](uint8_t Color32::*ch) {
            const int sum = sample[0].*ch + sample[1].*ch + sample[2].*ch;
            untold += sum == 50 || sum == 250;
            return ChunkLighter::CornerChannelInFloats(sample[0].*ch, sample[1].*ch, sample[2].*ch);
          };
          const Color32 expected(mean(&Color32::r), mean(&Color32::g), mean(&Color32::b), 252);
          ASSERT_EQ(got[corner], expected) << "pass " << pass << " levels " << i << " corner " << corner;
        }
      }
  }
  EXPECT_GT(untold, 0) << "no sum that the sum alone cannot tell was met";
}

}  // namespace
}  // namespace vexel
