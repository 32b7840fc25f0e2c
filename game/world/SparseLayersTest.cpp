/*
 * Checks the sparse cell layers of a map, which create storage area by area as cells are written.
 * Light and quad values keep four bits, the bit layer a single truth value, and the physics layer
 * a list of areas with bounds. The tests count areas because the write that creates one differs: a
 * light of 15 makes none, nor does a quad of 0 or a false bit, but physics makes one even for air.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/world/BitData.h"
#include "game/world/LightData.h"
#include "game/world/PhysData.h"

namespace vexel {
namespace {

TEST(LightData, KeepsTheTopFourBits) {
  LightData light(32, 32, 32);
  struct Case {
    uint8_t written, read;
  } cases[] = {{100, 96}, {255, 240}, {16, 16}, {31, 16}, {0, 0}};
  // The low four bits are lost: 100 is 0x64 and reads back as 0x60, which is 96. All cases use one
  // cell, so each write also has to replace the value before it.
  for (const Case& c : cases) {
    light.set(3, 3, 3, c.written);
    EXPECT_EQ(light.get(3, 3, 3), c.read) << int(c.written);
  }
}

TEST(LightData, LowValuesMakeNoAreaButClearAnExistingCell) {
  LightData light(32, 32, 32);
  light.set(20, 0, 0, 15);
  EXPECT_EQ(light.areaCount(), 0);
  EXPECT_EQ(light.get(20, 0, 0), 0);
  // Cells 20 and 21 share the area from 16 to 31, so it is counted once. 200 is 0xC8 and keeps
  // 0xC0, which is 192; the later 15 has no top bits and so clears its cell.
  light.set(21, 0, 0, 200);
  light.set(20, 0, 0, 200);
  light.set(20, 0, 0, 15);
  EXPECT_EQ(light.get(20, 0, 0), 0);
  EXPECT_EQ(light.get(21, 0, 0), 192);
  EXPECT_EQ(light.areaCount(), 1);
}

TEST(LightData, NeighboursShareAByteWithoutDisturbingEachOther) {
  LightData light(16, 16, 16);
  light.set(4, 0, 0, 0xA0);
  light.set(5, 0, 0, 0x30);
  EXPECT_EQ(light.get(4, 0, 0), 0xA0);
  EXPECT_EQ(light.get(5, 0, 0), 0x30);
  light.set(4, 0, 0, 0);
  EXPECT_EQ(light.get(5, 0, 0), 0x30);
}

TEST(LightData, SizesAndRange) {
  LightData light(128, 96, 128);
  // One area more than the size needs: 128 / 16 + 1 = 9 and 96 / 16 + 1 = 7. Valid cells therefore
  // run to 143 in x and z and to 111 in y.
  EXPECT_EQ(light.sx(), 9);
  EXPECT_EQ(light.sy(), 7);
  EXPECT_EQ(light.sz(), 9);
  engine::LogCapture log;
  EXPECT_EQ(light.get(-1, 0, 0), 0);
  light.set(9 * 16, 0, 0, 255);
  EXPECT_EQ(light.get(9 * 16 - 1, 111, 143), 0);  // last valid cell
  // The read at -1 and the write at 144 each log an error; the read of the last valid cell logs
  // none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_EQ(light.areaCount(), 0);

  LightData unsized;
  EXPECT_EQ(unsized.get(0, 0, 0), 0);  // no storage yet: out of range, not a crash
}

TEST(QuadData, StoresLowFourBitsAndAnyNonZeroMakesTheArea) {
  QuadData quad(16, 16, 16);
  quad.set(1, 1, 1, 0);
  EXPECT_EQ(quad.areaCount(), 0);
  // Of 0x1F only the low four bits stay, 15; the fifth must not spill into a neighbour.
  quad.set(1, 1, 1, 0x1F);
  EXPECT_EQ(quad.get(1, 1, 1), 15);
  quad.set(0, 1, 1, 2);
  EXPECT_EQ(quad.get(0, 1, 1), 2);
  EXPECT_EQ(quad.get(1, 1, 1), 15);
}

TEST(BitData, BitsAreIndependentAndOnlyTrueMakesAnArea) {
  BitData bits(32, 16, 32);
  bits.set(3, 4, 5, false);
  EXPECT_FALSE(bits.get(3, 4, 5));
  // Every cell of one area, then every other cell cleared.
  for (int y = 0; y < 16; ++y)
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x) bits.set(x + 16, y, z + 16, true);
  // Clearing every cell with an odd sum leaves a checkerboard, where each cell differs from its
  // direct neighbours, so a write that touched the wrong bit would show.
  for (int y = 0; y < 16; ++y)
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x)
        if ((x + y + z) % 2) bits.set(x + 16, y, z + 16, false);
  for (int y = 0; y < 16; ++y)
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(bits.get(x + 16, y, z + 16), (x + y + z) % 2 == 0);
  EXPECT_FALSE(bits.get(0, 0, 0));
  engine::LogCapture log;
  EXPECT_FALSE(bits.get(0, 0, -1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "out of range"));
}

TEST(PhysData, WriteMakesOneAreaCoveringExactlyItsCells) {
  PhysData phys;
  EXPECT_EQ(phys.get(3, 4, 5), CubePhys::air);
  EXPECT_EQ(phys.areaCount(), 0u);
  phys.set(3, 4, 5, CubePhys::water);
  ASSERT_EQ(phys.areaCount(), 1u);
  const engine::Bounds& b = phys.area(0).bounds;
  // A centre of 7.9 with a half size of 8 spans -0.1 to 15.9, so cell 15 is inside, cell 16 is
  // outside and -0.09 still just inside.
  EXPECT_FLOAT_EQ(b.center.x, 7.9f);
  EXPECT_FLOAT_EQ(b.center.y, 7.9f);
  EXPECT_FLOAT_EQ(b.extents.z, 8.0f);
  EXPECT_EQ(phys.get(3, 4, 5), CubePhys::water);
  EXPECT_EQ(phys.get(15, 15, 15), CubePhys::air);
  EXPECT_EQ(phys.get(16, 0, 0), CubePhys::air);
  EXPECT_EQ(phys.areaCount(), 1u);
  EXPECT_EQ(phys.find({16, 0, 0}), nullptr);
  EXPECT_EQ(phys.find({-0.09f, 0, 0}), &phys.area(0));
}

TEST(PhysData, AlternatingAreasAndNegativeCells) {
  PhysData phys;
  phys.set(1, 1, 1, CubePhys::ice);
  phys.set(-1, 0, 0, CubePhys::lava);
  phys.set(17, 1, 1, CubePhys::ledder);
  ASSERT_EQ(phys.areaCount(), 3u);
  // Cell -1 belongs to the area that starts at -16; rounding toward zero would have put it into
  // the area at 0.
  EXPECT_FLOAT_EQ(phys.area(1).bounds.center.x, -16 + 7.9f);
  // Reading the three areas in turn, several times, shows that the area found for one read is not
  // wrongly used for the next.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(phys.get(1, 1, 1), CubePhys::ice);
    EXPECT_EQ(phys.get(17, 1, 1), CubePhys::ledder);
    EXPECT_EQ(phys.get(-1, 0, 0), CubePhys::lava);
  }
  phys.set(40, 40, 40, CubePhys::air);  // air also makes an area
  EXPECT_EQ(phys.areaCount(), 4u);
}

}  // namespace
}  // namespace vexel
