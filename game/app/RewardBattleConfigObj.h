#pragma once
// Battle rewards: the profile's default record, or one game type's own.
#include <string_view>

namespace vexel {

struct RewardBattleConfigObj {
  static constexpr std::string_view kRecordType = "RewardBattleConfigObj";

  int baseBucksReward = 0;
  int baseExpReward = 0;
  int maxBucksReward = 0;

  template <class F>
  void Fields(F& f) {
    f("baseBucksReward", baseBucksReward);
    f("baseExpReward", baseExpReward);
    f("maxBucksReward", maxBucksReward);
  }
};

}  // namespace vexel
