// The compressed map format, against map files written by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/world/CubeGen.h"
#include "game/world/MapFormat.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace vexel {
namespace {

using testing::Bytes;
using testing::RecordItem;

// A chunk record with a type array (and a data array when any data is given).
struct Cell {
  // Coordinates may be world cells: Chunk keeps their low four bits, so the chunk a cell lands in
  // depends on where the record stands in the stream.
  int x, y, z, type, data;
};
Bytes& Chunk(Bytes& b, std::initializer_list<Cell> cells, bool withData = true) {
  std::vector<uint8_t> type(4096, 0), data(4096, 0);
  for (const Cell& c : cells) {
    // Arrays run x first, then z, then y: cell (3, 1, 17) has local z 1 and lands at 3 + 16 + 256
    // = 275.
    int i = (c.x & 15) + 16 * (c.z & 15) + 256 * (c.y & 15);
    type[i] = static_cast<uint8_t>(c.type);
    data[i] = static_cast<uint8_t>(c.data);
  }
  b.u8(withData ? 3 : 1).u8(0).raw(type);
  if (withData) b.raw(data);
  return b;
}

// The chunk stream starts at byte 5 up to version 0x0A03 and at byte 6 after it; tests that patch
// bytes in place count from there.
Bytes Header(int version, int x, int y, int z) {
  Bytes b;
  b.u16(version).u8(x).u8(y).u8(z);
  if (version >= 0x0A04) b.u8(9);  // skybox
  return b;
}

class MapLoad : public ::testing::Test {
 protected:
  // Tests that loop over cases call this again by hand for an unused WorldCubes; the earlier ones
  // stay in the same world. The assets are set before the component is made.
  void SetUp() override {
    assets = testing::MakeAssets();
    CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
  }
  // Both are statics that outlive the fixture and would carry one test's tables or reader into the
  // next.
  void TearDown() override {
    CubeGen::ASS = nullptr;
    WorldCubes::oldFormatReader = nullptr;
  }
  int32_t Load(const Bytes& inflated) { return cubes->LoadWorld(testing::Zlib(inflated.data)); }
  RecordItem* ItemRecord(size_t i) { return cubes->gameItems.at(i)->GetComponent<RecordItem>(); }

