#include "game/ui/arsenal/hub/InvMenu.h"

#include "engine/base/Log.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

void InvMenu::OnEnable() {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera)
    set(camera.get());
  else
    engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
}

void InvMenu::onArsenalClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("Arsenal_menu", true);
}

void InvMenu::onSkinsClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("marketplace_menu", true);
}

}  // namespace vexel
