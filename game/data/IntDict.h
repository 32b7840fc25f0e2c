#pragma once
#include "game/data/IntKeyedMap.h"

namespace vexel::data {

// Counts and ids by int key; a missing key reads as 0.
class IntDict : public IntKeyedMap<int> {
 public:
  using IntKeyedMap<int>::IntKeyedMap;
};

}  // namespace vexel::data
