// The maps offered for a game type, and the random pick of one.
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel {

namespace {
constexpr int kBomb = 8, kClanwarBomb = 9, kTeamsBlitz = 18, kClanwarBlitz = 19;

// The order of the tests matters: -1 has every bit set and would otherwise be caught by the bit
// tests. Bit 4 wins over bit 2, so flags 6 require a level above 5. Other bits alone, such as 8,
// set no limit.
bool OfferedAtLevel(int flags, int level) {
  if (flags == -1) return true;
  if (flags == 0) return false;
  if (flags & 4) return level > 5;
  if (flags & 2) return level <= 5;
  return true;
}

const std::vector<BuiltInMap>* BuiltInMaps() {
  const auto& l = ObjectsHolderScript::links();
  if (!l.builtInMaps) engine::Log::MissingHook("ObjectsHolderScript", "builtInMaps");
  return l.builtInMaps ? l.builtInMaps() : nullptr;
}
}  // namespace

std::optional<BuiltInMap> ObjectsHolderScript::findMapInfo(int64_t id) const {
  // Every map's id is its place in the list.
  const std::vector<BuiltInMap>* list = BuiltInMaps();
  if (list == nullptr || id < 0 || id >= static_cast<int64_t>(list->size())) return std::nullopt;
  BuiltInMap map = (*list)[static_cast<size_t>(id)];
  // Written on the copy, so the number is right even if Init has not yet numbered the list.
  map.Id = static_cast<int32_t>(id);
  return map;
}

std::optional<BuiltInMap> ObjectsHolderScript::findMapInfo(std::string_view sceneName) const {
  if (const std::vector<BuiltInMap>* list = BuiltInMaps())
    for (const BuiltInMap& map : *list)
      if (map.sceneName == sceneName) return map;
  return std::nullopt;
}

std::vector<BuiltInMap> ObjectsHolderScript::findMaps(int gameType, bool ignoreTimeLimitedMaps) const {
  const auto& l = links();
  const std::vector<BuiltInMap>* list = BuiltInMaps();
  if (list == nullptr) return {};
  if (!l.playerLevelIndex) engine::Log::MissingHook("ObjectsHolderScript", "playerLevelIndex");
  // The link gives an index from zero, while the flags speak of levels from one: index 4 is level
  // 5.
  const int level = (l.playerLevelIndex ? l.playerLevelIndex() : 0) + 1;
  std::vector<BuiltInMap> maps = *list;
  std::vector<BuiltInMap> out;
  for (size_t i = 0; i < maps.size(); ++i) {
    BuiltInMap& map = maps[i];
    map.Id = static_cast<int32_t>(i);
    if ((map.editor && !engine::Application::isEditor) || !map.ValidFor(gameType)) continue;
    // A chance-only map either wins its draw and becomes the sole result, or is left out. Maps
    // earlier in the list draw first, and the level flags are not consulted for them.
    if (map.DropOnlyByChance) {
      if (!ignoreTimeLimitedMaps && map.DropChance > 0 && engine::Random::value() < map.DropChance) return {map};
      continue;
    }
    if (OfferedAtLevel(map.AvailableLevelFlags, level)) out.push_back(std::move(map));
  }
  return out;
}

int64_t ObjectsHolderScript::randomMap(int gameType, bool ignoreTimeLimitedMaps) const {
  if (gameType == kClanwarBomb) gameType = kBomb;
  if (gameType == kClanwarBlitz) gameType = kTeamsBlitz;
  const std::vector<BuiltInMap> maps = findMaps(gameType, ignoreTimeLimitedMaps);
  if (maps.empty()) return -1;
  // Draws among the filtered maps but returns the map's place in the full list, which is what
  // findMapInfo expects.
  return maps[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(maps.size())))].Id;
}

}  // namespace vexel
