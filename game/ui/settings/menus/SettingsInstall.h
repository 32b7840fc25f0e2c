#pragma once

namespace vexel {

// Fills the settings tabs and the disconnect dialog of the menu's UI root and
// gives the battle its disconnect dialog.
void InstallSettingsLinks();

}  // namespace vexel
