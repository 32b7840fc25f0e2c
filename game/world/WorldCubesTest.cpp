/*
 * Exercises WorldCubes on small worlds: sizing, the per-type tables, chunk column redraws, item
 * physics and lookups by id. Tests change the shared assets first and call Init afterwards, since
 * Init builds its tables from them. They then write cells or create items, run the operation and
 * read the result back from the component. Redraw tests cast the columns to FakeChunkColumn, whose
 * counters tell a refresh from a rebuild.
 */
#include "game/world/WorldCubes.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/app/Vexel.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/CubeGen.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldHolderScript.h"
#include "game/world/WorldTesting.h"

namespace vexel {
namespace {

// Leaves the component without a size, so that each test can prepare assets before its own Init.
// `assets` and CubeGen::ASS refer to the same set, which is why edits through the former reach the
// world. `cubes` is a plain pointer to a component that belongs to `world`.
class WorldCubesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = testing::MakeAssets();
    CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
  }
  // The asset set is global, so it is cleared to keep one test's edits from reaching the next.
  void TearDown() override { CubeGen::ASS = nullptr; }

  engine::testing::World world;
  std::shared_ptr<CubeGenAssets> assets;
  WorldCubes* cubes = nullptr;
};

// Column counts round up: 40 cells make two columns of 16 and one of 8. Height is not split, so 20
// cells give one block of size 20.
TEST_F(WorldCubesTest, InitSizesTheWorldOnce) {
  cubes->Init(40, 20, 40);
  EXPECT_TRUE(cubes->initialized);
  EXPECT_EQ(cubes->nBlocksX, 3);  // the last column is 8 cells wide
  EXPECT_EQ(cubes->nBlocksY, 1);
  EXPECT_EQ(cubes->nBlocksZ, 3);
  EXPECT_EQ(cubes->blockSizeY, 20);
  EXPECT_EQ(cubes->sunLight.sx(), 3);
  // A second Init is ignored, so the sizes checked below are still those of the first.
  cubes->Init(100, 100, 100);
  EXPECT_EQ(cubes->sizeX, 40);
  EXPECT_TRUE(cubes->IsInWorld(39, 19, 39));
  EXPECT_FALSE(cubes->IsInWorld(-1, 0, 0));
  EXPECT_FALSE(cubes->IsInWorld(40, 0, 0));
  EXPECT_EQ(cubes->cube(40, 0, 0), nullptr);
  // Cells of the last, narrower column are stored.
  cubes->cubeTypes.set(39, 0, 39, 4);
  EXPECT_EQ(cubes->cubeTypes.get(39, 0, 39), 4);
}

// Covers zero, one past the upper limit, a negative size, and a block table one row short of the
// 257 needed.
TEST_F(WorldCubesTest, InitRefusesWhatItCannotSize) {
  struct Case {
    int x, y, z;
    int rows;
    const char* logged;
  } cases[] = {
      {16, 0, 16, 257, "is not 1 to 255"}, {256, 16, 16, 257, "is not 1 to 255"},
      {16, 16, -3, 257, "is not 1 to 255"}, {16, 16, 16, 256, "256 rows, 257 are needed"},
  };
  for (const Case& c : cases) {
    // Each case needs a new component and full assets, because the resize below cuts the table of
    // the current set.
    SetUp();
    assets->blockTypes.resize(static_cast<size_t>(c.rows));
    engine::LogCapture log;
    cubes->Init(c.x, c.y, c.z);
    EXPECT_FALSE(cubes->initialized) << c.logged;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
  }
  // The sizes are valid here, so it is the absent asset set that must stop Init.
  CubeGen::ASS = nullptr;
  cubes->Init(16, 16, 16);
  EXPECT_FALSE(cubes->initialized);
}

