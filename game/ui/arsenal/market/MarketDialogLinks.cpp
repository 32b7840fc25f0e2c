/*
 * Ties four dialog names to the functions that build them. Code that opens a dialog, such as
 * OnSellClick with ItemSellDialog::kName, uses the same constant, so the name registered here and
 * the name asked for have to stay the same.
 */
#include "game/ui/arsenal/market/MarketDialogLinks.h"

#include "game/ui/arsenal/market/BuyItemDialog.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallArsenalMarketLinks() {
  UIRootBuilder::Register(MarketItemInteractionDialog::kName,
                          [](engine::SceneObject& d) { MarketItemInteractionDialog::Build(d); });
  UIRootBuilder::Register(ItemSellDialog::kName, [](engine::SceneObject& d) { ItemSellDialog::Build(d); });
  UIRootBuilder::Register(BuyItemDialog::kName, [](engine::SceneObject& d) { BuyItemDialog::Build(d); });
  UIRootBuilder::Register(RentItemDialog::kName, [](engine::SceneObject& d) { RentItemDialog::Build(d); });
}

}  // namespace vexel
