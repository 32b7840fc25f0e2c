/*
 * Plays one online match from quick play to leaving the room, driving the client through its touch
 * input as a player's finger would. PlayMatch goes through the steps in order: reach a room
 * server, begin the battle, enter the game, walk and fire, leave. Each step runs the world in real
 * time until its condition holds or its time is up. MatchResult collects the outcome, and
 * `reached` holds the last step completed, which the print functions use to decide what there is
 * to tell.
 */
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

// Runs frames until `done` holds or the time is up. The condition is asked once more at the end,
// so one that came true in the last frame still counts as success. It may be called many times and
// should have no side effects.
bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  world.RunRealtime([&] { return !done() && Clock::now() < deadline; });
  return done();
}

// The condition never holds, so only the deadline ends the run.
void RunFor(engine::World& world, double seconds) {
  RunUntil(world, [] { return false; }, seconds);
}

// A finger put on a control of the battle UI, moved by `drag` pixels and held
// for `seconds`; false without a collider or a camera that sees it.
bool HoldControl(engine::World& world, engine::Component* control, engine::Vector2 drag, double seconds) {
  const auto* col = control ? control->GetComponent<engine::ui::BoxCollider>() : nullptr;
  // Also false for a control that is hidden, since it must be active together with all its
  // parents.
  if (!col || !control->gameObject().activeInHierarchy()) return false;
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(control->gameObject().layer());
  if (!camera) return false;
  // Touches are given in screen pixels, so the control's place in the world is projected by the
  // camera that draws its layer.
  const engine::Vector3 at = camera->WorldToScreenPoint(col->transform().position());
  constexpr int kFinger = 7;
  auto& input = engine::Input::System();
  input.BeginTouch(kFinger, {at.x, at.y});
  // Gives the UI some frames to see the press before the finger moves or lifts. With the matching
  // pause after the release, a hold of 1.0 seconds takes about 1.2.
  RunFor(world, 0.1);
  // A drag is one jump from the start point: {0, 120} at (200, 150) moves the finger to (200,
  // 270).
  if (drag.x != 0 || drag.y != 0) input.MoveTouch(kFinger, {at.x + drag.x, at.y + drag.y});
  RunFor(world, seconds);
  input.EndTouch(kFinger);
  // Lets the release be handled before a following call puts the same finger id down elsewhere.
  RunFor(world, 0.1);
  return true;
}

// The walk stick pushed up by the ring's radius.
bool PushWalkStick(engine::World& world, double seconds) {
  // Without a controller a null goes on to HoldControl, which answers false.
  TouchController* controller = TouchController::instance.get();
  return HoldControl(world, controller ? controller->GetStick(0) : nullptr, {0, 120}, seconds);
}

