/*
 * Builds the mesh set of a weapon skin from a JSON entry of an asset pack. Load returns null only
 * when the bytes are not a JSON object. Other problems are logged, and the set comes back with
 * those places empty. Two local helpers do the filling, one for single assets and one for lists.
 */
#include "game/combat/WSkinMeshResources.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/assets/AssetPack.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace vexel {

std::shared_ptr<engine::Object> WSkinMeshResources::Load(const engine::AssetPack& pack, const std::string& path,
                                                         std::vector<uint8_t> bytes) {
  std::string why;
  const std::optional<nlohmann::json> parsed =
      engine::ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error("Weapon skin meshes \"" + path + "\" are no JSON object" + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  auto res = std::make_shared<WSkinMeshResources>();
  res->set_name(std::string(engine::AssetPack::BareName(path)));
  const auto missing = [&](const char* key, const nlohmann::json& value) {
    engine::Log::Error("Weapon skin meshes \"" + path + "\": no " + key + " " + value.dump());
  };
  // Each named asset of the pack; a missing one is logged and left empty.
  const auto one = [&]<class T>(const char* key, std::shared_ptr<T>& out) {
    const auto it = parsed->find(key);
    // A key that is absent is no error; the field just stays empty.
    if (it == parsed->end()) return;
    if (it->is_string()) out = pack.template LoadAsset<T>(it->get<std::string>());
    // A value that is not a string also ends up here, because nothing was loaded for it.
    if (!out) missing(key, *it);
  };
  // A list of meshes keeps its places: a missing one stays empty, so the others still match their objects.
  const auto list = [&](const char* key, Meshes_t& out) {
    const auto it = parsed->find(key);
    if (it == parsed->end()) return;
    // A list that is too long is refused whole before any mesh is loaded, not cut down to the
    // first 64.
    if (!it->is_array() || it->size() > kMostMeshes) return missing(key, *it);
    for (const nlohmann::json& name : *it) {
      // For the names "a", 7, "b" this makes three places with the middle one null.
      out.push_back(name.is_string() ? pack.LoadAsset<engine::Mesh>(name.get<std::string>()) : nullptr);
      if (!out.back()) missing(key, name);
    }
  };
  list("Meshes", res->Meshes);
  list("DefaultMeshes", res->DefaultMeshes);
  list("LODs", res->LODs);
  list("DefaultLODs", res->DefaultLODs);
  list("ShopMeshes", res->ShopMeshes);
  list("DefaultShopMeshes", res->DefaultShopMeshes);
  one("DefaultSniperAimMeshes", res->DefaultSniperAimMeshes);
  one("SniperCutAimMeshes", res->SniperCutAimMeshes);
  one("OptionalAttachmentPrefab", res->OptionalAttachmentPrefab);
  one("FirstPersonGOReplacement", res->FirstPersonGOReplacement);
  return res;
}

}  // namespace vexel
