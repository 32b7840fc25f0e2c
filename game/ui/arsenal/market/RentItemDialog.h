#pragma once
// "dialog_rent_item": one special item for a day, a week or for good. Each
// term is paid in its own price's currency, checked here; a shortage opens
// the shop instead of sending.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PriceValue.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class RentItemDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_rent_item";
  static constexpr int kTerms = 3;

  int itemId = -1;
  std::vector<engine::Ref<engine::SceneObject>> buttons;  // a day, a week, for good
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> title, desc;

  static RentItemDialog& Build(engine::SceneObject& dialog);
  void OnEnable() override;
  // A click on a term button; the term is its index among `buttons`.
  void onBuyClick(engine::SceneObject& clicked);
  PriceValue TermPrice(int term) const;

 private:
  // The item's picture once the packs' pictures are loaded, asked again every 2 s.
  engine::Routine PictureRoutine();
};

}  // namespace vexel
