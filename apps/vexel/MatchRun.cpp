#include "apps/vexel/MatchRun.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "apps/vexel/LocalChat.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/photon/PhotonRegions.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/UIHUD.h"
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

// A finger put on a control of the battle UI, moved by `drag` pixels and held
// for `seconds`; false without a collider or a camera that sees it.
bool HoldControl(engine::World& world, engine::Component* control, engine::Vector2 drag, double seconds) {
  const auto* col = control ? control->GetComponent<engine::ui::BoxCollider>() : nullptr;
  if (!col || !control->gameObject().activeInHierarchy()) return false;
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(control->gameObject().layer());
  if (!camera) return false;
  const engine::Vector3 at = camera->WorldToScreenPoint(col->transform().position());
  constexpr int kFinger = 7;
  auto& input = engine::Input::System();
  input.BeginTouch(kFinger, {at.x, at.y});
  RunFor(world, 0.1);
  if (drag.x != 0 || drag.y != 0) input.MoveTouch(kFinger, {at.x + drag.x, at.y + drag.y});
  RunFor(world, seconds);
  input.EndTouch(kFinger);
  RunFor(world, 0.1);
  return true;
}

// The walk stick pushed up by the ring's radius.
bool PushWalkStick(engine::World& world, double seconds) {
  TouchController* controller = TouchController::instance.get();
  return HoldControl(world, controller ? controller->GetStick(0) : nullptr, {0, 120}, seconds);
}

// The HUD's fire button held down.
bool HoldFireButton(engine::World& world, BattleControllerScript& bcs, double seconds) {
  const UIHUD* hud = dynamic_cast<const UIHUD*>(bcs.hud);
  return HoldControl(world, hud ? hud->fire.get() : nullptr, {0, 0}, seconds);
}

double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

}  // namespace

std::unique_ptr<servers::room::EnetRunner> StartLocalRoomServer(const std::string& backendUrl) {
  if (backendUrl.empty()) {
    engine::Log::Print("vexel: no back end to check the room server's logins against\n");
    return nullptr;
  }
  servers::room::RoomServerConfig config;
  config.namePort = config.masterPort = config.gamePort = 0;
  // As a deployment does: the id a login claims is the one its token proves.
  config.auth = servers::room::MakeUrlProvider(TokenCheckUrl(backendUrl));
  // One game server: the few players of a local match need no worker threads.
  auto rooms =
      std::make_unique<servers::room::EnetRunner>(config, servers::room::EnetRunner::Options{"127.0.0.1", false, 1});
  if (rooms->StartThread()) return rooms;
  engine::Log::Print("vexel: the room server did not start\n");
  return nullptr;
}

void UseNameServer(const std::string& hostPort) {
  photon::NetworkingPeer::NameServerHost = hostPort;
  photon::PhotonRegionsFetcher::NAME_SERVER_ADDRESS = hostPort;
}

MatchResult PlayMatch(engine::World& world, const MatchOptions& options) {
  MatchResult result;
  if (!options.play) {
    result.ok = true;
    return result;
  }
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (!manager) {
    engine::Log::Print("vexel: no online manager in the scene\n");
    return result;
  }
  std::unique_ptr<servers::room::EnetRunner> rooms;
  auto began = Clock::now();
  if (options.nameServer.empty()) {
    rooms = StartLocalRoomServer(Vexel::SS ? Vexel::SS->phpServer : std::string());
    if (!rooms) return result;
    UseNameServer(rooms->config().NameAddress());
    engine::Log::Print("vexel: room server %s in-process (%.1f ms)\n", photon::NetworkingPeer::NameServerHost.c_str(),
                       MillisecondsSince(began));
  } else {
    UseNameServer(options.nameServer);
  }

  began = Clock::now();
  manager->QuickPlay(options.gameType);
  // The battle of the mode asked for: a new player's tutorial may still be loading.
  const auto battle = [&options]() -> BattleControllerScript* {
    BattleControllerScript* bcs = Vexel::BCS.get();
    return bcs && static_cast<int>(bcs->gameType) == options.gameType ? bcs : nullptr;
  };
  if (!RunUntil(world, [&] { return battle() && battle()->hasBegun(); }, 30)) {
    Room* room = DizuvoNetwork::room();
    engine::Log::Print("vexel: the match did not begin (%s)\n", room ? ("in room " + room->Name()).c_str() : "no room");
    return result;
  }
  BattleControllerScript& bcs = *battle();
  // Below the profile's level for online play the matchmaking makes a bot match in an offline room.
  engine::Log::Print("vexel: match began in %s room %s on map %s, game type %d (%.1f ms)\n",
                     DizuvoNetwork::offlineMode() ? "the offline" : "the online",
                     DizuvoNetwork::room() ? DizuvoNetwork::room()->Name().c_str() : "?",
                     bcs.roomChoice.mapName.c_str(), static_cast<int>(bcs.gameType), MillisecondsSince(began));
  began = Clock::now();
  if (!RunUntil(world, [&] { return static_cast<bool>(bcs.ps); }, 15)) {
    engine::Log::Print("vexel: the team choice did not enter the game\n");
    return result;
  }
  PlayerScript& me = *bcs.ps;
  const engine::Vector3 spawn = me.transform().position();
  engine::Log::Print("vexel: in the game at (%.1f, %.1f, %.1f) (%.1f ms)\n", spawn.x, spawn.y, spawn.z,
                     MillisecondsSince(began));

  // The shell plays as a thumb would: the walk stick pushed up for a second,
  // then the fire button held for a second.
  const engine::Vector3 walkedFrom = me.transform().position();
  if (!PushWalkStick(world, 1.0)) engine::Log::Print("vexel: the battle UI has no walk stick to push\n");
  const engine::Vector3 walked = me.transform().position();
  WeaponScript* weapon = me.currentWeapon();
  const int before = weapon ? weapon->clips : -1;  // rounds in the clip (`bullets` is the reserve)
  result.fireFrom = engine::Time::unscaledTime();
  if (!HoldFireButton(world, bcs, 1.0)) engine::Log::Print("vexel: the battle UI has no fire button to hold\n");
  result.fireTo = engine::Time::unscaledTime();
  const int after = weapon ? weapon->clips : -1;
  result.walkedMeters = (walked - walkedFrom).magnitude();
  result.roundsFired = before - after;
  engine::Log::Print("vexel: walked %.2f m; weapon %d, rounds in the clip %d -> %d\n", result.walkedMeters,
                     weapon ? weapon->weaponId : -1, before, after);
  RunFor(world, options.seconds);

  bcs.ExitToMainMenu();
  RunUntil(world, [] { return DizuvoNetwork::room() == nullptr; }, 10);
  result.leftRoom = DizuvoNetwork::room() == nullptr;
  engine::Log::Print("vexel: left the match (%s)\n", result.leftRoom ? "room left" : "still in the room");
  result.ok = true;
  return result;
}

}  // namespace vexel::app
