#pragma once
// The market's item dialogs; their links into the shop sit below, beside the
// skin screens that share them.
#include "game/ui/arsenal/view/MarketDialogLinks.h"

namespace vexel {

// Registers the builders of "dialog_skinItem" and "dialog_sell_item" with the UI root.
void InstallArsenalMarketLinks();

}  // namespace vexel