  engine::testing::World world;
  std::shared_ptr<CubeGenAssets> assets;
  WorldCubes* cubes = nullptr;
};

// The same chunk is put behind headers of 5 and 6 bytes. A loader starting one byte off would
// misread the flags, and cell (1, 2, 3) would not hold type 5. Type 128 is water, and its data
// value turns up as the water level.
TEST_F(MapLoad, EachVersionFindsTheChunkStreamAtItsOffset) {
  for (int version : {0x0A01, 0x0A02, 0x0A03, 0x0A04, 0x0A05}) {
    SCOPED_TRACE(version);
    SetUp();
    Bytes b = Header(version, 16, 16, 16);
    Chunk(b, {{1, 2, 3, 5, 0}, {4, 0, 0, 128, 6}}).i32(0).i32(0);
    EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
    EXPECT_EQ(cubes->sizeX, 16);
    EXPECT_EQ(cubes->cubeTypes.get(1, 2, 3), 5);
    EXPECT_EQ(cubes->cube(1, 2, 3)->phys, CubePhys::solid);
    EXPECT_EQ(cubes->waterLevel.get(4, 0, 0), 6);
    EXPECT_EQ(cubes->cube(4, 0, 0)->phys, CubePhys::water);
  }
}

// Slots run x first, then y, then z: 2 x 1 x 3 = 6 records. An absent array takes no bytes, so a
// wrong length for one flag value would shift the records after it.
TEST_F(MapLoad, ChunkRecordsOfEveryFlagCombinationInSlotOrder) {
  // 20 x 16 x 40 cells: slots (0,0,0), (1,0,0), (0,0,1), (1,0,1), (0,0,2), (1,0,2).
  Bytes b = Header(0x0A05, 20, 16, 40);
  Chunk(b, {{0, 0, 0, 1, 0}}, false);      // flags 1: 2 + 4096 bytes
  b.u8(0);                                 // empty
  Chunk(b, {{3, 1, 17, 2, 4}});            // flags 3: 2 + 4096 + 4096
  b.u8(7).u8(0).fill(4096, 0).fill(2048, 0).fill(4096, 0);  // flags 7, filled below
  // The record's three arrays total 4096 + 2048 + 4096 = 10240 bytes, so this is where its type
  // array starts. It must be taken before more bytes are appended.
  size_t at7 = b.data.size() - 10240;
  b.data[at7 + 5] = 0x2C;                  // cell (21, 0, 21): local (5, 0, 5), index 85
  b.data[at7 + 85] = 0x2C;
  b.data[at7 + 4096 + 42] = 0x10;          // odd x: high nibble of byte 42 -> type 0x12C
  b.u8(2).u8(0).fill(4096, 0);             // flags 2: a data array only
  // The data array was written last, so its first byte is 4096 from the end. That is local cell
  // (0, 0, 0), at world z 32 in slot (0, 0, 2).
  b.data[b.data.size() - 4096] = 5;        // data 5 at cell (0, 0, 32)
  b.u8(0);
  b.i32(0).i32(0);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cubeTypes.get(0, 0, 0), 1);
  EXPECT_EQ(cubes->cubeTypes.get(3, 1, 17), 2);
  EXPECT_EQ(cubes->cubeData.get(3, 1, 17), 4);
  EXPECT_EQ(cubes->cubeTypes.get(21, 0, 21), 0x12C);
  EXPECT_EQ(cubes->cubeData.get(0, 0, 32), 5);
  EXPECT_EQ(cubes->nBlocksX, 2);
  EXPECT_EQ(cubes->nBlocksZ, 3);
}

// The stub's return value comes back from LoadWorld, and `seen` shows which bytes were handed
// over: the blob itself for a picture, the inflated bytes with their version for an unknown
// version.
TEST_F(MapLoad, OlderFormatsGoToTheOlderReaderUnchanged) {
  std::vector<uint8_t> seen;
  WorldCubes::oldFormatReader = [&seen](WorldCubes&, std::span<const uint8_t> bytes, bool) {
    seen.assign(bytes.begin(), bytes.end());
    return 1;
  };
  // A picture is never inflated.
  std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D};
  EXPECT_EQ(cubes->LoadWorld(png), 1);
  EXPECT_EQ(seen, png);
  // Inflated bytes with an unknown version.
  for (int version : {0x0A00, 0x0A06}) {
    Bytes b;
    b.u16(version).fill(10, 1);
    EXPECT_EQ(Load(b), 1);
    EXPECT_EQ(seen, b.data);
  }
  // The reader holds a reference to `seen`, which ends with this function.
  WorldCubes::oldFormatReader = nullptr;
}

TEST_F(MapLoad, Version1DropsExtendedTypesButKeepsTheirData) {
  // 277 is kept and, being 155 or more, read as an item cell whose item block is itself.
  assets->blockTypes.resize(300);
  assets->blockTypes[277] = {1, 122, 0};
  // The item number is the type less 155: 277 - 155 = 122, so the template list has to reach past
  // 122.
  assets->gameItemsGO.resize(130, testing::MakeItemTemplate("item"));
  Bytes b = Header(0x0A01, 16, 16, 16);
  b.u8(7).u8(0).fill(4096, 0).fill(2048, 0).fill(4096, 0);
  size_t at = 5 + 2;
  auto put = [&](int index, int type, int data) {
    b.data[at + index] = static_cast<uint8_t>(type & 0xFF);
    uint8_t& n = b.data[at + 4096 + index / 2];
    // Two cells share a nibble byte, so the value is or-ed in: 300 and 277 both have high part 1
    // and leave 0x11 in byte 0.
    n = static_cast<uint8_t>(n | ((type >> 8) << ((index & 1) * 4)));
    b.data[at + 4096 + 2048 + index] = static_cast<uint8_t>(data);
  };
  put(0, 300, 4);
  put(1, 277, 2);
  b.i32(0).i32(0);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cubeTypes.get(0, 0, 0), 0);
  EXPECT_EQ(cubes->cubeData.get(0, 0, 0), 4);
  EXPECT_EQ(cubes->cubeTypes.get(1, 0, 0), 277);
  ASSERT_EQ(cubes->gameItems.size(), 1u);
  EXPECT_EQ(cubes->gameItems[0]->type, 122);
}

