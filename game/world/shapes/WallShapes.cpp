// Full-height walls: half wall, wall corner, diagonal half block.
// All three turn by the plain rule.
#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector3;

namespace {

// Most mappings below shift a coordinate by h to cover one tile: x + h runs from 0 to 1, and y - h
// from -1 at the bottom to 0 at the top.
constexpr float h = 0.5f;

// A slab over the back half, z from -h to 0, at full height. It has no forward face, since its
// front lies on z = 0 inside the block and is therefore the inner one.
ShapeTable HalfWall() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, 0}, {h, h, 0}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, 0}, {-h, -h, 0}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, h, 0}, {h, -h, 0}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(p.z + h, p.y - h); }));
  // With -z, u falls from 0.5 at the back edge to 0 at z = 0. The right side uses z + h and covers
  // the same half of the tile in the opposite direction.
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, 0}, {-h, h, 0}, {-h, h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(-p.z, p.y - h); }));
  m.Add(ShapeSlot::inner, Face({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, {0, 0, 1},
                               [](Vector3 p) { return Uv8(h - p.x, p.y - h); }));
  m.sideCodes = {1, 1, 2, 0, 1, 1, 0};
  return BuildShapeTable("g6_wall", m);
}

// The slab of HalfWall plus an arm over x from -h to 0 that reaches the front. The quarter where x
// and z are both above 0 stays empty, and the two inner faces are its walls.
ShapeTable WallCorner() {
  ShapeModel m;
  // The L-shaped top and bottom are cut so that every triangle lies in the L.
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, h}, {0, h, h}, {0, h, 0}, {h, h, 0}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  // Lines from the first corner, (-h, -h) in x and z, to all the others stay inside the L. From
  // (h, 0) the line to (0, h) would cross the empty quarter.
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, 0}, {0, -h, 0}, {0, -h, h}, {-h, -h, h}},
                              {0, -1, 0}, [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.Add(ShapeSlot::forward, Face({{-h, -h, h}, {0, -h, h}, {0, h, h}, {-h, h, h}}, {0, 0, 1},
                                 [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(h - p.x, p.y - h); }));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, h, 0}, {h, -h, 0}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(h - p.z, p.y - h); }));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(p.z + h, p.y - h); }));
  m.Add(ShapeSlot::inner, Face({{0, -h, 0}, {h, -h, 0}, {h, h, 0}, {0, h, 0}}, {0, 0, 1},
                               [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  // At the edge shared with the other inner face, x = 0 and z = 0, both mappings give u = 0.5, so
  // the texture meets there without a jump.
  m.Add(ShapeSlot::inner, Face({{0, -h, 0}, {0, h, 0}, {0, h, h}, {0, -h, h}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(h - p.z, p.y - h); }));
  m.sideCodes = {1, 1, 2, 0, 0, 0, 0};
  return BuildShapeTable("g7_c", m);
}

// A prism with its right angle at the back left edge. Neither a forward nor a right face is added,
// because the slanted face from (-h, h) to (h, -h) in x and z closes both sides.
ShapeTable DiagonalHalfBlock() {
  ShapeModel m;
  // The tile lies a quarter turn round on every face of this block.
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, h}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(h - p.z, -(p.x + h)); }));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.z, -(p.x + h)); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(h - p.y, -(p.x + h)); }));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(h - p.y, p.z - h); }));
  // 0.71 is 1/sqrt(2) rounded. The face is about 1.41 wide, yet x - h still runs from -1 to 0
  // across it, so one tile is stretched over the whole slant.
  m.Add(ShapeSlot::inner, Face({{-h, -h, h}, {h, -h, -h}, {h, h, -h}, {-h, h, h}}, {0.71f, 0, 0.71f},
                               [](Vector3 p) { return Uv8(h - p.y, p.x - h); }));
  m.sideCodes = {0, 1, 2, 0, 2, 0, 0};
  return BuildShapeTable("g8_c", m);
}

}  // namespace

// Building on first use keeps the table independent of the order in which static objects of
// different source files are initialised.
const ShapeTable& g6_wall::table() {
  static const ShapeTable t = HalfWall();
  return t;
}

const ShapeTable& g7_c::table() {
  static const ShapeTable t = WallCorner();
  return t;
}

const ShapeTable& g8_c::table() {
  static const ShapeTable t = DiagonalHalfBlock();
  return t;
}

}  // namespace vexel
