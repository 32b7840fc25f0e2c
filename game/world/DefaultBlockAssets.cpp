#include "game/world/DefaultBlockAssets.h"

#include "engine/assets/AssetFolder.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BlockScript.h"
#include "game/world/DoorScript.h"
#include "game/world/LiftScript.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/TriggerScript.h"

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

// The texture's picture is assets/blocks/NAME.png; without it the blocks draw plain.
std::shared_ptr<engine::Material> TexturedMaterial(const char* shader, const char* texture) {
  auto material = std::make_shared<engine::Material>(shader);
  material->mainTexture = std::make_shared<engine::Texture>(texture, 512, 512);
  if (auto png = engine::AssetFolder::ReadBytes(std::string("blocks/") + texture + ".png"))
    material->mainTexture->LoadImage(*png);
  return material;
}

// A map item: its properties, a one-cell trigger volume when asked, and what `fill` adds.
template <class Fill>
std::shared_ptr<engine::Template> ItemTemplate(const char* name, bool volume, Fill fill) {
  return std::make_shared<engine::Template>(name, [volume, fill](engine::SceneObject& root) {
    root.AddComponent<MapItemProps>();
    if (volume) root.AddComponent<engine::BoxCollider>().set_isTrigger(true);
    fill(root);
  });
}

void AddItemTemplates(CubeGenAssets& assets) {
  assets.gameItemsGO.resize(kWireItem + 1);
  auto slice = MeshObjTemplate("AASample", true);
  auto set = [&assets](int number, std::shared_ptr<engine::Template> t) {
    assets.gameItemsGO[static_cast<size_t>(number)] = std::move(t);
  };
  for (int number = kVerticalDoorItem; number < kWireItem; ++number) {
    if (number == kLiftItem) continue;
    set(number, ItemTemplate("ActionArea", false, [slice](engine::SceneObject& root) {
          root.AddComponent<ActionAreaScript>().AAsimplePrefab = slice;
        }));
  }
  set(kLiftItem, ItemTemplate("Lift", false, [](engine::SceneObject& root) {
        root.AddComponent<LiftScript>();
        for (const char* name : {"on", "off"})
          engine::SceneObject::Create(name, &root.transform()).AddComponent<engine::ParticleSystem>();
      }));
  set(kWireItem, std::make_shared<engine::Template>(
                     "Wire", [](engine::SceneObject& root) { root.AddComponent<WireScript>(); }));
  set(kTriggerItem, ItemTemplate("Trigger", true, [](engine::SceneObject& root) { root.AddComponent<TriggerScript>(); }));
  set(kTeleportItem, ItemTemplate("Teleport", true, [](engine::SceneObject& root) {
        auto& to = engine::SceneObject::Create("CheckPoint", &root.transform());
        to.transform().set_localPosition({0, 1, 6});
        root.AddComponent<TeleportScript>().CheckPoint = &to.transform();
        root.AddComponent<GameMapItem>();  // listed in the map with an empty record
      }));
  set(kJumpPadItem, ItemTemplate("JumpPad", true, [](engine::SceneObject& root) {
        root.AddComponent<JumperScript>().force = kJumpPadForce;
      }));
  set(kSwingDoorItem, ItemTemplate("SwingDoor", false, [](engine::SceneObject& root) {
        auto& leaf = engine::SceneObject::Create("Leaf", &root.transform());
        leaf.AddComponent<engine::BoxCollider>().set_size({1, 2, 0.1f});
        root.AddComponent<DoorScript>().door = &leaf;
        root.AddComponent<GameMapItem>();
      }));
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
  AddItemTemplates(*assets);
  return assets;
}

}  // namespace vexel
