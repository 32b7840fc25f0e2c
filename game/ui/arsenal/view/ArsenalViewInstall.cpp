/*
 * Connects the arsenal's views to the rest of the menu through callbacks. One call registers two
 * tab builders by name and fills the static hooks for skin selection, the weapon in hand, the
 * room's display weapon and the stands. The skin and hand hooks look up their menus when they run,
 * so neither menu has to exist at install time.
 */
#include "game/ui/arsenal/view/ArsenalViewInstall.h"

#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/InventarWeaponScript.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalViewLinks() {
  WeaponsRoom::displayModel = WeaponsRoom::WeaponDisplayModel;
  UIRootBuilder::Register(ViewWeaponMenu::kName, [](engine::SceneObject& tab) { ViewWeaponMenu::Build(tab); });
  UIRootBuilder::Register(WSkinsMenu::kName, [](engine::SceneObject& tab) { WSkinsMenu::Build(tab); });
  Cells::links().selectSkin = [](WSkinItem& cell) {
    // The instance is read on each call, so a selection made while no skins menu exists is
    // dropped.
    if (WSkinsMenu::Instance) WSkinsMenu::Instance->onSelectWeapon(&cell);
  };
  // The stands sit in the main menu's room: outside the menu scene there is no hand to dress.
  MenuWeaponStand::customizeCharWeapon = [](int skin) {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->CustomizeCharWeapon(skin);
  };
  MenuRoomLinks::links().showRoomWeapon = [](engine::SceneObject& room) {
    InventarWeaponScript& script = InventarWeaponScript::PlaceIn(room);
    // A spot that already shows a weapon keeps it. While the pack is still loading the weapon is
    // null, so a repeated call just asks for the same id again.
    if (!script.weapon) script.SetNewWeapon(MainMenu::WEAPON_IN_HAND_ID);
  };
  MenuHooks::hooks().updateStandsLocal = [] { MenuWeaponStand::UpdateStandsLocal(); };
}

}  // namespace vexel
