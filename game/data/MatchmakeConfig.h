#pragma once
// How long the lobby waits for players; the profile answer may put a changed copy in place.
#include <string_view>

namespace vexel {

struct MatchmakeConfig {
  static constexpr std::string_view kRecordType = "MatchmakeConfig";

  float waitLobbyTime = 30.0f;
  float waitLobbyTimeClanwar = 60.0f;

  template <class F>
  void Fields(F& f) {
    f("waitLobbyTime", waitLobbyTime);
    f("waitLobbyTimeClanwar", waitLobbyTimeClanwar);
  }
};

}  // namespace vexel
