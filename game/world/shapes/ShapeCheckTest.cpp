// The table check must catch each kind of slip a table can carry: a fault
// planted in a sound table is reported, and the sound table is not.
#include <gtest/gtest.h>

#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeCheck.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;

// Has no cell bounds of its own, because the checker tests those before it asks.
bool HalfWallSolid(Vector3 p) { return p.z <= 0; }

// One test case: a change made to a sound rotation and the words its fault must contain.
struct Plant {
  const char* name;
  std::function<void(ShapeRotation&)> plant;
  const char* expected;  // part of the fault text
};

// GoogleTest finds this by overload and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const Plant& p, std::ostream* os) { *os << p.name; }

class ShapeCheckFaultTest : public ::testing::TestWithParam<Plant> {};

// Comparing one string with "" makes a failed test print the faults themselves.
std::string Joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& f : faults) out += f + "\n";
  return out;
}

TEST(ShapeCheck, SoundTableHasNoFault) {
  ShapeCheckOptions options;
  options.inside = HalfWallSolid;
  EXPECT_EQ(Joined(CheckShapeTable(g6_wall::table(), options)), "");
}

TEST_P(ShapeCheckFaultTest, ReportsThePlantedFault) {
  // A copy, so that the planted fault stays out of the shared table and the next case starts
  // sound. At 90 the check must also turn its probes back to rotation 0.
  ShapeRotation r = g6_wall::table().rotation(90);
  GetParam().plant(r);
  ShapeCheckOptions options;
  options.inside = HalfWallSolid;
  std::string faults = Joined(CheckShapeRotation(r, 90, options));
  // Looks for the expected words anywhere, since one slip often raises further faults, such as an
  // open surface after a bad index.
  EXPECT_NE(faults.find(GetParam().expected), std::string::npos) << faults;
  EXPECT_NE(faults.find("rotation 90"), std::string::npos) << faults;
}

