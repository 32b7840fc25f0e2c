#pragma once
// Weapon skins, modifications, charms and gloves: editor-made records named by
// their weapon-skin registry id (WeaponSkins). A catalogue file names each
// element's class in "$type".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Record.h"
#include "engine/math/Vector2.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareType.h"

namespace vexel {

class WeaponParamsObj;
class DressDescObj;

struct WeaponUpgradeRecord {
  WeaponUpgradeType upgradeType = WeaponUpgradeType::none;
  float value = 0.0f;  // percent, or an amount added (weight)
  template <class F>
  void Fields(F& f) {
    f("upgradeType", upgradeType);
    f("value", value);
  }
};

class WSkinDescObj {
 public:
  static constexpr std::string_view kRecordType = "WSkinDescObj";
  virtual ~WSkinDescObj() = default;

  std::string name;  // the asset name
  std::string title;
  // The weapon it belongs to, by asset name in the file; null for an entry of no
  // weapon (charms, gloves). Set by the catalogue, which owns the weapons.
  std::string weaponParamsName;
  WeaponParamsObj* weaponParams = nullptr;
  std::string icon;
  std::string material;
  std::string go;
  int price = 0;
  float pricecoef = 0.0f;  // share of the weapon's price when no price is set
  int needLevel = 0;
  int id = 0;  // registry id
  bool hidden = false;
  MarketCaseType marketCaseType = MarketCaseType::none;
  BpCaseType bpCaseType = BpCaseType::none;
  BlackMarketCaseType blackMarketCaseType = BlackMarketCaseType::none;
  WeaponUpgradeGroup group = WeaponUpgradeGroup::skin;
  std::vector<WeaponUpgradeRecord> upgradeTypes;
  int order = 0;
  int addLevel = 0;
  bool broken = false;
  RareType rareType = RareType::standart;
  float fovCamFps = 0.0f;
  float fovMainCamera = 0.0f;
  bool useUserTexture = false;
  std::string MeshesResources;
  SpecialColorMode ShaderColorMode = SpecialColorMode::none;
  engine::Vector2 ShaderMoverSpeed{0.0f, 0.0f};
  std::vector<std::string> AudioClipsOverride;
  // Run-time copies only (WeaponSkins.Intern).
  bool isStattrak = false;
  std::string customCode;  // empty: a catalogue entry
  std::shared_ptr<WSkinDescObj> baseObj;

  // A member-wise copy of the same class.
  virtual std::shared_ptr<WSkinDescObj> Clone() const { return std::make_shared<WSkinDescObj>(*this); }
  virtual std::string_view RecordType() const { return kRecordType; }

  // The description text: the base skin's for a run-time copy, else the locale's
  // skin description by id, else "".
  virtual std::string getShopDesc() const;
  bool IsCaseTypeSame(const WSkinDescObj& wsdo) const {
    return marketCaseType == wsdo.marketCaseType && bpCaseType == wsdo.bpCaseType &&
           blackMarketCaseType == wsdo.blackMarketCaseType;
  }
  bool HasCollection() const {
    return marketCaseType != MarketCaseType::none || bpCaseType != BpCaseType::none ||
           blackMarketCaseType != BlackMarketCaseType::none;
  }
  std::string customCodeOrId() const { return customCode.empty() ? std::to_string(id) : customCode; }

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("title", title);
    f("weaponParams", weaponParamsName);
    f("icon", icon);
    f("material", material);
    f("go", go);
    f("price", price);
    f("pricecoef", pricecoef);
    f("needLevel", needLevel);
    f("id", id);
    f("hidden", hidden);
    f("marketCaseType", marketCaseType);
    f("bpCaseType", bpCaseType);
    f("blackMarketCaseType", blackMarketCaseType);
    f("group", group);
    f("upgradeTypes", upgradeTypes);
    f("order", order);
    f("addLevel", addLevel);
    f("broken", broken);
    f("rareType", rareType);
    f("fovCamFps", fovCamFps);
    f("fovMainCamera", fovMainCamera);
    f("useUserTexture", useUserTexture);
    f("MeshesResources", MeshesResources);
    f("ShaderColorMode", ShaderColorMode);
    f("ShaderMoverSpeed", ShaderMoverSpeed);
    f("AudioClipsOverride", AudioClipsOverride);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<WSkinDescObj> CreateRecord(std::string_view type);
};

// A modification with its own kind field.
template <class Kind, const std::string_view& Type>
class TypedUpgObj : public WSkinDescObj {
 public:
  static constexpr std::string_view kRecordType = Type;
  Kind type{};
  std::shared_ptr<WSkinDescObj> Clone() const override { return std::make_shared<TypedUpgObj>(*this); }
  std::string_view RecordType() const override { return kRecordType; }
  template <class F>
  void Fields(F& f) {
    WSkinDescObj::Fields(f);
    f("type", type);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

inline constexpr std::string_view kPricelUpgObj = "PricelUpgObj";
inline constexpr std::string_view kDuloUpgObj = "DuloUpgObj";
inline constexpr std::string_view kAmmoUpgObj = "AmmoUpgObj";
inline constexpr std::string_view kDecUpgObj = "DecUpgObj";
using PricelUpgObj = TypedUpgObj<WeaponUpgradeItemPricel, kPricelUpgObj>;
using DuloUpgObj = TypedUpgObj<WeaponUpgradeItemDulo, kDuloUpgObj>;
using AmmoUpgObj = TypedUpgObj<WeaponUpgradeItemAmmo, kAmmoUpgObj>;
using DecUpgObj = TypedUpgObj<WeaponUpgradeItemDec, kDecUpgObj>;

class LightUpgObj : public WSkinDescObj {
 public:
  static constexpr std::string_view kRecordType = "LightUpgObj";
  WeaponUpgradeItemLight type = WeaponUpgradeItemLight::laser;
  int VisibilityFlags = 0;
  std::vector<engine::Color> laserColor;  // gradient keys
  float laserLength = 10.0f;
  std::shared_ptr<WSkinDescObj> Clone() const override { return std::make_shared<LightUpgObj>(*this); }
  std::string_view RecordType() const override { return kRecordType; }
  template <class F>
  void Fields(F& f) {
    WSkinDescObj::Fields(f);
    f("type", type);
    f("VisibilityFlags", VisibilityFlags);
    f("laserColor", laserColor);
    f("laserLength", laserLength);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

class StatUpgObj : public WSkinDescObj {
 public:
  static constexpr std::string_view kRecordType = "StatUpgObj";
  std::shared_ptr<WSkinDescObj> Clone() const override { return std::make_shared<StatUpgObj>(*this); }
  std::string_view RecordType() const override { return kRecordType; }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

// Gloves: a skin linked to its clothes record.
class GlovesSkinDescObj : public WSkinDescObj {
 public:
  static constexpr std::string_view kRecordType = "GlovesSkinDescObj";
  std::string GlovesDescObjName;  // the clothes record, by asset name in the file
  DressDescObj* GlovesDescObj = nullptr;  // set by the catalogue
  std::shared_ptr<WSkinDescObj> Clone() const override { return std::make_shared<GlovesSkinDescObj>(*this); }
  std::string_view RecordType() const override { return kRecordType; }
  template <class F>
  void Fields(F& f) {
    WSkinDescObj::Fields(f);
    f("GlovesDescObj", GlovesDescObjName);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
