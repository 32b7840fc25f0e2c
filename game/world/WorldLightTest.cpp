#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "game/world/CubeGen.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace vexel {
namespace {

constexpr int kSolid = 1;

class WorldLight : public ::testing::Test {
 protected:
  void Make(int x, int y, int z) {
    assets = testing::MakeAssets();
    CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    cubes->Init(x, y, z);
  }
  void TearDown() override { CubeGen::ASS = nullptr; }
  void Fill(int x0, int y0, int z0, int x1, int y1, int z1, int type, int data = 0) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z) cubes->_cubegrid->set(x, y, z, type, data);
  }
  void Light() { cubes->CalculateLight(0, cubes->nBlocksX - 1, 0, cubes->nBlocksZ - 1); }
  void Lamp(int x, int y, int z, engine::Color color) {
    size_t n = assets->gameItemsGO.size();
    assets->gameItemsGO.push_back(testing::MakeItemTemplate("lamp", {.lightColor = color}));
    cubes->CreateGameItem(static_cast<int>(n), 0, x, y, z, 0, WorldCubes::ItemId(x, y, z));
  }
  int Sun(int x, int y, int z) { return cubes->sunLight.get(x, y, z); }
  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
  };
  Rgb Item(int x, int y, int z) {
    return {cubes->lightR.get(x, y, z), cubes->lightG.get(x, y, z), cubes->lightB.get(x, y, z)};
  }
  // A solid 32-cube with a hollow room from 8 to 14 on every axis.
  void ClosedRoom() {
    Make(32, 32, 32);
    Fill(0, 0, 0, 31, 31, 31, kSolid);
    Fill(8, 8, 8, 14, 14, 14, 0);
  }

  engine::testing::World world;
  std::shared_ptr<CubeGenAssets> assets;
  WorldCubes* cubes = nullptr;
};

TEST_F(WorldLight, OpenWorldIsFullySunlitExceptTheOuterRing) {
  Make(32, 16, 32);
  Light();
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(Sun(1, y, 1), 240);
    EXPECT_EQ(Sun(30, y, 30), 240);
    EXPECT_EQ(Sun(0, y, 5), 0);
    EXPECT_EQ(Sun(31, y, 5), 0);
    EXPECT_EQ(Sun(5, y, 0), 0);
  }
  EXPECT_EQ(cubes->GetLightSurface(5, 5), 0);
}

TEST_F(WorldLight, FlatFloorLightsAboveAndDarkensBelow) {
  Make(32, 16, 32);
  Fill(0, 0, 0, 31, 4, 31, kSolid);
  Light();
  for (int x = 1; x < 31; x += 7)
    for (int z = 1; z < 31; z += 5) {
      EXPECT_EQ(cubes->GetLightSurface(x, z), 5);
      EXPECT_EQ(Sun(x, 5, z), 240);
      EXPECT_EQ(Sun(x, 15, z), 240);
      for (int y = 0; y <= 4; ++y) EXPECT_EQ(Sun(x, y, z), 0);
    }
}

TEST_F(WorldLight, SunlightSpreadsUnderARoofOneLevelPerCell) {
  Make(48, 16, 48);
  Fill(0, 0, 0, 47, 0, 47, kSolid);    // floor
  Fill(20, 12, 0, 47, 12, 47, kSolid);  // roof from x = 20 on
  Light();
  for (int y : {1, 6, 11}) {
    EXPECT_EQ(Sun(19, y, 20), 240);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(Sun(20 + k, y, 20), 240 - 16 * (k + 1)) << "x " << 20 + k;
    EXPECT_EQ(Sun(34, y, 20), 0);
  }
  EXPECT_EQ(Sun(30, 13, 20), 240);  // above the roof
  EXPECT_EQ(Sun(30, 12, 20), 0);    // the roof itself
}

