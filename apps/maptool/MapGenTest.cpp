#include "apps/maptool/MapGen.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/math/Mathf.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/DoorScript.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/QualityObjects.h"
#include "game/world/SceneMarkers.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/WorldTesting.h"

namespace vexel::maptool {
namespace {

struct Loaded {
  engine::testing::World world;
  WorldCubes* cubes = nullptr;
  int32_t status = 0;

  explicit Loaded(const std::vector<uint8_t>& blob, std::shared_ptr<CubeGenAssets> assets = nullptr) {
    CubeGen::ASS = assets ? assets : testing::MakeAssets(257, 120);
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    status = cubes->LoadWorld(blob);
    CubeGen::ASS = nullptr;
  }
};

std::shared_ptr<CubeGenAssets> ClientAssets() {
  auto assets = MakeDefaultBlockAssets();
  assets->blockPrefab = nullptr;  // no meshing
  return assets;
}

// With the client's own block table and item templates, every map loads whole
// and logs no warning or error.
TEST(MapGen, EveryMapLoadsWhole) {
  for (const GeneratedMap& map : AllMaps()) {
    SCOPED_TRACE(map.name);
    engine::LogCapture log;
    Loaded l(map.Blob(), ClientAssets());
    EXPECT_EQ(l.status, WorldCubes::kLoadOk);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(l.cubes->sizeX, map.file.sizeX);
    EXPECT_EQ(l.cubes->sizeY, map.file.sizeY);
    EXPECT_EQ(l.cubes->gameItems.size(), map.ItemCount());
    for (int x = 0; x < l.cubes->sizeX; x += 3)
      for (int y = 0; y < l.cubes->sizeY; y += 2)
        for (int z = 0; z < l.cubes->sizeZ; z += 3)
          ASSERT_EQ(l.cubes->cubeTypes.get(x, y, z), map.grid->get(x, y, z));
  }
}

// With the client's block table every block of every map is drawn.
TEST(MapGen, EveryBlockIsDrawn) {
  for (const GeneratedMap& map : AllMaps()) {
    SCOPED_TRACE(map.name);
    auto assets = MakeDefaultBlockAssets();
    assets->blockPrefab = nullptr;
    Loaded l(map.Blob(), assets);
    for (int x = 0; x < l.cubes->sizeX; ++x)
      for (int y = 0; y < l.cubes->sizeY; ++y)
        for (int z = 0; z < l.cubes->sizeZ; ++z) {
          const int t = map.grid->get(x, y, z);
          const CubeDrawTypes draw = l.cubes->DrawType(t);
          if (t == 0 || draw == CubeDrawTypes::water) continue;
          ASSERT_TRUE(BlockScript::Drawn(draw, assets->blockTypes[static_cast<size_t>(t)].atlas)) << t;
        }
  }
}

TEST(MapGen, TerrainHasHillsWaterShapesAndSunlitGround) {
  GeneratedMap map = Terrain();
  Loaded l(map.Blob());
  int water = 0, shaped = 0, highest = 0, lowest = 64, litGround = 0;
  for (int x = 1; x < 127; ++x)
    for (int z = 1; z < 127; ++z) {
      int top = 0;
      for (int y = 0; y < 64; ++y) {
        int t = map.grid->get(x, y, z);
        if (t == kWater) ++water;
        else if (t != 0) top = y;
        if (t != 0 && t != kWater && map.grid->getdata(x, y, z) != 0) ++shaped;
      }
      highest = std::max(highest, top);
      lowest = std::min(lowest, top);
      if (l.cubes->sunLight.get(x, top + 1, z) == 240) ++litGround;
    }
  EXPECT_GT(water, 1000);
  EXPECT_GT(shaped, 500);
  EXPECT_GT(highest - lowest, 12);
  EXPECT_EQ(litGround, 126 * 126);
}

TEST(MapGen, RoomsHaveOneDoorPerDoorway) {
  GeneratedMap map = Rooms();
  ASSERT_EQ(map.file.items.size(), 42u);
  for (const auto& door : std::span(map.file.items).first(24)) {
    EXPECT_EQ(door.number, kDoorItem);
    ASSERT_EQ(door.payload.size(), 14u);
    EXPECT_EQ(map.grid->get(door.x, door.y, door.z), 0);  // the doorway is open in the grid
    EXPECT_EQ(map.grid->get(door.payload[3], door.payload[4], door.payload[5]), 0);
  }
  EXPECT_EQ(map.file.items[5].payload[13], 5);
}

// The maps' objects act through their physics triggers, as a battle would see them.
struct Battle {
  testing::FakeBattleController battle;
  Loaded l;
  testing::FakeCharacter* ps = nullptr;

