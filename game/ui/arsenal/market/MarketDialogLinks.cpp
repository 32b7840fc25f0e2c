#include "game/ui/arsenal/market/MarketDialogLinks.h"

#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

MarketDialogLinks& MarketDialogLinks::links() {
  static MarketDialogLinks l;
  return l;
}

void InstallArsenalMarketLinks() {
  UIRootBuilder::Register(MarketItemInteractionDialog::kName,
                          [](engine::SceneObject& d) { MarketItemInteractionDialog::Build(d); });
  UIRootBuilder::Register(ItemSellDialog::kName, [](engine::SceneObject& d) { ItemSellDialog::Build(d); });
}

}  // namespace vexel
