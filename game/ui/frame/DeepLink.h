#pragma once
// Reads a link the app was opened with: "/profile?id=<hex>", "/squad?id=<code>"
// and "/room?name=<coded room name>". Links come from outside: every value is
// bounded and checked here, and anything else reads as no action (logged).
#include <optional>
#include <string>
#include <string_view>

namespace vexel {

struct DeepLink {
  enum class Kind { Profile, Squad, Room };
  Kind kind = Kind::Profile;
  int profileId = 0;      // Profile: above 0
  std::string squadCode;  // Squad: upper case, 1 to kMaxSquadCode letters
  std::string roomName;   // Room: the coded name without its last letter
  int gameType = 0;       // Room: a defined game type (the first letter)
  int code = 0;           // Room: the last letter's value (team in bit 0, players above)

  static constexpr size_t kMaxLink = 2048;
  static constexpr size_t kMaxSquadCode = 16;
  static constexpr size_t kMaxRoomName = 64;
  static constexpr size_t kMaxProfileDigits = 8;

  // The action of a link; none for another path, a missing or bad value.
  static std::optional<DeepLink> Read(std::string_view link);
  // The path of a link ("/room", trailing "/" removed) and its query.
  static bool Split(std::string_view link, std::string& path, std::string& query);
};

}  // namespace vexel
