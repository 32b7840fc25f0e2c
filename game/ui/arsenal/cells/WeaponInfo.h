#pragma once
// A weapon's combat parameters as the arsenal shows them: the conversion of the
// seven raw values into shown numbers, one labelled bar per number, and the
// panel of seven bars with the button to the weapon's skins.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"

namespace vexel {

class HotMarker;

// One bar: setting `value` draws it.
class WeaponParams : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ProgressBar> slider;
  engine::Ref<engine::ui::Label> label;
  float maxValue = 100.0f;

  float value() const { return _value; }
  void set_value(float v);

 private:
  float _value = 0.0f;
};

class WeaponInfo : public engine::Behaviour {
 public:
  static constexpr int kRows = 7;

  std::array<engine::Ref<WeaponParams>, kRows> prms;
  engine::Ref<engine::ui::Button> skinBtn;
  engine::Ref<engine::ui::Grid> _paramsGrid;
  int weaponId = 0;
  bool _current = false;

  // Raw values (damage, accuracy, shot interval, clip, ammunition, recoil,
  // weight) to shown numbers, in single precision.
  static std::vector<float> ToScreen(std::span<const float> raw);
  // Per row: shown or hidden; none leaves the row as it is (damage).
  static std::array<std::optional<bool>, kRows> RowVisibility(int weaponId, float rawAccuracy);
  // Shows or hides the rows' objects and repositions the grid.
  static void ApplyVisibility(const std::array<std::optional<bool>, kRows>& shown,
                              const std::array<engine::SceneObject*, kRows>& rows, engine::ui::Grid* grid);
  // The text of a shown number ("30", "6.7").
  static std::string NumberText(float v);

  void ShowWeapon(int weaponId, bool current);
  void ShowWeapon() { ShowWeapon(weaponId, _current); }
  void onSkinSetup();
  void WeaponsUpdate() { ShowWeapon(); }
  void WeaponUpgradeEvent() { ShowWeapon(); }
  HotMarker* hot();

  void Awake() override;

 private:
  engine::Ref<HotMarker> _marker;
  ENGINE_MESSAGES(WeaponInfo)
};

}  // namespace vexel