// In version 2 an item comes from the cell's type and its record names it by id alone. Type 160
// gives item 160 - 155 = 5, and the cell then takes the type itemToCube holds for item 5, which is
// 200.
TEST_F(MapLoad, Version2ItemCellsBecomeItemsAndTheirRecordsFollowById) {
  assets->blockTypes[160] = {1, 5, 0};  // an item block row for type 160
  assets->blockTypes[200] = {1, 5, 0};  // the later row wins itemToCube[5]
  CubeGen::ASS = assets;
  cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
  Bytes b = Header(0x0A02, 16, 16, 16);
  Chunk(b, {{2, 3, 4, 160, 8}, {5, 0, 0, 170, 1}});
  int id = 2 + 65536 * 3 + 256 * 4;
  b.i32(1).i32(id).u8(3).u8(10).u8(11).u8(12);
  b.i32(0);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  ASSERT_EQ(cubes->gameItems.size(), 2u);
  MapItemProps* item = cubes->gameItems[0].get();
  EXPECT_EQ(item->type, 5);
  EXPECT_EQ(item->id, id);
  EXPECT_EQ(item->gameObject().transform().parent(), &cubes->transform());
  engine::Vector3 fwd = item->transform().forward();
  EXPECT_NEAR(fwd.x, -1.0f, 1e-5f);  // data 8: rotation 8 mod 6 = 2, left
  EXPECT_EQ(cubes->cubeTypes.get(2, 3, 4), 200);
  EXPECT_EQ(ItemRecord(0)->record, (std::vector<uint8_t>{10, 11, 12}));
  // 170 has no item row: the cell empties, the item 15 is still made.
  EXPECT_EQ(cubes->cubeTypes.get(5, 0, 0), 0);
  EXPECT_EQ(cubes->cubeData.get(5, 0, 0), 0);
  EXPECT_EQ(cubes->gameItems[1]->type, 15);
}

// Records now carry their own positions, so type 160 stays a plain cell and makes no item.
TEST_F(MapLoad, Version3ItemRecordsPlaceItemsAndCellsAbove155ArePlain) {
  Bytes b = Header(0x0A03, 16, 16, 16);
  Chunk(b, {{0, 0, 0, 160, 0}});
  b.i32(3);
  b.u16(7).u8(1).u8(2).u8(3).u8(4).u8(3).u8(1).u8(2).u8(3);  // item 7 at (1,2,3), rotation up
  b.u16(8).u8(1).u8(2).u8(3).u8(7).u8(3).u8(4).u8(5).u8(6);  // same cell: its record goes to item 7
  b.u16(9).u8(0).u8(0).u8(1).u8(0).u8(3).u8(7).u8(8).u8(9);
  b.i32(0);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cubeTypes.get(0, 0, 0), 160);
  ASSERT_EQ(cubes->gameItems.size(), 3u);
  EXPECT_EQ(cubes->gameItems[0]->id, 131841);
  EXPECT_EQ(cubes->gameItems[0]->type, 7);
  EXPECT_NEAR(cubes->gameItems[0]->transform().forward().y, 1.0f, 1e-5f);
  EXPECT_NEAR(cubes->gameItems[1]->transform().forward().x, 1.0f, 1e-5f);  // 7 mod 6 = 1, right
  engine::Vector3 at = cubes->gameItems[0]->transform().position();
  EXPECT_EQ(at, engine::Vector3(1, 2, 3));
  // A payload goes to the object found by cell id. Both records at (1, 2, 3) have id 1 + 131072 +
  // 768 = 131841, so the first item gets two loads and the second none.
  EXPECT_EQ(ItemRecord(0)->record, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ItemRecord(0)->loads, 2);
  EXPECT_EQ(ItemRecord(1)->loads, 0);
  EXPECT_EQ(ItemRecord(2)->record, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(cubes->FindObject(131841), &cubes->gameItems[0]->gameObject());
}

