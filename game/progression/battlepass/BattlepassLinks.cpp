/*
 * Holds the one hook set the battle-pass screens share and calls the gold hook through it when
 * set.
 */
#include "game/progression/battlepass/BattlepassLinks.h"

#include "engine/base/Log.h"

namespace vexel {

BattlepassLinks& Battlepass::links() {
  static BattlepassLinks l;
  return l;
}

void Battlepass::ShowGold() {
  if (links().showGold) links().showGold();
  else engine::Log::MissingHook("BattlepassLinks", "showGold");
}

}  // namespace vexel
