// The twenty shape table classes: every rotation passes the table check
// against its solid, the counts and side codes are those of the
// descriptions, and each class departs from the rotation rule exactly where
// its description says.
#include <gtest/gtest.h>

#include "game/world/shapes/ShapeRegistry.h"
#include "game/world/shapes/ShapeTables.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace shape_testing;

// Half a cell: positions are taken about the cell centre, so the cell's corners lie at plus and
// minus h.
constexpr float h = 0.5f;
// Where the three-step stair breaks, close to 1/6. The steps meet at -e and e, which splits the
// cell roughly into thirds.
constexpr float e = 0.17f;

// One row of expectations for one class. The table is held as a function pointer, so listing a row
// does not yet call it. Each departure is written as RotationRuleDepartures spells it, with the
// slot number after the turn: "90 uv 3" means that the texture offsets in slot 3 of rotation 90
// differ from those of the face turned into it. An empty set demands that the plain rule holds
// throughout.
struct ClassCase {
  const char* name;
  const ShapeTable& (*table)();
  Solid inside;  // at rotation 0
  SlotCounts verts0;
  SlotCounts tris0;
  std::array<SideCodes, 4> sides;  // rotations 0, 90, 180, 270
  std::set<std::string> departures;
};

// gtest finds this through the argument's namespace when it prints a parameter; without it a
// failing case would show up as raw bytes instead of the class name.
void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.name; }

// Slot order in the count lists is up, down, forward, back, right, left, inner. A polygon of n
// vertices takes n - 2 triangles at three indices each: the stair's L-shaped side has 6 vertices
// and so 4 triangles, 12 indices. Side codes do not follow the faces slot for slot: the half wall
// has its full back face in slot 3, yet its code 2 stands at entry 2.
const std::vector<ClassCase>& Cases() {
  static const std::vector<ClassCase> cases = {
      {"g6_wall", &g6_wall::table, [](Vector3 p) { return p.z <= 0; },
       {4, 4, 0, 4, 4, 4, 4}, {6, 6, 0, 6, 6, 6, 6},
       {{{1, 1, 2, 0, 1, 1, 0}, {1, 1, 1, 1, 2, 0, 0}, {1, 1, 0, 2, 1, 1, 0}, {1, 1, 1, 1, 0, 2, 0}}}, {}},
      {"g7_c", &g7_c::table, [](Vector3 p) { return p.z <= 0 || p.x <= 0; },
       {6, 6, 4, 4, 4, 4, 8}, {12, 12, 6, 6, 6, 6, 12},
       {{{1, 1, 2, 0, 0, 0, 0}, {1, 1, 0, 0, 2, 0, 0}, {1, 1, 0, 2, 0, 0, 0}, {1, 1, 0, 0, 0, 2, 0}}}, {}},
      {"g8_c", &g8_c::table, [](Vector3 p) { return p.x + p.z <= 0; },
       {3, 3, 0, 4, 0, 4, 4}, {3, 3, 0, 6, 0, 6, 6},
       {{{0, 1, 2, 0, 2, 0, 0}, {0, 1, 0, 2, 2, 0, 0}, {0, 1, 0, 2, 0, 2, 0}, {0, 1, 2, 0, 0, 2, 0}}}, {}},
      {"g9", &g9::table, [](Vector3 p) { return p.y <= -0.25f - p.z / 2; },
       {0, 4, 0, 4, 3, 3, 4}, {0, 6, 0, 6, 3, 3, 6},
       {{{2, 0, 1, 0, 1, 1, 0}, {2, 0, 1, 1, 1, 0, 0}, {2, 0, 0, 1, 1, 1, 0}, {2, 0, 1, 1, 0, 1, 0}}}, {}},
      {"gA", &gA::table, [](Vector3 p) { return p.y <= 0.25f - p.z / 2; },
       {0, 4, 4, 4, 4, 4, 4}, {0, 6, 6, 6, 6, 6, 6},
       {{{2, 1, 2, 0, 1, 1, 1}, {2, 1, 1, 1, 2, 0, 1}, {2, 1, 0, 2, 1, 1, 1}, {2, 1, 1, 1, 0, 2, 1}}}, {}},
      {"gB", &gB::table, [](Vector3 p) { return p.x + 2 * p.z <= -0.5f; },
       {3, 3, 0, 4, 0, 4, 4}, {3, 3, 0, 6, 0, 6, 6},
       {{{0, 1, 2, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0, 0}, {0, 1, 0, 2, 0, 1, 1}, {0, 1, 1, 0, 0, 1, 0}}},
       {"90 sides", "180 sides", "270 sides"}},
      {"gC", &gC::table, [](Vector3 p) { return p.y <= 0 || p.z <= 0; },
       {4, 4, 4, 4, 6, 6, 8}, {6, 6, 6, 6, 12, 12, 12},
       {{{2, 0, 2, 0, 1, 1, 1}, {2, 0, 1, 1, 2, 0, 1}, {2, 0, 0, 2, 1, 1, 1}, {2, 0, 1, 1, 0, 2, 1}}}, {}},
      {"gD", &gD::table, [](Vector3 p) { return p.y >= 0 || p.z <= 0; },
       {4, 4, 4, 4, 6, 6, 8}, {6, 6, 6, 6, 12, 12, 12},
       {{{0, 2, 2, 0, 1, 1, 1}, {0, 2, 1, 1, 2, 0, 1}, {0, 2, 0, 2, 1, 1, 1}, {0, 2, 1, 1, 0, 2, 1}}}, {}},
      {"gE", &gE::table, [](Vector3 p) { return p.y <= -e || (p.y <= e && p.z <= e) || p.z <= -e; },
       {4, 4, 4, 4, 8, 8, 16}, {6, 6, 6, 6, 18, 18, 24},
       {{{2, 0, 2, 0, 1, 1, 1}, {2, 0, 1, 1, 2, 0, 1}, {2, 0, 0, 2, 1, 1, 1}, {2, 0, 1, 1, 0, 2, 1}}}, {}},
      {"gF", &gF::table, [](Vector3 p) { return p.y <= -p.z && p.y <= p.x; },
       {0, 4, 0, 3, 3, 0, 6}, {0, 6, 0, 3, 3, 0, 6},
       {{{2, 1, 1, 0, 0, 1, 1}, {2, 1, 1, 0, 1, 0, 1}, {2, 1, 0, 1, 1, 0, 1}, {2, 1, 0, 1, 0, 1, 1}}}, {}},
      {"gG", &gG::table, [](Vector3 p) { return p.y <= -p.z || p.y <= p.x; },
       {0, 4, 3, 4, 4, 3, 6}, {0, 6, 3, 6, 6, 3, 6},
       {{{2, 1, 1, 0, 0, 1, 0}, {2, 1, 1, 0, 1, 0, 0}, {2, 1, 0, 1, 1, 0, 0}, {2, 1, 0, 1, 0, 1, 0}}},
       // The full right face takes a new mapping once turned (now back, left, forward).
       {"90 uv 3", "180 uv 5", "270 uv 2"}},
  };
  return cases;
}

