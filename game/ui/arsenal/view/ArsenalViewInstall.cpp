#include "game/ui/arsenal/view/ArsenalViewInstall.h"

#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalViewLinks() {
  UIRootBuilder::Register(ViewWeaponMenu::kName, [](engine::SceneObject& tab) { ViewWeaponMenu::Build(tab); });
}

}  // namespace vexel
