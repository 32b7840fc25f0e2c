// libFuzzer target for the asset-pack reader (built by scripts/fuzz): the input
// is a pack file as a server would send it. Every entry that opens is read and
// made into its asset, so the index checks, the decompression and the entry
// decoders (sounds, images, materials) all see hostile bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  engine::testing::World world;
  std::string error;
  engine::PackArchive::Limits limits;
  limits.maxEntryBytes = 1 << 20;  // keep runs fast; the real bound is the same code
  limits.maxTotalBytes = 4 << 20;
  auto archive = engine::PackArchive::Open(std::vector<uint8_t>(data, data + size), error, limits);
  if (!archive) return 0;
  engine::AssetPack pack("fuzz", *archive);
  for (const std::string& name : archive->names()) {
    (void)archive->Read(name);
    (void)pack.LoadAsset(name, typeid(engine::Object));
  }
  return 0;
}