// After a negative count the next four bytes are already the magic item count. Reading five
// records instead would use up the magic item's bytes.
TEST_F(MapLoad, NegativeItemCountReadsNoRecordsThenMagicItems) {
  Bytes b = Header(0x0A05, 16, 16, 16);
  b.u8(0);
  b.i32(-5);
  b.i32(1).u16(4).u8(3).u8(9).u8(8).u8(7);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  EXPECT_TRUE(cubes->gameItems.empty());
  auto records = world.world().FindObjectsOfType<RecordItem>();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->record, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(records[0]->transform().parent(), nullptr);  // a root object, at the origin
}

// Type 140 is below 155, so its item number, 12, comes from the table row and not from a
// subtraction.
TEST_F(MapLoad, ItemBlocksHoldTheirItemAndKeepTheirType) {
  assets->blockTypes[140] = {1, 12, 0};
  Bytes b = Header(0x0A05, 16, 16, 16);
  Chunk(b, {{6, 6, 6, 140, 3}}).i32(0).i32(0);
  EXPECT_EQ(Load(b), WorldCubes::kLoadOk);
  ASSERT_EQ(cubes->gameItems.size(), 1u);
  EXPECT_EQ(cubes->gameItems[0]->type, 12);
  EXPECT_EQ(cubes->gameItems[0]->id, WorldCubes::ItemId(6, 6, 6));
  EXPECT_NEAR(cubes->gameItems[0]->transform().forward().z, -1.0f, 1e-5f);  // 3: back
  EXPECT_EQ(cubes->cubeTypes.get(6, 6, 6), 140);
  EXPECT_EQ(cubes->cube(6, 6, 6)->phys, CubePhys::air);
}

// Item cells are read in x, y, z order over the whole world, the order their
// items are made in; a map loaded over another of its size gives every cell
// the new map's physics, in chunks without a type array too.
TEST_F(MapLoad, ItemCellsComeInCellOrderAndALoadOverAnotherMapSetsEveryCell) {
  assets->blockTypes[140] = {1, 12, 0};
  auto blob = [](std::initializer_list<Cell> cells) {
    map::CubeGrid grid(32, 32, 32);
    for (const Cell& c : cells) grid.set(c.x, c.y, c.z, c.type, c.data);
    map::MapFile file;
    file.sizeX = file.sizeY = file.sizeZ = 32;
    return map::MapFormat::Save(file, grid);
  };
  ASSERT_EQ(cubes->LoadWorld(blob({{3, 3, 3, 1, 0}, {20, 3, 3, 1, 0}, {5, 20, 5, 128, 3}, {20, 20, 20, 1, 0}})),
            WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cube(3, 3, 3)->phys, CubePhys::solid);
  EXPECT_EQ(cubes->cube(5, 20, 5)->phys, CubePhys::water);

  // Cell (21, 21, 21) shares its chunk with the first map's solid cell (20, 20, 20). The chunk
  // brings data but no types, and the old solid cell must still turn to air.
  const std::vector<uint8_t> second = blob({{17, 0, 0, 140, 0},
                                            {0, 17, 0, 140, 0},
                                            {0, 0, 17, 140, 0},
                                            {1, 1, 1, 140, 0},
                                            {21, 21, 21, 0, 5},  // data only: no type array
                                            {20, 3, 4, 2, 0},
                                            {5, 21, 5, 1, 0}});
  ASSERT_EQ(cubes->LoadWorld(second), WorldCubes::kLoadOk);
  // x is outermost and z innermost. Chunk stream order would begin with (1, 1, 1), which lies in
  // the first chunk, so the list tells the two orders apart.
  const int made[][3] = {{0, 0, 17}, {0, 17, 0}, {1, 1, 1}, {17, 0, 0}};
  ASSERT_EQ(cubes->gameItems.size(), std::size(made));
  for (size_t i = 0; i < std::size(made); ++i)
    EXPECT_EQ(cubes->gameItems[i]->id, WorldCubes::ItemId(made[i][0], made[i][1], made[i][2])) << i;
  EXPECT_EQ(cubes->cube(3, 3, 3)->phys, CubePhys::air);
  EXPECT_EQ(cubes->cube(20, 3, 3)->phys, CubePhys::air);
  EXPECT_EQ(cubes->cube(20, 3, 4)->phys, CubePhys::solid);
  EXPECT_EQ(cubes->cube(5, 20, 5)->phys, CubePhys::air);
  EXPECT_EQ(cubes->cube(5, 21, 5)->phys, CubePhys::solid);
  EXPECT_EQ(cubes->cube(20, 20, 20)->phys, CubePhys::air);
}

