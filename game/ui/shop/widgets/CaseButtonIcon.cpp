/*
 * Looks up the case or box that drops an item and shows its picture at the matching width; when
 * none is found, the icon stays as it was.
 */
#include "game/ui/shop/widgets/CaseButtonIcon.h"

#include "engine/math/Mathf.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/CaseBox.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"

namespace vexel {

void CaseButtonIcon::DetectCaseIco(FastInventar item) {
  if (item.Num < 0 || !caseIco) return;
  const FastInventar found = data::CaseBox::FindForFI(item);
  const InventoryScript* is = Vexel::IS.get();
  if (found.Type == InventarType::none || found.Num < 0 || is == nullptr) return;
  // The description's class decides the width: by default 120 for a box, 150 otherwise.
  const bool box = dynamic_cast<const BoxDescObj*>(is->Item(found.Num)) != nullptr;
  if (ResourceManager* rm = Vexel::RM) caseIco->set_mainTexture(rm->gameItemsTex[found.Num]);
  caseIco->set_width(engine::Mathf::RoundToInt(box ? boxWidth : caseWidth));
}

}  // namespace vexel
