#pragma once
// Readers of the back end's end-of-match answers: the battle report's "^"
// fields with the prize list and the two one-time reward tokens, and the two
// forms of the reward request 1502 (weapon totals, the locked cards' prizes).
// Each gives nullopt for an answer it cannot take whole.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/FastInventar.h"

namespace vexel {

struct EndLevelAnswer {
  int exp = 0, frags = 0, money = 0, level = 0;
  bool hasRating = false;     // the answer has a rating field (more than 6 fields)
  std::optional<int> rating;  // unreadable: nullopt
  std::string gifts, extraCardsStr, extraExpStr;
};

// A token longer than this is no token the back end wrote.
inline constexpr size_t kMaxRewardToken = 256;

// nullopt when the answer is not accepted ("0" in field 0) or its progress is unreadable.
std::optional<EndLevelAnswer> ReadEndLevelAnswer(std::string_view answer);
// The weapons' new totals as (weapon id, experience), every id below `weaponCount`.
std::optional<std::vector<std::pair<size_t, int>>> ReadWeaponExpAnswer(std::string_view answer, size_t weaponCount);
// The locked cards' prizes ({"gift": list}); an empty list for the empty answer.
std::optional<std::vector<FastInventarCnt>> ReadExtraCardsAnswer(std::string_view answer);

}  // namespace vexel
