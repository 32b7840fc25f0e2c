/*
 * Keeps the single shared hook table, created on first use, and logs missing entries by name.
 */
#include "game/ui/battle/BattleUiHooks.h"

#include "engine/base/Log.h"

namespace vexel {

BattleUiHooks& BattleUiHooks::links() {
  static BattleUiHooks hooks;
  return hooks;
}

void BattleUiHooks::Missing(std::string_view name) { engine::Log::MissingHook("BattleUiHooks", name); }

}  // namespace vexel
