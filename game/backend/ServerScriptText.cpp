// The server-code text and the query-text parser of ServerScript.
#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/http/Http.h"
#include "game/backend/ServerScript.h"

namespace vexel {

// Writes num in base 64, highest digit first, with serverCodes as the digits. 69 is 1 * 64 + 5, so
// it gives the letters at 1 and 5. needRazm is a minimum width: smaller numbers get leading zero
// digits, larger ones run longer.
std::string ServerScript::GetServerCode(int num, int needRazm) {
  needRazm = std::clamp(needRazm, 0, 16);
  std::string text;
  int n = num;
  do {
    text.insert(text.begin(), serverCodes[static_cast<size_t>(n & 63)]);
    n >>= 6;  // keeps the sign, so a negative number runs to 16 letters
  } while (!(n == 0 && static_cast<int>(text.size()) >= needRazm) && text.size() < 16);
  if (needRazm != 0 && static_cast<int>(text.size()) < needRazm)
    text.insert(0, static_cast<size_t>(needRazm) - text.size(), '0');
  return text;
}

// Joins one code per entry, with "%" standing for a negative one: {5, -1} at width 2 gives the
// letters at 0 and 5, then "%%".
std::string ServerScript::GetServerCode(std::span<const int> num, int needRazm) {
  std::string text;
  for (int v : num) {
    if (v < 0) {
      if (needRazm > 4) engine::Log::Error("GetServerCode: a negative entry takes at most 4 letters");
      text.append(static_cast<size_t>(std::clamp(needRazm, 0, 4)), '%');
    } else {
      text += GetServerCode(v, needRazm);
    }
  }
  return text;
}

int ServerScript::DecodeServerCode(char letter) {
  auto at = serverCodes.find(letter);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int ServerScript::DecodeServerCode(std::string_view code) {
  uint32_t value = 0;  // 32-bit wrap, as the int arithmetic it stands for
  // Each letter adds six low bits, so positions 1 and 5 give 1 * 64 + 5 = 69. Empty text gives 0.
  for (char c : code) value = (value << 6) | static_cast<uint32_t>(DecodeServerCode(c));
  return static_cast<int>(value);
}

std::vector<int> ServerScript::DecodeServerCode(std::string_view code, int needRazm) {
  std::vector<int> out;
  if (needRazm <= 0) {
    engine::Log::Error("DecodeServerCode: the group width must be above 0");
    return out;
  }
  const size_t width = static_cast<size_t>(needRazm);
  if (code.size() % width != 0)
    engine::Log::Warning("DecodeServerCode: \"" + std::string(code) + "\" is no whole number of groups");
  for (size_t at = 0; at < code.size(); at += width) {
    // The last group may be shorter: five letters at width 2 split into 2, 2 and 1. A leading "%"
    // alone makes a group -1.
    std::string_view group = code.substr(at, width);
    out.push_back(group.front() == '%' ? -1 : DecodeServerCode(group));
  }
  return out;
}

char ServerScript::EncodeIdToServerCode(int id) {
  if (id < 0 || id > 63) {
    engine::Log::Error("EncodeIdToServerCode: " + std::to_string(id) + " is outside 0-63");
    // The same letter as for id 0, so only the log tells the two apart.
    return serverCodes[0];
  }
  return serverCodes[static_cast<size_t>(id)];
}

std::map<std::string, std::string> ServerScript::ParseQueryString(std::string_view query) {
  std::map<std::string, std::string> out;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    // Splits at the first "=" and before unescaping, so "b=2=3" gives b the value "2=3" and an
    // escaped "&" or "=" stays part of its text.
    auto eq = part.find('=');
    if (eq == std::string_view::npos) {
      engine::Log::Warning("ParseQueryString: a part without \"=\" is skipped: " + std::string(part));
      continue;
    }
    std::string name = engine::Http::UnEscapeURL(part.substr(0, eq));
    // emplace leaves an existing entry alone. Names are compared after unescaping.
    if (!out.emplace(std::move(name), engine::Http::UnEscapeURL(part.substr(eq + 1))).second)
      engine::Log::Warning("ParseQueryString: a repeated name keeps its first value");
  }
  return out;
}

}  // namespace vexel
