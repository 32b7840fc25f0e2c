#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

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

// The light passes written plainly, cell by cell through the checked layer
// accessors, spreads by recursion: the passes must give their bytes.
class PlainLight {
 public:
  explicit PlainLight(WorldCubes& w) : w_(w) {}

  void Calculate(int blockXBegin, int blockXEnd, int blockZBegin, int blockZEnd) {
    int xEnd = std::min((blockXEnd + 1) * w_.blockSizeX, w_.sizeX - 1);
    int zEnd = std::min((blockZEnd + 1) * w_.blockSizeZ, w_.sizeZ - 1);
    int xStart = std::max(w_.blockSizeX * std::clamp(blockXBegin, 0, std::max(w_.nBlocksX - 1, 0)), 1);
    int zStart = std::max(w_.blockSizeZ * std::clamp(blockZBegin, 0, std::max(w_.nBlocksZ - 1, 0)), 1);
    if (xStart < xEnd) {
      for (int x = xStart; x < xEnd; ++x)
        for (int z = zStart; z < zEnd; ++z) {
          bool open = true;
          for (int y = w_.sizeY - 1; y >= 0; --y) {
            w_.lightR.set(x, y, z, 0);
            w_.lightG.set(x, y, z, 0);
            w_.lightB.set(x, y, z, 0);
            if (open && w_.LetsLightThrough(x, y, z)) {
              w_.sunLight.set(x, y, z, 255);
            } else {
              if (open) Surface(x, z) = y + 1;
              open = false;
              w_.sunLight.set(x, y, z, 0);
            }
          }
        }
      for (int x = xStart; x < xEnd; ++x)
        for (int z = zStart; z < zEnd; ++z) {
          int m = std::max({Surface(x - 1, z), Surface(x, z - 1), Surface(x + 1, z), Surface(x, z + 1)});
          for (int y = Surface(x, z); y < m; ++y) Sun(x, y, z);
        }
    }
    for (const auto& ref : w_.gameItems) {
      MapItemProps* item = ref.get();
      if (!item) continue;
      const engine::Color& c = item->lightColor;
      if (!(0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.0f)) continue;
      auto cell = WorldCubes::Vector3Int::From(item->transform().position());
      if (!w_.IsInWorld(cell.x, cell.y, cell.z)) continue;
      w_.lightR.set(cell.x, cell.y, cell.z, Byte(c.r));
      w_.lightG.set(cell.x, cell.y, cell.z, Byte(c.g));
      w_.lightB.set(cell.x, cell.y, cell.z, Byte(c.b));
      Item(cell.x, cell.y, cell.z, 256);
    }
  }

 private:
  static uint8_t Less(uint8_t v) { return v > 16 ? static_cast<uint8_t>(v - 16) : 0; }
  static uint8_t Byte(float c) { return static_cast<uint8_t>(std::clamp(std::trunc(c * 255.0f), 0.0f, 255.0f)); }
  int& Surface(int x, int z) { return w_.lightSurface[static_cast<size_t>(x) * w_.sizeZ + z]; }

  void Sun(int x, int y, int z) {
    uint8_t level = Less(w_.sunLight.get(x, y, z));
    if (level == 0) return;
    for (const auto& o : WorldCubes::lightNeibours) {
      int nx = x + o[0], ny = y + o[1], nz = z + o[2];
      if (w_.IsInWorld(nx, ny, nz) && w_.sunLight.get(nx, ny, nz) < level && w_.LetsLightThrough(nx, ny, nz)) {
        w_.sunLight.set(nx, ny, nz, level);
        Sun(nx, ny, nz);
      }
    }
  }

  void Item(int x, int y, int z, int depth) {
    uint8_t r = Less(w_.lightR.get(x, y, z)), g = Less(w_.lightG.get(x, y, z)), b = Less(w_.lightB.get(x, y, z));
    if (depth < 1) return;
    for (const auto& o : WorldCubes::lightNeibours) {
      int nx = x + o[0], ny = y + o[1], nz = z + o[2];
      if (!w_.IsInWorld(nx, ny, nz)) continue;
      uint8_t nr = w_.lightR.get(nx, ny, nz), ng = w_.lightG.get(nx, ny, nz), nb = w_.lightB.get(nx, ny, nz);
      if ((nr < r || ng < g || nb < b) && w_.LetsLightThrough(nx, ny, nz)) {
        w_.lightR.set(nx, ny, nz, std::max(nr, r));
        w_.lightG.set(nx, ny, nz, std::max(ng, g));
        w_.lightB.set(nx, ny, nz, std::max(nb, b));
        Item(nx, ny, nz, depth - 16);
      }
    }
  }

  WorldCubes& w_;
};

