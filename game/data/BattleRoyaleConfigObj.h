/*
 * Adds the battle-royale settings to the common game mode record. Fields passes each record key
 * with a reference to its member to a visitor, and ReadRecord uses the engine's reader as that
 * visitor. The nested loot and zone types list their own fields in the same way, so the vectors
 * can be read element by element.
 */
#pragma once
#include <string>
#include <vector>

#include "game/data/GameTypeConfigObj.h"
#include "game/data/WeaponGroup.h"

namespace vexel {

class BattleRoyaleConfigObj : public GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "BattleRoyaleConfigObj";

  // What a loot point may hold.
  struct Resps {
    std::string item;  // the item record's name
    WeaponGroup weaponGroup = WeaponGroup::melee;
    float chance = 0.0f;
    template <class F>
    void Fields(F& f) {
      f("item", item);
      f("weaponGroup", weaponGroup);
      f("chance", chance);
    }
  };
  // One shrink step of the zone.
  struct ZoneMovement {
    float waitTime = 0.0f;
    float moveTime = 0.0f;
    float sizeCoef = 0.0f;
    template <class F>
    void Fields(F& f) {
      f("waitTime", waitTime);
      f("moveTime", moveTime);
      f("sizeCoef", sizeCoef);
    }
  };

  float descentTime = 20.0f;
  float zoneDamage = 3.0f;
  float zoneWarningTime = 0.0f;
  float regenDelay = 5.0f;
  float regenfrequency = 1.0f;
  float regenHp = 5.0f;
  std::vector<Resps> resps;
  std::vector<ZoneMovement> zoneMovement;

  template <class F>
  void Fields(F& f) {
    // The shared mode settings are visited first; without this call they would be missing from the
    // record.
    GameTypeConfigObj::Fields(f);
    f("descentTime", descentTime);
    f("zoneDamage", zoneDamage);
    f("zoneWarningTime", zoneWarningTime);
    f("regenDelay", regenDelay);
    f("regenfrequency", regenfrequency);
    f("regenHp", regenHp);
    f("resps", resps);
    f("zoneMovement", zoneMovement);
  }
  // The template can't be virtual, so this override is what lets a caller holding the base type
  // reach the fields of this class.
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
