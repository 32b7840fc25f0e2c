#include "game/ui/shop/pages/PageStocks.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Table.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/BigPackShop.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CaseStock.h"
#include "game/ui/shop/pages/PresentationWidget.h"

namespace vexel {

void PageStocks::Start() {
  // Offers come with the profile and do not change while the menu lives, so
  // their cells are placed once.
  if (!placed_ && _table) {
    placed_ = true;
    for (const auto& offer : OfferBox::list(true))
      if (offer->type == 1 || offer->type == 4)
        BigOfferShop::Build(_table->gameObject(), "offer" + std::to_string(offer->id), offer);
    // The featured packs of the day, counting down to the day's change.
    for (const auto& pack : PackBox::list(PackType::def, true))
      if (pack && pack->feature)
        BigPackShop::Build(_table->gameObject(), "pack" + std::to_string(pack->id), pack).EnableTimer();
    UnlockGunsOffer::Build(_table->gameObject());
    _casepack = &StartepackBundle::Build(_table->gameObject()).gameObject();
    _caseBundle = &CasesBundleItem::Build(_table->gameObject()).gameObject();
    UIShopItemsPresentationWidget::Build(_table->gameObject());
  }
  UpdatePage();
}

void PageStocks::UpdatePage() {
  const bool starter = !PackBox::list(PackType::starter, true).empty();
  if (_casepack) _casepack->SetActive(starter);
  if (_caseBundle) _caseBundle->SetActive(!starter);
  if (_table) _table->Reposition();
}

ENGINE_MESSAGES_TABLE(PageStocks, NotifyUpdate)

}  // namespace vexel
