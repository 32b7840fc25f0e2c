#pragma once
// The mesh set of a weapon skin or modification (one asset per record, by id
// in ResourceManager.weaponsMeshRes). The Default arrays hold the plain
// model's meshes, so that a later plain look can put them back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Mesh.h"

namespace engine {
class AssetPack;
}

namespace vexel {

class WSkinMeshResources : public engine::Object {
 public:
  using Meshes_t = std::vector<std::shared_ptr<engine::Mesh>>;
  Meshes_t DefaultMeshes, Meshes, DefaultLODs, LODs;
  // The showcase's own meshes; empty: the battle ones.
  Meshes_t ShopMeshes, DefaultShopMeshes;
  std::shared_ptr<engine::Mesh> DefaultSniperAimMeshes, SniperCutAimMeshes;
  std::shared_ptr<engine::Template> OptionalAttachmentPrefab, FirstPersonGOReplacement;

  const Meshes_t& GetShopMeshes() const { return ShopMeshes.empty() ? Meshes : ShopMeshes; }
  const Meshes_t& GetDefaultShopMesh() const { return DefaultShopMeshes.empty() ? DefaultMeshes : DefaultShopMeshes; }

  // The set of a skin or modification id; null when it has none.
  static std::shared_ptr<WSkinMeshResources> Of(int id);

  // A pack's ".wskinres" entry: a JSON object naming the pack's meshes and
  // templates under the fields' names; a missing asset is logged and left empty.
  static std::shared_ptr<engine::Object> Load(const engine::AssetPack& pack, const std::string& path,
                                              std::vector<uint8_t> bytes);
  static constexpr size_t kMostMeshes = 64;
};

}  // namespace vexel
