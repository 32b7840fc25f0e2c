/*
 * Maps a shape code to counts, side codes and geometry through arrays filled once in the
 * constructor. Rows hold only pointers into the built-in shapes and the class tables, so those
 * must live as long as the registry. Queries by code pass through one checked row lookup, which
 * yields null and logs an unknown value once; the face test then reads such a code as side code 0.
 * Resolve and CodeOf convert between codes and class plus rotation by arithmetic alone, so they
 * depend on the same group order as the constructor.
 */
#include "game/world/shapes/ShapeRegistry.h"

#include <string>

#include "engine/base/Log.h"
#include "game/world/shapes/BuiltInShapes.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

namespace {

// The full cube is drawn from the mesher's own faces: only its row is here.
constexpr SlotCounts kCubeVerts = {4, 4, 4, 4, 4, 4, 0};
// Six indexes are the two triangles of a quad; the inner slot of a cube is empty.
constexpr SlotCounts kCubeTris = {6, 6, 6, 6, 6, 6, 0};
constexpr SideCodes kCubeSides = {2, 2, 2, 2, 2, 2, 2};

// Holds the function that returns the table, not the table, so the list can be constexpr. A
// class's position below fixes its four codes, so reordering would change what the codes in
// existing maps mean.
struct TableClass {
  std::string_view name;
  const ShapeTable& (*table)();
};

// In code order.
constexpr std::array<TableClass, ShapeRegistry::kTableClassCount> kClasses = {{
    {"g6_wall", &g6_wall::table},
    {"g7_c", &g7_c::table},
    {"g8_c", &g8_c::table},
    {"g9", &g9::table},
    {"gA", &gA::table},
    {"gB", &gB::table},
    {"gC", &gC::table},
    {"gD", &gD::table},
    {"gE", &gE::table},
    {"gF", &gF::table},
    {"gG", &gG::table},
    {"gH", &gH::table},
    {"gI", &gI::table},
    {"gJ", &gJ::table},
    {"gK", &gK::table},
    {"gL", &gL::table},
    {"gM", &gM::table},
    {"gN", &gN::table},
    {"gO", &gO::table},
    {"gP", &gP::table},
}};

}  // namespace

// Lookups write to the reported flags without a lock, so all use must stay on one thread.
ShapeRegistry& ShapeRegistry::Get() {
  static ShapeRegistry registry;
  return registry;
}

// Must fill all 92 rows, because FindRow checks only the code and would hand out an unfilled row
// with null pointers.
ShapeRegistry::ShapeRegistry() {
  const BuiltInShapes& builtIn = BuiltInShapes::Get();
  // Stores addresses inside its argument, so it must never be given a temporary.
  auto rowOf = [](const ShapeRotation& r) { return Row{&r.geomNumVerts, &r.geomNumTris, &r.neighbor_has_side}; };
  rows_[0] = Row{&kCubeVerts, &kCubeTris, &kCubeSides};
  rows_[1] = rowOf(builtIn.g1);
  rows_[2] = rowOf(builtIn.g2);
  rows_[3] = rowOf(builtIn.g3);
  for (size_t k = 0; k < 4; ++k) {
    rows_[4 + k] = rowOf(builtIn.g4[k]);
    rows_[8 + k] = rowOf(builtIn.g5[k]);
    geomInfo_[k] = GeomInfo(builtIn.g4[k].indexes, builtIn.g4[k].points, builtIn.g4[k].uv);
    geomInfo_[4 + k] = GeomInfo(builtIn.g5[k].indexes, builtIn.g5[k].points, builtIn.g5[k].uv);
  }
  for (int k = 0; k < kTableClassCount; ++k) {
    const ShapeTable& table = *Table(k);
    for (int j = 0; j < 4; ++j) {
      // Asks by angle in group order, so j = 2 is 270 and j = 3 is 180.
      const ShapeRotation& r = table.rotation(kGroupAngles[static_cast<size_t>(j)]);
      // The last class, k = 19 with j = 3, gives 12 + 76 + 3 = 91, which is geometry entry 87, the
      // last of 88.
      const int code = kFirstTableCode + 4 * k + j;
      rows_[static_cast<size_t>(code)] = rowOf(r);
      geomInfo_[static_cast<size_t>(code - kFirstGeomInfoCode)] = GeomInfo(r.indexes, r.points, r.uv);
    }
  }
}

