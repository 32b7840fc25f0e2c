#pragma once
// One weapon of the catalogue: an editor-made record whose index in the
// catalogue's weapon array is the weapon id. The stat arrays hold one value per
// level; the "current…Index" fields pick the value in use.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Record.h"
#include "engine/math/Vector3.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"
#include "game/data/WeaponGroup.h"

namespace vexel {

class WSkinDescObj;

// One skin or modification offered for a weapon.
struct WSkinDesc {
  std::string objName;  // the skin record, by asset name in the file
  std::shared_ptr<WSkinDescObj> obj;  // set by the catalogue
  int price = 0;
  int needKeyCount = 0;
  int needLvl = 0;  // weapon level at which a modification unlocks; 0 for skins
  template <class F>
  void Fields(F& f) {
    f("obj", objName);
    f("price", price);
    f("needKeyCount", needKeyCount);
    f("needLvl", needLvl);
  }
};

class WeaponParamsObj {
 public:
  static constexpr std::string_view kRecordType = "WeaponParamsObj";
  virtual ~WeaponParamsObj() = default;

  std::string name;  // the asset name
  int id = 0;
  std::string desc;
  std::string icon, hudicon;
  std::string ThirdPersonGO, FirstPersonGO;
  int UsingBullets = 1;  // 0: uses no ammunition
  BulletGroup bulletGroup = BulletGroup::ammo;
  std::vector<int> clipSize;
  int currentClipSizeIndex = 0;
  int puckupAmount = 50;
  int maxAmount = 100;
  std::vector<int> initialAmountArray;
  int initialAmountIndex = 0;
  int initialAmount = 50;
  bool gibs = false, PhasedReload = false, ShellDropEvent = false;
  std::vector<float> reloadTime;
  int currentReloadTimeIndex = 0;
  int BulletsType = 0;
  std::vector<float> DeltaShotArray;
  int currentDeltaShotIndex = 0;
  float DeltaShot = 0.0f;
  std::vector<float> Damage;
  int currentDamageIndex = 0;
  std::vector<float> AccuracyArray;
  int currentAccuracyIndex = 0;
  float Distance = 0.0f, fatalDistance = 0.0f;
  float Accuracy = 0.0f;
  bool showAccuracy = false;
  WeaponGroup weaponGroup = WeaponGroup::pistol;
  std::vector<std::string> _fireAnimTriggersNames;
  bool hidden = false;
  int _needLevel = 0;
  int order = 0;
  bool sniper = false, exitAimAfterShot = false, heavy = false;
  float Weight = 0.0f;
  bool autoFire = true;
  int price = 0;
  int needKeyCount = 0;  // above 0: sold for gold
  WeaponFlags weaponFlags = WeaponFlags::none;
  CaseType caseType = CaseType::none;
  std::vector<WSkinDesc> upgrades;
  // `upgrades` plus the skins registered at run time; absent until the first.
  std::optional<std::vector<WSkinDesc>> internalUpgrades;
  RareType rareType = RareType::standart;
  bool accurateShooting = false;
  engine::Vector3 recoil{2.0f, 2.0f, 2.0f};
  float shotOffsetSpeedUp = 35.0f;
  float shotOffsetSpeedDown = 5.0f;
  float delayAutoShootableMul = 0.0f;
  float autoFireDistMul = 1.0f;
  float fov = 15.0f;
  bool SpecialAnim = false, BuiltInSilencer = false;

  // 0 while all guns are unlocked or the player owns a secret skin of the weapon.
  int needLevel() const;
  virtual float DeltaShotArrayMod(int index) const;
  int WeaponLvl() const;
  // The entry with the greatest needLvl above 0 (the first of equal ones); all
  // zero when none. LastUnlockedMod: the same among entries unlocked by the next level.
  WSkinDesc LastMod() const;
  WSkinDesc LastUnlockedMod() const;
  bool HasMods() const;
  std::vector<std::string> GetFireAnimTriggers() const;
  // Position in `upgrades` of the entry whose record id is `upgradeId`; -1 when absent.
  int UpgradeOffset(int upgradeId) const;

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("id", id);
    f("desc", desc);
    f("icon", icon);
    f("hudicon", hudicon);
    f("ThirdPersonGO", ThirdPersonGO);
    f("FirstPersonGO", FirstPersonGO);
    f("UsingBullets", UsingBullets);
    f("bulletGroup", bulletGroup);
    f("clipSize", clipSize);
    f("currentClipSizeIndex", currentClipSizeIndex);
    f("puckupAmount", puckupAmount);
    f("maxAmount", maxAmount);
    f("initialAmountArray", initialAmountArray);
    f("initialAmountIndex", initialAmountIndex);
    f("initialAmount", initialAmount);
    f("gibs", gibs);
    f("PhasedReload", PhasedReload);
    f("ShellDropEvent", ShellDropEvent);
    f("reloadTime", reloadTime);
    f("currentReloadTimeIndex", currentReloadTimeIndex);
    f("BulletsType", BulletsType);
    f("DeltaShotArray", DeltaShotArray);
    f("currentDeltaShotIndex", currentDeltaShotIndex);
    f("DeltaShot", DeltaShot);
    f("Damage", Damage);
    f("currentDamageIndex", currentDamageIndex);
    f("AccuracyArray", AccuracyArray);
    f("currentAccuracyIndex", currentAccuracyIndex);
    f("Distance", Distance);
    f("fatalDistance", fatalDistance);
    f("Accuracy", Accuracy);
    f("showAccuracy", showAccuracy);
    f("weaponGroup", weaponGroup);
    f("_fireAnimTriggersNames", _fireAnimTriggersNames);
    f("hidden", hidden);
    f("_needLevel", _needLevel);
    f("order", order);
    f("sniper", sniper);
    f("exitAimAfterShot", exitAimAfterShot);
    f("heavy", heavy);
    f("Weight", Weight);
    f("autoFire", autoFire);
    f("price", price);
    f("needKeyCount", needKeyCount);
    f("weaponFlags", weaponFlags);
    f("caseType", caseType);
    f("upgrades", upgrades);
    f("rareType", rareType);
    f("accurateShooting", accurateShooting);
    f("recoil", recoil);
    f("shotOffsetSpeedUp", shotOffsetSpeedUp);
    f("shotOffsetSpeedDown", shotOffsetSpeedDown);
    f("delayAutoShootableMul", delayAutoShootableMul);
    f("autoFireDistMul", autoFireDistMul);
    f("fov", fov);
    f("SpecialAnim", SpecialAnim);
    f("BuiltInSilencer", BuiltInSilencer);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<WeaponParamsObj> CreateRecord(std::string_view type);
};

class BurstWeaponParamsObj : public WeaponParamsObj {
 public:
  static constexpr std::string_view kRecordType = "BurstWeaponParamsObj";
  int numBurstShots = 3;
  float deltaBurstShot = 0.2f;
  float DeltaShotArrayMod(int) const override { return deltaBurstShot; }
  template <class F>
  void Fields(F& f) {
    WeaponParamsObj::Fields(f);
    f("numBurstShots", numBurstShots);
    f("deltaBurstShot", deltaBurstShot);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
