/*
 * Decides which actions a skin offers and carries out the one clicked. Show keeps the clicked
 * cell, narrows the caller's flags by the skin's rarity, collection and case, and switches the
 * buttons accordingly. The click handlers then work from the kept cell: they take what they need
 * from it, close the dialog, and either open another screen, call a hook in MarketDialogLinks or
 * send a request through GameParamsScript. Show has to run before a click can act on a skin, since
 * without a cell skin() yields -1.
 */
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"

#include <array>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/CaseBox.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/CaseButtonIcon.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

namespace {

}  // namespace

// Compares the rarities by their enum order, so reordering RareType changes which skins can be
// crafted. An unknown id gives false.
bool CraftableRarity(int skinId) {
  const WSkinDescObj* s = WeaponSkins::Get(skinId);
  return s != nullptr && static_cast<int>(s->rareType) < static_cast<int>(RareType::legendary) &&
         s->group != WeaponUpgradeGroup::dec;
}

MarketItemInteractionDialog& MarketItemInteractionDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<MarketItemInteractionDialog>();
  MarketItemInteractionDialog* self = &d;
  d._marketItemView = &MarketItem::Make(dialog, "item");
  d._marketItemView->transform().set_localPosition({-220, 40, 0});
  d._skinInUseLabel = &market::PlaceLabel(dialog, "inUse", 0, -170);
  d._buttonsGrid = &market::PlaceGrid(dialog, "buttons", 0, 140, 70, 1);
  d._buttonsGrid->cellWidth = 200;
  engine::SceneObject& g = d._buttonsGrid->gameObject();
  market::PlaceButton(g, "view", 0, 0, self, "OnViewClick", [self] { self->OnViewClick(); });
  market::PlaceButton(g, "findInMarket", 0, 0, self, "OnFindInMarketClick", [self] { self->OnFindInMarketClick(); });
  // Returns the button's scene object, because Show hides and shows whole buttons. The click
  // callback copies self and f, as it outlives this function and its locals. The view and market
  // buttons above aren't kept, since Show doesn't switch them.
  auto button = [&](const char* name, const char* method, void (MarketItemInteractionDialog::*f)()) {
    return &market::PlaceButton(g, name, 0, 0, self, method, [self, f] { (self->*f)(); }).gameObject();
  };
  d._findInCaseButton = button("findInCase", "OnFindInCaseClick", &MarketItemInteractionDialog::OnFindInCaseClick);
  // The button shows the icon of the case it leads to.
  auto& caseIcon = d._findInCaseButton->AddComponent<CaseButtonIcon>();
  caseIcon.caseIco = &market::Place<engine::ui::TextureWidget>(*d._findInCaseButton, "caseIco", -70, 0, 50, 50, 7);
  d._craftButton = button("craft", "OnCraftClick", &MarketItemInteractionDialog::OnCraftClick);
  d._sellButton = button("sellSkin", "OnSellClick", &MarketItemInteractionDialog::OnSellClick);
  d._cancelSellingButton = button("cancelSelling", "OnCancelSellingClick", &MarketItemInteractionDialog::OnCancelSellingClick);
  d._useButton = button("use", "OnUseClick", &MarketItemInteractionDialog::OnUseClick);
  market::PlaceButton(dialog, "close", 300, 170, self, "Close", [self] { self->Close(); });
  return d;
}

