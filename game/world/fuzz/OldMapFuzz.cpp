// libFuzzer target for the older image map format (built by scripts/fuzz).
// An input that starts as a PNG picture goes to the loader as it is. Any other
// is laid into a small raw map: its first 66560 bytes are the area, trigger
// and wire tables, the rest the first cells' block types, each followed by its
// data byte; every other cell is air. That map goes to the reader as the
// loader hands over inflated bytes. So the mutations reach the tables and
// the item cells without carrying four megabytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/render/Renderer.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/CubeGen.h"
#include "game/world/MapItemProps.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace {

constexpr size_t kPixels = 1048576;
constexpr size_t kTablesAt = kPixels * 12 / 8, kTablesSize = 66560;
constexpr size_t kMaxCells = 4096;

std::shared_ptr<vexel::CubeGenAssets> Assets() {
  auto assets = vexel::testing::MakeAssets(257, 120, false);
  assets->blockTypes[200] = {1, 5, 0};
  auto slice = std::make_shared<engine::Template>("slice", [](engine::SceneObject& r) {
    r.AddComponent<engine::MeshFilter>();
    r.AddComponent<engine::MeshRenderer>();
  });
  for (int kind = 0; kind < 6; ++kind)
    assets->gameItemsGO[static_cast<size_t>(110 + kind)] =
        std::make_shared<engine::Template>("area", [slice](engine::SceneObject& r) {
          r.AddComponent<vexel::MapItemProps>();
          r.AddComponent<vexel::ActionAreaScript>().AAsimplePrefab = slice;
        });
  assets->gameItemsGO[116] =
      std::make_shared<engine::Template>("wire", [](engine::SceneObject& r) { r.AddComponent<vexel::WireScript>(); });
  for (int item : {0, 3, 9})
    assets->gameItemsGO[static_cast<size_t>(item)] =
        std::make_shared<engine::Template>("trigger", [](engine::SceneObject& r) {
          r.AddComponent<vexel::MapItemProps>();
          r.AddComponent<vexel::TriggerScript>();
        });
  return assets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<vexel::CubeGenAssets> assets = Assets();
  static std::vector<uint8_t> map(4 * kPixels, 0);
  engine::testing::World world;
  vexel::CubeGen::ASS = assets;
  auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
  vexel::CubeGen::WCS = &cubes;
  if (size >= 2 && data[0] == 0x89 && data[1] == 0x50) {
    cubes.LoadWorld({data, size});
  } else {
    const size_t tables = std::min(size, kTablesSize);
    std::copy(data, data + tables, map.begin() + kTablesAt);
    const size_t cells = std::min((size - tables) / 2, kMaxCells);
    for (size_t i = 0; i < cells; ++i) {
      map[i] = data[tables + 2 * i];
      map[2 * kPixels + i] = data[tables + 2 * i + 1];
    }
    cubes.LoadWorldOld(map, false);  // as the loader hands over inflated bytes
    std::fill(map.begin() + kTablesAt, map.begin() + kTablesAt + kTablesSize, 0);
    std::fill(map.begin(), map.begin() + kMaxCells, 0);
    std::fill(map.begin() + 2 * kPixels, map.begin() + 2 * kPixels + kMaxCells, 0);
  }
  world.StepFrames(3);
  vexel::CubeGen::WCS = nullptr;
  vexel::CubeGen::ASS = nullptr;
  return 0;
}
