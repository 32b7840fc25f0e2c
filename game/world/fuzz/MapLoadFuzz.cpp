// libFuzzer target for the map loader (built by scripts/fuzz). The first byte
// picks the road: odd, the rest is the blob as a server would send it (zlib
// and picture sniffing included); even, the rest is deflated first, so the
// mutations reach the map layout inside.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/world/CubeGen.h"
#include "game/world/MapFormat.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace {

std::shared_ptr<vexel::CubeGenAssets> Assets() {
  // Rows past 256, item blocks, items with records of several lengths.
  auto assets = vexel::testing::MakeAssets(300, 120);
  assets->blockTypes[140] = {1, 12, 0};
  assets->blockTypes[160] = {1, 5, 0};
  assets->blockTypes[277] = {1, 900, 0};
  for (int i = 0; i < 120; i += 7)
    assets->gameItemsGO[static_cast<size_t>(i)] =
        vexel::testing::MakeItemTemplate("lamp", {.lightColor = {1, 0.5f, 0.2f, 1}, .recordLength = i % 16});
  assets->gameItemsGO[20] = nullptr;
  return assets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<vexel::CubeGenAssets> assets = Assets();
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  std::vector<uint8_t> blob = (data[0] & 1) ? std::vector<uint8_t>(rest.begin(), rest.end())
                                            : vexel::map::MapFormat::Deflate(rest);
  engine::testing::World world;
  vexel::CubeGen::ASS = assets;
  auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
  cubes.LoadWorld(blob);
  world.Step();
  vexel::CubeGen::ASS = nullptr;
  return 0;
}
