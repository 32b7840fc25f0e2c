#include "game/ui/arsenal/hub/ArsenalHubInstall.h"

#include "engine/base/Log.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"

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
  MenuHooks::hooks().buildPreviewRooms = [](engine::SceneObject& menuRoom) { RenderTextureRoom::Build(menuRoom); };
  InventoryScript::links().addMenuPlayerFolow = [](engine::SceneObject& model) {
    if (!model.GetComponent<MenuPlayerFolow>()) model.AddComponent<MenuPlayerFolow>();
  };
}

}  // namespace vexel
