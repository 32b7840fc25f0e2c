#pragma once
// The settings screens in the menu scene as the client builds it: the menu
// fixture with the settings tabs filled, opened and left through the shell.
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/ui/UITesting.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/settings/menus/SettingsInstall.h"

namespace vexel::testing {

struct SettingsWorld : MenuWorld {
  SettingsWorld() {
    InstallSettingsLinks();
    Load("MainMenu");
    Plex2UI::CloseAllDialogs();  // the offers of the start
  }
  template <class T>
  T* Open(std::string_view tab) {
    Plex2Menu::instance()->OpenTab(tab, true);
    world.Step();
    return Plex2UI::Find<T>(tab);
  }
  // Leaves whatever tab is open for the home screen.
  void Leave() {
    Plex2Menu::instance()->CloseTab();
    world.Step();
  }
  engine::SceneObject* Object(std::string_view name) {
    engine::SceneObject* root = Root();
    return root ? engine::ui::testing::FindByName(*root, name) : nullptr;
  }
};

}  // namespace vexel::testing
