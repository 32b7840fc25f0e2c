#pragma once
// The bot settings the brain reads: the settings record, whose values the
// profile's record replaces at each match's begin. Until then the brain keeps
// the asset's own firing distance, not the record's zero, so that armed bots fire.
#include "game/data/BotConfig.h"

namespace vexel {

struct BotBrainConfig : BotConfig {
  BotBrainConfig() {
    botNames = {"Bot{0}", "Walker", "Rider", "Hunter", "Shadow", "Ghost"};
    shootDist = 15;
  }
  static BotBrainConfig& current();
  // The record's values; an empty name list or a firing distance of 0 keeps the brain's.
  void Load(const BotConfig& record);
};

}  // namespace vexel
