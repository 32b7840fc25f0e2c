/*
 * Connects the settings screens to the UI root and the battle by handing out functions, and builds
 * nothing itself. Each tab or dialog name is registered with a builder for the object of that
 * name, so this call comes before the menu scene is loaded. The battle reaches the dialog through
 * two stored functions.
 */
#include "game/ui/settings/menus/SettingsInstall.h"

#include <string>

#include "game/battle/BattleControllerScript.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/settings/menus/ControlsMenu.h"
#include "game/ui/settings/menus/DisconnectDialog.h"
#include "game/ui/settings/menus/GDPRDialog.h"
#include "game/ui/settings/menus/OptionsMenu.h"
#include "game/ui/settings/menus/SensitivityMenu.h"
#include "game/ui/settings/menus/SightMenu.h"

namespace vexel {

void InstallSettingsLinks() {
  UIRootBuilder::Register(std::string(OptionsMenu::kName), [](engine::SceneObject& tab) { OptionsMenu::Build(tab); });
  UIRootBuilder::Register(std::string(ControlsMenu::kName), [](engine::SceneObject& tab) { ControlsMenu::Build(tab); });
  UIRootBuilder::Register(std::string(SensitivityMenu::kName),
                          [](engine::SceneObject& tab) { SensitivityMenu::Build(tab); });
  // The blank at the end of this name is part of the key.
  UIRootBuilder::Register(std::string(GyroscopeSettingsMenu::kName),
                          [](engine::SceneObject& tab) { GyroscopeSettingsMenu::Build(tab); });
  UIRootBuilder::Register(std::string(ui::SightMenu::kName), [](engine::SceneObject& tab) { ui::SightMenu::Build(tab); });
  UIRootBuilder::Register(std::string(DisconnectDialog::kName),
                          [](engine::SceneObject& dialog) { DisconnectDialog::Build(dialog); });
  UIRootBuilder::Register(std::string(GDPRDialog::kName), [](engine::SceneObject& dialog) { GDPRDialog::Build(dialog); });
  // The reference leads to the battle's own link table, so what is assigned here stays in place
  // after this function returns.
  BattleLinks& battle = BattleControllerScript::links();
  battle.disconnectShowScore = [](const EndGameStats& stats, const std::string& caption) {
    DisconnectDialog::ShowScore(stats, caption);
  };
  battle.disconnectShowReconnect = [] { DisconnectDialog::ShowReconnect(); };
}

}  // namespace vexel
