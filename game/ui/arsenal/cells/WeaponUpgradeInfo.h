#pragma once
// The before/after panel of the weapon-skins screen: what putting one skin or
// modification into one setup slot would change, row by row.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"

namespace vexel {

// One row: the shorter bar shows what both numbers share, the longer one, in
// colour, the difference.
class WeaponUpgradeParams : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> slider, slider2;
  engine::Ref<engine::ui::Label> label;
  float maxValue = 100.0f;
  // Entry 0 while the number does not go down, entry 1 when it does.
  std::vector<engine::Color> _secondSliderColors = std::vector<engine::Color>(2);

  float value() const { return _value; }
  void set_value(float v) {
    _value = v;
    ForceUpdate();
  }
  float value2() const { return _value2; }
  void set_value2(float v) {
    _value2 = v;
    ForceUpdate();
  }
  void ForceUpdate();

  void Awake() override;

 private:
  float _value = 0.0f, _value2 = 0.0f;
};

class WeaponUpgradeInfo : public engine::Behaviour {
 public:
  std::array<engine::Ref<WeaponUpgradeParams>, WeaponInfo::kRows> prms;
  engine::Ref<engine::ui::Grid> _paramsGrid;

  // `setup`: one entry per modification group; none: the equipped setup.
  void onSelectWeapon(int weaponId, std::optional<std::span<const int>> setup, int group, int skinId);
};

}  // namespace vexel