  explicit Battle(const GeneratedMap& map) : l(map.Blob(), ClientAssets()) {
    CubeGen::WCS = l.cubes;
    battle.hubImpl.world = l.cubes;
    BattleWorldView::current = &battle;
    l.world.Spawn("profile").AddComponent<GameParamsScript>();
    ps = &testing::SpawnCharacter(l.world, {40, 12, 40});
    battle.player = ps;
    l.world.StepSeconds(1);
  }
  ~Battle() {
    BattleWorldView::current = nullptr;
    CubeGen::WCS = nullptr;
  }
  void StandAt(engine::Vector3 p, double seconds = 0.1) {
    ps->transform().set_position(p);
    l.world.StepSeconds(seconds);
  }
};

TEST(MapGen, RoomsLiftTeleportAndJumpPadAct) {
  Battle b(Rooms());
  b.StandAt({3.5f, 3, 3.5f});  // in the lift, which is on
  EXPECT_GT(b.ps->move.y, 0);
  b.StandAt({20, 2, 4});
  ASSERT_EQ(b.ps->teleports.size(), 1u);
  EXPECT_EQ(b.ps->teleports[0].first, engine::Vector3(20, 3, 10));
  b.StandAt({26, 2, 4});
  ASSERT_EQ(b.ps->pushes.size(), 1u);
  EXPECT_EQ(b.ps->pushes[0].first, engine::Vector3(0, 0, 1));
  EXPECT_EQ(b.ps->pushes[0].second, kJumpPadForce);
  // Every door starts closed.
  auto* door = b.l.cubes->FindAAGO(0)->GetComponent<ActionAreaScript>();
  EXPECT_EQ(door->coordState, 0);
  EXPECT_EQ(door->AAsamples.size(), 3u);
  // The third room's swing door, closed, with its leaf.
  const auto swing = engine::World::Get().FindObjectsOfType<DoorScript>();
  ASSERT_EQ(swing.size(), 1u);
  EXPECT_TRUE(swing[0]->door);
  EXPECT_TRUE(swing[0]->initialized);
}

// The roof's zones and markers come from their item templates and act on their own
// or on the character standing in them.
TEST(MapGen, RoomsRoofObjectsAct) {
  Battle b(Rooms());
  auto& world = engine::World::Get();
  EXPECT_EQ(world.FindObjectsOfType<KillingZone>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<ReverbScript>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<TriggerShake>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<TestCharacterScript>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<LensDir>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<ChangeMaterial>().size(), 1u);
  const auto doors = world.FindObjectsOfType<DoorDoubleScript>();
  ASSERT_EQ(doors.size(), 1u);
  EXPECT_TRUE(doors[0]->doorLeft && doors[0]->doorRight);
  // At start the bomb spawn point keeps its collider out of physics and read its record,
  // the item-respawn table is built, and the crate was pushed away from the blast.
  const auto bombs = world.FindObjectsOfType<BombRespawnScript>();
  ASSERT_EQ(bombs.size(), 1u);
  ASSERT_NE(bombs[0]->col, nullptr);
  EXPECT_FALSE(bombs[0]->col->enabled());
  EXPECT_EQ(bombs[0]->x, 26);
  const auto tables = world.FindObjectsOfType<BulletsRespawnScript>();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->respawnRandomRange, (std::vector<float>{0, 2, 3}));
  const auto booms = world.FindObjectsOfType<Boom>();
  ASSERT_EQ(booms.size(), 1u);
  EXPECT_GT(booms[0]->transform().Find("Crate")->position().x, booms[0]->transform().position().x + 1.001f);
  // The torch flickers by its two waves; the quality lamp's glow shows in a battle above level 0.
  const auto torches = world.FindObjectsOfType<TorchLightScript>();
  ASSERT_EQ(torches.size(), 1u);
  const float t = engine::Time::time();
  EXPECT_NEAR(torches[0]->GetComponent<engine::Light>()->intensity, 1.2f + 0.3f * std::sin(t) + 0.1f * std::sin(2.1f * t),
              1e-4f);
  // The arrow shows while the player is away and hides by it.
  const auto arrows = world.FindObjectsOfType<PointingArrow>();
  ASSERT_EQ(arrows.size(), 1u);
  auto* arrow = arrows[0]->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(arrow->enabled);
  b.StandAt({50, 8, 61});
  EXPECT_FALSE(arrow->enabled);
  // Standing in the trigger lights its switch and raises it.
  const auto triggers = world.FindObjectsOfType<TriggerScript>();
  ASSERT_EQ(triggers.size(), 1u);
  auto* look = triggers[0]->transform().Find("Look");
  ASSERT_NE(look, nullptr);
  auto* lookRenderer = look->GetComponent<engine::MeshRenderer>();
  const auto* change = look->GetComponent<TriggerChangeMaterial>();
  EXPECT_EQ(lookRenderer->sharedMaterial(), change->offMaterial);
  b.StandAt({2, 8, 60}, 1);
  EXPECT_EQ(lookRenderer->sharedMaterial(), change->onMaterial);
  EXPECT_TRUE(look->GetComponent<TriggerAnimation>()->playedEnter);
  EXPECT_NEAR(look->localPosition().y, 0.2f, 1e-4f);
  // The killing zone kills the character that enters it, the stand hands out its weapon.
  auto& catalogue = b.l.world.Spawn("catalogue").AddComponent<InventoryScript>();
  catalogue.weaponParams.push_back(std::make_shared<WeaponParamsObj>());
  catalogue.weaponParams[0]->initialAmount = 40;
  b.ps->weapon = 3;
  b.StandAt({6, 8, 60});
  ASSERT_EQ(b.ps->damages.size(), 1u);
  EXPECT_EQ(b.ps->damages[0].id_killer, b.ps->id);
  b.StandAt({10, 8, 60});
  ASSERT_EQ(b.ps->newWeapons.size(), 1u);
  EXPECT_EQ(b.ps->newWeapons[0].weaponId, kStandWeapon);
  EXPECT_EQ(b.ps->newWeapons[0].bullets, 40);
}

TEST(MapGen, WiredTriggerOpensItsDoor) {
  Battle b(Wired());
  auto* door = b.l.cubes->FindAAGO(0)->GetComponent<ActionAreaScript>();
  EXPECT_EQ(door->status, 0);
  b.StandAt({10, 1, 7});
  EXPECT_EQ(door->status, 1);
  b.StandAt({10, 1, 3}, 1);
  EXPECT_FLOAT_EQ(door->coordState, 1);  // open: every slice in the top row
  for (const auto& slice : door->AAsamples) EXPECT_EQ(slice->transform().position().y, 3);
}

// The checked-in maps are what the tool writes today.
TEST(MapGen, AssetMapsAreCurrent) {
  for (const GeneratedMap& map : AllMaps()) {
    std::filesystem::path file = engine::AssetFolder::Root() / "maps" / (map.name + ".map");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing: run vexel-maptool";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, map.Blob()) << file << " is stale: run vexel-maptool";
    std::filesystem::path scene = engine::AssetFolder::Root() / "maps" / (map.name + ".scene");
    std::ifstream sin(scene, std::ios::binary);
    ASSERT_TRUE(sin) << scene << " is missing: run vexel-maptool";
    std::vector<uint8_t> record((std::istreambuf_iterator<char>(sin)), std::istreambuf_iterator<char>());
    EXPECT_EQ(record, map.scene.Encode()) << scene << " is stale: run vexel-maptool";
  }
}

// Every map's scene holds what the battle looks for, each point in a free cell
// a player fits in, over a dry block; and its record reads back whole.
TEST(MapGen, EveryMapHasAPlayableScene) {
  for (const GeneratedMap& map : AllMaps()) {
    SCOPED_TRACE(map.name);
    std::map<MapSceneKind, int> count;
    std::set<uint16_t> lootViews;
    for (const MapSceneObject& o : map.scene.objects) {
      ++count[o.kind];
      if (o.kind == MapSceneKind::loot) {
        EXPECT_TRUE(lootViews.insert(o.id).second) << o.id;
      }
      if (o.kind == MapSceneKind::battleCamera || o.kind == MapSceneKind::cameraPlace) continue;
      if (o.kind == MapSceneKind::vehicleSpawn) {
        EXPECT_EQ(StandY(map, static_cast<int>(o.position.x), static_cast<int>(o.position.z)) + 1.0f, o.position.y);
        continue;
      }
      const int x = engine::Mathf::RoundToInt(o.position.x), y = engine::Mathf::RoundToInt(o.position.y),
                z = engine::Mathf::RoundToInt(o.position.z);
      EXPECT_EQ(StandY(map, x, z), y) << x << " " << z;
    }
    EXPECT_EQ(count[MapSceneKind::battleCamera], 1);
    // A mission's map: players' and monsters' spawn points; the run has an exit.
    if (map.name.starts_with("sr_mission")) {
      for (MapSceneKind kind : {MapSceneKind::respawn, MapSceneKind::monsterSpawn, MapSceneKind::waypoint})
        EXPECT_GT(count[kind], 0) << static_cast<int>(kind);
      EXPECT_EQ(count[MapSceneKind::missionActivator], map.name == "sr_mission2" ? 1 : 0);
      EXPECT_EQ(count[MapSceneKind::zone], 0);
    } else if (map.name == "duel") {
      for (MapSceneKind kind : {MapSceneKind::respawn, MapSceneKind::respawnRed, MapSceneKind::respawnBlue,
                                MapSceneKind::waypoint})
        EXPECT_GT(count[kind], 0) << static_cast<int>(kind);
    } else if (map.name == "sr_polygon" || map.name == "course") {
      EXPECT_GT(count[MapSceneKind::respawn], 0);
    } else {
      for (MapSceneKind kind : {MapSceneKind::respawn, MapSceneKind::respawnRed, MapSceneKind::respawnBlue,
                                MapSceneKind::flag, MapSceneKind::bombPlant, MapSceneKind::dominatingPoint,
                                MapSceneKind::loot, MapSceneKind::waypoint, MapSceneKind::bombSite,
                                MapSceneKind::cameraPlace})
        EXPECT_GT(count[kind], 0) << static_cast<int>(kind);
    }
    // Only the maps of the types won at an exit have one: the course and the run.
    EXPECT_EQ(count[MapSceneKind::exitTrigger], map.name == "course" || map.name == "sr_mission2" ? 1 : 0);
    // The open maps have room for vehicles and a battle-royale zone whose
    // disc covers the whole map at first.
    if (map.name == "arena" || map.name == "terrain") {
      EXPECT_EQ(count[MapSceneKind::vehicleSpawn], 2);
      EXPECT_EQ(count[MapSceneKind::zoneCentre], 5);
      ASSERT_EQ(count[MapSceneKind::zone], 1);
      for (const MapSceneObject& o : map.scene.objects) {
        if (o.kind != MapSceneKind::zone) continue;
        for (float cx : {0.0f, float(map.file.sizeX)})
          for (float cz : {0.0f, float(map.file.sizeZ)})
            EXPECT_GE(float(o.id), std::hypot(o.position.x - cx, o.position.z - cz)) << cx << " " << cz;
      }
    } else if (!map.name.starts_with("sr_mission")) {
      EXPECT_EQ(count[MapSceneKind::zone], 0);
    }
    // Only the range has targets, each on a scene view of its own beside the loot's.
    EXPECT_EQ(count[MapSceneKind::target], map.name == "sr_polygon" ? 15 : 0);
    for (const MapSceneObject& o : map.scene.objects)
      if (o.kind == MapSceneKind::target) {
        EXPECT_TRUE(lootViews.insert(o.id).second) << o.id;
      }
    // Survival's yard has monster spawn points and its one supply car; no other map has a car.
    EXPECT_EQ(count[MapSceneKind::ammoCar], map.name == "survival" ? 1 : 0);
    if (map.name == "survival") {
      EXPECT_GE(count[MapSceneKind::monsterSpawn], 4);
    }
    std::string error;
    const std::vector<uint8_t> bytes = map.scene.Encode();
    auto back = MapSceneRecord::Decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, map.scene);
    EXPECT_EQ(back->sceneName, map.name);
  }
}

}  // namespace
}  // namespace vexel::maptool