// gJ: inside the octagon of the stored corners.
bool InsideColumn(Vector3 p) {
  // The exact value would be 0.5 / sqrt(2), about 0.3536. The test solid has to use the rounded
  // 0.35 too, or its slanted sides would not coincide with the stored ones.
  const float d = 0.35f;
  const Vector2 corners[8] = {{-h, 0}, {-d, -d}, {0, -h}, {d, -d}, {h, 0}, {d, d}, {0, h}, {-d, d}};
  // The corners run round the octagon in one direction, with z kept in the y member, and the
  // modulo closes the ring. The cross product is then positive on the inner side: for the centre
  // and the first edge it is 0.35 * 0.5 = 0.175. Listing the corners the other way round would
  // flip every sign.
  for (int i = 0; i < 8; ++i) {
    Vector2 a = corners[i], b = corners[(i + 1) % 8];
    if ((b.x - a.x) * (p.z - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  // A point on an edge gives zero and counts as inside. The height is not looked at, since the
  // column fills the cell from bottom to top.
  return true;
}

// The bends: half the cell behind the diagonal wall, with the bevel strips
// and corner facets cut off.
bool InsideRightBend(Vector3 p) {
  // The limits 0.3 cut the upper and lower edge of the diagonal wall: on x = z they leave |y| <=
  // 0.3. The limits 1.3 cut the two corners far from the wall: (h, h, -h) gives 1.5 and is
  // outside, while (0.3, h, -h) gives just 1.3, so each facet starts 0.2 from its corner.
  return p.x >= p.z && -p.x + p.y + p.z <= 0.3f && -p.x - p.y + p.z <= 0.3f && p.x + p.y - p.z <= 1.3f &&
         p.x - p.y - p.z <= 1.3f;
}
// The right bend with x and y exchanged, term by term; a change to the limits of one has to be
// made in the other.
bool InsideUpwardBend(Vector3 p) {
  return p.y >= p.z && p.x - p.y + p.z <= 0.3f && -p.x - p.y + p.z <= 0.3f && p.x + p.y - p.z <= 1.3f &&
         -p.x + p.y - p.z <= 1.3f;
}
bool InsideDownwardBend(Vector3 p) { return InsideUpwardBend({p.x, -p.y, p.z}); }
// The right bend a quarter turn further.
bool InsideLeftBend(Vector3 p) { return InsideRightBend(RotatePoint(p, 270)); }

// Rows are laid out as in Cases(). The inner counts follow from the number of polygons: the column
// has 8 quads, so 32 vertices and 48 indices. A bend has 5 inner polygons, the wall, two strips
// and two facets, so its 18 vertices give 18 - 2 * 5 = 8 triangles, 24 indices.
const std::vector<ClassCase>& SecondHalfCases() {
  static const std::vector<ClassCase> cases = {
      {"gH", &gH::table, [](Vector3 p) { return !(p.x < 0 && p.y > 0 && p.z > 0); },
       {6, 4, 6, 4, 4, 6, 12}, {12, 6, 12, 6, 6, 12, 18},
       {{{2, 0, 1, 0, 0, 1, 0}, {2, 0, 1, 0, 1, 0, 0}, {2, 0, 0, 1, 1, 0, 0}, {2, 0, 0, 1, 0, 1, 0}}}, {}},
      {"gI", &gI::table, [](Vector3 p) { return p.x >= 0 && p.z <= 0; },
       {4, 4, 0, 4, 4, 0, 8}, {6, 6, 0, 6, 6, 0, 12},
       {{{0, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}}},
       {"90 sides", "270 sides"}},
      {"gJ", &gJ::table, InsideColumn,
       {8, 8, 0, 0, 0, 0, 32}, {18, 18, 0, 0, 0, 0, 48},
       {{{1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}}}, {}},
      {"gK", &gK::table, [](Vector3 p) { return std::fabs(p.x) + std::fabs(p.z) <= 0.8f; },
       {8, 8, 4, 4, 4, 4, 16}, {18, 18, 6, 6, 6, 6, 24},
       {{{1, 1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}}},
       // Mirrored once turned: forward, right and left at 90 (now right, back,
       // forward), right and left at 270 (now forward, back).
       {"90 uv 4", "90 uv 3", "90 uv 2", "270 uv 2", "270 uv 3"}},
      {"gL", &gL::table, [](Vector3 p) { return std::fabs(p.x) + std::fabs(p.y) <= 0.8f; },
       {4, 4, 8, 8, 4, 4, 16}, {6, 6, 18, 18, 6, 6, 24},
       {{{1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}}},
       // The right and left strips take the (y, z) mapping once turned.
       {"90 uv 3", "90 uv 2", "180 uv 5", "180 uv 4", "270 uv 2", "270 uv 3"}},
      {"gM", &gM::table, InsideRightBend,
       {4, 4, 0, 8, 8, 0, 18}, {6, 6, 0, 18, 18, 0, 24},
       {{{1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}}},
       {"90 uv 3", "180 uv 5", "270 uv 2"}},
      {"gN", &gN::table, InsideUpwardBend,
       {8, 0, 0, 8, 4, 4, 18}, {18, 0, 0, 18, 6, 6, 24},
       {{{0, 0, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 0}}}, {}},
      {"gO", &gO::table, InsideDownwardBend,
       {0, 8, 0, 8, 4, 4, 18}, {0, 18, 0, 18, 6, 6, 24},
       {{{0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 1, 0, 0, 0}, {0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 1, 0, 0, 0}}}, {}},
      {"gP", &gP::table, InsideLeftBend,
       {4, 4, 0, 8, 0, 8, 18}, {6, 6, 0, 18, 0, 18, 24},
       {{{1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}}}, {}},
  };
  return cases;
}

// Holds no state of its own; each test body runs once per row and reads its row through
// GetParam().
class ShapeClassTest : public ::testing::TestWithParam<ClassCase> {};

// The row gives the solid at rotation 0 only, while the check receives the whole table. Sound()
// lists all faults found in one message, so a single run shows everything wrong with a class.
TEST_P(ShapeClassTest, EveryRotationPassesTheTableCheck) {
  const ClassCase& c = GetParam();
  EXPECT_EQ(c.table().name(), c.name);
  EXPECT_TRUE(Sound(c.table(), c.inside));
}

// The arrays are compared whole, so a slot expected to be empty must really hold 0. Turned
// rotations are covered by the rotation rule test, which compares list lengths as well as
// contents.
TEST_P(ShapeClassTest, RotationZeroHasTheDescribedCounts) {
  const ShapeRotation& r = GetParam().table().rotation(0);
  EXPECT_EQ(r.geomNumVerts, GetParam().verts0);
  EXPECT_EQ(r.geomNumTris, GetParam().tris0);
}

// Relies on rotations() and kShapeAngles sharing the order 0, 90, 180, 270; the angle is used only
// for the message.
TEST_P(ShapeClassTest, SideCodesOfEveryRotation) {
  const ClassCase& c = GetParam();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.table().rotations()[i].neighbor_has_side, c.sides[i]) << "rotation " << kShapeAngles[i];
  }
}

// The sets must be equal, so a new departure fails and so does a listed one that has vanished.
// Vertices are compared by their place in the list, which means that reordering the vertices of
// one rotation alone also counts as a departure.
TEST_P(ShapeClassTest, DepartsFromTheRotationRuleOnlyWhereDescribed) {
  EXPECT_EQ(RotationRuleDepartures(GetParam().table()), GetParam().departures);
}

TEST_P(ShapeClassTest, BuiltOnceAndKept) {
  const ShapeTable& first = GetParam().table();
  // Addresses of the vertex storage, one per rotation and slot. Equal contents would not prove
  // anything here, as a rebuilt table would have them too.
  std::vector<const void*> arrays;
  for (const ShapeRotation& r : first.rotations())
    for (const auto& points : r.points) arrays.push_back(points.data());
  const ShapeTable& again = GetParam().table();
  std::vector<const void*> arraysAgain;
  for (const ShapeRotation& r : again.rotations())
    for (const auto& points : r.points) arraysAgain.push_back(points.data());
  EXPECT_EQ(arraysAgain, arrays) << "a second call must not rebuild the table";
  // The rows do not carry the registry's class number, so it is looked up by name.
  int tableClass = -1;
  for (int c = 0; c < ShapeRegistry::kTableClassCount; ++c)
    if (ShapeRegistry::ClassName(c) == GetParam().name) tableClass = c;
  EXPECT_EQ(ShapeRegistry::Table(tableClass), &first) << "the mesher's registry reads this very table";
}

// The prefixes keep the two instantiations of the one fixture apart. The last argument names each
// case after its class instead of its index; such names must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FirstHalf, ShapeClassTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(SecondHalf, ShapeClassTest, ::testing::ValuesIn(SecondHalfCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeTables, TurnedCornersAndSlots) {
  // The half wall's back face lies in slot left at 90, its corner
  // (-1/2, 1/2, -1/2) turned to (-1/2, 1/2, 1/2).
  const ShapeRotation& wall90 = g6_wall::table().rotation(90);
  // A quarter turn takes (x, y, z) to (z, y, -x), and VertexAt gives -1 when no vertex lies at the
  // point.
  EXPECT_GE(VertexAt(wall90, ShapeSlot::left, {-h, h, h}), 0);
  // The empty forward slot has moved to right, hence the 0 in the fifth place.
  EXPECT_EQ(wall90.geomNumVerts, (SlotCounts{4, 4, 4, 4, 0, 4, 4}));
  // The stair at 90: full tall face left, L-shaped faces forward and back.
  EXPECT_EQ(gC::table().rotation(90).geomNumVerts, (SlotCounts{4, 4, 6, 6, 4, 4, 8}));
  // The shallow ramp falls toward the right at 90.
  EXPECT_EQ(g9::table().rotation(90).geomNumVerts, (SlotCounts{0, 4, 3, 3, 0, 4, 4}));
  // Ramp corners and the wedge.
  EXPECT_EQ(gF::table().rotation(90).geomNumVerts, (SlotCounts{0, 4, 0, 3, 0, 3, 6}));
  EXPECT_EQ(gF::table().rotation(90).geomNumTris, (SlotCounts{0, 6, 0, 3, 0, 3, 6}));
  // Half a turn swaps forward with back and right with left: 3, 4, 4, 3 becomes 4, 3, 3, 4.
  EXPECT_EQ(gG::table().rotation(180).geomNumVerts, (SlotCounts{0, 4, 4, 3, 3, 4, 6}));
  EXPECT_EQ(gB::table().rotation(90).geomNumVerts, (SlotCounts{3, 3, 4, 0, 0, 4, 4}));
  EXPECT_EQ(gB::table().rotation(90).geomNumTris, (SlotCounts{3, 3, 6, 0, 0, 6, 6}));
  // The wedge's sloped face at 180, and its full face in forward.
  const ShapeRotation& wedge180 = gB::table().rotation(180);
  // At rotation 0 the sloped face is x + 2z = -1/2 with the outward normal (1, 0, 2); half a turn
  // negates x and z, and sqrt(5) is its length.
  EXPECT_TRUE(engine::math_testing::Near(wedge180.normals[ShapeSlot::inner][0],
                                         Vector3(-1, 0, -2) / std::sqrt(5.0f)));
  EXPECT_EQ(wedge180.geomNumVerts[ShapeSlot::forward], 4);
}

