#pragma once
// The chunk geometry generator: turns a box of the block grid into the vertex,
// normal, texture-coordinate and index buffers of one render mesh. One
// generator serves every chunk component in turn (main thread only): a
// rebuild runs the visibility pass collect() once, then per mesh a counting
// pass collect(drawType, atlas) and a build pass RefreshMesh.
//
// Plain cubes come from the cube-face tables below, every other shape code
// from the shape tables. Quads are written as (a, b, c, c, d, a) starting at
// the corner the vertex light treats as corner 0, so that its walk over the
// index list finds every quad; the zeroed tail of the buffers ends that walk.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/WorldCubes.h"
#include "game/world/shapes/ShapeRegistry.h"

namespace engine {
class Mesh;
}

namespace vexel::map {

struct CellBox;

class GeometryGenerator {
 public:
  // Sixteen bytes; the operators work lane by lane on any target.
  using Bytes16 = uint8_t __attribute__((vector_size(16)));

  // Where AddGeometry writes next.
  struct GeomAddInfo {
    int verts = 0;
    int indexes = 0;
  };

  // Counted vertices after which a mesh takes no further cell; with one more
  // cell (at most 48) and the slack every mesh stays below 65536 vertices.
  static constexpr int kVertexBudget = 65015;
  static constexpr int kSlack = 300;
  static constexpr int kAtlasCount = 8;

