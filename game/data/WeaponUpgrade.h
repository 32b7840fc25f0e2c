#pragma once
// What a weapon's installed skins and modifications do to its shown stats, the
// prices of skins and modifications, and the StatTrak kill counters.
#include <array>
#include <map>
#include <optional>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "game/data/PriceValue.h"

namespace vexel {

class WSkinDescObj;

// Stats in the order damage, accuracy, shot interval, clip size, starting
// ammunition, recoil, weight.
struct WeaponUpgradeData {
  std::array<int, 7> upgradeIndex{};
  std::array<float, 7> upgradeValue{};
  std::array<int, 7> upgradeAvail{1, 1, 1, 1, 1, 1, 1};
};

class WeaponUpgrade {
 public:
  // StatTrak kill counters by the counter's id.
  static std::map<int, int> killcnt;

  // The weapon's own stats; all zero for an unknown weapon (logged).
  static WeaponUpgradeData getUpgradeDataRaw(int weaponId);
  // With the setup's entries applied in slot order; slot `group` takes `skinId`.
  // No setup: the player's current one.
  static WeaponUpgradeData getUpgradeData(int weaponId, std::optional<std::span<const int>> setup, int group,
                                          int skinId);
  static void ApplyUpgrade(WeaponUpgradeData& wpu, int skinId);
  static void ApplyUpgrade(WeaponUpgradeData& wpu, const WSkinDescObj& skin);
  static PriceValue getPrice(int weaponId, int skinId);
  static PriceValue getPrice2(int weaponId, int skinId);
  static void Parse(const nlohmann::json& wpu);
};

}  // namespace vexel
