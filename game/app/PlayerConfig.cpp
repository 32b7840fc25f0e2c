/*
 * Gives callers the record an installed source returns, or one shared record of initial values
 * when there is no source or it returns null.
 */
#include "game/app/PlayerConfig.h"

#include "engine/base/Log.h"

namespace vexel {
namespace {

std::function<PlayerConfig*()>& Source() {
  static std::function<PlayerConfig*()> source;
  return source;
}

}  // namespace

PlayerConfig& PlayerConfig::playerConfig() {
  if (Source()) {
    if (PlayerConfig* current = Source()()) return *current;
  } else {
    // Only a missing source is reported; a null result falls through silently.
    engine::Log::MissingHook("PlayerConfig", "source");
  }
  static PlayerConfig initial;
  return initial;
}

void PlayerConfig::SetSource(std::function<PlayerConfig*()> source) { Source() = std::move(source); }
bool PlayerConfig::HasSource() { return static_cast<bool>(Source()); }

}  // namespace vexel
