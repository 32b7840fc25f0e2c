#pragma once
// Chunk vertex light: the block light levels baked into the vertex colours of
// a column's meshes. Solid faces are smoothly shaded (each corner mixes three
// cells) and turned towards or away from a fixed sun; the lowest graphics
// quality shades them flat.
//
// A rebuild first copies the four light levels of its box and a one-cell
// border into one dense array (Snapshot), so that each face reads its eight
// neighbours there with one index each; a cell beyond it is read from the
// world's layers. A lighter belongs to one thread; the layers are only read.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/world/CellCoords.h"
#include "game/world/shapes/ShapeRegistry.h"

namespace vexel {

class WorldCubes;

class ChunkLighter {
 public:
  static constexpr engine::Vector3 sunDef{-0.3481553f, -0.8703883f, -0.3481553f};

  // The world read, the quality (0: flat, no sun turn) and the sun's colour.
  void Set(const WorldCubes* world, int quality, const engine::Color& sun);
  // Copies the levels of `box` (cut to the world) and its border; Release()
  // goes back to reading the world itself.
  void Snapshot(const map::CellBox& box);
  void Release() { nx_ = ny_ = nz_ = 0; }
  // Cells the copy's buffer holds: at most twice the last copy's or the tallest column's.
  size_t heldCells() const { return levels_.size(); }
  // Room LightFaces keeps for sorting faces by side, whatever the list's length.
  size_t heldFaceRoom() const { return sideFaces_.size(); }

  // The light of the cell at `pos` for a face with `normal`.
  engine::Color32 Flat(const engine::Vector3& pos, const engine::Vector3& normal);
  // The four corner colours of a face whose front cell is at `pos`.
  const std::array<engine::Color32, 4>& Smooth(const engine::Vector3& pos, const engine::Vector3& normal);

  // One channel of a corner from its three samples: their mean in floats (by
  // 0.33, as the light always had it) as a byte, and the same from a table of
  // sums; the two agree for every input.
  static uint8_t CornerChannelInFloats(uint8_t x, uint8_t y, uint8_t z);
  static uint8_t CornerChannel(uint8_t x, uint8_t y, uint8_t z);

  // Solid meshes: every quad and lone triangle of the index list up to its
  // zeroed tail, read as if the list went on with zeros. Returns the index
  // position the walk relied on: a list longer than it is lit the same.
  size_t LightSolid(std::span<const engine::Vector3> vertices, std::span<const engine::Vector3> normals,
                    std::span<const int32_t> triangles, const engine::Vector3& origin,
                    std::span<engine::Color32> colours);
  // Solid meshes from the faces their build pass wrote (GeometryGenerator::
  // Faces, given as its parts), with the vertices and normals that pass
  // wrote: plain cube faces lit straight from their cell and side, shaped
  // cells from what the lighter learnt of their shape from its first cell
  // (walked as LightSolid walks them where their indexes differ from it);
  // the same colours.
  // False where the faces cannot stand for the mesh: the lowest quality,
  // another origin, or more than the mesh holds; colours already written
  // are then to be written over (LightSolid). `reach`
  // as LightSolid returns it.
  bool LightFaces(std::span<const uint32_t> faces, int faceVerts, int faceIndexes, bool whole,
                  const engine::Vector3& faceOrigin, std::span<const engine::Vector3> vertices,
                  std::span<const engine::Vector3> normals, std::span<const int32_t> triangles,
                  const engine::Vector3& origin, std::span<engine::Color32> colours, size_t* reach = nullptr);
  // Transparent meshes: each of the first `used` vertices by the cell it faces.
  void LightTransparent(std::span<const engine::Vector3> vertices, std::span<const engine::Vector3> normals,
                        size_t used, const engine::Vector3& origin, std::span<engine::Color32> colours);
  // Water meshes: six vertices a face, one colour each.
  void LightWater(std::span<const engine::Vector3> vertices, std::span<const engine::Vector3> normals, size_t used,
                  const engine::Vector3& origin, std::span<engine::Color32> colours);

