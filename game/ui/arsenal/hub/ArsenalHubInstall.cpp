/*
 * Connects the arsenal's rooms and tabs to the menu around them by filling in callbacks. The room
 * links look the main menu up at the moment they are called, not at installation, so installing
 * may come before the menu exists and the links follow whichever menu is current. Without a menu
 * they do nothing or return null.
 */
#include "game/ui/arsenal/hub/ArsenalHubInstall.h"

#include "engine/base/Log.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"
#include "game/ui/arsenal/hub/InvMenu.h"
#include "game/ui/arsenal/hub/MenuCharScript.h"
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {
namespace {

// The menu scene's shell; outside the menu scene there is none, which is worth one line.
MainMenu* Menu() {
  MainMenu* menu = MainMenu::meinMenu();
  if (!menu) engine::Log::WarningOnce("MenuRoomLinks: no main menu");
  return menu;
}

}  // namespace

void InstallArsenalHubLinks() {
  MenuRoomLinks& links = MenuRoomLinks::links();
  links.setRoomCamera = [](engine::Camera* camera) {
    if (MainMenu* menu = Menu()) menu->set_roomCamera(camera);
  };
  links.roomCharacter = []() -> engine::Transform* {
    MainMenu* menu = Menu();
    // A menu may exist before its character does, so both are checked and callers must expect
    // null.
    return menu && menu->roomCharacter ? &menu->roomCharacter->transform() : nullptr;
  };
  links.applyDress = [](int skin, const std::vector<int>& clothes, int team) {
    if (MainMenu* menu = Menu()) menu->ApplyDress(skin, clothes, team);
  };
  // Another screen over the main menu owns the view: its room camera is not the one shown.
  links.roomCamera = []() -> engine::Camera* {
    MainMenu* menu = Menu();
    if (!menu || Plex2UI::currentMenu() != &menu->gameObject()) return nullptr;
    return menu->roomCamera();
  };
  // Registered by name with a builder; the tab itself is built when the frame calls it with its
  // object.
  UIRootBuilder::Register(CharacterPreviewRoom::kName, [](engine::SceneObject& tab) { CharacterPreviewRoom::Build(tab); });
  UIRootBuilder::Register(InvMenu::kName, [](engine::SceneObject& tab) { InvMenu::Build(tab); });
  MenuHooks::hooks().buildPreviewRooms = [](engine::SceneObject& menuRoom) {
    RenderTextureRoom::Build(menuRoom);
    WeaponsRoom::Build(menuRoom);
    // One stand for each of the sets 0, 1 and 2.
    for (int set = 0; set < 3; ++set) MenuWeaponStand::Build(menuRoom, set);
  };
  InventoryScript::links().addMenuPlayerFolow = [](engine::SceneObject& model) {
    // The checks make a repeated call on the same model harmless: neither behaviour is added
    // twice.
    if (!model.GetComponent<MenuPlayerFolow>()) model.AddComponent<MenuPlayerFolow>();
    if (!model.GetComponent<MenuCharScript>()) model.AddComponent<MenuCharScript>();
  };
}

}  // namespace vexel
