#pragma once
// The block world of one map: the grid and its views, the light layers, the
// per-cell records, the per-type tables, the map items and the chunk columns
// that draw it. Made by the map scene object, reached through CubeGen::WCS.
//
// Map bytes come from servers: every size, count and index read from them is
// checked. A load that meets bad data logs it, keeps what was sound and
// reports failure through its status.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "game/world/CellCoords.h"
#include "game/world/CubeGrid.h"
#include "game/world/CubePhys.h"
#include "game/world/LightData.h"

namespace vexel {

class CubeGenAssets;
class ChunkColumn;
class GameMapItem;
class MapItemProps;

enum class CubeDrawTypes : int32_t { solid = 0, transparent = 1, water = 2, lava = 3, none = 4 };
enum class CubeProps : uint8_t { no = 0, closedDoor = 1 };

// One per-cell record; the loaders set only phys.
struct CubeStruct {
  CubePhys phys = CubePhys::air;
  CubeProps prop = CubeProps::no;
  uint8_t sunLight = 0, lightR = 0, lightG = 0, lightB = 0;
  bool isLight = false;
};

class WorldCubes : public engine::Behaviour {
 public:
  // Load status: 0 for a sound map; 1 from the older format for a map with
  // almost no blocks; kLoadFailed whenever the load met bad or missing data.
  static constexpr int32_t kLoadOk = 0;
  static constexpr int32_t kLoadFailed = -1;

  static constexpr int kMapVersionFirst = 0x0A01;
  static constexpr int kMapVersionLast = 0x0A05;
  // Worlds of the compressed format are at most 255 cells along each axis.
  static constexpr int kMaxWorldSize = 255;
  // More items than this in one map is not a map but an attack on memory.
  static constexpr int kMaxMapItems = 65536;
  // The items a load makes at most (tools may lower it).
  int maxItems = kMaxMapItems;

  // A cell from a position: each coordinate cut toward zero, its low byte kept.
  struct Vector3Int {
    uint8_t x = 0, y = 0, z = 0;
    static Vector3Int From(const engine::Vector3& p);
  };

  // A stand-in for the reader of the older image format (tests); when unset,
  // LoadWorldOld reads them.
  using OldFormatReader = std::function<int32_t(WorldCubes&, std::span<const uint8_t> bytes, bool skipItems)>;
  static OldFormatReader oldFormatReader;

  // The grid and its views (an empty grid until the world is sized).
  std::unique_ptr<map::CubeGrid> _cubegrid;
  map::CubeTypesGrid cubeTypes{nullptr};
  map::CubeDataGrid cubeData{nullptr};
  map::CubeWaterGrid waterLevel{nullptr};

