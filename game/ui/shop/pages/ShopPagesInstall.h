#pragma once

namespace vexel {

// Fills the shop tab "Shop_menu_ZR2" when the UI root is built, lets the
// main menu's shortcuts show its pages and gives the home screen's pack tiles
// their packs.
void InstallShopPagesLinks();

}  // namespace vexel
