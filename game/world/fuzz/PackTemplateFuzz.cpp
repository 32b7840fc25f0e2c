// libFuzzer target for the templates of asset packs (built by scripts/fuzz): the
// input is one ".prefab" entry as a downloaded pack holds it, stored in a zip
// made here, with every component type the game registers for templates,
// weapon model parts included. The template is built, woken and run a frame,
// then destroyed; nothing may be left behind.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/PackPrefab.h"
#include "game/world/WeaponModelParts.h"

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A zip holding one stored entry: what a pack's index and reader check, built
// without a compressor so that runs stay fast.
std::vector<uint8_t> StoredZip(const std::string& name, const uint8_t* data, size_t size) {
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), data, static_cast<uInt>(size)));
  const auto n = static_cast<uint32_t>(size);
  std::vector<uint8_t> z;
  auto common = [&] {
    Put(z, 20, 2);      // version needed
    Put(z, 0, 2);       // flags
    Put(z, 0, 2);       // stored
    Put(z, 0, 2);       // time
    Put(z, 0x21, 2);    // date: 1980-01-01
    Put(z, crc, 4);
    Put(z, n, 4);
    Put(z, n, 4);
    Put(z, static_cast<uint32_t>(name.size()), 2);
    Put(z, 0, 2);       // extra
  };
  Put(z, 0x04034b50, 4);
  common();
  z.insert(z.end(), name.begin(), name.end());
  z.insert(z.end(), data, data + size);
  const auto directory = static_cast<uint32_t>(z.size());
  Put(z, 0x02014b50, 4);
  Put(z, 20, 2);        // made by
  common();
  Put(z, 0, 2);         // comment
  Put(z, 0, 2);         // disk
  Put(z, 0, 2);         // internal attributes
  Put(z, 0, 4);         // external attributes
  Put(z, 0, 4);         // local header offset
  z.insert(z.end(), name.begin(), name.end());
  const auto directorySize = static_cast<uint32_t>(z.size()) - directory;
  Put(z, 0x06054b50, 4);
  Put(z, 0, 4);         // disks
  Put(z, 1, 2);
  Put(z, 1, 2);
  Put(z, directorySize, 4);
  Put(z, directory, 4);
  Put(z, 0, 2);
  return z;
}

struct Fixture {
  engine::testing::World world;
  size_t baseObjects = 0;
  Fixture() {
    engine::Log::SetEcho(false);
    vexel::PackPrefab::Install();
    vexel::InstallWeaponModelParts();
    world.Step();
    baseObjects = world.world().objectCount();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  std::string error;
  auto archive = engine::PackArchive::Open(StoredZip("Assets/m.prefab", data, size), error);
  if (!archive) std::abort();  // the zip made above is always a valid pack
  auto pack = std::make_shared<engine::AssetPack>("fuzz", std::move(*archive));
  if (auto model = pack->LoadAsset<engine::Template>("m")) {
    if (engine::SceneObject* made = engine::Instantiate(*model)) {
      f.world.Step();
      engine::Object::Destroy(made);
    }
  }
  f.world.Step();
  if (f.world.world().objectCount() != f.baseObjects) std::abort();
  return 0;
}