TEST(ShapeTables, StoredTextureOffsets) {
  const ShapeRotation& g9r = g9::table().rotation(0);
  // 1/8 in u is 0.124 in the shallow ramps and the wedge, -1/8 in v stays -0.125.
  EXPECT_TRUE(UvAt(g9r, ShapeSlot::down, {h, -h, -h}, {0, 0}));
  // UvAt compares to within 1e-6, so 0.125 would fail here.
  EXPECT_TRUE(UvAt(g9r, ShapeSlot::down, {-h, -h, -h}, {0.124f, 0}));
  EXPECT_TRUE(UvAt(g9r, ShapeSlot::down, {-h, -h, h}, {0.124f, -0.125f}));
  const ShapeRotation& wedge = gB::table().rotation(0);
  // The same corner column has u = 0.124 on the top face and 0 on the bottom face, as the two
  // mappings run in opposite directions along x.
  EXPECT_TRUE(UvAt(wedge, ShapeSlot::up, {-h, h, -h}, {0.124f, 0}));
  EXPECT_TRUE(UvAt(wedge, ShapeSlot::down, {-h, -h, -h}, {0, 0}));
  EXPECT_TRUE(UvAt(wedge, ShapeSlot::left, {-h, -h, 0}, {0.124f, -0.063f}));
  // The three-step stair's edges fall on thirds of the tile.
  const ShapeRotation& steps = gE::table().rotation(0);
  // Thirds of 1/8 are stored to three decimals: 0.042 and 0.083. Working the offset out from e
  // instead gives 0.33 / 8 = 0.04125, which is outside the tolerance.
  EXPECT_TRUE(UvAt(steps, ShapeSlot::up, {-h, h, -e}, {0, -0.042f}));
  EXPECT_TRUE(UvAt(steps, ShapeSlot::right, {h, e, e}, {0.083f, -0.083f}));
  // The half wall's half-deep faces take half the tile.
  const ShapeRotation& wall = g6_wall::table().rotation(0);
  // Half of 1/8 is 0.0625, stored as 0.063.
  EXPECT_TRUE(UvAt(wall, ShapeSlot::up, {-h, h, 0}, {0, -0.063f}));
  EXPECT_TRUE(UvAt(wall, ShapeSlot::left, {-h, -h, 0}, {0, -0.125f}));
  // On the left face u grows from 0 at z = 0 to 0.063 at the back edge, whereas the right face has
  // its 0 at the back edge.
  EXPECT_TRUE(UvAt(wall, ShapeSlot::left, {-h, -h, -h}, {0.063f, -0.125f}));
  EXPECT_TRUE(UvAt(wall, ShapeSlot::right, {h, -h, -h}, {0, -0.125f}));
}

