/*
 * Builds a weapon's displayed stats by taking its base values and running the records of each
 * fitted setup entry over them, slot by slot. The stats travel in one structure whose array
 * positions are fixed by number both where base values are read and where changes are applied, so
 * the two must agree. Prices fall back from the profile's table to the catalogue entry and then to
 * a share of the weapon's own price. The kill counters are the only state kept here.
 */
#include "game/data/WeaponUpgrade.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

using data::TryConvert;

// Parse adds or overwrites entries and leaves the rest, so earlier counters stay until a caller
// clears the map.
std::map<int, int> WeaponUpgrade::killcnt;

namespace {

// An index outside the table, including any index into an empty one, gives 0.
template <class T>
float Pick(const std::vector<T>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? static_cast<float>(values[static_cast<size_t>(index)])
                                                               : 0.0f;
}

// v changed by `percent` percent, in single precision as the arsenal shows it.
float Percent(float v, float percent, float sign) { return v + percent * v * (sign * 0.01f); }

}  // namespace

WeaponUpgradeData WeaponUpgrade::getUpgradeDataRaw(int weaponId) {
  WeaponUpgradeData d;
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (w == nullptr) {
    engine::Log::Error("WeaponUpgrade: no weapon " + std::to_string(weaponId));
    return d;
  }
  d.upgradeIndex = {w->currentDamageIndex, w->currentAccuracyIndex, w->currentDeltaShotIndex,
                    w->currentClipSizeIndex, w->initialAmountIndex, 0, 0};
  // Recoil is the sum of x and y without z: (2, 3, 1) gives 5.
  d.upgradeValue = {Pick(w->Damage, w->currentDamageIndex),
                    Pick(w->AccuracyArray, w->currentAccuracyIndex),
                    w->DeltaShotArrayMod(w->currentDeltaShotIndex),
                    Pick(w->clipSize, w->currentClipSizeIndex),
                    Pick(w->initialAmountArray, w->initialAmountIndex),
                    w->recoil.x + w->recoil.y,
                    w->Weight};
  return d;
}

WeaponUpgradeData WeaponUpgrade::getUpgradeData(int weaponId, std::optional<std::span<const int>> setup, int group,
                                                int skinId) {
  WeaponUpgradeData d = getUpgradeDataRaw(weaponId);
  const GameParamsScript* gps = Vexel::GPS.get();
  // A `group` outside the slot range, such as -1, matches no slot and so replaces nothing.
  for (int i = 0; i < GameParamsScript::SETUP_SLOTS; ++i) {
    int entry = -1;
    if (setup) {
      // A setup shorter than the slot count leaves the remaining slots empty.
      entry = i < static_cast<int>(setup->size()) ? (*setup)[static_cast<size_t>(i)] : -1;
    } else if (gps != nullptr) {
      entry = gps->Setup(weaponId, i);
    }
    // Comes after the lookup so that it overrides either source; a negative `skinId` empties the
    // slot.
    if (i == group) entry = skinId;
    if (entry >= 0) ApplyUpgrade(d, entry);
  }
  return d;
}

// An unknown id is logged and leaves the stats as they were, so the remaining slots still apply.
void WeaponUpgrade::ApplyUpgrade(WeaponUpgradeData& wpu, int skinId) {
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  if (skin == nullptr) {
    engine::Log::Warning("WeaponUpgrade: no weapon skin " + std::to_string(skinId));
    return;
  }
  ApplyUpgrade(wpu, *skin);
}

void WeaponUpgrade::ApplyUpgrade(WeaponUpgradeData& wpu, const WSkinDescObj& skin) {
  auto& v = wpu.upgradeValue;
  // Each record works on the value the one before it left: damage 50 with two records of 10
  // becomes 55, then 60.5.
  for (const WeaponUpgradeRecord& r : skin.upgradeTypes) {
    switch (r.upgradeType) {
      case WeaponUpgradeType::accuracy:
      // A positive record lowers this stat: 2.0 with 20 becomes 1.6.
      case WeaponUpgradeType::noaimaccuracy: v[1] = Percent(v[1], r.value, -1.0f); break;
      case WeaponUpgradeType::damage: v[0] = Percent(v[0], r.value, 1.0f); break;
      case WeaponUpgradeType::rateoffire: v[2] = Percent(v[2], r.value, -1.0f); break;
      case WeaponUpgradeType::clipsize: v[3] = Percent(v[3], r.value, 1.0f); break;
      case WeaponUpgradeType::recoilY:
      // Both axes act on the one summed value: 5 with -20 and then -50 becomes 4, then 2.
      case WeaponUpgradeType::recoilX: v[5] = Percent(v[5], r.value, 1.0f); break;
      case WeaponUpgradeType::weight: v[6] += r.value; break;
      default: break;
    }
  }
}

// An entry in the profile's table wins even when its price is zero; a weapon id outside the table
// goes straight to the catalogue price.
PriceValue WeaponUpgrade::getPrice(int weaponId, int skinId) {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && weaponId >= 0 && weaponId < static_cast<int>(gps->upgradePrice.size())) {
    const data::PriceDict& prices = gps->upgradePrice[static_cast<size_t>(weaponId)];
    if (prices.count(skinId) != 0) return prices[skinId];
  }
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  return PriceValue(skin != nullptr ? skin->price : 0, false);
}

PriceValue WeaponUpgrade::getPrice2(int weaponId, int skinId) {
  if (skinId < 0) return PriceValue(0, false);
  const PriceValue p = getPrice(weaponId, skinId);
  // Zero counts as having no price here, whichever source it came from.
  if (p.price() != 0) return p;
  const GameParamsScript* gps = Vexel::GPS.get();
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  // getPrice accepts any weapon id, so the range is checked here before indexing.
  if (gps == nullptr || skin == nullptr || weaponId < 0 || weaponId >= static_cast<int>(gps->weaponsPrice1.size()))
    return PriceValue(0, false);
  const float product = skin->pricecoef * static_cast<float>(gps->weaponsPrice1[static_cast<size_t>(weaponId)].price());
  // A half goes to the even number: 2.5 gives 2 and 3.5 gives 4.
  return PriceValue(engine::Mathf::RoundToInt(product), false);
}

void WeaponUpgrade::Parse(const nlohmann::json& wpu) {
  if (!wpu.is_object()) return;
  auto trk = wpu.find("trk");
  if (trk == wpu.end() || !trk->is_object()) return;
  // JSON keys are text, so ids are converted; a value may be text too: "7": "5" stores 5 under 7.
  for (auto it = trk->begin(); it != trk->end(); ++it)
    killcnt[TryConvert::ToInt32(std::string_view(it.key()), 0)] = TryConvert::ToInt32(it.value());
}

}  // namespace vexel
