/*
 * Holds clan limits with their defaults and lists them for visitors by name.
 */
#pragma once
// Clan rules: an editor-made record held by the profile.
#include <string_view>
#include <vector>

namespace vexel {

struct ClanConfig {
  static constexpr std::string_view kRecordType = "ClanConfig";

  int playerLevelToCreateClan = 15;
  int playerLevelToJoinClan = 5;
  int clanOrderLimit = 3;
  int CreateClanPrice = 2500;
  std::vector<int> clanUpgrades;

  // Passes mutable references, so a visitor can read or overwrite the values; a member not listed
  // here stays invisible to it.
  template <class F>
  void Fields(F& f) {
    f("playerLevelToCreateClan", playerLevelToCreateClan);
    f("playerLevelToJoinClan", playerLevelToJoinClan);
    f("clanOrderLimit", clanOrderLimit);
    f("CreateClanPrice", CreateClanPrice);
    f("clanUpgrades", clanUpgrades);
  }
};

}  // namespace vexel
