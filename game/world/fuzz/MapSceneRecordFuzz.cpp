// libFuzzer target for the map scene record (built by scripts/fuzz): any bytes
// are decoded; a record that reads writes back the very same bytes, and its
// scene is built in a fresh world.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  std::string error;
  auto record = vexel::MapSceneRecord::Decode(std::span<const uint8_t>(data, size), error);
  if (!record) return 0;
  const std::vector<uint8_t> again = record->Encode();
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  if (record->objects.size() <= 64) {
    engine::testing::World world;
    vexel::BuildMapScene(*record);
    world.Step();
  }
  return 0;
}
