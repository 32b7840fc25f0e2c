#include "game/battle/BattleScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/player/PointTextScript.h"

namespace vexel {

void RegisterBattleScene() {
  engine::SceneManager::RegisterScene("HUDMob", [](engine::Scene&) {
    BattleHud* hud = nullptr;
    if (BattleControllerScript::HasLink(BattleControllerScript::links().buildUiRoot, "buildUiRoot"))
      hud = BattleControllerScript::links().buildUiRoot();
    engine::SceneObject& camera = engine::SceneObject::Create("BattleCamera");
    BattleVirtualCamera& overview = camera.AddComponent<BattleVirtualCamera>();
    overview.priority = 30;  // no viewer yet
    auto& controller = engine::SceneObject::Create("BattleController").AddComponent<BattleControllerScript>();
    controller.battleCamera_ = &camera.transform();
    controller.battleVirtualCamera = &overview;
    controller.pointsText = PointTextScript::FloatingText();
    // The controller takes the root's HUD and keeps it hidden until the match shows it.
    controller.hud = hud;
    if (hud != nullptr) hud->SetVisible(false);
  });
}

}  // namespace vexel
