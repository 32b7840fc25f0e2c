/*
 * Builds and fills the parts that the large shop cells have in common. A derived cell's Build
 * calls BuildWidgets once, and its PackInit then uses ShowTitle, ShowFigures and ShowStorePrice to
 * fill the labels created there. The figures also depend on isWeapon, which PackInit must settle
 * before calling ShowFigures.
 */
#include "game/ui/shop/pages/BigSpecialEventShop.h"

#include "engine/base/Format.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// timerParent may be the cell itself or a group inside it that can be hidden separately. The buy
// button calls onBuyClick through the base type, so the click reaches the derived cell's override.
void BigSpecialEventShop::BuildWidgets(BigSpecialEventShop& c, engine::SceneObject& cell,
                                       engine::SceneObject& timerParent) {
  using engine::ui::Tools;
  BigSpecialEventShop* self = &c;
  market::DragsPage(market::Place(cell, "background", 0, 0, 440, 400, 1));
  // Labels no wider than the cell, so that the page's table sets cells side by side.
  const auto label = [](engine::SceneObject& at, const char* what, float x, float y, int width) {
    return &market::Place<engine::ui::Label>(at, what, x, y, width, 40, 5);
  };
  c.titleLabel = label(cell, "title", 0, 170, 400);
  c.timer = label(timerParent, "timer", 0, 130, 400);
  for (int i = 0; i < kIcons; ++i) {
    engine::SceneObject& slot = Tools::AddChild(cell, "icon" + std::to_string(i));
    // Icons stand 100 apart starting at -150, so icon 2 is at 50.
    slot.transform().set_localPosition({-150 + 100 * static_cast<float>(i), 40, 0});
    auto& icon = slot.AddComponent<ItemDescIcon>();
    icon.countLabel = label(slot, "count", 0, -40, 90);
    c.items.emplace_back(&icon);
  }
  // Each figure gets a row object of its own, so that ShowFigures can hide a row through its
  // label's parent. Rows are 60 apart and labels 56 wide, which leaves a gap of 4.
  for (int i = 0; i < WeaponInfo::kRows; ++i) {
    engine::SceneObject& row = Tools::AddChild(cell, "ttx" + std::to_string(i));
    row.transform().set_localPosition({-180 + 60 * static_cast<float>(i), -30, 0});
    c.ttx.emplace_back(label(row, "value", 0, 0, 56));
  }
  auto& buy = market::PlaceButton(cell, "btnBuy", 0, -150, self, "onBuyClick", [self] { self->onBuyClick(); });
  c.buyButton = &buy.gameObject();
  c.buyLabel = label(buy.gameObject(), "price", 0, 0, 160);
}

// Activates the timer's parent, since that is the object a cell hides to keep the countdown off.
void BigSpecialEventShop::EnableTimer() {
  if (!timer) return;
  if (engine::Transform* parent = timer->transform().parent()) parent->gameObject().SetActive(true);
}

void BigSpecialEventShop::ShowTitle() {
  if (!titleLabel) return;
  // Tests the timer through the whole hierarchy at the moment of the call; enabling the timer
  // later doesn't change a title already set.
  const bool counting = timer && timer->gameObject().activeInHierarchy();
  titleLabel->set_text(Localize::T(counting ? "ui_packshopitemtitleday" : "ui_packshopitemtitle"));
}

// Value i goes to row i. Without a weapon the list stays empty and every row is hidden; with fewer
// values than rows, only the surplus rows are.
void BigSpecialEventShop::ShowFigures(int weapon) {
  std::vector<float> shown;
  if (isWeapon && weapon >= 0)
    shown = WeaponInfo::ToScreen(WeaponUpgrade::getUpgradeData(weapon, std::nullopt, -1, -1).upgradeValue);
  for (size_t i = 0; i < ttx.size(); ++i) {
    engine::ui::Label* label = ttx[i].get();
    if (label == nullptr) continue;
    engine::Transform* parent = label->transform().parent();
    const bool show = i < shown.size();
    if (parent != nullptr) parent->gameObject().SetActive(show);
    if (show) label->set_text(WeaponInfo::NumberText(shown[i]));
  }
}

void BigSpecialEventShop::ShowStorePrice(const std::string& price) {
  // If the localized text is absent, the pattern "{0}" shows the price alone.
  if (buyLabel) buyLabel->set_text(engine::Format(Localize::ui_buy_for.value_or("{0}"), price));
}

}  // namespace vexel
