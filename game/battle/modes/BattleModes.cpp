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
#include "game/battle/modes/ShooterController.h"
#include "game/battle/modes/ShootingRangeController.h"
#include "game/battle/modes/TeamShooterController.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/battle/modes/Survival.h"
#include "game/world/MapScenes.h"

namespace vexel {

namespace {

template <class T>
GameTypeControllerBase* Add(engine::SceneObject& host) {
  return &host.AddComponent<T>();
}

GameTypeControllerBase* CreateModeController(engine::SceneObject& host, GameType type, int32_t /*missionType*/) {
  switch (type) {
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
    default: return nullptr;  // the base rules
  }
}

}  // namespace

void InstallBattleModes() {
  BattleControllerScript::links().createModeController = &CreateModeController;
  BombController::RegisterRoomKeys();
  Survival::RegisterRoomKeys();
  MapSceneHooks().ammoCar = [](engine::SceneObject& object, uint16_t viewId) { AmmoCar::Build(object, viewId); };
}

}  // namespace vexel
