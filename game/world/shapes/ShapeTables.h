#pragma once
// The shape table classes: each holds one shaped block kind in four rotations,
// built the first time its table() is called and constant afterwards. Shape
// codes 12 to 91 name them, four codes a class (see ShapeRegistry).
#include "game/world/shapes/ShapeTable.h"

namespace vexel {

// Half wall: the back half of the cell, z <= 0 (codes 12 to 15).
class g6_wall {
 public:
  static const ShapeTable& table();
};
// Wall corner: the cell without its front-right quarter column (16 to 19).
class g7_c {
 public:
  static const ShapeTable& table();
};
// Diagonal half block: x + z <= 0 (20 to 23).
class g8_c {
 public:
  static const ShapeTable& table();
};
// Lower shallow ramp: y <= -1/4 - z/2 (24 to 27).
class g9 {
 public:
  static const ShapeTable& table();
};
// Upper shallow ramp: y <= 1/4 - z/2 (28 to 31).
class gA {
 public:
  static const ShapeTable& table();
};
// Shallow diagonal wedge: a full-height prism over a triangle with legs 1 and 1/2 (32 to 35).
class gB {
 public:
  static const ShapeTable& table();
};
// Stair: y <= 0 or z <= 0 (36 to 39).
class gC {
 public:
  static const ShapeTable& table();
};
// Upside-down stair: y >= 0 or z <= 0 (40 to 43).
class gD {
 public:
  static const ShapeTable& table();
};
// Three-step stair (44 to 47).
class gE {
 public:
  static const ShapeTable& table();
};
// Outer ramp corner: y <= -z and y <= x (48 to 51).
class gF {
 public:
  static const ShapeTable& table();
};
// Inner ramp corner: y <= -z or y <= x (52 to 55).
class gG {
 public:
  static const ShapeTable& table();
};

// Notched cube: the cell without its upper front-left octant (56 to 59).
class gH {
 public:
  static const ShapeTable& table();
};
// Quarter post: the full-height back-right quarter, x >= 0 and z <= 0 (60 to 63).
class gI {
 public:
  static const ShapeTable& table();
};
// Octagonal column: a full-height prism over a regular octagon of radius 1/2 (64 to 67).
class gJ {
 public:
  static const ShapeTable& table();
};
// Upright beam: the cell with its four vertical edges bevelled (68 to 71).
class gK {
 public:
  static const ShapeTable& table();
};
// Level beam: the cell with its four edges along z bevelled (72 to 75).
class gL {
 public:
  static const ShapeTable& table();
};
// Right beam bend: back face to right face, the half x >= z (76 to 79).
class gM {
 public:
  static const ShapeTable& table();
};
// Upward beam bend: back face to top face, the half y >= z (80 to 83).
class gN {
 public:
  static const ShapeTable& table();
};
// Downward beam bend: back face to bottom face, the half y <= -z (84 to 87).
class gO {
 public:
  static const ShapeTable& table();
};
// Left beam bend: back face to left face, the half x <= -z (88 to 91).
class gP {
 public:
  static const ShapeTable& table();
};

}  // namespace vexel
