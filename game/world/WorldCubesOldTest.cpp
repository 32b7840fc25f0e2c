// The older image map format, from bytes laid out by hand.
#include <gtest/gtest.h>

#include <array>
#include <png.h>

#include "engine/base/Log.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"

namespace vexel {
namespace {

constexpr size_t kSmall = 1048576;  // pixels of a small map: 128 x 96 x 128 cells

// A raw small map: cell bytes at (y * 128 + z) * 128 + x, data bytes 2N later,
// the area table at 1.5N, triggers 30720 after it, wires 46080 after it.
struct OldMap {
  std::vector<uint8_t> b = std::vector<uint8_t>(4 * kSmall, 0);
  static size_t Cell(int x, int y, int z) { return (static_cast<size_t>(y) * 128 + z) * 128 + x; }
  void Set(int x, int y, int z, uint8_t type, uint8_t data = 0) {
    b[Cell(x, y, z)] = type;
    b[2 * kSmall + Cell(x, y, z)] = data;
  }
  void Area(size_t id, std::vector<uint8_t> r) { std::copy(r.begin(), r.end(), b.begin() + 1572864 + id * 30); }
  void Trigger(size_t id, std::vector<uint8_t> r) {
    std::copy(r.begin(), r.end(), b.begin() + 1572864 + 30720 + id * 15);
  }
  void Wire(size_t id, std::vector<uint8_t> r) { std::copy(r.begin(), r.end(), b.begin() + 1572864 + 46080 + id * 10); }
  void Floor() {
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) Set(x, 0, z, 1);
  }
};

// A picture from pixels listed top row first, as a file stores them.
std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

struct OldFormat : ::testing::Test {
  testing::MapObjectWorld w{1};
  WorldCubes* cubes = nullptr;

  void SetUp() override {
    // A fresh container, sized by the map.
    CubeGen::ASS = testing::MakeAssets(257, 120, false);
    cubes = &w.world.Spawn("old").AddComponent<WorldCubes>();
    CubeGen::WCS = cubes;
    w.battle.hubImpl.world = cubes;
  }
  void Templates() {
    auto& items = CubeGen::ASS->gameItemsGO;
    for (int kind = 0; kind < 6; ++kind)
      items[static_cast<size_t>(110 + kind)] = std::make_shared<engine::Template>("area", [](engine::SceneObject& r) {
        r.AddComponent<MapItemProps>();
        r.AddComponent<ActionAreaScript>().AAsimplePrefab = testing::SliceTemplate();
      });
    items[116] = std::make_shared<engine::Template>("wire", [](engine::SceneObject& r) { r.AddComponent<WireScript>(); });
    items[3] = std::make_shared<engine::Template>("trigger", [](engine::SceneObject& r) {
      r.AddComponent<MapItemProps>();
      r.AddComponent<TriggerScript>();
    });
  }
};

TEST_F(OldFormat, SizesOfRawDataAndPictures) {
  struct Case {
    size_t bytes;
    int x, y, z;
    const char* log;
  } cases[] = {{4194304, 128, 96, 128, "small map"}, {4194305, 128, 96, 128, "small map"},
               {16777216, 224, 125, 224, "big map"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto& fresh = w.world.Spawn("old").AddComponent<WorldCubes>();
    engine::LogCapture log;
    EXPECT_EQ(fresh.LoadWorldOld(std::vector<uint8_t>(c.bytes, 0), false), 1);  // no blocks at all
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.log));
    EXPECT_EQ((std::array{fresh.sizeX, fresh.sizeY, fresh.sizeZ}), (std::array{c.x, c.y, c.z}));
  }
  engine::LogCapture log;
  EXPECT_EQ(cubes->LoadWorldOld(std::vector<uint8_t>(4194300, 0), false), WorldCubes::kLoadFailed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad map size"));
  EXPECT_FALSE(cubes->initialized);
  log.Clear();
  EXPECT_EQ(cubes->LoadWorld(Png(1024, 2048, std::vector<uint8_t>(1024 * 2048 * 4, 0))), WorldCubes::kLoadFailed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Bad map size"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Bad map size"));
  log.Clear();
  EXPECT_EQ(cubes->LoadWorld(std::vector<uint8_t>{0x89, 0x50, 0x4E, 0x47, 0x0D}), WorldCubes::kLoadFailed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Bad map size"));
  EXPECT_FALSE(cubes->initialized);
}

TEST_F(OldFormat, CellsKeepDataOnlyForWaterAndItems) {
  CubeGen::ASS->blockTypes[200] = {1, 5, 0};  // the item block of item 5
  OldMap m;
  m.Floor();
  m.Set(1, 1, 1, 5, 9);
  m.Set(2, 1, 1, 128, 4);
  m.Set(3, 1, 1, 160, 7);  // item 5, rotation 7 mod 6 = 1
  m.Set(4, 1, 1, 161, 2);  // item 6, which has no item block
  EXPECT_EQ(cubes->LoadWorldOld(m.b, false), WorldCubes::kLoadOk);
  EXPECT_EQ(cubes->cubeTypes.get(1, 1, 1), 5);
  EXPECT_EQ(cubes->cubeData.get(1, 1, 1), 0);
  EXPECT_EQ(cubes->waterLevel.get(2, 1, 1), 4);
  EXPECT_EQ(cubes->cubeTypes.get(3, 1, 1), 200);
  EXPECT_EQ(cubes->cubeData.get(3, 1, 1), 7);
  EXPECT_EQ(cubes->cubeTypes.get(4, 1, 1), 0);
  ASSERT_EQ(cubes->gameItems.size(), 2u);
  EXPECT_EQ(cubes->gameItems[0]->type, 5);
  EXPECT_EQ(cubes->gameItems[0]->id, WorldCubes::ItemId(3, 1, 1));
  EXPECT_EQ(cubes->gameItems[0]->transform().rotation(), WorldCubes::ItemRotation(1));
  EXPECT_EQ(cubes->cube(1, 1, 1)->phys, cubes->PhysOf(5));
}

TEST_F(OldFormat, ALoadOverAnotherLeavesNothingOfItInAirLayers) {
  OldMap first;
  first.Floor();
  first.Set(1, 5, 1, 5, 0);   // layer 5 is air in the second map
  first.Set(2, 1, 1, 128, 4);  // layer 1 keeps a cell, this one becomes air
  ASSERT_EQ(cubes->LoadWorldOld(first.b, false), WorldCubes::kLoadOk);
  ASSERT_EQ(cubes->cube(1, 5, 1)->phys, cubes->PhysOf(5));
  OldMap second;
  second.Floor();
  second.Set(7, 1, 7, 1);
  EXPECT_EQ(cubes->LoadWorldOld(second.b, false), WorldCubes::kLoadOk);
  for (auto [x, y, z] : {std::array{1, 5, 1}, std::array{2, 1, 1}}) {
    EXPECT_EQ(cubes->cubeTypes.get(x, y, z), 0) << x << " " << y << " " << z;
    EXPECT_EQ(cubes->cube(x, y, z)->phys, CubePhys::air);
  }
  EXPECT_EQ(cubes->cubeTypes.get(7, 1, 7), 1);
}

TEST_F(OldFormat, AreasTriggersAndWiresFromTheirTables) {
  Templates();
  OldMap m;
  m.Floor();
  m.Set(5, 1, 5, 155 + 3);  // the trigger item
  // x1 y1 z1 x2 y2 z2 type mat status coordState sound prop1 prop2 prop3
  m.Area(0, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0});  // not empty: the sixth byte counts
  m.Area(1, {0, 0, 0, 0, 0, 0, 3, 1, 1, 0, 0, 0, 0, 0});  // empty, whatever else it holds
  m.Area(2, {4, 2, 4, 4, 4, 4, 7, 1, 0, 0, 0, 0, 0, 0});  // no such kind: skipped
  m.Area(3, {8, 2, 8, 8, 4, 8, 0, 1, 0, 255, 0, 0, 0, 0});
  // x y z type state delay near keys
  m.Trigger(9, {5, 1, 5, 1, 0, 0, 1, 0});
  m.Trigger(10, {6, 1, 6, 1, 0, 0, 1, 0});  // no trigger item there: skipped
  // trigger id (2 bytes), delay, kind + 1, target id bytes
  m.Wire(0, {9, 0, 0, 2, 3, 0, 0});  // to area 3
  m.Wire(1, {9, 0, 0, 1, 0, 0, 0});  // kind 0
  m.Wire(2, {9, 0, 0, 0, 3, 0, 0});  // empty
  engine::LogCapture log;
  EXPECT_EQ(cubes->LoadWorldOld(m.b, false), WorldCubes::kLoadOk);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kind 7"));

