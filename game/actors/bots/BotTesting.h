#pragma once
// Two clients on the room server, the first driving a bot with the real brain,
// both armed from one catalogue; optionally on a built-in map with its
// navigation mesh (the map holder, its waypoints and its ground).
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/bots/BotBrainConfig.h"
#include "game/actors/bots/BotScript.h"
#include "game/actors/testing/BuiltInMap.h"
#include "game/player/testing/PlayerTesting.h"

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
    map.Unload();
    ArmedCharacters::TearDown();
    BotBrainConfig::current() = saved;
  }
  // Client a's map: the built-in map's world, scene objects and navigation mesh.
  void LoadMap(const std::string& name) {
    a->MakeCurrent();
    ASSERT_TRUE(map.Load(a->world, name, [this] { a->Frame(); }));
  }
  // The mesh point under (x, z) of client a's map.
  Vector3 Ground(float x, float z) {
    a->MakeCurrent();
    return actor_testing::BuiltInMap::Ground(x, z);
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
      PaceFrame();
      if (done()) return true;
    }
    return false;
  }
  float Now() {
    a->MakeCurrent();
    return engine::Time::time();
  }

  BotBrainConfig saved;
  actor_testing::BuiltInMap map;
};

}  // namespace vexel::bot_testing
