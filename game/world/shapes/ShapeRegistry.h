#pragma once
// Shape codes, the data byte of a non-water cell: 0 the full cube, 1 to 11 the
// built-in shapes, 12 to 91 the shape table classes, four codes a class in the
// order rotation 0, 90, 270, 180. The registry holds per code the counts, the
// neighbour side codes and (codes 4 to 91) the geometry the chunk mesher
// reads; every row points at the tables' own arrays.
//
// Codes come from map files: every lookup is checked, and a code with no
// shape (92 to 255, or anything outside a byte) gets null and an error logged
// once for that value, so that a bad map does not flood the log.
#include <array>
#include <optional>
#include <string_view>

#include "game/world/shapes/GeomInfo.h"
#include "game/world/shapes/ShapeTable.h"

namespace vexel {

// What a shape code names.
struct ShapeCodeInfo {
  // "cube", "g1" to "g5" for the built-in shapes, else the table class.
  std::string_view shape;
  int rotation = 0;     // 0, 90, 180 or 270
  int tableClass = -1;  // 0 (g6_wall) to 19 (gP); -1 for codes 0 to 11
};

// The neighbour of a shaped cell's side, as the mesher finds it.
struct SideNeighbour {
  bool inWorld = false;
  int type = 0;      // block type
  int code = 0;      // shape code (its data byte)
  int drawType = 0;  // the block type's draw type: 0 solid, 1 transparent, 2 water, 3 lava, 4 none
};

class ShapeRegistry {
 public:
  static constexpr int kCodeCount = 92;
  static constexpr int kFirstTableCode = 12;
  static constexpr int kFirstGeomInfoCode = 4;
  static constexpr int kGeomInfoCount = 88;
  static constexpr int kTableClassCount = 20;
  static constexpr int kDrawSolid = 0;
  static constexpr int kDrawNone = 4;

  // The shared registry, built on first use on the thread that builds chunk
  // meshes. Another instance shares the tables but keeps its own normals and
  // its own memory of reported codes.
  static ShapeRegistry& Get();
  ShapeRegistry();

  static bool IsShapeCode(int code) { return code >= 0 && code < kCodeCount; }
  // The class and rotation a code names; none (logged) when it names no shape.
  std::optional<ShapeCodeInfo> Resolve(int code);
  // The code of a table class (0 to 19) in a rotation; -1 when either is bad.
  static int CodeOf(int tableClass, int angle);
  static std::string_view ClassName(int tableClass);
  // The class's table; null when the class is out of range.
  static const ShapeTable* Table(int tableClass);

  // Rows by shape code 0 to 91; null when the code has no shape.
  const SlotCounts* geomNumVerts(int code);
  const SlotCounts* geomNumTris(int code);
  const SideCodes* neighbor_has_side(int code);
  // By entry index = shape code - 4 (codes 4 to 91); null when out of range.
  // The normals are derived on the entry's first draw (GeomInfo::CalcNormals).
  GeomInfo* geomInfo(int index);

  // The face-hiding rule of the chunk mesher: whether it leaves out a face of
  // a cell of block type `type` and shape code `code`, `own` and `other` being
  // the side codes of the cell and of its neighbour in that face's direction
  // (0 for a code with no shape). Outside the world always; else the
  // neighbour must be of the same type or solid, and then: both side codes 2
  // and the neighbour drawn; or the same shape code and the own side code 1;
  // or the neighbour's 2 and the own 1.
  static bool FaceHidden(int type, int code, int own, const SideNeighbour& neighbour, int other) {
    if (!neighbour.inWorld) return true;
    if (type == 0) return false;
    if (neighbour.type != type && neighbour.drawType != kDrawSolid) return false;
    if (neighbour.drawType != kDrawNone && other == 2 && own == 2) return true;
    if (neighbour.code == code && own == 1) return true;
    return other == 2 && own == 1;
  }
  // FaceHidden for face `side` (0 to 5), with both side codes read from the registry.
  bool SideHidden(int side, int type, int code, const SideNeighbour& neighbour);

 private:
  struct Row {
    const SlotCounts* verts = nullptr;
    const SlotCounts* tris = nullptr;
    const SideCodes* sides = nullptr;
  };

  // Null and an error once per value when `code` has no shape.
  const Row* FindRow(int code);
  void ReportOnce(int code, std::string_view what);
  int16_t SideCode(int code, int side);

  std::array<Row, kCodeCount> rows_{};
  std::array<GeomInfo, kGeomInfoCount> geomInfo_{};
  std::array<bool, 257> reported_{};  // codes 0 to 255, then every other value
};

}  // namespace vexel
