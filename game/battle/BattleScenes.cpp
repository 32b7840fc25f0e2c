#include "game/battle/BattleScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/player/PointTextScript.h"

namespace vexel {

void RegisterBattleScene() {
  engine::SceneManager::RegisterScene("HUDMob", [](engine::Scene&) {
    BattleHud* hud = nullptr;
    if (BattleControllerScript::HasLink(BattleControllerScript::links().buildUiRoot, "buildUiRoot"))
      hud = BattleControllerScript::links().buildUiRoot();
    // The output camera renders what the highest virtual camera shows; it cuts,
    // as the HUD and the weapons project and aim through it.
    engine::SceneObject& output = engine::SceneObject::Create("BattleOutputCamera");
    output.set_tag("MainCamera");
    output.AddComponent<engine::Camera>();
    output.AddComponent<engine::CameraBrain>().defaultBlend = 0;
    engine::SceneObject& camera = engine::SceneObject::Create("BattleCamera");
    engine::VirtualCamera& overview = camera.AddComponent<engine::VirtualCamera>();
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
