// libFuzzer target for a pack's skin meshes entry (".skinres"): the input is the
// entry as a downloaded pack holds it, read against a pack with nothing else in
// it, so every asset it names is missing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"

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
  auto res = vexel::CharSkinMeshRes::Load(*pack, "h.skinres", std::vector<uint8_t>(data, data + size));
  auto* hands = dynamic_cast<vexel::CharSkinMeshRes*>(res.get());
  if (res && (hands == nullptr || hands->HandsMesh || hands->FingersMesh)) std::abort();
  return 0;
}
