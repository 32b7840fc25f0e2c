#pragma once
// The upgrade dialog "dialog_upgradeclan": five more places for the gold
// price of the own clan's level; without the gold the shop's currency page.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Label;
}

namespace vexel {

class PriceButton;

class UpgradeClanDialog : public engine::Behaviour {
 public:
  engine::Ref<PriceButton> upgradeButton;  // its text label shows the price
  engine::Ref<engine::ui::Label> textLabel;
  int _price = -1;  // -1: the clan has no further level

  // The dialog's text and its upgrade button under `dialog`.
  static UpgradeClanDialog& Fill(engine::SceneObject& dialog);

  void OnEnable() override;
  // True when the upgrade was asked for.
  bool onUpgradeClick();
};

}  // namespace vexel
