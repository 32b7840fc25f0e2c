#pragma once
// Installs what the in-battle interface provides to the battle below it: the
// builder of the battle scene's UI root, the battle menu's switch and the
// opening of its menus by name.
namespace vexel {

void InstallUiBattleLinks();

}  // namespace vexel
