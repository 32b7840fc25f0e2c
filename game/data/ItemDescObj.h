#pragma once
// Consumable items, cases, boxes, cards and special items of the catalogue:
// editor-made records, one class per kind. A catalogue file names each
// element's class in "$type".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Record.h"
#include "game/data/ItemEnums.h"
#include "game/data/RareCaseConfigObj.h"
#include "game/data/RareType.h"

namespace vexel {

class WSkinDescObj;

class ItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "ItemDescObj";
  virtual ~ItemDescObj() = default;

  std::string name;  // the asset name (analytics, references between records)
  int id = 0;        // the index in its catalogue array
  std::string desc;
  int page = 0;  // shop page; the items of one page unlock in index order
  std::string r;   // icon
  std::string go;  // battle model
  int needLevel = 0;
  ShopItemType itemType = ShopItemType::damage;
  bool Hidden = false;
  std::vector<int> maxUseCnt{2, 6};  // uses per battle: cooperative mode, battle royale
  int price = 0;
  int goldPrice = 0;
  MarketCaseType marketCaseType = MarketCaseType::none;
  BpCaseType bpCaseType = BpCaseType::none;
  BlackMarketCaseType blackMarketCaseType = BlackMarketCaseType::none;
  int order = 0;
  RareType rareType = RareType::standart;
  double ExpireTime = 0;  // end of availability, unix seconds of the device's local time; 0: never

  bool HasCollection() const {
    return marketCaseType != MarketCaseType::none || bpCaseType != BpCaseType::none ||
           blackMarketCaseType != BlackMarketCaseType::none;
  }
  CaseType cachedCaseType() const;

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("id", id);
    f("desc", desc);
    f("page", page);
    f("r", r);
    f("go", go);
    f("needLevel", needLevel);
    f("itemType", itemType);
    f("Hidden", Hidden);
    f("maxUseCnt", maxUseCnt);
    f("price", price);
    f("goldPrice", goldPrice);
    f("marketCaseType", marketCaseType);
    f("bpCaseType", bpCaseType);
    f("blackMarketCaseType", blackMarketCaseType);
    f("order", order);
    f("rareType", rareType);
    f("ExpireTime", ExpireTime);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  static std::shared_ptr<ItemDescObj> CreateRecord(std::string_view type);
};

// A case or box opened for a random reward.
class CaseDescObj : public ItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "CaseDescObj";
  enum class CaseFillType : std::int32_t { Simple = 1, Gold = 2, All = -1 };

  CaseType caseType = CaseType::none;
  int RowIndex = 0;  // case lists sort by order * 100 + RowIndex
  int needKeyCount = 0;  // gold price
  int rubinPrice = 0;    // alternative gold price
  CaseFillType FillType = CaseFillType::Simple;
  RareCaseConfigObj::Cases PriceCaseType = RareCaseConfigObj::Cases::keyCase;

  bool hasPrice() const { return needKeyCount + rubinPrice > 0; }
  // Whether the case can drop the skin: by its market collection and fill, else by
  // its battle-pass collection, else by its black-market collection.
  bool ContainsSkin(const WSkinDescObj& wsdo) const;

  template <class F>
  void Fields(F& f) {
    ItemDescObj::Fields(f);
    f("caseType", caseType);
    f("RowIndex", RowIndex);
    f("needKeyCount", needKeyCount);
    f("rubinPrice", rubinPrice);
    f("FillType", FillType);
    f("PriceCaseType", PriceCaseType);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

struct BoxRecord {
  BoxInventarType type = BoxInventarType::money;
  RareType rare = RareType::standart;
  int probMul = 1;  // weight
  int order = 0;
  template <class F>
  void Fields(F& f) {
    f("type", type);
    f("rare", rare);
    f("probMul", probMul);
    f("order", order);
  }
};

// A case whose content is listed by records.
class BoxDescObj : public CaseDescObj {
 public:
  static constexpr std::string_view kRecordType = "BoxDescObj";
  std::vector<BoxRecord> records;

  // "rarity:letter:weight" joined by ";" (3:c:2).
  static std::string Serialize(const std::vector<BoxRecord>& records);

  template <class F>
  void Fields(F& f) {
    CaseDescObj::Fields(f);
    f("records", records);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

// A weapon-experience card.
class ExpCardObj : public ItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "ExpCardObj";
  int needKeyCount = 0;
  int rubinPrice = 0;
  int ExpAmount = 0;
  template <class F>
  void Fields(F& f) {
    ItemDescObj::Fields(f);
    f("needKeyCount", needKeyCount);
    f("rubinPrice", rubinPrice);
    f("ExpAmount", ExpAmount);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

// A special item sold for 1, 7 or 30 days.
class SpecialItemThreePrices : public ItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "SpecialItemThreePrices";
  int goldPrice1 = 0;
  int goldPrice7 = 0;
  int goldPrice30 = 0;
  template <class F>
  void Fields(F& f) {
    ItemDescObj::Fields(f);
    f("goldPrice1", goldPrice1);
    f("goldPrice7", goldPrice7);
    f("goldPrice30", goldPrice30);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

// A throwable.
class GrenadeItemDesc : public ItemDescObj {
 public:
  static constexpr std::string_view kRecordType = "GrenadeItemDesc";
  float damage = 260.0f;
  WeaponType damageType = WeaponType::Grenade;
  bool NeedWarnByMarker = false;  // show a danger marker
  template <class F>
  void Fields(F& f) {
    ItemDescObj::Fields(f);
    f("damage", damage);
    f("damageType", damageType);
    f("NeedWarnByMarker", NeedWarnByMarker);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

class FlashItemDesc : public GrenadeItemDesc {
 public:
  static constexpr std::string_view kRecordType = "FlashItemDesc";
  float fullflashtime = 6.0f;  // seconds of full blindness
  float aplhaDetractor = 0.005f;  // fade step
  float flash_alpha = 1.0f;
  int layer = 0;  // layer mask of the visibility test
  template <class F>
  void Fields(F& f) {
    GrenadeItemDesc::Fields(f);
    f("fullflashtime", fullflashtime);
    f("aplhaDetractor", aplhaDetractor);
    f("flash_alpha", flash_alpha);
    f("layer", layer);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

class MolotovItemDesc : public GrenadeItemDesc {
 public:
  static constexpr std::string_view kRecordType = "MolotovItemDesc";
  int fireDamage = 1;
  float fireDelay = 0.1f;
  float fireDurationRoot = 15.0f;
  float fireDuration = 5.0f;
  template <class F>
  void Fields(F& f) {
    GrenadeItemDesc::Fields(f);
    f("fireDamage", fireDamage);
    f("fireDelay", fireDelay);
    f("fireDurationRoot", fireDurationRoot);
    f("fireDuration", fireDuration);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
