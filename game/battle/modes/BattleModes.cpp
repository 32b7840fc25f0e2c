/*
 * Picks the controller component that runs a match's rules from its game type, and supplies the
 * functions that build two kinds of map object. Installing only stores function pointers and
 * lambdas and registers room keys. Controllers and map objects are made later, when the stored
 * functions are called with a scene object. Installation therefore has to come before the first
 * such call.
 */
#include "game/battle/modes/BattleModes.h"

#include "engine/core/SceneObject.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BunnyHopController.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/ClanWar.h"
#include "game/battle/modes/DominatingController.h"
#include "game/battle/modes/DuelController.h"
#include "game/battle/modes/GunGameController.h"
#include "game/battle/modes/KnivesController.h"
#include "game/battle/modes/MissionActivator.h"
#include "game/battle/modes/MissionExitInTime.h"
#include "game/battle/modes/MissionHoldNSecond.h"
#include "game/battle/modes/MissionKillMonstersInTime.h"
#include "game/battle/modes/MissionKillNMonsters.h"
#include "game/battle/modes/MissionReachTheExit.h"
#include "game/battle/modes/ShooterController.h"
#include "game/battle/modes/ShootingRangeController.h"
#include "game/battle/modes/TeamShooterController.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/battle/modes/Survival.h"
#include "game/world/MapScenes.h"

namespace vexel {

namespace {

// T must derive from GameTypeControllerBase, or the pointer conversion does not compile. The
// component is created on the host, so the returned pointer is for use, not for deleting.
template <class T>
GameTypeControllerBase* Add(engine::SceneObject& host) {
  return &host.AddComponent<T>();
}

// The mission controller of the map's mission kind.
GameTypeControllerBase* AddMission(engine::SceneObject& host, int32_t missionType) {
  switch (missionType) {
    case 2: return Add<MissionHoldNSecond>(host);
    case 3: return Add<MissionKillNMonsters>(host);
    case 6: return Add<MissionKillMonstersInTime>(host);
    case 7: return Add<MissionExitInTime>(host);
    // Takes every other number, zero and negatives included, so a mission match always gets a
    // controller. A new mission kind without its own case would silently play as this one: 5 ends
    // up here, while 6 does not.
    default: return Add<MissionReachTheExit>(host);
  }
}

// Adds at most one controller to the host. missionType matters only for GameType::mission; the
// other types ignore it.
GameTypeControllerBase* CreateModeController(engine::SceneObject& host, GameType type, int32_t missionType) {
  switch (type) {
    case GameType::mission: return AddMission(host, missionType);
    case GameType::shooter: return Add<ShooterController>(host);
    case GameType::teams: return Add<TeamShooterController>(host);
    case GameType::gungame: return Add<GunGameController>(host);
    case GameType::knives: return Add<KnivesController>(host);
    case GameType::snipers: return Add<TeamSniperController>(host);
    case GameType::bunnyhop: return Add<BunnyHopController>(host);
    case GameType::random: return Add<RandomController>(host);
    case GameType::duel: return Add<DuelController>(host);
    case GameType::battleroyale: return Add<BattleroyaleController>(host);
    case GameType::shootingRange: return Add<ShootingRangeController>(host);
    case GameType::teamsBlitz: return Add<TeamBlitzController>(host);
    case GameType::bomb: return Add<BombController>(host);
    case GameType::clanwarBomb: return Add<GTClanWar>(host);
    case GameType::clanwarBlitz: return Add<ClanWarBlitz>(host);
    case GameType::captureTheFlag: return Add<CaptureTheFlagController>(host);
    case GameType::dominating: return Add<DominatingController>(host);
    case GameType::survival: return Add<Survival>(host);
    // Here the host gains no component, so the caller must handle null.
    default: return nullptr;  // the base rules
  }
}

}  // namespace

void InstallBattleModes() {
  // The signature of CreateModeController has to keep matching this link's type.
  BattleControllerScript::links().createModeController = &CreateModeController;
  BombController::RegisterRoomKeys();
  Survival::RegisterRoomKeys();
  MapSceneHooks().ammoCar = [](engine::SceneObject& object, uint16_t viewId) { AmmoCar::Build(object, viewId); };
  MapSceneHooks().missionActivator = [](engine::SceneObject& object, int32_t mission,
                                        std::vector<engine::SceneObject*> enable) {
    auto& activator = object.AddComponent<MissionActivator>();
    activator.mission = mission;
    // Appends one reference per pointer in the order given; an empty list adds nothing.
    for (engine::SceneObject* o : enable) activator.enableObjects.emplace_back(o);
  };
}

}  // namespace vexel