void MarketItemInteractionDialog::Show(MarketItem& cell, int flags) {
  _marketItem = &cell;
  const int id = cell.skinId();
  if (_marketItemView) {
    _marketItemView->Bind(id, nullptr);
    _marketItemView->Show();
  }
  const WSkinDescObj* s = WeaponSkins::Get(id);
  if (s == nullptr) {
    engine::Log::Error("MarketItemInteractionDialog: no weapon skin " + std::to_string(id));
    return;
  }
  // Removes one bit and leaves the rest: INVENTORY is 2 | 4 | 16 = 22, and without CRAFT it
  // becomes 20, which still offers selling and use.
  const int f = CraftableRarity(id) ? flags : flags & ~CRAFT;
  const bool gloves = s->group == WeaponUpgradeGroup::gloves;
  // Gloves and skins outside a collection lose crafting as well, whatever their rarity.
  int b = s->HasCollection() && !gloves ? f : f & ~CRAFT;
  bool findInCase = false;
  const FastInventar found = data::CaseBox::FindForFI(FastInventar(InventarType::weaponSkin, id));
  const InventoryScript* is = Vexel::IS.get();
  // found.Num serves as an index into itemDesc, so it is checked against both ends first.
  if (found != FastInventar::NONE && is != nullptr && found.Num >= 0 &&
      found.Num < static_cast<int>(is->itemDesc.size())) {
    const ItemDescObj* c = is->itemDesc[static_cast<size_t>(found.Num)].get();
    // itemDesc holds descriptions of several kinds, and the fill and price tests below need a
    // case.
    if (const auto* box = dynamic_cast<const CaseDescObj*>(c)) {
      using Fill = CaseDescObj::CaseFillType;
      // A case filled with All is offered without a price test. Otherwise a rent box is ruled out,
      // a Simple case needs price above 0 and a Gold case needs rubinPrice above 0; the remaining
      // fill types pass. A Gold case with price 500 and rubinPrice 0 is therefore not offered.
      if (box->FillType == Fill::All)
        findInCase = true;
      else
        findInCase = box->caseType != CaseType::weaponRentBox &&
                     (box->FillType == Fill::Simple ? box->price > 0 : box->FillType != Fill::Gold || box->rubinPrice > 0);
    }
    // Stands outside the case test above, so a free collection takes crafting away even where
    // findInCase is false.
    if (c != nullptr && c->marketCaseType == MarketCaseType::FreeCollection) b &= ~CRAFT;
  }
  market::SetActive(_craftButton.get(), (b & CRAFT) != 0);
  market::SetActive(_sellButton.get(), (b & SELL) != 0);
  market::SetActive(_cancelSellingButton.get(), (b & REVERT) != 0);
  market::SetActive(_findInCaseButton.get(), findInCase);
  // The icon follows every skin shown; the button shows it only where the case sells.
  if (CaseButtonIcon* icon = _findInCaseButton ? _findInCaseButton->GetComponent<CaseButtonIcon>() : nullptr)
    icon->DetectCaseIco(FastInventar(InventarType::weaponSkin, id));
  const GameParamsScript* gps = Vexel::GPS.get();
  bool worn = false;
  bool wearable = true;
  if (s->weaponParams != nullptr && gps != nullptr) {
    // Slot 0 of a weapon's setup holds its skin, the same slot OnUseClick writes.
    worn = gps->Setup(s->weaponParams->id, 0) == id;
  } else if (const auto* g = dynamic_cast<const GlovesSkinDescObj*>(s); g != nullptr && gps != nullptr) {
    // One branch is a temporary, so the whole expression is one too, and the const reference keeps
    // it alive to the end of the block. Without a character the list is empty and the bounds test
    // below gives false.
    const auto& clothes = gps->playerCharConfig.empty() ? std::vector<int>{} : gps->playerCharConfig[0].clothes;
    const int hand = InventoryDressDesc::SlotOf(DressGroup::hand);
    worn = g->GlovesDescObj != nullptr && hand >= 0 && hand < static_cast<int>(clothes.size()) &&
           clothes[static_cast<size_t>(hand)] == g->GlovesDescObj->id;
  } else {
    // Reached by skins that are neither for a weapon nor gloves, and also when there is no
    // GameParamsScript. The label then shows the ui_breloqueuse text in place of a use button.
    wearable = false;
  }
  if (wearable) {
    market::SetActive(_useButton.get(), !worn && (b & USE) != 0);
    if (_skinInUseLabel) {
      _skinInUseLabel->gameObject().SetActive(worn);
      if (worn) _skinInUseLabel->set_text(Localize::T("ui_skinalreadyuse"));
    }
  } else {
    market::SetActive(_useButton.get(), false);
    if (_skinInUseLabel) {
      _skinInUseLabel->gameObject().SetActive(true);
      _skinInUseLabel->set_text(Localize::T("ui_breloqueuse"));
    }
  }
  // Done last, so that the grid is laid out from the final set of visible buttons.
  if (_buttonsGrid) _buttonsGrid->Reposition();
}

