/*
 * Shows the price of the next clan level and asks for the upgrade. Fill builds the widgets and
 * wires the button; OnEnable then reads the clan's level at each opening and leaves the price in
 * _price, which onUpgradeClick relies on instead of looking it up again. A price of -1 blocks the
 * click.
 */
#include "game/social/clans/UpgradeClanDialog.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

UpgradeClanDialog& UpgradeClanDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<UpgradeClanDialog>();
  d.textLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(dialog, "text", 30);
  engine::SceneObject& button = clan_widgets::Place(dialog, "upgradeButton", 0, -120, 240, 60);
  engine::ui::Label& price = clan_widgets::AddLabel(button, "price");
  auto& priceButton = button.AddComponent<PriceButton>();
  priceButton.text = &price;
  d.upgradeButton = &priceButton;
  const engine::Ref<UpgradeClanDialog> self(&d);
  button.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&d, "onUpgradeClick", [self] {
    if (self) self->onUpgradeClick();
  }));
  return d;
}

void UpgradeClanDialog::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  _price = -1;
  if (gps == nullptr || !gps->clan()) return;
  const auto& prices = gps->clanConfig.clanUpgrades;
  const int level = gps->clan()->level;
  // The level is the index of its own upgrade: with three prices, level 2 takes the third, while
  // level 3 is past the end and keeps -1.
  if (level >= 0 && static_cast<size_t>(level) < prices.size()) _price = prices[static_cast<size_t>(level)];
  if (textLabel) textLabel->set_text(Localize::Format("ui_upgradeclan", gps->clan()->maxMembers() + 5));
  if (upgradeButton && upgradeButton->textLabel())
    upgradeButton->textLabel()->set_text(_price >= 0 ? std::to_string(_price) : std::string());
}

bool UpgradeClanDialog::onUpgradeClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  // Hidden before the checks, so the dialog closes on a refused click too and does not stay over
  // the currency page.
  gameObject().SetActive(false);
  if (gps == nullptr || _price < 0) return false;
  if (gps->playerMoney3 < static_cast<float>(_price)) {
    MainMenu::ShowGold();  // the shop tab on its currency page
    return false;
  }
  gps->UpgradeClan();
  return true;
}

}  // namespace vexel
