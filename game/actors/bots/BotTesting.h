#pragma once
// Two clients on the room server, the first driving a bot with the real brain,
// both armed from one catalogue; optionally on a built-in map with its
// navigation mesh (the map holder, its waypoints and its ground).
#include "engine/assets/AssetFolder.h"
#include "engine/nav/NavMesh.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/bots/BotBrainConfig.h"
#include "game/actors/bots/BotScript.h"
#include "game/backend/ServerMapBytes.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/world/CubeGen.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldHolderScript.h"

namespace vexel::bot_testing {

using engine::Value;
using engine::Vector3;

class BotOnTheRoomServer : public player_testing::ArmedCharacters {
 protected:
  void SetUp() override {
    saved = BotBrainConfig::current();
    BotBrainConfig& c = BotBrainConfig::current();
    c.shootDist = 20;
    c.seeTime = 0.5f;
    c.stupidKd = 1;  // a bot is weakened once it is a kill ahead
    c.accuracy = 0;
    c.offsetDistanceFromWaypoint = 2;
    ArmedCharacters::SetUp();
    for (auto& w : catalogue->weaponParams) {
      w->Distance = w->fatalDistance = 50;
      w->Damage = {10};
      w->DeltaShotArray = {0.2f};
    }
  }
  void TearDown() override {
    ServerMapBytes::current = nullptr;
    CubeGen::ASS = nullptr;
    ArmedCharacters::TearDown();
    BotBrainConfig::current() = saved;
  }
  // Client a's map: the built-in map's world, scene objects and navigation mesh.
  void LoadMap(const std::string& name) {
    a->MakeCurrent();
    if (!Vexel::OH) a->world.Spawn("app").AddComponent<ObjectsHolderScript>();
    auto bytes = engine::AssetFolder::ReadBytes("maps/" + name + ".map");
    auto scene = engine::AssetFolder::ReadBytes("maps/" + name + ".scene");
    ASSERT_TRUE(bytes && scene);
    mapBytes = *bytes;
    std::string error;
    auto record = MapSceneRecord::Decode(*scene, error);
    ASSERT_TRUE(record) << error;
    ServerMapBytes::current = [this] { return &mapBytes; };
    BuildMapScene(*record);
    a->Frame();
    ASSERT_TRUE(Vexel::WHS && Vexel::WHS->navMesh());
  }
  // The mesh point under (x, z) of client a's map.
  Vector3 Ground(float x, float z) {
    a->MakeCurrent();
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({x, 4, z}, hit, 1.5f, engine::NavMesh::AllAreas)) << x << " " << z;
    return hit.position;
  }
  // Gives the bot the real brain at `at`; it starts at the next frame.
  BotScript& Brain(const Vector3& at) {
    a->MakeCurrent();
    bot->transform().set_position(at);
    BotScript* brain = BotScript::Attach(*bot);
    a->battle.table = {{alice, 0}, {bot, 0}};
    return *brain;
  }
  // Client a's frames (b's along) until `done`, at most `seconds` of a's game time.
  bool FramesUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      a->Frame();
      b->Frame();
      if (done()) return true;
    }
    return false;
  }
  float Now() {
    a->MakeCurrent();
    return engine::Time::time();
  }

  BotBrainConfig saved;
  std::vector<uint8_t> mapBytes;
};

}  // namespace vexel::bot_testing
