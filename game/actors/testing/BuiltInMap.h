#pragma once
// A built-in map in a test's world, as a battle loads it: the map holder
// builds the blocks, the scene record's objects stand in the scene, and the
// navigation mesh is made from the chunk colliders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetFolder.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavMesh.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerMapBytes.h"
#include "game/world/CubeGen.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldHolderScript.h"

namespace vexel::actor_testing {

class BuiltInMap {
 public:
  ~BuiltInMap() { Unload(); }
  // The map's hooks go before the worlds that read them.
  void Unload() {
    ServerMapBytes::current = nullptr;
    CubeGen::ASS = nullptr;
  }
  // Loads map `name` into `world` (the current one); `frame` runs the frame that builds it.
  ::testing::AssertionResult Load(engine::testing::World& world, const std::string& name,
                                  const std::function<void()>& frame) {
    if (!Vexel::OH) world.Spawn("app").AddComponent<ObjectsHolderScript>();
    auto map = engine::AssetFolder::ReadBytes("maps/" + name + ".map");
    auto scene = engine::AssetFolder::ReadBytes("maps/" + name + ".scene");
    if (!map || !scene) return ::testing::AssertionFailure() << "no built-in map " << name;
    bytes_ = *map;
    std::string error;
    auto record = MapSceneRecord::Decode(*scene, error);
    if (!record) return ::testing::AssertionFailure() << error;
    ServerMapBytes::current = [this] { return &bytes_; };
    BuildMapScene(*record);
    frame();
    if (!Vexel::WHS || !Vexel::WHS->navMesh()) return ::testing::AssertionFailure() << "no navigation mesh";
    return ::testing::AssertionSuccess();
  }
  // The mesh point under (x, z) of the current world's map.
  static engine::Vector3 Ground(float x, float z) {
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({x, 4, z}, hit, 1.5f, engine::NavMesh::AllAreas)) << x << " " << z;
    return hit.position;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace vexel::actor_testing
