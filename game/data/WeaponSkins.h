#pragma once
// The weapon-skin registry: the catalogue's weapon skins and modifications, then
// the run-time copies named by a skin code (a custom skin, or the StatTrak copy of
// a catalogue skin). Registry id = list index. Codes come from answers and other
// players, so a code is only registered when it is the canonical text of a value
// whose low ten bits name a catalogue skin of a weapon, and the copies are capped.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/WSkinDescObj.h"

namespace vexel {

class WeaponSkins {
 public:
  static constexpr int kStattrakBit = 1 << 10;
  static constexpr int kCodeMarkBit = 1 << 11;
  // Run-time copies at most; a code beyond is refused.
  static constexpr int kMaxCopies = 4096;

  // The registry; made from the catalogue's list on the first read while the
  // catalogue exists (empty and not kept before).
  static const std::vector<std::shared_ptr<WSkinDescObj>>& allWeaponSkins();
  // The entry, or null for an id outside the registry.
  static WSkinDescObj* Get(int skinId);
  static int Length() { return static_cast<int>(allWeaponSkins().size()); }

  // Registry id of a decimal id (not registered) or of a skin code; -1 for a code
  // that is refused (logged).
  static int Intern(std::string_view v);
  static void InternalResize(int baseSkinId, const std::shared_ptr<WSkinDescObj>& skin);
  static bool IsStattrackSkin(int skinId);
  static int GetStattrackSkinId(int skinId);
  static int GetBaseSkinid(int skinId);
  static std::string GetCustomCodeById(int skinId);
  static int WeaponId(int skinId);
  static std::string GetName(int skinId);
  static int Count(int weaponId);
  static std::vector<std::shared_ptr<WSkinDescObj>> GetAllUpgrades(int weaponId);
  static void GetAllUpgrades(int weaponId, std::vector<std::shared_ptr<WSkinDescObj>>& skins,
                             std::vector<std::shared_ptr<WSkinDescObj>>& mods);
  // The "no skin" entry (id -1), then the weapon's entries the player owns or,
  // without onlyAwail, that are not hidden. Icons are the resource manager's.
  static std::vector<std::shared_ptr<WSkinDescObj>> Select(int weaponId, bool onlyAwail);
  // The profile's weapon-skin object: counts ("s…") and setups ("w…").
  static void Parse(const nlohmann::json& wpu);

  // Forgets the registry (a new catalogue; tests).
  static void Reset();

 private:
  static std::vector<std::shared_ptr<WSkinDescObj>> _weaponSkins;
  static std::unordered_map<std::string, int> _hash;
  static bool made_;
  static int catalogueCount_;
};

// The weapon lock tests of the shop.
class WeaponRang {
 public:
  static bool needUnlock(int weaponId);
  static bool needParamsUpgrade(int weaponId);
  static bool upgradeLocked(int) { return false; }
};

}  // namespace vexel