  int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
  std::vector<CubeDrawTypes> cubesDrawTypes;  // by block type
  std::vector<CubePhys> cubePhys;             // by block type
  std::array<std::array<int32_t, 3>, 128> cubesSidesTex{};  // top, sides, bottom tiles
  uint8_t maxWaterLevel = 7;
  float sunR = 1, sunG = 1, sunB = 1, sunInt = 1;
  float moonR = 0.05f, moonG = 0.05f, moonB = 0.15f;
  // Corners of the 64 atlas tiles: bottom left, top left, top right, bottom right.
  std::array<std::array<engine::Vector2, 4>, 64> cubesTexUV{};
  std::array<int32_t, 512> itemToCube{};  // item number -> its item block type, 0 when none
  std::vector<int32_t> cubeToItem;        // block type -> the row's itemId, -1 for plain rows
  std::vector<CubeStruct> cubes;          // [sizeX, sizeY, sizeZ]; use cube()
  LightData sunLight, lightR, lightG, lightB;
  bool initialized = false;
  int32_t blockSizeX = 16, blockSizeY = 0, blockSizeZ = 16;
  int32_t nBlocksX = 0, nBlocksY = 0, nBlocksZ = 0;
  // The map items placed in cells, in creation order; unset until the block
  // assets are known or the container starts.
  std::vector<engine::Ref<MapItemProps>> gameItems;
  bool gameItemsSet = false;
  std::string mapname = "mapname";
  int32_t wireItemNum = 116;
  static constexpr std::array<int32_t, 6> AAnumInShop = {110, 111, 112, 113, 114, 115};
  static constexpr const char* MESHPATH = "Assets/Scenes/";
  std::vector<int32_t> lightSurface;  // [sizeX, sizeZ]: lowest sunlit y of each column
  static constexpr std::array<std::array<int32_t, 3>, 6> lightNeibours = {
      {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

  // The world a map object belongs to: the container it was made under, else the current one.
  static WorldCubes* Of(const engine::Component& part);

  WorldCubes();
  void Awake() override;
  void Start() override;

  // Sizes the world and builds the tables; once, until initialized is cleared.
  void Init(int x, int y, int z, bool needCreateTex = false);
  bool IsInWorld(int x, int y, int z) const {
    return x >= 0 && x < sizeX && y >= 0 && y < sizeY && z >= 0 && z < sizeZ;
  }
  // The record of a cell; null outside the world.
  CubeStruct* cube(int x, int y, int z);
  const CubeStruct* cube(int x, int y, int z) const;
  // Per-type table rows; a type with no row draws as none and is air.
  CubeDrawTypes DrawType(int type) const {
    if (type < 0 || static_cast<size_t>(type) >= cubesDrawTypes.size()) return CubeDrawTypes::none;
    return cubesDrawTypes[static_cast<size_t>(type)];
  }
  CubePhys PhysOf(int type) const;
  // Every cell but a full solid cube lets light through.
  bool LetsLightThrough(int x, int y, int z) const {
    int type;
    uint8_t data;
    _cubegrid->get(x, y, z, type, data);
    return data != 0 || DrawType(type) != CubeDrawTypes::solid;
  }
  // Sun, red, green and blue levels (0 to 15) of a cell in the world; the
  // four layers are sized alike, so one lookup finds the cell in all.
  std::array<uint8_t, 4> LightLevels(int x, int y, int z) const {
    const auto p = sunLight.PlaceOf(x, y, z);
    return {static_cast<uint8_t>(sunLight.NibbleAt(p)), static_cast<uint8_t>(lightR.NibbleAt(p)),
            static_cast<uint8_t>(lightG.NibbleAt(p)), static_cast<uint8_t>(lightB.NibbleAt(p))};
  }
  // The lowest sunlit y of a column; 0 outside the world.
  int GetLightSurface(int x, int z) const {
    return x >= 0 && x < sizeX && z >= 0 && z < sizeZ ? lightSurface[static_cast<size_t>(x) * sizeZ + z] : 0;
  }

  void CalcPhys();
  void CalcItemPhys();
  // Meshes every column; the columns' geometry is built on meshThreads
  // worker threads (0: one per core, 1: all on this thread), the same bytes.
  void RedrawWorld();
  int meshThreads = 0;
  // Block edits: writes a cell (type, data byte and physics) and marks the
  // chunk columns that show it (its own, and those within one cell of it,
  // whose faces, water corners and light samples reach it). RedrawChanged
  // first recomputes the block light of the cells the edits can reach (the
  // same levels a whole light pass gives), then rebuilds the marked columns'
  // meshes, colliders and vertex light, and the vertex light alone of any
  // other column whose light samples read a cell whose level changed.
  void SetCell(int x, int y, int z, int type, int data);
  void RedrawChanged();
  // The chunk column component of column (i, j, k); null when none.
  ChunkColumn* block(int i, int j, int k) const;

  engine::SceneObject* FindObject(int id) const;
  engine::SceneObject* FindTrigger(int triggerId) const;
  engine::SceneObject* FindAAGO(int id) const;
  std::string mapPath(const engine::Vector3& position, int p) const;
  void RepairLostGIS();
  void Rephys();

  // Loading (the compressed map format).
  int32_t LoadWorld(std::span<const uint8_t> blob);
  int32_t LoadWorldCubes(std::span<const uint8_t> blob);
  int32_t LoadWorldPhys(std::span<const uint8_t> blob);
  int32_t _LoadWorld(std::span<const uint8_t> blob, bool skipItems, bool redraw = false);
  void CreateGameItem(int numItem, int rotation, int x, int y, int z, int state, int id, bool redraw = false);
  GameMapItem* _CreateNewMagic(int numItem);

  // The older image format: a PNG picture or raw bytes of a fixed size.
  int32_t LoadWorldOld(std::span<const uint8_t> bytes, bool skipItems);
  void CreateNewAA(int x1, int y1, int z1, int x2, int y2, int z2, int type, int materialType, int status,
                   int coordState, int soundType, int prop1, int prop2, int prop3, int id);
  void CreateNewWire(int triggerId_1, int triggerId_2, int delay, int targetType, int xt, int yt, int zt, int id);
  engine::SceneObject* _Instantiate(const engine::Template& original, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
  void Move();
  // The item id of a cell: x in bits 0-7, z in 8-15, y from bit 16.
  static int32_t ItemId(int x, int y, int z) { return x + 65536 * y + 256 * z; }
  // The orientation of a rotation code 0 to 5; identity for any other.
  static engine::Quaternion ItemRotation(int code);

  // Light (computed once per loaded map).
  void CalculateLight(int blockXBegin, int blockXEnd, int blockZBegin, int blockZEnd);

  // The block assets the world was sized with.
  const std::shared_ptr<CubeGenAssets>& assets() const { return assets_; }

 private:
  struct Column {
    engine::Ref<engine::Component> component;
    ChunkColumn* column = nullptr;
  };

  void SetGrid(std::unique_ptr<map::CubeGrid> grid);
  // Unchecked: the light pass keeps to the world.
  int& LightSurface(int x, int z) { return lightSurface[static_cast<size_t>(x) * sizeZ + z]; }
  // CalculateLight's passes over the columns [lo, hi); stops: LightStoppers().
  std::vector<uint8_t> LightStoppers() const;
  void SkyPass(const int lo[3], const int hi[3], const std::vector<uint8_t>& stops);
  // What SkyPass gives the columns [lo, hi) outside `kept` (whose cells are
  // as the last sky pass over them found them), read from their light
  // surfaces: a column whose surface cell's underside stops light is sunlit
  // above it and dark below, any other is open to the bottom.
  struct Box2;
  void SkyFromSurfaces(const int lo[3], const int hi[3], const Box2& kept, const std::vector<uint8_t>& stops);
  // Seeds from the columns [lo, hi); the sky pass set the columns [sweptLo,
  // sweptHi). With `ring`, the cells of the columns just around the box ring
  // (whose levels are final) spread into it too.
  struct Box2 {
    int x0, z0, x1, z1;
  };
  void SpreadSun(const int lo[3], const int hi[3], const Box2& swept, const std::vector<uint8_t>& stops,
                 const Box2* ring = nullptr);
  // With clearSwept, the item light of the swept columns in the lamps' reach
  // is cleared first, as the sky pass clears it.
  void LightItems(const std::vector<uint8_t>& stops, const Box2* clearSwept = nullptr);
  struct ItemLight;  // its lamps, box of cells and steps
  // RelightEdits for edits far from the world's rim with no item light: the
  // edited columns' sky again, then the sunlight that leaned on their old
  // cells taken away and spread back in from what stayed.
  map::CellBox RelightColumns(const Box2& edited, const std::vector<uint8_t>& stops);
  struct Relight;  // its state and steps
  bool AnyItemLight() const;
  // The columns a whole light pass sweeps.
  Box2 SweptColumns() const { return {1, 1, sizeX - 1, sizeZ - 1}; }
  // The block light of the cells that the edits since the last one can reach,
  // recomputed; the box of cells whose levels changed (empty: none).
  map::CellBox RelightEdits();
  void BuildItemTables();
  void ResetItems();
  void AddItem(MapItemProps& item);
  bool ItemRoom();  // under the item cap; logs once when not
  bool ColumnHasBlocks(int i, int j, int k) const;
  void RedrawColumn(int i, int j, int k);
  // RedrawColumn's making and removing of the column object: the column to
  // redraw, or null.
  ChunkColumn* PrepareColumn(int i, int j, int k);
  void RedrawColumnsOn(std::span<ChunkColumn* const> columns, int threads);
  Column& ColumnAt(int i, int j, int k) { return blocks_[static_cast<size_t>((i * nBlocksY + j) * nBlocksZ + k)]; }
  int32_t ReadOldFormat(std::span<const uint8_t> bytes, bool skipItems);
  // LoadWorldOld's steps over its byte view `b` of `pixels` bytes a layer: the
  // cells (their count of blocks), then the areas, triggers and wires.
  int ReadOldCells(std::span<const uint8_t> b, size_t pixels, bool skipItems);
  void ReadOldTables(std::span<const uint8_t> b, size_t tablesAt);
  // freshRecords: the cell records were just made, all air.
  bool CellPass(int version, bool skipItems, bool freshRecords);
  // CellPass's steps. What a cell of each 12-bit type takes: its physics, or
  // a mark that its cells are read one by one.
  using CellTakes = std::array<uint8_t, 4096>;
  struct UnknownCells {
    long count = 0;
    int first = 0;  // the first type without a table row
  };
  CellTakes CellTakesOf(int version) const;
  // The plain cells' physics; the chunks with cells to read one by one marked; true when any is.
  bool TakePlainCells(const CellTakes& takes, bool freshRecords, std::vector<uint8_t>& marked);
  // A column of one chunk's cells; true when one of them is read one by one.
  bool TakeColumnCells(const map::Chunk& c, int x, int y, int z0, int z1, const CellTakes& takes);
  // The marked chunks' cells read one by one, in x, y, z order; false when a type has no row.
  bool ReadCellsOneByOne(const CellTakes& takes, const std::vector<uint8_t>& marked, int version, bool skipItems);
  void ReadCellOneByOne(int x, int y, int z, const CellTakes& takes, int version, bool skipItems,
                        UnknownCells& unknown);
  bool ReadItemLists(map::ByteReader& reader, int version);
  // ReadItemLists' steps; their faults counted over both lists.
  struct ItemListFaults;
  bool ReadPlacedItems(map::ByteReader& reader, int version, ItemListFaults& faults);
  void LoadItemRecord(MapItemProps& item, int id, std::vector<uint8_t>& payload, ItemListFaults& faults);
  bool ReadMagicItems(map::ByteReader& reader, ItemListFaults& faults);
  MapItemProps* FirstItemWithId(int id) const;
  std::vector<engine::Ref<MapItemProps>> ItemsUnderThis() const;

  std::shared_ptr<CubeGenAssets> assets_;
  std::vector<Column> blocks_;                         // [nBlocksX, nBlocksY, nBlocksZ]
  std::vector<int> changed_;                           // column indexes marked by SetCell, in marking order
  Box2 edited_{0, 0, -1, -1};                          // columns of the cells SetCell wrote since the last relight
  bool skyLit_ = false;  // a whole light pass has run over the cells as they stand but for the edits
  std::unordered_map<int32_t, size_t> firstItemById_;  // index in gameItems
  int createdItems_ = 0;
  bool itemCapLogged_ = false;
};

}  // namespace vexel