TEST_F(MapLoad, SaveThenLoadGivesTheSameWorld) {
  // No size is a multiple of 16, so the last chunk on each axis is only partly inside the world.
  map::CubeGrid grid(40, 20, 33);
  for (int x = 0; x < 40; ++x)
    for (int z = 0; z < 33; ++z) {
      grid.set(x, 0, z, 1 + (x * 7 + z) % 150);
      if ((x + z) % 5 == 0) grid.set(x, 1, z, 12 + (x % 80), 0);
    }
  grid.set(10, 5, 10, 128, 6);
  // 256 does not fit a byte: its low byte is 0 and the 1 goes to the nibble array. A loader that
  // ignored that array would read type 0.
  grid.set(11, 5, 10, 256, 17);
  map::MapFile file;
  file.sizeX = 40;
  file.sizeY = 20;
  file.sizeZ = 33;
  file.skybox = 2;
  file.items.push_back({30, 4, 2, 4, 1, {1, 2, 3}});
  file.items.push_back({31, 39, 19, 32, 5, {4, 5, 6}});
  file.magic.push_back({3, {7, 8, 9}});
  std::vector<uint8_t> blob = map::MapFormat::Save(file, grid);
  ASSERT_FALSE(blob.empty());
  EXPECT_EQ(cubes->LoadWorld(blob), WorldCubes::kLoadOk);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 20; ++y)
      for (int z = 0; z < 33; ++z) {
        ASSERT_EQ(cubes->cubeTypes.get(x, y, z), grid.get(x, y, z)) << x << " " << y << " " << z;
        ASSERT_EQ(cubes->cubeData.get(x, y, z), grid.getdata(x, y, z));
      }
  ASSERT_EQ(cubes->gameItems.size(), 2u);
  EXPECT_EQ(cubes->gameItems[1]->type, 31);
  EXPECT_EQ(cubes->gameItems[1]->id, WorldCubes::ItemId(39, 19, 32));
  EXPECT_EQ(ItemRecord(1)->record, (std::vector<uint8_t>{4, 5, 6}));
  // And the bytes written again are the same as the ones read.
  std::vector<uint8_t> again = map::MapFormat::Serialize(file, *cubes->_cubegrid);
  EXPECT_EQ(again, map::MapFormat::Serialize(file, grid));
}