 private:
  // Colour channels by sun and coloured level, for one face direction.
  struct Table {
    float toSun = 0;
    bool turned = false;  // by toSun
    std::array<std::array<std::array<uint8_t, 16>, 16>, 3> channels{};
    uint16_t lastLevels = 0xFFFF;  // all eight samples of a face alike: its corner
    engine::Color32 lastCorner;
    // A sample's channels as Corners adds them (16 bits each), for the levels
    // of sun alone, which most samples of a terrain are.
    std::array<uint64_t, 16> sunOnly{};
    // Smoothly lit corners of samples of sun alone, by their three levels
    // (along A | along B << 4 | diagonal << 8), filled as met: 0 not yet
    // (a corner's alpha is never 0). Made for the tables of face slots.
    std::unique_ptr<uint32_t[]> corners;
  };
  static constexpr size_t kSunCorners = 4096;
  static constexpr size_t kTables = 48;
  // Cells the copy's buffer keeps whatever the box: the copy of the tallest column.
  static constexpr size_t kCellsKept = 18 * 257 * 18;

  // Levels packed: sun in bits 0-3, red 4-7, green 8-11, blue 12-15; 0 outside the world.
  uint16_t Levels(int x, int y, int z) const;
  uint16_t WorldLevels(int x, int y, int z) const;
  engine::Color32 FlatHere(const engine::Vector3& pos, const engine::Vector3& normal);
  bool InSnapshot(int x, int y, int z) const {
    return static_cast<unsigned>(x - ox_) < static_cast<unsigned>(nx_) &&
           static_cast<unsigned>(y - oy_) < static_cast<unsigned>(ny_) &&
           static_cast<unsigned>(z - oz_) < static_cast<unsigned>(nz_);
  }
  size_t Index(int x, int y, int z) const {
    return (static_cast<size_t>(y - oy_) * static_cast<size_t>(nz_) + static_cast<size_t>(z - oz_)) *
               static_cast<size_t>(nx_) +
           static_cast<size_t>(x - ox_);
  }
  static engine::Color32 Light(uint16_t levels, const Table& t) {
    const size_t sun = levels & 15u;
    return {t.channels[0][sun][(levels >> 4) & 15u], t.channels[1][sun][(levels >> 8) & 15u],
            t.channels[2][sun][levels >> 12], 255};
  }
  static uint64_t Packed(uint16_t levels, const Table& t) {
    const engine::Color32 c = Light(levels, t);
    return c.r | static_cast<uint64_t>(c.g) << 16 | static_cast<uint64_t>(c.b) << 32;
  }
  // The eight in-plane neighbours of a cube face's front cell `at` (from
  // whole coordinates) when all lie in the copy, in Smooth's order for the face slot.
  bool CubeFaceLevels(const std::array<int, 4>& at, size_t slot, std::array<uint16_t, 9>& level) const;
  // Per face slot (normal axis and B's sign, as axis_): the copy offsets of
  // level[0..8], and per axis the front cells (lo + 0 .. span - 1, copy
  // coordinates) whose neighbours all lie in the copy.
  struct FaceSlot {
    std::array<ptrdiff_t, 9> offsets{};
    std::array<int, 3> lo{};
    std::array<unsigned, 3> span{};
  };
  void PrepareFaceSlots();
  // The table of a face slot for a face turned `toSun` from the sun.
  Table* SlotTable(size_t slot, float toSun) {
    Table* table = axis_[slot];
    if (!table || table->toSun != toSun) {
      table = axis_[slot] = &TableFor(toSun);
      if (!table->corners) table->corners = std::make_unique<uint32_t[]>(kSunCorners);
    }
    return table;
  }
  // A corner of samples of sun alone, the first time its levels are met.
  [[gnu::noinline, gnu::cold]] static uint32_t SunCorner(Table& table, size_t levels);
  // The four corners of a face into `out` from the levels of its eight
  // neighbours (as Corners numbers them) where all are of sun alone; false
  // (nothing written) otherwise.
  // `known` is the table's corners, held by the caller.
  [[gnu::always_inline]] static bool SunCorners(Table& table, const uint32_t* known, unsigned l0, unsigned l1,
                                                unsigned l2, unsigned l3, unsigned l5, unsigned l6, unsigned l7,
                                                unsigned l8, engine::Color32* out) {
    if ((l0 | l1 | l2 | l3 | l5 | l6 | l7 | l8) >= 16 || !known) return false;
    auto corner = [&](unsigned alongA, unsigned alongB, unsigned diagonal) {
      const size_t i = alongA | alongB << 4 | diagonal << 8;
      const uint32_t c = known[i];
      return c != 0 ? c : SunCorner(table, i);
    };
    // Corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +) along A and B.
    const std::array<uint32_t, 4> words = {corner(l1, l3, l0), corner(l7, l3, l6), corner(l7, l5, l8),
                                           corner(l1, l5, l2)};
    std::memcpy(static_cast<void*>(out), words.data(), sizeof(words));
    return true;
  }
  // The corners of a face from its eight neighbours' levels (level[4] unread).
  const std::array<engine::Color32, 4>& Corners(std::array<uint16_t, 9>& level, Table& table);
  // What the walk reads and writes for the faces of one shaped cell, learnt
  // per code and mask from the first cell of it. A pass writes every cell of
  // a code and mask alike (the shape's points plus the cell's base): later
  // cells are trusted to be their shape, as plain faces are, and only their
  // indexes (which the walk follows) are checked; a cell whose indexes differ
  // is walked. Points are kept less the cell's base, where they are exact.
  struct ShapeLight {
    enum class State : uint8_t { kUnknown, kUsable, kWalk };
    // Faces too near a half way for the learnt middle to round as the cell's own: walked.
    enum Kind : uint8_t { kAxisQuad, kFlatQuad, kFlatTriangle, kWalkQuad, kWalkTriangle };
    struct Face {
      uint32_t at = 0;   // first index, from the cell's
      Kind kind = kAxisQuad;
      uint8_t slot = 0;  // of an axis quad
      uint8_t ties = 0;  // axes whose front cell is a half way: taken by the parity of floor[axis] + cell
      std::array<int8_t, 3> floor{};
      float toSun = 0;
      uint32_t cells = 0;  // its first cell read: nine per parity case of an axis quad, one flat
    };
    // An axis quad lit as a plain cube face of its side is: its own four
    // vertices from `vertex` on (in corner order, no other face's), no half
    // way to round, its side's normal; its front cell is cells[cell].
    struct SideQuad {
      uint32_t vertex = 0, cell = 0;
      uint8_t side = 0;
    };
    State state = State::kUnknown;
    uint32_t verts = 0, indexes = 0;
    uint32_t lastAt = 0;  // of the last face in index order
    std::vector<SideQuad> sideQuads;  // not in faces
    bool looksPast = false;  // the last face is a triangle: the walk compares the next index
    bool exact = false;      // every point of the first cell a multiple of 2^-10 (base + point stays exact)
    std::vector<int32_t> rel;    // indexes from the cell's first vertex
    std::vector<float> points;   // three per vertex, less the cell's base
    std::vector<engine::Vector3> normals;
    std::vector<Face> faces;
    std::vector<std::array<int8_t, 3>> cells;  // from the cell
    std::array<int, 3> lo{}, hi{};             // of cells
    ptrdiff_t stepY = -1, stepZ = -1;          // of offsets
    std::vector<ptrdiff_t> offsets;            // cells in the copy
  };
  static constexpr uint32_t kShapeVerts = 1024, kShapeIndexes = 4096;
  static constexpr uint32_t kShapeKeys = ShapeRegistry::kCodeCount * 64;
  // Bytes all learnt shapes may hold; shapes met after are walked.
  static constexpr size_t kLearntBytes = size_t{4} << 20;
  void LearnShape(ShapeLight& s, const engine::Vector3* v, const engine::Vector3* n, const int32_t* tri, size_t vertex,
                  const engine::Vector3& base);
  // The steps of LearnShape, in order; inline so that they stay in its body.
  static inline bool ReadShapePoints(ShapeLight& s, const engine::Vector3* v, const engine::Vector3* n,
                                     const int32_t* tri, size_t vertex, const engine::Vector3& base);
  static inline bool SplitShapeFaces(ShapeLight& s);
  static inline bool FlatFace(ShapeLight& s, ShapeLight::Face& f, const std::array<double, 3>& d);
  static inline void LearnQuad(ShapeLight& s, ShapeLight::Face& f, int32_t e, int32_t h);
  static inline void AxisQuadCells(ShapeLight& s, const ShapeLight::Face& f, const std::array<double, 3>& d, size_t a,
                                   size_t b, float bs);
  static inline void TakeSideQuads(ShapeLight& s);
  static inline void BoundShapeCells(ShapeLight& s);
  // A shaped cell lit from its code's learnt faces; false (nothing written) where it must be walked.
  bool LightShape(uint32_t entry, uint32_t verts, uint32_t indexes, uint32_t shape, size_t vertex, size_t index,
                  std::span<const engine::Vector3> v, std::span<const engine::Vector3> n,
                  std::span<const int32_t> tri, const engine::Vector3& origin, std::span<engine::Color32> colours,
                  size_t& reach);
  // One quad (six indexes from j) or triangle (three) as the walk lights it.
  void WalkQuad(std::span<const engine::Vector3> v, const engine::Vector3& nE, std::span<const int32_t> tri, size_t j,
                const engine::Vector3& origin, std::span<engine::Color32> colours);
  void WalkTriangle(std::span<const engine::Vector3> v, const engine::Vector3& nE, std::span<const int32_t> tri,
                    size_t j, const engine::Vector3& origin, std::span<engine::Color32> colours);
  // The table a flat-lit face turned `toSun` takes.
  Table& FlatTable(float toSun);
  // LightSolid's walk over the index list from `from` until `to` or the zeroed tail.
  size_t Walk(std::span<const engine::Vector3> vertices, std::span<const engine::Vector3> normals,
              std::span<const int32_t> triangles, size_t from, size_t to, const engine::Vector3& origin,
              std::span<engine::Color32> colours);
  Table& Make(float toSun, bool turned);
  Table& TableFor(float toSun);
  // recent_'s slot for a turn: faces of many directions take turns.
  static size_t RecentSlot(float toSun) { return (std::bit_cast<uint32_t>(toSun) * 2654435761u) >> 22; }
  // Channels of the sun not turned: transparent and water faces.
  const Table& Plain();