// The cases include types past one byte: 256 still has a row of its own, while 4000 lies beyond
// the table and must read as nothing drawn and air.
TEST_F(WorldCubesTest, PerTypeTables) {
  cubes->Init(16, 16, 16);
  struct Case {
    int type;
    CubeDrawTypes draw;
    CubePhys phys;
  } cases[] = {
      {0, CubeDrawTypes::none, CubePhys::air},          {1, CubeDrawTypes::solid, CubePhys::solid},
      {63, CubeDrawTypes::solid, CubePhys::solid},      {70, CubeDrawTypes::transparent, CubePhys::solid},
      {95, CubeDrawTypes::solid, CubePhys::solid},      {100, CubeDrawTypes::none, CubePhys::air},
      {128, CubeDrawTypes::water, CubePhys::water},     {129, CubeDrawTypes::lava, CubePhys::lava},
      {153, CubeDrawTypes::solid, CubePhys::solid},     {154, CubeDrawTypes::none, CubePhys::air},
      {256, CubeDrawTypes::solid, CubePhys::lava},      {4000, CubeDrawTypes::none, CubePhys::air},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cubes->DrawType(c.type), c.draw) << c.type;
    EXPECT_EQ(cubes->PhysOf(c.type), c.phys) << c.type;
  }
  EXPECT_EQ(cubes->cubesSidesTex[2], (std::array<int32_t, 3>{15, 16, 15}));
  EXPECT_EQ(cubes->cubesSidesTex[4], (std::array<int32_t, 3>{36, 38, 3}));
  EXPECT_EQ(cubes->cubesSidesTex[5], (std::array<int32_t, 3>{0, 0, 0}));
  // The expected corners fit an 8 by 8 sheet counted from the top left: tile 9 is column 1, row 1,
  // so x runs from 1/8 to 2/8 and y from 1 - 2/8 = 0.75 to 0.875.
  const auto& tile = cubes->cubesTexUV[9];
  EXPECT_FLOAT_EQ(tile[0].x, 0.125f);
  EXPECT_FLOAT_EQ(tile[0].y, 0.75f);
  EXPECT_FLOAT_EQ(tile[1].y, 0.875f);
  EXPECT_FLOAT_EQ(tile[2].x, 0.25f);
  EXPECT_FLOAT_EQ(tile[3].y, 0.75f);
}

TEST_F(WorldCubesTest, ItemCrossTables) {
  assets->blockTypes[140] = {1, 7, 0};
  assets->blockTypes[150] = {1, 7, 0};
  assets->blockTypes[151] = {2, 9, 0};
  assets->blockTypes[152] = {1, 900, 0};  // beyond the item table: logged, skipped
  engine::LogCapture log;
  cubes->Init(16, 16, 16);
  // Rows 140 and 150 both name item 7 and the later one wins, while cubeToItem keeps the item for
  // each. Row 151 starts with 2 instead of 1, so it fills only cubeToItem, and itemToCube[9] stays
  // 0.
  EXPECT_EQ(cubes->itemToCube[7], 150);
  EXPECT_EQ(cubes->itemToCube[9], 0);
  EXPECT_EQ(cubes->cubeToItem[140], 7);
  EXPECT_EQ(cubes->cubeToItem[151], 9);
  EXPECT_EQ(cubes->cubeToItem[1], -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "beyond the item table"));
}

TEST_F(WorldCubesTest, RedrawMakesRefreshesAndDropsChunkColumns) {
  cubes->Init(40, 20, 40);
  // Cell x = 20 falls in column 20 / 16 = 1, and y = 19 is the top cell, so the whole height has
  // to be searched for blocks.
  cubes->cubeTypes.set(20, 19, 3, 5);
  cubes->cubeTypes.set(35, 0, 0, 5);   // in the last, narrower column
  cubes->cubeTypes.set(44, 0, 20, 5);  // grid storage past the world's edge: no column
  cubes->RedrawWorld();
  ASSERT_NE(cubes->block(1, 0, 0), nullptr);
  EXPECT_EQ(cubes->block(0, 0, 0), nullptr);
  auto* narrow = dynamic_cast<testing::FakeChunkColumn*>(cubes->block(2, 0, 0));
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->start, engine::Vector3Int(32, 0, 0));
  // The last column starts at 32 and is cut to 40 - 32 = 8 cells.
  EXPECT_EQ(narrow->size, engine::Vector3Int(8, 20, 16));
  EXPECT_EQ(cubes->block(2, 0, 1), nullptr);
  auto* column = dynamic_cast<testing::FakeChunkColumn*>(cubes->block(1, 0, 0));
  EXPECT_EQ(column->start, engine::Vector3Int(16, 0, 0));
  EXPECT_EQ(column->size, engine::Vector3Int(16, 20, 16));
  EXPECT_EQ(column->transform().parent(), &cubes->transform());
  EXPECT_EQ(column->transform().position(), engine::Vector3(16, 0, 0));
  EXPECT_EQ(column->refreshes, 1);
  EXPECT_EQ(column->relights, 1);
  // The same column is refreshed again, not replaced, so its counter reaches 2.
  cubes->RedrawWorld();
  EXPECT_EQ(column->refreshes, 2);

  cubes->cubeTypes.set(20, 19, 3, 0);
  cubes->RedrawWorld();
  EXPECT_EQ(column->destroys, 1);
  EXPECT_EQ(cubes->block(1, 0, 0), nullptr);
  // The slot is already empty at this point, but the object lives until the next step; the Ref
  // shows when it is gone.
  engine::Ref<testing::FakeChunkColumn> dropped(column);
  world.Step();
  EXPECT_FALSE(dropped);
  cubes->cubeTypes.set(17, 2, 2, 300);  // only extra type bits count too
  cubes->RedrawWorld();
  auto* remade = dynamic_cast<testing::FakeChunkColumn*>(cubes->block(1, 0, 0));
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(remade->refreshes, 1) << "a new column, not the dropped one";
}

