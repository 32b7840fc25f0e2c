#pragma once
// The enumerations of the catalogue records. The values are fixed: they are
// stored in the records and travel in back-end texts.
#include <cstdint>
#include <string_view>

namespace vexel {

enum class ShopItemType : std::int32_t { damage = 1, health = 2, cases = 3, keys = 4 };

enum class CaseType : std::int32_t {
  none = 0,
  legacyCase = 1,
  weaponRentBox = 8,
  standartBox = 18,
  legendaryBox = 19,
  marketCase = 20,
};

// The skin collection of a market case.
enum class MarketCaseType : std::int32_t {
  none = 0,
  FirstCollection = 1,
  SecondCollection = 2,
  VardoCollection = 3,
  EagleCollection = 4,
  ScullCollection = 5,
  FreeCollection = 6,
  ToysCollection = 7,
  PrismCollection = 8,
  GauntletCollection = 9,
  NY2024 = 10,
  sigmaCollection = 11,
  breaktroughCollection = 12,
};

// The battle-pass collection.
enum class BpCaseType : std::int32_t {
  none = 0,
  season1 = 1,
  breloqueBp1 = 2,
  competCase = 3,
  season2 = 10,
  season3 = 11,
  season4 = 12,
  season5 = 13,
  season6 = 14,
  breloqueBp2 = 15,
  breloqueBp3 = 16,
  breloqueBp4 = 17,
  breloqueBp5 = 18,
  breloqueBp6 = 19,
};

enum class BlackMarketCaseType : std::int32_t { none = 0, bm1Case = 1, bm2Case, bm3Case, bm4Case, bm5Case, bm6Case };

// The content kind of a box record.
enum class BoxInventarType : std::int32_t {
  money = 0,
  items = 3,
  weapons = 4,
  skin = 8,
  dress = 9,
  key = 10,
  weaponUpgradeSkin = 60,
  weaponUpgradeTTX = 61,
  weaponUpgradeBreloque = 65,
};

class BoxInventarTypeExtensions {
 public:
  // "$", "i", "w", "k", "c", "y", "q", "u", "b"; "?" for any other value.
  static std::string_view ToShortString(BoxInventarType type) {
    switch (type) {
      case BoxInventarType::money: return "$";
      case BoxInventarType::items: return "i";
      case BoxInventarType::weapons: return "w";
      case BoxInventarType::skin: return "k";
      case BoxInventarType::dress: return "c";
      case BoxInventarType::key: return "y";
      case BoxInventarType::weaponUpgradeSkin: return "q";
      case BoxInventarType::weaponUpgradeTTX: return "u";
      case BoxInventarType::weaponUpgradeBreloque: return "b";
    }
    return "?";
  }
};

// The kind of a weapon skin or modification, and the setup slot it occupies.
enum class WeaponUpgradeGroup : std::int32_t {
  none = -1,
  skin = 0,
  pricel = 1,  // sight
  dulo = 2,    // muzzle
  light = 3,
  ammo = 4,
  dec = 5,   // charm
  stat = 6,  // kill counter
  gloves = 7,
};

// The stat a modification changes.
enum class WeaponUpgradeType : std::int32_t {
  none = 0,
  accuracy = 1,
  damage = 2,
  rateoffire = 3,
  clipsize = 4,
  fastclip = 5,
  noaimaccuracy = 6,
  recoilY = 7,
  recoilX = 8,
  aimingSpeed = 9,
  weight = 10,
};

enum class SpecialColorMode : std::int32_t {
  none = 0,
  transfusion = 1,
  switcher = 2,
  textureMover = 3,
  detailMapMover = 4,
  alphaAccumulator = 5,
};

// The body slot of a clothes item.
enum class DressGroup : std::int32_t {
  head = 0,
  hand = 1,
  shoulder = 3,
  foot = 5,
  spine = 7,
  body = 8,
  forearm = 9,
  nimb = 11,
};

enum class SetKind : std::int32_t { None = 0, Set1 = 1, Set2, Set3, Set4, Set5 };
enum class SetPerk : std::int32_t { pistol = 1, shotgun = 2, assault = 3, machinegun = 4, tactical = 5 };

enum class CharPerk : std::int32_t {
  none = 0,
  explosion = 1,
  regeneration = 2,
  headarmor = 3,
  huyznaet = 4,
  additems = 5,
  addclipandfalldamage = 6,
  hitdamage = 7,
  weaponBottle = 8,
  ghost = 9,
  doubleJump = 10,
  medzoneItem = 11,
  turrelItem = 12,
  smallBuff = 13,
};

// Ammunition kinds.
enum class BulletGroup : std::int32_t { none = -1, ammo = 0, shells = 1, rockets = 2, rifle = 3, sniper = 4, secret = 5 };

enum class WeaponFlags : std::int32_t { none = 0, NonAuto = 1 };

enum class WeaponUpgradeItemPricel : std::int32_t { x2 = 0, holo, colim1, colim2, monocle, x5, srs, bravo };
enum class WeaponUpgradeItemDulo : std::int32_t { silencer = 0, flashhider, compens };
enum class WeaponUpgradeItemLight : std::int32_t { laser = 0, light };
enum class WeaponUpgradeItemAmmo : std::int32_t { fastammo = 0, bigammo, bigfastammo };
enum class WeaponUpgradeItemDec : std::int32_t { breloque = 0 };

enum class CopyrightType : std::int32_t { none = 0, looklike = 1, special = 7 };

// Sources of a hit that are no catalogue weapon (a hit's weapon type of 0 or
// more is a weapon id); -7 is not used.
enum class WeaponType : std::int32_t {
  GENERIC = -1,
  Melee = -2,
  Grenade = -3,
  Bot = -4,
  LandMine = -5,
  Molotov = -6,
  Fire = -8,
  Ignition = -9,
  Gravity = -10,
  AutoCanon = -11,
  Bomb = -12,
};

}  // namespace vexel
