/*
 * Stores a function in the tooltip's shared links that forwards to WeaponInfo::ToScreen; a
 * repeated call simply replaces it.
 */
#include "game/ui/arsenal/cells/CellsInstall.h"

#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/frame/UITooltipZenthar.h"

namespace vexel {

void InstallArsenalCellLinks() {
  UITooltipZenthar::links().weaponToScreen = [](const std::array<float, 7>& raw) { return WeaponInfo::ToScreen(raw); };
}

}  // namespace vexel