  ASSERT_NE(cubes->FindAAGO(0), nullptr);
  EXPECT_EQ(cubes->FindAAGO(1), nullptr);
  EXPECT_EQ(cubes->FindAAGO(2), nullptr);
  auto* door = cubes->FindAAGO(3)->GetComponent<ActionAreaScript>();
  EXPECT_EQ(door->GetComponent<MapItemProps>()->id, WorldCubes::ItemId(8, 2, 8));
  EXPECT_EQ(door->transform().parent(), &cubes->transform());
  EXPECT_FLOAT_EQ(door->coordState, 1);
  EXPECT_EQ(door->AAsamples.size(), 3u);

  auto* trigger = cubes->FindTrigger(9)->GetComponent<TriggerScript>();
  EXPECT_EQ(trigger->type, TriggerType::on);
  ASSERT_EQ(trigger->wires.size(), 2u);
  EXPECT_EQ(trigger->wires[0]->targetObj.get(), &door->gameObject());
  EXPECT_EQ(trigger->wires[1]->targetType, TriggerTargetType::noTarget);
  EXPECT_EQ(trigger->wires[1]->id, 1);

  // The wire switches the door through the hub.
  w.world.StepSeconds(1);
  trigger->Command_On();
  w.world.StepFrames(2);
  EXPECT_EQ(door->status, 1);
}

TEST_F(OldFormat, PictureBytesRunFromTheBottomRow) {
  std::vector<uint8_t> pixels(kSmall * 4, 0);
  // The bottom-left pixel's bytes come first: its red is cell (0, 0, 0), its green cell (1, 0, 0).
  const size_t bottomLeft = (1023 * 1024) * 4;
  pixels[bottomLeft] = 7;
  pixels[bottomLeft + 1] = 8;
  pixels[0] = 9;  // top left: far into the byte image, inside the data bytes
  EXPECT_EQ(cubes->LoadWorld(Png(1024, 1024, pixels)), 1);
  EXPECT_EQ(cubes->cubeTypes.get(0, 0, 0), 7);
  EXPECT_EQ(cubes->cubeTypes.get(1, 0, 0), 8);
  EXPECT_EQ(cubes->sizeY, 96);
}

}  // namespace
}  // namespace vexel
