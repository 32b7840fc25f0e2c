#pragma once
#include <vector>

#include "game/data/GameTypeConfigObj.h"
#include "game/data/WeaponGroup.h"

namespace vexel {

class GunGameConfigObj : public GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "GunGameConfigObj";

  // One rung of the ladder: a weapon group and how many of its weapons.
  struct Weapons {
    WeaponGroup weaponGroup = WeaponGroup::melee;
    int count = 0;
    template <class F>
    void Fields(F& f) {
      f("weaponGroup", weaponGroup);
      f("count", count);
    }
  };

  std::vector<Weapons> weapon;
  int killsInRow = 2;
  float knifetime = 0.0f;      // seconds of the message that a player holds the knife
  float leadertime = 0.0f;     // seconds of the new-leader message
  float youleadertime = 0.0f;  // seconds of the message that the local player leads
  int KnifeId = 19;            // the weapon given as the knife

  template <class F>
  void Fields(F& f) {
    GameTypeConfigObj::Fields(f);
    f("weapon", weapon);
    f("killsInRow", killsInRow);
    f("knifetime", knifetime);
    f("leadertime", leadertime);
    f("youleadertime", youleadertime);
    f("KnifeId", KnifeId);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
