// libFuzzer target for the animation entries of asset packs (built by
// scripts/fuzz): the first byte picks the entry the rest of the input becomes
// (0 an animator controller, 1 a clip, 2 a mesh), stored in a pack made here
// beside a character template, a controller and a clip that name it. The
// character is built and run for a few frames with its parameters pushed
// about, then destroyed; nothing may be left behind.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/PackPrefab.h"

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A zip of stored entries, made without a compressor so that runs stay fast.
std::vector<uint8_t> StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<uint8_t> z, directory;
  for (const auto& entry : entries) {
    const std::string& name = entry.first;
    const std::string& body = entry.second;
    const auto* data = reinterpret_cast<const uint8_t*>(body.data());
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), data, static_cast<uInt>(body.size())));
    const auto offset = static_cast<uint32_t>(z.size());
    auto header = [&](std::vector<uint8_t>& out) {
      for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) Put(out, v, 2);  // version, flags, stored, time, date
      Put(out, crc, 4);
      Put(out, static_cast<uint32_t>(body.size()), 4);
      Put(out, static_cast<uint32_t>(body.size()), 4);
      Put(out, static_cast<uint32_t>(name.size()), 2);
      Put(out, 0, 2);
    };
    Put(z, 0x04034b50, 4);
    header(z);
    z.insert(z.end(), name.begin(), name.end());
    z.insert(z.end(), data, data + body.size());
    Put(directory, 0x02014b50, 4);
    Put(directory, 20, 2);
    header(directory);
    for (int i = 0; i < 3; ++i) Put(directory, 0, 2);  // comment, disk, internal attributes
    Put(directory, 0, 4);
    Put(directory, offset, 4);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  const auto at = static_cast<uint32_t>(z.size());
  z.insert(z.end(), directory.begin(), directory.end());
  Put(z, 0x06054b50, 4);
  Put(z, 0, 4);
  Put(z, static_cast<uint32_t>(entries.size()), 2);
  Put(z, static_cast<uint32_t>(entries.size()), 2);
  Put(z, static_cast<uint32_t>(directory.size()), 4);
  Put(z, at, 4);
  Put(z, 0, 2);
  return z;
}

const char* kCharacter = R"({"components": [{"type": "Animator", "fields": {"controller": "c",
    "humanBones": {"Head": "Head", "Spine": "Spine"}}}, {"type": "Animation", "fields": {"clip": "a"}}],
  "children": [{"name": "Spine", "children": [{"name": "Head"}]},
               {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "s"}},
                                               {"type": "MeshCollider", "fields": {"sharedMesh": "s"}}]}]})";
const char* kController = R"({"parameters": [{"name": "X", "type": "Float"}, {"name": "T", "type": "Trigger"}],
  "layers": [{"iKPass": true, "states": [{"name": "A", "motion": "a",
    "transitions": [{"destinationState": "A", "conditions": [{"mode": "If", "parameter": "T"}]}]}]}]})";
const char* kClip = R"({"length": 1, "wrapMode": "Loop", "curves": [
    {"path": "Spine", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 90]]}],
  "events": [{"time": 0.5, "functionName": "Step"}]})";
const char* kMesh = R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})";

struct Fixture {
  engine::testing::World world;
  size_t baseObjects = 0;
  Fixture() {
    engine::Log::SetEcho(false);
    vexel::PackPrefab::Install();
    world.Step();
    baseObjects = world.world().objectCount();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  if (size == 0) return 0;
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::pair<std::string, std::string>> entries = {
      {"m.prefab", kCharacter}, {"c.controller", kController}, {"a.anim", kClip}, {"s.mesh", kMesh}};
  entries[1 + data[0] % 3].second = std::move(body);
  std::string error;
  auto archive = engine::PackArchive::Open(StoredZip(entries), error);
  if (!archive) std::abort();  // the zip made above is always a valid pack
  auto pack = std::make_shared<engine::AssetPack>("fuzz", std::move(*archive));
  if (auto model = pack->LoadAsset<engine::Template>("m")) {
    if (engine::SceneObject* made = engine::Instantiate(*model)) {
      auto* animator = made->GetComponent<engine::Animator>();
      for (int frame = 0; frame < 4; ++frame) {
        if (animator) {
          animator->SetFloat("X", frame * 0.7f - 1);
          animator->SetTrigger("T");
          animator->SetLookAtWeight(1);
          animator->SetLookAtPosition({1, 2, 3});
        }
        f.world.Step(frame == 3 ? 5.0f : 0.05f);
      }
      engine::Object::Destroy(made);
    }
  }
  f.world.Step();
  if (f.world.world().objectCount() != f.baseObjects) std::abort();
  return 0;
}
