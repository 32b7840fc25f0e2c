#pragma once
// Localised names by numbers the back end sends: a role, a clan type or a rank
// outside its list gets the first entry of the list (for roles: def), never a
// read past the end.
#include <string>

namespace vexel::clans {

std::string RoleName(int role);
std::string ClanTypeName(int type);
std::string RankName(int rank);

}  // namespace vexel::clans
