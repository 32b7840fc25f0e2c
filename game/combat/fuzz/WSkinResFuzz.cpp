// libFuzzer target for a pack's weapon skin meshes entry (".wskinres"): the
// input is the entry as a downloaded pack holds it, read against a pack with
// nothing else in it, so every asset it names is missing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "game/combat/WSkinMeshResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::AssetPack* pack = [] {
    engine::Log::SetEcho(false);
    // An empty zip: its end record alone.
    std::vector<uint8_t> empty = {'P', 'K', 5, 6};
    empty.resize(22, 0);
    std::string error;
    auto archive = engine::PackArchive::Open(std::move(empty), error);
    if (!archive) std::abort();
    return new engine::AssetPack("fuzz", std::move(*archive));
  }();
  auto res = vexel::WSkinMeshResources::Load(*pack, "w.wskinres", std::vector<uint8_t>(data, data + size));
  auto* skin = dynamic_cast<vexel::WSkinMeshResources*>(res.get());
  if (!res) return 0;
  if (skin == nullptr || skin->OptionalAttachmentPrefab || skin->FirstPersonGOReplacement) std::abort();
  for (const auto* list : {&skin->Meshes, &skin->DefaultMeshes, &skin->LODs, &skin->DefaultLODs})
    if (list->size() > vexel::WSkinMeshResources::kMostMeshes) std::abort();
  return 0;
}
