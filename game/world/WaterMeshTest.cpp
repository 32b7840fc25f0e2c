/*
 * Builds small block worlds, redraws them and examines the water mesh of the column at the origin.
 * A test calls Make, places blocks and then calls Redraw, which refreshes the block and mesh
 * pointers that the search helpers read. Faces are found by their position in the vertex array, so
 * most checks do not depend on the order in which the generator emits them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "game/world/MeshTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using Gen = map::GeometryGenerator;
using namespace testing;

// A face is two triangles, 0-1-2 and 2-3-0, stored as six vertices; vertex j is corner
// kFaceCorners[j], and corners 0 and 2 occur twice.
constexpr std::array<size_t, 6> kFaceCorners = {0, 1, 2, 2, 3, 0};
// Fails any EXPECT_NEAR, so a missing corner cannot pass for a drop of 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class WaterMesh : public ::testing::Test {
 protected:
  void Make(int x, int y, int z) {
    // The old world has to be gone before the next is built; make_unique alone would have both
    // alive for a moment.
    w.reset();
    w = std::make_unique<ChunkWorld>(x, y, z);
  }
  // The pointers belong to the current world, so after Make they are stale until this has run.
  void Redraw() {
    w->cubes->RedrawWorld();
    block = w->Column(0, 0);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->meshFilterWater);
    mesh = block->meshFilterWater->sharedMesh.get();
  }
  // Where the face of side s of cell (x, y, z) starts in the mesh: its corners
  // lie where the side's corners are, the upper ones possibly lowered.
  std::optional<size_t> FaceAt(int x, int y, int z, size_t s) const {
    const Vector3 cell(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // Stops at the vertices in use; the array behind them is spare room filled with zeros.
    for (size_t f = 0; f + 6 <= static_cast<size_t>(block->numWaterVerts); f += 6) {
      bool match = true;
      for (size_t j = 0; j < 6 && match; ++j) {
        const size_t k = kFaceCorners[j];
        const Vector3 want = cell + Gen::vertCoords[s][k], got = mesh->vertices[f + j];
        // Sideways the fit is exact. In height, a corner with a water index may lie up to one
        // whole cell lower, as level 0 does, while one marked -1 must not move.
        match = got.x == want.x && got.z == want.z &&
                (Gen::vertCoordsWaterAngle[s][k] != -1 ? got.y <= want.y && got.y >= want.y - 1 : got.y == want.y);
      }
      if (match) return f;
    }
    return std::nullopt;
  }
  std::set<size_t> SidesOf(int x, int y, int z) const {
    std::set<size_t> sides;
    for (size_t s = 0; s < 6; ++s)
      if (FaceAt(x, y, z, s)) sides.insert(s);
    return sides;
  }
  // How far each water corner (0 +x+z, 1 -x+z, 2 -x-z, 3 +x-z) of the face lies
  // below the top of the cell; NaN for corners the face does not have.
  std::array<float, 4> Drops(int x, int y, int z, size_t s) const {
    std::array<float, 4> d = {kNaN, kNaN, kNaN, kNaN};
    std::optional<size_t> f = FaceAt(x, y, z, s);
    if (!f) {
      ADD_FAILURE() << "no face " << s << " at " << x << " " << y << " " << z;
      return d;
    }
    for (size_t j = 0; j < 6; ++j) {
      int corner = Gen::vertCoordsWaterAngle[s][kFaceCorners[j]];
      // Cells are centred on their coordinates, so the top is at y + 0.5. Corners that occur twice
      // just write the same slot again.
      if (corner >= 0) d[static_cast<size_t>(corner)] = static_cast<float>(y) + 0.5f - mesh->vertices[*f + j].y;
    }
    return d;
  }

  std::unique_ptr<ChunkWorld> w;
  BlockScript* block = nullptr;
  engine::Mesh* mesh = nullptr;
};

// The expected drops fit 1 - level / 7, with the level averaged over the water cells touching a
// corner. Between 5 and 1, the +x corners average (3 + 5) / 2 = 4 and drop 3/7, the -x corners
// average 2 and drop 5/7. Full water overrides the average: beside level 7 the drop is 0, not the
// 2/7 that an average of 5 would give.
TEST_F(WaterMesh, TopCornersDropByTheWaterLevelsAround) {
  struct Case {
    const char* what;
    int level;
    int levelPlusX, levelMinusX;  // -1: no water there
    std::array<float, 4> drops;
  } cases[] = {
      {"full water under air", 7, -1, -1, {0, 0, 0, 0}},
      {"lone level 3", 3, -1, -1, {4 / 7.f, 4 / 7.f, 4 / 7.f, 4 / 7.f}},
      {"lone level 0", 0, -1, -1, {1, 1, 1, 1}},
      {"level 3 beside full water", 3, 7, -1, {0, 4 / 7.f, 4 / 7.f, 0}},
      {"level 3 between 5 and 1", 3, 5, 1, {3 / 7.f, 5 / 7.f, 5 / 7.f, 3 / 7.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(5, 3, 5);
    w->Set(2, 1, 2, kWater, c.level);
    if (c.levelPlusX >= 0) w->Set(3, 1, 2, kWater, c.levelPlusX);
    if (c.levelMinusX >= 0) w->Set(1, 1, 2, kWater, c.levelMinusX);
    Redraw();
    std::array<float, 4> d = Drops(2, 1, 2, 0);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(d[k], c.drops[k], 1e-6f) << "corner " << k;
    EXPECT_TRUE(FaceAt(2, 1, 2, 1)) << "the bottom face never drops";
  }
}

TEST_F(WaterMesh, WaterBetweenWaterAboveAndBelowStaysFull) {
  Make(5, 5, 5);
  // A column of three level 3 cells. Alone each would drop by 4/7; the middle one has water on
  // both sides of it in height and must reach its top.
  w->Fill(2, 1, 2, 2, 3, 2, kWater, 3);
  Redraw();
  EXPECT_EQ(SidesOf(2, 2, 2), (std::set<size_t>{2, 3, 4, 5})) << "no faces between water of one type";
  std::array<float, 4> middle = Drops(2, 2, 2, 2);  // the forward face: corners 0 and 1 on top
  EXPECT_FLOAT_EQ(middle[0], 0);
  EXPECT_FLOAT_EQ(middle[1], 0);
  std::array<float, 4> top = Drops(2, 3, 2, 0);
  EXPECT_NEAR(top[2], 4 / 7.f, 1e-6f) << "water below alone does not fill it";
}

TEST_F(WaterMesh, FacesBorderEverythingButCubesOwnWaterAndTheEdge) {
  Make(5, 3, 5);
  w->Set(2, 1, 2, kWater, 7);
  w->Set(3, 1, 2, kStone);     // +x: a plain cube
  w->Set(1, 1, 2, kStone, 2);  // -x: a half-height shaped block
  w->Set(2, 1, 3, kWater, 7);  // +z: water
  w->Set(2, 1, 1, kGlass);     // -z: transparent
  w->Set(4, 1, 4, kWater, 7);  // in the corner of the world
  Redraw();
  // Sides 2 (+z) and 4 (+x) are absent: here because of the water and the stone, in the corner
  // cell below because the world ends there.
  EXPECT_EQ(SidesOf(2, 1, 2), (std::set<size_t>{0, 1, 3, 5}));
  EXPECT_EQ(SidesOf(4, 1, 4), (std::set<size_t>{0, 1, 3, 5}));
  EXPECT_EQ(SidesOf(3, 1, 2).size(), 0u) << "stone is not water";
}

TEST_F(WaterMesh, FacesAreDoubleSidedWithTheWholeTexture) {
  Make(5, 3, 5);
  w->Set(2, 1, 2, kWater, 7);
  Redraw();
  ASSERT_EQ(block->numWaterVerts, 36);
  const auto& tris = mesh->GetTriangles();
  // Twelve indices serve six vertices: both triangles, then both again with two corners swapped,
  // which turns them to face the other way.
  const std::array<int32_t, 12> pattern = {0, 1, 2, 3, 4, 5, 0, 2, 1, 3, 5, 4};
  const std::array<Vector2, 6> uv = {{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}}};
  for (int f = 0; f < 6; ++f) {
    for (size_t j = 0; j < 12; ++j) EXPECT_EQ(tris[static_cast<size_t>(12 * f) + j], 6 * f + pattern[j]);
    for (size_t j = 0; j < 6; ++j) EXPECT_EQ(mesh->uv[static_cast<size_t>(6 * f) + j], uv[j]);
  }
  // Six faces of 12 indices fill 0 to 71.
  EXPECT_EQ(tris[72], 0) << "zeroed after the last face";
}

TEST_F(WaterMesh, ArraysAreReusedUntilABuildNeedsMore) {
  Make(16, 3, 16);
  w->Set(2, 1, 2, kWater, 7);
  w->Set(8, 1, 8, kWater, 7);
  Redraw();
  ASSERT_EQ(block->numWaterVerts, 72);
  // Two separate cells need 2 * 6 * 6 = 72 vertices, and a build that has to grow adds 300 spare
  // ones.
  EXPECT_EQ(mesh->vertexCount(), 72 + 300);
  EXPECT_EQ(mesh->colors32.size(), 72u + 300);
  EXPECT_EQ(mesh->GetTriangles().size(), 2u * (72 + 300));

  w->Set(8, 1, 8, 0);
  Redraw();
  EXPECT_EQ(block->numWaterVerts, 36);
  EXPECT_EQ(mesh->vertexCount(), 72 + 300) << "rewritten in place";
  // Vertex 36 belonged to the second cell before it was removed.
  EXPECT_EQ(mesh->vertices[36], Vector3()) << "tail zeroed";

  // The sheet needs 3072 vertices, more than the 372 at hand, so the arrays grow again.
  w->Fill(0, 1, 0, 15, 1, 15, kWater, 7);
  Redraw();
  EXPECT_EQ(block->numWaterVerts, 6 * 2 * 256);  // a sheet: its top and bottom
  EXPECT_EQ(mesh->vertexCount(), 6 * 2 * 256 + 300);

  w->Fill(0, 1, 0, 15, 1, 15, 0);
  w->Set(0, 0, 0, kStone);  // the column stays
  Redraw();
  EXPECT_EQ(block->numWaterVerts, 0);
  EXPECT_TRUE(block->meshFilterWater) << "kept, emptied";
}

}  // namespace
}  // namespace vexel
