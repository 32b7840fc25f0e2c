/*
 * Turns malformed level-up text into nullopt and settles the two yes-or-no answers by exact
 * comparison.
 */
#include "game/progression/answers/PassAnswers.h"

#include "game/app/TryConvert.h"

namespace vexel {

std::optional<LevelUpAnswer> ParseLevelUpAnswer(std::string_view text) {
  const size_t split = text.find(';');
  // "450" has no separator and "1;2;3" has two, so both are refused before a number is read.
  if (split == std::string_view::npos || text.find(';', split + 1) != std::string_view::npos) return std::nullopt;
  const std::optional<int> exp = data::TryConvert::ReadInt32(text.substr(0, split));
  if (!exp) return std::nullopt;
  return LevelUpAnswer{*exp, data::TryConvert::ToFloat(text.substr(split + 1), 0.0f)};
}

bool UnlockAccepted(std::string_view text) { return text != "0"; }

bool BonusTaken(std::string_view text) { return text == "ok"; }

}  // namespace vexel
