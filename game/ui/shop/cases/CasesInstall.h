#pragma once

namespace vexel {

// Registers the case screen with the UI root and lets the profile's case
// opening (InventoryScript.CheckAndOpenCase) show it.
void InstallShopCaseLinks();

}  // namespace vexel
