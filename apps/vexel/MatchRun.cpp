#include "apps/vexel/MatchRun.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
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

// A finger on the battle UI's walk stick, moved up by the ring's radius and
// held for `seconds`; false without a stick or a camera that sees it.
bool PushWalkStick(engine::World& world, double seconds) {
  TouchController* controller = TouchController::instance.get();
  TouchStick* stick = controller ? controller->GetStick(0) : nullptr;
  if (!stick || !stick->col) return false;
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(stick->gameObject().layer());
  if (!camera) return false;
  const engine::Vector3 at = camera->WorldToScreenPoint(stick->col->transform().position());
  constexpr int kFinger = 7;
  auto& input = engine::Input::System();
  input.BeginTouch(kFinger, {at.x, at.y});
  RunFor(world, 0.1);
  input.MoveTouch(kFinger, {at.x, at.y + 120});
  RunFor(world, seconds);
  input.EndTouch(kFinger);
  RunFor(world, 0.1);
  return true;
}

double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

}  // namespace

MatchResult PlayMatch(engine::World& world, const MatchOptions& options) {
  MatchResult result;
  if (!options.play) {
    result.ok = true;
    return result;
  }
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (!manager) {
    std::printf("vexel: no online manager in the scene\n");
    return result;
  }
  std::unique_ptr<servers::room::EnetRunner> rooms;
  auto began = Clock::now();
  if (options.nameServer.empty()) {
    servers::room::RoomServerConfig config;
    config.namePort = config.masterPort = config.gamePort = 0;
    rooms = std::make_unique<servers::room::EnetRunner>(config, servers::room::EnetRunner::Options{"127.0.0.1"});
    if (!rooms->StartThread()) {
      std::printf("vexel: the room server did not start\n");
      return result;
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
    return result;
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
    return result;
  }
  PlayerScript& me = *bcs.ps;
  const engine::Vector3 spawn = me.transform().position();
  std::printf("vexel: in the game at (%.1f, %.1f, %.1f) (%.1f ms)\n", spawn.x, spawn.y, spawn.z,
              MillisecondsSince(began));

  // The shell plays as a thumb would: the walk stick pushed up for a second,
  // then the fire button held for a second.
  const engine::Vector3 walkedFrom = me.transform().position();
  if (!PushWalkStick(world, 1.0)) std::printf("vexel: the battle UI has no walk stick to push\n");
  const engine::Vector3 walked = me.transform().position();
  WeaponScript* weapon = me.currentWeapon();
  const int before = weapon ? weapon->clips : -1;  // rounds in the clip (`bullets` is the reserve)
  VexelInput::Press("Fire1", true, false);
  RunFor(world, 1);
  VexelInput::Press("Fire1", false, true);
  RunFor(world, 0.1);
  const int after = weapon ? weapon->clips : -1;
  result.walkedMeters = (walked - walkedFrom).magnitude();
  result.roundsFired = before - after;
  std::printf("vexel: walked %.2f m; weapon %d, rounds in the clip %d -> %d\n", result.walkedMeters,
              weapon ? weapon->weaponId : -1, before, after);
  RunFor(world, options.seconds);

  bcs.ExitToMainMenu();
  RunUntil(world, [] { return DizuvoNetwork::room() == nullptr; }, 10);
  result.leftRoom = DizuvoNetwork::room() == nullptr;
  std::printf("vexel: left the match (%s)\n", result.leftRoom ? "room left" : "still in the room");
  result.ok = true;
  return result;
}

}  // namespace vexel::app
