/*
 * Reads the server's map entries, tests a map against a game type, and applies two text settings
 * to a list of maps. AppendFromAnswer extends the list through parse; ApplyTimeMap and
 * ApplyCustomMap then change entries already in it, found by scene name and only where
 * `DropOnlyByChance` is set. Malformed input is skipped, so one bad item does not cost the rest.
 */
#include "game/app/BuiltInMap.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"

namespace vexel {

// Flags of 5 (bits 0 and 2) admit game types 0 and 2, and also 34, as 34 % 32 = 2. Game type -1
// names bit 31.
bool BuiltInMap::ValidFor(int bestGameType) const {
  // The flags hold 32 game types; the remainder is taken as unsigned so that a
  // negative game type still names a bit.
  const unsigned bit = static_cast<unsigned>(bestGameType) % 32u;
  return (static_cast<std::uint32_t>(gameTypesFlags) >> bit) & 1u;
}

BuiltInMap BuiltInMap::parse(std::span<const std::string_view> parts) {
  BuiltInMap map;
  if (parts.size() < 2) {
    engine::Log::Error("BuiltInMap: an entry needs a scene name and game-type flags");
    return map;
  }
  map.sceneName = std::string(parts[0]);
  map.gameTypesFlags = data::TryConvert::ToInt32(parts[1], 0);
  return map;
}

void BuiltInMap::AppendFromAnswer(std::vector<BuiltInMap>& list, const nlohmann::json& maps) {
  if (!maps.is_array()) {
    engine::Log::Error("BuiltInMap: \"maps\" is not an array");
    return;
  }
  for (const auto& element : maps) {
    if (!element.is_string()) {
      engine::Log::Error("BuiltInMap: a \"maps\" element is not a text");
      continue;
    }
    const auto parts = StringExtensions::Split(element.get_ref<const std::string&>(), ';');
    if (parts.size() < 2) {
      engine::Log::Error("BuiltInMap: a \"maps\" element has no game-type flags");
      continue;
    }
    // Has to precede the Id, which is taken from the new size: the first map appended to a list of
    // 10 gets Id 10. Skipped elements use up no number.
    list.push_back(parse(parts));
    // A map is known by its place in the list, appended ones too.
    list.back().Id = static_cast<std::int32_t>(list.size() - 1);
  }
}

void BuiltInMap::ApplyTimeMap(std::vector<BuiltInMap>& list, std::string_view text) {
  const auto items = StringExtensions::Split(text, ';');
  if (items.size() % 2 != 0) engine::Log::Warning("BuiltInMap: \"timeMap\" has an odd number of items");
  // Walks name and percent pairs: "a;50;b" gives map "a" a chance of 0.5 and ignores the unpaired
  // "b".
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i].empty()) continue;
    const float percent = data::TryConvert::ToFloat(items[i + 1], -1.0f);
    // Written as a negation so that NaN is refused along with negative numbers and the -1
    // fallback; the map then keeps its chance.
    if (!(percent >= 0.0f)) continue;
    auto it = std::find_if(list.begin(), list.end(), [&](const BuiltInMap& m) {
      return m.DropOnlyByChance && m.sceneName == items[i];
    });
    if (it != list.end()) it->DropChance = percent / 100.0f;
  }
}

void BuiltInMap::ApplyCustomMap(std::vector<BuiltInMap>& list, std::string_view text) {
  for (std::string_view name : StringExtensions::Split(text, ';')) {
    if (name.empty()) continue;
    // Marks each map with the name, where ApplyTimeMap stops at the first.
    for (auto& m : list)
      if (m.DropOnlyByChance && m.sceneName == name) m.AvailableInPrivateIfHasDropChance = true;
  }
}

}  // namespace vexel
