/*
 * Turns a weapon's raw upgraded values into the bars of the arsenal panel. ShowWeapon fetches the
 * raw values, converts them with ToScreen, writes them to the bars and then hides the rows that do
 * not apply. It remembers the weapon and the flag, so WeaponsUpdate and WeaponUpgradeEvent can
 * redraw the same weapon. Values, prms and visibility share one row index, so their order must
 * change together.
 */
#include "game/ui/arsenal/cells/WeaponInfo.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/math/Mathf.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponInfo, WeaponsUpdate, WeaponUpgradeEvent)

void WeaponParams::set_value(float v) {
  // The bar takes a fraction, such as 10 / 20 = 0.5, so maxValue must not be zero.
  if (slider) slider->set_value(v / maxValue);
  if (label) label->set_text(WeaponInfo::NumberText(v));
  _value = v;
}

std::string WeaponInfo::NumberText(float v) { return engine::FormatNumber(v, "G"); }

// Rows 1, 2 and 6 are inverted, so a smaller raw value shows a larger number: accuracy 1.5 gives
// (3 - 1.5) * 100 = 150, and a shot interval of 0.15 gives 66.7, rounded to 67, then 6.7.
std::vector<float> WeaponInfo::ToScreen(std::span<const float> raw) {
  std::vector<float> shown(raw.size(), 0.0f);
  using engine::Mathf;
  for (size_t i = 0; i < raw.size(); ++i) {
    const float x = raw[i];
    switch (i) {
      case 0: shown[i] = Mathf::Round(x); break;
      case 1: shown[i] = Mathf::Round((3.0f - x) * 100.0f); break;
      case 2: shown[i] = Mathf::Round(10.0f / x) / 10.0f; break;
      case 3: shown[i] = static_cast<float>(Mathf::CeilToInt(x)); break;
      case 4: shown[i] = Mathf::Round(x); break;
      case 5: shown[i] = Mathf::Round(x * 100.0f) / 10.0f; break;
      // Because of fabs, weights 2 and -2 both show 10. A zero weight gives infinity.
      case 6: shown[i] = Mathf::Round(10.0f / std::fabs(x)) * 2.0f; break;
      default: shown[i] = x; break;
    }
  }
  return shown;
}

std::array<std::optional<bool>, WeaponInfo::kRows> WeaponInfo::RowVisibility(int weaponId, float rawAccuracy) {
  std::array<std::optional<bool>, kRows> shown{};
  const WeaponParamsObj* w = Vexel::IS ? Vexel::IS->Weapon(weaponId) : nullptr;
  const bool bullets = w && w->UsingBullets > 0;
  // Tests the raw accuracy, because a raw 0 would convert to a shown 300.
  shown[1] = bullets && rawAccuracy > 0.0f;
  shown[2] = bullets;
  shown[3] = bullets;
  shown[4] = false;
  // Compares the squared length, so a recoil shorter than about 0.00001 counts as none.
  shown[5] = w && w->recoil.sqrMagnitude() >= 1e-10f;
  shown[6] = w && w->Weight != 0.0f;
  return shown;
}

void WeaponInfo::ApplyVisibility(const std::array<std::optional<bool>, kRows>& shown,
                                 const std::array<engine::SceneObject*, kRows>& rows, engine::ui::Grid* grid) {
  for (int i = 0; i < kRows; ++i)
    if (shown[static_cast<size_t>(i)] && rows[static_cast<size_t>(i)])
      rows[static_cast<size_t>(i)]->SetActive(*shown[static_cast<size_t>(i)]);
  if (grid) grid->Reposition();
}

HotMarker* WeaponInfo::hot() {
  // Looked up on first use and kept; until a marker is found, each call tries again.
  if (!_marker && skinBtn) _marker = skinBtn->gameObject().GetComponent<HotMarker>();
  return _marker.get();
}

void WeaponInfo::Awake() {
  if (skinBtn) skinBtn->onClick.Add(engine::ui::Callback(this, "onSkinSetup", [this] { onSkinSetup(); }));
}

void WeaponInfo::ShowWeapon(int id, bool current) {
  _current = current;
  weaponId = id;
  if (HotMarker* marker = hot()) {
    // The prefix is in place before Start is called; weapon 3 gives "w003".
    marker->prefix = "w" + engine::FormatNumber(id, "000");
    marker->Start();
  }
  const WeaponUpgradeData data = WeaponUpgrade::getUpgradeData(id, std::nullopt, -1, -1);
  const std::vector<float> shown = ToScreen(data.upgradeValue);
  for (int i = 0; i < kRows; ++i)
    if (WeaponParams* row = prms[static_cast<size_t>(i)].get()) row->set_value(shown[static_cast<size_t>(i)]);
  if (skinBtn) skinBtn->gameObject().SetActive(WeaponSkins::Count(id) > 0);
  std::array<engine::SceneObject*, kRows> rows{};
  for (int i = 0; i < kRows; ++i)
    if (WeaponParams* row = prms[static_cast<size_t>(i)].get()) rows[static_cast<size_t>(i)] = &row->gameObject();
  ApplyVisibility(RowVisibility(id, data.upgradeValue[1]), rows, _paramsGrid.get());
}

void WeaponInfo::onSkinSetup() {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab("WSKINS_ZR", true);
}

}  // namespace vexel