// Every column starts with one block in its middle, at offset 8, so all nine exist and have been
// refreshed once before the edits.
TEST_F(WorldCubesTest, BlockEditsRedrawOnlyTheColumnsThatShowTheCell) {
  cubes->Init(48, 8, 48);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) cubes->cubeTypes.set(16 * i + 8, 0, 16 * k + 8, 5);
  cubes->RedrawWorld();
  // Counters are listed by i, then k, so column (i, k) is entry 3 * i + k and column (1, 1) is
  // entry 4.
  auto refreshes = [&] {
    std::vector<int> n;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) n.push_back(dynamic_cast<testing::FakeChunkColumn*>(cubes->block(i, 0, k))->refreshes);
    return n;
  };
  cubes->SetCell(20, 3, 21, 128, 7);  // inside column (1, 1)
  // Physics changes at once with SetCell; only the drawing waits for RedrawChanged.
  EXPECT_EQ(cubes->cube(20, 3, 21)->phys, CubePhys::water);
  cubes->RedrawChanged();
  EXPECT_EQ(refreshes(), (std::vector<int>{1, 1, 1, 1, 2, 1, 1, 1, 1}));
  // On the border of four columns: all four, once each however often it changes.
  cubes->SetCell(16, 3, 31, 5, 0);
  // x = 16 is the first cell of column 1 and z = 31 the last, so the neighbours at x column 0 and
  // z column 2 show it too: entries 1, 2, 4 and 5 go up by one despite two edits.
  cubes->SetCell(16, 3, 31, 6, 0);
  cubes->RedrawChanged();
  EXPECT_EQ(refreshes(), (std::vector<int>{1, 2, 2, 1, 3, 2, 1, 1, 1}));
  EXPECT_EQ(cubes->cubeTypes.get(16, 3, 31), 6);
  cubes->RedrawChanged();
  EXPECT_EQ(refreshes()[4], 3) << "nothing marked, nothing redrawn";
  // A column emptied by an edit loses its component.
  cubes->SetCell(40, 0, 40, 0, 0);
  cubes->RedrawChanged();
  EXPECT_EQ(cubes->block(2, 0, 2), nullptr);
  engine::LogCapture log;
  // x = 48 is one past the last cell; the edit is logged and goes no further than that.
  cubes->SetCell(48, 0, 0, 5, 0);
  EXPECT_TRUE(log.Contains("is not in the world"));
}

