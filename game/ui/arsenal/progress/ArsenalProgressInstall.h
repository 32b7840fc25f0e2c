#pragma once
namespace vexel {
// Registers the builders of the modification timeline tab, the level-up
// dialog and the arsenal weapons tab with the UI root, and the weapon cells' click.
void InstallArsenalProgressLinks();
}  // namespace vexel
