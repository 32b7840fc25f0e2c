/*
 * Holds the one shared set of hooks, created on first use, and logs missing ones.
 */
#include "game/progression/battlepass/BattlePassLinks.h"

#include "engine/base/Log.h"

namespace vexel {

BattlePassLinks& BattlePassLinks::links() {
  static BattlePassLinks l;
  return l;
}

void BattlePassLinks::Missing(const char* name) { engine::Log::MissingHook("BattlePassLinks", name); }

}  // namespace vexel
