#pragma once
// The carousel's black-market tile: a skin of today's assortment with the
// time to the next server midnight. It carries the hot mark "black_market"
// until the packs form has been shown on the current server day, and opens
// the black-market page.
#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/shop/pages/PresentationWidget.h"

namespace vexel {

class UIBlackMarketItem : public UIPresentationWidgetItem {
 public:
  static constexpr const char* TODAYKEY = "black_market_day";

  engine::Ref<engine::ui::TextureWidget> _itemTexture;
  engine::Ref<engine::ui::Label> _timerLabel, _nameLabel, _stattrackLabel;

  // The widgets on `tile`, with the tile's component.
  static UIBlackMarketItem& Build(engine::SceneObject& tile);
  // On when the packs form has not been shown on today's server day.
  static bool NeedsMark();

  // Type 0: the first pack's skin; another: a pack's from the second on.
  void BindByProductType(int productType);
  void ShowSkin(int skinId);
  void CheckMark();

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine LoadIcon(int skinId);
};

}  // namespace vexel
