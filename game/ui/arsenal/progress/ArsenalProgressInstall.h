#pragma once
namespace vexel {
// Registers the builders of the modification timeline tab, the level-up
// dialog and the weapon buy and unlock dialogs with the UI root.
void InstallArsenalProgressLinks();
}  // namespace vexel
