#pragma once
// The gifts of the rewarded videos: one per step of the rewarded-boxes dialog
// (`fis`) and one per day of the free-gift ladder (`free`, which the profile
// answer's "rwcfgf" replaces). Read by the shop screens.
#include <vector>

#include "game/data/FastInventar.h"

namespace vexel {

struct RevarderVideoConfig {
  std::vector<FastInventarCnt> fis;
  std::vector<FastInventarCnt> free;
  int maxKeySteps = 20;
};

}  // namespace vexel
