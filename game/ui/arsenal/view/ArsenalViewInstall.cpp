#include "game/ui/arsenal/view/ArsenalViewInstall.h"

#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalViewLinks() {
  WeaponsRoom::displayModel = WeaponsRoom::WeaponDisplayModel;
  UIRootBuilder::Register(ViewWeaponMenu::kName, [](engine::SceneObject& tab) { ViewWeaponMenu::Build(tab); });
}

}  // namespace vexel
