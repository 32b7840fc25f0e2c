/*
 * Turns a pack's JSON entry into the hand meshes and materials of a character skin. Text that is
 * no JSON object gives null; otherwise a result comes back even when assets failed to load, so
 * callers must check each field.
 */
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/assets/AssetPack.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace vexel {

std::shared_ptr<engine::Object> CharSkinMeshRes::Load(const engine::AssetPack& pack, const std::string& path,
                                                      std::vector<uint8_t> bytes) {
  std::string why;
  const std::optional<nlohmann::json> parsed =
      engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error("Skin meshes \"" + path + "\" are no JSON object" + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  auto res = std::make_shared<CharSkinMeshRes>();
  res->set_name(std::string(engine::AssetPack::BareName(path)));
  // Each named asset of the pack; a missing one is logged and left empty.
  const auto load = [&]<class T>(const char* key, std::shared_ptr<T>& out) {
    const auto it = parsed->find(key);
    // An absent key is allowed and stays silent; a key whose value is no string or names no
    // loadable asset is logged.
    if (it == parsed->end()) return;
    if (it->is_string()) out = pack.template LoadAsset<T>(it->get<std::string>());
    if (!out) engine::Log::Error("Skin meshes \"" + path + "\": no " + key + " " + it->dump());
  };
  load("HandsMesh", res->HandsMesh);
  load("FingersMesh", res->FingersMesh);
  load("HandMaterialRed", res->HandMaterialRed);
  load("HandMaterialBlue", res->HandMaterialBlue);
  // PlayerModel is still empty here, which makes DressScript's SwapMesh stop early and keep the
  // model's body.
  return res;
}

}  // namespace vexel
