/*
 * Compares a weapon's numbers as they are with those after putting one skin into one group.
 * onSelectWeapon fetches the upgrade data twice, with -1 and with the skin, and hands both results
 * to the rows, which redraw on each value they get.
 */
#include "game/ui/arsenal/cells/WeaponUpgradeInfo.h"

#include <algorithm>

#include "game/data/WeaponUpgrade.h"

namespace vexel {

void WeaponUpgradeParams::Awake() {
  for (engine::ui::Sprite* s : {slider.get(), slider2.get()}) {
    if (!s) continue;
    s->set_type(engine::ui::SpriteType::Filled);
    s->set_fillDirection(engine::ui::FillDirection::Horizontal);
  }
  if (slider2) slider2->gameObject().SetActive(true);
  ForceUpdate();
}

void WeaponUpgradeParams::ForceUpdate() {
  // Values 40 and 55 of 100 fill the bars to 0.4 and 0.55 in the colour of entry 0; 55 and 40 give
  // the same bars in the colour of entry 1.
  if (slider) slider->set_fillAmount(std::min(_value, _value2) / maxValue);
  if (slider2) {
    slider2->set_fillAmount(std::max(_value, _value2) / maxValue);
    const bool down = _value > _value2;
    if (_secondSliderColors.size() >= 2)
      slider2->set_color(_secondSliderColors[down ? 1 : 0]);
    else
      slider2->set_color(down ? engine::Color(1, 0, 0, 1) : engine::Color(0, 1, 0, 1));
  }
  if (label) label->set_text(WeaponInfo::NumberText(_value2));
}

void WeaponUpgradeInfo::onSelectWeapon(int weaponId, std::optional<std::span<const int>> setup, int group,
                                       int skinId) {
  const WeaponUpgradeData now = WeaponUpgrade::getUpgradeData(weaponId, setup, group, -1);
  const std::vector<float> current = WeaponInfo::ToScreen(now.upgradeValue);
  const std::vector<float> next =
      WeaponInfo::ToScreen(WeaponUpgrade::getUpgradeData(weaponId, setup, group, skinId).upgradeValue);
  std::array<engine::SceneObject*, WeaponInfo::kRows> rows{};
  for (size_t i = 0; i < prms.size(); ++i) {
    WeaponUpgradeParams* row = prms[i].get();
    if (!row) continue;
    row->set_value(current[i]);
    row->set_value2(next[i]);
    rows[i] = &row->gameObject();
  }
  // Visibility rests on the current data alone, so trying another skin does not make rows come and
  // go.
  WeaponInfo::ApplyVisibility(WeaponInfo::RowVisibility(weaponId, now.upgradeValue[1]), rows, _paramsGrid.get());
}

}  // namespace vexel
