#pragma once
// The meshes and materials one character skin brings (one asset per skin).
// The renderers live in a template's prototype that the asset keeps alive.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
class AssetPack;
}

namespace vexel {

class CharSkinMeshRes : public engine::Object {
 public:
  std::shared_ptr<engine::Mesh> HandsMesh;
  std::shared_ptr<engine::Material> HandMaterialRed, HandMaterialBlue;
  std::shared_ptr<engine::Mesh> FingersMesh;
  // Body levels of detail 1 and 2.
  std::array<engine::Ref<engine::SkinnedMeshRenderer>, 2> LODs;
  // The body, level 0.
  engine::Ref<engine::SkinnedMeshRenderer> PlayerModel;
  // The template whose prototype holds the renderers above.
  std::shared_ptr<engine::Template> source;

  // A pack's ".skinres" entry: a JSON object naming the pack's assets under "HandsMesh",
  // "FingersMesh", "HandMaterialRed" and "HandMaterialBlue" (the body stays the model's own).
  static std::shared_ptr<engine::Object> Load(const engine::AssetPack& pack, const std::string& path,
                                              std::vector<uint8_t> bytes);
};

}  // namespace vexel
