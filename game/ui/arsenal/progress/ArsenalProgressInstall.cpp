/*
 * Registers the builders of four arsenal screens and fills the hooks through which other screens
 * reach them. The hooks look their target up when called, not when installed, so they can be set
 * before any of these tabs has been built.
 */
#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"

#include "game/ui/arsenal/progress/WModsProgressMenu.h"
#include "game/ui/arsenal/progress/WeaponLvlupDialog.h"
#include "game/ui/arsenal/progress/CustomCharMenu.h"
#include "game/ui/arsenal/progress/WeaponsMenu.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalProgressLinks() {
  UIRootBuilder::Register(WModsProgressMenu::kName, [](engine::SceneObject& tab) { WModsProgressMenu::Build(tab); });
  UIRootBuilder::Register(WeaponLvlupDialog::kName, [](engine::SceneObject& d) { WeaponLvlupDialog::Build(d); });
  // Each screen is one tab; its second name (kHubName, kHomeName) leads to it.
  UIRootBuilder::Register(WeaponsMenu::kName, [](engine::SceneObject& tab) { WeaponsMenu::Build(tab); });
  UIRootBuilder::Register(CustomCharMenu::kName, [](engine::SceneObject& tab) { CustomCharMenu::Build(tab); });
  // Does nothing while Find returns no character menu.
  MenuHooks::hooks().sendSelectItemId = [](int skin) {
    if (auto* menu = Plex2UI::Find<CustomCharMenu>(CustomCharMenu::kName)) menu->SendSelectItemId(skin);
  };
  WSkinsMenu::openProgress = [] { WModsProgressMenu::Open(); };
  // Needs both the weapons tab and its info panel, and is skipped if either is absent.
  WSkinsMenu::showArsenalWeapon = [] {
    if (WeaponsMenu::Instance && WeaponsMenu::Instance->info) WeaponsMenu::Instance->info->ShowWeapon();
  };
  // The cell is handed on by address, so onSelectWeapon receives the clicked cell itself and not a
  // copy.
  Cells::links().selectWeapon = [](WeaponItem& cell) {
    if (WeaponsMenu::Instance) WeaponsMenu::Instance->onSelectWeapon(&cell);
  };
}

}  // namespace vexel
