#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"

#include "game/ui/arsenal/progress/WModsProgressMenu.h"
#include "game/ui/arsenal/progress/WeaponLvlupDialog.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalProgressLinks() {
  UIRootBuilder::Register(WModsProgressMenu::kName, [](engine::SceneObject& tab) { WModsProgressMenu::Build(tab); });
  UIRootBuilder::Register(WeaponLvlupDialog::kName, [](engine::SceneObject& d) { WeaponLvlupDialog::Build(d); });
}

}  // namespace vexel
