#pragma once
#include "game/data/IntKeyedMap.h"
#include "game/data/PriceValue.h"

namespace vexel::data {

// Prices by int key (a weapon's upgrade prices by skin id); missing reads as the
// price made from 0.
class PriceDict : public IntKeyedMap<PriceValue> {
 public:
  using IntKeyedMap<PriceValue>::IntKeyedMap;
};

}  // namespace vexel::data