// The HUD's fire button held down.
bool HoldFireButton(engine::World& world, BattleControllerScript& bcs, double seconds) {
  // The cast gives null when the battle has no HUD or one of another type, and the hold then
  // reports false.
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
  // Port 0 lets the system choose each port, so the address to connect to has to be read from the
  // runner once it has started.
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

// The peer and the region fetcher each keep an address of their own. Both must be set to the same
// server, and before quick play starts to connect.
void UseNameServer(const std::string& hostPort) {
  photon::NetworkingPeer::NameServerHost = hostPort;
  photon::PhotonRegionsFetcher::NAME_SERVER_ADDRESS = hostPort;
}

namespace {

// The room server the match plays on: one in-process unless a name server is given.
bool ReachRoomServer(const MatchOptions& options, std::unique_ptr<servers::room::EnetRunner>& rooms,
                     MatchResult& result) {
  // A given server isn't contacted here: true means only that its address is set. `rooms` stays
  // null and the result names no local server.
  if (!options.nameServer.empty()) {
    UseNameServer(options.nameServer);
    return true;
  }
  const auto began = Clock::now();
  // Without a server script the address is empty, and StartLocalRoomServer then prints the reason
  // and returns null.
  rooms = StartLocalRoomServer(Vexel::SS ? Vexel::SS->phpServer : std::string());
  if (!rooms) return false;
  UseNameServer(rooms->config().NameAddress());
  result.localRoomServer = photon::NetworkingPeer::NameServerHost;
  result.roomServerMs = MillisecondsSince(began);
  return true;
}

// Quick play of the mode until its battle has begun; null when it did not.
BattleControllerScript* BeginBattle(engine::World& world, online::OnlineManager& manager, const MatchOptions& options,
                                    MatchResult& result) {
  const auto began = Clock::now();
  manager.QuickPlay(options.gameType);
  // The battle of the mode asked for: a new player's tutorial may still be loading.
  const auto battle = [&options]() -> BattleControllerScript* {
    // Looked up afresh at each call, because the current battle may be replaced while the world
    // runs. A battle of another game type counts as none.
    BattleControllerScript* bcs = Vexel::BCS.get();
    return bcs && static_cast<int>(bcs->gameType) == options.gameType ? bcs : nullptr;
  };
  // The first call guards the second, as there may be no battle yet. The wait ends after 30
  // seconds.
  const bool begun = RunUntil(
      world, [&] { return battle() && battle()->hasBegun(); }, 30);
  // Recorded before the failure return, so that PrintBegun can say whether a match that didn't
  // begin at least had a room.
  Room* room = DizuvoNetwork::room();
  result.room = room ? room->Name() : std::string();
  if (!begun) return nullptr;
  BattleControllerScript& bcs = *battle();
  // Below the profile's level for online play the matchmaking makes a bot match in an offline room.
  result.offlineRoom = DizuvoNetwork::offlineMode();
  result.map = bcs.roomChoice.mapName;
  result.beganGameType = static_cast<int>(bcs.gameType);
  result.beganMs = MillisecondsSince(began);
  return &bcs;
}

// The shell plays as a thumb would: the walk stick pushed up for a second,
// then the fire button held for a second.
void WalkAndFire(engine::World& world, BattleControllerScript& bcs, PlayerScript& me, MatchResult& result) {
  // The position is copied before and after the push, and the distance is the straight line
  // between the two, not the path walked.
  const engine::Vector3 walkedFrom = me.transform().position();
  result.walkStick = PushWalkStick(world, 1.0);
  const engine::Vector3 walked = me.transform().position();
  WeaponScript* weapon = me.currentWeapon();
  // -1 stands for no weapon, here and in both clip counts. The rounds fired then come to -1 - (-1)
  // = 0; with a clip going from 30 to 22 they are 8.
  result.weaponId = weapon ? weapon->weaponId : -1;
  result.clipBefore = weapon ? weapon->clips : -1;  // rounds in the clip (`bullets` is the reserve)
  // Together with fireTo this brackets the hold in unscaled engine time, including the short
  // pauses HoldControl adds at either end.
  result.fireFrom = engine::Time::unscaledTime();
  result.fireButton = HoldFireButton(world, bcs, 1.0);
  result.fireTo = engine::Time::unscaledTime();
  result.clipAfter = weapon ? weapon->clips : -1;
  result.walkedMeters = (walked - walkedFrom).magnitude();
  result.roundsFired = result.clipBefore - result.clipAfter;
}

void PrintRoomServer(const MatchResult& r) {
  // Empty when a name server was given, so this line appears only for a server run in-process.
  if (!r.localRoomServer.empty())
    engine::Log::Print("vexel: room server %s in-process (%.1f ms)\n", r.localRoomServer.c_str(), r.roomServerMs);
}

void PrintBegun(const MatchResult& r) {
  // Without a room server there was no attempt to begin, so nothing is said about one.
  if (!r.roomServerReached) return;
  // The steps are compared by order, so MatchStep's values must stay in the order the match goes
  // through them.
  if (r.reached < MatchStep::begun) {
    engine::Log::Print("vexel: the match did not begin (%s)\n",
                       r.room.empty() ? "no room" : ("in room " + r.room).c_str());
    return;
  }
  engine::Log::Print("vexel: match began in %s room %s on map %s, game type %d (%.1f ms)\n",
                     r.offlineRoom ? "the offline" : "the online", r.room.empty() ? "?" : r.room.c_str(), r.map.c_str(),
                     r.beganGameType, r.beganMs);
}

void PrintInGame(const MatchResult& r) {
  if (r.reached < MatchStep::begun) return;
  // The match began but the player didn't appear in time. The check above has already dropped a
  // match that never began, so one failure isn't reported twice.
  if (r.reached < MatchStep::inGame) {
    engine::Log::Print("vexel: the team choice did not enter the game\n");
    return;
  }
  engine::Log::Print("vexel: in the game at (%.1f, %.1f, %.1f) (%.1f ms)\n", r.spawn.x, r.spawn.y, r.spawn.z,
                     r.inGameMs);
}

void PrintWalkAndFire(const MatchResult& r) {
  if (r.reached < MatchStep::inGame) return;
  // A missing control doesn't stop the run; it is named here, and the figures below are printed
  // all the same.
  if (!r.walkStick) engine::Log::Print("vexel: the battle UI has no walk stick to push\n");
  if (!r.fireButton) engine::Log::Print("vexel: the battle UI has no fire button to hold\n");
  engine::Log::Print("vexel: walked %.2f m; weapon %d, rounds in the clip %d -> %d\n", r.walkedMeters, r.weaponId,
                     r.clipBefore, r.clipAfter);
}

}  // namespace

// The scene must already hold the online manager. A match that stops early returns what it has so
// far, with `reached` at the last completed step; `ok` is set to true only for a skipped match or
// one that ran through to the end.
MatchResult PlayMatch(engine::World& world, const MatchOptions& options) {
  MatchResult result;
  if (!options.play) {
    result.ok = true;
    return result;
  }
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (!manager) {
    result.failure = "no online manager in the scene";
    return result;
  }
  // Declared at this level so that an in-process server lives until the function returns. In a
  // narrower scope it would be gone while the match is still being played on it.
  std::unique_ptr<servers::room::EnetRunner> rooms;
  result.roomServerReached = ReachRoomServer(options, rooms, result);
  if (!result.roomServerReached) return result;
  BattleControllerScript* battle = BeginBattle(world, *manager, options, result);
  if (!battle) return result;
  result.reached = MatchStep::begun;
  BattleControllerScript& bcs = *battle;
  const auto began = Clock::now();
  // The battle's `ps` being set is the sign that the player is in the game; it gets 15 seconds.
  if (!RunUntil(
          world, [&] { return static_cast<bool>(bcs.ps); }, 15))
    return result;
  result.reached = MatchStep::inGame;
  result.spawn = bcs.ps->transform().position();
  result.inGameMs = MillisecondsSince(began);
  WalkAndFire(world, bcs, *bcs.ps, result);
  // The match goes on for the asked time after the walking and firing, which aren't counted in it.
  RunFor(world, options.seconds);

  bcs.ExitToMainMenu();
  // Leaving takes some frames, so the world runs on until the room is gone, for 10 seconds at
  // most.
  RunUntil(world, [] { return DizuvoNetwork::room() == nullptr; }, 10);
  result.leftRoom = DizuvoNetwork::room() == nullptr;
  // Set even when the room is still there. `leftRoom` alone tells the two cases apart, and `ok`
  // doesn't depend on it.
  result.reached = MatchStep::left;
  result.ok = true;
  return result;
}

// Each helper checks for itself whether its step was reached, so this may be called with the
// result of a match that stopped at any point.
void PrintMatch(const MatchResult& r) {
  if (!r.failure.empty()) engine::Log::Print("vexel: %s\n", r.failure.c_str());
  PrintRoomServer(r);
  PrintBegun(r);
  PrintInGame(r);
  PrintWalkAndFire(r);
  if (r.reached == MatchStep::left)
    engine::Log::Print("vexel: left the match (%s)\n", r.leftRoom ? "room left" : "still in the room");
}

MatchResult RunMatchStage(engine::World& world, const MatchOptions& options) {
  // A skipped match prints neither heading nor result, but the caller still gets a result that is
  // ok.
  if (!options.play) return PlayMatch(world, options);
  engine::Log::Print("== online quick play of free-for-all\n");
  const MatchResult result = PlayMatch(world, options);
  PrintMatch(result);
  return result;
}

}  // namespace vexel::app