// Bad input: each case logs an error, keeps what was sound and reports failure.
TEST_F(MapLoad, BadInputIsLoggedAndLoadsAsFarAsItIsSound) {
  struct Case {
    const char* name;
    Bytes inflated;
    const char* logged;
    size_t items;  // items made before or despite the fault
  };
  auto base = [](int x = 16) {
    Bytes b = Header(0x0A05, x, 16, 16);
    Chunk(b, {{1, 1, 1, 3, 0}});
    return b;
  };
  std::vector<Case> cases;
  {
    Bytes b = base();
    // The length byte truly says 1, so the next record is still found and both items are made.
    b.i32(2).u16(7).u8(1).u8(1).u8(1).u8(0).u8(1).u8(5);  // 1 byte where 3 are read
    b.u16(8).u8(2).u8(2).u8(2).u8(0).u8(3).u8(1).u8(2).u8(3);
    b.i32(0);
    cases.push_back({"short payload", b, "shorter than it needs", 2});
  }
  {
    Bytes b = base(16);
    b.i32(1).u16(7).u8(200).u8(1).u8(1).u8(0).u8(0).i32(0);
    cases.push_back({"item outside", b, "outside the world", 0});
  }
  {
    Bytes b = base();
    b.i32(1000000).u16(7).u8(1).u8(1).u8(1).u8(0).u8(0);
    cases.push_back({"count past the end", b, "ends inside the item list", 1});
  }
  {
    Bytes b = base();
    b.i32(0).i32(3).u16(2).u8(0);
    cases.push_back({"magic count past the end", b, "ends inside the magic item list", 0});
  }
  {
    Bytes b = base();
    // Only 4 of the 7 fixed bytes are here, so no item is made.
    b.i32(1).u16(7).u8(1).u8(1);
    cases.push_back({"record cut", b, "ends inside the item list", 0});
  }
  {
    Bytes b = base();
    cases.push_back({"no item count", b, "ends inside the item count", 0});
  }
  {
    Bytes b = Header(0x0A05, 16, 16, 16);
    // Flag 1 promises 4096 type bytes and 100 follow. Cell (1, 1, 1) is index 273, past the cut,
    // so the type check below leaves this case out.
    b.u8(1).u8(0).fill(100, 2);
    cases.push_back({"chunk stream cut", b, "ends inside the chunk stream", 0});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A new capture for each case keeps an earlier error from satisfying this one.
    engine::LogCapture log;
    EXPECT_EQ(Load(c.inflated), WorldCubes::kLoadFailed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    EXPECT_EQ(cubes->gameItems.size(), c.items);
    // Unlike a blob that is no map, a damaged map leaves the world sized and initialized although
    // the result is kLoadFailed.
    EXPECT_TRUE(cubes->initialized);
    // The sound part is loaded and lit.
    if (std::string(c.name) != "chunk stream cut") {
      EXPECT_EQ(cubes->cubeTypes.get(1, 1, 1), 3);
    }
    // Full light is level 15, read back as 15 * 16 = 240.
    EXPECT_EQ(cubes->sunLight.get(5, 15, 5), 240);
  }
}

// An unknown number is skipped by itself: the load reports failure, yet the valid cell, item and
// magic item beside it are kept.
TEST_F(MapLoad, UnknownTypesAndTemplatesAreSkippedWithALogLine) {
  assets->blockTypes.resize(300);
  CubeGen::ASS = assets;
  cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
  Bytes b = Header(0x0A05, 16, 16, 16);
  b.u8(7).u8(0).fill(4096, 0).fill(2048, 0).fill(4096, 0);
  // 6 header bytes, then the flags and a zero byte. Low byte 0xFF with nibble 0xF makes 4095,
  // beyond the 300 rows.
  b.data[6 + 2 + 0] = 0xFF;                 // cell (0,0,0): type 0xFFF, no row
  b.data[6 + 2 + 4096 + 0] = 0x0F;
  b.data[6 + 2 + 1] = 4;                    // cell (1,0,0): type 4
  b.i32(2);
  b.u16(5000).u8(3).u8(3).u8(3).u8(0).u8(3).u8(1).u8(2).u8(3);  // no such template
  b.u16(7).u8(4).u8(4).u8(4).u8(0).u8(3).u8(1).u8(2).u8(3);
  // Magic item 6000 has one payload byte, which must be stepped over for magic item 2 to be read.
  b.i32(2).u16(6000).u8(1).u8(1).u16(2).u8(3).u8(4).u8(5).u8(6);
  engine::LogCapture log;
  EXPECT_EQ(Load(b), WorldCubes::kLoadFailed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No item 5000 prefab "));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without a table row"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "magic item 6000"));
  EXPECT_EQ(cubes->cubeTypes.get(0, 0, 0), 0);
  EXPECT_EQ(cubes->cubeTypes.get(1, 0, 0), 4);
  ASSERT_EQ(cubes->gameItems.size(), 1u);
  EXPECT_EQ(ItemRecord(0)->record, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(world.world().FindObjectsOfType<RecordItem>().size(), 2u);  // the second magic item loaded
}

TEST_F(MapLoad, BlobsThatAreNoMapLeaveTheWorldUnsized) {
  struct Case {
    const char* name;
    std::vector<uint8_t> blob;
    const char* logged;
  };
  // The smallest sound map here: a header, one empty chunk and two zero counts.
  std::vector<uint8_t> good = testing::Zlib(Header(0x0A05, 16, 16, 16).u8(0).i32(0).i32(0).data);
  // Six bytes take away the four-byte Adler-32 trailer and the last two bytes of deflate data.
  std::vector<uint8_t> cut(good.begin(), good.end() - 6);
  std::vector<uint8_t> damaged = good;
  damaged.back() ^= 0xFF;  // Adler-32 trailer
  std::vector<Case> cases = {
      {"empty", {}, "no map data"},
      {"two bytes", {0x78, 0x9C}, "no map data"},
      {"not zlib", {1, 2, 3, 4, 5, 6}, "does not inflate"},
      {"cut stream", cut, "does not inflate"},
      {"bad checksum", damaged, "does not inflate"},
      {"only a version", testing::Zlib(Bytes().u16(0x0A05).data), "ends inside the world size"},
      {"one byte", testing::Zlib(Bytes().u8(1).data), "ends inside the version"},
      {"zero size", testing::Zlib(Header(0x0A05, 16, 0, 16).u8(0).i32(0).i32(0).data), "is empty"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine::LogCapture log;
    EXPECT_EQ(cubes->LoadWorld(c.blob), WorldCubes::kLoadFailed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    EXPECT_FALSE(cubes->initialized);
    EXPECT_EQ(cubes->sizeX, 0);
  }
}

TEST_F(MapLoad, InflationStopsAtTheLargestWorldTheHeaderAllows) {
  Bytes b = Header(0x0A05, 16, 16, 16);
  // With the 6 header bytes this is 7 over the limit. The zeros would begin as an empty chunk and
  // two zero counts, so the size is what gets the map refused.
  b.fill(map::MapFormat::MaxInflatedSize(16, 16, 16) + 1, 0);
  engine::LogCapture log;
  EXPECT_EQ(Load(b), WorldCubes::kLoadFailed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "larger than"));
  EXPECT_FALSE(cubes->initialized);
}

// Water at y 10 fills the column down to y 5 and stops on the solid cell at y 4. It does not rise
// to y 11, and the cell under the solid one stays air.
TEST_F(MapLoad, LoadWorldPhysRunsWaterDownThroughAir) {
  Bytes b = Header(0x0A05, 16, 16, 16);
  Chunk(b, {{3, 10, 3, 128, 7}, {3, 4, 3, 1, 0}}).i32(0).i32(0);
  EXPECT_EQ(cubes->LoadWorldPhys(testing::Zlib(b.data)), WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cube(3, 11, 3)->phys, CubePhys::air);
  for (int y = 5; y <= 10; ++y) EXPECT_EQ(cubes->cube(3, y, 3)->phys, CubePhys::water) << y;
  EXPECT_EQ(cubes->cube(3, 4, 3)->phys, CubePhys::solid);
  EXPECT_EQ(cubes->cube(3, 3, 3)->phys, CubePhys::air);
  EXPECT_EQ(cubes->cubeTypes.get(3, 9, 3), 0);  // only the records change
}

}  // namespace
}  // namespace vexel
