#pragma once
// The local player's counters of deeds in a battle. Each write first tells
// the match controller the counter's old and new value, so a bonus whose
// condition the change meets is awarded at once.
#include <array>
#include <cstdint>
#include <functional>

#include "game/data/GameParamsScript.h"

namespace vexel {

class BonusCounters {
 public:
  using Recount = std::function<void(BonusVariableType bvt, int32_t lastValue, int32_t newValue)>;
  explicit BonusCounters(Recount recount = {}) : recount_(std::move(recount)) {}

  // `cubesPlaced` and `none` have no counter: they read 0 and ignore writes.
  int32_t Get(BonusVariableType bvt) const;
  void Set(BonusVariableType bvt, int32_t value);
  void Add(BonusVariableType bvt, int32_t amount = 1) { Set(bvt, Get(bvt) + amount); }
  // Every counter back to 0 through its writer (which awards nothing).
  void ResetAll();

 private:
  static bool HasCounter(BonusVariableType bvt);
  Recount recount_;
  std::array<int32_t, 25> values_{};
};

}  // namespace vexel