TEST(ShapeTables, EveryWedgeUIsStoredAs0124NotAnEighth) {
  for (const ShapeRotation& r : gB::table().rotations()) {
    for (const auto& slot : r.uv) {
      // An exact comparison is enough to catch a plain eighth, because 0.125 has an exact float
      // value.
      for (Vector2 uv : slot) EXPECT_NE(uv.x, 0.125f);
    }
  }
}

TEST(ShapeTables, InnerCornerRightFaceTurnsItsTextureHalfATurnOnceRotated) {
  const ShapeTable& t = gG::table();
  EXPECT_TRUE(UvAt(t.rotation(0), ShapeSlot::right, {h, h, h}, {0, 0}));
  // The same corner at 90 lies at (1/2, 1/2, -1/2) in slot back.
  EXPECT_TRUE(UvAt(t.rotation(90), ShapeSlot::back, {h, h, -h}, {0.125f, -0.125f}));
  // Every corner: (u, v) at rotation 0 becomes (1/8 - u, -1/8 - v).
  const auto& uv0 = t.rotation(0).uv[ShapeSlot::right];
  for (int angle : {90, 180, 270}) {
    // The right face moves to back, left and forward in turn, the three slots listed as departures
    // in the gG row.
    const auto& uv = t.rotation(angle).uv[static_cast<size_t>(RotateSlot(ShapeSlot::right, angle))];
    // Stops the test before the loop, which uses one index for both lists.
    ASSERT_EQ(uv.size(), uv0.size());
    for (size_t i = 0; i < uv.size(); ++i) {
      // Turning keeps the vertex order, so corner i is the same corner in both rotations. For
      // example (0.125, 0) must become (0, -0.125).
      EXPECT_TRUE(Same(uv[i], {0.125f - uv0[i].x, -0.125f - uv0[i].y})) << angle << " corner " << i;
    }
  }
}