void MarketItemInteractionDialog::OnViewClick() {
  const int id = skin();
  Close();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true)) view->ShowSkin(id, false);
}

void MarketItemInteractionDialog::OnFindInMarketClick() {
  const int id = skin();
  Close();
  MarketDialogLinks::Call(MarketDialogLinks::links().showMarketView, "showMarketView", id);
}

void MarketItemInteractionDialog::OnFindInCaseClick() {
  const int id = skin();
  Close();
  MarketDialogLinks::Call(MarketDialogLinks::links().showHighlightedSkinCases, "showHighlightedSkinCases", id);
}

void MarketItemInteractionDialog::OnCraftClick() {
  const int id = skin();
  Close();
  MarketDialogLinks::Call(MarketDialogLinks::links().showCraft, "showCraft", id);
}

void MarketItemInteractionDialog::OnSellClick() {
  const int id = skin();
  Close();
  // The skin is set after opening; ItemSellDialog::OnEnable resets the price and leaves the skin
  // alone, so the two don't disturb each other.
  if (auto* sell = Plex2UI::FindAndOpenDialog<ItemSellDialog>(ItemSellDialog::kName)) sell->SetMarketItem(id);
}

void MarketItemInteractionDialog::OnCancelSellingClick() {
  // The reference is copied into the callback, which runs when the cancellation is answered. By
  // then the cell may be gone, hence the second test inside.
  engine::Ref<MarketItem> cell = _marketItem;
  Close();
  GameParamsScript* gps = Vexel::GPS.get();
  if (!cell || gps == nullptr) return;
  gps->CancelItemOnMarket(cell->id, cell->skinId(), [cell] {
    if (cell) MarketDialogLinks::Call(MarketDialogLinks::links().itemReverted, "itemReverted", *cell);
  });
}

void MarketItemInteractionDialog::OnUseClick() {
  engine::Ref<MarketItem> cell = _marketItem;
  Close();
  GameParamsScript* gps = Vexel::GPS.get();
  const WSkinDescObj* s = cell ? WeaponSkins::Get(cell->skinId()) : nullptr;
  if (gps == nullptr || s == nullptr) return;
  if (s->weaponParams != nullptr) {
    const int weapon = s->weaponParams->id;
    std::array<int, GameParamsScript::SETUP_SLOTS> setup{};
    setup[0] = cell->skinId();
    // The request carries the complete setup, so the other slots are copied from the current one.
    // A setup of 10, 4, 7 with skin 25 is sent as 25, 4, 7; leaving the copy out would send zeros
    // for them.
    for (int slot = 1; slot < GameParamsScript::SETUP_SLOTS; ++slot) setup[static_cast<size_t>(slot)] = gps->Setup(weapon, slot);
    const InventoryScript* is = Vexel::IS.get();
    // Without an InventoryScript the request still goes out, with a null receiver for its answer.
    gps->UseWeaponUpgrade(weapon, setup,
                          {is ? engine::Ref<engine::SceneObject>(&is->gameObject()) : nullptr, "UseWeaponSkinDone"});
  } else if (const auto* g = dynamic_cast<const GlovesSkinDescObj*>(s); g != nullptr && g->GlovesDescObj != nullptr) {
    const int hand = InventoryDressDesc::SlotOf(DressGroup::hand);
    std::string clothes;
    // Builds one entry for each slot of drawItemsOrder, with the gloves' id at the hand slot and
    // -1 elsewhere. With four slots, hand slot 2 and id 31, the text is "-1;-1;31;-1".
    for (int slot = 0; slot < static_cast<int>(InventoryDressDesc::drawItemsOrder.size()); ++slot)
      clothes += (slot ? ";" : "") + std::to_string(slot == hand ? g->GlovesDescObj->id : -1);
    gps->SetClothes(clothes);
  }
  // Follows the sending directly and doesn't wait for an answer.
  if (cell) MarketDialogLinks::Call(MarketDialogLinks::links().repositionInventory, "repositionInventory", *cell);
}

void MarketItemInteractionDialog::Close() { gameObject().SetActive(false); }

}  // namespace vexel