  // Per side in CubeSides order: neighbour offset, outward normal, column of
  // WorldCubes::cubesSidesTex, and the four corners about the cell centre.
  static constexpr std::array<int, 6> neighborX = {0, 0, 0, 0, 1, -1};
  static constexpr std::array<int, 6> neighborY = {1, -1, 0, 0, 0, 0};
  static constexpr std::array<int, 6> neighborZ = {0, 0, 1, -1, 0, 0};
  static constexpr std::array<engine::Vector3, 6> normalsSide = {
      {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}}};
  static constexpr std::array<int, 6> sides3 = {0, 2, 1, 1, 1, 1};
  static constexpr float h = 0.5f;
  static constexpr std::array<std::array<engine::Vector3, 4>, 6> vertCoords = {{
      {{{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}},      // up
      {{{h, -h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}}},  // down
      {{{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}},      // forward
      {{{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}},  // back
      {{{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}},      // right
      {{{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}},  // left
  }};
  // The water corner of each side corner: 0 (+x +z), 1 (-x +z), 2 (-x -z),
  // 3 (+x -z) for the upper corners, -1 for the lower ones.
  static constexpr std::array<std::array<int, 4>, 6> vertCoordsWaterAngle = [] {
    std::array<std::array<int, 4>, 6> a{};
    for (size_t s = 0; s < 6; ++s)
      for (size_t k = 0; k < 4; ++k) {
        const engine::Vector3 c = vertCoords[s][k];
        a[s][k] = c.y < 0 ? -1 : c.x > 0 ? (c.z > 0 ? 0 : 3) : (c.z > 0 ? 1 : 2);
      }
    return a;
  }();

  // What the passes read of a world: its cells, size and block tables.
  struct Source {
    const CubeGrid* grid = nullptr;  // null: no sized world
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    const std::vector<CubeDrawTypes>* drawTypes = nullptr;
    const std::array<std::array<int32_t, 3>, 128>* sidesTex = nullptr;
    const std::array<std::array<engine::Vector2, 4>, 64>* texUV = nullptr;
    const std::vector<BlockType>* blockTypes = nullptr;

    bool IsInWorld(int x, int y, int z) const {
      return x >= 0 && x < sizeX && y >= 0 && y < sizeY && z >= 0 && z < sizeZ;
    }
    CubeDrawTypes DrawType(int type) const {
      if (type < 0 || static_cast<size_t>(type) >= drawTypes->size()) return CubeDrawTypes::none;
      return (*drawTypes)[static_cast<size_t>(type)];
    }
  };
  // The world's own cells and tables; no grid while it is not sized.
  static Source SourceOf(const WorldCubes& world);
  // A copy of all a Source reads, for passes on other threads while the
  // world may change.
  struct Snapshot {
    std::unique_ptr<CubeGrid> grid;
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<CubeDrawTypes> drawTypes;
    std::array<std::array<int32_t, 3>, 128> sidesTex{};
    std::array<std::array<engine::Vector2, 4>, 64> texUV{};
    std::vector<BlockType> blockTypes;
    bool hasTypes = false;

    explicit Snapshot(const WorldCubes& world);
    Source source() const;
  };
  // The faces of one build pass in index order, for lighting them without
  // walking the index list: a plain cube face is x << 24 | y << 16 | z << 8 |
  // side, a shaped cell x << 24 | y << 16 | z << 8 | kShapedCell followed by
  // its vertex count, its index count and code | mask << 16. Usable where `whole` (the origin and every cell are whole
  // numbers, so that a face's vertices give its front cell exactly).
  struct Faces {
    static constexpr uint32_t kShapedCell = 0xFF;
    std::vector<uint32_t> entries;
    int verts = 0, indexes = 0;  // what the entries account for
    engine::Vector3 origin;
    bool whole = false;
  };
  // The written part of one build pass with a zeroed tail, taken out of the generator.
  struct Built {
    std::vector<engine::Vector3> vertices, normals;
    std::vector<engine::Vector2> uv;
    std::vector<int32_t> triangles;
    int verts = 0, indexes = 0;                // written
    int countedVerts = 0, countedIndexes = 0;  // what the counting pass asked for
    engine::Vector3 lo, hi;                    // bounds of the written vertices, when exact
    bool boundsExact = false;
    Faces faces;
  };

  GeometryGenerator();

  // Prepares the shape geometry on the first call.
  void Init();
  // The world the passes read, with the block table it was sized with. Every
  // pass meshes nothing (logged once) while there is none.
  void SetWorld(const WorldCubes* world);
  void SetSource(const Source& source);
  // Per axis the smaller corner is the start (inclusive), the larger the end
  // (exclusive), each cut to a whole number.
  void SetBlock(const engine::Vector3& pos, const engine::Vector3& _startCube, const engine::Vector3& _endCube);
  // Visibility pass over the box (clipped to the world): every cell other
  // than air and water with at least one visible face, with its face mask.
  void collect();
  // Counting pass for one draw type and atlas: numVerts and numTriangles
  // say what the build pass needs. A mesh takes cells only while it has
  // counted no more than kVertexBudget vertices; the cells it cannot take are
  // left out of this mesh alone.
  void collect(CubeDrawTypes cdttype, int atlasid);
  // Build pass of the cells the last counting pass took, handed to `mesh`
  // (may be null: the buffers are filled and nothing is handed over).
  // UVhack: plain-cube faces take the whole texture instead of a tile.
  void RefreshMesh(engine::Mesh* mesh, bool UVhack, int atlas);
  // Writes one shaped cell (code 1 to 91) at the positions in `ai`; the
  // buffers must have room (the counting pass sizes them).
  void AddGeometry(engine::Mesh* mesh, int x, int y, int z, GeomAddInfo& ai);
  void AllocBuffers();
  // Build pass of the last counting pass into `out`, leaving no mesh touched.
  void BuildOut(bool UVhack, int atlas, Built& out);
  // Hands a pass built by another generator to `mesh` in the buffers this one
  // would have built it in: the same bytes as RefreshMesh here.
  void HandOver(engine::Mesh& mesh, Built&& built);

  // Least and greatest written vertex of the last build pass (or hand-over);
  // false when it wrote none or they are not known.
  bool WrittenBounds(engine::Vector3& lo, engine::Vector3& hi) const {
    if (!bounded_ || !boundsExact_) return false;
    lo = lo_;
    hi = hi_;
    return true;
  }

  // What the last visibility pass found: x in bits 24-31, y 16-23, z 8-15,
  // the face mask (bit s = side s drawn) in bits 0-7.
  std::span<const uint32_t> collectedCells() const { return {collected.data(), static_cast<size_t>(nncollected)}; }

  engine::Vector3 transformPosition;
  const WorldCubes* WH = nullptr;
  bool isInitialized = false;
  engine::Vector3 startCube, endCube;
  // Collected cells per atlas number since the generator was made; never falls.
  std::array<int, kAtlasCount> numAtlasBlocks{};
  std::vector<engine::Vector3> MeshVertices, MeshNormals;
  std::vector<engine::Vector2> MeshUv;
  std::vector<int32_t> MeshTriangles;
  // The faces of the last build pass (or hand-over: empty there unless built with them).
  Faces MeshFaces;
  const std::vector<BlockType>* blockTypes = nullptr;
  // After a counting pass: needed; after a build pass: written.
  int numVerts = 0, numUVs = 0, numNormals = 0;
  int numTriangles = 0;
  engine::Mesh* _mesh = nullptr;
  CubeDrawTypes cdttype = CubeDrawTypes::solid;
  std::vector<uint32_t> collected;
  int nncollected = 0;
  int _trisize = 0, _size = 0;

 private:
  // One face slot of a shape, ready to write.
  struct SlotGeom {
    std::span<const engine::Vector3> points;
    std::span<const engine::Vector2> uv;
    std::span<const engine::Vector3> normals;  // empty: the side's normal, (0, 1, 0) inside
    std::vector<int32_t> indexes;              // the table's triangles in vertex-light order
    engine::Vector3 lo, hi;                    // of the points
    bool finite = true;                        // every point is
  };
  struct ShapeGeom {
    std::array<SlotGeom, 7> slots;
    std::array<int32_t, 7> verts{}, tris{};
  };
  // One shape code with one face mask: its slots in writing order joined,
  // indexes from the cell's first vertex, texture points before the tile.
  struct CellGeom {
    struct Run {
      int verts = 0, column = 0;  // vertices that take the tile of this column
    };
    std::vector<float> points, uv;
    std::vector<engine::Vector3> normals;
    std::vector<int32_t> indexes;
    std::vector<Run> runs;
    engine::Vector3 lo, hi;  // of the points
    bool finite = true;
    int verts = 0, tris = 0;
  };
  // Made the first time a code and mask are written.
  const CellGeom& CellGeomOf(int code, int mask);
  std::vector<std::unique_ptr<CellGeom>> cellGeoms_ =
      std::vector<std::unique_ptr<CellGeom>>(ShapeRegistry::kCodeCount * 64);
  // Per block type: draw type, atlas and the tiles of its top, sides and bottom.
  struct TypeInfo {
    uint8_t draw = static_cast<uint8_t>(CubeDrawTypes::none);
    int32_t atlas = -1;
    std::array<uint8_t, 3> tiles{};
  };

  // A cell packed: type in bits 0-11, data byte in 12-19, draw type in 20-22;
  // kOutside for cells outside the world.
  static constexpr uint32_t kOutside = 1u << 23;
  static int Type(uint32_t c) { return static_cast<int>(c & 0xFFF); }
  static int Data(uint32_t c) { return static_cast<int>((c >> 12) & 0xFF); }
  static int Draw(uint32_t c) { return static_cast<int>((c >> 20) & 7); }
  // Per block type for the visibility pass.
  static constexpr uint8_t kClassSolid = 1;  // draw type solid
  static constexpr uint8_t kClassSkip = 2;   // air and water: never collected
  // A type's code for the visibility pass (the cell's data byte turns it into the cell's bits).
  static constexpr uint8_t kCodeSkip = 0;   // air and water
  static constexpr uint8_t kCodeSolid = 1;  // draw type solid
  static constexpr uint8_t kCodeDrawn = 2;  // anything else
  uint8_t TypeCode(int type) const;
  // Cells per strip of bit rows: 62 and a border cell at each end fill 64 bits.
  static constexpr int kStrip = 62;

  // AllocBuffers' sizing: new sizes (with the slack) when the counted pass
  // does not fit or leaves more than the slack of triangles unused.
  void SizeBuffers();
  // Per buffer (vertices, normals, uv, indexes): from here on AllocBuffers found it zero.
  std::array<size_t, 4> zeroedFrom_{};
  // A build pass for a mesh writes in the mesh's own arrays, taken from it
  // here, and gives them back: what it held past the written part is zero
  // unless something else wrote there since, which ZeroTail finds.
  void TakeFrom(engine::Mesh& mesh);
  // The buffers go to the mesh, swapped rather than copied.
  void GiveTo(engine::Mesh& mesh);
  // Bounds of the written vertices, gathered cell by cell while writing: a
  // vertex is a cell's base plus an offset, so the least offset gives the
  // least vertex (exact while every value is finite; else the mesh's own pass).
  void Bound(const engine::Vector3& lo, const engine::Vector3& hi) {
    if (!bounded_) {
      lo_ = lo;
      hi_ = hi;
      bounded_ = true;
      return;
    }
    lo_ = engine::Vector3::Min(lo_, lo);
    hi_ = engine::Vector3::Max(hi_, hi);
  }
  engine::Vector3 lo_, hi_;
  bool bounded_ = false, boundsExact_ = false;
  void PrepareShapes();
  void BuildTypeInfo();
  uint8_t ClassOf(int type) const;
  // Per column x of one chunk plane: its cells along z (bit z) that are plain
  // solid cubes, that are looked at one by one, and the shaped solid ones.
  struct PlaneColumns {
    std::array<uint16_t, 16> cube{}, other{}, shaped{};
  };
  // Columns from the code bytes of a whole plane, `codes[16 * z + x]`.
  static void Columns(const uint8_t* codes, PlaneColumns& out);
  // The bits of cell i of a chunk (see WithData).
  uint8_t CellBits(const Chunk& chunk, int i) const;
  // The bits of the sixteen cells of a chunk row from cell index `row`, one a lane.
  Bytes16 RowBits(const Chunk& chunk, int row) const;
  // Columns xFrom to xTo (end excluded) of plane y of `chunk`, the cells of
  // the z bits in `rows` only.
  void ReadPlane(const Chunk& chunk, int y, int xFrom, int xTo, uint32_t rows, PlaneColumns& out) const;
  // The bits of the sixteen cells along z of a chunk column from cell index
  // `column`, one a lane; with extended types only the lanes of `rows`.
  Bytes16 ColumnBits(const Chunk& chunk, int column, uint32_t rows = 0xFFFF) const;
  void FillStrip(int strip, int x0, int y0, int z0, int z1);
  // FillStrip's steps: the strip cleared (false when it holds no world
  // cells), each column of chunks, each plane of it, and the shaped cells' hides.
  struct StripFill;
  bool StartStrip(int strip, int x0, int y0, int z0, int z1, StripFill& f);
  void FillChunkColumn(StripFill& f, int cx, int cy);
  void FillPlaneRow(StripFill& f, int y, int xs, int xt);
  void AddShapedHides(StripFill& f, int x, int y, size_t local);
  // The visibility pass over a box one chunk wide along x and z, and over any other box.
  struct CollectOut;
  void CollectColumn(const CellBox& box, CollectOut& result);
  void CollectStrips(const CellBox& box, CollectOut& result);
  // The steps of CollectColumn, in order; inline so that they stay in its body.
  inline void ReadColumnRows(const CellBox& box);
  inline void PutColumnRow(size_t r, const Chunk& c, int i);
  inline void PutColumnNeighboursX(const CellBox& box, int y, size_t r0);
  inline void NoteClosedCell(size_t r, uint32_t bit, uint8_t code);
  inline std::array<const uint32_t*, 6> ColumnHides();
  inline void FindShownFaces(const CellBox& box, const std::array<const uint32_t*, 6>& hideOf);
  inline void PendingToColumns(int ny);
  inline void CollectColumnCells(const CellBox& box, CollectOut& result);
  // What the rows tell of a neighbour: a plain solid cube, a cell looked at one by one, hiding.
  struct NeighbourBits {
    bool cube, other, hide;
  };
  // One cell the rows name: `other` looked at one by one (`neighbour(side)`
  // saying what the rows tell of each), else the faces `shown()`.
  template <class Shown, class Neighbour>
  void CollectCell(CollectOut& out, int x, int y, int z, const Chunk* chunk, int i, bool other, Shown&& shown,
                   Neighbour&& neighbour);
  size_t Row(int strip, int lx, int ly) const {
    return (static_cast<size_t>(strip) * rowsX_ + static_cast<size_t>(lx)) * rowsY_ + static_cast<size_t>(ly);
  }
  uint32_t ReadCell(int x, int y, int z) const;
  uint32_t Pack(int type, uint8_t data) const;
  int FaceMask(int x, int y, int z) const;
  // `cell` read at (x, y, z); `chunk`, when given, holds it and its type array.
  int FaceMask(int x, int y, int z, uint32_t cell, const Chunk* chunk = nullptr) const;
  // Whether side s of `cell`, read at (x, y, z), is hidden by its neighbour.
  bool SideHidden(int x, int y, int z, size_t s, uint32_t cell, const Chunk* chunk) const;
  bool PassTakes(size_t entry, int atlas) const;
  const TypeInfo& Info(int type) const;
  void WriteShape(int x, int y, int z, int code, int mask, const TypeInfo& info, GeomAddInfo& ai);
  // RefreshMesh's build pass over the collected cells, and the faces of one cube cell.
  struct PassBuffers;
  void WriteCollectedCells(bool UVhack);
  void WriteCubeFaces(const PassBuffers& out, uint32_t* entries, uint32_t e, int mask, const engine::Vector3& base,
                      const TypeInfo& info, bool UVhack, int verts, int tris) const;

  Source src_;
  std::array<ShapeGeom, ShapeRegistry::kCodeCount> shapes_{};
  std::array<std::array<uint8_t, 6>, 256> sideCodes_{};  // 0 for codes with no shape
  std::array<bool, 256> badCodeSeen_{};
  std::vector<TypeInfo> typeInfo_;
  // The tables typeInfo_ was built from.
  bool typesSeen_ = false;
  std::vector<BlockType> seenTypes_;
  std::vector<CubeDrawTypes> seenDraw_;
  std::array<std::array<int32_t, 3>, 128> seenSidesTex_{};
  std::vector<uint8_t> typeClass_;
  // The codes of types 0 to 255.
  std::array<uint8_t, 256> cellCodes_{};
  std::vector<uint32_t> collectedCell_;  // the packed cell of each collected entry
  std::vector<int32_t> collectedAtlas_;  // and its type's atlas
  std::vector<uint32_t> passList_;       // the entries the last counting pass took, in order
  // Visibility in bit rows, one per column (x, y) of the box and its border and
  // per strip: plain solid cubes, every other cell to look at one by one, and
  // what hides a plain cube's face from any side (plain solid cubes, outside).
  std::vector<uint64_t> cubeRows_, otherRows_, hideRows_;
  std::vector<int32_t> shapedRow_;                    // index into shapedHides_, -1 for none
  std::vector<std::array<uint64_t, 6>> shapedHides_;  // shaped solid cells closed towards side s
  std::vector<uint64_t> hideSides_;                   // per side: hideRows_ with shapedHides_ added
  std::vector<uint64_t> stripInside_;                 // per strip: the bits of the box's own cells
  int rowsX_ = 0, rowsY_ = 0, strips_ = 0;
  // The rows of a chunk column along x (see CollectColumn).
  std::vector<uint32_t> colCube_, colOther_, colHide_, colClosed_;
  struct ShapedBit {
    uint32_t row, bit, sides;  // a shaped solid cell's bit and its sides of code 2
  };
  std::vector<ShapedBit> colShaped_;
  std::vector<uint32_t> colFaces_, colPending_;
  std::vector<uint16_t> colColumns_;
  std::array<uint8_t, 256> closedSides_{};  // per shape code: bit s where its side code s is 2
  uint32_t drawsCollected_ = 0;  // bit d: the last visibility pass collected a cell of draw type d
  int passEnd_ = 0;    // entries the last counting pass took (in passList_)
  int passAtlas_ = 0;  // and its atlas
  bool badTileLogged_ = false;
  bool noWorldLogged_ = false;
};

}  // namespace vexel::map