TEST(ShapeTables, UpperShallowRampRunsOnIntoALowerOneInFrontOfIt) {
  // Codes 28 and 24: the upper ramp's front face and the lower ramp's back
  // face (one cell further forward) lie on each other, and the slope has no step.
  auto corners = [](const ShapeRotation& r, int slot, float dz) {
    // A set of (x, y) pairs, so vertex order does not matter. The lower ramp stands one cell
    // further along z, and dz = 1 brings its back face from -1/2 to 1/2, the plane of the upper
    // ramp's front face.
    std::set<std::pair<float, float>> out;
    for (Vector3 p : r.points[static_cast<size_t>(slot)]) {
      EXPECT_FLOAT_EQ(p.z + dz, h);
      out.insert({p.x, p.y});
    }
    return out;
  };
  const ShapeRotation& upper = gA::table().rotation(0);
  const ShapeRotation& lower = g9::table().rotation(0);
  // Both faces span x from -1/2 to 1/2 and y from -1/2 to 0.
  EXPECT_EQ(corners(upper, ShapeSlot::forward, 0), corners(lower, ShapeSlot::back, 1));
  auto slopeHeight = [](const ShapeRotation& r, float z) {
    // Lies below the cell, whose lowest y is -1/2, and so marks an edge at which no vertex was
    // found.
    float y = -1;
    for (Vector3 p : r.points[ShapeSlot::inner]) {
      if (std::fabs(p.z - z) < 1e-6f) y = p.y;
    }
    return y;
  };
  // The surface falls from 1/2 to 0 across the upper ramp and from 0 to -1/2 across the lower one.
  EXPECT_FLOAT_EQ(slopeHeight(upper, -h), h);
  EXPECT_FLOAT_EQ(slopeHeight(upper, h), slopeHeight(lower, -h));
  EXPECT_FLOAT_EQ(slopeHeight(lower, h), -h);
}

TEST(ShapeTables, SlopesOfTheRampCornersShareNoVertex) {
  for (const ShapeTable* t : {&gF::table(), &gG::table()}) {
    // Two triangles with three vertices each. If they shared the edge where the slopes meet, there
    // would be 4 vertices for the same 6 indices, and each shared vertex could hold only one
    // normal for two slopes.
    EXPECT_EQ(t->rotation(0).geomNumVerts[ShapeSlot::inner], 6) << t->name();
    EXPECT_EQ(t->rotation(0).geomNumTris[ShapeSlot::inner], 6) << t->name();
  }
}

}  // namespace
}  // namespace vexel