const ShapeFace& BackOfWall() {
  static const ShapeFace face = [] {
    // Corners run so that the triangles below face -z: for 0, 1, 2 the edges (0, 1, 0) and (1, 1,
    // 0) have the cross product (0, 0, -1). The uv are mere fillers, as the case using this face
    // copies only corners and normals.
    ShapeFace f = Face({{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},
                       {0, 0, -1}, [](Vector3) { return ExactUv{}; });
    f.triangles = {0, 1, 2, 0, 2, 3};
    return f;
  }();
  return face;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShapeCheckFaultTest,
    ::testing::Values(
        Plant{"VertexCount", [](ShapeRotation& r) { r.geomNumVerts[ShapeSlot::left] = 3; }, "vertex count 3"},
        Plant{"IndexCount", [](ShapeRotation& r) { r.geomNumTris[ShapeSlot::up] = 3; }, "index count 3"},
        Plant{"PartTriangle",
              [](ShapeRotation& r) {
                r.indexes[ShapeSlot::up].pop_back();
                // The count follows the shortened list, so the count check stays quiet and the
                // rule of three has to speak.
                r.geomNumTris[ShapeSlot::up] = 5;
              },
              "is not triangles"},
        Plant{"IndexOutOfRange", [](ShapeRotation& r) { r.indexes[ShapeSlot::inner][2] = 4; }, "missing vertex"},
        Plant{"NegativeIndex", [](ShapeRotation& r) { r.indexes[ShapeSlot::inner][0] = -1; }, "missing vertex"},
        Plant{"UnusedVertex",
              [](ShapeRotation& r) {
                // The extra vertex gets its normal, uv and count too, so that all lengths agree
                // and being in no triangle is its only fault.
                r.points[ShapeSlot::inner].push_back({0, 0, 0});
                r.normals[ShapeSlot::inner].push_back({1, 0, 0});
                r.uv[ShapeSlot::inner].push_back({0, 0});
                r.geomNumVerts[ShapeSlot::inner] += 1;
              },
              "in no triangle"},
        Plant{"Degenerate",
              [](ShapeRotation& r) {
                auto& i = r.indexes[ShapeSlot::up];
                // Two equal corners make one edge vector the same as the other, and their cross
                // product is zero.
                i[2] = i[1];
              },
              "degenerate"},
        Plant{"FlippedTriangle",
              [](ShapeRotation& r) { std::swap(r.indexes[ShapeSlot::inner][1], r.indexes[ShapeSlot::inner][2]); },
              "winds against its stored normal"},
        Plant{"FlippedSideTriangle",
              [](ShapeRotation& r) { std::swap(r.indexes[ShapeSlot::left][1], r.indexes[ShapeSlot::left][2]); },
              "does not face the slot's side"},
        Plant{"OffPlane", [](ShapeRotation& r) { r.points[ShapeSlot::up][0].y = 0.4f; }, "not in the side plane"},
        Plant{"OutsideCell", [](ShapeRotation& r) { r.points[ShapeSlot::inner][0].x = 0.6f; }, "outside the cell"},
        Plant{"UvOutsideTile", [](ShapeRotation& r) { r.uv[ShapeSlot::forward][1] = {0.13f, 0}; }, "outside the tile"},
        Plant{"UvAbove", [](ShapeRotation& r) { r.uv[ShapeSlot::forward][1] = {0, 0.01f}; }, "outside the tile"},
        Plant{"MissingUv", [](ShapeRotation& r) { r.uv[ShapeSlot::forward].pop_back(); }, "3 uv for 4 vertices"},
        Plant{"MissingNormal", [](ShapeRotation& r) { r.normals[ShapeSlot::down].clear(); },
              "0 normals for 4 vertices"},
        Plant{"SideCode", [](ShapeRotation& r) { r.neighbor_has_side[ShapeSlot::back] = 3; }, "side code 3"},
        Plant{"MissingFace",
              [](ShapeRotation& r) {
                // Emptying every array and both counts leaves the slot consistent in itself. Only
                // the area sum can show the loss: this face covers half a cell side, so a vector
                // of length 0.5 remains.
                r.points[ShapeSlot::forward].clear();
                r.normals[ShapeSlot::forward].clear();
                r.uv[ShapeSlot::forward].clear();
                r.indexes[ShapeSlot::forward].clear();
                r.geomNumVerts[ShapeSlot::forward] = r.geomNumTris[ShapeSlot::forward] = 0;
              },
              "not closed"},
        // Rotation 0's back face left unturned: it lies in the side plane of
        // no slot it could be in, and no solid is behind it.
        Plant{"FaceNotOnTheSolid",
              [](ShapeRotation& r) {
                // The face spans x from -0.5 to 0.5, but the wall turned by 90 fills only half of
                // that range, so some probes step back into open space.
                const ShapeFace& f = BackOfWall();
                r.points[ShapeSlot::left] = f.corners;
                // The normals go with the corners; the old ones would point along another axis and
                // add a winding fault.
                r.normals[ShapeSlot::left] = f.normals;
              },
              "has no solid behind it"},
        // The half wall's top cut along the other diagonal still lies on the
        // top; one triangle reaching beyond the wall's edge does not.
        Plant{"TriangleOverTheEdge",
              [](ShapeRotation& r) {
                auto& up = r.points[ShapeSlot::up];
                // The corner stays inside the cell and in the plane y = 0.5, so the position
                // checks accept it and the probes have to find it.
                up[1] = {0.5f, 0.5f, 0.5f};  // one corner pulled out of the wall's top
              },
              "has no solid behind it"},
        Plant{"InnerFaceTurnedInward",
              [](ShapeRotation& r) {
                // Normals and winding are turned together, so they still agree with each other and
                // only the solid can tell that the face is inside out.
                for (auto& n : r.normals[ShapeSlot::inner]) n = -n;
                auto& i = r.indexes[ShapeSlot::inner];
                // Swapping the last two corners negates the cross product and so turns the
                // triangle over.
                for (size_t t = 0; t + 2 < i.size(); t += 3) std::swap(i[t + 1], i[t + 2]);
              },
              "faces into the solid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeCheck, BuiltInStyleMissingNormalsAreAllowedWhenNotRequired) {
  ShapeRotation r = g6_wall::table().rotation(0);
  // Clears the slots one by one, keeping the counts and the other arrays as they were.
  for (auto& n : r.normals) n.clear();
  ShapeCheckOptions options;
  options.normalsRequired = false;
  EXPECT_EQ(Joined(CheckShapeRotation(r, 0, options)), "");
  // The same rotation must now fail, which shows that the option and not the data made it pass.
  options.normalsRequired = true;
  EXPECT_NE(Joined(CheckShapeRotation(r, 0, options)), "");
}

}  // namespace
}  // namespace vexel
