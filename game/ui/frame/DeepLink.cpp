/*
 * Turns the text of a link into a typed action or into nothing. Read bounds the length, lets Split
 * part the path from the query, and hands the one parameter the path needs to a checker. That
 * checker fills only the fields of its own kind, and a value it refuses ends the reading with an
 * empty result.
 */
#include "game/ui/frame/DeepLink.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

constexpr std::string_view kSquadAlphabet = "QWERTYUIOPASDFGHJKLZXCVBNM";

bool DefinedGameType(int t) { return t >= 0 && t <= 19 && t != 3; }

std::optional<DeepLink> Profile(const std::string& id) {
  if (id.empty() || id.size() > DeepLink::kMaxProfileDigits ||
      !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
    engine::Log::Warning("Deep link: a profile id that is not 1 to 8 hexadecimal digits is dropped");
    return std::nullopt;
  }
  const long long value = std::stoll(id, nullptr, 16);
  // Eight digits reach up to ffffffff, which fits the long long but not the int field, so values
  // above 7fffffff are refused before the cast.
  if (value <= 0 || value > 0x7fffffff) return std::nullopt;
  DeepLink link;
  link.kind = DeepLink::Kind::Profile;
  link.profileId = static_cast<int>(value);
  return link;
}

std::optional<DeepLink> Squad(std::string code) {
  // Upper case comes before the alphabet test, which knows capitals only: qwertyu passes as
  // QWERTYU.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (code.empty() || code.size() > DeepLink::kMaxSquadCode ||
      code.find_first_not_of(kSquadAlphabet) != std::string::npos) {
    engine::Log::Warning("Deep link: a squad code that is not 1 to 16 letters is dropped");
    return std::nullopt;
  }
  DeepLink link;
  link.kind = DeepLink::Kind::Squad;
  link.squadCode = std::move(code);
  return link;
}

std::optional<DeepLink> Room(const std::string& name) {
  // Two letters are the minimum because the first and the second are both decoded below.
  if (name.size() < 2 || name.size() > DeepLink::kMaxRoomName ||
      !std::all_of(name.begin(), name.end(), [](char c) { return ServerScript::DecodeServerCode(c) >= 0; })) {
    engine::Log::Warning("Deep link: a room name that is not 2 to 64 letters of the server-code alphabet is dropped");
    return std::nullopt;
  }
  if (ServerScript::DecodeServerCode(name[1]) != 10) return std::nullopt;
  const int gameType = ServerScript::DecodeServerCode(name[0]);
  if (!DefinedGameType(gameType)) return std::nullopt;
  DeepLink link;
  link.kind = DeepLink::Kind::Room;
  link.gameType = gameType;
  // For 4qabcr the game type is read from 4, the code from r, and 4qabc stays as the room name.
  link.code = ServerScript::DecodeServerCode(name.back());
  link.roomName = name.substr(0, name.size() - 1);
  return link;
}

}  // namespace

bool DeepLink::Split(std::string_view link, std::string& path, std::string& query) {
  std::string_view rest = link;
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
    const size_t slash = rest.find_first_of("/?#");
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // The fragment goes before the query is cut out, or it would end up in the last value.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const size_t mark = rest.find('?');
  std::string_view p = rest.substr(0, mark);
  query = mark == std::string_view::npos ? std::string() : std::string(rest.substr(mark));
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  path = std::string(p);
  return true;
}

std::optional<DeepLink> DeepLink::Read(std::string_view text) {
  if (text.size() > kMaxLink) {
    engine::Log::Warning("Deep link: a link longer than 2048 bytes is dropped");
    return std::nullopt;
  }
  std::string path, query;
  Split(text, path, query);
  const auto values = ServerScript::ParseQueryString(query);
  engine::Log::Info(path + " ? " + query);
  // Null means an absent key, as opposed to an empty value; the pointer is valid only while
  // `values` lives.
  auto value = [&](const char* key) -> const std::string* {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  };
  if (path == "/profile") {
    if (const std::string* id = value("id")) return Profile(*id);
  } else if (path == "/squad") {
    if (const std::string* id = value("id")) return Squad(*id);
  } else if (path == "/room") {
    if (const std::string* name = value("name")) return Room(*name);
  }
  return std::nullopt;
}

}  // namespace vexel
