#include "game/progression/missions/MissionLinks.h"

#include "engine/base/Log.h"

namespace vexel {

MissionLinks& Missions::links() {
  static MissionLinks l;
  return l;
}

void Missions::ShowBank() {
  if (links().showBank) links().showBank();
  else engine::Log::MissingHook("MissionLinks", "showBank");
}

}  // namespace vexel
