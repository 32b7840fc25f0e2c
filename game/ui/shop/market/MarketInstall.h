#pragma once

namespace vexel {

// Registers the market's screens with the UI root and installs what the menu
// and the market's item dialogs ask of them.
void InstallShopMarketLinks();

}  // namespace vexel
