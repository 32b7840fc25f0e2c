#include "game/ui/battle/UiBattleLinks.h"

#include "engine/core/SceneObject.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/battle/BattleUiBuilder.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void InstallUiBattleLinks() {
  BattleLinks& links = BattleControllerScript::links();
  links.buildUiRoot = []() -> BattleHud* {
    UIHUD* hud = BattleUiBuilder::hudOf(BattleUiBuilder::Build());
    if (hud != nullptr && Vexel::OH) hud->SetLeftHandedMode(Vexel::OH->lefthanded);
    return hud;
  };
  links.setBattleMenuActive = [](bool active) {
    if (engine::SceneObject* menu = Plex2UI::instance ? Plex2UI::FindObject("menu") : nullptr) menu->SetActive(active);
  };
}

}  // namespace vexel
