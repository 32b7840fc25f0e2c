#pragma once
#include "game/data/IntKeyedMap.h"

namespace vexel::data {

// Flags by id (unlock sets, special items used in this life); missing reads false.
class IntHash : public IntKeyedMap<bool> {
 public:
  using IntKeyedMap<bool>::IntKeyedMap;
};

}  // namespace vexel::data
