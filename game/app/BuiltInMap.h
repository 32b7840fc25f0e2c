#pragma once
// One map the game knows by scene name: the entries made with the content plus
// the ones the parameters answer adds. The profile keeps the list; these helpers
// append the answer's entries and set the chance values from its texts.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vexel {

struct BuiltInMap {
  std::int32_t Id = 0;
  std::string sceneName;
  std::int32_t gameTypesFlags = 0;       // bit g: playable in game type g
  std::int32_t AvailableLevelFlags = 0;  // -1 everyone, 0 nobody, 4 above level 5, 2 level 5 or below
  bool editor = false;
  bool DropOnlyByChance = false;
  float DropChance = 0.0f;
  bool AvailableInPrivateIfHasDropChance = false;

  bool ValidFor(int bestGameType) const;

  // parts[0] the scene name, parts[1] the game-type flags in decimal (0 when
  // unreadable); fewer than two parts give an empty entry and a logged error.
  static BuiltInMap parse(std::span<const std::string_view> parts);

  // Appends one entry per element of the answer's "maps" array ("scene;flags").
  // Non-text elements are logged and skipped; nothing already listed is replaced.
  static void AppendFromAnswer(std::vector<BuiltInMap>& list, const nlohmann::json& maps);
  // "timeMap": "name;percent;name;percent…"; the first chance-only entry of each
  // name gets percent / 100. A negative or unreadable percentage changes nothing.
  static void ApplyTimeMap(std::vector<BuiltInMap>& list, std::string_view text);
  // "customMap": "name;name…"; every chance-only entry of these names is marked.
  static void ApplyCustomMap(std::vector<BuiltInMap>& list, std::string_view text);
};

}  // namespace vexel