// Random worlds with hills with overhangs and caves, every kind of block,
// shaped solid cells, types without a table row, and lamps in clusters, in
// one cell, inside solid blocks and with channels too faint to store.
class RandomWorlds {
 public:
  static constexpr engine::Color kColours[] = {{1, 0.5f, 0.2f, 1}, {0, 0.3f, 1, 1},     {1, 1, 1, 1},
                                               {0.01f, 1, 0, 1},   {0.3f, 0, 0.06f, 1}, {0.05f, 0.05f, 0.05f, 1}};
  static constexpr int kTypes[] = {1, 2, 70, 128, 129, 256, 257, 290, 5};
  struct Size {
    int x, y, z, lamps;
  };
  // Assets whose item templates are the lamps of kColours.
  static std::shared_ptr<CubeGenAssets> Assets() {
    auto assets = testing::MakeAssets(300, 0);
    for (const auto& c : kColours) assets->gameItemsGO.push_back(testing::MakeItemTemplate("lamp", {.lightColor = c}));
    assets->blockTypes[299].itemId = -2;  // a row that is not a plain block
    return assets;
  }
  int next(uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % n);
  }
  // A world of size s from the seed as it stands.
  WorldCubes& Make(engine::testing::World& world, const Size& s) {
    WorldCubes& w = world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    w.Init(s.x, s.y, s.z);
    for (int x = 0; x < s.x; ++x)
      for (int z = 0; z < s.z; ++z) {
        const int ground = next(static_cast<uint32_t>(s.y) + 1);
        for (int y = 0; y < s.y; ++y) {
          const bool solid = y < ground ? next(10) != 0 : next(12) == 0;  // caves below, overhangs above
          if (!solid) continue;
          const int type = next(4) ? 1 : kTypes[next(std::size(kTypes))];
          w._cubegrid->set(x, y, z, type, next(5) == 0 ? 1 + next(90) : 0);
        }
      }
    std::vector<std::array<int, 3>> placed;
    for (int n = 0; n < s.lamps; ++n) {
      std::array<int, 3> at = {next(s.x), next(s.y), next(s.z)};
      if (!placed.empty() && next(3) == 0) {  // near or on an earlier lamp
        const auto& near = placed[static_cast<size_t>(next(static_cast<uint32_t>(placed.size())))];
        at = {std::clamp(near[0] + next(5) - 2, 0, s.x - 1), near[1], std::clamp(near[2] + next(3) - 1, 0, s.z - 1)};
      }
      placed.push_back(at);
      w.CreateGameItem(next(std::size(kColours)), 0, at[0], at[1], at[2], 0, WorldCubes::ItemId(at[0], at[1], at[2]));
    }
    return w;
  }
  uint32_t seed = 77;
};

// Random worlds lit by the passes and by PlainLight: every cell of the four
// layers, which areas exist, and the light surfaces agree. Each is lit twice
// over (the second pass starts from the first one's layers) and once over a part.
TEST_F(WorldLight, PassesGiveThePlainPassesBytes) {
  assets = RandomWorlds::Assets();
  CubeGen::ASS = assets;
  const RandomWorlds::Size sizes[] = {{1, 1, 1, 1}, {3, 5, 2, 3}, {17, 20, 33, 12}, {34, 40, 32, 30}, {31, 64, 18, 25}};
  RandomWorlds random;
  for (const auto& s : sizes) {
    WorldCubes* pair[2];
    const uint32_t start = random.seed;
    for (WorldCubes*& w : pair) {
      random.seed = start;
      w = &random.Make(world, s);
    }
    WorldCubes& fast = *pair[0];
    WorldCubes& plain = *pair[1];
    auto same = [&](const char* when) {
      int differ = 0;
      for (int x = 0; x < s.x; ++x)
        for (int y = 0; y < s.y; ++y)
          for (int z = 0; z < s.z; ++z) differ += fast.LightLevels(x, y, z) != plain.LightLevels(x, y, z);
      EXPECT_EQ(differ, 0) << s.x << "x" << s.y << "x" << s.z << " " << when;
      EXPECT_EQ(fast.lightSurface, plain.lightSurface) << when;
      EXPECT_EQ(fast.sunLight.areaCount(), plain.sunLight.areaCount()) << when;
      // An item's cell darkened by a later item keeps the area its first light made only in the plain passes.
      for (auto layer : {&WorldCubes::lightR, &WorldCubes::lightG, &WorldCubes::lightB})
        EXPECT_LE((fast.*layer).areaCount(), (plain.*layer).areaCount()) << when;
    };
    const int bx = fast.nBlocksX - 1, bz = fast.nBlocksZ - 1;
    fast.CalculateLight(0, bx, 0, bz);
    PlainLight(plain).Calculate(0, bx, 0, bz);
    same("lit");
    fast.CalculateLight(0, bx, 0, bz);
    PlainLight(plain).Calculate(0, bx, 0, bz);
    same("lit again");
    fast.CalculateLight(1, bx, 0, 0);
    PlainLight(plain).Calculate(1, bx, 0, 0);
    same("lit in part");
  }
}