TEST_F(WorldLight, LightPassesWaterShapesAndTransparentBlocks) {
  Make(32, 16, 32);
  Fill(0, 0, 0, 31, 0, 31, kSolid);
  Fill(5, 1, 5, 5, 9, 5, 128, 7);  // water column
  Fill(8, 1, 8, 8, 9, 8, 70);      // transparent
  Fill(9, 1, 9, 9, 9, 9, 5, 12);   // shaped solid blocks
  Fill(10, 5, 10, 10, 5, 10, kSolid);
  Light();
  for (int y = 1; y <= 9; ++y) {
    EXPECT_EQ(Sun(5, y, 5), 240) << y;
    EXPECT_EQ(Sun(8, y, 8), 240) << y;
    EXPECT_EQ(Sun(9, y, 9), 240) << y;
  }
  EXPECT_EQ(cubes->GetLightSurface(10, 10), 6);
  EXPECT_EQ(Sun(10, 4, 10), 224);  // reached sideways
}

TEST_F(WorldLight, EnclosedCellStaysDark) {
  ClosedRoom();
  Light();
  EXPECT_EQ(Sun(11, 11, 11), 0);
  EXPECT_EQ(Item(11, 11, 11), (Rgb{0, 0, 0}));
}

TEST_F(WorldLight, ItemLightFallsOffOneLevelPerCellPerChannel) {
  ClosedRoom();
  Lamp(11, 11, 11, {1, 0.5f, 0.2f, 1});
  Light();
  EXPECT_EQ(Item(11, 11, 11), (Rgb{240, 112, 48}));  // bytes 255, 127, 51
  EXPECT_EQ(Item(12, 11, 11), (Rgb{224, 96, 32}));
  EXPECT_EQ(Item(11, 9, 11), (Rgb{208, 80, 16}));
  EXPECT_EQ(Item(11, 8, 11), (Rgb{192, 64, 0}));
  EXPECT_EQ(Item(12, 12, 12), (Rgb{192, 64, 0}));  // three steps away
  EXPECT_EQ(Item(11, 7, 11), (Rgb{0, 0, 0}));      // the room's wall
  EXPECT_EQ(Sun(11, 11, 11), 0);
}

TEST_F(WorldLight, RedItemLightsItsSixNeighbours) {
  ClosedRoom();
  Lamp(11, 11, 11, {1, 0, 0, 1});
  Light();
  EXPECT_EQ(Item(11, 11, 11), (Rgb{240, 0, 0}));
  for (const auto& o : WorldCubes::lightNeibours)
    EXPECT_EQ(Item(11 + o[0], 11 + o[1], 11 + o[2]), (Rgb{224, 0, 0}));
}

TEST_F(WorldLight, BlackItemsGiveNoLight) {
  ClosedRoom();
  Lamp(11, 11, 11, {0, 0, 0, 1});
  Light();
  EXPECT_EQ(Item(11, 11, 11), (Rgb{0, 0, 0}));
  EXPECT_EQ(cubes->lightR.areaCount(), 0);
}

TEST_F(WorldLight, TwoItemsInOneCellTheLaterSetsItsLightAndTheEarlierSpreadReturns) {
  ClosedRoom();
  Lamp(11, 11, 11, {1, 0, 0, 1});
  Lamp(11, 11, 11, {0, 0, 1, 1});
  Light();
  EXPECT_EQ(Item(11, 11, 11), (Rgb{208, 0, 240}));
  for (const auto& o : WorldCubes::lightNeibours)
    EXPECT_EQ(Item(11 + o[0], 11 + o[1], 11 + o[2]), (Rgb{224, 0, 224}));
}

TEST_F(WorldLight, ItemsOutsideTheWorldLightNothing) {
  ClosedRoom();
  Lamp(11, 11, 11, {1, 1, 1, 1});
  cubes->gameItems[0]->transform().set_position({40, 11, 11});
  Light();
  EXPECT_EQ(cubes->lightR.areaCount(), 0);
}

}  // namespace
}  // namespace vexel
