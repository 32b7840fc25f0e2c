#pragma once

namespace vexel {

// Fills the shop tab "Shop_menu_ZR2" when the UI root is built and lets the
// main menu's shortcuts show its pages.
void InstallShopPagesLinks();

}  // namespace vexel
