/*
 * Turns role, clan type and rank numbers into localised names through one shared range check.
 */
#include "game/social/clans/ClanTexts.h"

#include "engine/base/Log.h"
#include "game/app/Localize.h"

namespace vexel::clans {

namespace {

std::string InRange(const Localize::TextList& list, int index, const char* what) {
  const int size = list ? static_cast<int>(list->size()) : 0;
  // Checked before the range, so a missing table does not log a warning for each name.
  if (size == 0) return std::string();  // no locale table loaded
  if (index < 0 || index >= size) {
    engine::Log::Warning(std::string("clans: ") + what + " " + std::to_string(index) + " has no name");
    // The first entry is shown so that an unknown number still gives a name.
    return Localize::At(list, 0);
  }
  return Localize::At(list, index);
}

}  // namespace

std::string RoleName(int role) { return InRange(Localize::clan_role, role, "role"); }
std::string ClanTypeName(int type) { return InRange(Localize::ui_clantype, type, "clan type"); }
std::string RankName(int rank) { return InRange(Localize::RankName, rank, "rank"); }

}  // namespace vexel::clans
