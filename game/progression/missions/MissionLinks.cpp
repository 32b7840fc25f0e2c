/*
 * Holds the one hook set the mission screens share and calls its hooks, reporting an unset one and
 * giving an empty room list in its place.
 */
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

std::vector<online::RoomsInfo> Missions::SelectRooms() {
  if (links().selectRooms) return links().selectRooms();
  engine::Log::MissingHook("MissionLinks", "selectRooms");
  return {};
}

}  // namespace vexel
