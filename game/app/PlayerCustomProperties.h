#pragma once
// Keys of a player's custom properties on the realtime service.
#include <string_view>

namespace vexel {

class PlayerCustomProperties {
 public:
  static constexpr std::string_view TEAM = "t";
  static constexpr std::string_view STARTTEAM = "t0";
  static constexpr std::string_view SQUAD = "sq";
  static constexpr std::string_view CLAN = "clan";
  static constexpr std::string_view RATING = "r0";
  static constexpr std::string_view DROPPOS = "#dp";
  static constexpr std::string_view FRAGS_HELP = "@h";
  static constexpr std::string_view FRAGS = "@f";
  static constexpr std::string_view DEAD_TIMES = "@d";
};

}  // namespace vexel
