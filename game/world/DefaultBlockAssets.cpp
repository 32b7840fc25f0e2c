#include "game/world/DefaultBlockAssets.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/world/BlockScript.h"

namespace vexel {

namespace {

constexpr int kLava = 129;
constexpr int kLavaAtlas = -2;
// Solid rows 75 to 95 and 256 go to atlas 2 from this tile on (130 to 153 use 2 to 25).
constexpr int kFirstFreeTileOfAtlas2 = 26;

BlockType DefaultRow(int row) {
  if (row >= 75 && row <= 95) return {0, kFirstFreeTileOfAtlas2 + row - 75, 2};
  if (row == 256) return {0, kFirstFreeTileOfAtlas2 + 95 - 75 + 1, 2};
  return {0, row % 64, row == kLava ? kLavaAtlas : row / 64};
}

std::shared_ptr<engine::Template> MeshObjTemplate(const char* name, bool collider) {
  return std::make_shared<engine::Template>(name, [collider](engine::SceneObject& root) {
    root.AddComponent<engine::MeshFilter>();
    root.AddComponent<engine::MeshRenderer>();
    if (collider) root.AddComponent<engine::MeshCollider>();
  });
}

std::shared_ptr<engine::Material> TexturedMaterial(const char* shader, const char* texture) {
  auto material = std::make_shared<engine::Material>(shader);
  material->mainTexture = std::make_shared<engine::Texture>(texture, 512, 512);
  return material;
}

}  // namespace

std::shared_ptr<engine::Template> MakeChunkTemplate() {
  auto solid = MeshObjTemplate("SolidMesh", true);
  auto transparent = MeshObjTemplate("TransSolidMesh", true);
  auto water = MeshObjTemplate("WaterMesh", false);
  return std::make_shared<engine::Template>("Block", [solid, transparent, water](engine::SceneObject& root) {
    auto& block = root.AddComponent<BlockScript>();
    block.solidMeshObjPrefab = solid;
    block.transSolidMeshObjPrefab = transparent;
    block.waterMeshObjPrefab = water;
  });
}

std::shared_ptr<CubeGenAssets> MakeDefaultBlockAssets() {
  auto assets = std::make_shared<CubeGenAssets>();
  for (int row = 0; row < CubeGenAssets::kMinBlockTypes; ++row)
    assets->blockTypes.push_back(DefaultRow(row));
  assets->cubesMat = {TexturedMaterial("Cubes/Solid", "cubes0"), TexturedMaterial("Cubes/Transparent", "cubes1"),
                      TexturedMaterial("Cubes/Solid", "cubes2")};
  assets->waterAnimMat = TexturedMaterial("Cubes/WaterAnim", "water");
  assets->lavaMat = TexturedMaterial("Cubes/Lava", "lava");
  assets->blockPrefab = MakeChunkTemplate();
  return assets;
}

}  // namespace vexel