std::optional<ShapeCodeInfo> ShapeRegistry::Resolve(int code) {
  if (!IsShapeCode(code)) {
    ReportOnce(code, "names no shape");
    return std::nullopt;
  }
  ShapeCodeInfo info;
  if (code == 0) {
    info.shape = "cube";
  } else if (code <= 3) {
    static constexpr std::array<std::string_view, 3> kSlabs = {"g1", "g2", "g3"};
    info.shape = kSlabs[static_cast<size_t>(code - 1)];
  } else if (code < kFirstTableCode) {
    info.shape = code < 8 ? "g4" : "g5";
    // Both built-in groups start at a multiple of four, so one formula serves them: code 11 gives
    // 7 % 4 = 3, rotation 180.
    info.rotation = kGroupAngles[static_cast<size_t>((code - 4) % 4)];
  } else {
    // Code 58 is 46 past the first table code: 46 / 4 = 11 is gH, and the remainder 2 is rotation
    // 270.
    info.tableClass = (code - kFirstTableCode) / 4;
    info.shape = kClasses[static_cast<size_t>(info.tableClass)].name;
    info.rotation = kGroupAngles[static_cast<size_t>((code - kFirstTableCode) % 4)];
  }
  return info;
}

// The angle must match exactly: 360 or -90 gives -1, and nothing is logged.
int ShapeRegistry::CodeOf(int tableClass, int angle) {
  if (tableClass < 0 || tableClass >= kTableClassCount) return -1;
  for (int j = 0; j < 4; ++j) {
    if (kGroupAngles[static_cast<size_t>(j)] == angle) return kFirstTableCode + 4 * tableClass + j;
  }
  return -1;
}

std::string_view ShapeRegistry::ClassName(int tableClass) {
  if (tableClass < 0 || tableClass >= kTableClassCount) return {};
  return kClasses[static_cast<size_t>(tableClass)].name;
}

const ShapeTable* ShapeRegistry::Table(int tableClass) {
  if (tableClass < 0 || tableClass >= kTableClassCount) return nullptr;
  return &kClasses[static_cast<size_t>(tableClass)].table();
}

void ShapeRegistry::ReportOnce(int code, std::string_view what) {
  // Values outside a byte share the last flag, so after 256 is logged, -7 stays silent.
  const size_t slot = code >= 0 && code <= 255 ? static_cast<size_t>(code) : 256;
  if (reported_[slot]) return;
  reported_[slot] = true;
  engine::Log::Error("Shape code " + std::to_string(code) + " " + std::string(what));
}

const ShapeRegistry::Row* ShapeRegistry::FindRow(int code) {
  if (!IsShapeCode(code)) {
    ReportOnce(code, "names no shape");
    return nullptr;
  }
  return &rows_[static_cast<size_t>(code)];
}

const SlotCounts* ShapeRegistry::geomNumVerts(int code) {
  const Row* row = FindRow(code);
  return row ? row->verts : nullptr;
}

const SlotCounts* ShapeRegistry::geomNumTris(int code) {
  const Row* row = FindRow(code);
  return row ? row->tris : nullptr;
}

const SideCodes* ShapeRegistry::neighbor_has_side(int code) {
  const Row* row = FindRow(code);
  return row ? row->sides : nullptr;
}

GeomInfo* ShapeRegistry::geomInfo(int index) {
  if (index >= 0 && index < kGeomInfoCount) return &geomInfo_[static_cast<size_t>(index)];
  // Tests the range before adding, since INT_MAX + 4 would overflow. Index 197 is reported as code
  // 201, under the same flag that FindRow uses, so a code bad in both places makes one line.
  const bool byteCode = index >= -kFirstGeomInfoCode && index <= 255 - kFirstGeomInfoCode;
  ReportOnce(byteCode ? index + kFirstGeomInfoCode : -1, "has no geometry entry");
  return nullptr;
}

// Does not check `side`; the caller must. The 0 for an unknown code matches neither 1 nor 2 in
// FaceHidden.
int16_t ShapeRegistry::SideCode(int code, int side) {
  const Row* row = FindRow(code);
  return row ? (*row->sides)[static_cast<size_t>(side)] : int16_t{0};
}

bool ShapeRegistry::SideHidden(int side, int type, int code, const SideNeighbour& neighbour) {
  if (side < 0 || side >= ShapeSlot::kSides) {
    engine::Log::Error("ShapeRegistry::SideHidden: no side " + std::to_string(side));
    // False means the face is drawn.
    return false;
  }
  // Reads the neighbour's code for the same side number, not the opposite one. A half wall's right
  // side has 1 and a cube's right side 2, so a solid cube there hides the face.
  return FaceHidden(type, code, SideCode(code, side), neighbour, SideCode(neighbour.code, side));
}

}  // namespace vexel
