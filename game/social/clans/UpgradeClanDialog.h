#pragma once
// The upgrade dialog "dialog_upgradeclan": five more places for the gold
// price of the own clan's level; without the gold the shop's currency page.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class UpgradeClanDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> textLabel, priceLabel;
  int _price = -1;  // -1: the clan has no further level

  void OnEnable() override;
  // True when the upgrade was asked for.
  bool onUpgradeClick();
};

}  // namespace vexel