// Block edits on random worlds, each relit where it reaches: every level and
// light surface as a whole light pass after the same edits gives them. Edits
// dig, fill, put shaped cells and water, dig shafts to the bottom, one at a
// time and several before a relight, near lamps, on the outer ring and where overhangs shade. The
// worlds are lit twice first: the unswept outer ring keeps what the first
// pass spread into it, so only from the second pass on does another whole
// pass leave the levels beside it as they are.
TEST_F(WorldLight, EditsRelightTheirReachAsAWholePassDoes) {
  assets = RandomWorlds::Assets();
  CubeGen::ASS = assets;
  // Roofed: a walled hall with a few holes in its roof, where sunlight
  // spreads sideways its whole way.
  // Middle: edits keep this many cells from the world's sides.
  struct Case {
    RandomWorlds::Size size;
    bool roofed;
    int middle = 0;
  } cases[] = {{{3, 5, 2, 2}, false},
               {{40, 30, 44, 14}, false},
               {{70, 24, 36, 30}, false},
               {{20, 64, 20, 8}, false},
               {{50, 16, 46, 6}, true},
               // No lamps, edits in the middle, away from the outer ring:
               // relit from the cells they darken, not over their whole reach.
               {{84, 28, 80, 0}, false, 20},
               {{78, 18, 76, 0}, true, 20}};
  RandomWorlds random;
  for (const auto& [s, roofed, middle] : cases) {
    // A coordinate along an axis of n cells, `middle` from either side.
    auto inMiddle = [&, middle = middle](int n) { return middle + random.next(static_cast<uint32_t>(n - 2 * middle)); };
    WorldCubes* pair[2];
    const uint32_t start = random.seed;
    for (WorldCubes*& w : pair) {
      random.seed = start;
      w = &random.Make(world, s);
      if (roofed)
        for (int x = 0; x < s.x; ++x)
          for (int z = 0; z < s.z; ++z)
            for (int y = 0; y < s.y; ++y) {
              const bool hall = x >= 4 && z >= 3 && x <= s.x - 5 && z <= s.z - 7;
              const bool wall = hall && (x == 4 || z == 3 || x == s.x - 5 || z == s.z - 7) && y < 9;
              const bool roof = hall && y == 9 && random.next(600) != 0;
              w->_cubegrid->set(x, y, z, y < 2 || wall || roof ? 1 : 0, 0);
            }
      for (int pass = 0; pass < 2; ++pass) w->CalculateLight(0, w->nBlocksX - 1, 0, w->nBlocksZ - 1);
    }
    WorldCubes& local = *pair[0];
    WorldCubes& whole = *pair[1];
    std::vector<std::array<int, 3>> dug;  // roof holes made, to close again
    for (int round = 0; round < (middle ? 60 : 24); ++round) {
      const int edits = random.next(4) == 0 ? 1 + random.next(4) : 1;
      for (int e = 0; e < edits; ++e) {
        if (roofed) {
          // Holes dug in the roof and closed again: light comes and goes.
          std::array<int, 3> at = {middle ? inMiddle(s.x) : 5 + random.next(static_cast<uint32_t>(s.x - 10)), 9,
                                   middle ? inMiddle(s.z) : 4 + random.next(static_cast<uint32_t>(s.z - 11))};
          int type = 0;
          if (!dug.empty() && random.next(2)) {
            at = dug[static_cast<size_t>(random.next(static_cast<uint32_t>(dug.size())))];
            type = 1;
          } else {
            dug.push_back(at);
          }
          for (WorldCubes* w : pair) w->SetCell(at[0], at[1], at[2], type, 0);
          continue;
        }
        const int x = inMiddle(s.x), z = inMiddle(s.z);
        // Mostly at a column's light surface, where edits change the most.
        const int surface = std::clamp(local.GetLightSurface(x, z) - random.next(3), 0, s.y - 1);
        const int y = random.next(3) ? surface : random.next(static_cast<uint32_t>(s.y));
        const int kind = random.next(7);
        if (kind == 6) {
          // A shaft dug to the bottom: the column stays open all the way down.
          for (int sy = 0; sy < s.y; ++sy)
            for (WorldCubes* w : pair) w->SetCell(x, sy, z, 0, 0);
          continue;
        }
        const int type = kind < 2 ? 0 : kind < 4 ? 1 : RandomWorlds::kTypes[random.next(std::size(RandomWorlds::kTypes))];
        const int data = type == 128 ? random.next(8) : kind == 4 ? 1 + random.next(90) : 0;
        for (WorldCubes* w : pair) w->SetCell(x, y, z, type, data);
      }
      local.RedrawChanged();
      whole.CalculateLight(0, whole.nBlocksX - 1, 0, whole.nBlocksZ - 1);
      int differ = 0;
      for (int x = 0; x < s.x; ++x)
        for (int y = 0; y < s.y; ++y)
          for (int z = 0; z < s.z; ++z) {
            differ += local.LightLevels(x, y, z) != whole.LightLevels(x, y, z);
          }
      ASSERT_EQ(differ, 0) << s.x << "x" << s.y << "x" << s.z << " after round " << round;
      ASSERT_EQ(local.lightSurface, whole.lightSurface) << "after round " << round;
    }
  }
}

}  // namespace
}  // namespace vexel
