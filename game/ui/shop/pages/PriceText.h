#pragma once
// Store price texts as the shop shows them: the price before a discount (a
// multiple of the store's text, in the text's own decimal separator) and
// whole prices without their zero cents. Store texts come from outside and
// may be anything; a text without a readable number comes back unchanged.
#include <string>
#include <string_view>

namespace vexel {

// The text with its first number multiplied: "1,99 €" × 2 is "3,98 €",
// "$2.75" × 2 is "$5.50", "12" × 1.5 is "18" (EpicShopMenu.GetMultipliedPriceValue).
std::string GetMultipliedPriceValue(std::string_view priceText, float multiplier);

// The whole price doubled, as the starter and event dialogs show the old price
// (StarterpackDialog.X2Int): "149 RUB" is "298 RUB", "1,99 €" is "3,98 €".
std::string X2Int(std::string_view priceText);

// A trailing run of ',' or '.' followed by zeros only removed: "199,00" is "199".
std::string StripZeroCents(std::string_view priceText);

}  // namespace vexel
