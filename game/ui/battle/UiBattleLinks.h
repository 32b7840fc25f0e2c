#pragma once
// Installs what the in-battle interface provides to the battle below it: the
// builder of the battle scene's UI root and the battle menu's switch.
namespace vexel {

void InstallUiBattleLinks();

}  // namespace vexel
