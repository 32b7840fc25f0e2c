/*
 * Keeps one integer per countable deed, indexed by the enum's value; changes go through Set, which
 * reports them before storing.
 */
#include "game/battle/BonusCounters.h"

namespace vexel {

bool BonusCounters::HasCounter(BonusVariableType bvt) {
  const auto i = static_cast<int32_t>(bvt);
  return i >= 0 && i <= static_cast<int32_t>(BonusVariableType::bombRoundWin) && bvt != BonusVariableType::cubesPlaced;
}

int32_t BonusCounters::Get(BonusVariableType bvt) const {
  return HasCounter(bvt) ? values_[static_cast<size_t>(bvt)] : 0;
}

void BonusCounters::Set(BonusVariableType bvt, int32_t value) {
  if (!HasCounter(bvt)) return;
  int32_t& field = values_[static_cast<size_t>(bvt)];
  // During this call Get still returns the old value, and a write to the same counter would be
  // lost afterwards.
  if (recount_) recount_(bvt, field, value);
  field = value;
}

void BonusCounters::ResetAll() {
  for (int32_t i = 0; i <= static_cast<int32_t>(BonusVariableType::bombRoundWin); ++i)
    Set(static_cast<BonusVariableType>(i), 0);
}

}  // namespace vexel
