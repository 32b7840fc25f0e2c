/*
 * Checks the grid through its public calls and by looking straight into chunk arrays, so that both
 * the values read back and the storage behind them are pinned. The first tests cover when chunks
 * and arrays are made and how types split into bytes and nibbles. The stream tests build records
 * byte by byte, so the layout is checked apart from save.
 */
#include "game/world/CubeGrid.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/world/ByteStream.h"
#include "game/world/WorldTesting.h"

namespace vexel::map {
namespace {

TEST(CubeGrid, NewGridReadsZeroAndZeroWritesMakeNoChunk) {
  CubeGrid grid(40, 20, 33);
  // 40 / 16 = 2.5, 20 / 16 = 1.25 and 33 / 16 = 2.06 each round up.
  EXPECT_EQ(grid.sizeX(), 3);
  EXPECT_EQ(grid.sizeY(), 2);
  EXPECT_EQ(grid.sizeZ(), 3);
  EXPECT_EQ(grid.get(5, 5, 5), 0);
  EXPECT_EQ(grid.getdata(5, 5, 5), 0);
  grid.set(5, 5, 5, 0);
  grid.setdata(6, 6, 6, 0);
  grid.set(7, 7, 7, 0, 0);
  EXPECT_EQ(grid.chunkCount(), 0);
}

TEST(CubeGrid, StorageReachesToTheNextMultipleOfSixteen) {
  CubeGrid grid(40, 20, 33);
  grid.set(39, 19, 32, 9);
  // The last cell of the array, past the 40 x 20 x 33 asked for, in the same chunk (2, 1, 2) as
  // the cell above.
  grid.set(47, 31, 47, 10);
  EXPECT_EQ(grid.get(39, 19, 32), 9);
  EXPECT_EQ(grid.get(47, 31, 47), 10);
  EXPECT_EQ(grid.chunk(2, 1, 2)->y, 1);
}

TEST(CubeGrid, ExtraTypeBitsSitInTheCellsNibble) {
  CubeGrid grid(16, 16, 16);
  // 300 is 0x12C: 0x2C goes to the type array, 1 to the nibble.
  grid.set(2, 0, 0, 300);
  const Chunk* c = grid.chunk(0, 0, 0);
  ASSERT_TRUE(c->xtype);
  EXPECT_EQ(c->type[2], 300 & 0xFF);
  EXPECT_EQ(c->xtype[1], 0x01);  // even x: low nibble of byte 1
  grid.set(3, 0, 0, 300 + 0x100);
  EXPECT_EQ(c->xtype[1], 0x21);  // odd x: high nibble, the other kept
  EXPECT_EQ(grid.get(2, 0, 0), 300);
  EXPECT_EQ(grid.get(3, 0, 0), 556);
  // Cell (1, 2, 3): index 1 + 48 + 512; its nibble is in byte 280.
  grid.set(1, 2, 3, 0x712);
  EXPECT_EQ(c->xtype[280] >> 4, 7);
}

TEST(CubeGrid, LowTypeClearsExtraBitsAndLaterXtypeKeepsEarlierCells) {
  CubeGrid grid(16, 16, 16);
  grid.set(4, 4, 4, 300);
  // The xtype array stays; its nibble must go back to 0, or the cell would read 261.
  grid.set(4, 4, 4, 5);
  EXPECT_EQ(grid.get(4, 4, 4), 5);

  CubeGrid other(16, 16, 16);
  other.set(0, 0, 0, 5);
  EXPECT_FALSE(other.chunk(0, 0, 0)->xtype);
  // The new xtype array starts as zeros, so cell 0 keeps reading 5.
  other.set(1, 0, 0, 300);
  EXPECT_TRUE(other.chunk(0, 0, 0)->xtype);
  EXPECT_EQ(other.get(0, 0, 0), 5);
  EXPECT_EQ(other.get(1, 0, 0), 300);
}

TEST(CubeGrid, OutParameterGetReadsTypeAndData) {
  CubeGrid grid(32, 16, 16);
  grid.set(1, 1, 1, 300, 2);
  int type;
  uint8_t data;
  EXPECT_EQ(grid.get(1, 1, 1, type, data), 300);
  EXPECT_EQ(type, 300);
  EXPECT_EQ(data, 2);
  // A chunk with a data array and no type array.
  grid.setdata(20, 0, 0, 6);
  EXPECT_FALSE(grid.chunk(1, 0, 0)->type);
  grid.get(20, 0, 0, type, data);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(data, 6);
}

TEST(CubeGrid, WriteBothMakesOnlyTheArraysItNeeds) {
  CubeGrid grid(16, 16, 16);
  grid.set(0, 0, 0, 0, 3);
  const Chunk* c = grid.chunk(0, 0, 0);
  EXPECT_FALSE(c->type);
  EXPECT_FALSE(c->xtype);
  EXPECT_TRUE(c->data);
  // 256 has a low byte of 0 but still needs the type array, since get returns 0 without one.
  grid.set(1, 0, 0, 256, 0);
  EXPECT_TRUE(c->type);
  EXPECT_TRUE(c->xtype);
  EXPECT_EQ(grid.get(1, 0, 0), 256);
}

TEST(CubeWaterGrid, ReadsAndWritesOnlyAirAndWaterCells) {
  CubeGrid grid(16, 16, 32);
  CubeWaterGrid water(&grid);
  // 256 and 384 have the low bytes of air and water (0 and 128), so a check on the low byte alone
  // would fail here.
  const int types[] = {0, 128, 129, 256, 384};
  const uint8_t expected[] = {3, 3, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    grid.set(i, 0, 0, types[i], 3);
    EXPECT_EQ(water.get(i, 0, 0), expected[i]) << "block type " << types[i];
  }
  grid.set(8, 0, 0, 5, 0);
  water.set(8, 0, 0, 4);
  EXPECT_EQ(grid.getdata(8, 0, 0), 0);
  grid.set(9, 0, 0, 128, 0);
  water.set(9, 0, 0, 4);
  EXPECT_EQ(grid.getdata(9, 0, 0), 4);
  water.set(0, 0, 20, 4);  // empty cell of a missing chunk
  ASSERT_NE(grid.chunk(0, 0, 1), nullptr);
  EXPECT_TRUE(grid.chunk(0, 0, 1)->data);
}

TEST(CubeGrid, CellsOutsideTheChunkArrayAreReportedAndUntouched) {
  CubeGrid grid(20, 16, 16);
  engine::LogCapture log;
  // 20 cells take two chunks, so x = 32 is the first cell outside; x from 20 to 31 is still
  // storage.
  const int xs[] = {-1, 32};
  for (int x : xs) {
    EXPECT_EQ(grid.get(x, 0, 0), 0);
    EXPECT_EQ(grid.getdata(x, 0, 0), 0);
    grid.set(x, 0, 0, 7);
    grid.setdata(x, 0, 0, 7);
    grid.set(x, 0, 0, 7, 7);
  }
  // Five calls for each of two x values, one log line a call.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 10u);
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_EQ(grid.chunkCount(), 0);
}

// Chunk records by hand: slots with chunk z outermost, then x, then y.
TEST(CubeGridStream, LoadsSlotsInStreamOrderWithTheirFlags) {
  testing::Bytes b;
  b.u8(3).u8(0).fill(4096, 0).fill(4096, 0);  // (0,0,0): type and data
  b.data[2 + 5] = 42;                          // type of cell (5, 0, 0)
  b.data[2 + 4096 + 5] = 9;                    // its data byte
  b.u8(7).u8(0).fill(4096, 0).fill(2048, 0).fill(4096, 0);  // (1,0,0): all three
  // Where the second record starts: flag and row bytes, then two full arrays, 8194 bytes in all.
  size_t second = 2 + 4096 + 4096;
  b.data[second + 2 + 1] = 0x2C;         // low byte of cell (17, 0, 0)
  b.data[second + 2 + 4096] = 0x10;      // its nibble: odd x, high half
  b.u8(0);                               // (0,0,1) empty
  b.u8(1).u8(0).fill(4096, 0);           // (1,0,1): type only
  b.data.back() = 77;                    // cell index 4095 = (31, 15, 31)
  b.u8(0).u8(0);                         // (0,0,2), (1,0,2)

  CubeGrid grid(20, 16, 40);  // 2 x 1 x 3 slots
  ByteReader reader(b.data);
  grid.load(reader);
  // The last flag byte ends the data exactly, so load never reads past the end.
  EXPECT_FALSE(reader.exhausted());
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_EQ(grid.get(5, 0, 0), 42);
  EXPECT_EQ(grid.getdata(5, 0, 0), 9);
  EXPECT_EQ(grid.get(17, 0, 0), 0x12C);
  EXPECT_EQ(grid.get(31, 15, 31), 77);
  EXPECT_EQ(grid.chunk(0, 0, 1), nullptr);
  EXPECT_EQ(grid.chunkCount(), 3);

  // Saving writes the same bytes back.
  std::vector<uint8_t> out;
  ByteWriter writer(out);
  grid.save(writer);
  EXPECT_EQ(out, b.data);
}

TEST(CubeGridStream, FlagsWithoutArraysMakeAnEmptyChunkAndSaveAsEmpty) {
  testing::Bytes b;
  // Bit 8 is none of the known flags, but a non-zero flag byte still brings a row byte and a
  // chunk.
  b.u8(8).u8(3);
  CubeGrid grid(16, 16, 16);
  ByteReader reader(b.data);
  grid.load(reader);
  ASSERT_NE(grid.chunk(0, 0, 0), nullptr);
  EXPECT_EQ(grid.chunk(0, 0, 0)->y, 3);
  std::vector<uint8_t> out;
  ByteWriter writer(out);
  grid.save(writer);
  EXPECT_EQ(out, std::vector<uint8_t>{0});
}

TEST(CubeGridStream, DataEndingEarlyLeavesTheRestAir) {
  testing::Bytes b;
  b.u8(1).u8(0).fill(100, 5);  // the type array stops after 100 bytes
  CubeGrid grid(32, 16, 16);
  ByteReader reader(b.data);
  grid.load(reader);
  EXPECT_TRUE(reader.exhausted());
  // Index 99 is 3 + 16 * 6, cell (3, 0, 6); index 100 is cell (4, 0, 6), the first one missing.
  EXPECT_EQ(grid.get(99 % 16, 99 / 256, (99 / 16) % 16), 5);
  EXPECT_EQ(grid.get(100 % 16, 0, 100 / 16), 0);
  EXPECT_EQ(grid.chunk(1, 0, 0), nullptr);
}

}  // namespace
}  // namespace vexel::map
