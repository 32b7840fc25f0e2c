/*
 * Offers a special item for up to three terms and sends the purchase of the one clicked. A term is
 * a plain index that links the buttons, the names in OnEnable and the second dimension of
 * specItemsPrice1, so their order has to agree. TermPrice is the common source for both display
 * and purchase, and a price of 0 or less means the term isn't offered. itemId has to be set before
 * activation, when OnEnable fills the buttons and starts loading the picture.
 */
#include "game/ui/arsenal/market/RentItemDialog.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Tools.h"
#include "game/app/IPlatform.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

RentItemDialog& RentItemDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<RentItemDialog>();
  RentItemDialog* self = &d;
  d.title = &market::PlaceLabel(dialog, "title", 0, 160);
  d.desc = &market::PlaceLabel(dialog, "desc", 0, 110);
  d.tx = &market::Place<engine::ui::TextureWidget>(dialog, "tx", -300, 60, 120, 120, 5);
  const char* names[kTerms] = {"term_day", "term_week", "term_unlimit"};
  for (int t = 0; t < kTerms; ++t) {
    // Spaces the buttons 250 apart around the middle, at x -250, 0 and 250.
    auto& b = market::Place(dialog, names[t], -250 + 250 * t, -60, 220, 80, 6);
    engine::SceneObject* o = &b.gameObject();
    engine::ui::Tools::AddWidgetCollider(*o);
    // Added once when the dialog is built: a click sends once however often it is shown.
    o->AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(self, "onBuyClick", [self, o] { self->onBuyClick(*o); }));
    auto& price = o->AddComponent<PriceButton>();
    price.text = &market::PlaceLabel(*o, "price", 0, 0);
    // The position in this list is the term that onBuyClick later recovers, so buttons must be
    // added in the order of the terms.
    d.buttons.emplace_back(o);
  }
  market::PlaceButton(dialog, "close", 300, 170, self, "Close", [self] { self->gameObject().SetActive(false); });
  return d;
}

// An item or term out of range gives a default PriceValue instead of reading past the list, which
// covers the initial itemId of -1.
PriceValue RentItemDialog::TermPrice(int term) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || itemId < 0 || static_cast<size_t>(itemId) >= gps->specItemsPrice1.size() || term < 0 ||
      term >= kTerms)
    return PriceValue();
  return gps->specItemsPrice1[static_cast<size_t>(itemId)][static_cast<size_t>(term)];
}

void RentItemDialog::OnEnable() {
  StartRoutine(PictureRoutine());
  const char* termNames[kTerms] = {"is_one_day", "is_one_week", "is_unlimit"};
  for (int t = 0; t < kTerms && t < static_cast<int>(buttons.size()); ++t) {
    engine::SceneObject* b = buttons[static_cast<size_t>(t)].get();
    if (b == nullptr) continue;
    const PriceValue price = TermPrice(t);
    // Set both ways on each showing, because the same buttons serve items that offer different
    // terms.
    b->SetActive(price.price() > 0);
    if (price.price() <= 0) continue;
    if (auto* pb = b->GetComponent<PriceButton>()) {
      if (pb->text) pb->text->set_text(Localize::T(termNames[t]) + " - " + std::to_string(price.price()));
      pb->set_isGold(true);
    }
  }
  if (title) title->set_text(Localize::At(Localize::specItemsName, itemId));
}

engine::Routine RentItemDialog::PictureRoutine() {
  while (!Vexel::ASS2) co_await engine::WaitForSeconds(2);
  // From here on the pictures are loaded. itemId is read after the wait, so an id changed in the
  // meantime decides the picture.
  const auto& pictures = Vexel::RM->specItemsInvTex;
  if (!tx) co_return;
  if (itemId >= 0 && static_cast<size_t>(itemId) < pictures.size())
    tx->set_mainTexture(pictures[static_cast<size_t>(itemId)]);
  else
    engine::Log::Warning("RentItemDialog: no picture of special item " + std::to_string(itemId));
}

void RentItemDialog::onBuyClick(engine::SceneObject& clicked) {
  int term = -1;
  // Finds the term by comparing object addresses. An object that isn't in the list leaves term at
  // -1, and nothing is sent.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].get() == &clicked) term = static_cast<int>(i);
  GameParamsScript* gps = Vexel::GPS.get();
  InventoryScript* is = Vexel::IS.get();
  if (term < 0 || gps == nullptr || is == nullptr) return;
  const PriceValue price = TermPrice(term);
  if (price.price() <= 0) return;
  // Each term in its own price's currency, as the back end charges it.
  const bool shortage = price.isGold() ? gps->playerMoney3 < static_cast<float>(price.price())
                                       : gps->playerMoney < price.price();
  // The comparison is strict, so a balance of exactly 50 still buys a term that costs 50.
  if (shortage) {
    Plex2UI::CloseAllDialogs();
    gameObject().SetActive(false);
    if (price.isGold())
      MainMenu::ShowGold();
    else
      MainMenu::ShowBank();
    return;
  }
  // The inventory's object is named as receiver of the answer, so this dialog can be hidden at
  // once.
  gps->BuySpecItem(itemId, term, {&is->gameObject(), "BuySpecItemDone"});
  if (Vexel::SN) Vexel::SN->PostSpecOnWall(itemId);
  gameObject().SetActive(false);
}

}  // namespace vexel
