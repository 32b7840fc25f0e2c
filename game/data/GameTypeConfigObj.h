#pragma once
// Settings of one game type: an editor-made record, with a subclass for each type
// that needs more (battle royale, bomb, domination, gun game, gravity, survival).
// A record file names its class in "$type"; engine::Records builds that subclass,
// and a mode controller takes its own with std::dynamic_pointer_cast.
#include <memory>
#include <string_view>

#include "engine/assets/Record.h"
#include "game/app/RewardBattleConfigObj.h"

namespace vexel {

class GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "GameTypeConfigObj";
  virtual ~GameTypeConfigObj() = default;

  int ratingBase = 0;     // base rating change of a battle of this type
  float ratingMin = 5.0f;  // a battle's rating change is at most ratingBase + ratingMin in size
  std::shared_ptr<RewardBattleConfigObj> rewardConfig;  // null: the profile's default applies
  bool isCompetitiveMode = false;

  template <class F>
  void Fields(F& f) {
    f("ratingBase", ratingBase);
    f("ratingMin", ratingMin);
    f("rewardConfig", rewardConfig);
    f("isCompetitiveMode", isCompetitiveMode);
  }
  virtual void ReadRecord(engine::RecordReader& r) { Fields(r); }
  // The class a record's "$type" names; null for an unknown one.
  static std::shared_ptr<GameTypeConfigObj> CreateRecord(std::string_view type);
};

}  // namespace vexel
