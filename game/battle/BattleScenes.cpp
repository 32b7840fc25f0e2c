#include "game/battle/BattleScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"

namespace vexel {

void RegisterBattleScene() {
  engine::SceneManager::RegisterScene("HUDMob", [](engine::Scene&) {
    engine::SceneObject& camera = engine::SceneObject::Create("BattleCamera");
    BattleVirtualCamera& overview = camera.AddComponent<BattleVirtualCamera>();
    overview.priority = 30;  // no viewer yet
    auto& controller = engine::SceneObject::Create("BattleController").AddComponent<BattleControllerScript>();
    controller.battleCamera_ = &camera.transform();
    controller.battleVirtualCamera = &overview;
  });
}

}  // namespace vexel
