#pragma once
// The slowly changing facts a player publishes as its network player's
// properties (team, counters, look, avatar), and how other clients read them.
#include <cstdint>
#include <string>

#include "engine/value/Hashtable.h"

namespace vexel {

struct PlayerFacts {
  int32_t team = -1;
  int32_t points = 0, frags = 0, deadTimes = 0, fragsHelp = 0, kills = 0;
  int32_t playerSkin = 0;
  std::string playerClothes;
  std::string profileCustom;
  engine::ShortArray fastInventory;  // "fi"
  int32_t levelIndex = 0;
  int32_t rating = 0;
};

// What the local player's keys should hold now. "t" is null (the key's
// removal) without a team.
engine::Hashtable PublishedKeys(const PlayerFacts& facts);
// The keys of `fresh` whose values differ from `current`; a null "t" stays
// while `current` lacks "t".
engine::Hashtable ChangedKeys(const engine::Hashtable& fresh, const engine::Hashtable& current);
// A rejoining player's counters and team from its own properties; false (nothing
// taken) when they hold no "@p".
bool RestoreCounters(const engine::Hashtable& own, PlayerFacts& facts);

// What a copy takes from its owner's keys. Keys of another kind are skipped
// (logged): every writer uses the documented kinds.
struct ReadFacts {
  bool dress = false;    // "@s" came: apply skin and clothes
  bool teamSet = false;  // "t" came with a value
};
ReadFacts ReadPlayerKeys(const engine::Hashtable& props, PlayerFacts& facts);

// The avatar and title ids of "ava;titul"; a missing or unreadable field is 0.
int32_t AvaIdOf(const std::string& profileCustom, int32_t defaultAva);
int32_t TitulIdOf(const std::string& profileCustom);
// "r0" of an owner's keys; 0 when missing.
int32_t RatingOf(const engine::Hashtable& props);

}  // namespace vexel
