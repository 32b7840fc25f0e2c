/*
 * Shows one received item in a small dialog. The caller fills in the item and the count and then
 * calls Open, which picks icon, width and title by the item's kind, makes the dialog visible and
 * tells other screens to refresh. The OK button only hides the dialog, so the same object serves
 * the next gift.
 */
#include "game/ui/shop/cases/CaseGiftDialog.h"

#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

CaseGiftDialog& CaseGiftDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<CaseGiftDialog>();
  CaseGiftDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 600, 500, 1);
  d.tx = &market::Place<engine::ui::TextureWidget>(dialog, "icon", 0, 40, 170, 170, 4);
  d.title = &market::PlaceLabel(dialog, "title", 0, 200);
  d.count = &market::PlaceLabel(dialog, "count", 0, -100);
  market::PlaceButton(dialog, "btnOk", 0, -200, self, "Close", [self] { self->gameObject().SetActive(false); });
  return d;
}

void CaseGiftDialog::Open(bool isReplacementPack) {
  // May be null; the icon then stays empty, while title and count are still set.
  ResourceManager* rm = Vexel::RM;
  std::shared_ptr<engine::Texture> icon;
  int width = ItemsTextureWidth;
  std::string titleKey;
  switch (fi.Type) {
    case InventarType::weapons:
      if (rm) icon = rm->inventarWeaponsTex[fi.Num];
      titleKey = "ui_giveweapon";
      break;
    case InventarType::weaponSkin:
      if (rm) icon = rm->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0);
      titleKey = "ui_giveskin";
      break;
    case InventarType::skin:
    case InventarType::dress:
      if (rm) icon = rm->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0);
      titleKey = "ui_giveclothes";
      break;
    case InventarType::money:
      if (rm) icon = rm->getTextureByFI(static_cast<int>(fi.Type), fi.Num, -1);
      width = CoinsTextureWidth;
      titleKey = "ui_giveskin";
      break;
    case InventarType::coin:
      if (rm) icon = rm->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0);
      width = CoinsTextureWidth;
      break;
    // Any other kind is looked up among the game items, and the flag chooses between the two
    // titles.
    default:
      if (rm) icon = rm->gameItemsTex[fi.Num];
      titleKey = isReplacementPack ? "ui_haveitem" : "ui_havecase";
      break;
  }
  if (tx) {
    tx->set_mainTexture(icon);
    // Only the width changes with the kind (100 for money and coins, otherwise 170 by default);
    // the height stays as built.
    tx->SetDimensions(width, tx->height());
  }
  if (title && !titleKey.empty()) title->set_text(Localize::T(titleKey));
  // A count of 3 reads "x3"; 0 clears the label.
  if (count) count->set_text(giveCnt >= 1 ? "x" + std::to_string(giveCnt) : std::string());
  // Used up here, so a later Open without a new count shows none.
  giveCnt = 0;
  gameObject().SetActive(true);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

}  // namespace vexel
