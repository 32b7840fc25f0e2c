/*
 * Builds the inventory hub tab and wires its two buttons to other tabs. On each opening OnEnable
 * makes the tab's camera the room's camera, then has the weapon shown in that camera's object. The
 * click handlers leave through Plex2Menu and do nothing while it has no instance.
 */
#include "game/ui/arsenal/hub/InvMenu.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

InvMenu& InvMenu::Build(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& menu = tab.AddComponent<InvMenu>();
  // The click handlers run after Build has returned, so they copy this pointer and rely on no
  // local of Build.
  InvMenu* self = &menu;
  menu.camera = &Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  menu.camera->gameObject().SetActive(false);
  auto button = [&](const char* name, float x, const char* handler, std::function<void()> click) {
    auto& w = Tools::AddWidget<engine::ui::Widget>(tab, name, 6);
    w.SetDimensions(260, 90);
    w.transform().set_localPosition({x, -100, 0});
    Tools::AddWidgetCollider(w.gameObject());
    w.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(self, handler, std::move(click)));
  };
  // Centred at -180 and 180 and 260 wide, the buttons leave a gap of 100 between them.
  button("arsenal", -180, "onArsenalClick", [self] { self->onArsenalClick(); });
  button("skins", 180, "onSkinsClick", [self] { self->onSkinsClick(); });
  return menu;
}

void InvMenu::OnEnable() {
  if (const auto& set = MenuRoomLinks::links().setRoomCamera)
    set(camera.get());
  else
    engine::Log::MissingHook("MenuRoomLinks", "setRoomCamera");
  // The camera's object serves as the weapon's room, so without a camera there is nowhere to show
  // it.
  if (!camera) return;
  if (const auto& show = MenuRoomLinks::links().showRoomWeapon)
    show(camera->gameObject());
  else
    engine::Log::MissingHook("MenuRoomLinks", "showRoomWeapon");
}

void InvMenu::onArsenalClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("Arsenal_menu", true);
}

void InvMenu::onSkinsClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("marketplace_menu", true);
}

}  // namespace vexel