  const WorldCubes* world_ = nullptr;
  int quality_ = -1;
  engine::Color sun_{-1, -1, -1, -1};
  std::vector<Table> tables_;
  std::array<Table*, 1024> recent_{};  // by the bits of toSun
  std::array<Table*, 6> axis_{};  // by face axis and sign
  const Table* plain_ = nullptr;
  std::vector<uint16_t> levels_;
  int ox_ = 0, oy_ = 0, oz_ = 0, nx_ = 0, ny_ = 0, nz_ = 0;
  std::array<FaceSlot, 6> faceSlots_{};
  std::array<engine::Color32, 4> corners_{};
  std::vector<std::unique_ptr<ShapeLight>> shapes_;  // by code << 6 | mask
  size_t learntBytes_ = 0;
  // Faces lit as a plain cube face of their side is: per side a run of
  // vertex << 32 | front cell in the copy, lit a side at a time (its steps
  // and table held throughout) when one fills and at the end of the list.
  // The runs are lit at the start of each block of kSideBlock entries, whose
  // plain faces then go in without a look at the room: a run's room is
  // kSideRun, of which the faces of shaped cells take kSideRun - kSideBlock.
  static constexpr size_t kSideRun = 512, kSideBlock = 256;
  struct SideRun {
    size_t slot = 0;
    float toSun = 0;
    ptrdiff_t sa = 0, sb = 0;  // copy steps along the face's axes A and B
  };
  std::array<SideRun, 6> sideRuns_{};
  std::vector<uint64_t> sideFaces_;  // kSideRun per side
  std::array<uint64_t*, 6> sideEnd_{};
  // A shaped cell's face; the runs are lit first where this one holds its share.
  void DeferSide(size_t side, uint64_t face, std::span<engine::Color32> colours) {
    if (sideEnd_[side] >= sideFaces_.data() + side * kSideRun + (kSideRun - kSideBlock)) LightSideRuns(colours);
    *sideEnd_[side]++ = face;
  }
  // Lights every run and empties it.
  void LightSideRuns(std::span<engine::Color32> colours);
  // A face of a run the long way: its front cell at `at`, steps sa and sb.
  [[gnu::noinline]] void LightSideFace(const uint16_t* at, ptrdiff_t sa, ptrdiff_t sb, Table& table,
                                       engine::Color32* out);
};

}  // namespace vexel
