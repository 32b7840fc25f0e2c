/*
 * Builds in code a set of block assets: the type table, the floors, the materials, the chunk
 * template and the map item templates. A template here is a name plus a function that adds
 * components and children to the root object it is given, and small helpers supply the parts that
 * templates share. MakeDefaultBlockAssets drives it all and returns the filled set;
 * MakeChunkTemplate can also be called alone.
 */
#include "game/world/DefaultBlockAssets.h"

#include <functional>
#include <tuple>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/assets/AssetFolder.h"
#include "engine/audio/AudioReverbZone.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BlockScript.h"
#include "game/world/DoorScript.h"
#include "game/world/LiftScript.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/QualityObjects.h"
#include "game/world/SceneMarkers.h"
#include "game/world/TriggerScript.h"

namespace vexel {

namespace {

constexpr int kLava = 129;
// Negative, so it is no index into cubesMat; lava has its own material, lavaMat.
constexpr int kLavaAtlas = -2;
// Solid rows 75 to 95 and 256 go to atlas 2 from this tile on (130 to 153 use 2 to 25).
constexpr int kFirstFreeTileOfAtlas2 = 26;

// Gives plain blocks only (type 0), by default with 64 tiles to an atlas: row 70 is tile 6 of
// atlas 1. Rows 75 to 95 would land in atlas 1, the transparent one, so they are moved to tiles 26
// to 46 of atlas 2, which is solid. Row 256 would be atlas 4, past the end of cubesMat, and takes
// the next tile, 47. Lava, row 129, keeps tile 1 but takes the lava number.
BlockType DefaultRow(int row) {
  if (row >= 75 && row <= 95) return {0, kFirstFreeTileOfAtlas2 + row - 75, 2};
  if (row == 256) return {0, kFirstFreeTileOfAtlas2 + 95 - 75 + 1, 2};
  return {0, row % 64, row == kLava ? kLavaAtlas : row / 64};
}

// The floors the footstep sounds know, as the sound pack names its materials;
// the block types' looks (apps/looks) decide which each is: planks and logs
// are wood, the metal family metal, grass and leaves grass, the rest the
// default floor.
std::vector<std::shared_ptr<engine::PhysicMaterial>> FloorMaterials(int rows) {
  // One object for each floor, shared by every row that has it.
  const auto wood = std::make_shared<engine::PhysicMaterial>("Wood"),
             metal = std::make_shared<engine::PhysicMaterial>("Metal"),
             grass = std::make_shared<engine::PhysicMaterial>("Grass");
  // Starts as null pointers, which stand for the default floor; row 0 and row 256 are outside the
  // loop and stay so.
  std::vector<std::shared_ptr<engine::PhysicMaterial>> floors(static_cast<size_t>(rows));
  for (int row = 1; row < rows && row < 256; ++row) {
    if (row == 128 || row == 129 || (row >= 64 && row <= 74)) continue;  // water, lava, glass
    // For example row 10 gives 1 and is wood, row 18 gives 0 and is metal, row 16 gives 7 and is
    // grass. Rows 1 to 6 are not in the pattern, hence the tests for row > 6 and for the single
    // rows 5 and 3.
    const int family = row % 9;                                          // the looks' families past the first six rows
    std::shared_ptr<engine::PhysicMaterial> floor;
    if (row == 5 || (row > 6 && (family == 1 || family == 8)))
      floor = wood;
    else if (row > 6 && family == 0)
      floor = metal;
    else if (row == 3 || (row > 6 && family == 7))
      floor = grass;
    floors[static_cast<size_t>(row)] = floor;
  }
  return floors;
}

// The mesh filter and renderer are added with no mesh or material set. The flag is copied into the
// function, which outlives this call.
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
  // fill is copied into the template, so it may capture only what stays valid after this call; it
  // runs last, when the properties and any volume are already on the root.
  return std::make_shared<engine::Template>(name, [volume, fill](engine::SceneObject& root) {
    root.AddComponent<MapItemProps>();
    if (volume) root.AddComponent<engine::BoxCollider>().set_isTrigger(true);
    fill(root);
  });
}

// The switch a trigger shows: it takes the lit material when the trigger sends
// a state other than 0 and the unlit one at 0; it rises the first time only.
void AddTriggerLook(engine::SceneObject& root) {
  // A child object, so that the animation lifts the switch and leaves the trigger volume on the
  // root where it is.
  auto& look = engine::SceneObject::Create("Look", &root.transform());
  look.AddComponent<engine::MeshFilter>();
  auto off = std::make_shared<engine::Material>();
  off->color = {0.4f, 0.1f, 0.1f, 1};
  auto on = std::make_shared<engine::Material>();
  on->color = {0.2f, 0.9f, 0.2f, 1};
  look.AddComponent<engine::MeshRenderer>().set_sharedMaterial(off);
  auto& change = look.AddComponent<TriggerChangeMaterial>();
  change.onMaterial = on;
  change.offMaterial = off;
  auto& animation = look.AddComponent<engine::Animation>();
  animation.playAutomatically = false;
  // The first clip raises y from 0 to 0.2 in half a second and the second lowers it again;
  // ClampForever holds the last height once a clip ends. The names must match animationON and
  // animationOFF below.
  for (auto [name, from, to] : {std::tuple{"on", 0.0f, 0.2f}, std::tuple{"off", 0.2f, 0.0f}}) {
    auto clip = std::make_shared<engine::AnimationClip>(name, 0.5f, engine::WrapMode::ClampForever);
    clip->SetCurve("", engine::AnimatedProperty::LocalPositionY, engine::AnimationCurve::Linear(0, from, 0.5f, to));
    animation.AddClip(clip, name);
  }
  auto& shown = look.AddComponent<TriggerAnimation>();
  shown.animationON = "on";
  shown.animationOFF = "off";
  shown.onceExit = true;  // a trigger standing on fires again every half second: the switch rises once
}

// Items whose volume acts on the characters that enter it, and the ones that
// mostly carry data; each lists itself in the map with an empty record unless
// it has a record of its own.
using SetItem = std::function<void(int, std::shared_ptr<engine::Template>)>;

void AddZoneTemplates(const SetItem& set) {
  set(kKillingZoneItem, ItemTemplate("KillingZone", true, [](engine::SceneObject& root) {
        root.AddComponent<KillingZone>();
        root.AddComponent<GameMapItem>();
      }));
  set(kWeaponStandItem, ItemTemplate("WeaponStand", true, [](engine::SceneObject& root) {
        root.AddComponent<WeaponStand>().WeaponId = kStandWeapon;
        root.AddComponent<GameMapItem>();
      }));
  set(kReverbItem, ItemTemplate("ReverbZone", true, [](engine::SceneObject& root) {
        auto& zone = root.AddComponent<engine::AudioReverbZone>();
        zone.set_enabled(false);
        root.AddComponent<ReverbScript>().reverb = &zone;
        root.AddComponent<GameMapItem>();
      }));
  set(kShakeItem, ItemTemplate("TriggerShake", true, [](engine::SceneObject& root) {
        root.AddComponent<TriggerShake>();
        root.AddComponent<GameMapItem>();
      }));
  set(kBoomItem, ItemTemplate("Boom", false, [](engine::SceneObject& root) {
        // The crate is a child with its own Rigidbody, so physics can move it without the root.
        auto& crate = engine::SceneObject::Create("Crate", &root.transform());
        crate.transform().set_localPosition({1, 0.5f, 0});
        crate.AddComponent<engine::BoxCollider>().set_size({0.8f, 0.8f, 0.8f});
        crate.AddComponent<engine::Rigidbody>();
        root.AddComponent<Boom>();
        root.AddComponent<GameMapItem>();
      }));
  set(kBombSpawnItem, ItemTemplate("BombRespawn", true, [](engine::SceneObject& root) {
        root.AddComponent<BombRespawnScript>();
      }));
  set(kItemRespawnItem, ItemTemplate("ItemRespawn", false, [](engine::SceneObject& root) {
        auto& respawn = root.AddComponent<BulletsRespawnScript>();
        respawn.respawnPeriod = 30;
        // The boxes start inactive, and their order sets the meaning of the lists below: index 0
        // is AmmoBox with 2, 30 and 1, index 1 is HealthPack with 1, 0 and 0. A new box needs an
        // entry in each list.
        for (const char* name : {"AmmoBox", "HealthPack"}) {
          auto& box = engine::SceneObject::Create(name, &root.transform());
          box.SetActive(false);
          respawn.respawnGO.emplace_back(&box);
        }
        respawn.respawnRandomWeight = {2, 1};
        respawn.respawnNumBullets = {30, 0};
        respawn.respawnAmountOfBullets = {1, 0};
        root.AddComponent<GameMapItem>();
      }));
  set(kTestCharacterItem, ItemTemplate("TestCharacter", false, [](engine::SceneObject& root) {
        auto& camera = engine::SceneObject::Create("TestCamera", &root.transform());
        root.AddComponent<TestCharacterScript>().testCamera = &camera;
        root.AddComponent<GameMapItem>();
      }));
  set(kDoubleDoorItem, ItemTemplate("DoubleDoor", false, [](engine::SceneObject& root) {
        auto& door = root.AddComponent<DoorDoubleScript>();
        // Each leaf is 1 wide and centred 0.5 to its side, so the two meet at x = 0 and span 2.
        // The sign of x then picks the door field to fill.
        for (auto [name, x] : {std::pair{"LeafLeft", -0.5f}, std::pair{"LeafRight", 0.5f}}) {
          auto& leaf = engine::SceneObject::Create(name, &root.transform());
          leaf.transform().set_localPosition({x, 0, 0});
          leaf.AddComponent<engine::BoxCollider>().set_size({1, 2, 0.1f});
          (x < 0 ? door.doorLeft : door.doorRight) = &leaf;
        }
        root.AddComponent<GameMapItem>();
      }));
}

// Lights and markers that act on their own each frame.
void AddMarkerTemplates(const SetItem& set) {
  set(kTorchItem, ItemTemplate("Torch", false, [](engine::SceneObject& root) {
        auto& light = root.AddComponent<engine::Light>();
        light.color = {1, 0.6f, 0.3f, 1};
        light.range = 4;
        root.AddComponent<TorchLightScript>();
        root.AddComponent<GameMapItem>();
      }));
  set(kLensFlareItem, ItemTemplate("LensFlare", false, [](engine::SceneObject& root) {
        auto& flare = root.AddComponent<LensFlare>();
        auto& dir = root.AddComponent<LensDir>();
        dir.lf = &flare;
        dir.Directional = true;
        root.AddComponent<GameMapItem>();
      }));
  set(kArrowItem, ItemTemplate("PointingArrow", false, [](engine::SceneObject& root) {
        root.AddComponent<engine::MeshFilter>();
        root.AddComponent<engine::MeshRenderer>();
        root.AddComponent<PointingArrow>();
        root.AddComponent<GameMapItem>();
      }));
  set(kQualityLampItem, ItemTemplate("QualityLamp", false, [](engine::SceneObject& root) {
        root.AddComponent<engine::MeshFilter>();
        // Made inside the function, so each lamp has a material of its own and a change to one
        // does not show on the others.
        root.AddComponent<engine::MeshRenderer>().set_sharedMaterial(std::make_shared<engine::Material>());
        root.AddComponent<ChangeMaterial>();
        auto& glow = engine::SceneObject::Create("Glow", &root.transform());
        glow.AddComponent<engine::Light>().range = 3;
        root.AddComponent<ShowObjectFromQuality>().targets.emplace_back(&glow);
        root.AddComponent<GameMapItem>();
      }));
}

void AddItemTemplates(CubeGenAssets& assets) {
  // Room for numbers 0 to kWireItem. The set function below does no range check, so a higher item
  // number needs a larger size here; numbers that nothing sets stay null.
  assets.gameItemsGO.resize(kWireItem + 1);
  auto slice = MeshObjTemplate("AASample", true);
  // Storing a number twice keeps the later template. The assets are held by reference, which is
  // enough since this function is only used during the call.
  auto set = [&assets](int number, std::shared_ptr<engine::Template> t) {
    assets.gameItemsGO[static_cast<size_t>(number)] = std::move(t);
  };
  // The numbers from the vertical door up to, but not including, the wire become action areas, so
  // a new item number placed in this range gets one unless it is skipped like the lift, whose
  // template follows.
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
  set(kTriggerItem, ItemTemplate("Trigger", true, [](engine::SceneObject& root) {
        root.AddComponent<TriggerScript>();
        AddTriggerLook(root);
      }));
  set(kTeleportItem, ItemTemplate("Teleport", true, [](engine::SceneObject& root) {
        // The target is a child 1 up and 6 along z, so it moves and turns with the teleport when
        // the item is placed.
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
  AddZoneTemplates(set);
  AddMarkerTemplates(set);
}

}  // namespace

// Solid and transparent meshes get a collider and water none, so the water mesh does not stop
// bodies. The three templates are captured by value and stay alive with the chunk template.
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
  // Rows 0 to 256; the row number is the block type, so the order of pushing matters.
  for (int row = 0; row < CubeGenAssets::kMinBlockTypes; ++row)
    assets->blockTypes.push_back(DefaultRow(row));
  assets->floorMaterials = FloorMaterials(CubeGenAssets::kMinBlockTypes);
  // Order matters: the position is the atlas number that DefaultRow gives, so the transparent
  // shader must stay at 1, where glass rows 64 to 74 go.
  assets->cubesMat = {TexturedMaterial("Cubes/Solid", "cubes0"), TexturedMaterial("Cubes/Transparent", "cubes1"),
                      TexturedMaterial("Cubes/Solid", "cubes2")};
  assets->waterAnimMat = TexturedMaterial("Cubes/WaterAnim", "water");
  assets->lavaMat = TexturedMaterial("Cubes/Lava", "lava");
  assets->blockPrefab = MakeChunkTemplate();
  AddItemTemplates(*assets);
  return assets;
}

}  // namespace vexel
