#pragma once
// Fills the battle pass's placeholders in the menu scene's UI root: the screen
// "Battlepass_menu" and its three dialogs. Called once by the assembly, before
// the UI root is built.
namespace vexel {

void InstallBattlepassScreens();

}  // namespace vexel
