#include "apps/vexel/MatchRun.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/player/PlayerScript.h"
#include "servers/room/EnetRunner.h"

namespace vexel::app {

namespace {

using Clock = std::chrono::steady_clock;

bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  world.RunRealtime([&] { return !done() && Clock::now() < deadline; });
  return done();
}

void RunFor(engine::World& world, double seconds) {
  RunUntil(world, [] { return false; }, seconds);
}

double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

}  // namespace

bool PlayMatch(engine::World& world, const MatchOptions& options) {
  if (!options.play) return true;
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (!manager) {
    std::printf("vexel: no online manager in the scene\n");
    return false;
  }
  std::unique_ptr<servers::room::EnetRunner> rooms;
  auto began = Clock::now();
  if (options.nameServer.empty()) {
    servers::room::RoomServerConfig config;
    config.namePort = config.masterPort = config.gamePort = 0;
    rooms = std::make_unique<servers::room::EnetRunner>(config, servers::room::EnetRunner::Options{"127.0.0.1"});
    if (!rooms->StartThread()) {
      std::printf("vexel: the room server did not start\n");
      return false;
    }
    photon::NetworkingPeer::NameServerHost = rooms->config().NameAddress();
    std::printf("vexel: room server %s in-process (%.1f ms)\n", photon::NetworkingPeer::NameServerHost.c_str(),
                MillisecondsSince(began));
  } else {
    photon::NetworkingPeer::NameServerHost = options.nameServer;
  }

  began = Clock::now();
  manager->QuickPlay(options.gameType);
  const auto battle = [] { return Vexel::BCS.get(); };
  if (!RunUntil(world, [&] { return battle() && battle()->hasBegun(); }, 30)) {
    Room* room = DizuvoNetwork::room();
    std::printf("vexel: the match did not begin (%s)\n", room ? ("in room " + room->Name()).c_str() : "no room");
    return false;
  }
  BattleControllerScript& bcs = *battle();
  // Below the profile's level for online play the matchmaking makes a bot match in an offline room.
  std::printf("vexel: match began in %s room %s on map %s, game type %d (%.1f ms)\n",
              DizuvoNetwork::offlineMode() ? "the offline" : "the online",
              DizuvoNetwork::room() ? DizuvoNetwork::room()->Name().c_str() : "?", bcs.roomChoice.mapName.c_str(),
              static_cast<int>(bcs.gameType), MillisecondsSince(began));
  began = Clock::now();
  if (!RunUntil(world, [&] { return static_cast<bool>(bcs.ps); }, 15)) {
    std::printf("vexel: the team choice did not enter the game\n");
    return false;
  }
  PlayerScript& me = *bcs.ps;
  const engine::Vector3 spawn = me.transform().position();
  std::printf("vexel: in the game at (%.1f, %.1f, %.1f) (%.1f ms)\n", spawn.x, spawn.y, spawn.z,
              MillisecondsSince(began));

  // The shell plays: forward for a second, then the trigger held.
  auto& input = engine::Input::System();
  input.SetAxis("Vertical", 1);
  RunFor(world, 1);
  input.SetAxis("Vertical", 0);
  const engine::Vector3 walked = me.transform().position();
  WeaponScript* weapon = me.currentWeapon();
  const int before = weapon ? weapon->bullets : -1;
  input.SetAxis("Fire1", 1);
  RunFor(world, 1);
  input.SetAxis("Fire1", 0);
  const int after = weapon ? weapon->bullets : -1;
  std::printf("vexel: walked %.2f m; weapon %s, rounds %d -> %d\n", (walked - spawn).magnitude(),
              weapon ? weapon->gameObject().name().c_str() : "none", before, after);
  RunFor(world, options.seconds);

  bcs.ExitToMainMenu();
  RunUntil(world, [] { return DizuvoNetwork::room() == nullptr; }, 10);
  std::printf("vexel: left the match (%s)\n", DizuvoNetwork::room() ? "still in the room" : "room left");
  return true;
}

}  // namespace vexel::app