TEST_F(WorldCubesTest, ItemPhysicsGoesIntoAirCellsUnderItems) {
  assets->gameItemsGO[3] = testing::MakeItemTemplate("ladder", {.phys = CubePhys::ledder});
  cubes->Init(16, 16, 16);
  cubes->CreateGameItem(3, 0, 2, 2, 2, 0, WorldCubes::ItemId(2, 2, 2));
  cubes->CreateGameItem(3, 0, 4, 4, 4, 0, WorldCubes::ItemId(4, 4, 4));
  // This cell is no longer air, so the ladder above it must not overwrite the water.
  cubes->cube(4, 4, 4)->phys = CubePhys::water;
  // Dropping the fractions still gives cell (4, 4, 4), where rounding would give (5, 4, 5).
  cubes->gameItems[1]->transform().set_position({4.9f, 4.2f, 4.7f});
  cubes->CreateGameItem(3, 0, 5, 5, 5, 0, 0);
  // Only the transform moves, which shows that CalcItemPhys goes by the current position and not
  // by the cell given at creation.
  cubes->gameItems[2]->transform().set_position({5, 40, 5});  // outside: logged, skipped
  engine::LogCapture log;
  cubes->CalcItemPhys();
  EXPECT_EQ(cubes->cube(2, 2, 2)->phys, CubePhys::ledder);
  EXPECT_EQ(cubes->cube(4, 4, 4)->phys, CubePhys::water);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outside the world"));
}

TEST_F(WorldCubesTest, CalcPhysLeavesTheSceneObjectsLayerEmpty) {
  auto& holder = world.Spawn("map").AddComponent<WorldHolderScript>();
  // Filled beforehand so that the checks below prove CalcPhys emptied the layer; areaCount also
  // requires that no area remains stored.
  holder.physAreas.set(1, 1, 1, CubePhys::ice);
  cubes->Init(16, 16, 16);
  cubes->CalcPhys();
  EXPECT_EQ(holder.physAreas.get(1, 1, 1), CubePhys::air);
  EXPECT_EQ(holder.physAreas.areaCount(), 0u);
}

// Both items share id 100 but carry their own area and trigger ids, so each lookup must use the
// right one: 6 is a trigger id and finds no area.
TEST_F(WorldCubesTest, LookupsByIdFindTheFirstMatchingLiveItem) {
  assets->gameItemsGO[1] = std::make_shared<engine::Template>("area", [](engine::SceneObject& root) {
    root.AddComponent<MapItemProps>();
    root.AddComponent<ActionAreaScript>().id = 4;
  });
  assets->gameItemsGO[2] = std::make_shared<engine::Template>("trigger", [](engine::SceneObject& root) {
    root.AddComponent<MapItemProps>();
    root.AddComponent<TriggerScript>().id = 6;
  });
  cubes->Init(16, 16, 16);
  cubes->CreateGameItem(1, 0, 1, 1, 1, 0, 100);
  cubes->CreateGameItem(2, 0, 2, 2, 2, 0, 100);
  EXPECT_EQ(cubes->FindObject(100), &cubes->gameItems[0]->gameObject());
  EXPECT_EQ(cubes->FindAAGO(4), &cubes->gameItems[0]->gameObject());
  EXPECT_EQ(cubes->FindTrigger(6), &cubes->gameItems[1]->gameObject());
  EXPECT_EQ(cubes->FindAAGO(6), nullptr);
  EXPECT_EQ(cubes->FindObject(5), nullptr);
  engine::Object::Destroy(&cubes->gameItems[0]->gameObject());
  // Destroy takes effect with the step. The dead item keeps its slot in gameItems, so the second
  // one is still at index 1 and the search has to pass over the first.
  world.Step();
  EXPECT_EQ(cubes->FindObject(100), &cubes->gameItems[1]->gameObject());
}

TEST_F(WorldCubesTest, MapPathAndItemIds) {
  cubes->Init(32, 20, 32);
  // One step in y counts 16 cells and one in z counts 16 * 20 = 320, hence 2 * 16 = 32 and 3 * 320
  // = 960.
  EXPECT_EQ(cubes->mapPath({1, 2, 3}, 4), "Assets/Scenes/mapname/mesh993_4.asset");  // 1 + 32 + 960
  EXPECT_EQ(cubes->mapPath({0.5f, 0, 0}, 0), "Assets/Scenes/mapname/mesh0_0.asset");
  // x is the low byte, z the next and y the third: 1 + 3 * 256 + 2 * 65536 = 131841.
  EXPECT_EQ(WorldCubes::ItemId(1, 2, 3), 131841);
  // Each part is cut toward zero and kept to one byte: -0.7 becomes 0, and 300.9 becomes 300 - 256
  // = 44.
  auto v = WorldCubes::Vector3Int::From({-0.7f, 300.9f, 17.2f});
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 44);
  EXPECT_EQ(v.z, 17);
}

}  // namespace
}  // namespace vexel
